// What the trigger sequences and the mode switch share with the generator's setters.
#pragma once

#include <cstdint>

#include "design/DesignState.h"

namespace veko::handlers {
struct CameraContext;
}

namespace veko::trigger {

// The frequency as it reads back set again through the setter of FG_TRIGGER_FRAMESPERSECOND
// with throwing on: the timing is checked again (-2079) and the minimum period written.
void reapplyTriggerFrequency(handlers::CameraContext& context);

}  // namespace veko::trigger
