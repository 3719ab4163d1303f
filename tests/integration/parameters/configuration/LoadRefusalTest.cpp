// A value a load refuses comes back whole: the getter, the file the object saves next and the
// design all hold the value before the load, and no pair of values its setters refuse stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/ConfigText.h"
#include "support/ParameterFixture.h"
#include "tornel5.h"
#include "veko/fg_value_record.h"

namespace veko::test::load_refusal {
namespace {

class LoadRefusal : public Started {
protected:
    int32_t idOf(const char* name) { return api().Fg_getParameterIdByName(applet_->handle(), name); }
    int32_t setNamed(const char* name, int32_t value) { return set(idOf(name), value); }
    int32_t load(const std::string& path) { return api().Fg_loadConfig(applet_->handle(), path.c_str()); }
    std::string saved(const char* name) {
        const std::string path = dir.file(name);
        EXPECT_EQ(api().Fg_saveConfig(applet_->handle(), path.c_str()), 0);
        return readFile(path);
    }
    int32_t loadText(const std::string& text) {
        const std::string path = dir.file("mixed.qvh");
        std::ofstream(path, std::ios::binary) << text;
        log.clear();
        return load(path);
    }
    // The id and type of each design parameter ending in one of `suffixes`, from the journal's
    // writes on port 0: the same in every start of the deliverable.
    std::vector<std::pair<int32_t, int32_t>> designCells(const std::vector<std::string>& suffixes) const {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (const std::string& suffix : suffixes)
            for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
                const T5SimCall call = runtime.entry(i);
                const std::string name = call.name != nullptr ? call.name : "";
                if (std::string(call.function) == "Fg_setParameterWithType" && call.port == 0 &&
                    name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                    cells.emplace_back(call.id, call.type);
                    break;
                }
            }
        EXPECT_EQ(cells.size(), suffixes.size());
        return cells;
    }
    // What those design parameters hold now in the latest start's runtime.
    static std::vector<uint64_t> held(const std::vector<std::pair<int32_t, int32_t>>& cells) {
        const auto get = runtimeControl<Fg_getParameterWithType_t>("Fg_getParameterWithType");
        void* handle = runtimeControl<decltype(&t5sim_latestHandle)>("t5sim_latestHandle")();
        std::vector<uint64_t> values;
        for (const auto& [id, type] : cells) {
            uint64_t value = 0;
            EXPECT_EQ(get(handle, id, &value, 0, type), 0) << id;
            values.push_back(value);
        }
        return values;
    }
    bool saidRefused(const std::string& key) const {
        for (const std::string& line : loggedLines(lumivrel, 2))
            if (line.find("configuration load: " + key + "=") != std::string::npos &&
                line.find("refused") != std::string::npos)
                return true;
        return false;
    }

