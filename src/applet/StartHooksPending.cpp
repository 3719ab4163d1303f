// Placeholders for operations of the applet object whose subsystems are not built yet.
// Whoever defines one of them for real removes it from this file in the same commit.
#include "applet/FgZoWrapperImpl.h"

namespace veko {

bool FgZoWrapperImpl::applyConfiguration(Fg_ConfigFileParser&) { return true; }
void FgZoWrapperImpl::writeConfiguration(Fg_ConfigFileParser&) {}
void FgZoWrapperImpl::resetParametersToDefaults() {}

void FgZoWrapperImpl::resolveZoParameterIds() {}
void FgZoWrapperImpl::buildParameterInfo() {}
void FgZoWrapperImpl::readDesignMetadata() {}

int32_t FgZoWrapper::getParameterInfoXML(void*, int32_t, char*, size_t*) { return setLastError(-2075); }

}  // namespace veko
