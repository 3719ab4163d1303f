// The features whose rows each sensor family's deliverables take, in table order.
#pragma once

#include <span>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

std::span<const RowsFunction> areaScanTopics();
std::span<const RowsFunction> lineScanTopics();

}  // namespace veko::handlers
