// Arithmetic of the area trigger unit: its clock periods, the trigger frequency and the
// timing bound of a pulse-form generator. Every formula runs left to right in double
// precision, as the unit's results depend on where the truncations fall.
#pragma once

#include <cstdint>

namespace veko::trigger {

struct FrequencyLimits {
    double minimum;  // one trigger period is 2^32 clock periods
    double maximum;  // one trigger period is 10 clock periods
};

// The limits of FG_TRIGGER_FRAMESPERSECOND for a clock period of `periodNs` (6.25 or 8).
FrequencyLimits frequencyLimits(double periodNs);

// A frequency taken once through the clock's period and back.
double roundTripFrequency(double hz, double periodNs);

// The rate as it reads back: taken through the clock until it holds, then into the limits. What
// a get reports, the timing checks and a restart sets again; it reads back as itself.
double readBackFrequency(double hz, double periodNs);

// The larger of width and delay over the downscale (0 when neither exceeds 0; a NaN never
// enters). A downscale of 0 gives infinite quotients.
double timingBound(double delayUs, double widthUs, uint32_t downscale);

// True when the trigger period in microseconds exceeds the bound (strictly).
inline bool isFeasible(double hz, double bound) { return 1e6 / hz > bound; }

// The value of the generator's minimum-period parameter for a frequency inside the limits:
// trunc(1 / (hz x P x 1e-9)) - 9.
uint64_t minimumPeriodTicks(double hz, double periodNs);

// Microseconds to clock periods, rounded half up: trunc(us x 1000 / P + 0.5).
uint64_t timeTicks(double us, double periodNs);

// Clock periods to microseconds: ticks x P / 1000.
inline double ticksToMicroseconds(uint64_t ticks, double periodNs) {
    return static_cast<double>(ticks) * periodNs / 1000.0;
}

// The spacing the software trigger keeps after each pulse, in nanoseconds.
int64_t softwareTriggerSpacingNs(double periodNs);

// Busy-waits at least `ns` nanoseconds on the monotonic clock (a sleep cannot be this short).
void pauseNanoseconds(int64_t ns);

}  // namespace veko::trigger
