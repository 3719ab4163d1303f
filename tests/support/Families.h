// The sensor family's tables of a deliverable, as the applet object picks them.
#pragma once

#include <span>

#include "dispatch/DefaultsPass.h"
#include "handlers/FamilyTopics.h"
#include "handlers/ParameterTable.h"
#include "parameters/info/AreaScanParameterTree.h"
#include "parameters/info/LineScanParameterTree.h"
#include "parameters/info/TreePrototype.h"

namespace veko::test {

// Each function maps a deliverable's sensor to the area-scan or line-scan variant of one table, so
// tests get topics, defaults and tree builder that belong together.
inline std::span<const handlers::RowsFunction> topicsOf(const VariantDescriptor& variant) {
    return variant.sensor == Sensor::Line ? handlers::lineScanTopics() : handlers::areaScanTopics();
}

// Sensor::Line is the one value tested for; anything else gets the area-scan defaults.
inline std::span<const dispatch::DefaultCall> defaultsOf(const VariantDescriptor& variant) {
    return variant.sensor == Sensor::Line ? dispatch::lineScanDefaults() : dispatch::areaScanDefaults();
}

// Hands back the builder function itself; the caller decides when to run it.
inline parameters::FixedPortBuilder treeBuilderOf(const VariantDescriptor& variant) {
    return variant.sensor == Sensor::Line ? parameters::buildLineScanPort : parameters::buildAreaScanPort;
}

}  // namespace veko::test