    Dispatcher log;  // opens the plug-ins' loggers
    Library lumivrel{std::string(VEKO_BIN_DIR) + "/liblumivrel.so"};
    TempDir dir;
};

// A mirrored vantage point is a bound set after the offsets; when the file's y offset only fits
// the unmirrored one, the offset is refused, not the vantage point left in the cell while the
// design keeps the loosest one.
TEST_F(LoadRefusal, ABoundRefusedAsSetLastStaysOnTheBoardAndTheKeyThatDoesNotFitIsRefused) {
    start("Zumbrel");
    ASSERT_EQ(setNamed("FG_YOFFSET", 13788), 0);
    const std::string offset = valueIn(saved("b.qvh"), "FG_YOFFSET");
    ASSERT_EQ(setNamed("FG_YOFFSET", 0), 0);
    ASSERT_EQ(setNamed("FG_VANTAGEPOINT", 3), 0);
    const std::string a = saved("a.qvh");
    const auto mirrors = designCells({"Buffer_0_XMirror", "Buffer_0_YMirror"});
    const std::vector<uint64_t> mirrored = held(mirrors);
    ASSERT_EQ(mirrored, (std::vector<uint64_t>{1, 1}));

    EXPECT_EQ(loadText(withValue(a, "FG_YOFFSET", offset)), 0);
    EXPECT_EQ(get(idOf("FG_VANTAGEPOINT")), 3);
    EXPECT_EQ(get(idOf("FG_YOFFSET")), 0);
    EXPECT_EQ(held(mirrors), mirrored);
    EXPECT_TRUE(saidRefused("FG_YOFFSET"));
    EXPECT_FALSE(saidRefused("FG_VANTAGEPOINT")) << "it holds the file's value";
    EXPECT_EQ(saved("after.qvh"), a);
}

// Refused bounds are set last too, at their value before the load: a sensor width that only a
// set before the vantage point reached stays on the board.
TEST_F(LoadRefusal, RefusedBoundsComeBackAfterTheKeysTheyBound) {
    for (const char* deliverable : {"Ostavin", "Korvid", "Tumbrik"}) {
        SCOPED_TRACE(deliverable);
        start(deliverable);
        ASSERT_EQ(setNamed("FG_SENSORWIDTH", 65536), 0);
        ASSERT_EQ(setNamed("FG_VANTAGEPOINT", 1), 0);
        const std::string before = saved("before.qvh");
        EXPECT_EQ(loadText(withValue(withValue(before, "FG_PIXELFORMAT", "99999"), "FG_VANTAGEPOINT", "4")), 0);
        EXPECT_EQ(get(idOf("FG_SENSORWIDTH")), 65536);
        EXPECT_EQ(held(designCells({"Buffer_0_SensorWidth"})), std::vector<uint64_t>{65536});
        EXPECT_TRUE(saidRefused("FG_PIXELFORMAT"));
        EXPECT_TRUE(saidRefused("FG_VANTAGEPOINT"));
        EXPECT_FALSE(saidRefused("FG_SENSORWIDTH"));
        EXPECT_EQ(saved("after.qvh"), before);
    }
}

// The trigger frequency and a generator's timing check one another: a state the setters reach
// only in one order (the frequency first one way, last the other) comes back from its own file
// over the other state, both ways, nothing refused.
TEST_F(LoadRefusal, ATriggerTimingTheSettersReachComesBackInEitherDirection) {
    struct Timing {
        int32_t mode;
        double frequency;
        int32_t downscale;
        double delay, width;
    };
    const Timing slow{4, 0.0291038304567337, 2, 34000000, 34359738.351999998};
    const Timing fast{1, 8, 1, 0.008, 4};
    const auto reach = [&](const Timing& t) {
        // Frequency first where it falls, last where it rises: the order the setters take.
        const bool falls = t.frequency < getDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"));
        if (falls) {
            ASSERT_EQ(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), t.frequency), 0);
        }
        ASSERT_EQ(setNamed("FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE", std::max(t.downscale, 2)), 0);
        ASSERT_EQ(setDouble(idOf("FG_TRIGGER_PULSEFORMGEN0_DELAY"), t.delay), 0);
        ASSERT_EQ(setDouble(idOf("FG_TRIGGER_PULSEFORMGEN0_WIDTH"), t.width), 0);
        ASSERT_EQ(setNamed("FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE", t.downscale), 0);
        if (!falls) {
            ASSERT_EQ(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), t.frequency), 0);
        }
        ASSERT_EQ(setNamed("FG_AREATRIGGERMODE", t.mode), 0);
    };
    for (const char* deliverable : {"Nobrath", "Yarrowin"}) {
        for (const auto& [from, to] : {std::pair{fast, slow}, std::pair{slow, fast}}) {
            SCOPED_TRACE(std::string(deliverable) + (from.mode == fast.mode ? ": fast to slow" : ": slow to fast"));
            start(deliverable);
            reach(to);
            const std::string file = saved("to.qvh");
            start(deliverable);
            reach(from);
            EXPECT_EQ(loadText(file), 0);
            EXPECT_EQ(saved("after.qvh"), file);
            for (const char* key : {"FG_TRIGGER_FRAMESPERSECOND", "FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE",
                                    "FG_TRIGGER_PULSEFORMGEN0_DELAY", "FG_TRIGGER_PULSEFORMGEN0_WIDTH",
                                    "FG_AREATRIGGERMODE"})
                EXPECT_FALSE(saidRefused(key)) << key;
        }
    }
}

