// The camera simulator through the exports of plug-ins started on the simulated board: its
// settings, the frame geometry rounded per pixels per tick, the timing in each select mode,
// the access flags and limits its setters publish, and what a failed design write leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::simulator_tests {
namespace {

constexpr int32_t kEnable = 30099, kWidth = 30102, kLineGap = 30105, kHeight = 200322, kFrameGap = 200325,
                  kPattern = 200326, kPatternOffset = 200356, kRoll = 200327, kSelectMode = 200328,
                  kPixelFrequency = 30106, kLineRate = 200329, kFrameRate = 200352, kTriggerMode = 200355,
                  kActive = 30101, kPassive = 30100;
constexpr double kInf = std::numeric_limits<double>::infinity();

using Writes = std::vector<std::pair<int32_t, uint32_t>>;

class Simulator : public Started {
protected:
    // Design writes of one simulator parameter of a camera.
    Writes simulatorWrites(const std::string& name, int32_t port = 0) const {
        return writes("Device1_Process" + std::to_string(port) + "_CameraSimulator_" + name);
    }
    uint32_t lastWrite(const std::string& name, int32_t port = 0) const {
        const Writes all = simulatorWrites(name, port);
        EXPECT_FALSE(all.empty()) << name;
        return all.empty() ? 0 : all.back().second;
    }
    const ParameterInfoNode* node(const char* sdkName, int32_t port = 0) const {
        const auto nodes = testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), port));
        const ParameterInfoNode* found = testing::findBySdkName(nodes, sdkName);
        EXPECT_NE(found, nullptr) << sdkName;
        return found;
    }
    int32_t intMaximum(const char* sdkName, int32_t port = 0) const { return node(sdkName, port)->u.integer.maximum; }
    double doubleMaximum(const char* sdkName, int32_t port = 0) const {
        return node(sdkName, port)->u.floating.maximum;
    }
    // Access of pixel frequency, line rate, frame rate, line gap, frame gap.
    std::vector<int32_t> modeAccess(int32_t port = 0) const {
        std::vector<int32_t> access;
        for (const char* name : {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", "FG_CAMERASIMULATOR_LINERATE",
                                 "FG_CAMERASIMULATOR_FRAMERATE", "FG_CAMERASIMULATOR_LINE_GAP",
                                 "FG_CAMERASIMULATOR_FRAME_GAP"})
            access.push_back(node(name, port)->access);
        return access;
    }
    void failNextSet(const std::string& name, int32_t port = 0) {
        const auto fail = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
        ASSERT_NE(fail, nullptr);
        ASSERT_EQ(fail(("Device1_Process" + std::to_string(port) + "_CameraSimulator_" + name).c_str(),
                       T5SIM_ACCESS_SET, 1, -41),
                  0);
    }
};

