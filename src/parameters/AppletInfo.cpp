#include "parameters/AppletInfo.h"

#include <cstring>

#include "applet/FgZoWrapper.h"
#include "parameters/SymbolicValues.h"

namespace veko::parameters {
namespace {

struct AppletTexts {
    VariantId id;
    const char* classText;    // 0x1020
    const char* version;      // 0x1060
    const char* buildStamp;   // 0x1070
    const char* description;  // 0x1000
    const char* imageGuid;    // 0x413
    const char* appletGuid;   // 0x414
};

constexpr AppletTexts kTexts[] = {
    {VariantId::Tovika,
     "class=standard,family=acquisition,type=quad,sensortype=area,color=bayer,interface=cxp,lag=1", "2.1.2.6",
     "2.1.2.6.20180718.083049",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for four CoaXPress Bayer area scan cameras with 1 port (6.25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "a7dbe2a9-ab30-4426-8c83-f1d5f93d97ee", "df138a72-bff8-4a5e-8f4f-ba7aa5ea4ab8"},
    {VariantId::Melrun,
     "class=standard,family=acquisition,type=quad,sensortype=area,color=rgb,interface=cxp,lag=1", "2.1.2.5",
     "2.1.2.5.20180718.084931",
     "Corvane with support of Vanteo technology, 16 bit image processing (per color component), white balancing and "
     "lookup table for four CoaXPress RGB area scan cameras with 1 port (6.25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "6043a3f3-ecca-4b15-9b3f-8fbce5f100f6", "1fdf72b1-aedb-417f-b543-cca58d94eadb"},
    {VariantId::Pashel,
     "class=standard,family=acquisition,type=quad,sensortype=area,color=gray,interface=cxp,lag=1", "2.1.2.6",
     "2.1.2.6.20180718.084017",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for four CoaXPress Gray area "
     "scan cameras with 1 port (6.25 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "8f81d60b-b32e-42ce-89e0-7944696db0cb", "8838acf2-1460-4b6a-b0a1-1e6bb6aa743c"},
    {VariantId::Zumbrel,
     "class=standard,family=acquisition,type=dual,sensortype=area,color=bayer,interface=cxp,lag=2", "2.1.2.6",
     "2.1.2.6.20180718.081207",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for two CoaXPress Bayer area scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "3b9a805a-23aa-425a-8c9e-2c4cf6f715c3", "2c6a2bd6-5422-48dd-a792-20e5053d6f76"},
    {VariantId::Ostavin,
     "class=standard,family=acquisition,type=dual,sensortype=area,color=rgb,interface=cxp,lag=2", "2.1.2.5",
     "2.1.2.5.20180718.081832",
     "Corvane with support of Vanteo technology, 16 bit image processing (per color component), white balancing and "
     "lookup table for two CoaXPress RGB area scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "068765ce-f868-406e-ab87-e122697bca7c", "197720d3-da0c-44e2-bfe6-12127b1bb7e1"},
    {VariantId::Jerrik,
     "class=standard,family=acquisition,type=dual,sensortype=area,color=gray,interface=cxp,lag=2", "2.1.2.6",
     "2.1.2.6.20180718.081520",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for two CoaXPress Gray area "
     "scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 "
     "Gbps).",
     "803a0869-00f4-468f-8d6e-5a7d6e2f0be4", "1297a777-fcde-4fe9-b03f-4dd07ad2c5c5"},
    {VariantId::Nobrath,
     "class=standard,family=acquisition,type=single,sensortype=area,color=bayer,interface=cxp,lag=4", "2.1.2.5",
     "2.1.2.5.20180718.092212",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for one CoaXPress Bayer area scan camera with 4 ports (25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "586e592f-2f94-4378-bd8a-24317dac4d89", "4fa46a0b-c752-4e5c-8a8e-7d1955550a28"},
    {VariantId::Ivotek,
     "class=standard,family=acquisition,type=single,sensortype=area,color=rgb,interface=cxp,lag=4", "2.1.2.4",
     "2.1.2.4.20180718.092540",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for one CoaXPress RGB area scan camera with 4 ports (25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "0c3e018b-dd26-424a-b0f2-7e955e052dbc", "bd348243-8904-4acf-8b51-b868d89964ee"},
    {VariantId::Yarrowin,
     "class=standard,family=acquisition,type=single,sensortype=area,color=gray,interface=cxp,lag=4", "2.1.2.5",
     "2.1.2.5.20180718.092356",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for one CoaXPress Gray area "
     "scan camera with 4 ports (25 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "eb679e46-3535-4aea-a94e-4ac65dc0d26c", "34168faf-9faf-435f-a241-fc6be6deebe6"},
};

const AppletTexts* textsOf(VariantId id) {
    for (const auto& texts : kTexts)
        if (texts.id == id) return &texts;
    return nullptr;
}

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
    const AppletTexts* texts = textsOf(variant.id);
    if (texts == nullptr) return FG_ERR_NOT_AVAILABLE;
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
