// The description text of each fixed SDK parameter, per colour of deliverable.
#pragma once

#include <optional>
#include <string_view>

#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// Longest description plus its terminating zero: the size a caller's buffer must have
// to receive a description by value.
constexpr size_t kDescriptionBufferSize = 242;

// The text of a fixed SDK parameter name for a colour, or nothing for a name without one.
std::optional<std::string_view> descriptionText(std::string_view name, Colour colour);

}  // namespace veko::parameters
