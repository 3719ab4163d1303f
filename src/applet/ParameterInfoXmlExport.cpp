// The applet object's GenApi description of a port, copied into the caller's buffer.
#include <cstring>
#include <memory>
#include <string>

#include "applet/FgZoWrapper.h"
#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {
int32_t FgZoWrapper::getParameterInfoXML(void* /*handle*/, int32_t port, char* buffer, size_t* length) {
    if (length == nullptr) return setLastError(FG_ERR_INVALID);
    if (*length == 0 && buffer != nullptr) return setLastError(FG_ERR_BUFFER_TOO_SMALL);
    if (getParameterInfoRoot(port) == nullptr) return setLastError(FG_ERR_INVALID_SELECTION);
    // Kept while the port's tree is unchanged, so the size query and the fill build it once
    // and both show the limits and access flags of this moment.
    const auto kept = portXmlDocument(*getParameterInfoRegistry(), getAppletName(), port, getLogger());
    const std::string& document = kept->text;
    if (buffer != nullptr) {
        if (document.size() >= *length) return setLastError(FG_ERR_BUFFER_TOO_SMALL);
        std::memcpy(buffer, document.c_str(), document.size() + 1);
        std::memset(buffer + document.size() + 1, 0, *length - document.size() - 1);
    }
    *length = document.size() + 1;
    return setLastError(0);
}

}  // namespace veko
