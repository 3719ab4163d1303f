// Design metadata read at start: the debug modules and output formats each camera
// process describes in text design parameters, and the start values the pass gives
// the camera handlers' caches.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string_view>

#include "design/DesignRuntime.h"
#include "design/DesignState.h"
#include "handlers/area/SdkParameterCache.h"
#include "veko/fg_types.h"

namespace veko {
class ParameterInfoRegistry;
}

namespace veko::design {

struct OutputFormatRow {
    const char* text;
    int32_t formatCode;
    int32_t bits;
};

// The row whose text equals `text` exactly, or null.
const OutputFormatRow* findOutputFormat(std::string_view text);

// Per deliverable: simulator maximum pixel rate (pixels per second), the maximum of
// the pixel-frequency description (MHz), and the start values of the ten board-wide
// output selections (GPO 0 to 7, front GPO 0 and 1).
struct MetadataStartValues {
    VariantId id;
    double maxPixelRate;
    double pixelFrequencyMaximum;
    std::array<uint32_t, 10> outputSelections;
};

const MetadataStartValues* metadataStartValues(VariantId id);

// The room of the buffer a metadata text is read into (the runtime is not told it):
// the longest text the runtime takes, 1 MiB, and the NUL. Its last byte stays NUL.
constexpr size_t kMetadataTextBuffer = (size_t{1} << 20) + 1;

// What the pass writes besides the design state.
struct MetadataTargets {
    std::span<SdkParameterCache> caches;  // one per camera process
    BoardParameterCache* board = nullptr;  // the board-wide output selections
    std::map<int32_t, std::map<int32_t, ParameterInfoNode*>>* infoNodes = nullptr;
    ParameterInfoRegistry* registry = nullptr;  // owner of the nodes; changes them under its lock
    std::function<void(int32_t camera)> resetTrigger;  // throws the runtime's code
};

// Reads every camera process in turn; the first failure ends the pass and is
// returned (0 when complete). What was written before it stays.
int32_t discoverDesignMetadata(const DesignRuntime& runtime, const VariantDescriptor& variant, DesignState& state,
                               const MetadataTargets& targets);

}  // namespace veko::design
