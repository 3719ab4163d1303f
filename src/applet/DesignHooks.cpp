// The applet object's start steps of design-parameter access.
#include "applet/FgZoWrapperImpl.h"
#include "design/DesignMetadata.h"
#include "handlers/area/MetadataStartValues.h"
#include "handlers/area/TriggerReset.h"

namespace veko {

void FgZoWrapperImpl::resolveZoParameterIds() {
    try {
        design.attach(std::make_unique<design::ContextDesignRuntime>(context(), [this] { return getLogger(); }));
        design.resolveIds();
    } catch (...) {
        // The start goes on whatever the resolution met.
    }
}

void FgZoWrapperImpl::readDesignMetadata() {
    try {
        if (design.runtime() == nullptr) return;
        // The area trigger unit is left in its start state after each camera; the line trigger
        // module has no such step.
        const bool areaTrigger = variant().sensor == Sensor::Area;
        design::DesignMetadata metadata = design::readDesignMetadata(*design.runtime(), variant(), [&](int32_t camera) {
            if (areaTrigger) resetTriggerAfterMetadata(design, cameras.at(static_cast<size_t>(camera)));
        });
        // Errors of the pass end it and are dropped; what was read before stays.
        applyMetadataStartValues(metadata, variant(), cameras, &boardCells, &parameterInfoNodes,
                                 getParameterInfoRegistry());
        design.debugModules = std::move(metadata.debugModules);
        design.outputFormatInputs = std::move(metadata.outputFormatInputs);
    } catch (...) {
    }
}

}  // namespace veko
