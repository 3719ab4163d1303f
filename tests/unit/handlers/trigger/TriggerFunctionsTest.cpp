// Pure functions of the area trigger unit: clock arithmetic and the transition table of the
// mode switch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "handlers/area/trigger/TriggerModeSwitch.h"
#include "handlers/area/trigger/TriggerTiming.h"

namespace veko::trigger {
namespace {

TEST(TriggerTiming, FrequencyRoundTripAndLimits) {
    EXPECT_EQ(reportedFrequency(8.0, 6.25), 8.0);
    EXPECT_EQ(reportedFrequency(8.0, 8.0), 8.000000000000002);
    EXPECT_EQ(reportedFrequency(1000000.0, 6.25), 999999.9999999999);
    EXPECT_EQ(reportedFrequency(1000000.0, 8.0), 999999.9999999999);
    EXPECT_EQ(frequencyLimits(6.25).minimum, 0.03725290298461914);
    EXPECT_EQ(frequencyLimits(6.25).maximum, 15999999.999999998);
    EXPECT_EQ(frequencyLimits(8.0).minimum, 0.0291038304567337);
    EXPECT_EQ(frequencyLimits(8.0).maximum, 12500000.0);
    struct Case {
        double hz, period;
        uint64_t ticks;
    };
    for (const Case& c : {Case{8.0, 6.25, 19999991}, Case{8.0, 8.0, 15624990},
                          Case{frequencyLimits(6.25).minimum, 6.25, 4294967287u},
                          Case{frequencyLimits(8.0).minimum, 8.0, 4294967287u},
                          Case{frequencyLimits(6.25).maximum, 6.25, 1}, Case{frequencyLimits(8.0).maximum, 8.0, 1}})
        EXPECT_EQ(minimumPeriodTicks(c.hz, c.period), c.ticks) << c.hz << " " << c.period;
    // The value read back at the lowest frequency lies below the limit: the restarts clamp it.
    EXPECT_LT(reportedFrequency(frequencyLimits(8.0).minimum, 8.0), frequencyLimits(8.0).minimum);
}

TEST(TriggerTiming, TimesAndBounds) {
    EXPECT_EQ(timeTicks(4.0, 6.25), 640u);
    EXPECT_EQ(timeTicks(4.0, 8.0), 500u);
    EXPECT_EQ(timeTicks(0.003, 6.25), 0u);
    EXPECT_EQ(timeTicks(26843545.6, 6.25), 4294967296u);
    EXPECT_EQ(ticksToMicroseconds(160, 6.25), 1.0);
    EXPECT_EQ(ticksToMicroseconds(160, 8.0), 1.28);
    EXPECT_EQ(timingBound(100.0, 4.0, 2), 50.0);
    EXPECT_EQ(timingBound(0.0, 2500.0, 3), 2500.0 / 3);
    EXPECT_EQ(timingBound(std::numeric_limits<double>::quiet_NaN(), 4.0, 1), 4.0);
    EXPECT_TRUE(isFeasible(8.0, 124999.0));
    EXPECT_FALSE(isFeasible(8.0, 125000.0));  // strict
    EXPECT_EQ(softwareTriggerSpacingNs(6.25), 60);
    EXPECT_EQ(softwareTriggerSpacingNs(8.0), 80);
}

TEST(TriggerModeSwitch, TransitionSteps) {
    using S = Step;
    const auto list = [](const Steps& steps) { return std::vector<Step>(steps.steps.begin(), steps.steps.begin() + steps.count); };
    EXPECT_EQ(list(transitionSteps(1, 2, 1, 0)), (std::vector<Step>{S::M, S::G1}));
    EXPECT_EQ(list(transitionSteps(2, 0, 3, 0)), (std::vector<Step>{S::E0, S::C1, S::S1, S::M, S::C0, S::P1}));
    EXPECT_EQ(list(transitionSteps(3, 1, 2, 1)), (std::vector<Step>{S::S0}));  // leaves the slave mode
    EXPECT_EQ(list(transitionSteps(4, 2, 3, 2)), (std::vector<Step>{S::C1, S::S1, S::P0}));
    EXPECT_TRUE(list(transitionSteps(4, 0, 4, 0)).empty());
    EXPECT_TRUE(list(transitionSteps(1, 0, 2, 1)).empty());  // both at once: not a transition
    for (uint32_t bad : {0u, 5u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(list(transitionSteps(bad, 0, 1, 0)).empty());
        EXPECT_TRUE(list(transitionSteps(1, bad, 1, 0)).empty());
    }
}

}  // namespace
}  // namespace veko::trigger
