// The write sequences of a camera's trigger block: single writes that hold or release its
// parts, clear pulses, and the starts of its trigger generator. Every write is unsigned
// 32-bit on the camera's own port; the first failing write is thrown as the runtime's code
// and the writes before it stay in the design.
#pragma once

#include <cstdint>

#include "design/DesignState.h"

namespace veko::handlers {
struct CameraContext;
}

namespace veko::trigger {

void writeTrigger(const design::DesignState& design, design::Zo kind, int32_t camera, uint32_t value,
                  int32_t index = 0);

// Pulse-form generators' clear mode: 0 runs them, 1 holds them in clear.
void setPulseFormGeneratorsRunning(const design::DesignState& design, int32_t camera, bool run);
void setExternalTriggerSelect(const design::DesignState& design, int32_t camera, bool on);
// Cameras 1 to 3 only.
void setSlaveModeSelect(const design::DesignState& design, int32_t camera, bool on);
void setPulseFormGeneratorsEnableSelect(const design::DesignState& design, int32_t camera, bool on);
// 2 to the missing-frame reset, then 2 to the pulse-form generators' clear mode.
void pulseMissingFrameResetAndClear(const design::DesignState& design, int32_t camera);
// 2 to the trigger input downscaler's clear.
void pulseDownscaleClear(const design::DesignState& design, int32_t camera);
// 2 to the generator's downscale clear.
void pulseGeneratorsClearDownscale(const design::DesignState& design, int32_t camera);
// The generator stopped: its queue pulse held clear.
void stopGenerator(const design::DesignState& design, int32_t camera);
// The generator's feed from the trigger queue: 1 fed, 0 free running.
void setGeneratorQueueSelect(const design::DesignState& design, int32_t camera, bool on);

// The generator started, free running (queue off) or fed from the queue: queue-pulse clear
// held, queue enable, the frequency applied again through its setter (-6000, -2079),
// pulse-form generators enabled, queue-pulse clear released.
void startGenerator(handlers::CameraContext& context, bool run);
void restartGeneratorQueued(handlers::CameraContext& context);

}  // namespace veko::trigger
