// The parameter-information tree of one camera process of a line-scan deliverable.
#pragma once

#include <cstdint>

#include "parameters/info/ParameterTree.h"
#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// Creates the categories and parameter nodes of port `port` in their fixed order and
// enters every parameter node in the index under (port, SDK id).
void buildLineScanPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port,
                       ParameterInfoIndex& index);

}  // namespace veko::parameters
