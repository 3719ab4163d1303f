// Fixed questions about an applet by request code (the Info export); no applet object needed.
#pragma once

#include <cstdint>

#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// Every request code Info answers. Codes whose meaning lies with the caller are named after
// their fixed answer and keep their number in the name.
enum InfoRequestCode : int32_t {
    kInfoIsRgb = 0x350,
    kInfoFixedZero410 = 0x410,
    kInfoIcon = 0x411,
    kInfoDesignImage = 0x412,
    kInfoDesignImageGuid = 0x413,
    kInfoAppletGuid = 0x414,
    kInfoFixedOne415 = 0x415,
    kInfoProcessCount700 = 0x700,
    kInfoProcessCount750 = 0x750,
    kInfoProcessCount760 = 0x760,
    kInfoFixedCode800 = 0x800,
    kInfoFixedZero870 = 0x870,
    kInfoBoardType = 0x880,
    kInfoFixedZero890 = 0x890,
    kInfoZeroValue900 = 0x900,  // writes a 32-bit zero into the value cell
    kInfoFixedZeroA00 = 0xA00,
    kInfoBySensorB00 = 0xB00,  // 1 in area-scan, 0 in line-scan deliverables
    kInfoFixedZeroC00 = 0xC00,
    kInfoFixedZeroD00 = 0xD00,
    kInfoDescription = 0x1000,
    kInfoFamily = 0x1010,      // by sensor type
    kInfoClass = 0x1020,
    kInfoBoardHandle = 0x1030,
    kInfoDesignImageHandle = 0x1040,
    kInfoAppletName = 0x1050,
    kInfoVersion = 0x1060,
    kInfoVersionWithBuildStamp = 0x1070,
    kInfoSymbolicValue = 0x1100,
    kInfoNrOfProcesses = 0x1200,
    // Per port: valid only for a port below the number of camera processes.
    kInfoPortFlag1210 = 0x1210,
    kInfoPortFlag1220 = 0x1220,
    kInfoPortIndex1230 = 0x1230,
    kInfoPortIndex1240 = 0x1240,
    kInfoPortFlag1250 = 0x1250,
    kInfoPortConstant = 0x1260,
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
