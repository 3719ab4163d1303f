/*
 * Carries out the steps of the trigger mode switch as single cell writes on one camera's trigger
 * block. The helpers keep no state, so the result depends on the order in which the caller runs
 * them. Levels (0 or 1) and pulses (2) can share a cell, where the later write replaces the
 * earlier one.
 */
#include "handlers/area/trigger/TriggerSequences.h"

#include "handlers/ParameterRow.h"
#include "handlers/area/trigger/TriggerGenerator.h"
#include "veko/fg_types.h"

namespace veko::trigger {

using design::Zo;

void writeTrigger(const design::DesignState& design, Zo kind, int32_t camera, uint32_t value, int32_t index) {
    // The camera number picks both the cell and the port.
    design.writeZo(design.cell(kind, camera, index), &value, static_cast<uint32_t>(camera), FG_VALUE_TYPE_UINT32,
                   true);
}

void setPulseFormGeneratorsRunning(const design::DesignState& design, int32_t camera, bool run) {
    // Inverted: running is clear mode 0, so step C1 passes false and writes 1.
    writeTrigger(design, Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode, camera, run ? 0 : 1);
}

void setExternalTriggerSelect(const design::DesignState& design, int32_t camera, bool on) {
    writeTrigger(design, Zo::Trigger_TriggerCam_TriggerMode_SelectExternal_Select, camera, on ? 1 : 0);
}

void setSlaveModeSelect(const design::DesignState& design, int32_t camera, bool on) {
    writeTrigger(design, Zo::Trigger_TriggerCam_Synchronize_SlaveMode_Select, camera, on ? 1 : 0);
}

void setPulseFormGeneratorsEnableSelect(const design::DesignState& design, int32_t camera, bool on) {
    writeTrigger(design, Zo::Trigger_TriggerCam_PulseFormGenerators_Enable_Select, camera, on ? 1 : 0);
}

void pulseMissingFrameResetAndClear(const design::DesignState& design, int32_t camera) {
    writeTrigger(design, Zo::Trigger_Monitoring_CheckForMissingFrame_Cam_ResetMissing_Mode, camera, 2);
    // Same cell as setPulseFormGeneratorsRunning, so a held 1 is lost: external mode leaving the
    // synchronous stop writes 1, 2, then 0 here.
    writeTrigger(design, Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode, camera, 2);
}

void pulseDownscaleClear(const design::DesignState& design, int32_t camera) {
    writeTrigger(design, Zo::Trigger_TriggerCam_Downscale_Clear_Mode, camera, 2);
}

void pulseGeneratorsClearDownscale(const design::DesignState& design, int32_t camera) {
    writeTrigger(design, Zo::Trigger_TriggerCam_Generators_ClearDownscale_Mode, camera, 2);
}

void stopGenerator(const design::DesignState& design, int32_t camera) {
    writeTrigger(design, Zo::Trigger_TriggerCam_Generators_ClearQueuePulse_Mode, camera, 1);
}

void setGeneratorQueueSelect(const design::DesignState& design, int32_t camera, bool on) {
    writeTrigger(design, Zo::Trigger_TriggerCam_Generators_EnableQueue_Select, camera, on ? 1 : 0);
}

namespace {

void runGenerator(handlers::CameraContext& context, bool queued) {
    const design::DesignState& design = context.design;
    const int32_t camera = context.camera.index;
    writeTrigger(design, Zo::Trigger_TriggerCam_Generators_ClearQueuePulse_Mode, camera, 1);
    setGeneratorQueueSelect(design, camera, queued);
    // A refused frequency throws here, leaving the generator held with its queue feed already
    // switched.
    reapplyTriggerFrequency(context);
    // Enabled here, so step lists with G1 or R need no P1.
    writeTrigger(design, Zo::Trigger_TriggerCam_PulseFormGenerators_Enable_Select, camera, 1);
    writeTrigger(design, Zo::Trigger_TriggerCam_Generators_ClearQueuePulse_Mode, camera, 0);
}

}  // namespace

void startGenerator(handlers::CameraContext& context, bool run) {
    // Stopping leaves queue feed and enable as they were; the step lists add Q0 and P0 where those
    // must drop.
    if (run) runGenerator(context, false);
    else stopGenerator(context.design, context.camera.index);
}

void restartGeneratorQueued(handlers::CameraContext& context) { runGenerator(context, true); }

}  // namespace veko::trigger
