// The description text of each fixed SDK parameter, per sensor family and colour of deliverable.
#pragma once

#include <optional>
#include <string_view>

#include "variants/VariantDescriptor.h"
#include "veko/fg_applet.h"

namespace veko::parameters {

// Longest description plus its terminating zero: the size a caller's buffer must have
// to receive a description by value (the documented interface, fg_applet.h).
constexpr size_t kDescriptionBufferSize = VEKO_PARAM_DESCR_BUFFER_SIZE_AREA_SCAN;
constexpr size_t kLineScanDescriptionBufferSize = VEKO_PARAM_DESCR_BUFFER_SIZE_LINE_SCAN;

constexpr size_t descriptionBufferSize(Sensor sensor) {
    return sensor == Sensor::Line ? kLineScanDescriptionBufferSize : kDescriptionBufferSize;
}

// The text of a fixed SDK parameter name for a sensor family and colour, or nothing for a
// name without one.
std::optional<std::string_view> descriptionText(std::string_view name, Sensor sensor, Colour colour);

}  // namespace veko::parameters
