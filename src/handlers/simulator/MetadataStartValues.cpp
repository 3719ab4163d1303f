/*
 * Walks the cameras that the metadata pass read, sets each one's applied start values and then
 * writes maxima into its parameter tree through a context made for that camera. The board cells
 * are replaced once, after the loop.
 */
#include "handlers/simulator/MetadataStartValues.h"

#include <algorithm>

#include "handlers/Updaters.h"
#include "parameters/SdkParameters.h"

namespace veko {
namespace {

void applyCameraStartValues(const VariantDescriptor& variant, AppliedValues& applied) {
    applied.startSimulator(variant);
    if (variant.colour == Colour::Bayer) applied.bayerPhase = 2;
}

}  // namespace

void applyMetadataStartValues(const design::DesignMetadata& metadata, const VariantDescriptor& variant,
                              std::span<CameraProcess> cameras, BoardCells* board,
                              const handlers::ContextOf& contextOf) {
    using parameters::SdkId;
    for (int32_t process = 0; process < metadata.camerasRead; ++process) {
        // The metadata may count more cameras than the caller passed; the surplus is skipped
        // instead of indexing past the span.
        if (static_cast<size_t>(process) >= cameras.size()) continue;
        CameraProcess& camera = cameras[static_cast<size_t>(process)];
        applyCameraStartValues(variant, camera.applied);
        // Comes after the applied values, so those are set even when there is no tree to write.
        if (!contextOf) continue;
        const handlers::CameraContext context = contextOf(camera);
        handlers::writeDoubleMaximum(context, static_cast<int32_t>(SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY),
                                     variant.simulator.pixelFrequencyMaximum);
        // The debug source selects one of the modules the design lists: the last one is the maximum.
        if (static_cast<size_t>(process) < metadata.debugModules.size())
            handlers::writeIntMaximum(context, static_cast<int32_t>(SdkId::FG_DEBUGSOURCE),
                                      std::max(metadata.debugModules[static_cast<size_t>(process)].count - 1, 0));
    }
    // Assigns a fresh object, so selections held in the board cells before are lost.
    if (board != nullptr && metadata.camerasDone > 0) *board = BoardCells(variant);
}

}  // namespace veko
