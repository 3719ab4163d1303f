// Fixed questions about an applet by request code (the Info export); no applet object needed.
#pragma once

#include <cstdint>

#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// Every request code Info answers (InfoRequests.def).
enum InfoRequestCode : int32_t {
#define VEKO_INFO_REQUEST(name, code, answer) kInfo##name = code,
#include "parameters/InfoRequests.def"
};

// The blocks a plug-in embeds and Info hands out by address and size.
struct EmbeddedBlocks {
    EmbeddedImage designImage;
    EmbeddedImage icon;  // a 32 x 32 RGBA PNG
};

// Answers a request for the deliverable whose embedded blocks are `blocks`; -2130 for an unknown code.
int32_t answerInfo(const VariantDescriptor& variant, const EmbeddedBlocks& blocks, int32_t request, uint32_t index,
                   uint32_t subIndex, void* value, const void** text);

}  // namespace veko::parameters
