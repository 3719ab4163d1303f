// The applet object's start steps of design-parameter access, over its runtime binding.
#include "applet/FgZoWrapperImpl.h"
#include "design/DesignMetadata.h"
#include "handlers/area/TriggerReset.h"
#include "tools/logging/Logger.h"

namespace veko {

namespace design {

int32_t WrapperDesignRuntime::parameterIdByName(const char* name) const {
    return wrapper_.runtimeGetParameterIdByName(name);
}

// Goes straight to the runtime binding and not through the applet's own setParameterWithType, so
// neither the wrapper lock nor the applet's parameter routing is involved.
int32_t WrapperDesignRuntime::setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const {
    return wrapper_.runtimeSetParameterWithType(id, value, port, type);
}

int32_t WrapperDesignRuntime::getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const {
    return wrapper_.runtimeGetParameterWithType(id, value, port, type);
}

// Tests the same level 4 that warn logs at, so a caller can avoid composing a message that would
// be dropped. A null logger counts as disabled.
bool WrapperDesignRuntime::warningEnabled() const {
    tools::logging::Logger* logger = wrapper_.getLogger();
    return logger != nullptr && logger->isEnabled(4);
}

void WrapperDesignRuntime::warn(std::string_view message) const {
    tools::logging::logMessage(wrapper_.getLogger(), 4, message);
}

}  // namespace design

// The runtime adapter is attached before the ids are resolved, and it calls back into this object
// for its lookups. An exception in any step skips the remaining ones without stopping the start.
void FgZoWrapperImpl::resolveZoParameterIds() {
    try {
        design.prepare(variant());
        design.attach(std::make_unique<design::WrapperDesignRuntime>(*this));
        design.resolveIds();
    } catch (...) {
        // The start goes on whatever the resolution met.
    }
}

void FgZoWrapperImpl::readDesignMetadata() {
    try {
        // No runtime is present when the attach step did not succeed, and the pass is then
        // skipped.
        if (design.runtime() == nullptr) return;
        // Gives the pass the caches, node map and registry of this object, plus a callback that
        // resets the trigger of one camera.
        const design::MetadataTargets targets{
            sdkParameterCache, &boardParameterCache, &parameterInfoNodes, getParameterInfoRegistry(),
            [this](int32_t camera) { resetTriggerAfterMetadata(*this, camera); }};
        design::discoverDesignMetadata(*design.runtime(), variant(), design, targets);
    } catch (...) {
        // Errors of the pass end it and are dropped.
    }
}

}  // namespace veko
