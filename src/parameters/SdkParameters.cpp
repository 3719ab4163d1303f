#include "parameters/SdkParameters.h"

#include <algorithm>
#include <cstring>

namespace veko::parameters {
namespace {

constexpr SdkParameterRow kRows[] = {
#define VEKO_SDK_PARAMETER(name, id, where) {#name, id, presence::where},
#include "parameters/SdkParameters.def"
};

uint32_t colourBit(veko::Colour colour) {
    switch (colour) {
        case veko::Colour::Bayer: return presence::Bayer;
        case veko::Colour::Rgb: return presence::Rgb;
        case veko::Colour::Gray: return presence::Gray;
    }
    return 0;
}

}  // namespace

std::span<const SdkParameterRow> sdkParameterRows() { return kRows; }

bool isPresentIn(const SdkParameterRow& row, const VariantDescriptor& variant) {
    if ((row.presence & colourBit(variant.colour)) == 0) return false;
    return (row.presence & presence::NeedsLutEnable) == 0 || variant.lut.hasEnable;
}

std::vector<SdkParameterRow> fixedSdkParameters(const VariantDescriptor& variant) {
    std::vector<SdkParameterRow> list;
    for (const auto& row : kRows)
        if (isPresentIn(row, variant)) list.push_back(row);
    if (variant.colour == veko::Colour::Rgb) {
        // The RGB lists name the white-balance gains red, blue, green.
        auto green = std::find_if(list.begin(), list.end(),
                                  [](const SdkParameterRow& r) { return r.id == int32_t(SdkId::FG_SCALINGFACTOR_GREEN); });
        if (green != list.end() && list.end() - green >= 3) std::rotate(green, green + 1, green + 3);
    }
    return list;
}

const SdkParameterRow* findSdkParameter(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& row : kRows)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

const SdkParameterRow* findSdkParameter(int32_t id) {
    for (const auto& row : kRows)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace veko::parameters
