// Shaft encoder of a line-scan camera process: channel A is the line trigger input, channel B a
// second trigger input; the encoder's settings are writable only while it is on and the line
// trigger takes external pulses.
#pragma once

#include <cstdint>

#include "handlers/ParameterRow.h"

namespace veko::handlers::line {

// Gives the five settings that apply only while the encoder is on the access flags `access`.
void setEncoderSettingsAccess(const CameraContext& context, int32_t access);

}  // namespace veko::handlers::line
