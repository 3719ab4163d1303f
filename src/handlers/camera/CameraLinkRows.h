// Camera link and runtime: the acquisition timeout and the CoaXPress trigger packet mode.
#pragma once

#include "handlers/ParameterRow.h"

namespace veko::handlers {

std::span<const ParameterRow> cameraLinkRows();

}  // namespace veko::handlers
