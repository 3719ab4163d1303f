// The camera simulator's arithmetic: P pixels move per tick of T seconds. Pure functions of
// the clock and their inputs, shared by the area- and line-scan handlers.
#pragma once

#include <cstdint>

#include "parameters/ParameterLimits.h"
#include "variants/VariantDescriptor.h"

namespace veko::handlers::simulator {

struct Clock {
    uint32_t pixelsPerTick;  // P
    double tickSeconds;      // T

    static Clock of(const VariantDescriptor& variant) {
        return {variant.simulator.pixelsPerTick, variant.simulator.tickSeconds};
    }
    // P / T: the pixel rate at one active tick in every tick.
    double pixelRate() const { return static_cast<double>(pixelsPerTick) / tickSeconds; }
};

inline constexpr uint64_t kLineLimit = parameters::limits::kSimulatorLine.maximum;    // width + line gap
inline constexpr uint64_t kFrameLimit = parameters::limits::kSimulatorFrame.maximum;  // height + frame gap
inline constexpr uint32_t kSequenceTicks = 2000; // sequence length in pixel-frequency mode
inline constexpr double kLeastRate = parameters::limits::kSimulatorRate.minimum;  // lines or frames per second

// `value` rounded up to a multiple of `step` (not 0), without wrap-around.
uint64_t roundUpToMultiple(uint64_t value, uint32_t step);

// Active ticks of a 2000-tick sequence for a pixel frequency in MHz: trunc(f x 1e6 x 2000 x T / P
// + 0.5). Throws -6000 when that is 0 or above 2000 (no divisor, or more active ticks than the
// sequence has).
uint32_t activeTicksFor(double megahertz, const Clock& clock);

// Pixel frequency in MHz of `active` ticks out of 2000.
double pixelClockMegahertz(uint32_t active, const Clock& clock);
// P / T / 1e6: the simulator's full pixel clock.
double maximumPixelClockMegahertz(const Clock& clock);

// Ticks per line for a line rate, trunc(1 / (r x T) + 0.5), and for a frame rate over `height`
// lines, trunc(1 / (r x T) / height + 0.5). Throws -6000 when the count is not a tick count of
// 1 to 2^32 - 1 (a height of 0 among the causes).
uint32_t ticksPerLine(double lineRate, const Clock& clock);
uint32_t ticksPerLineOfFrame(double frameRate, uint32_t height, const Clock& clock);

// The rate of `lines` lines of `ticks` ticks each, 1 / (ticks x lines x T), as the getters
// compute it: lines per second for one line, frames per second for a frame's lines.
double sequenceRate(uint64_t ticks, uint64_t lines, const Clock& clock);
// The fewest ticks per line whose sequenceRate is at most `maximum`, and the most whose
// sequenceRate is at least `minimum` (0 when even one tick runs slower).
uint32_t leastTicksPerLine(double maximum, uint64_t lines, const Clock& clock);
uint32_t mostTicksPerLine(double minimum, uint64_t lines, const Clock& clock);

// a / b, and +infinity for b = 0: a rate over an empty size or sequence.
double quotient(double a, double b);

// `limit` lowered by `bound`: the bound truncated toward zero lowers it only when that is not
// negative and below it (a bound that is not finite never does).
int64_t lowerLimit(int64_t limit, double bound);

}  // namespace veko::handlers::simulator
