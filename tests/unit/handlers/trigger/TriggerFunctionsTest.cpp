// Pure functions of the area trigger unit: clock arithmetic and the transition table of the
// mode switch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "handlers/area/trigger/TriggerModeSwitch.h"
#include "handlers/area/trigger/TriggerTiming.h"

namespace veko::trigger {

void PrintTo(const Levels& l, std::ostream* os) {
    *os << "C" << +l.clear << " E" << +l.external << " S" << +l.slave << " P" << +l.enable << " queue-pulse clear "
        << +l.queuePulseClear << " feed " << +l.queueFeed;
}

namespace {

TEST(TriggerTiming, FrequencyRoundTripAndLimits) {
    EXPECT_EQ(roundTripFrequency(8.0, 6.25), 8.0);
    EXPECT_EQ(roundTripFrequency(8.0, 8.0), 8.000000000000002);
    EXPECT_EQ(roundTripFrequency(1000000.0, 6.25), 999999.9999999999);
    EXPECT_EQ(roundTripFrequency(1000000.0, 8.0), 999999.9999999999);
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
    EXPECT_LT(roundTripFrequency(frequencyLimits(8.0).minimum, 8.0), frequencyLimits(8.0).minimum);
}

// What a get reports and a restart sets again: inside the limits, and read back as itself, so
// that the restart's set changes nothing a get shows.
TEST(TriggerTiming, ReadBackFrequencyHoldsInsideTheLimits) {
    struct Case {
        double hz, period, reads;
    };
    const double slow = frequencyLimits(8.0).minimum, fast = frequencyLimits(6.25).maximum;
    for (const Case& c : {Case{8.0, 6.25, 8.0}, Case{8.0, 8.0, 8.000000000000002},
                          Case{slow, 8.0, slow},  // one round trip lands below the limit
                          Case{std::nextafter(slow, 1.0), 8.0, slow}, Case{fast, 6.25, fast},
                          Case{std::nextafter(12500000.0, 0.0), 8.0, 12500000.0}, Case{1e-3, 8.0, slow},
                          Case{1e9, 6.25, fast}}) {
        const double read = readBackFrequency(c.hz, c.period);
        EXPECT_EQ(read, c.reads) << c.hz << " " << c.period;
        EXPECT_EQ(readBackFrequency(read, c.period), read) << c.hz << " " << c.period;
    }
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
    EXPECT_EQ(list(transitionSteps(1, 2, 1, 0)), (std::vector<Step>{S::M, S::C0, S::G1}));
    EXPECT_EQ(list(transitionSteps(2, 0, 3, 0)),
              (std::vector<Step>{S::E0, S::C1, S::G0, S::Q0, S::S1, S::M, S::C0, S::P1}));
    EXPECT_EQ(list(transitionSteps(3, 1, 2, 1)), (std::vector<Step>{S::S0}));  // leaves the slave mode
    EXPECT_EQ(list(transitionSteps(4, 2, 3, 2)), (std::vector<Step>{S::S1, S::P0}));
    EXPECT_TRUE(list(transitionSteps(4, 0, 4, 0)).empty());
    EXPECT_TRUE(list(transitionSteps(1, 0, 2, 1)).empty());  // both at once: not a transition
    for (uint32_t bad : {0u, 5u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(list(transitionSteps(bad, 0, 1, 0)).empty());
        EXPECT_TRUE(list(transitionSteps(1, bad, 1, 0)).empty());
    }
}


// The levels a step leaves on a camera's block, as the runtime holds them; a pulse of the
// clear mode leaves it at 2, which no pair's levels have.
Levels after(Levels levels, Step step) {
    const auto generator = [&levels](uint8_t feed) {
        levels.queuePulseClear = 0;
        levels.queueFeed = feed;
        levels.enable = 1;
    };
    switch (step) {
        case Step::C1: levels.clear = 1; break;
        case Step::C0: levels.clear = 0; break;
        case Step::E1: levels.external = 1; break;
        case Step::E0: levels.external = 0; break;
        case Step::S1: levels.slave = 1; break;
        case Step::S0: levels.slave = 0; break;
        case Step::P1: levels.enable = 1; break;
        case Step::P0: levels.enable = 0; break;
        case Step::Q0: levels.queueFeed = 0; break;
        case Step::M: levels.clear = 2; break;
        case Step::R: generator(1), levels.clear = 2; break;
        case Step::G1: generator(0); break;
        case Step::G0: levels.queuePulseClear = 1; break;
    }
    return levels;
}

Levels run(Levels levels, uint32_t oldMode, uint32_t oldState, uint32_t mode, uint32_t state) {
    const Steps steps = transitionSteps(oldMode, oldState, mode, state);
    for (uint8_t i = 0; i < steps.count; ++i) levels = after(levels, steps.steps[i]);
    return levels;
}

// The start's reset: clear released, generator held.
constexpr Levels kAtStart = {.clear = 0, .external = 0, .slave = 0, .enable = 0, .queuePulseClear = 1, .queueFeed = 0};

// A configuration load reaches a saved pair from the start's by one mode change and one state
// change; any other way to that pair must leave the block as that one does.
TEST(TriggerModeSwitch, EveryWayToAPairLeavesTheSameLevels) {
    using Pair = std::pair<uint32_t, uint32_t>;  // mode, state
    std::map<Pair, std::set<Levels>> reached;
    std::vector<std::pair<Pair, Levels>> pending = {{{1, 2}, kAtStart}};
    while (!pending.empty()) {
        const auto [pair, levels] = pending.back();
        pending.pop_back();
        if (!reached[pair].insert(levels).second) continue;
        const auto [mode, state] = pair;
        for (uint32_t to : {1u, 2u, 3u, 4u}) pending.push_back({{to, state}, run(levels, mode, state, to, state)});
        for (uint32_t to : {0u, 1u, 2u}) pending.push_back({{mode, to}, run(levels, mode, state, mode, to)});
    }
    EXPECT_EQ(reached.size(), 12u);
    for (const auto& [pair, all] : reached) {
        const Levels loaded = run(run(kAtStart, 1, 2, pair.first, 2), pair.first, 2, pair.first, pair.second);
        EXPECT_EQ(all, std::set<Levels>{loaded}) << "mode " << pair.first << ", state " << pair.second;
    }
}

// Every cell of the step tables, run from the levels of its pair, ends on those of its target;
// the start leaves those of generator mode in the synchronous stop.
TEST(TriggerModeSwitch, EveryCellEndsOnItsTargetsLevels) {
    const std::span<const PairLevels> rows = pairLevels();
    std::map<std::pair<uint32_t, uint32_t>, Levels> levels;
    for (const PairLevels& row : rows) EXPECT_TRUE(levels.insert({{row.mode, row.state}, row.levels}).second);
    ASSERT_EQ(levels.size(), 12u);
    EXPECT_EQ(levels.at({1, 2}), kAtStart);
    size_t cells = 0;
    for (const PairLevels& from : rows) {
        for (const PairLevels& to : rows) {
            if ((from.mode == to.mode) == (from.state == to.state)) continue;  // a call changes one of the two
            ++cells;
            EXPECT_EQ(run(from.levels, from.mode, from.state, to.mode, to.state), to.levels)
                << "mode " << from.mode << " state " << from.state << " to mode " << to.mode << " state " << to.state;
        }
    }
    EXPECT_EQ(cells, 60u);
}

}  // namespace
}  // namespace veko::trigger
