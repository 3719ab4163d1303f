// What differs between the area-scan and the line-scan deliverables beyond their records:
// one record per sensor family, chosen once from the deliverable's sensor.
#pragma once

#include <span>

#include "design/DesignState.h"
#include "dispatch/ConfigurationKeys.h"
#include "dispatch/DefaultsPass.h"
#include "handlers/CameraProcess.h"
#include "handlers/ParameterRow.h"
#include "parameters/info/TreePrototype.h"
#include "variants/VariantDescriptor.h"

namespace veko {

struct SensorFamily {
    std::span<const handlers::RowsFunction> topics;  // the features whose rows the table takes
    std::span<const dispatch::DefaultCall> defaults;  // the start's defaults pass, in order
    std::span<const dispatch::ConfigurationKeyRow> configurationKeys;  // the port sections' key table
    parameters::FixedPortBuilder tree;  // the fixed categories of a port's parameter-information tree
    // Run after the metadata pass has read a camera; null when the family has no such step.
    void (*afterCameraMetadata)(const design::DesignState& design, CameraProcess& camera);
    // The metadata pass gives the board-wide output selections their start values once camera 0
    // is read; the line trigger module's outputs keep what construction gave them.
    bool metadataStartsOutputSelections;
};

const SensorFamily& sensorFamily(const VariantDescriptor& variant);

}  // namespace veko
