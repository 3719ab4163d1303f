// The rows both sensor families' trees hold alike: the frame and geometry categories that open
// a port and the image, processing, simulator and miscellaneous categories that close it. Their
// limits that differ between deliverables come from the deliverable record.
#pragma once

#include <cstdint>

#include "parameters/info/ParameterTree.h"
#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// Creates one port of a sensor family: the shared opening rows, the family's own rows, then
// the shared closing rows, and enters every parameter node in the index under (port, SDK id).
void buildFamilyPort(ParameterInfoRegistry& registry, const TreeTable& familyRows, const VariantDescriptor& variant,
                     int32_t port, ParameterInfoIndex& index);

}  // namespace veko::parameters
