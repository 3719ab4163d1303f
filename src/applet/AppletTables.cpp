// The applet object's SDK tables: the build at start and the lookups behind the name, id,
// port and event exports. The lookups take no lock: the tables never change after start.
#include <cstring>

#include "applet/FgZoWrapperImpl.h"
#include "templates/platform/PlatformUtilities.h"
#include "parameters/SdkTableBuild.h"
#include "ravena.h"
#include "logging/Logger.h"

namespace veko {
void FgZoWrapperImpl::buildParameterTables() {
    using namespace parameters;
    // The deliverable's part was bound at construction; the start adds its own over it.
    TableBuildSettings settings;
    settings.settings = &settingsStore;
    settings.section = appletBaseName;
    settings.directRegisterAccess = directRegisterAccess();
    settings.enableDzoa = environmentSwitchOn("VEKO_ENABLE_DZOA");

    DesignSources design = ravenaSources(getDesignImageHandle());
    design.runtimeIdByName = [this](const char* name) { return runtimeGetParameterIdByName(name); };
    design.runtimeTree = [this]() -> const ParameterInfoNode* { return runtimeGetParameterInfo(); };

    buildStartTables(sdk, settings, design,
                     [this](const std::string& message) { tools::logging::logMessage(getLogger(), 4, message); });
}

int32_t FgZoWrapperImpl::getParameterIdByName(const char* name) {
    const auto id = sdk.idByName(name);
    setLastError(id ? 0 : FG_ERR_INVALID);
    return id.value_or(FG_ERR_INVALID);
}

const char* FgZoWrapperImpl::getParameterName(int32_t index) {
    const std::string* name = sdk.nameByIndex(index);
    setLastError(name != nullptr ? 0 : FG_ERR_INVALID);
    return name != nullptr ? name->c_str() : nullptr;
}

int32_t FgZoWrapperImpl::getParameterId(int32_t index) {
    const auto id = sdk.idByIndex(index);
    setLastError(id ? 0 : FG_ERR_INVALID);
    return id.value_or(FG_ERR_INVALID);
}

int32_t FgZoWrapperImpl::getNrOfParameter() { return sdk.parameterCount(); }

int32_t FgZoWrapperImpl::processOfPort(int32_t port) const { return dispatch::processOfPort(sdk, port); }

handlers::CameraContext FgZoWrapperImpl::cameraContext(int32_t port) {
    return routing_.cameraContext(cameras.at(static_cast<size_t>(processOfPort(port))));
}

uint64_t FgZoWrapperImpl::getEventMask(const char* name) {
    const auto mask = sdk.eventMask(name);
    setLastError(mask ? 0 : FG_ERR_INVALID);
    return mask.value_or(0);
}

const char* FgZoWrapperImpl::getEventName(uint64_t mask) {
    const std::string* name = sdk.eventName(mask);
    setLastError(name != nullptr ? 0 : FG_ERR_INVALID);
    return name != nullptr ? name->c_str() : nullptr;
}

// Defaults of an applet class without event maps: the design's own list, gaps stepped over.
uint64_t FgZoWrapper::getEventMask(const char* name) {
    if (name == nullptr) return 0;
    for (uint32_t i = 0; i < parameters::kMaxDesignEvents; ++i) {
        const RavenaDesignEvent* event = getDesignEvent(getDesignImageHandle(), i);
        if (event != nullptr && event->name != nullptr && std::strcmp(event->name, name) == 0) return uint64_t{1} << i;
    }
    return 0;
}

const char* FgZoWrapper::getEventName(uint64_t mask) {
    for (uint32_t i = 0; i < parameters::kMaxDesignEvents; ++i) {
        const RavenaDesignEvent* event = getDesignEvent(getDesignImageHandle(), i);
        if (event != nullptr && (uint64_t{1} << i) == mask) return event->name;
    }
    return nullptr;
}

}  // namespace veko