TEST_F(Simulator, SettingsWriteTheirDesignValues) {
    start("Tovika", 1);
    struct Case {
        int32_t id, value;
        std::vector<std::pair<const char*, uint32_t>> written;
    };
    const Case cases[] = {
        {kEnable, 1, {{"Enable_SelectSource", 1}}},
        {kEnable, 0, {{"Enable_SelectSource", 0}}},
        {kPattern, 1, {{"EnableX_Enable_Value", 1}, {"Y_Divisor", 1}}},
        {kPattern, 2, {{"EnableX_Enable_Value", 0}, {"Y_Divisor", 256}}},
        {kPattern, 3, {{"EnableX_Enable_Value", 1}, {"Y_Divisor", 256}}},
        {kPatternOffset, 255, {{"Offset_Value", 255}}},
        {kPatternOffset, 0, {{"Offset_Value", 0}}},
        {kRoll, 1, {{"Frame_Divisor", 256}}},
        {kRoll, 0, {{"Frame_Divisor", 1}}},
        {kTriggerMode, 0, {{"TriggerValve_FreeRun_Select", 1}, {"TriggerValve_TriggerValve_Mode", 2}}},
        {kTriggerMode, 8, {{"TriggerValve_FreeRun_Select", 0}, {"TriggerValve_TriggerValve_Mode", 1}}},
        {kTriggerMode, 9, {{"TriggerValve_FreeRun_Select", 0}, {"TriggerValve_TriggerValve_Mode", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " := " + std::to_string(c.value));
        runtime.clearJournal();
        EXPECT_EQ(set(c.id, c.value, 2), 0);
        EXPECT_EQ(get(c.id, 2), c.value);
        EXPECT_EQ(runtime.journalSize(), c.written.size());
        for (const auto& [name, value] : c.written) EXPECT_EQ(simulatorWrites(name, 2), (Writes{{2, value}})) << name;
    }
    // Values outside the rows or the range change nothing.
    runtime.clearJournal();
    for (const auto& [id, bad] : std::vector<std::pair<int32_t, int32_t>>{
             {kEnable, 2}, {kPattern, 0}, {kPattern, 4}, {kPatternOffset, 256}, {kPatternOffset, -1}, {kRoll, 2},
             {kTriggerMode, 1}, {kTriggerMode, 7}, {kSelectMode, 3}, {kSelectMode, -1}})
        EXPECT_EQ(set(id, bad, 2), -6000) << id << " := " << bad;
    EXPECT_EQ(runtime.journalSize(), 0u);
    EXPECT_EQ(get(kTriggerMode, 2), 9);
    EXPECT_EQ(get(kPatternOffset, 2), 0);
}

// At 40 MHz in pixel-frequency mode, with width 1024 and height 1024 as the start left them
// (the width rounded up to a multiple of P).
TEST_F(Simulator, PixelFrequencyModeFiguresPerDeliverable) {
    struct Case {
        const char* name;
        int32_t port;
        uint32_t active, repeat, width;
        double clock;  // MHz
    };
    const Case cases[] = {
        {"Tovika", 0, 63, 31, 1024, 40.32},
        {"Melrun", 3, 80, 25, 1024, 40.0},
        {"Zumbrel", 1, 53, 37, 1032, 39.75},
        {"Nobrath", 0, 32, 62, 1040, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.name);
        ASSERT_EQ(set(kSelectMode, 0, c.port), 0);
        runtime.clearJournal();
        EXPECT_EQ(setDouble(kPixelFrequency, 40.0, c.port), 0);
        EXPECT_EQ(simulatorWrites("PixelFrequency_ActivePixel_Number", c.port), (Writes{{c.port, c.active}}));
        EXPECT_EQ(simulatorWrites("PixelFrequency_RepeatPat_Divisor", c.port), (Writes{{c.port, c.repeat}}));
        EXPECT_EQ(simulatorWrites("PixelFrequency_SequenceLength_ImageWidth", c.port), (Writes{{c.port, 2000}}));
        EXPECT_DOUBLE_EQ(getDouble(kPixelFrequency, c.port), c.clock);
        EXPECT_EQ(get(kActive, c.port), static_cast<int32_t>(c.active));
        EXPECT_EQ(get(kPassive, c.port), 2000 - static_cast<int32_t>(c.active));
        EXPECT_EQ(get(kWidth, c.port), static_cast<int32_t>(c.width));
        EXPECT_DOUBLE_EQ(getDouble(kLineRate, c.port), c.clock * 1e6 / c.width);
        EXPECT_DOUBLE_EQ(getDouble(kFrameRate, c.port), c.clock * 1e6 / (c.width * 1024.0));
    }
    // The figures of the Tovika example, as numbers.
    start("Tovika");
    ASSERT_EQ(set(kSelectMode, 0), 0);
    EXPECT_EQ(getDouble(kLineRate), 39375.0);
    EXPECT_EQ(getDouble(kFrameRate), 38.4521484375);
    EXPECT_EQ(get(kPassive), 1937);
}

TEST_F(Simulator, PixelFrequencyWithoutActiveTicksOrBeyondTheSequenceIsRefused) {
    start("Tovika");
    ASSERT_EQ(set(kSelectMode, 0), 0);
    runtime.clearJournal();
    for (double bad : {4000.0, 1280.4, 0.3, 0.0, -0.5, 4000.5, std::nan(""), kInf, -kInf})
        EXPECT_EQ(setDouble(kPixelFrequency, bad), -6000) << bad;
    for (int32_t id : {kLineRate, kFrameRate})
        for (double bad : {std::nan(""), kInf, -kInf}) EXPECT_EQ(setDouble(id, bad), -6000) << id << " " << bad;
    EXPECT_EQ(runtime.journalSize(), 0u);
    EXPECT_DOUBLE_EQ(getDouble(kPixelFrequency), 40.32);
    // The whole sequence active is the full clock.
    EXPECT_EQ(setDouble(kPixelFrequency, 1280.0), 0);
    EXPECT_EQ(getDouble(kPixelFrequency), 1280.0);
    EXPECT_EQ(get(kPassive), 0);
}

TEST_F(Simulator, WidthAndLineGapRoundUpPerPixelsPerTick) {
    struct Case {
        const char* name;
        uint32_t width, gap, size, gapNumber;
    };
    for (const Case& c : {Case{"Tovika", 1008, 8, 127, 126}, Case{"Zumbrel", 1008, 12, 85, 84},
                          Case{"Nobrath", 1020, 20, 52, 51}}) {
        SCOPED_TRACE(c.name);
        start(c.name);
        ASSERT_EQ(set(kSelectMode, 0), 0);
        EXPECT_EQ(set(kWidth, 1001), 0);
        EXPECT_EQ(set(kLineGap, 3), 0);
        EXPECT_EQ(get(kWidth), static_cast<int32_t>(c.width));
        EXPECT_EQ(get(kLineGap), static_cast<int32_t>(c.gap));
        EXPECT_EQ(lastWrite("Size_ImageWidth"), c.size);
        EXPECT_EQ(lastWrite("LineGap_Number"), c.gapNumber);
    }
    EXPECT_EQ(set(kWidth, 13), 0);
    EXPECT_EQ(get(kWidth), 20);
}

TEST_F(Simulator, WidthAndLineGapShareTheirBound) {
    start("Tovika");
    ASSERT_EQ(set(kSelectMode, 0), 0);
    EXPECT_EQ(set(kLineGap, 104), 0);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_WIDTH"), 131088 - 104);
    for (int32_t bad : {131088 - 104 + 1, 0, -1}) EXPECT_EQ(set(kWidth, bad), -6000) << bad;
    EXPECT_EQ(get(kWidth), 1024);
    EXPECT_EQ(set(kWidth, 131088 - 104), 0);
    EXPECT_EQ(set(kWidth, 131088 - 105), 0);
    EXPECT_EQ(get(kWidth), 131088 - 104);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_LINE_GAP"), 104);
    EXPECT_EQ(set(kLineGap, 105), -6000);
    // Width 131080 with gap 8 fills the line exactly; one pixel more does not fit.
    EXPECT_EQ(set(kLineGap, 8), 0);
    EXPECT_EQ(set(kWidth, 131080), 0);
    EXPECT_EQ(set(kWidth, 131081), -6000);
    EXPECT_EQ(lastWrite("Size_ImageWidth"), 131088u / 8);
    EXPECT_EQ(get(kWidth), 131080);
}

TEST_F(Simulator, HeightAndFrameGapShareTheirBound) {
    start("Tovika");
    ASSERT_EQ(set(kSelectMode, 0), 0);
    EXPECT_EQ(set(kHeight, 65535), 0);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_FRAME_GAP"), 1);
    EXPECT_EQ(set(kFrameGap, 1), 0);
    EXPECT_EQ(set(kFrameGap, 2), -6000);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_HEIGHT"), 65535);
    for (int32_t bad : {65536, 0, -1}) EXPECT_EQ(set(kHeight, bad), -6000) << bad;
    EXPECT_EQ(lastWrite("Size_ImageHeight"), 65536u);
    EXPECT_EQ(lastWrite("FrameGap_Number"), 65535u);
    EXPECT_EQ(get(kHeight), 65535);
    EXPECT_EQ(get(kFrameGap), 1);
}

TEST_F(Simulator, LineRateHasItsFloorAndTheCeilingOfTheLine) {
    start("Tovika");
    ASSERT_EQ(set(kSelectMode, 0), 0);
    ASSERT_EQ(set(kLineGap, 16), 0);
    ASSERT_EQ(set(kSelectMode, 1), 0);
    const double ceiling = 1.28e9 / 1032;
    EXPECT_EQ(setDouble(kLineRate, 0.09), -6000);
    EXPECT_EQ(setDouble(kLineRate, std::nextafter(ceiling, kInf)), -6000);
    EXPECT_EQ(setDouble(kLineRate, ceiling), 0);
    EXPECT_EQ(setDouble(kLineRate, 0.1), 0);
    runtime.clearJournal();
    EXPECT_EQ(setDouble(kLineRate, 10000.0), 0);
    EXPECT_EQ(simulatorWrites("PixelFrequency_SequenceLength_ImageWidth"), (Writes{{0, 16000}}));
    EXPECT_EQ(simulatorWrites("PixelFrequency_ActivePixel_Number"), (Writes{{0, 1}}));
    // The line gap is cleared: the line is the width alone.
    EXPECT_EQ(simulatorWrites("Size_ImageWidth"), (Writes{{0, 128}}));
    EXPECT_DOUBLE_EQ(getDouble(kLineRate), 10000.0);
    EXPECT_DOUBLE_EQ(getDouble(kFrameRate), 10000.0 / 1024);
}

TEST_F(Simulator, FrameRateHasItsFloorAndTheCeilingOfTheFrame) {
    start("Tovika");  // the defaults leave select mode 2 at 10 frames per second
    EXPECT_EQ(lastWrite("PixelFrequency_SequenceLength_ImageWidth"), 15625u);
    EXPECT_EQ(getDouble(kFrameRate), 10.0);
    EXPECT_EQ(getDouble(kLineRate), 1250000.0);
    const double ceiling = 1.28e9 / (1032.0 * 1024.0);
    EXPECT_EQ(setDouble(kFrameRate, 0.09), -6000);
    EXPECT_EQ(setDouble(kFrameRate, std::nextafter(ceiling, kInf)), -6000);
    EXPECT_EQ(setDouble(kFrameRate, ceiling), 0);
    runtime.clearJournal();
    EXPECT_EQ(setDouble(kFrameRate, 10.0), 0);
    EXPECT_EQ(simulatorWrites("PixelFrequency_SequenceLength_ImageWidth"), (Writes{{0, 15625}}));
    EXPECT_EQ(simulatorWrites("PixelFrequency_ActivePixel_Number"), (Writes{{0, 1}}));
    EXPECT_EQ(simulatorWrites("Size_ImageHeight"), (Writes{{0, 1024}}));
    EXPECT_EQ(getDouble(kFrameRate), 10.0);
}

TEST_F(Simulator, SelectModeSwitchesAccessAndReappliesTheRateOfTheMode) {
    start("Tovika");
    constexpr int32_t port = 3;
    EXPECT_EQ(modeAccess(port), (std::vector<int32_t>{1, 1, 7, 1, 1}));
    runtime.clearJournal();
    EXPECT_EQ(set(kSelectMode, 0, port), 0);
    EXPECT_EQ(modeAccess(port), (std::vector<int32_t>{7, 1, 1, 7, 7}));
    EXPECT_EQ(modeAccess(0), (std::vector<int32_t>{1, 1, 7, 1, 1}));
    EXPECT_EQ(simulatorWrites("ControlPixelClock_Mode", port), (Writes{{port, 0}}));
    EXPECT_EQ(simulatorWrites("PixelFrequency_ActivePixel_Number", port), (Writes{{port, 63}}));
    EXPECT_EQ(simulatorWrites("Size_ImageWidth", port), (Writes{{port, 128}}));
    EXPECT_EQ(simulatorWrites("Size_ImageHeight", port), (Writes{{port, 1024}}));
    EXPECT_DOUBLE_EQ(getDouble(kPixelFrequency, port), 40.32);

    runtime.clearJournal();
    EXPECT_EQ(set(kSelectMode, 1, port), 0);
    EXPECT_EQ(modeAccess(port), (std::vector<int32_t>{1, 7, 1, 1, 7}));
    EXPECT_EQ(simulatorWrites("ControlPixelClock_Mode", port), (Writes{{port, 1}}));
    EXPECT_EQ(simulatorWrites("PixelFrequency_SequenceLength_ImageWidth", port), (Writes{{port, 15625}}));
    EXPECT_DOUBLE_EQ(getDouble(kLineRate, port), 10240.0);
    EXPECT_EQ(getDouble(kPixelFrequency, port), 1280.0);

    // A select mode outside the rows changes nothing.
    runtime.clearJournal();
    EXPECT_EQ(set(kSelectMode, 3, port), -6000);
    EXPECT_EQ(runtime.journalSize(), 0u);
    EXPECT_EQ(get(kSelectMode, port), 1);
    EXPECT_EQ(modeAccess(port), (std::vector<int32_t>{1, 7, 1, 1, 7}));

    runtime.clearJournal();
    EXPECT_EQ(set(kSelectMode, 2, port), 0);
    EXPECT_EQ(modeAccess(port), (std::vector<int32_t>{1, 1, 7, 1, 1}));
    // The frame rate in effect before the switch: 10240 lines of 1024.
    EXPECT_DOUBLE_EQ(getDouble(kFrameRate, port), 10.0);
}

TEST_F(Simulator, EnteringLineRateModeLowersTheCachedRateToTheCeiling) {
    start("Tovika");
    ASSERT_EQ(set(kSelectMode, 0), 0);
    ASSERT_EQ(set(kWidth, 131080), 0);
    runtime.clearJournal();
    ASSERT_EQ(set(kSelectMode, 1), 0);
    // 1.28e9 / 131088 lines per second: 16386 ticks per line.
    EXPECT_EQ(simulatorWrites("PixelFrequency_SequenceLength_ImageWidth"), (Writes{{0, 16386}}));
    EXPECT_DOUBLE_EQ(getDouble(kLineRate), 1.0 / (16386 * 6.25e-9));
    // The line rate at its ceiling leaves no room for a line gap.
    EXPECT_EQ(setDouble(kLineRate, 1.28e9 / 131088), 0);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_LINE_GAP"), 0);
}

TEST_F(Simulator, GapsCountOnlyInTheirModesAndComeBack) {
    start("Tovika");
    ASSERT_EQ(set(kSelectMode, 0), 0);
    EXPECT_EQ(set(kLineGap, 16), 0);
    EXPECT_EQ(set(kFrameGap, 4), 0);
    EXPECT_EQ(get(kLineGap), 16);
    EXPECT_EQ(get(kFrameGap), 4);

    ASSERT_EQ(set(kSelectMode, 2), 0);
    EXPECT_EQ(get(kLineGap), 0);
    EXPECT_EQ(get(kFrameGap), 0);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_LINE_GAP"), 0);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_FRAME_GAP"), 0);
    EXPECT_EQ(set(kLineGap, 1), -6000);
    EXPECT_EQ(set(kFrameGap, 1), -6000);
    EXPECT_EQ(lastWrite("Size_ImageWidth"), 128u);
    EXPECT_EQ(lastWrite("Size_ImageHeight"), 1024u);

    ASSERT_EQ(set(kSelectMode, 0), 0);
    EXPECT_EQ(get(kLineGap), 16);
    EXPECT_EQ(get(kFrameGap), 4);
    EXPECT_EQ(lastWrite("Size_ImageWidth"), 130u);
    EXPECT_EQ(lastWrite("Size_ImageHeight"), 1028u);

    // In line-rate mode the frame gap set before still counts, and only 0 may be set.
    ASSERT_EQ(set(kSelectMode, 1), 0);
    EXPECT_EQ(get(kLineGap), 0);
    EXPECT_EQ(get(kFrameGap), 4);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_FRAME_GAP"), 0);
    EXPECT_DOUBLE_EQ(getDouble(kFrameRate), 10240.0 / 1028);
    EXPECT_EQ(set(kFrameGap, 1), -6000);
    EXPECT_EQ(set(kFrameGap, 0), 0);
    EXPECT_EQ(get(kFrameGap), 0);
}

