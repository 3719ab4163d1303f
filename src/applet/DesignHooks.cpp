// The applet object's start steps of design-parameter access.
#include "applet/FgZoWrapperImpl.h"
#include "applet/SensorFamily.h"
#include "design/DesignMetadata.h"
#include "handlers/simulator/MetadataStartValues.h"

namespace veko {

void FgZoWrapperImpl::resolveZoParameterIds() {
    try {
        design.attach(std::make_unique<design::ContextDesignRuntime>(context(), [this] { return getLogger(); }));
        // The design's list names these ids.
        const AppletContext::UnnamedLookups named(context());
        design.resolveIds();
    } catch (...) {
        // The start goes on whatever the resolution met.
    }
}

void FgZoWrapperImpl::readDesignMetadata() {
    try {
        if (design.runtime() == nullptr) return;
        const SensorFamily& family = sensorFamily(variant());
        const auto afterCamera = family.afterCameraMetadata;
        design::DesignMetadata metadata = design::readDesignMetadata(*design.runtime(), variant(), [&](int32_t camera) {
            if (afterCamera != nullptr) afterCamera(design, cameras.at(static_cast<size_t>(camera)));
        });
        // Errors of the pass end it and are dropped; what was read before stays.
        applyMetadataStartValues(metadata, variant(), cameras,
                                 family.metadataStartsOutputSelections ? &boardCells : nullptr,
                                 [this](CameraProcess& camera) { return routing_.cameraContext(camera); });
        design.debugModules = std::move(metadata.debugModules);
        design.outputFormatInputs = std::move(metadata.outputFormatInputs);
    } catch (...) {
    }
}

}  // namespace veko
