// The camera simulator in configuration files: a file saved from a state the setters reach
// brings a fresh start back to it (getters, access, size limits, the design's simulator
// parameters) and saves back the same bytes, and every value read back within its published
// limits sets back; a rate set outside its select mode is kept for that mode and writes
// nothing; a value a load only stores, which its setter would refuse in the loaded state,
// returns to the value before the load with a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"
#include "tornel5.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::simulator_tests {
namespace {

constexpr double kPublishedMaximum = std::numeric_limits<double>::infinity();

// The settable simulator parameters, whose values bound one another, and the read-only ones.
const char* const kSettable[] = {"FG_CAMERASIMULATOR_SELECT_MODE", "FG_CAMERASIMULATOR_WIDTH",
                                 "FG_CAMERASIMULATOR_LINE_GAP",    "FG_CAMERASIMULATOR_HEIGHT",
                                 "FG_CAMERASIMULATOR_FRAME_GAP",   "FG_CAMERASIMULATOR_PIXEL_FREQUENCY",
                                 "FG_CAMERASIMULATOR_LINERATE",    "FG_CAMERASIMULATOR_FRAMERATE"};
const char* const kReadOnly[] = {"FG_CAMERASIMULATOR_ACTIVE", "FG_CAMERASIMULATOR_PASSIVE"};
// The rate each select mode sets.
const char* const kRateOfMode[] = {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", "FG_CAMERASIMULATOR_LINERATE",
                                   "FG_CAMERASIMULATOR_FRAMERATE"};
// The simulator's design parameters, after "Device1_Process<port>_CameraSimulator_".
const char* const kDesignParameters[] = {"Enable_SelectSource",
                                         "EnableX_Enable_Value",
                                         "Y_Divisor",
                                         "Offset_Value",
                                         "Frame_Divisor",
                                         "TriggerValve_FreeRun_Select",
                                         "TriggerValve_TriggerValve_Mode",
                                         "Size_ImageWidth",
                                         "LineGap_Number",
                                         "Size_ImageHeight",
                                         "FrameGap_Number",
                                         "PixelFrequency_ActivePixel_Number",
                                         "PixelFrequency_RepeatPat_Divisor",
                                         "PixelFrequency_SequenceLength_ImageWidth",
                                         "ControlPixelClock_Mode"};

// The text with the key's value replaced in the section of port A.
std::string withPortAValue(std::string text, const std::string& key, const std::string& value) {
    const size_t line = text.find("\n" + key + "=", text.find("[Port A]"));
    const size_t end = text.find('\n', line + 1);
    return text.replace(line + 1, end - line - 1, key + "=" + value + ";");
}

std::string exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

struct Set {
    const char* name;
    double value;  // kPublishedMaximum: the maximum the parameter publishes then
};

class SimulatorFiles : public Started {
protected:
    int32_t idOf(const char* name) { return api().Fg_getParameterIdByName(applet_->handle(), name); }
    const ParameterInfoNode* nodeOf(const char* name, int32_t port) {
        const auto nodes = testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), port));
        const ParameterInfoNode* found = testing::findBySdkName(nodes, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool isReal(const char* name, int32_t port) { return nodeOf(name, port)->type == PARAMETER_INFO_DOUBLE; }
    double read(const char* name, int32_t port) {
        return isReal(name, port) ? getDouble(idOf(name), port) : get(idOf(name), port);
    }
    int32_t write(const char* name, double value, int32_t port) {
        if (isReal(name, port)) return setDouble(idOf(name), value, port);
        return set(idOf(name), static_cast<int32_t>(value), port);
    }
    int32_t apply(const Set& step, int32_t port) {
        const ParameterInfoNode* node = nodeOf(step.name, port);
        if (step.value != kPublishedMaximum) return write(step.name, step.value, port);
        return write(step.name,
                     node->type == PARAMETER_INFO_DOUBLE ? node->u.floating.maximum : node->u.integer.maximum, port);
    }
    bool withinPublished(const char* name, double value, int32_t port) {
        const ParameterInfoNode* node = nodeOf(name, port);
        switch (node->type) {
            case PARAMETER_INFO_ENUM:
                for (int32_t i = 0; i < node->u.enumeration.entryCount; ++i)
                    if (node->u.enumeration.entryValues[i] == value) return true;
                return false;
            case PARAMETER_INFO_DOUBLE: return value >= node->u.floating.minimum && value <= node->u.floating.maximum;
            default: return value >= node->u.integer.minimum && value <= node->u.integer.maximum;
        }
    }
    uint32_t designValue(const std::string& name, int32_t port) {
        static const auto handleOf = runtimeControl<decltype(&t5sim_latestHandle)>("t5sim_latestHandle");
        static const auto idByName = runtimeControl<Fg_getParameterIdByName_t>("Fg_getParameterIdByName");
        static const auto getOf = runtimeControl<Fg_getParameterWithType_t>("Fg_getParameterWithType");
        void* handle = handleOf();
        uint32_t value = 0;
        EXPECT_EQ(getOf(handle, idByName(handle, name.c_str()), &value, static_cast<uint32_t>(port), kUInt), 0)
            << name;
        return value;
    }
    // What a fresh start must come back to: every getter, the access the select mode gives,
    // the limits the sizes publish and the design's simulator parameters.
    std::vector<std::string> state(int32_t port) {
        std::vector<std::string> lines;
        for (const char* name : kSettable) {
            const ParameterInfoNode* node = nodeOf(name, port);
            std::string line = std::string(name) + "=" + exact(read(name, port)) + " access " +
                               std::to_string(node->access);
            if (node->type == PARAMETER_INFO_INT) line += " maximum " + std::to_string(node->u.integer.maximum);
            lines.push_back(line);
        }
        for (const char* name : kReadOnly) lines.push_back(std::string(name) + "=" + exact(read(name, port)));
        const std::string prefix = "Device1_Process" + std::to_string(port) + "_CameraSimulator_";
        for (const char* name : kDesignParameters)
            lines.push_back(prefix + name + "=" + std::to_string(designValue(prefix + name, port)));
        return lines;
    }
    std::string save(const std::string& file) {
        EXPECT_EQ(api().Fg_saveConfig(applet_->handle(), dir.file(file).c_str()), 0);
        return readFile(dir.file(file));
    }
    int32_t load(const std::string& text) {
        std::ofstream(dir.file("load.qvh"), std::ios::binary) << text;
        records.clear();
        return api().Fg_loadConfig(applet_->handle(), dir.file("load.qvh").c_str());
    }
    // A warning of the load naming every part.
    bool warned(const std::vector<std::string>& parts) const {
        for (const std::string& line : loggedLines(lumivrel, 2)) {
            bool all = true;
            for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    Dispatcher records;
    Library lumivrel{std::string(VEKO_BIN_DIR) + "/liblumivrel.so"};
    TempDir dir;
};

// Sequences over the three select modes, the sizes and the rates, set in different orders;
// each ends in a state the setters reached.
TEST_F(SimulatorFiles, SavedStatesComeBackAndReadValuesSetBack) {
    struct Case {
        const char* what;
        const char* deliverable;
        int32_t port;
        std::vector<Set> steps;
    };
    const Case cases[] = {
        {"frame rate at its floor, then a height it does not divide", "Tovika", 0,
         {{"FG_CAMERASIMULATOR_FRAMERATE", 0.1}, {"FG_CAMERASIMULATOR_HEIGHT", 2273}}},
        {"frame rate at its floor, then the widest line", "Tovika", 0,
         {{"FG_CAMERASIMULATOR_FRAMERATE", 0.1}, {"FG_CAMERASIMULATOR_WIDTH", kPublishedMaximum}}},
        {"height, frame rate, then the widest line", "Tovika", 2,
         {{"FG_CAMERASIMULATOR_HEIGHT", 1500},
          {"FG_CAMERASIMULATOR_FRAMERATE", 95.940519788531219},
          {"FG_CAMERASIMULATOR_WIDTH", kPublishedMaximum}}},
        {"gaps and a pixel frequency", "Tovika", 0,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0},
          {"FG_CAMERASIMULATOR_WIDTH", 1001},
          {"FG_CAMERASIMULATOR_LINE_GAP", 3},
          {"FG_CAMERASIMULATOR_HEIGHT", 700},
          {"FG_CAMERASIMULATOR_FRAME_GAP", 5},
          {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", 40.0}}},
        // The frame gap of pixel-frequency mode still counts in line-rate mode.
        {"gaps, then line-rate mode", "Tovika", 0,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0},
          {"FG_CAMERASIMULATOR_FRAME_GAP", 5},
          {"FG_CAMERASIMULATOR_LINE_GAP", 16},
          {"FG_CAMERASIMULATOR_SELECT_MODE", 1},
          {"FG_CAMERASIMULATOR_LINERATE", 5000.3}}},
        {"rates kept outside their modes, then frame-rate mode", "Tovika", 0,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0},
          {"FG_CAMERASIMULATOR_FRAMERATE", 50.0},
          {"FG_CAMERASIMULATOR_LINERATE", 2000.0},
          {"FG_CAMERASIMULATOR_SELECT_MODE", 2}}},
        // The width publishes the line rate's ceiling.
        {"line rate at its ceiling, then the widest line", "Korvid", 0,
         {{"FG_CAMERASIMULATOR_WIDTH", 2000},
          {"FG_CAMERASIMULATOR_LINERATE", kPublishedMaximum},
          {"FG_CAMERASIMULATOR_WIDTH", kPublishedMaximum}}},
        {"line rate, then one line per frame", "Korvid", 3,
         {{"FG_CAMERASIMULATOR_LINERATE", 12345.678}, {"FG_CAMERASIMULATOR_HEIGHT", 1}}},
        {"the tallest frame at the floor", "Korvid", 0,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 2},
          {"FG_CAMERASIMULATOR_HEIGHT", 65536},
          {"FG_CAMERASIMULATOR_FRAMERATE", 0.1}}},
        {"pixel frequency and gaps, then a narrower frame-rate line", "Korvid", 1,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0},
          {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", 123.4},
          {"FG_CAMERASIMULATOR_WIDTH", 4000},
          {"FG_CAMERASIMULATOR_LINE_GAP", 100},
          {"FG_CAMERASIMULATOR_SELECT_MODE", 2},
          {"FG_CAMERASIMULATOR_WIDTH", 2000}}},
        {"twelve pixels per tick", "Zumbrel", 1,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0},
          {"FG_CAMERASIMULATOR_WIDTH", 1001},
          {"FG_CAMERASIMULATOR_LINE_GAP", 3},
          {"FG_CAMERASIMULATOR_SELECT_MODE", 1},
          {"FG_CAMERASIMULATOR_LINERATE", kPublishedMaximum}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.deliverable) + ": " + c.what);
        start(c.deliverable);
        for (const Set& step : c.steps) ASSERT_EQ(apply(step, c.port), 0) << step.name;
        const std::vector<std::string> reached = state(c.port);

        // The select mode's own rate reads within its limits; every value read back within
        // them sets back and changes nothing.
        const auto mode = static_cast<size_t>(get(idOf("FG_CAMERASIMULATOR_SELECT_MODE"), c.port));
        ASSERT_LT(mode, std::size(kRateOfMode));
        EXPECT_TRUE(withinPublished(kRateOfMode[mode], read(kRateOfMode[mode], c.port), c.port))
            << kRateOfMode[mode] << "=" << exact(read(kRateOfMode[mode], c.port));
        for (const char* name : kSettable) {
            const double value = read(name, c.port);
            if (withinPublished(name, value, c.port)) {
                EXPECT_EQ(write(name, value, c.port), 0) << name << "=" << exact(value);
            }
        }
        EXPECT_EQ(state(c.port), reached);

        const std::string saved = save("saved.qvh");
        start(c.deliverable);
        ASSERT_EQ(api().Fg_loadConfig(applet_->handle(), dir.file("saved.qvh").c_str()), 0);
        EXPECT_EQ(state(c.port), reached);
        EXPECT_EQ(save("again.qvh"), saved);
    }
}

