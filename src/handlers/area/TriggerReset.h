// The trigger reset of one camera that ends the design metadata pass at start.
#pragma once

#include <cstdint>

namespace veko {

class FgZoWrapperImpl;

// Clears the camera's pulse-form generators while leaving its trigger generator
// stopped; throws the runtime's code of a failed write.
void resetTriggerAfterMetadata(FgZoWrapperImpl& wrapper, int32_t camera);

}  // namespace veko
