// Save and load of every parameter through the exports: the round trip for each deliverable,
// the key lists of each family, and the load's handling of hostile or awkward values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/ParameterFixture.h"
#include "veko/fg_value_record.h"

namespace veko::test::configuration_tests {
namespace {

struct Line {
    std::string section;
    std::string key;
    std::string value;
};

// The key lines of the port sections, in file order.
std::vector<Line> portLines(const std::string& path) {
    std::vector<Line> lines;
    std::istringstream in(readFile(path));
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.starts_with("[")) section = line;
        else if (section.starts_with("[Port") && line.find('=') != std::string::npos)
            lines.push_back({section, line.substr(0, line.find('=')), line.substr(line.find('=') + 1)});
    }
    return lines;
}

// The keys of a port section in the order of the Tovika file.
const std::vector<std::string> kTovikaKeys = {
    "FG_TIMEOUT", "FG_PIXELFORMAT", "FG_CXP_TRIGGER_PACKET_MODE", "FG_DEBUGSOURCE", "FG_DEBUGINENABLE",
    "FG_DEBUGFILE", "FG_DEBUGOUTENABLE", "FG_VANTAGEPOINT", "FG_SENSORWIDTH", "FG_SENSORHEIGHT", "FG_WIDTH",
    "FG_HEIGHT", "FG_XOFFSET", "FG_YOFFSET", "FG_FORMAT", "FG_BITALIGNMENT", "FG_CUSTOM_BIT_SHIFT_RIGHT",
    "FG_CAMERASIMULATOR_ENABLE", "FG_CAMERASIMULATOR_WIDTH", "FG_CAMERASIMULATOR_LINE_GAP",
    "FG_CAMERASIMULATOR_HEIGHT", "FG_CAMERASIMULATOR_FRAME_GAP", "FG_CAMERASIMULATOR_PATTERN",
    "FG_CAMERASIMULATOR_PATTERN_OFFSET", "FG_CAMERASIMULATOR_ROLL", "FG_CAMERASIMULATOR_SELECT_MODE",
    "FG_CAMERASIMULATOR_PIXEL_FREQUENCY", "FG_CAMERASIMULATOR_LINERATE", "FG_CAMERASIMULATOR_FRAMERATE",
    "FG_CAMERASIMULATOR_TRIGGER_MODE", "FG_CAMERASIMULATOR_ACTIVE", "FG_CAMERASIMULATOR_PASSIVE",
    "FG_IMG_SELECT_PERIOD", "FG_IMG_SELECT", "FG_LUT_ENABLE", "FG_LUT_TYPE", "FG_LUT_CUSTOM_FILE",
    "FG_PROCESSING_OFFSET", "FG_PROCESSING_GAIN", "FG_PROCESSING_GAMMA", "FG_PROCESSING_INVERT",
    "FG_SCALINGFACTOR_GREEN", "FG_SCALINGFACTOR_RED", "FG_SCALINGFACTOR_BLUE", "FG_AREATRIGGERMODE",
    "FG_TRIGGERSTATE", "FG_TRIGGER_FRAMESPERSECOND", "FG_TRIGGERIN_DEBOUNCE", "FG_TRIGGERIN_SRC",
    "FG_TRIGGERIN_POLARITY", "FG_TRIGGERIN_DOWNSCALE", "FG_TRIGGERIN_DOWNSCALE_PHASE", "FG_TRIGGERIN_STATS_SOURCE",
    "FG_TRIGGERIN_STATS_POLARITY", "FG_TRIGGER_MULTIPLY_PULSES", "FG_TRIGGERQUEUE_MODE",
    "FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD", "FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD",
    "FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE", "FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE", "FG_TRIGGER_PULSEFORMGEN0_DELAY",
    "FG_TRIGGER_PULSEFORMGEN0_WIDTH", "FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE", "FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE",
    "FG_TRIGGER_PULSEFORMGEN1_DELAY", "FG_TRIGGER_PULSEFORMGEN1_WIDTH", "FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE",
    "FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE", "FG_TRIGGER_PULSEFORMGEN2_DELAY", "FG_TRIGGER_PULSEFORMGEN2_WIDTH",
    "FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE", "FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE", "FG_TRIGGER_PULSEFORMGEN3_DELAY",
    "FG_TRIGGER_PULSEFORMGEN3_WIDTH", "FG_TRIGGERCAMERA_OUT_SELECT", "FG_TRIGGERCAMERA_GPO0", "FG_TRIGGERCAMERA_GPO1",
    "FG_TRIGGERCAMERA_GPO2", "FG_TRIGGERCAMERA_GPO3", "FG_TRIGGERCAMERA_GPO4", "FG_TRIGGERCAMERA_GPO5",
    "FG_TRIGGERCAMERA_GPO6", "FG_TRIGGERCAMERA_GPO7", "FG_TRIGGEROUT_SELECT_GPO_0", "FG_TRIGGEROUT_SELECT_GPO_1",
    "FG_TRIGGEROUT_SELECT_GPO_2", "FG_TRIGGEROUT_SELECT_GPO_3", "FG_TRIGGEROUT_SELECT_GPO_4",
    "FG_TRIGGEROUT_SELECT_GPO_5", "FG_TRIGGEROUT_SELECT_GPO_6", "FG_TRIGGEROUT_SELECT_GPO_7",
    "FG_TRIGGEROUT_SELECT_FRONT_GPO_0", "FG_TRIGGEROUT_SELECT_FRONT_GPO_1", "FG_TRIGGEROUT_STATS_SOURCE",
    "FG_TRIGGER_OUTPUT_EVENT_SELECT"};

