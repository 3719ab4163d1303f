// What the trigger sequences and the mode switch share with the generator's setters.
#pragma once

#include <cstdint>

#include "design/DesignState.h"

namespace veko::handlers {
struct CameraContext;
}

namespace veko::trigger {

// The reported frequency, clamped into the frequency limits, set again through the setter of
// FG_TRIGGER_FRAMESPERSECOND with throwing on: the timing is checked again (-2079) and the
// minimum period written.
void reapplyTriggerFrequency(handlers::CameraContext& context);

// What the trigger block of a camera was last given, for the setters that must know the value
// they replace (the mode switch goes from the old pair to the new; the pulse multiplier orders
// its two writes by it). The setter procedure stores the new value before the apply step, so
// these are kept beside the cache; the start's trigger reset puts them to the start values.
struct TriggerApplied {
    uint32_t areaTriggerMode = 1;  // ATM_GENERATOR
    uint32_t triggerState = 2;     // TS_SYNC_STOP
    uint32_t multiplyPulses = 1;
};

// The record of a camera of the applet that owns `design`; its start values when none was kept.
TriggerApplied& triggerApplied(const design::DesignState& design, int32_t camera);
void resetTriggerApplied(const design::DesignState& design, int32_t camera);

}  // namespace veko::trigger
