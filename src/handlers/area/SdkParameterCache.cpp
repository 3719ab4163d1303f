/*
 * Derives from the variant the start values that differ between deliverables: formats and zeroed
 * lookup tables per camera, output selections per board.
 */
#include "handlers/area/SdkParameterCache.h"

#include <algorithm>

namespace veko {
namespace {

uint32_t startPixelFormat(Colour colour) {
    switch (colour) {
        case Colour::Bayer: return 785;
        case Colour::Rgb: return 1025;
        case Colour::Gray: return 257;
    }
    // A value outside the cases above counts as gray.
    return 257;
}

}  // namespace

SdkParameterCache::SdkParameterCache(const VariantDescriptor& variant)
    : pixelFormat(startPixelFormat(variant.colour)), format(variant.colour == Colour::Gray ? 3u : 2u) {
    // At most three channels fit lut; tables beyond the variant's count stay empty.
    for (int32_t c = 0; c < variant.lutChannels(); ++c) lut[static_cast<size_t>(c)].assign(variant.lut.entries, 0u);
}

BoardParameterCache::BoardParameterCache(const VariantDescriptor& variant) {
    // Needs ten entries: 0 to 7 go here, 8 and 9 to the front outputs.
    std::copy_n(variant.outputSelections.begin(), 8, triggerOutSelectGpo.begin());
    std::copy_n(variant.outputSelections.begin() + 8, 2, triggerOutSelectFrontGpo.begin());
}

}  // namespace veko
