#include "handlers/line/image/FrameWindow.h"

#include "handlers/CameraDesign.h"

namespace veko::handlers::line {
namespace {

using design::Zo;

constexpr uint32_t kGatedMultiFrameLength = 0x7fffff;

// Lines of one frame in an image-trigger mode: the height, all a gate brings, or the
// multi-buffer trigger's own height.
uint32_t frameLength(const SdkParameterCache& cache) {
    switch (static_cast<int32_t>(cache.imgTriggerMode)) {
        case 0:  // free run
        case 2:  // external trigger
        case 5:  // gated
            return cache.height;
        case 6: return kGatedMultiFrameLength;    // gated multi buffer
        case 8: return cache.imgTriggerAsyncHeight;  // multi-buffer trigger
        default: throw int32_t{FG_ERR_VALUE};
    }
}

}  // namespace

void applyFrameWindow(CameraContext& context) {
    const SdkParameterCache& cache = context.camera.cache;
    const uint32_t length = frameLength(cache);
    // The offset drops to 0 while the length changes, so the window never leaves the frame.
    writeDesignWord(context, Zo::Trigger_Trigger_YOffset, 0);
    writeDesignWord(context, Zo::Trigger_Trigger_YLength, length);
    writeDesignWord(context, Zo::Trigger_Trigger_YOffset, cache.yOffset);
    writeDesignWord(context, Zo::ImageHeight_ImageHeight, cache.height);
}

}  // namespace veko::handlers::line
