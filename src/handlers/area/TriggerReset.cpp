#include "handlers/area/TriggerReset.h"

#include "handlers/area/trigger/TriggerSequences.h"

namespace veko {

void resetTriggerAfterMetadata(const design::DesignState& design, CameraProcess& process) {
    // The generator stays stopped: its queue is held clear while the pulse-form generators restart.
    const int32_t camera = process.index;
    process.applied.areaTriggerMode = 1;
    process.applied.triggerState = 2;
    process.applied.multiplyPulses = 1;
    trigger::setPulseFormGeneratorsRunning(design, camera, false);
    trigger::stopGenerator(design, camera);
    trigger::setPulseFormGeneratorsRunning(design, camera, true);
}

}  // namespace veko
