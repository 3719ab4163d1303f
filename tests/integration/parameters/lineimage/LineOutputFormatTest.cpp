// Output format and image-path settings of the six line-scan deliverables: the format chain
// with its discard switches on the camera's port and its shifts per MaxBits and alignment,
// the white-balance gains, the image selector, and the camera simulator with each
// deliverable's clock (P pixels per 8 ns tick, its pixel-clock bound).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "LineImageFixture.h"

namespace veko::test::lineimage_tests::lineoutputformattest {
namespace {

constexpr int32_t kFormat = 700, kBitAlignment = 4010, kCustomShift = 200396;
constexpr int32_t kRed = 13000, kBlue = 13010, kGreen = 13030;
constexpr int32_t kSelectPeriod = 25110, kSelect = 25111;
constexpr int32_t kSelectMode = 200328, kSimulatorWidth = 30102, kPixelFrequency = 30106;
constexpr int32_t kLineRate = 200329, kFrameRate = 200352, kActive = 30101, kPassive = 30100;

const int32_t kColourFormats[] = {2, 5, 7, 9, 6};
const int32_t kGrayFormats[] = {3, 21, 22, 23, 1};
const int32_t kFormatBits[] = {8, 10, 12, 14, 16};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

double above(double x) { return std::nextafter(x, kInfinity); }

uint32_t roundedUp(uint32_t value, uint32_t step) { return (value + step - 1) / step * step; }

class LineImagePath : public LineStarted {
protected:
    static const int32_t* formatsOf(const LineDeliverable& d) { return d.gray ? kGrayFormats : kColourFormats; }
    std::string shiftName(int32_t c) const { return process(c, "OutputFormat_DynamicShift_Shift_Value"); }
};

TEST_F(LineImagePath, EachFormatSelectsItsInputWithTheSwitchesOnTheCamerasPort) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startLine(d);
        const int32_t c = d.cameras - 1;
        for (int32_t alignment : {1, 0}) {
            ASSERT_EQ(set(kBitAlignment, alignment, c), 0);
            for (int32_t i = 0; i < 5; ++i) {
                runtime.clearJournal();
                ASSERT_EQ(set(kFormat, formatsOf(d)[i], c), 0);
                std::vector<DesignWrite> expected;
                for (int32_t input = 0; input < 5; ++input)
                    expected.push_back({process(c, "OutputFormat_Convert" + std::to_string(input) +
                                                       "_VirtualTrash_EnableTrash_Value"),
                                        c, kUInt, input == i ? 0u : 1u});
                // MaxBits 16 is the pipeline's depth: both alignments give the same shift.
                expected.push_back({shiftName(c), c, kUInt, static_cast<uint32_t>(16 - kFormatBits[i])});
                expected.push_back({process(c, "OutputFormat_FG_FORMAT_SelectSource"), c, kUInt,
                                    static_cast<uint32_t>(i)});
                EXPECT_EQ(designWrites(), expected) << formatsOf(d)[i];
                EXPECT_EQ(intMaximum("FG_CUSTOM_BIT_SHIFT_RIGHT", c), kFormatBits[i] - 1);
                EXPECT_EQ(set(kCustomShift, kFormatBits[i], c), -6000);
                EXPECT_EQ(set(kCustomShift, kFormatBits[i] - 1, c), 0);
            }
        }
        // The other colour's formats are no value of the parameter.
        EXPECT_EQ(set(kFormat, d.gray ? 2 : 3, c), -6000);
    }
}