TEST_F(Simulator, ActiveAndPassiveAnswerZeroOutsidePixelFrequencyMode) {
    start("Tovika");
    for (int32_t mode : {2, 1}) {
        ASSERT_EQ(set(kSelectMode, mode, 1), 0);
        EXPECT_EQ(get(kActive, 1), 0) << mode;
        EXPECT_EQ(get(kPassive, 1), 0) << mode;
    }
    EXPECT_EQ(set(kActive, 5, 1), -12);
    EXPECT_EQ(set(kPassive, 5, 1), -12);
}

TEST_F(Simulator, AFailedGeometryWriteTakesTheAppliedValuesBack) {
    start("Tovika");
    ASSERT_EQ(set(kSelectMode, 0), 0);
    failNextSet("LineGap_Number");
    EXPECT_EQ(set(kWidth, 2048), -41);
    EXPECT_EQ(get(kWidth), 1024);
    EXPECT_DOUBLE_EQ(getDouble(kLineRate), 40.32e6 / 1024);
    failNextSet("Size_ImageWidth");
    EXPECT_EQ(set(kLineGap, 64), -41);
    EXPECT_EQ(get(kLineGap), 0);
    failNextSet("FrameGap_Number");
    EXPECT_EQ(set(kFrameGap, 8), -41);
    EXPECT_EQ(get(kFrameGap), 0);
    EXPECT_EQ(set(kWidth, 2048), 0);
    EXPECT_EQ(get(kWidth), 2048);
}

