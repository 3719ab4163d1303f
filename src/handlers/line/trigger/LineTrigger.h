// Line trigger of a line-scan camera process: where its line pulses come from (the grabber's
// own ExSync period or an external input, either one gated), that input, and the limits of
// the ExSync timing that follow the mode and the line period.
#pragma once

#include "handlers/ParameterRow.h"

namespace veko::handlers::line {

// The longest exposure in any mode, microseconds.
constexpr double kExposureCeiling = parameters::limits::kLineExposure.maximum;

// The largest exposure the camera's cached mode and line period allow: in the grabber-controlled
// modes the line period bounds it as well.
double exposureBound(const CameraContext& context);

}  // namespace veko::handlers::line
