// The trigger state each camera is left in after the start's metadata pass.
#pragma once

#include <cstdint>

#include "design/DesignState.h"
#include "handlers/CameraProcess.h"

namespace veko {

// Pulse-form generators cleared, the generator queue held clear, the pulse-form generators
// released, on the camera's own port, and the trigger unit's applied values back to their start;
// a failed write is thrown as the runtime's code.
void resetTriggerAfterMetadata(const design::DesignState& design, CameraProcess& camera);

}  // namespace veko
