// An applet object of a deliverable with its SDK tables built over an empty design.
#pragma once

#include <memory>

#include "applet/FgZoWrapperImpl.h"
#include "unit/parameters/TestSupport.h"

namespace veko::testing {

inline std::unique_ptr<FgZoWrapperImpl> builtObject(const VariantDescriptor& variant) {
    auto object = std::make_unique<FgZoWrapperImpl>(variant);
    object->buildParameterTables();
    return object;
}

}  // namespace veko::testing