// A timing the frequency in the file does not fit: the generator's longer width is refused and
// keeps its value before the load, which fits; the frequency is taken.
TEST_F(LoadRefusal, AGeneratorThatDoesNotFitTheFileFrequencyRefusesWhatItLengthened) {
    start("Nobrath");
    ASSERT_EQ(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), 1000), 0);
    std::string file = saved("fast.qvh");
    file = withValue(file, "FG_TRIGGER_PULSEFORMGEN0_WIDTH", "5000");
    ASSERT_EQ(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), 8), 0);
    ASSERT_EQ(setDouble(idOf("FG_TRIGGER_PULSEFORMGEN0_WIDTH"), 100), 0);
    EXPECT_EQ(loadText(file), 0);
    EXPECT_EQ(getDouble(idOf("FG_TRIGGER_FRAMESPERSECOND")), 1000);
    EXPECT_EQ(getDouble(idOf("FG_TRIGGER_PULSEFORMGEN0_WIDTH")), 100);
    EXPECT_TRUE(saidRefused("FG_TRIGGER_PULSEFORMGEN0_WIDTH"));
    EXPECT_FALSE(saidRefused("FG_TRIGGER_FRAMESPERSECOND"));
}

// A board-wide select set through two ports holds the last one's value; a section that refuses
// it (beside a width its setter refuses) keeps that value, as the getters read it, not a port's
// older cell.
TEST_F(LoadRefusal, ARefusedBoardWideKeyKeepsWhatTheBoardHolds) {
    start("Zumbrel");
    ASSERT_EQ(set(idOf("FG_TRIGGEROUT_SELECT_GPO_5"), 16, 1), 0);
    ASSERT_EQ(set(idOf("FG_TRIGGEROUT_SELECT_GPO_5"), 24, 0), 0);
    std::string file = saved("both.qvh");
    const size_t portB = file.find("[Port B]");
    for (const auto& [key, value] : {std::pair{"FG_TRIGGEROUT_SELECT_GPO_5", "1e3"}, std::pair{"FG_WIDTH", "1022"}}) {
        const size_t at = file.find("\n" + std::string(key) + "=", portB);
        file.replace(at + 1, file.find('\n', at + 1) - at - 1, std::string(key) + "=" + value + ";");
    }
    EXPECT_EQ(loadText(file), 0);
    EXPECT_TRUE(saidRefused("FG_WIDTH"));
    for (int32_t port = 0; port < 2; ++port) EXPECT_EQ(get(idOf("FG_TRIGGEROUT_SELECT_GPO_5"), port), 24) << port;
    EXPECT_TRUE(saidRefused("FG_TRIGGEROUT_SELECT_GPO_5"));
}

// A select mode refused with the frame rate it would apply: the rate kept for frame-rate mode
// is the one held before, not one derived from the file's line rate.
TEST_F(LoadRefusal, ARefusedModeAndRateKeepTheRateHeldBefore) {
    start("Korvid");
    ASSERT_EQ(setDouble(idOf("FG_CAMERASIMULATOR_FRAMERATE"), 5), 0);
    const std::string before = saved("before.qvh");
    std::string file = withValue(before, "FG_CAMERASIMULATOR_SELECT_MODE", "2");
    file = withValue(file, "FG_CAMERASIMULATOR_LINERATE", "20480");
    file = withValue(file, "FG_CAMERASIMULATOR_FRAMERATE", "0.01");
    EXPECT_EQ(loadText(file), 0);
    EXPECT_TRUE(saidRefused("FG_CAMERASIMULATOR_SELECT_MODE"));
    EXPECT_TRUE(saidRefused("FG_CAMERASIMULATOR_FRAMERATE"));
    EXPECT_EQ(valueIn(saved("after.qvh"), "FG_CAMERASIMULATOR_FRAMERATE"),
              valueIn(before, "FG_CAMERASIMULATOR_FRAMERATE"));
}