enum class Family { Tovika, Rgb, Gray, Bayer, GrayWithoutLut };

struct Case {
    const char* name;
    Family family;
    int32_t ports;
};

void PrintTo(const Case& c, std::ostream* os) { printWithProcesses(c.name, c.ports, os); }

const Case kCases[] = {
    {"Tovika", Family::Tovika, 4}, {"Melrun", Family::Rgb, 4},   {"Pashel", Family::Gray, 4},
    {"Zumbrel", Family::Bayer, 2}, {"Ostavin", Family::Rgb, 2},  {"Jerrik", Family::Gray, 2},
    {"Nobrath", Family::Bayer, 1}, {"Ivotek", Family::Rgb, 1},   {"Yarrowin", Family::GrayWithoutLut, 1},
};

std::vector<std::string> expectedKeys(Family family) {
    std::vector<std::string> keys;
    for (const std::string& key : kTovikaKeys) {
        const bool gain = key.starts_with("FG_SCALINGFACTOR_");
        if (gain && (family == Family::Gray || family == Family::GrayWithoutLut)) continue;
        if (key == "FG_LUT_ENABLE" && (family == Family::Bayer || family == Family::GrayWithoutLut)) continue;
        keys.push_back(key);
    }
    if (family == Family::Rgb) {
        const auto green = std::find(keys.begin(), keys.end(), "FG_SCALINGFACTOR_GREEN");
        green[0] = "FG_SCALINGFACTOR_RED";
        green[1] = "FG_SCALINGFACTOR_BLUE";
        green[2] = "FG_SCALINGFACTOR_GREEN";
    }
    return keys;
}

// Valid values other than the defaults; a key the deliverable lacks is skipped.
struct Change {
    const char* key;
    double value;
    bool isDouble;
    double step = 0;  // added per port, so that the ports differ
};

const Change kChanges[] = {
    {"FG_TIMEOUT", 4321, false, 1},
    {"FG_CXP_TRIGGER_PACKET_MODE", 1, false},
    {"FG_SENSORWIDTH", 2048, false},
    {"FG_SENSORHEIGHT", 1536, false},
    {"FG_WIDTH", 512, false},
    {"FG_HEIGHT", 400, false},
    {"FG_XOFFSET", 64, false},
    {"FG_YOFFSET", 32, false},
    {"FG_BITALIGNMENT", 0, false},
    {"FG_CAMERASIMULATOR_ENABLE", 1, false},
    {"FG_CAMERASIMULATOR_PATTERN_OFFSET", 17, false},
    {"FG_CAMERASIMULATOR_ROLL", 0, false},
    {"FG_CAMERASIMULATOR_HEIGHT", 700, false},
    {"FG_CAMERASIMULATOR_FRAMERATE", 25.5, true, 0.5},
    {"FG_IMG_SELECT_PERIOD", 5, false},
    {"FG_IMG_SELECT", 2, false},
    {"FG_PROCESSING_OFFSET", 0.125, true, 0.125},
    {"FG_PROCESSING_GAIN", 1.75, true, 0.5},
    {"FG_PROCESSING_GAMMA", 1.3, true},
    {"FG_PROCESSING_INVERT", 1, false},
    {"FG_LUT_ENABLE", 1, false},
    {"FG_SCALINGFACTOR_GREEN", 1.25, true, 0.5},
    {"FG_SCALINGFACTOR_RED", 1.5, true, 0.5},
    {"FG_SCALINGFACTOR_BLUE", 0.75, true, 0.5},
    {"FG_TRIGGER_FRAMESPERSECOND", 123.0, true, 0.5},
    {"FG_TRIGGERIN_DEBOUNCE", 0.5, true},
    {"FG_TRIGGERIN_POLARITY", 1, false},
    {"FG_TRIGGERIN_DOWNSCALE", 3, false},
    {"FG_TRIGGERIN_DOWNSCALE_PHASE", 2, false},
    {"FG_TRIGGERIN_STATS_POLARITY", 1, false},
    {"FG_TRIGGER_MULTIPLY_PULSES", 3, false},
    {"FG_TRIGGERQUEUE_MODE", 1, false},
    {"FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD", 1000, false},
    {"FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD", 10, false},
    {"FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE", 4, false},
    {"FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE", 3, false},
    {"FG_TRIGGER_PULSEFORMGEN1_DELAY", 10.0, true, 0.5},
    {"FG_TRIGGER_PULSEFORMGEN2_WIDTH", 6.0, true},
    {"FG_TRIGGERCAMERA_GPO3", 5, false},
    {"FG_TRIGGEROUT_SELECT_GPO_2", 6, false},
    {"FG_TRIGGEROUT_STATS_SOURCE", 2, false},
    {"FG_TRIGGER_OUTPUT_EVENT_SELECT", 1, false},
    // The mode last: the trigger setters above are checked in the generator mode.
    {"FG_AREATRIGGERMODE", 2, false},
};

