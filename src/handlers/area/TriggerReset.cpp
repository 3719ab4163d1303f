#include "handlers/area/TriggerReset.h"

#include "applet/FgZoWrapperImpl.h"

namespace veko {

// Filled by the trigger-generator handlers: setPulseFormGeneratorsRunning(camera, false),
// startGenerator(camera, false), then setPulseFormGeneratorsRunning(camera, true).
void resetTriggerAfterMetadata(FgZoWrapperImpl&, int32_t) {}

}  // namespace veko
