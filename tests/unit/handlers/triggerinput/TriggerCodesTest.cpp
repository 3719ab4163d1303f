// The area trigger unit's conversions: input codes, the debounce count and what it reads
// back as, and the three output mapping functions for every code and camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "handlers/area/triggerinput/TriggerCodes.h"
#include "parameters/AllowedValues.h"
#include "support/Deliverables.h"
#include "variants/VariantDescriptor.h"

namespace veko::handlers::area {
namespace {

TEST(TriggerInputCodes, FrontInputsMoveDownTheOthersStay) {
    struct Case {
        int32_t sdk;
        uint32_t design;
    };
    const Case cases[] = {{0, 0}, {3, 3}, {7, 7}, {16, 8}, {17, 9}, {18, 10}, {19, 11}};
    for (const Case& c : cases) EXPECT_EQ(triggerInputSelectValue(c.sdk), c.design) << c.sdk;
}

constexpr double kTovikaPeriod = 6.25;
constexpr double kEightNsPeriod = 8.0;

TEST(Debounce, CountsInStepsOfThreeClockPeriods) {
    struct Case {
        double microseconds, period;
        uint32_t count;
    };
    const Case cases[] = {
        {0.048, kTovikaPeriod, 3},  {1.0, kTovikaPeriod, 53},  {1.512, kTovikaPeriod, 81},  {0.5, kTovikaPeriod, 27},
        {0.048, kEightNsPeriod, 2}, {1.0, kEightNsPeriod, 42}, {1.512, kEightNsPeriod, 63},
        {1.509375, kTovikaPeriod, 81},  // the half step rounds up
    };
    for (const Case& c : cases)
        EXPECT_EQ(debounceCount(c.microseconds, c.period), c.count) << c.microseconds << " at " << c.period;
}

TEST(Debounce, ReadsBackAsCountTimesThreePeriods) {
    EXPECT_DOUBLE_EQ(debounceMicroseconds(53, kTovikaPeriod), 0.99375);
    EXPECT_DOUBLE_EQ(debounceMicroseconds(42, kEightNsPeriod), 1.008);
    EXPECT_DOUBLE_EQ(debounceMicroseconds(100, kTovikaPeriod), 1.875);
    EXPECT_DOUBLE_EQ(debounceMicroseconds(100, kEightNsPeriod), 2.4);
    EXPECT_EQ(debounceMicroseconds(0, kTovikaPeriod), 0.0);
}

// The published limits are readings of counts: exact, and the same numbers as the range
// where the clock's step divides it.
TEST(Debounce, LimitsAreReadingsOfTheRangesEndCounts) {
    struct Case {
        double period;
        parameters::DebounceLimits limits;
    };
    const Case cases[] = {{kTovikaPeriod, {0.05625, 1.51875, 0.01875}}, {kEightNsPeriod, {0.048, 1.512, 0.024}}};
    for (const Case& c : cases) {
        const parameters::DebounceLimits limits = parameters::debounceLimits(c.period);
        EXPECT_EQ(limits.minimum, c.limits.minimum) << c.period;
        EXPECT_EQ(limits.maximum, c.limits.maximum) << c.period;
        EXPECT_EQ(limits.step, c.limits.step) << c.period;
    }
}

TEST(Debounce, AcceptsTheRangeAndThePublishedLimits) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double period, lowest, highest;  // the accepted ends
    };
    for (const Case& c : {Case{kTovikaPeriod, 0.048, 1.51875}, Case{kEightNsPeriod, 0.048, 1.512}}) {
        SCOPED_TRACE(c.period);
        for (double ok : {c.lowest, 0.05625, 0.5, 1.0, 1.512, c.highest})
            EXPECT_TRUE(isDebounceAccepted(ok, c.period)) << ok;
        for (double bad : {std::nextafter(c.lowest, 0.0), std::nextafter(c.highest, kInf), 0.047, 1.5188, -1.0, 0.0,
                           100.0, std::numeric_limits<double>::quiet_NaN(), kInf, -kInf})
            EXPECT_FALSE(isDebounceAccepted(bad, c.period)) << bad;
        // Every count the range gives reads back as a value that is accepted again, with the same count.
        const parameters::limits::RealRange& range = parameters::limits::kTriggerInDebounce;
        for (uint32_t n = debounceCount(range.minimum, c.period); n <= debounceCount(range.maximum, c.period); ++n) {
            const double reported = debounceMicroseconds(n, c.period);
            EXPECT_TRUE(isDebounceAccepted(reported, c.period)) << n;
            EXPECT_EQ(debounceCount(reported, c.period), n);
        }
        // The accepted ends round to the end counts.
        EXPECT_EQ(debounceMicroseconds(debounceCount(c.lowest, c.period), c.period),
                  parameters::debounceLimits(c.period).minimum);
        EXPECT_EQ(debounceMicroseconds(debounceCount(c.highest, c.period), c.period),
                  parameters::debounceLimits(c.period).maximum);
    }
    // Between the range and the published maximum only where the clock's maximum lies above.
    EXPECT_TRUE(isDebounceAccepted(1.5187, kTovikaPeriod));
    EXPECT_FALSE(isDebounceAccepted(1.513, kEightNsPeriod));
    EXPECT_FALSE(isDebounceAccepted(1.51875, kEightNsPeriod));
}

