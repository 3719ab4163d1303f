// What the start's metadata pass sets besides the design state: the simulator and Bayer
// start values of each camera it read, the board-wide output selections once camera 0 is
// done, and the pixel-frequency maximum in each read camera's tree.
#pragma once

#include <span>

#include "design/DesignMetadata.h"
#include "handlers/CameraProcess.h"
#include "parameters/info/AreaScanParameterTree.h"

namespace veko {

class ParameterInfoRegistry;

void applyMetadataStartValues(const design::DesignMetadata& metadata, const VariantDescriptor& variant,
                              std::span<CameraProcess> cameras, BoardCells* board,
                              parameters::ParameterInfoIndex* infoNodes, ParameterInfoRegistry* registry);

}  // namespace veko