TEST_F(Simulator, HeightInFrameRateModeKeepsTheFrameRate) {
    start("Tovika");
    EXPECT_EQ(set(kHeight, 512), 0);
    EXPECT_EQ(lastWrite("PixelFrequency_SequenceLength_ImageWidth"), 31250u);
    EXPECT_DOUBLE_EQ(getDouble(kFrameRate), 10.0);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_HEIGHT"), 65536);
    // 1000 frames per second of 512 lines: 313 ticks per line; a taller frame's lines would
    // have to be shorter than the width. The limit is a height the set takes.
    ASSERT_EQ(setDouble(kFrameRate, 1000.0), 0);
    const int32_t limit = intMaximum("FG_CAMERASIMULATOR_HEIGHT");
    EXPECT_EQ(limit, static_cast<int32_t>(1.28e9 / (1032 * (1.0 / (313.0 * 512 * 6.25e-9)))));
    EXPECT_EQ(set(kHeight, limit + 1), -6000);
    EXPECT_EQ(get(kHeight), 512);
    EXPECT_EQ(set(kHeight, limit), 0);
    EXPECT_LE(getDouble(kFrameRate), doubleMaximum("FG_CAMERASIMULATOR_FRAMERATE"));
    ASSERT_EQ(set(kHeight, 512), 0);
    ASSERT_EQ(setDouble(kFrameRate, 10.0), 0);
    // When the frame rate cannot be kept, the height setter fails with it; the design keeps
    // the new height.
    failNextSet("PixelFrequency_SequenceLength_ImageWidth");
    EXPECT_EQ(set(kHeight, 256), -41);
    EXPECT_EQ(get(kHeight), 512);
    EXPECT_EQ(lastWrite("Size_ImageHeight"), 256u);
}

