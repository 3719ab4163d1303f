// Each subsystem contributes its part of a deliverable's design image.
#pragma once

#include "variants/VariantDescriptor.h"
#include "vsim/design_image.h"

namespace veko::imagegen {

// Design parameters named by the deliverable's name rules, with seeded metadata values.
void contributeParameters(const VariantDescriptor& variant, vsim::DesignImage& image);
// Design events the applet binds by name.
void contributeEvents(const VariantDescriptor& variant, vsim::DesignImage& image);
// Registers offered for direct register access.
void contributeRegisters(const VariantDescriptor& variant, vsim::DesignImage& image);
// The runtime's own parameter tree over the parameters already contributed.
void contributeTree(const VariantDescriptor& variant, vsim::DesignImage& image);

}  // namespace veko::imagegen