// Sections that disagree on a board-wide select: the last stands, and the earlier one's value
// not taken is said.
TEST_F(LoadRefusal, ABoardWideValueALaterSectionReplacesIsSaid) {
    start("Zumbrel");
    ASSERT_EQ(set(idOf("FG_TRIGGEROUT_SELECT_GPO_5"), 16, 0), 0);
    std::string file = saved("both.qvh");
    const size_t at = file.find("\nFG_TRIGGEROUT_SELECT_GPO_5=", file.find("[Port B]"));
    file.replace(at + 1, file.find('\n', at + 1) - at - 1, "FG_TRIGGEROUT_SELECT_GPO_5=24;");
    EXPECT_EQ(loadText(file), 0);
    EXPECT_EQ(get(idOf("FG_TRIGGEROUT_SELECT_GPO_5"), 0), 24);
    size_t said = 0;
    for (const std::string& line : loggedLines(lumivrel, 2))
        said += line.find("FG_TRIGGEROUT_SELECT_GPO_5=\"16\" in [Port A] not taken") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_FALSE(saidRefused("FG_TRIGGEROUT_SELECT_GPO_5"));
}

// The digital output reads two shared outputs: refused in a section, it keeps what they hold
// (as a file with that value would set), not the value last set on its port, which may leave
// them as they are routed.
TEST_F(LoadRefusal, ARefusedDigitalOutputKeepsWhatTheSharedOutputsHold) {
    const auto load = [this](const char* output) {
        start("Wendral");
        EXPECT_EQ(set(idOf("FG_DIGIO_OUTPUT"), -1, 1), 0);
        EXPECT_EQ(get(idOf("FG_DIGIO_OUTPUT"), 1), 3);
        std::string file = saved("m.qvh");
        const size_t portB = file.find("[Port B]");
        for (const auto& [key, value] : {std::pair{"FG_DIGIO_OUTPUT", output}, std::pair{"FG_TRIGGEROUT_GPO_3_SOURCE", "2018"}}) {
            const size_t at = file.find("\n" + std::string(key) + "=", portB);
            file.replace(at + 1, file.find('\n', at + 1) - at - 1, std::string(key) + "=" + value + ";");
        }
        EXPECT_EQ(loadText(file), 0);
        return std::pair{get(idOf("FG_DIGIO_OUTPUT"), 1), get(idOf("FG_TRIGGEROUT_GPO_3_SOURCE"), 1)};
    };
    const auto asBefore = load("3");
    EXPECT_EQ(load("-2"), asBefore);
    EXPECT_TRUE(saidRefused("FG_DIGIO_OUTPUT"));
}

// A file whose frequency does not fit its own pulse width, with a mode that starts the
// generator: the mode's switch is refused part way (the frequency it applies again does not
// fit) and keeps the mode before the load, and the trigger block holds that mode's levels, as
// a fresh start loading the object's own save has them, not the queue switches the refused
// switch had moved.
TEST_F(LoadRefusal, ATriggerModeRefusedPartWayLeavesTheBlockOnTheKeptMode) {
    start("Tovika");
    const int32_t fps = idOf("FG_TRIGGER_FRAMESPERSECOND");
    ASSERT_EQ(setDouble(fps, 1000.0), 0);
    ASSERT_EQ(setNamed("FG_TRIGGERSTATE", 0), 0);
    const std::string fast = valueIn(saved("fast.qvh"), "FG_TRIGGER_FRAMESPERSECOND");
    ASSERT_EQ(setNamed("FG_TRIGGERSTATE", 2), 0);
    ASSERT_EQ(setDouble(fps, 100.0), 0);
    ASSERT_EQ(setDouble(idOf("FG_TRIGGER_PULSEFORMGEN0_WIDTH"), 5000.0), 0);
    ASSERT_EQ(setNamed("FG_AREATRIGGERMODE", 2), 0);
    ASSERT_EQ(setNamed("FG_TRIGGERSTATE", 0), 0);
    const std::string slow = saved("slow.qvh");

    EXPECT_EQ(loadText(withValue(withValue(slow, "FG_AREATRIGGERMODE", "1"), "FG_TRIGGER_FRAMESPERSECOND", fast)), 0);
    EXPECT_TRUE(saidRefused("FG_AREATRIGGERMODE"));
    EXPECT_EQ(get(idOf("FG_AREATRIGGERMODE")), 2);
    EXPECT_EQ(saved("after.qvh"), slow);
    const std::vector<std::string> block = {
        "TriggerCam0_Generators_ClearQueuePulse_Mode", "TriggerCam0_Generators_EnableQueue_Select",
        "TriggerCam0_PulseFormGenerators_Enable_Select", "TriggerCam0_TriggerMode_SelectExternal_Select",
        "TriggerCam0_PulseFormGenerators_Clear_Mode", "TriggerCam0_Generators_Generator_MinimumPeriod_Number"};
    const auto cells = designCells(block);
    const std::vector<uint64_t> loaded = held(cells);

    start("Tovika");
    ASSERT_EQ(load(dir.file("after.qvh")), 0);
    EXPECT_EQ(held(cells), loaded);
}