// A rate set outside its select mode answers 0 and keeps the value for its own mode, as the
// line rate always did: nothing reaches the design, the readings stay, and entering the mode
// applies the value.
TEST_F(SimulatorFiles, ARateOutsideItsModeIsKeptForIt) {
    struct Case {
        const char* what;
        std::vector<Set> before;
        const char* name;
        std::optional<double> value;  // none: the value read
        int32_t mode;                 // the parameter's own select mode
        double expected;              // its reading there
    };
    const Case cases[] = {
        // 5,040,000 frames per second of one line of 8 pixels: 32 ticks per line.
        {"frame rate read in pixel-frequency mode",
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0}, {"FG_CAMERASIMULATOR_WIDTH", 1}, {"FG_CAMERASIMULATOR_HEIGHT", 1}},
         "FG_CAMERASIMULATOR_FRAMERATE", std::nullopt, 2, 1.0 / (32 * 6.25e-9)},
        {"pixel frequency read in frame-rate mode", {}, "FG_CAMERASIMULATOR_PIXEL_FREQUENCY", std::nullopt, 0, 1280.0},
        {"line gap in line-rate mode", {{"FG_CAMERASIMULATOR_SELECT_MODE", 1}}, "FG_CAMERASIMULATOR_LINE_GAP", 16, 0,
         16},
        {"line rate in pixel-frequency mode", {{"FG_CAMERASIMULATOR_SELECT_MODE", 0}}, "FG_CAMERASIMULATOR_LINERATE",
         5000.0, 1, 5000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("Tovika");
        for (const Set& step : c.before) ASSERT_EQ(apply(step, 0), 0) << step.name;
        const std::vector<std::string> before = state(0);
        const double value = c.value ? *c.value : read(c.name, 0);
        runtime.clearJournal();
        EXPECT_EQ(write(c.name, value, 0), 0);
        EXPECT_TRUE(writes("").empty());
        EXPECT_EQ(state(0), before);
        ASSERT_EQ(set(idOf("FG_CAMERASIMULATOR_SELECT_MODE"), c.mode), 0);
        EXPECT_EQ(read(c.name, 0), c.expected);
    }
}

