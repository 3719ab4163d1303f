// Fixed questions about an applet by request code (the Info export); no applet object needed.
#pragma once

#include <cstdint>
#include <span>

#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// Request codes with a name of their own in the system.
enum InfoRequestCode : int32_t {
    kInfoIsRgb = 0x350,
    kInfoIcon = 0x411,
    kInfoDesignImage = 0x412,
    kInfoBoardHandle = 0x1030,
    kInfoDesignImageHandle = 0x1040,
    kInfoSymbolicValue = 0x1100,
    kInfoNrOfProcesses = 0x1200,
};

// Answers a request for the deliverable whose design image is `image`; -2130 for an unknown code.
int32_t answerInfo(const VariantDescriptor& variant, const EmbeddedImage& image, int32_t request, uint32_t index,
                   uint32_t subIndex, void* value, const void** text);

// The deliverable's icon (a 32 x 32 RGBA PNG), empty for a deliverable without one.
std::span<const unsigned char> appletIcon(VariantId id);

}  // namespace veko::parameters