class Configuration : public Started {
protected:
    int32_t idOf(const char* name) { return api().Fg_getParameterIdByName(applet_->handle(), name); }
    int32_t save(const std::string& file) { return api().Fg_saveConfig(applet_->handle(), file.c_str()); }
    int32_t load(const std::string& file) { return api().Fg_loadConfig(applet_->handle(), file.c_str()); }
    int32_t setText(const char* name, const std::string& text, int32_t port = 0) {
        return api().Fg_setParameterWithType(applet_->handle(), idOf(name), text.c_str(), port, FG_VALUE_TYPE_STRING);
    }
    std::string getText(const char* name, int32_t port = 0) {
        std::vector<char> text(1 << 16, '\0');
        EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), idOf(name), text.data(), port, FG_VALUE_TYPE_STRING),
                  0);
        return text.data();
    }
    void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    Dispatcher log;  // before any start, so that the applets' loggers reach it
    TempDir dir;
};

class EveryDeliverable : public Configuration, public ::testing::WithParamInterface<Case> {};

// Changed values on every port survive a save and a load into a fresh instance, and the
// keys stand in the order of the deliverable's family.
TEST_P(EveryDeliverable, RoundTripOfEveryKey) {
    const Case& c = GetParam();
    start(c.name);
    const std::string defaults = dir.file("defaults.qvh");
    ASSERT_EQ(save(defaults), 0);
    for (int32_t port = 0; port < c.ports; ++port) {
        for (const Change& change : kChanges) {
            const int32_t id = idOf(change.key);
            if (id < 0) continue;
            const double value = change.value + change.step * port;
            const int32_t status = change.isDouble ? setDouble(id, value, port)
                                                   : set(id, static_cast<int32_t>(value), port);
            EXPECT_EQ(status, 0) << change.key << " on port " << port;
        }
    }
    const std::string saved = dir.file("saved.qvh");
    ASSERT_EQ(save(saved), 0);

    const std::vector<Line> lines = portLines(saved);
    const std::vector<std::string> keys = expectedKeys(c.family);
    ASSERT_EQ(lines.size(), keys.size() * static_cast<size_t>(c.ports));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].key, keys[i % keys.size()]) << i;
        EXPECT_EQ(lines[i].section, "[Port " + std::string(1, static_cast<char>('A' + i / keys.size())) + "]");
    }
    // Each change shows in the file.
    const std::vector<Line> before = portLines(defaults);
    for (const Change& change : kChanges) {
        if (idOf(change.key) < 0 || std::string(change.key) == "FG_CAMERASIMULATOR_ENABLE") continue;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].key == change.key && lines[i].section == "[Port A]") {
                EXPECT_NE(lines[i].value, before[i].value) << change.key;
            }
    }

    start(c.name);
    ASSERT_EQ(load(saved), 0);
    const std::string again = dir.file("again.qvh");
    ASSERT_EQ(save(again), 0);
    EXPECT_EQ(readFile(again), readFile(saved));
    for (int32_t port = 0; port < c.ports; ++port)
        EXPECT_EQ(get(idOf("FG_TIMEOUT"), port), 4321 + port);

    // Another deliverable refuses the file.
    start(std::string(c.name) == "Tovika" ? "Melrun" : "Tovika");
    EXPECT_EQ(load(saved), FG_ERR_CONFIG_REJECTED);
}

