// The software trigger input of a line-scan camera's trigger module: a level the host holds
// (a software gate in the gated image-trigger modes) and a pulse it fires (one trigger each).
#pragma once

#include <span>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

// FG_SETSOFTWARETRIGGER and the line-scan FG_SENDSOFTWARETRIGGER.
std::span<const ParameterRow> softwareTriggerRows();

}  // namespace veko::handlers
