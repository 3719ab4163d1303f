// What the start's metadata pass sets besides the design state, in both sensor families: the
// simulator start state of each camera it read (and the Bayer phase where there is one), the
// pixel-frequency maximum in each read camera's tree, and, when the family has them and a
// board is given, the board-wide output selections once camera 0 is done.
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