// A load ends a value at ';': a text holding one is not saved, and the previous file stays.
TEST_F(LoadRefusal, ATextALoadWouldCutIsNotSaved) {
    start("Tovika");
    const std::string path = dir.file("kept.qvh");
    ASSERT_EQ(api().Fg_saveConfig(applet_->handle(), path.c_str()), 0);
    const std::string kept = readFile(path);
    for (const char* name : {"FG_DEBUGFILE", "FG_LUT_CUSTOM_FILE"}) {
        SCOPED_TRACE(name);
        const int32_t id = idOf(name);
        std::string before(1024, '\0');
        ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, before.data(), 0, FG_VALUE_TYPE_STRING), 0);
        const std::string text = dir.file("d;1.raw");
        ASSERT_EQ(api().Fg_setParameterWithType(applet_->handle(), id, text.c_str(), 0, FG_VALUE_TYPE_STRING), 0);
        EXPECT_EQ(api().Fg_saveConfig(applet_->handle(), path.c_str()), FG_ERR_CONFIG_IO);
        EXPECT_EQ(readFile(path), kept);
        ASSERT_EQ(api().Fg_setParameterWithType(applet_->handle(), id, before.c_str(), 0, FG_VALUE_TYPE_STRING), 0);
    }
    EXPECT_EQ(api().Fg_saveConfig(applet_->handle(), path.c_str()), 0);
}

}  // namespace
}  // namespace veko::test::load_refusal