TEST_F(LineImagePath, ShiftsFollowMaxBitsSignedAndBoundedInCustomMode) {
    struct Case {
        const char* maxBits;
        int32_t alignment, custom;
        int32_t bitsIndex;  // of the format
        int32_t result, shift;
    } cases[] = {
        {"16", 2, 3, 0, 0, 11},       // 3 + 16 - 8
        {"16", 2, 7, 0, 0, 15},
        {"14", 1, 0, 4, 0, -2},       // a 16-bit input behind 14 bits: signed, as computed
        {"14", 0, 0, 4, 0, -2},
        {"14", 2, 1, 4, -6000, 0},    // 1 + 14 - 16 < 0
        {"14", 2, 2, 4, 0, 0},
        {"12", 1, 0, 0, 0, 4},
        {"12", 2, 3, 4, -6000, 0},    // 3 + 12 - 16 < 0
        {"12", 2, 4, 4, 0, 0},
        {"12", 2, 7, 0, 0, 11},       // 7 + 12 - 8
        {"08", 1, 0, 0, 0, 0},
    };
    for (const char* name : {"Hennox", "Wendral"}) {
        const LineDeliverable& d = deliverable(name);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.name) + " MaxBits " + c.maxBits + " alignment " + std::to_string(c.alignment) +
                         " custom " + std::to_string(c.custom));
            runtime.reset();
            runtime.setJournal(1);
            seed(process(0, "OutputFormat_FG_FORMAT_MaxBits"), c.maxBits);
            startLine(d);
            ASSERT_EQ(set(kFormat, formatsOf(d)[c.bitsIndex]), 0);
            ASSERT_EQ(set(kCustomShift, c.custom), 0);  // stored; no effect under left alignment
            EXPECT_EQ(set(kBitAlignment, c.alignment), c.result);
            if (c.result == 0) {
                EXPECT_EQ(lastWrite(shiftName(0)), c.shift);
                EXPECT_EQ(get(kBitAlignment), c.alignment);
            } else {
                EXPECT_EQ(get(kBitAlignment), 1);  // restored
            }
        }
        // A custom shift taken from a wider format carries a narrower one beyond MaxBits - 1.
        runtime.reset();
        runtime.setJournal(1);
        startLine(d);
        ASSERT_EQ(set(kFormat, formatsOf(d)[4]), 0);
        ASSERT_EQ(set(kCustomShift, 12), 0);
        ASSERT_EQ(set(kBitAlignment, 2), 0);
        EXPECT_EQ(lastWrite(shiftName(0)), 12);
        EXPECT_EQ(set(kFormat, formatsOf(d)[0]), -6000);  // 12 + 16 - 8 > 15
        EXPECT_EQ(get(kFormat), formatsOf(d)[4]);
        EXPECT_EQ(intMaximum("FG_CUSTOM_BIT_SHIFT_RIGHT"), 15);
    }
}

TEST_F(LineImagePath, AFailedDiscardSwitchIs2031AndKeepsTheFormat) {
    for (const char* name : {"Korvid", "Tumbrik"}) {
        SCOPED_TRACE(name);
        const LineDeliverable& d = startLine(deliverable(name));
        const int32_t c = d.cameras - 1;
        ASSERT_EQ(set(kFormat, formatsOf(d)[0], c), 0);
        ASSERT_EQ(failNextSet(process(c, "OutputFormat_Convert2_VirtualTrash_EnableTrash_Value")), 0);
        runtime.clearJournal();
        EXPECT_EQ(set(kFormat, formatsOf(d)[3], c), -2031);
        EXPECT_EQ(get(kFormat, c), formatsOf(d)[0]);
        EXPECT_EQ(designWrites().size(), 2u);  // the switches before it stay written
        // The alignment and the custom shift that run the format's path restore their own cells.
        ASSERT_EQ(failNextSet(process(c, "OutputFormat_Convert0_VirtualTrash_EnableTrash_Value")), 0);
        EXPECT_EQ(set(kBitAlignment, 0, c), -2031);
        EXPECT_EQ(get(kBitAlignment, c), 1);
    }
}

TEST_F(LineImagePath, WhiteBalanceGainsWriteTheirCoefficientOnTheCallersPort) {
    const int32_t ids[] = {kRed, kGreen, kBlue};
    const char* coefficients[] = {"Red", "Green", "Blue"};
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startLine(d);
        const int32_t c = d.cameras - 1;
        if (d.gray) {
            for (int32_t id : ids) EXPECT_EQ(setDouble(id, 1.0, c), -2070);
            continue;
        }
        for (size_t i = 0; i < 3; ++i) {
            const std::string written = process(c, std::string("WhiteBalance_White_") + coefficients[i] + "Coefficient");
            for (double accepted : {4095.0 / 1024, 0.0, 1.25}) {
                runtime.clearJournal();
                ASSERT_EQ(setDouble(ids[i], accepted, c), 0) << accepted;
                ASSERT_EQ(designWrites().size(), 1u);
                EXPECT_EQ(designWrites()[0].port, c);
                EXPECT_EQ(designWrites()[0].type, kDouble);
                EXPECT_EQ(lastDoubleWrite(written), accepted);
            }
            runtime.clearJournal();
            for (double refused : {4.0, above(4095.0 / 1024), -0.0001, kNaN, kInfinity, -kInfinity})
                EXPECT_EQ(setDouble(ids[i], refused, c), -6000) << refused;
            EXPECT_EQ(setCalls(), 0u);
            EXPECT_EQ(getDouble(ids[i], c), 1.25);
        }
    }
}

