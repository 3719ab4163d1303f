// Design metadata read at start: the debug modules and output formats each camera
// process describes in text design parameters. The pass returns what it read; the
// applet object applies it (and the deliverable's start values) to caches and tree.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include <span>
#include <string_view>

#include "design/DesignRuntime.h"
#include "design/DesignState.h"
#include "veko/fg_types.h"

namespace veko::design {

struct OutputFormatRow {
    const char* text;
    int32_t formatCode;
    int32_t bits;
};

// The row whose text equals `text` exactly, or null.
const OutputFormatRow* findOutputFormat(std::string_view text);

// The room of the buffer a metadata text is read into (the runtime is not told it):
// the longest text the runtime takes, 1 MiB, and the NUL. Its last byte stays NUL.
constexpr size_t kMetadataTextBuffer = (size_t{1} << 20) + 1;

// What the pass read, and how far it got.
struct DesignMetadata {
    std::vector<DebugModules> debugModules;              // per camera process
    std::vector<OutputFormatInputs> outputFormatInputs;  // per camera process
    int32_t camerasRead = 0;  // cameras whose texts were all read: their start values apply
    int32_t camerasDone = 0;  // cameras whose step after the reads succeeded too
    int32_t status = 0;       // 0 when complete, else the failure that ended the pass
};

// Reads every camera process in turn; after a camera's reads, afterCamera(camera) runs
// (the trigger reset; it throws the runtime's code). The first failure ends the pass;
// what was read before it stays in the result.
DesignMetadata readDesignMetadata(const DesignRuntime& runtime, const VariantDescriptor& variant,
                                  const std::function<void(int32_t camera)>& afterCamera);

}  // namespace veko::design
