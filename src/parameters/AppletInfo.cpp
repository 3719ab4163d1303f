/*
 * Answers information requests about an applet from its variant descriptor and embedded blocks,
 * without an applet object. One switch maps the request code to an answer, which travels by one of
 * three ways: as the return value, as bytes copied to value, or as an address stored in text.
 * Small helpers handle the last two and return 0, so a caller must know from the code where to
 * look.
 */
#include "parameters/AppletInfo.h"

#include <cstring>

#include "parameters/SymbolicValues.h"
#include "ravena.h"
#include "services/AppletContext.h"

namespace veko::parameters {
namespace {

// The type of number fixes how many bytes are written, so the caller's buffer must have room for
// that type. memcpy sets no alignment demand on the buffer. A null value skips the write and still
// returns 0.
template <typename T>
int32_t answerValue(void* value, T number) {
    if (value != nullptr) std::memcpy(value, &number, sizeof number);
    return 0;
}

// Hands out the address itself, so the caller gets a view of the data and must not free it.
int32_t answerText(const void** text, const void* address) {
    if (text != nullptr) *text = address;
    return 0;
}

// The size goes to value as a size_t, 8 bytes on a 64-bit build, not as an int32_t. Either output
// may be null, for example to ask for the size alone.
int32_t answerBlock(void* value, const void** text, const void* address, size_t size) {
    answerValue(value, size);
    return answerText(text, address);
}

// What Info answers differently by sensor type.
struct SensorAnswers {
    const char* family;  // 0x1010
    int32_t b00;         // 0xB00
};

const SensorAnswers& sensorAnswers(Sensor sensor) {
    static constexpr SensorAnswers kArea{"Corvane:Area", 1};
    static constexpr SensorAnswers kLine{"Corvane:Line", 0};
    return sensor == Sensor::Line ? kLine : kArea;
}

}  // namespace

int32_t answerInfo(const VariantDescriptor& variant, const EmbeddedBlocks& blocks, int32_t request, uint32_t index,
                   uint32_t subIndex, void* value, const void** text) {
    // Without a description every request is refused, even those that need no text.
    if (variant.texts.description == nullptr) return FG_ERR_NOT_AVAILABLE;
    const AppletTexts* texts = &variant.texts;
    const SensorAnswers& bySensor = sensorAnswers(variant.sensor);
    const auto processes = static_cast<uint32_t>(variant.cameraProcesses);
    // Both sides are unsigned; with two processes, indexes 0 and 1 pass.
    const bool portInRange = index < processes;
    switch (request) {
        case kInfoIsRgb: return variant.colour == Colour::Rgb ? 1 : 0;
        case kInfoFixedZero410: return 0;
        case kInfoIcon: return answerBlock(value, text, blocks.icon.data, blocks.icon.size);
        case kInfoDesignImage: return answerBlock(value, text, blocks.designImage.data, blocks.designImage.size);
        case kInfoDesignImageGuid: return answerText(text, texts->imageGuid);
        case kInfoAppletGuid: return answerText(text, texts->appletGuid);
        case kInfoFixedOne415: return 1;
        case kInfoProcessCount700:
        case kInfoProcessCount750:
        case kInfoProcessCount760: return variant.cameraProcesses;
        case kInfoFixedCode800: return 0x20001;
        case kInfoFixedZero870: return 0;
        case kInfoBoardType: return RAVENA_BOARD_TYPE;
        case kInfoFixedZero890: return 0;
        case kInfoZeroValue900: return answerValue(value, int32_t{0});
        case kInfoFixedZeroA00: return 0;
        case kInfoBySensorB00: return bySensor.b00;
        case kInfoFixedZeroC00:
        case kInfoFixedZeroD00: return 0;
        case kInfoDescription: return answerText(text, texts->description);
        case kInfoFamily: return answerText(text, bySensor.family);
        case kInfoClass: return answerText(text, texts->classText);
        case kInfoBoardHandle: return answerValue(value, lastBoardHandle(nullptr));
        case kInfoDesignImageHandle: return answerValue(value, lastDesignImageHandle(nullptr));
        case kInfoAppletName: return answerText(text, variant.name);
        case kInfoVersion: return answerText(text, texts->version);
        case kInfoVersionWithBuildStamp: return answerText(text, texts->buildStamp);
        case kInfoSymbolicValue:
            // Here value is an input, the symbolic name as a C string, so null is an error instead
            // of a skipped write.
            return value == nullptr ? FG_ERR_INVALID : lookupSymbolicValue(variant, static_cast<const char*>(value));
        case kInfoNrOfProcesses: return variant.cameraProcesses;
        case kInfoPortFlag1210:
        case kInfoPortFlag1220:
        case kInfoPortFlag1250: return portInRange ? 1 : FG_ERR_INVALID;
        case kInfoPortIndex1230:
        case kInfoPortIndex1240:
            // Echoes the index, and only for sub-index 0.
            return portInRange && subIndex == 0 ? static_cast<int32_t>(index) : FG_ERR_INVALID;
        case kInfoPortConstant: return portInRange ? (variant.colour == Colour::Gray ? 9 : 10) : FG_ERR_INVALID;
        default: return FG_ERR_NOT_AVAILABLE;
    }
}

}  // namespace veko::parameters
