// Rows of the image path: geometry, pixel and output format, and the image selector.
#pragma once

#include "handlers/ParameterRow.h"

namespace veko::handlers {

std::span<const ParameterRow> imagePathRows();
std::span<const ParameterRow> imageSelectorRows();

}  // namespace veko::handlers
