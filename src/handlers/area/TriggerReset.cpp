#include "handlers/area/TriggerReset.h"

#include "handlers/area/trigger/TriggerGenerator.h"
#include "handlers/area/trigger/TriggerSequences.h"

namespace veko {

void resetTriggerAfterMetadata(const design::DesignState& design, int32_t camera) {
    // The generator stays stopped: its queue is held clear while the pulse-form generators restart.
    trigger::resetTriggerApplied(design, camera);
    trigger::setPulseFormGeneratorsRunning(design, camera, false);
    trigger::stopGenerator(design, camera);
    trigger::setPulseFormGeneratorsRunning(design, camera, true);
}

}  // namespace veko
