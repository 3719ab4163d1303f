// The area trigger's input debounce on a deliverable's clock. Its prescaler counts steps of
// three trigger-clock periods, so what a deliverable keeps, and publishes, are the readings of
// the counts its range rounds to.
#pragma once

#include <cstdint>

#include "parameters/ParameterLimits.h"

namespace veko::parameters {

// The prescaler count of a debounce time (truncated after adding one half).
constexpr uint32_t debounceCount(double microseconds, double triggerPeriodNs) {
    return static_cast<uint32_t>(microseconds * 1000.0 / (3.0 * triggerPeriodNs) + 0.5);
}

// What a read reports for a prescaler count, computed in the reader's order.
constexpr double debounceMicroseconds(uint32_t count, double triggerPeriodNs) {
    return static_cast<double>(count) * triggerPeriodNs * 3.0 / 1000.0;
}

struct DebounceLimits {
    double minimum, maximum, step;
};

// The published limits: readings of the range's end counts, one count apart.
constexpr DebounceLimits debounceLimits(double triggerPeriodNs) {
    return {debounceMicroseconds(debounceCount(limits::kTriggerInDebounce.minimum, triggerPeriodNs), triggerPeriodNs),
            debounceMicroseconds(debounceCount(limits::kTriggerInDebounce.maximum, triggerPeriodNs), triggerPeriodNs),
            debounceMicroseconds(1, triggerPeriodNs)};
}

}  // namespace veko::parameters
