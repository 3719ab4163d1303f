#include "handlers/area/SdkParameterCache.h"

namespace veko {
namespace {

// Output-select start values by camera process count: GPO 0..7, then front GPO 0..1.
struct OutputSelectStart {
    int32_t cameras;
    std::array<uint32_t, 8> gpo;
    std::array<uint32_t, 2> front;
};

constexpr OutputSelectStart kOutputSelectStart[] = {
    {4, {60, 64, 76, 80, 5, 5, 5, 5}, {60, 64}},
    {2, {60, 61, 5, 5, 6, 7, 5, 5}, {60, 64}},
    {1, {60, 61, 5, 5, 5, 5, 5, 5}, {60, 61}},
};

uint32_t startPixelFormat(Colour colour) {
    switch (colour) {
        case Colour::Bayer: return 785;
        case Colour::Rgb: return 1025;
        case Colour::Gray: return 257;
    }
    return 257;
}

}  // namespace

SdkParameterCache::SdkParameterCache(const VariantDescriptor& variant)
    : pixelFormat(startPixelFormat(variant.colour)), format(variant.colour == Colour::Gray ? 3u : 2u) {
    for (int32_t c = 0; c < variant.lutChannels(); ++c) lut[static_cast<size_t>(c)].assign(variant.lutEntries, 0u);
}

BoardParameterCache::BoardParameterCache(const VariantDescriptor& variant) {
    for (const auto& row : kOutputSelectStart) {
        if (row.cameras == variant.cameraProcesses) {
            triggerOutSelectGpo = row.gpo;
            triggerOutSelectFrontGpo = row.front;
        }
    }
}

}  // namespace veko