TEST(OutputMapping, BoardCodesOfTheCamerasOwnGenerators) {
    struct Case {
        int32_t code, camera, board;
    };
    const Case cases[] = {
        {0, 0, 50}, {3, 0, 53}, {6, 0, 60}, {9, 0, 63},  {0, 1, 54}, {3, 1, 57}, {6, 1, 64}, {9, 1, 67},
        {0, 2, 68}, {3, 2, 71}, {6, 2, 76}, {9, 2, 79},  {0, 3, 72}, {3, 3, 75}, {6, 3, 80}, {9, 3, 83},
        // Every other code passes unchanged, whatever the camera.
        {4, 2, 4},  {5, 1, 5},  {12, 3, 12}, {43, 0, 43}, {54, 0, 54}, {76, 3, 76},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toBoardPulseGenSource(c.code, c.camera), c.board) << c.code << "/" << c.camera;
}

TEST(OutputMapping, MultiplexerInputAndInvertOfEveryCode) {
    struct Case {
        int32_t code;
        uint32_t select, invert;
    };
    // Camera-independent codes.
    const Case cases[] = {
        {4, 20, 0},  {5, 20, 1},  {10, 8, 0},  {17, 15, 0}, {20, 8, 1},  {27, 15, 1}, {30, 16, 0}, {33, 19, 0},
        {40, 16, 1}, {43, 19, 1}, {50, 0, 0},  {53, 3, 0},  {60, 0, 1},  {63, 3, 1},  {54, 4, 0},  {57, 7, 0},
        {64, 4, 1},  {67, 7, 1},  {68, 21, 0}, {71, 24, 0}, {76, 21, 1}, {79, 24, 1}, {72, 25, 0}, {75, 28, 0},
        {80, 25, 1}, {83, 28, 1},
        // Codes that name nothing.
        {18, 0, 0},  {28, 0, 0},  {34, 0, 0},  {44, 0, 0},  {84, 0, 0},  {-1, 0, 0},
    };
    for (const Case& c : cases) {
        for (int32_t camera = 0; camera < 4; ++camera)
            EXPECT_EQ(outputSourceSelectIndex(c.code, camera), c.select) << c.code << "/" << camera;
        EXPECT_EQ(outputSourceInvert(c.code), c.invert) << c.code;
    }
}

TEST(OutputMapping, CameraLocalGeneratorsSelectTheCamerasOwn) {
    const uint32_t own[] = {0, 4, 21, 25};
    for (int32_t camera = 0; camera < 4; ++camera)
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(outputSourceSelectIndex(k, camera), own[camera] + static_cast<uint32_t>(k));
            EXPECT_EQ(outputSourceSelectIndex(6 + k, camera), own[camera] + static_cast<uint32_t>(k));
            EXPECT_EQ(outputSourceInvert(k), 0u);
            EXPECT_EQ(outputSourceInvert(6 + k), 1u);
            // The board code of a local source selects the same input.
            EXPECT_EQ(outputSourceSelectIndex(toBoardPulseGenSource(k, camera), camera), own[camera] + k);
            EXPECT_EQ(outputSourceInvert(toBoardPulseGenSource(6 + k, camera)), 1u);
        }
}

// Every allowed output source of every camera count maps to an input that is not 0 unless
// it is generator 0 of camera A.
TEST(OutputMapping, EveryAllowedSourceNamesAnInput) {
    for (const VariantDescriptor& variant : areaScanVariants())
        for (int32_t camera = 0; camera < variant.cameraProcesses; ++camera)
            for (const auto& row :
                 parameters::allowedValues(parameters::AllowedValueSet::OutputSource, variant, camera)) {
                const int32_t board = toBoardPulseGenSource(row.value, camera);
                const bool generatorZeroOfA = board == 50 || board == 60;
                EXPECT_EQ(outputSourceSelectIndex(board, camera) == 0, generatorZeroOfA)
                    << variant.name << " " << row.name << " camera " << camera;
            }
}

}  // namespace
}  // namespace veko::handlers::area
