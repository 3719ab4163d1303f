// The parameter-information tree of one camera process of an area-scan deliverable.
#pragma once

#include <cstdint>
#include <map>

#include "veko/fg_types.h"
#include "variants/VariantDescriptor.h"

namespace veko {
class ParameterInfoRegistry;
}

namespace veko::parameters {

// camera process -> SDK id -> node of the registry (not owned)
using ParameterInfoIndex = std::map<int32_t, std::map<int32_t, ParameterInfoNode*>>;

// Creates the categories and parameter nodes of port `port` in their fixed order and
// enters every parameter node in the index under (port, SDK id).
void buildAreaScanPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port,
                       ParameterInfoIndex& index);

}  // namespace veko::parameters