INSTANTIATE_TEST_SUITE_P(AreaScan, EveryDeliverable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Tovika = Configuration;

std::string replaceLine(std::string text, const std::string& key, const std::string& value) {
    size_t at = 0;
    while ((at = text.find("\n" + key + "=", at)) != std::string::npos) {
        const size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, key + "=" + value);
        at = end;
    }
    return text;
}

// A getter that fails for a key the load reads fails the save and keeps the previous file;
// a key the load never reads is left out.
TEST_F(Tovika, GetterFailureOnSave) {
    start("Tovika");
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    const std::string previous = readFile(file);
    // The design name of every process: only the one of the port's trigger unit is read.
    auto fail = [](const std::string& name, uint32_t nth, int32_t code) {
        for (int32_t process = 0; process < 5; ++process)
            runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
                ("Device1_Process" + std::to_string(process) + "_" + name).c_str(), T5SIM_ACCESS_GET, nth, code);
    };
    const std::string delay = "Trigger_TriggerCam1_PulseFormGenerators_PulseFormGenerator2_Delay_Delay_Width";
    fail(delay, 1, -77);
    EXPECT_EQ(save(file), FG_ERR_CONFIG_IO);
    EXPECT_EQ(readFile(file), previous);
    fail(delay, 0, 0);
    EXPECT_EQ(save(file), 0);

    // The debug enables are never loaded: a failed read drops the line alone.
    const std::string mode = "Device1_Process0_Debug_InjectBeforeLut_OperationMode";
    auto failOne = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
    failOne(mode.c_str(), T5SIM_ACCESS_GET, 1, -77);
    const int32_t status = save(file);
    failOne(mode.c_str(), T5SIM_ACCESS_GET, 0, 0);
    ASSERT_EQ(status, 0);
    const std::vector<Line> lines = portLines(file);
    EXPECT_EQ(lines.size(), 4u * 95u - 1u);
    size_t inEnable = 0;
    for (const Line& line : lines) inEnable += line.key == "FG_DEBUGINENABLE";
    EXPECT_EQ(inEnable, 3u);
    EXPECT_EQ(load(file), 0);
}

// Values that fail their own parameter's check are not stored by the first pass.
TEST_F(Tovika, InvalidValuesKeepTheCell) {
    start("Tovika");
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(set(idOf("FG_TIMEOUT"), 5000, 0), 0);
    ASSERT_EQ(save(file), 0);
    const std::string valid = readFile(file);
    struct Bad {
        const char* key;
        const char* value;
    };
    const Bad bad[] = {{"FG_TIMEOUT", "1"}, {"FG_PIXELFORMAT", "12345"}, {"FG_TRIGGER_PULSEFORMGEN0_WIDTH", "0.5"},
                       {"FG_CAMERASIMULATOR_ROLL", "7"},
                       {"FG_TRIGGER_FRAMESPERSECOND", "1e300"}};
    for (const Bad& b : bad) {
        start("Tovika");
        ASSERT_EQ(set(idOf("FG_TIMEOUT"), 7000, 0), 0);
        const int32_t id = idOf(b.key);
        const std::string key = b.key;
        const std::string form =
            key == "FG_TRIGGER_PULSEFORMGEN0_WIDTH" || key == "FG_TRIGGER_FRAMESPERSECOND" ? "double" : "int";
        double beforeD = 0.0;
        int32_t beforeI = 0;
        if (form == "double") beforeD = getDouble(id, 2);
        else beforeI = get(id, 2);
        writeFile(file, replaceLine(valid, b.key, std::string(b.value) + ";"));
        log.clear();
        EXPECT_EQ(load(file), 0) << b.key;
        if (form == "double") {
            EXPECT_EQ(getDouble(id, 2), beforeD) << b.key;
        } else {
            EXPECT_EQ(get(id, 2), beforeI) << b.key;
        }
        bool logged = false;
        for (const std::string& line : log.lines()) logged |= line.find(b.key) != std::string::npos;
        EXPECT_TRUE(logged) << b.key;
        if (std::string(b.key) != "FG_TIMEOUT") {
            EXPECT_EQ(get(idOf("FG_TIMEOUT"), 0), 5000);
        }
    }
}

