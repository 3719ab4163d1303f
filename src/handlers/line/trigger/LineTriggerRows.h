// Rows of the line trigger module of a line-scan camera process: line trigger, shaft encoder,
// ExSync and flash.
#pragma once

#include "handlers/ParameterRow.h"

namespace veko::handlers {

std::span<const ParameterRow> lineTriggerRows();
std::span<const ParameterRow> shaftEncoderRows();
std::span<const ParameterRow> exsyncFlashRows();

}  // namespace veko::handlers