TEST_F(LineImagePath, ThePhaseStaysBelowThePeriod) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startLine(d);
        const int32_t c = d.cameras - 1;
        const std::string phase = process(c, "ImageSelector_FG_IMG_SELECT_PHASE_Number");
        runtime.clearJournal();
        EXPECT_EQ(set(kSelect, 256, c), -6000);
        EXPECT_EQ(set(kSelect, -1, c), -6000);
        EXPECT_EQ(set(kSelect, 1, c), -6000);  // period 1: only phase 0
        EXPECT_EQ(setCalls(), 0u);
        EXPECT_EQ(get(kSelect, c), 0);
        ASSERT_EQ(set(kSelect, 0, c), 0);
        ASSERT_EQ(set(kSelectPeriod, 256, c), 0);
        ASSERT_EQ(set(kSelect, 255, c), 0);
        EXPECT_EQ(writes(phase).back(), std::make_pair(c, 255u));
        EXPECT_EQ(set(kSelectPeriod, 255, c), -6000);  // the phase would reach it
        EXPECT_EQ(get(kSelectPeriod, c), 256);
        ASSERT_EQ(set(kSelect, 3, c), 0);
        ASSERT_EQ(set(kSelectPeriod, 4, c), 0);
        EXPECT_EQ(set(kSelect, 4, c), -6000);
        EXPECT_EQ(get(kSelect, c), 3);
        EXPECT_EQ(lastWrite(phase), 3);
    }
}

// C / ((w + P) x h) with the start's w = h = 1024 (no defaults pass; the width applied in
// whole ticks): the largest rate accepted, the next refused. The frame rate programs the
// design in frame-rate mode.
TEST_F(LineImagePath, FrameRateBoundPerDeliverableAndTheSequenceItProgrammes) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startLine(d, 1);
        const int32_t c = d.cameras - 1;
        ASSERT_EQ(set(kSelectMode, 2, c), 0);
        const double bound =
            d.clockBound / (static_cast<double>(roundedUp(1024, d.pixelsPerTick) + d.pixelsPerTick) * 1024.0);
        if (d.name == std::string("Korvid")) { EXPECT_NEAR(bound, 946.28, 0.005); }
        runtime.clearJournal();
        for (double refused : {above(bound), 0.05, std::nextafter(0.1, 0.0), kNaN, kInfinity, -kInfinity})
            EXPECT_EQ(setDouble(kFrameRate, refused, c), -6000) << refused;
        EXPECT_EQ(setCalls(), 0u);
        ASSERT_EQ(setDouble(kFrameRate, bound, c), 0);
        // The nearest whole ticks, or one more where their rate would read above the bound.
        auto ticks = static_cast<uint32_t>(1.0 / (bound * 8e-9) / 1024 + 0.5);
        if (1.0 / (ticks * 1024 * 8e-9) > bound) ++ticks;
        const uint32_t widthTicks = roundedUp(1024, d.pixelsPerTick) / d.pixelsPerTick;
        const std::vector<DesignWrite> expected = {
            {process(c, "CameraSimulator_PixelFrequency_SequenceLength_ImageWidth"), c, kUInt, ticks},
            {process(c, "CameraSimulator_PixelFrequency_ActivePixel_Number"), c, kUInt, 1},
            {process(c, "CameraSimulator_PixelFrequency_RepeatPat_Divisor"), c, kUInt, 2000},
            {process(c, "CameraSimulator_Size_ImageWidth"), c, kUInt, widthTicks},  // no line gap
            {process(c, "CameraSimulator_LineGap_Number"), c, kUInt, widthTicks},
            {process(c, "CameraSimulator_Size_ImageHeight"), c, kUInt, 1024},  // no frame gap
            {process(c, "CameraSimulator_FrameGap_Number"), c, kUInt, 1024},
        };
        EXPECT_EQ(designWrites(), expected);
        // The rate in effect is the one of the sequence read back from the design.
        const T5SimCall last = runtime.entry(runtime.journalSize() - 1);
        EXPECT_EQ(std::string(last.function), "Fg_getParameterWithType");
        EXPECT_EQ(std::string(last.name), expected[0].name);
        EXPECT_DOUBLE_EQ(getDouble(kFrameRate, c), 1.0 / (ticks * 1024 * 8e-9));
        // The simulator width's limit follows the new line time, in whole clock ticks so that
        // the published limit can be set: the widest line whose frame-rate maximum still
        // takes the rate read back.
        const double rate = getDouble(kFrameRate, c);
        const auto frameMaximum = [&](int32_t width) {
            return d.clockBound / (static_cast<double>(width + static_cast<int32_t>(d.pixelsPerTick)) * 1024.0);
        };
        const int32_t widest = intMaximum("FG_CAMERASIMULATOR_WIDTH", c);
        EXPECT_EQ(widest % static_cast<int32_t>(d.pixelsPerTick), 0);
        EXPECT_LE(rate, frameMaximum(widest));
        EXPECT_GT(rate, frameMaximum(widest + static_cast<int32_t>(d.pixelsPerTick)));
        // The least rate: the longest sequence, range-checked on its way to the design.
        ASSERT_EQ(setDouble(kFrameRate, 0.1, c), 0);
        EXPECT_EQ(lastWrite(expected[0].name), 1220703);
    }
}