// Width, gaps, height and rates are stored by a load and applied by its select mode. A value
// the setter would refuse in the loaded state gets the value before the load back, with a
// warning; a gap or rate kept for another mode is taken, as a save writes it.
TEST_F(SimulatorFiles, AStoredValueItsSetterRefusesGetsTheValueBeforeTheLoad) {
    struct Case {
        const char* key;
        const char* value;
        int32_t fileMode;
        std::vector<Set> before;  // the state the load starts from
        int32_t modeAfter;        // then set, to read the value kept
        double expected;
        bool refused;
    };
    const Case cases[] = {
        // Gaps kept where they do not count, as a save writes them.
        {"FG_CAMERASIMULATOR_FRAME_GAP", "5", 2,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0}, {"FG_CAMERASIMULATOR_FRAME_GAP", 3}}, 0, 5, false},
        {"FG_CAMERASIMULATOR_LINE_GAP", "16", 2,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0}, {"FG_CAMERASIMULATOR_LINE_GAP", 8}}, 0, 16, false},
        // No active tick: pixel-frequency mode could not take it.
        {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", "0.1", 1,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 0}, {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", 40.0}}, 0, 40.32, true},
        {"FG_CAMERASIMULATOR_LINERATE", "10000000", 1,
         {{"FG_CAMERASIMULATOR_SELECT_MODE", 1}, {"FG_CAMERASIMULATOR_LINERATE", 5000.0}}, 1, 5000.0, true},
        {"FG_CAMERASIMULATOR_FRAME_GAP", "5", 1, {}, 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value + " in select mode " + std::to_string(c.fileMode));
        start("Tovika");
        ASSERT_EQ(set(idOf("FG_CAMERASIMULATOR_SELECT_MODE"), c.fileMode), 0);
        const std::string file = withPortAValue(save("file.qvh"), c.key, c.value);
        start("Tovika");
        for (const Set& step : c.before) ASSERT_EQ(apply(step, 0), 0) << step.name;
        ASSERT_EQ(load(file), 0);
        EXPECT_EQ(get(idOf("FG_CAMERASIMULATOR_SELECT_MODE")), c.fileMode);
        EXPECT_EQ(warned({c.key, std::string("=\"") + c.value + "\" in [Port A]", "-6000"}), c.refused);
        ASSERT_EQ(set(idOf("FG_CAMERASIMULATOR_SELECT_MODE"), c.modeAfter), 0);
        EXPECT_EQ(read(c.key, 0), c.expected);
    }
}

}  // namespace
}  // namespace veko::test::simulator_tests
