#include "handlers/area/TriggerReset.h"

#include "applet/FgZoWrapperImpl.h"
#include "veko/fg_types.h"

namespace veko {
namespace {

// A trigger-unit mode of the camera, written in place with the id from the table on the
// camera's own port; a non-zero runtime result is thrown as it is.
void writeTriggerMode(FgZoWrapperImpl& wrapper, design::Zo kind, int32_t camera, uint32_t value) {
    const int32_t id = wrapper.design.id(wrapper.design.cell(kind, camera));
    const int32_t status =
        wrapper.runtimeSetParameterWithType(id, &value, static_cast<uint32_t>(camera), FG_VALUE_TYPE_UINT32);
    if (status != 0) throw status;
}

}  // namespace

void resetTriggerAfterMetadata(FgZoWrapperImpl& wrapper, int32_t camera) {
    using design::Zo;
    // Pulse-form generators cleared, the generator queue held clear (the generator stays
    // stopped), then the pulse-form generators released again.
    writeTriggerMode(wrapper, Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode, camera, 1);
    writeTriggerMode(wrapper, Zo::Trigger_TriggerCam_Generators_ClearQueuePulse_Mode, camera, 1);
    writeTriggerMode(wrapper, Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode, camera, 0);
}

}  // namespace veko
