#include "handlers/area/trigger/TriggerTiming.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace veko::trigger {
namespace {

constexpr double kTwoTo32 = 4294967296.0;

bool isFineClock(double periodNs) { return periodNs == 6.25; }

int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

FrequencyLimits frequencyLimits(double periodNs) {
    // 160 MHz: exactly 160e6 / 2^32 up to the double just below 16e6; 125 MHz: the double
    // just below 125e6 / 2^32 (so the period stays within 2^32 clock periods) up to 12.5e6.
    if (isFineClock(periodNs)) return {160e6 / kTwoTo32, std::nextafter(16e6, 0.0)};
    return {std::nextafter(125e6 / kTwoTo32, 0.0), 12500000.0};
}

double roundTripFrequency(double hz, double periodNs) {
    const double ticks = 1.0 / (hz * periodNs * 1e-9);
    return 1.0 / (ticks * periodNs * 1e-9);
}

double readBackFrequency(double hz, double periodNs) {
    // The first round trips move a rate by a bit or two; then it holds.
    for (int step = 0; step < 8; ++step) {
        const double next = roundTripFrequency(hz, periodNs);
        if (next == hz || !std::isfinite(next)) break;
        hz = next;
    }
    // At the slowest rate the period's round trip lands below the limit.
    const FrequencyLimits limits = frequencyLimits(periodNs);
    return std::clamp(hz, limits.minimum, limits.maximum);
}

double timingBound(double delayUs, double widthUs, uint32_t downscale) {
    const double s = static_cast<double>(downscale);
    double m = 0.0;
    if (widthUs / s > m) m = widthUs / s;
    if (delayUs / s > m) m = delayUs / s;
    return m;
}

uint64_t minimumPeriodTicks(double hz, double periodNs) {
    const double t = 1.0 / (hz * periodNs * 1e-9);
    return static_cast<uint64_t>(t) - 9;
}

uint64_t timeTicks(double us, double periodNs) { return static_cast<uint64_t>(us * 1000.0 / periodNs + 0.5); }

int64_t softwareTriggerSpacingNs(double periodNs) { return isFineClock(periodNs) ? 60 : 80; }

void pauseNanoseconds(int64_t ns) {
    if (ns <= 0) return;
    const int64_t until = monotonicNs() + ns;
    while (monotonicNs() < until) {
    }
}

}  // namespace veko::trigger
