// What the start's metadata pass sets besides the design state, in both sensor families: the
// simulator start state of each camera it read (and the Bayer phase where there is one), the
// pixel-frequency and debug-source maxima in each read camera's tree, and, when the family has
// them and a board is given, the board-wide output selections once camera 0 is done.
#pragma once

#include <span>

#include "design/DesignMetadata.h"
#include "handlers/CameraProcess.h"
#include "handlers/ParameterRow.h"

namespace veko {

// The tree writes go through `contextOf`; when it is empty the trees are left alone.
void applyMetadataStartValues(const design::DesignMetadata& metadata, const VariantDescriptor& variant,
                              std::span<CameraProcess> cameras, BoardCells* board,
                              const handlers::ContextOf& contextOf);

}  // namespace veko
