// What the start's metadata pass sets besides the design state, in both sensor families: the
// simulator start state of each camera it read (and the Bayer phase where there is one), the
// pixel-frequency and debug-source maxima in each read camera's tree, and, when the family has
// them and a board is given, the board-wide output selections once camera 0 is done.
#pragma once

#include <functional>
#include <span>

#include "design/DesignMetadata.h"
#include "handlers/CameraProcess.h"
#include "handlers/ParameterRow.h"

namespace veko {

// The context a camera's tree writes go through; empty: the trees are left alone.
using CameraContextOf = std::function<handlers::CameraContext(CameraProcess&)>;

void applyMetadataStartValues(const design::DesignMetadata& metadata, const VariantDescriptor& variant,
                              std::span<CameraProcess> cameras, BoardCells* board, const CameraContextOf& contextOf);

}  // namespace veko
