// Rows of the area trigger unit: generator, pulse forms, queue, mode and state, statistics.
#pragma once

#include "handlers/ParameterRow.h"

namespace veko::handlers {

std::span<const ParameterRow> triggerGeneratorRows();
std::span<const ParameterRow> triggerModeRows();
std::span<const ParameterRow> triggerStatusRows();

}  // namespace veko::handlers
