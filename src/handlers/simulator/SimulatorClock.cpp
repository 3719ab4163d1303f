/*
 * Converts between rates and whole tick counts for the simulator. Rates become counts by rounding
 * to the nearest tick, and counts outside the valid range are thrown as an error code. The limit
 * functions start from an estimate and step it until sequenceRate agrees, so limits and readings
 * use the same arithmetic.
 */
#include "handlers/simulator/SimulatorClock.h"

#include <cmath>
#include <limits>

#include "veko/fg_types.h"

namespace veko::handlers::simulator {
namespace {

constexpr int32_t kValue = FG_ERR_VALUE;

// A tick count from a double, range-checked before the conversion.
uint32_t tickCount(double ticks) {
    const double whole = std::trunc(ticks);
    // The negated test also catches NaN, which fails every comparison; converting such a value to
    // an integer would be undefined.
    if (!(whole >= 1.0 && whole <= static_cast<double>(std::numeric_limits<uint32_t>::max()))) throw kValue;
    return static_cast<uint32_t>(whole);
}

}  // namespace

uint64_t roundUpToMultiple(uint64_t value, uint32_t step) {
    if (step == 0) throw kValue;
    const uint64_t rest = value % step;
    // For example 10 with step 4 leaves 2, and 10 + (4 - 2) = 12.
    return rest == 0 ? value : value + (step - rest);
}

uint32_t activeTicksFor(double megahertz, const Clock& clock) {
    if (clock.pixelsPerTick == 0) throw kValue;
    // With P = 8 and T = 8 ns, 500 MHz gives 1000 + 0.5, cut to 1000 of 2000 ticks.
    const double a = megahertz * 1e6 * kSequenceTicks * clock.tickSeconds / clock.pixelsPerTick + 0.5;
    const double whole = std::trunc(a);
    if (!(whole >= 1.0 && whole <= kSequenceTicks)) throw kValue;
    return static_cast<uint32_t>(whole);
}

double pixelClockMegahertz(uint32_t active, const Clock& clock) {
    return static_cast<double>(active) * clock.pixelsPerTick / kSequenceTicks / clock.tickSeconds / 1e6;
}

double maximumPixelClockMegahertz(const Clock& clock) { return clock.pixelsPerTick / clock.tickSeconds / 1e6; }

uint32_t ticksPerLine(double lineRate, const Clock& clock) {
    return tickCount(1.0 / (lineRate * clock.tickSeconds) + 0.5);
}

double sequenceRate(uint64_t ticks, uint64_t lines, const Clock& clock) {
    return quotient(1.0, static_cast<double>(ticks * lines) * clock.tickSeconds);
}

namespace {

constexpr double kMostTicks = std::numeric_limits<uint32_t>::max();

// A tick count estimated in double, held to 1 .. 2^32 - 1 (NaN to 1).
uint32_t heldTickCount(double ticks) {
    if (!(ticks >= 1.0)) return 1;
    return ticks >= kMostTicks ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(ticks);
}

}  // namespace

// The estimates are off by rounding at most; the loops settle it against the rate as the
// getters compute it.
uint32_t leastTicksPerLine(double maximum, uint64_t lines, const Clock& clock) {
    // Rounding may put the estimate one off either way, so the first loop steps down while the
    // rate still fits and the second steps up while it is too high.
    uint32_t ticks = heldTickCount(std::ceil(1.0 / (maximum * clock.tickSeconds * static_cast<double>(lines))));
    while (ticks > 1 && sequenceRate(ticks - 1, lines, clock) <= maximum) --ticks;
    while (ticks < std::numeric_limits<uint32_t>::max() && sequenceRate(ticks, lines, clock) > maximum) ++ticks;
    return ticks;
}

uint32_t mostTicksPerLine(double minimum, uint64_t lines, const Clock& clock) {
    // The estimate is at least 1, so only the second loop can reach 0.
    uint32_t ticks = heldTickCount(std::floor(1.0 / (minimum * clock.tickSeconds * static_cast<double>(lines))));
    while (ticks < std::numeric_limits<uint32_t>::max() && sequenceRate(ticks + 1, lines, clock) >= minimum) ++ticks;
    while (ticks > 0 && sequenceRate(ticks, lines, clock) < minimum) --ticks;
    return ticks;
}

uint32_t ticksPerLineOfFrame(double frameRate, uint32_t height, const Clock& clock) {
    if (height == 0) throw kValue;
    return tickCount(1.0 / (frameRate * clock.tickSeconds) / height + 0.5);
}

double quotient(double a, double b) { return b == 0.0 ? std::numeric_limits<double>::infinity() : a / b; }

int64_t lowerLimit(int64_t limit, double bound) {
    const double whole = std::trunc(bound);
    // A bound of 99.8 lowers 200 to 99; NaN fails both tests and keeps the limit.
    if (whole >= 0.0 && whole < static_cast<double>(limit)) return static_cast<int64_t>(whole);
    return limit;
}

}  // namespace veko::handlers::simulator
