#include "handlers/area/TriggerReset.h"

#include "veko/fg_types.h"

namespace veko {
namespace {

void writeTriggerMode(const design::DesignState& design, design::Zo kind, int32_t camera, uint32_t value) {
    design.writeZo(design.cell(kind, camera), &value, static_cast<uint32_t>(camera), FG_VALUE_TYPE_UINT32, true);
}

}  // namespace

void resetTriggerAfterMetadata(const design::DesignState& design, int32_t camera) {
    using design::Zo;
    // The generator stays stopped: its queue is held clear while the pulse-form generators restart.
    writeTriggerMode(design, Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode, camera, 1);
    writeTriggerMode(design, Zo::Trigger_TriggerCam_Generators_ClearQueuePulse_Mode, camera, 1);
    writeTriggerMode(design, Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode, camera, 0);
}

}  // namespace veko
