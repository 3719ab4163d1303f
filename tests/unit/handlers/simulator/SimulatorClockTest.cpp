// The simulator's arithmetic against each deliverable's P and T: rounding, the active ticks of
// a pixel frequency and the clock they give, tick counts of rates, and how bounds lower limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "handlers/simulator/SimulatorClock.h"

namespace veko::handlers::simulator {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

int32_t thrown(auto&& call) {
    try {
        call();
    } catch (int code) {
        return code;
    }
    return 0;
}

Clock clockOf(VariantId id) { return Clock::of(*findVariant(id)); }

TEST(SimulatorClock, RoundsUpToMultiplesOfThePixelsPerTick) {
    struct Case {
        uint64_t value;
        uint32_t step;
        uint64_t rounded;
    };
    for (const Case& c : {Case{1001, 8, 1008}, Case{1001, 12, 1008}, Case{1001, 20, 1020}, Case{3, 8, 8},
                          Case{1024, 8, 1024}, Case{0, 8, 0}, Case{1024, 12, 1032}, Case{131081, 8, 131088},
                          Case{0xffffffffu, 20, 4294967300u}})
        EXPECT_EQ(roundUpToMultiple(c.value, c.step), c.rounded) << c.value << " / " << c.step;
    EXPECT_EQ(thrown([] { roundUpToMultiple(5, 0); }), -6000);
}

TEST(SimulatorClock, FullClockAndPixelRateAreTheRecordsPublishedValues) {
    for (const VariantDescriptor& variant : allVariants()) {
        const Clock clock = Clock::of(variant);
        EXPECT_EQ(maximumPixelClockMegahertz(clock), variant.simulator.pixelFrequencyMaximum) << variant.name;
        EXPECT_EQ(clock.pixelRate(), variant.simulator.maxPixelRate) << variant.name;
        // 2000 active ticks of 2000 are the full clock.
        EXPECT_DOUBLE_EQ(pixelClockMegahertz(kSequenceTicks, clock), variant.simulator.pixelFrequencyMaximum);
    }
}

TEST(SimulatorClock, ActiveTicksOfAPixelFrequency) {
    struct Case {
        VariantId variant;
        double megahertz;
        uint32_t active;   // 0: refused
        double clock;      // MHz the active ticks give
    };
    const Case cases[] = {
        {VariantId::Tovika, 40.0, 63, 40.32},
        {VariantId::Tovika, 1280.0, 2000, 1280.0},
        {VariantId::Tovika, 0.32, 1, 0.64},
        {VariantId::Melrun, 40.0, 80, 40.0},
        {VariantId::Zumbrel, 40.0, 53, 39.75},
        {VariantId::Nobrath, 40.0, 32, 40.0},
        {VariantId::Nobrath, 2500.0, 2000, 2500.0},
        // No active tick: the divisor of the repeat pattern would be 0.
        {VariantId::Tovika, 0.0, 0, 0},
        {VariantId::Tovika, 0.3, 0, 0},
        {VariantId::Melrun, 0.24, 0, 0},
        {VariantId::Zumbrel, 0.37, 0, 0},
        {VariantId::Nobrath, 0.62, 0, 0},
        // More active ticks than the sequence has.
        {VariantId::Tovika, 4000.0, 0, 0},
        {VariantId::Tovika, 1280.4, 0, 0},
        {VariantId::Melrun, 1000.4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(findVariant(c.variant)->name) + " " + std::to_string(c.megahertz));
        const Clock clock = clockOf(c.variant);
        if (c.active == 0) {
            EXPECT_EQ(thrown([&] { activeTicksFor(c.megahertz, clock); }), -6000);
            continue;
        }
        EXPECT_EQ(activeTicksFor(c.megahertz, clock), c.active);
        EXPECT_DOUBLE_EQ(pixelClockMegahertz(c.active, clock), c.clock);
    }
    for (double bad : {std::nan(""), kInf, -kInf, -1.0})
        EXPECT_EQ(thrown([&] { activeTicksFor(bad, clockOf(VariantId::Tovika)); }), -6000) << bad;
}

TEST(SimulatorClock, TickCountsOfLineAndFrameRates) {
    const Clock tovika = clockOf(VariantId::Tovika);
    const Clock melrun = clockOf(VariantId::Melrun);
    EXPECT_EQ(ticksPerLine(10000.0, tovika), 16000u);
    EXPECT_EQ(ticksPerLine(10000.0, melrun), 12500u);
    EXPECT_EQ(ticksPerLine(10240.0, tovika), 15625u);
    EXPECT_EQ(ticksPerLine(0.1, tovika), 1600000000u);
    EXPECT_EQ(ticksPerLineOfFrame(10.0, 1024, tovika), 15625u);
    EXPECT_EQ(ticksPerLineOfFrame(10.0, 1024, melrun), 12207u);
    // A count that is no tick count is refused before it is converted.
    for (double bad : {1e-3, 1e12, kInf, std::nan("")})
        EXPECT_EQ(thrown([&] { ticksPerLine(bad, tovika); }), -6000) << bad;
    EXPECT_EQ(thrown([&] { ticksPerLineOfFrame(10.0, 0, tovika); }), -6000);
    EXPECT_EQ(thrown([&] { ticksPerLineOfFrame(1e-4, 1, tovika); }), -6000);
}

// The fewest ticks whose rate stays at or below a maximum and the most whose rate stays at
// or above a minimum, judged by the rate as the getters compute it, over one line or a frame.
TEST(SimulatorClock, TickCountsHeldWithinARateRange) {
    struct Case {
        VariantId variant;
        uint64_t lines;
        double bound;
    };
    const Case cases[] = {
        {VariantId::Tovika, 1, 0.1},       {VariantId::Tovika, 7, 0.1},          {VariantId::Tovika, 2273, 0.1},
        {VariantId::Melrun, 65536, 0.1},   {VariantId::Tovika, 1, 1.28e9 / 1032}, {VariantId::Tovika, 1024, 10.0},
        {VariantId::Zumbrel, 3, 1.5e9 / (1020.0 * 3)}, {VariantId::Nobrath, 65536, 14.785648316375967},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(findVariant(c.variant)->name) + " " + std::to_string(c.lines) + " lines, " +
                     std::to_string(c.bound));
        const Clock clock = clockOf(c.variant);
        const uint32_t least = leastTicksPerLine(c.bound, c.lines, clock);
        EXPECT_LE(sequenceRate(least, c.lines, clock), c.bound);
        if (least > 1) {
            EXPECT_GT(sequenceRate(least - 1, c.lines, clock), c.bound);
        }
        const uint32_t most = mostTicksPerLine(c.bound, c.lines, clock);
        EXPECT_GE(sequenceRate(most, c.lines, clock), c.bound);
        EXPECT_LT(sequenceRate(uint64_t{most} + 1, c.lines, clock), c.bound);
    }
    // The nearest count for 0.1 frames per second of 7 lines runs below the floor.
    const Clock tovika = clockOf(VariantId::Tovika);
    EXPECT_LT(sequenceRate(ticksPerLineOfFrame(0.1, 7, tovika), 7, tovika), 0.1);
    // Rates no count reaches.
    EXPECT_EQ(mostTicksPerLine(1e12, 1, tovika), 0u);
    EXPECT_EQ(leastTicksPerLine(1e-12, 1, tovika), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(leastTicksPerLine(kInf, 1, tovika), 1u);
}

TEST(SimulatorClock, BoundsLowerALimitOnlyWhenTheyAreBelowItAndNotNegative) {
    struct Case {
        double bound;
        int64_t limit;
    };
    for (const Case& c : {Case{50.7, 50}, Case{99.9, 99}, Case{100.0, 100}, Case{1e30, 100}, Case{-0.5, 0},
                          Case{-1.5, 100}, Case{kInf, 100}, Case{-kInf, 100}, Case{std::nan(""), 100}})
        EXPECT_EQ(lowerLimit(100, c.bound), c.limit) << c.bound;
    EXPECT_EQ(quotient(1.0, 0.0), kInf);
    EXPECT_EQ(quotient(1.0, 4.0), 0.25);
}

}  // namespace
}  // namespace veko::handlers::simulator