// A frame rate checked against widths that come later in the list is set once more at the
// port's end.
TEST_F(Tovika, RefusedSetterRetriedAtThePortsEnd) {
    start("Tovika");
    for (int32_t g = 0; g < 4; ++g)
        ASSERT_EQ(setDouble(idOf(("FG_TRIGGER_PULSEFORMGEN" + std::to_string(g) + "_WIDTH").c_str()), 2.0, 0), 0);
    ASSERT_EQ(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), 300000.0, 0), 0);
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    start("Tovika");
    // With the default widths of 4 us the rate alone is refused.
    ASSERT_NE(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), 300000.0, 0), 0);
    ASSERT_EQ(load(file), 0);
    EXPECT_DOUBLE_EQ(getDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), 0), 300000.0);
    EXPECT_DOUBLE_EQ(getDouble(idOf("FG_TRIGGER_PULSEFORMGEN0_WIDTH"), 0), 2.0);
}

// The limits of the trigger frequency survive their 12-digit text.
TEST_F(Tovika, FrequencyLimitsClampedOnLoad) {
    start("Tovika");
    const int32_t id = idOf("FG_TRIGGER_FRAMESPERSECOND");
    const double minimum = 160e6 / 4294967296.0;
    const double maximum = std::nextafter(16e6, 0.0);
    for (int32_t port = 0; port < 4; ++port) ASSERT_EQ(setDouble(id, minimum, port), 0);
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    // Written whole; a file of twelve digits still loads at the limit.
    EXPECT_NE(readFile(file).find("FG_TRIGGER_FRAMESPERSECOND=0.03725290298461914;"), std::string::npos);
    std::string text = readFile(file);
    const std::string whole = "FG_TRIGGER_FRAMESPERSECOND=0.03725290298461914;";
    text.replace(text.find(whole), whole.size(), "FG_TRIGGER_FRAMESPERSECOND=0.0372529029846;");
    writeFile(file, text);
    start("Tovika");
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(getDouble(id, 0), minimum);
    // The maximum saves as 16000000, above the largest rate the clock admits.
    const std::string line = "FG_TRIGGER_FRAMESPERSECOND=0.03725290298461914;";
    text.replace(text.rfind(line), line.size(), "FG_TRIGGER_FRAMESPERSECOND=16000000;");
    writeFile(file, text);
    start("Tovika");
    const double before = getDouble(id, 3);
    ASSERT_EQ(load(file), 0);
    // Taken as the limit, it is still more than the pulses of at least 1 us admit: the port
    // keeps its rate from before the load, which reads back and sets back.
    EXPECT_LT(maximum, 16e6);
    EXPECT_EQ(getDouble(id, 3), before);
    EXPECT_EQ(setDouble(id, getDouble(id, 3), 3), 0);
}

// Texts longer than any fixed buffer come back whole; the empty text comes back empty.
TEST_F(Tovika, LongAndEmptyTexts) {
    start("Tovika");
    const std::string path = "/tmp/" + std::string(3000, 'd') + ".bin";
    ASSERT_EQ(setText("FG_DEBUGFILE", path, 2), 0);
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    start("Tovika");
    ASSERT_EQ(setText("FG_DEBUGFILE", "/tmp/other.bin", 0), 0);
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(getText("FG_DEBUGFILE", 2), path);
    EXPECT_EQ(getText("FG_DEBUGFILE", 0), "");
    EXPECT_EQ(getText("FG_LUT_CUSTOM_FILE", 0), "");

    // A quote would end the value early: such a file is not written.
    const std::string previous = readFile(file);
    ASSERT_EQ(setText("FG_DEBUGFILE", "/tmp/it's.bin", 1), 0);
    EXPECT_EQ(save(file), FG_ERR_CONFIG_IO);
    EXPECT_EQ(readFile(file), previous);
}

// The loaded simulator frame rate takes effect as a set would.
TEST_F(Tovika, SimulatorFrameRateApplied) {
    start("Tovika");
    const int32_t rate = idOf("FG_CAMERASIMULATOR_FRAMERATE");
    ASSERT_EQ(setDouble(rate, 12.5, 1), 0);
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    start("Tovika");
    runtime.clearJournal();
    ASSERT_EQ(load(file), 0);
    EXPECT_DOUBLE_EQ(getDouble(rate, 1), 12.5);
    EXPECT_DOUBLE_EQ(getDouble(rate, 0), getDouble(rate, 2));
}