TEST_F(Simulator, LimitsFollowTheSizesAndRatesPerPort) {
    start("Tovika");
    // Frame-rate mode at 10 per second with 1024 x 1024: the width has room up to
    // 1.28e9 / (1024 x 10) - 8.
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_WIDTH", 2), 124992);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_LINE_GAP", 2), 0);
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_FRAME_GAP", 2), 0);
    EXPECT_EQ(set(kWidth, 1024, 2), 0);
    EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_LINERATE", 2), 1.28e9 / 1032);
    EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_FRAMERATE", 2), 1.28e9 / (1032.0 * 1024));
    EXPECT_EQ(intMaximum("FG_CAMERASIMULATOR_HEIGHT", 2), 65536);
    // Other ports keep what they were built with.
    EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_LINERATE", 1), 10000000.0);
    // Another clock: Nobrath's 20 pixels per 8 ns.
    start("Nobrath");
    EXPECT_EQ(set(kWidth, 1001), 0);
    EXPECT_EQ(get(kWidth), 1020);
    EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_LINERATE"), 2.5e9 / 1040);
    EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_FRAMERATE"), 2.5e9 / (1040.0 * 1024));
    EXPECT_EQ(getDouble(kPixelFrequency), 2500.0);
    EXPECT_EQ(getDouble(kLineRate), 20 / (1020 * 8e-9));
}

}  // namespace
}  // namespace veko::test::simulator_tests
