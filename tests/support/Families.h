// The sensor family's tables of a deliverable, as the applet object picks them.
#pragma once

#include <span>

#include "dispatch/DefaultsPass.h"
#include "handlers/FamilyTopics.h"
#include "handlers/ParameterTable.h"

namespace veko::test {

inline std::span<const handlers::RowsFunction> topicsOf(const VariantDescriptor& variant) {
    return variant.sensor == Sensor::Line ? handlers::lineScanTopics() : handlers::areaScanTopics();
}

inline std::span<const dispatch::DefaultCall> defaultsOf(const VariantDescriptor& variant) {
    return variant.sensor == Sensor::Line ? std::span<const dispatch::DefaultCall>{} : dispatch::areaScanDefaults();
}

}  // namespace veko::test