TEST_F(LineImagePath, SimulatorSizesAndRatesCountTheDeliverablesPixelsPerTick) {
    struct Expected {
        const char* name;
        uint32_t width;  // 1001 rounded up to a multiple of P
    } widths[] = {{"Korvid", 1008}, {"Hennox", 1008}, {"Wendral", 1008},
                  {"Fuxley", 1008}, {"Eldmoor", 1008}, {"Tumbrik", 1020}};
    for (const Expected& e : widths) {
        SCOPED_TRACE(e.name);
        const LineDeliverable& d = startLine(deliverable(e.name), 1);  // select mode 1, as constructed
        const int32_t c = d.cameras - 1;
        const uint32_t p = d.pixelsPerTick;
        ASSERT_EQ(set(kSimulatorWidth, 1001, c), 0);
        EXPECT_EQ(get(kSimulatorWidth, c), static_cast<int32_t>(e.width));
        EXPECT_EQ(lastWrite(process(c, "CameraSimulator_Size_ImageWidth")), static_cast<int32_t>(e.width / p));
        // The line rate of select mode 1 (the start's) is bounded by C / (width + P).
        const double lineRateMaximum = d.clockBound / (e.width + p);
        EXPECT_EQ(setDouble(kLineRate, above(lineRateMaximum), c), -6000);
        ASSERT_EQ(setDouble(kLineRate, lineRateMaximum, c), 0);
        EXPECT_EQ(lastWrite(process(c, "CameraSimulator_PixelFrequency_SequenceLength_ImageWidth")),
                  static_cast<int32_t>(1.0 / (lineRateMaximum * 8e-9) + 0.5));
        // Outside select mode 0 there are no active and passive ticks.
        EXPECT_EQ(get(kActive, c), 0);
        EXPECT_EQ(get(kPassive, c), 0);
        // A pixel frequency takes active ticks of 8 ns out of 2000, P pixels each: full is P / 8 ns.
        const double full = p / 8e-9 / 1e6;
        EXPECT_DOUBLE_EQ(getDouble(kPixelFrequency, c), full);  // reported outside mode 0
        ASSERT_EQ(set(kSelectMode, 0, c), 0);
        ASSERT_EQ(setDouble(kPixelFrequency, full / 4, c), 0);
        EXPECT_EQ(get(kActive, c), 500);
        EXPECT_EQ(get(kPassive, c), 1500);
        EXPECT_DOUBLE_EQ(getDouble(kPixelFrequency, c), full / 4);
        EXPECT_EQ(setDouble(kPixelFrequency, full, c), 0);
        for (double refused : {full * 1.0003, full / 8000, kNaN})  // 2001 ticks, 0 ticks
            EXPECT_EQ(setDouble(kPixelFrequency, refused, c), -6000) << refused;
        EXPECT_EQ(get(kActive, c), 2000);
    }
}

}  // namespace
}  // namespace veko::test::lineimage_tests::lineoutputformattest
