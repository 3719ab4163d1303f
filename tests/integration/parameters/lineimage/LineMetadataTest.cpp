// The design metadata of the line-scan deliverables as a start reads it: debug modules and
// output-format inputs per process (a hand-written image, then texts the design cannot mean),
// the simulator's start state, the published pixel-frequency maximum, and no design write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineImageFixture.h"

namespace veko::test::lineimage_tests::linemetadatatest {
namespace {

constexpr int32_t kFormat = 700, kBitAlignment = 4010, kCustomShift = 200396;
constexpr int32_t kDebugSource = 900001, kDebugSourceName = 900006;
constexpr int32_t kSelectMode = 200328;
constexpr int32_t kSimulatorWidth = 30102, kLineGap = 30105, kSimulatorHeight = 200322, kFrameGap = 200325;

class LineMetadata : public LineStarted {};

DesignWrite word(const std::string& name, int32_t port, uint32_t value) { return {name, port, kUInt, value}; }

TEST_F(LineMetadata, TheHandWrittenImageGivesEachProcessItsModulesAndInputs) {
    startOnImage("Wendral", "lineimage/metadata.vsim");
    // Process 0: two modules of both kinds, found by index.
    EXPECT_EQ(getText(kDebugSourceName), "Line Injector");
    ASSERT_EQ(set(kDebugSource, 1), 0);
    EXPECT_EQ(getText(kDebugSourceName), "Line Monitor");
    EXPECT_EQ(set(kDebugSource, 2), -6000);
    // Process 1 states none.
    EXPECT_EQ(getText(kDebugSourceName, 1), "");
    EXPECT_EQ(set(kDebugSource, 0, 1), -6000);

    // Process 0's four inputs: COL24 twice with switches, COL48 without, COL30 with flag "2".
    const std::string first = process(0, "OutputFormat_Convert0_VirtualTrash_EnableTrash_Value");
    const std::string third = process(0, "OutputFormat_Convert2_VirtualTrash_EnableTrash_Value");
    const std::string shift = process(0, "OutputFormat_DynamicShift_Shift_Value");
    const std::string source = process(0, "OutputFormat_FG_FORMAT_SelectSource");
    struct Case {
        int32_t format;
        uint32_t firstSwitch, thirdSwitch, shift, selected;
    } cases[] = {
        {6, 1, 1, 0, 1},  // the input without a switch: both switches discard
        {2, 0, 0, 8, 2},  // the later of two equal inputs is selected; both pass
        {5, 1, 1, 6, 3},  // flag "2" is no switch
    };
    for (const Case& c : cases) {
        runtime.clearJournal();
        ASSERT_EQ(set(kFormat, c.format), 0) << c.format;
        EXPECT_EQ(designWrites(), (std::vector<DesignWrite>{word(first, 0, c.firstSwitch),
                                                            word(third, 0, c.thirdSwitch), word(shift, 0, c.shift),
                                                            word(source, 0, c.selected)}))
            << c.format;
        EXPECT_EQ(get(kFormat), c.format);
    }
    runtime.clearJournal();
    EXPECT_EQ(set(kFormat, 7), -6000);  // no input delivers it: nothing written
    EXPECT_EQ(setCalls(), 0u);
    EXPECT_EQ(get(kFormat), 5);

    // Process 1: MaxBits "08" and one 8-bit input whose switch sits on port 1.
    runtime.clearJournal();
    ASSERT_EQ(set(kFormat, 2, 1), 0);
    EXPECT_EQ(designWrites(),
              (std::vector<DesignWrite>{word(process(1, "OutputFormat_Convert0_VirtualTrash_EnableTrash_Value"), 1, 0),
                                        word(process(1, "OutputFormat_DynamicShift_Shift_Value"), 1, 0),
                                        word(process(1, "OutputFormat_FG_FORMAT_SelectSource"), 1, 0)}));
    ASSERT_EQ(set(kBitAlignment, 2, 1), 0);
    ASSERT_EQ(set(kCustomShift, 7, 1), 0);
    EXPECT_EQ(lastWrite(process(1, "OutputFormat_DynamicShift_Shift_Value")), 7);  // 7 + 8 - 8
    EXPECT_EQ(intMaximum("FG_CUSTOM_BIT_SHIFT_RIGHT", 1), 7);
    EXPECT_EQ(set(kFormat, 6, 1), -6000);

    for (int32_t port = 0; port < 2; ++port)
        EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_PIXEL_FREQUENCY", port), kBelowThousand) << port;
}

TEST_F(LineMetadata, EachProcessIsReadOnItsPortAndTheStartWritesNothing) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startLine(d, 1);  // no defaults pass: what remains is the start's own steps
        EXPECT_EQ(setCalls(), 0u);
        size_t reads = 0;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            const std::string name = call.name != nullptr ? call.name : "";
            if (std::string(call.function) != "Fg_getParameterWithType" ||
                name.find("_OutputFormat_FG_FORMAT_") == std::string::npos)
                continue;
            ++reads;
            EXPECT_EQ(name.rfind(process(call.port, ""), 0), 0u) << name << " on port " << call.port;
            EXPECT_EQ(call.type, FG_VALUE_TYPE_STRING);
        }
        EXPECT_EQ(reads, static_cast<size_t>(d.cameras) * 12);  // count, MaxBits, five inputs with flags
        for (int32_t port = 0; port < d.cameras; ++port)
            EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_PIXEL_FREQUENCY", port), d.pixelFrequencyMaximum) << port;
    }
}