// A section whose lines stand in another order, with a key repeated further down, loads as
// the file in order does: the first line of a key in its section holds its value.
TEST_F(Tovika, KeysInAnyOrder) {
    start("Tovika");
    ASSERT_EQ(set(idOf("FG_TIMEOUT"), 5000, 1), 0);
    ASSERT_EQ(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), 123.0, 1), 0);
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    const std::string saved = readFile(file);
    const size_t begin = saved.find("[Port B]\n") + 9;
    const size_t end = saved.find("[Port C]");
    std::vector<std::string> lines;
    std::istringstream section(saved.substr(begin, end - begin));
    for (std::string line; std::getline(section, line);) lines.push_back(line);
    std::reverse(lines.begin(), lines.end());
    lines.push_back("FG_TIMEOUT=7777;");
    std::string reordered = saved.substr(0, begin);
    for (const std::string& line : lines) reordered += line + "\n";
    writeFile(file, reordered + saved.substr(end));

    start("Tovika");
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(get(idOf("FG_TIMEOUT"), 1), 5000);
    const std::string again = dir.file("again.qvh");
    ASSERT_EQ(save(again), 0);
    EXPECT_EQ(readFile(again), saved);
}

// A missing key ends the load with -5000; a section missing a key the load never reads does not.
TEST_F(Tovika, MissingKeys) {
    start("Tovika");
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    const std::string valid = readFile(file);
    auto without = [&](const std::string& key) {
        std::string text = valid;
        size_t at;
        while ((at = text.find("\n" + key + "=")) != std::string::npos) text.erase(at + 1, text.find('\n', at + 1) - at);
        return text;
    };
    for (const char* key : {"FG_DEBUGSOURCE", "FG_DEBUGINENABLE", "FG_DEBUGOUTENABLE", "FG_CAMERASIMULATOR_ACTIVE",
                            "FG_CAMERASIMULATOR_PASSIVE"}) {
        writeFile(file, without(key));
        EXPECT_EQ(load(file), 0) << key;
    }
    for (const char* key : {"FG_CAMERASIMULATOR_WIDTH", "FG_TRIGGERSTATE", "FG_DEBUGFILE", "FG_TIMEOUT"}) {
        writeFile(file, without(key));
        EXPECT_EQ(load(file), FG_ERR_CONFIG_REJECTED) << key;
    }
}

// What a load does not read is said at level 4 and the file loads: a key the plug-in does not
// know, a key of the other sensor family, a key's second line in its section (the first stands)
// and a section of a port the plug-in lacks. Nothing of it is said at level 2.
TEST_F(Tovika, LinesTheLoadDoesNotReadAreSaid) {
    start("Tovika");
    ASSERT_EQ(set(idOf("FG_TIMEOUT"), 5000, 0), 0);
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    std::string text = readFile(file);
    const size_t afterTimeout = text.find('\n', text.find("\nFG_TIMEOUT=", text.find("[Port A]")) + 1) + 1;
    text.insert(afterTimeout, "FG_BOGUSKEY=5;\nFG_LINEPERIODE=20;\nFG_TIMEOUT=7000;\n");
    writeFile(file, text + "\n[Port E]\nFG_TIMEOUT=6000;\n");
    start("Tovika");
    const Library lumivrel(std::string(VEKO_BIN_DIR) + "/liblumivrel.so");
    log.clear();
    EXPECT_EQ(load(file), 0);
    EXPECT_EQ(get(idOf("FG_TIMEOUT"), 0), 5000);
    std::vector<std::string> skipped;
    for (const std::string& line : log.lines())
        if (const auto r = record::parse(line); r && r->kind == record::Kind::Skipped) skipped.push_back(line);
    using record::Skip;
    std::vector<std::string> expected;
    for (const auto& [key, value, skip] : {std::tuple{"FG_BOGUSKEY", "5", Skip::UnknownKey},
                                           std::tuple{"FG_LINEPERIODE", "20", Skip::OtherFamily},
                                           std::tuple{"FG_TIMEOUT", "7000", Skip::SecondLine}})
        expected.push_back(record::format(
            {.kind = record::Kind::Skipped, .key = key, .port = 0, .value = value, .skip = skip}));
    expected.push_back(record::format({.kind = record::Kind::Skipped, .port = 4, .skip = Skip::NoSuchPort}));
    std::sort(skipped.begin(), skipped.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(skipped, expected);
    EXPECT_EQ(loggedLines(lumivrel, 2), std::vector<std::string>{});
}

}  // namespace
}  // namespace veko::test::configuration_tests
