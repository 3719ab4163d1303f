#include "handlers/simulator/MetadataStartValues.h"

#include "parameters/SdkParameters.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {
namespace {

void applyCameraStartValues(const VariantDescriptor& variant, AppliedValues& applied) {
    applied.startSimulator(variant);
    if (variant.colour == Colour::Bayer) applied.bayerPhase = 2;
}

void applyPixelFrequencyMaximum(const VariantDescriptor& variant, int32_t process,
                                parameters::ParameterInfoIndex& infoNodes, ParameterInfoRegistry* registry) {
    const auto port = infoNodes.find(process);
    if (port == infoNodes.end()) return;
    const auto node = port->second.find(static_cast<int32_t>(parameters::SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY));
    if (node == port->second.end() || node->second == nullptr || node->second->type != PARAMETER_INFO_DOUBLE) return;
    if (registry != nullptr)
        registry->setDoubleMaximum(node->second, variant.simulator.pixelFrequencyMaximum);
    else
        node->second->u.floating.maximum = variant.simulator.pixelFrequencyMaximum;
}

}  // namespace

void applyMetadataStartValues(const design::DesignMetadata& metadata, const VariantDescriptor& variant,
                              std::span<CameraProcess> cameras, BoardCells* board,
                              parameters::ParameterInfoIndex* infoNodes, ParameterInfoRegistry* registry) {
    for (int32_t process = 0; process < metadata.camerasRead; ++process) {
        if (static_cast<size_t>(process) < cameras.size())
            applyCameraStartValues(variant, cameras[static_cast<size_t>(process)].applied);
        if (infoNodes != nullptr) applyPixelFrequencyMaximum(variant, process, *infoNodes, registry);
    }
    if (board != nullptr && metadata.camerasDone > 0) *board = BoardCells(variant);
}

}  // namespace veko
