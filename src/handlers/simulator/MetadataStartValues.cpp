#include "handlers/simulator/MetadataStartValues.h"

#include <algorithm>

#include "parameters/SdkParameters.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {
namespace {

void applyCameraStartValues(const VariantDescriptor& variant, AppliedValues& applied) {
    applied.startSimulator(variant);
    if (variant.colour == Colour::Bayer) applied.bayerPhase = 2;
}

// The node of an SDK parameter in a process's tree, or null.
ParameterInfoNode* nodeOf(parameters::ParameterInfoIndex& infoNodes, int32_t process, parameters::SdkId id,
                          int32_t type) {
    const auto port = infoNodes.find(process);
    if (port == infoNodes.end()) return nullptr;
    const auto node = port->second.find(static_cast<int32_t>(id));
    if (node == port->second.end() || node->second == nullptr || node->second->type != type) return nullptr;
    return node->second;
}

void applyPixelFrequencyMaximum(const VariantDescriptor& variant, int32_t process,
                                parameters::ParameterInfoIndex& infoNodes, ParameterInfoRegistry* registry) {
    ParameterInfoNode* node =
        nodeOf(infoNodes, process, parameters::SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, PARAMETER_INFO_DOUBLE);
    if (node == nullptr) return;
    if (registry != nullptr)
        registry->setDoubleMaximum(node, variant.simulator.pixelFrequencyMaximum);
    else
        node->u.floating.maximum = variant.simulator.pixelFrequencyMaximum;
}

// The debug source selects one of the modules the design lists: the last one is the maximum.
void applyDebugSourceMaximum(const design::DesignMetadata& metadata, int32_t process,
                             parameters::ParameterInfoIndex& infoNodes, ParameterInfoRegistry* registry) {
    ParameterInfoNode* node = nodeOf(infoNodes, process, parameters::SdkId::FG_DEBUGSOURCE, PARAMETER_INFO_INT);
    if (node == nullptr || static_cast<size_t>(process) >= metadata.debugModules.size()) return;
    const int32_t maximum = std::max(metadata.debugModules[static_cast<size_t>(process)].count - 1, 0);
    if (registry != nullptr)
        registry->setIntMaximum(node, maximum);
    else
        node->u.integer.maximum = maximum;
}

}  // namespace

void applyMetadataStartValues(const design::DesignMetadata& metadata, const VariantDescriptor& variant,
                              std::span<CameraProcess> cameras, BoardCells* board,
                              parameters::ParameterInfoIndex* infoNodes, ParameterInfoRegistry* registry) {
    for (int32_t process = 0; process < metadata.camerasRead; ++process) {
        if (static_cast<size_t>(process) < cameras.size())
            applyCameraStartValues(variant, cameras[static_cast<size_t>(process)].applied);
        if (infoNodes == nullptr) continue;
        applyPixelFrequencyMaximum(variant, process, *infoNodes, registry);
        applyDebugSourceMaximum(metadata, process, *infoNodes, registry);
    }
    if (board != nullptr && metadata.camerasDone > 0) *board = BoardCells(variant);
}

}  // namespace veko
