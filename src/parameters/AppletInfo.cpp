#include "parameters/AppletInfo.h"

#include <cstring>

#include "services/AppletContext.h"
#include "parameters/SymbolicValues.h"

namespace veko::parameters {
namespace {

template <typename T>
int32_t answerValue(void* value, T number) {
    if (value != nullptr) std::memcpy(value, &number, sizeof number);
    return 0;
}

int32_t answerText(const void** text, const void* address) {
    if (text != nullptr) *text = address;
    return 0;
}

int32_t answerBlock(void* value, const void** text, const void* address, size_t size) {
    answerValue(value, size);
    return answerText(text, address);
}

}  // namespace

int32_t answerInfo(const VariantDescriptor& variant, const EmbeddedImage& image, int32_t request, uint32_t index,
                   uint32_t subIndex, void* value, const void** text) {
    if (variant.texts.description == nullptr) return FG_ERR_NOT_AVAILABLE;
    const AppletTexts* texts = &variant.texts;
    const auto processes = static_cast<uint32_t>(variant.cameraProcesses);
    const bool portInRange = index < processes;
    switch (request) {
        case kInfoIsRgb: return variant.colour == Colour::Rgb ? 1 : 0;
        case 0x410: return 0;
        case kInfoIcon: {
            const auto icon = appletIcon(variant.id);
            return answerBlock(value, text, icon.data(), icon.size());
        }
        case kInfoDesignImage: return answerBlock(value, text, image.data, image.size);
        case 0x413: return answerText(text, texts->imageGuid);
        case 0x414: return answerText(text, texts->appletGuid);
        case 0x415: return 1;
        case 0x700:
        case 0x750:
        case 0x760: return variant.cameraProcesses;
        case 0x800: return 0x20001;
        case 0x870: return 0;
        case 0x880: return 0x757;
        case 0x890: return 0;
        case 0x900: return answerValue(value, int32_t{0});
        case 0xA00: return 0;
        case 0xB00: return 1;
        case 0xC00:
        case 0xD00: return 0;
        case 0x1000: return answerText(text, texts->description);
        case 0x1010: return answerText(text, "Corvane:Area");
        case 0x1020: return answerText(text, texts->classText);
        case kInfoBoardHandle: return answerValue(value, lastBoardHandle(nullptr));
        case kInfoDesignImageHandle: return answerValue(value, lastDesignImageHandle(nullptr));
        case 0x1050: return answerText(text, variant.name);
        case 0x1060: return answerText(text, texts->version);
        case 0x1070: return answerText(text, texts->buildStamp);
        case kInfoSymbolicValue:
            return value == nullptr ? FG_ERR_INVALID : lookupSymbolicValue(variant, static_cast<const char*>(value));
        case kInfoNrOfProcesses: return variant.cameraProcesses;
        case 0x1210:
        case 0x1220:
        case 0x1250: return portInRange ? 1 : FG_ERR_INVALID;
        case 0x1230:
        case 0x1240: return portInRange && subIndex == 0 ? static_cast<int32_t>(index) : FG_ERR_INVALID;
        case 0x1260: return portInRange ? (variant.colour == Colour::Gray ? 9 : 10) : FG_ERR_INVALID;
        default: return FG_ERR_NOT_AVAILABLE;
    }
}

}  // namespace veko::parameters
