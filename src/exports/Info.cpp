// The Info export: fixed questions about this deliverable, answered without an applet object.
#include "parameters/AppletInfo.h"
#include "variants/VariantDescriptor.h"
#include "veko/fg_applet.h"

int32_t Info(int32_t request, uint32_t index, uint32_t subIndex, void* value, const void** text) {
    try {
        const veko::parameters::EmbeddedBlocks blocks{veko::embeddedDesignImage(), veko::embeddedIcon()};
        return veko::parameters::answerInfo(veko::thisVariant(), blocks, request, index, subIndex, value, text);
    } catch (...) {
        return FG_ERR_INVALID;
    }
}
