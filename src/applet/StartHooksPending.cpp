// Placeholders for operations of the applet object whose subsystems are not built yet.
// Whoever defines one of them for real removes it from this file in the same commit.
#include "applet/FgZoWrapperImpl.h"

namespace veko {

bool FgZoWrapperImpl::applyConfiguration(Fg_ConfigFileParser&) { return true; }
void FgZoWrapperImpl::writeConfiguration(Fg_ConfigFileParser&) {}
void FgZoWrapperImpl::resetParametersToDefaults() {}

void FgZoWrapperImpl::buildParameterTables() {}
void FgZoWrapperImpl::resolveZoParameterIds() {}
void FgZoWrapperImpl::buildParameterInfo() {}
void FgZoWrapperImpl::readDesignMetadata() {}

int32_t FgZoWrapperImpl::setParameterWithType(int32_t, const void*, uint32_t, int32_t) { return setLastError(-2070); }
int32_t FgZoWrapperImpl::getParameterWithType(int32_t, void*, uint32_t, int32_t) { return setLastError(-2070); }
int32_t FgZoWrapperImpl::freeParameterStringWithType(int32_t, void*, uint32_t, int32_t) { return setLastError(-2070); }
int32_t FgZoWrapperImpl::processOfPort(int32_t) const { throw -2070; }
int32_t FgZoWrapperImpl::getParameterIdByName(const char*) { return setLastError(-2070); }
const char* FgZoWrapperImpl::getParameterName(int32_t) { setLastError(-2070); return nullptr; }
int32_t FgZoWrapperImpl::getParameterId(int32_t) { return setLastError(-2070); }
int32_t FgZoWrapperImpl::getNrOfParameter() { return 0; }
uint64_t FgZoWrapperImpl::getEventMask(const char*) { setLastError(-2070); return 0; }
const char* FgZoWrapperImpl::getEventName(uint64_t) { setLastError(-2070); return nullptr; }
uint64_t FgZoWrapper::getEventMask(const char*) { setLastError(-2070); return 0; }
const char* FgZoWrapper::getEventName(uint64_t) { setLastError(-2070); return nullptr; }

int32_t FgZoWrapper::saveConfig(void*, const char*) { return setLastError(-5001); }
int32_t FgZoWrapper::loadConfig(void*, const char*) { setLastError(-5000); return -2076; }
int32_t FgZoWrapper::getParameterInfoXML(void*, int32_t, char*, size_t*) { return setLastError(-2075); }

}  // namespace veko
