// Each subsystem contributes its part of a deliverable's design image.
#pragma once

#include <string>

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

// The whole image of a deliverable: every contribution and the runtime's own values.
vsim::DesignImage buildDesignImage(const VariantDescriptor& variant);
// The image's text as the plug-in embeds it: the format's text with the two identifiers the
// image records for itself (Info 0x413 and 0x414) as comment lines after the magic line.
std::string designImageText(const VariantDescriptor& variant, const vsim::DesignImage& image);

}  // namespace veko::imagegen