TEST_F(LineMetadata, TheSimulatorStartsAt1024By1024WithoutGapsAtTenFramesPerSecond) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startLine(d, 1);
        const int32_t c = d.cameras - 1;
        EXPECT_EQ(get(kSimulatorWidth, c), 1024);
        EXPECT_EQ(get(kSimulatorHeight, c), 1024);
        EXPECT_EQ(get(kLineGap, c), 0);
        EXPECT_EQ(get(kFrameGap, c), 0);
        // The frame-rate mode takes up the start's frame rate: ticks of 8 ns per line of 1024.
        ASSERT_EQ(set(kSelectMode, 2, c), 0);
        EXPECT_EQ(lastWrite(process(c, "CameraSimulator_PixelFrequency_SequenceLength_ImageWidth")), 12207);
        const uint32_t width = (1024 + d.pixelsPerTick - 1) / d.pixelsPerTick * d.pixelsPerTick;
        EXPECT_EQ(lastWrite(process(c, "CameraSimulator_Size_ImageWidth")), static_cast<int32_t>(width / d.pixelsPerTick));
        EXPECT_EQ(lastWrite(process(c, "CameraSimulator_Size_ImageHeight")), 1024);
    }
}

TEST_F(LineMetadata, TextsOutOfBoundsEndThePassAtTheirProcess) {
    struct Case {
        const char* path;
        std::string text;
        bool fails;
    } cases[] = {
        {"OutputFormat_FG_FORMAT_MaxBits", "1", true},
        {"OutputFormat_FG_FORMAT_MaxBits", "1x", true},
        {"OutputFormat_FG_FORMAT_NoOfInputs", "x", true},
        {"Debug_Entries", "-", true},
        {"Debug_Name0", std::string(128, 'n'), true},
        {"Debug_Path0", std::string(300, 'p'), true},
        {"Debug_Type0", "inject", true},
        {"OutputFormat_FG_FORMAT_Input0", "FG_COL64", true},
        {"OutputFormat_FG_FORMAT_InputFlag0", "0", false},
        {"Debug_Name0", std::string(127, 'n'), false},  // fits its record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " '" + c.text.substr(0, 8) + "'");
        runtime.reset();
        runtime.setJournal(1);
        seed(process(1, c.path), c.text);
        start("Fuxley");
        // Process 0 was read whole; process 1 keeps empty records and its tree's own maximum.
        EXPECT_EQ(set(kFormat, 3), 0);
        EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_PIXEL_FREQUENCY", 0), 1500.0);
        runtime.clearJournal();
        EXPECT_EQ(set(kFormat, 3, 1), c.fails ? -6000 : 0);
        EXPECT_EQ(setCalls() == 0, c.fails);
        EXPECT_EQ(doubleMaximum("FG_CAMERASIMULATOR_PIXEL_FREQUENCY", 1) == 1500.0, !c.fails);
    }
    EXPECT_EQ(getText(kDebugSourceName, 1), std::string(127, 'n'));
}

}  // namespace
}  // namespace veko::test::lineimage_tests::linemetadatatest
