// Texts read from the design. The runtime's text read is not told the room it may fill, and
// it writes at most 1 MiB and a NUL; every text therefore goes through a buffer of that size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

constexpr size_t kDesignTextRoom = (size_t{1} << 20) + 1;

// The text of a design parameter by its runtime id on the camera's port; the runtime's code
// is thrown when the read fails.
std::string readDesignText(const CameraContext& context, int32_t runtimeId);
// The same through a design-parameter cell of the id table.
std::string readDesignTextCell(const CameraContext& context, int32_t cell);

}  // namespace veko::handlers
