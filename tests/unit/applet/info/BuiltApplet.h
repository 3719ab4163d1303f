// An applet object of a deliverable with its parameter-information trees built, the
// direct-register switch off.
#pragma once

#include <memory>

#include "applet/FgZoWrapperImpl.h"
#include "support/EnvironmentGuard.h"

namespace veko::testing {

inline std::unique_ptr<FgZoWrapperImpl> builtApplet(VariantId id) {
    test::EnvironmentGuard dra("VEKO_ENABLE_DRA", nullptr);
    auto applet = std::make_unique<FgZoWrapperImpl>(*findVariant(id));
    applet->buildParameterInfo();
    return applet;
}

}  // namespace veko::testing
