// The object's port sections of a configuration file, over the deliverable's key table.
#include "applet/FgZoWrapperImpl.h"
#include "applet/SensorFamily.h"
#include "dispatch/ConfigurationFile.h"

namespace veko {

const dispatch::ConfigurationKeys& FgZoWrapperImpl::configurationKeys() {
    if (!configurationKeys_)
        configurationKeys_ =
            dispatch::configurationKeys(variant_, parameterTable_, sensorFamily(variant_).configurationKeys);
    return *configurationKeys_;
}

void FgZoWrapperImpl::writeConfiguration(Fg_ConfigFileParser& parser) {
    const int32_t status = dispatch::writeConfigurationSections(
        parser, configurationKeys().inFileOrder, cameras,
        [this](CameraProcess& camera) { return routing_.cameraContext(camera); }, getLogger());
    // The save turns the code into its result and keeps the previous file.
    if (status != 0) throw static_cast<int>(status);
}

bool FgZoWrapperImpl::applyConfiguration(Fg_ConfigFileParser& parser) {
    return dispatch::applyConfigurationSections(
        parser, configurationKeys(), cameras, [this](CameraProcess& camera) { return routing_.cameraContext(camera); }, getLogger());
}

}  // namespace veko
