// The object's port sections of a configuration file, over the deliverable's key table.
#include "applet/FgZoWrapperImpl.h"
#include "dispatch/ConfigurationFile.h"

namespace veko {

void FgZoWrapperImpl::writeConfiguration(Fg_ConfigFileParser& parser) {
    const std::vector<dispatch::ConfigurationKey> keys = dispatch::configurationKeys(variant_, parameterTable_);
    const int32_t status = dispatch::writeConfigurationSections(
        parser, keys, cameras, [this](CameraProcess& camera) { return routing_.cameraContext(camera); });
    // The save turns the code into its result and keeps the previous file.
    if (status != 0) throw static_cast<int>(status);
}

bool FgZoWrapperImpl::applyConfiguration(Fg_ConfigFileParser& parser) {
    const std::vector<dispatch::ConfigurationKey> keys = dispatch::configurationKeys(variant_, parameterTable_);
    return dispatch::applyConfigurationSections(
        parser, keys, cameras, [this](CameraProcess& camera) { return routing_.cameraContext(camera); }, getLogger());
}

}  // namespace veko
