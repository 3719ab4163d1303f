// The ExSync timing of every camera process of the line-scan plug-ins: the edges of the line
// period, the exposure and the line trigger delay in each mode, the maxima the description
// publishes, and what a shorter period leaves in place.
#include <gtest/gtest.h>

#include <limits>

#include "integration/parameters/linetrigger/LineTriggerFixture.h"

namespace veko::test::linetrigger_tests::exsynctimingtest {
namespace {

class ExsyncTiming : public LineCameraTest {};

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// With the mode and the period set first, a value of a timing parameter: accepted (0) or not.
struct Edge {
    int32_t mode;
    double period;
    int32_t sdkId;
    double value;
    int32_t result;
};
const Edge kEdges[] = {
    // The period: 64 to 262143 ticks of 8 ns.
    {1, 200, id::kPeriod, 0.512, 0},
    {1, 200, id::kPeriod, 2097.144, 0},
    {1, 200, id::kPeriod, 0.511, -6000},
    {1, 200, id::kPeriod, 2097.145, -6000},
    {1, 200, id::kPeriod, kNaN, -6000},
    {1, 200, id::kPeriod, kInf, -6000},
    {1, 200, id::kPeriod, -kInf, -6000},
    // The exposure: up to the period in the grabber-controlled modes, else up to 131071 ticks.
    {1, 100, id::kExposure, 100, 0},
    {1, 100, id::kExposure, 100.001, -6000},
    {6, 100, id::kExposure, 100, 0},
    {6, 100, id::kExposure, 100.001, -6000},
    {2, 100, id::kExposure, 1048.568, 0},
    {2, 100, id::kExposure, 1048.569, -6000},
    {5, 100, id::kExposure, 1048.568, 0},
    {5, 100, id::kExposure, 1048.569, -6000},
    {1, 2097.144, id::kExposure, 1048.568, 0},
    {1, 2097.144, id::kExposure, 1048.569, -6000},
    {2, 100, id::kExposure, 0.512, 0},
    {2, 100, id::kExposure, 0.511, -6000},
    {2, 100, id::kExposure, kNaN, -6000},
    {2, 100, id::kExposure, kInf, -6000},
    // The line trigger delay: up to the period in every mode.
    {1, 100, id::kDelay, 100, 0},
    {1, 100, id::kDelay, 0, 0},
    {1, 100, id::kDelay, 100.001, -6000},
    {2, 100, id::kDelay, 100.001, -6000},
    {1, 100, id::kDelay, -0.001, -6000},
    {1, 100, id::kDelay, kNaN, -6000},
    {1, 100, id::kDelay, -kInf, -6000},
};

const char* designOf(int32_t sdkId) {
    switch (sdkId) {
        case id::kPeriod: return "Trigger_ExsyncPeriod";
        case id::kExposure: return "Trigger_ExsyncExposure";
        default: return "Trigger_Exsync2Delay";
    }
}

TEST_P(ExsyncTiming, EdgesOfPeriodExposureAndDelay) {
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(::testing::Message() << "mode " << e.mode << ", period " << e.period << ": " << e.sdkId << " = "
                                          << e.value);
        ASSERT_EQ(put(id::kMode, e.mode), 0);
        ASSERT_EQ(put(id::kPeriod, e.period), 0);
        ASSERT_EQ(put(id::kExposure, 0.512), 0);
        ASSERT_EQ(put(id::kDelay, 0.0), 0);
        const double before = value(e.sdkId);
        clear();
        EXPECT_EQ(put(e.sdkId, e.value), e.result);
        if (e.result == 0) {
            EXPECT_EQ(writes(), Writes{own(designOf(e.sdkId), e.value)});
            EXPECT_EQ(value(e.sdkId), e.value);
        } else {
            EXPECT_TRUE(writes().empty());
            EXPECT_EQ(value(e.sdkId), before);
        }
    }
}

// The maxima the description publishes for the exposure and the delay, whichever of mode and
// period is set last.
struct Maxima {
    int32_t mode;
    double period;
    double exposure;
    double delay;
};
constexpr Maxima kMaxima[] = {
    {1, 200, 200, 200},           {6, 200, 200, 200},           {2, 200, 1048.568, 200},
    {5, 200, 1048.568, 200},      {1, 2000, 1048.568, 2000},    {6, 0.512, 0.512, 0.512},
    {5, 2097.144, 1048.568, 2097.144},
};

TEST_P(ExsyncTiming, PublishedMaximaFollowModeAndPeriod) {
    for (const Maxima& m : kMaxima) {
        SCOPED_TRACE(::testing::Message() << "mode " << m.mode << ", period " << m.period);
        const int32_t otherMode = m.mode == 1 ? 2 : 1;
        ASSERT_EQ(put(id::kMode, otherMode), 0);
        ASSERT_EQ(put(id::kPeriod, m.period), 0);
        ASSERT_EQ(put(id::kMode, m.mode), 0);
        EXPECT_EQ(maximum(id::kExposure), m.exposure) << "mode set last";
        EXPECT_EQ(maximum(id::kDelay), m.delay);
        ASSERT_EQ(put(id::kPeriod, 1000), 0);
        ASSERT_EQ(put(id::kPeriod, m.period), 0);
        EXPECT_EQ(maximum(id::kExposure), m.exposure) << "period set last";
        EXPECT_EQ(maximum(id::kDelay), m.delay);
    }
}

// A shorter period leaves the kept exposure and delay larger than it; only the maxima follow.
TEST_P(ExsyncTiming, ShorterPeriodLeavesExposureAndDelay) {
    for (const auto& [mode, exposureMaximum] : {std::pair{1, 10.0}, std::pair{6, 10.0}, std::pair{2, 1048.568}}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(put(id::kMode, mode), 0);
        ASSERT_EQ(put(id::kPeriod, 200), 0);
        ASSERT_EQ(put(id::kExposure, 19), 0);
        ASSERT_EQ(put(id::kDelay, 50), 0);
        clear();
        ASSERT_EQ(put(id::kPeriod, 10), 0);
        EXPECT_EQ(writes(), Writes{own("Trigger_ExsyncPeriod", 10)});
        EXPECT_EQ(value(id::kExposure), 19);
        EXPECT_EQ(value(id::kDelay), 50);
        EXPECT_EQ(maximum(id::kExposure), exposureMaximum);
        EXPECT_EQ(maximum(id::kDelay), 10);
        // A new value is held to the shorter period.
        EXPECT_EQ(put(id::kDelay, 50), -6000);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCamera, ExsyncTiming, ::testing::ValuesIn(everyLineCamera()), lineCameraName);

}  // namespace
}  // namespace veko::test::linetrigger_tests::exsynctimingtest