namespace veko::test::load_refusal {
namespace {

// The text with the key's value replaced in each section, port by port ("": as it stands).
std::string withSectionValues(std::string text, const std::string& key, const std::vector<std::string>& values) {
    for (size_t port = 0; port < values.size(); ++port)
        if (!values[port].empty())
            text = withValue(text, key, values[port], std::string("[Port ") + static_cast<char>('A' + port) + "]");
    return text;
}

// The debounce is board-wide, read from the board's register: set through port B and then
// through port A it reads A's everywhere, so a refused value of port B's section keeps that, not
// the value port B's own set left in its cell.
TEST_F(LoadRefusal, ARefusedDebounceKeepsWhatTheBoardHeld) {
    start("Zumbrel");
    const int32_t debounce = idOf("FG_TRIGGERIN_DEBOUNCE");
    ASSERT_EQ(setDouble(debounce, 0.504, 1), 0);
    ASSERT_EQ(setDouble(debounce, 0.304, 0), 0);
    const double held = getDouble(debounce, 1);
    ASSERT_NE(held, 0.504);
    const std::string own = saved("own.qvh");
    EXPECT_EQ(loadText(withSectionValues(own, "FG_TRIGGERIN_DEBOUNCE", {"", "9.9"})), 0);
    EXPECT_EQ(getDouble(debounce, 0), held);
    EXPECT_EQ(getDouble(debounce, 1), held);
    EXPECT_EQ(saved("after.qvh"), own);
}

// Sections that disagree on a board-wide setting other than a select: the last one's stands, and
// each value it replaced is said, the debounce's, the digital output's, and a source the digital
// output replaced (which drives two outputs' sources), on every section that set it, with the key
// and section whose value stands ("": the same key of a later section); sections that agree, or
// whose value a later one sets again, say nothing.
TEST_F(LoadRefusal, EachBoardWideValueAnotherReplacedIsSaid) {
    using Said = std::tuple<std::string, int32_t, std::string, int32_t>;  // key, section, by, its section
    struct Case {
        const char* deliverable;
        const char* key;
        std::vector<std::string> values;
        std::vector<std::string> outputs;  // the digital output's, "": as saved
        std::vector<Said> said;
    };
    const Case cases[] = {
        {"Zumbrel", "FG_TRIGGERIN_DEBOUNCE", {"0.504", "0.72"}, {}, {{"FG_TRIGGERIN_DEBOUNCE", 0, "", 0}}},
        {"Zumbrel", "FG_TRIGGERIN_DEBOUNCE", {"0.72", "0.72"}, {}, {}},
        {"Korvid", "FG_DIGIO_OUTPUT", {"1", "2", "1", "3"}, {},
         {{"FG_DIGIO_OUTPUT", 0, "", 0}, {"FG_DIGIO_OUTPUT", 1, "", 0}, {"FG_DIGIO_OUTPUT", 2, "", 0}}},
        // Every section routes GPO 3 to a signal; A to C leave the outputs as routed, D drives them.
        {"Korvid", "FG_TRIGGEROUT_GPO_3_SOURCE", {"2018", "2018", "2018", "2018"}, {"-1", "-1", "-1", "3"},
         {{"FG_TRIGGEROUT_GPO_3_SOURCE", 0, "FG_DIGIO_OUTPUT", 3}, {"FG_TRIGGEROUT_GPO_3_SOURCE", 1, "FG_DIGIO_OUTPUT", 3},
          {"FG_TRIGGEROUT_GPO_3_SOURCE", 2, "FG_DIGIO_OUTPUT", 3}, {"FG_TRIGGEROUT_GPO_3_SOURCE", 3, "FG_DIGIO_OUTPUT", 3},
          {"FG_DIGIO_OUTPUT", 0, "", 0}, {"FG_DIGIO_OUTPUT", 1, "", 0}, {"FG_DIGIO_OUTPUT", 2, "", 0}}},
        // Every section drives the outputs after routing GPO 3: the last output replaced every source.
        {"Korvid", "FG_TRIGGEROUT_GPO_3_SOURCE", {"2000", "2000", "2000", "2000"}, {"3", "3", "3", "3"},
         {{"FG_TRIGGEROUT_GPO_3_SOURCE", 0, "FG_DIGIO_OUTPUT", 3}, {"FG_TRIGGEROUT_GPO_3_SOURCE", 1, "FG_DIGIO_OUTPUT", 3},
          {"FG_TRIGGEROUT_GPO_3_SOURCE", 2, "FG_DIGIO_OUTPUT", 3}, {"FG_TRIGGEROUT_GPO_3_SOURCE", 3, "FG_DIGIO_OUTPUT", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.deliverable) + " " + c.key + " " + c.values.front());
        start(c.deliverable);
        const std::string text =
            withSectionValues(withSectionValues(saved("own.qvh"), c.key, c.values), "FG_DIGIO_OUTPUT", c.outputs);
        ASSERT_EQ(loadText(text), 0);
        std::vector<Said> said;
        for (const std::string& line : loggedLines(lumivrel, 2))
            if (const auto record = veko::record::parse(line); record && record->kind == veko::record::Kind::Overridden)
                said.emplace_back(record->key, record->port, record->by, record->byPort);
        EXPECT_EQ(said, c.said);
    }
}

}  // namespace
}  // namespace veko::test::load_refusal
