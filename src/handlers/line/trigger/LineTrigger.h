// Line trigger of a line-scan camera process: where its line pulses come from (the grabber's
// own ExSync period or an external input, either one gated), that input, and the limits of
// the ExSync timing that follow the mode and the line period.
#pragma once

#include "handlers/ParameterRow.h"

namespace veko::handlers::line {

// ExSync timing in microseconds; the module counts 8 ns ticks, so every limit is whole ticks.
constexpr double kLinePeriodMinimum = 0.512;    // 64 ticks
constexpr double kLinePeriodMaximum = 2097.144;  // 262143 ticks
constexpr double kExposureMinimum = 0.512;
constexpr double kExposureCeiling = 1048.568;  // 131071 ticks

// The largest exposure the camera's cached mode and line period allow: in the grabber-controlled
// modes the line period bounds it as well.
double exposureBound(const CameraContext& context);

}  // namespace veko::handlers::line
