// The applet object's GenApi description of a port, copied into the caller's buffer.
#include <cstring>
#include <string>

#include "applet/FgZoWrapper.h"
#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {
namespace {

constexpr int32_t kBufferTooSmall = -500;
constexpr int32_t kInvalid = -2070;
constexpr int32_t kNoDescription = -2075;

}  // namespace

int32_t FgZoWrapper::getParameterInfoXML(void* /*handle*/, int32_t port, char* buffer, size_t* length) {
    if (length == nullptr) return setLastError(kInvalid);
    if (*length == 0 && buffer != nullptr) return setLastError(kBufferTooSmall);
    if (getParameterInfoRoot(port) == nullptr) return setLastError(kNoDescription);
    // Built anew on every call so it shows the limits and access flags of this moment.
    const std::string document = ParameterInfoBuilderXML(*getParameterInfoRegistry(), *this, port).buildXml();
    if (buffer != nullptr) {
        if (document.size() >= *length) return setLastError(kBufferTooSmall);
        std::memcpy(buffer, document.c_str(), document.size() + 1);
        std::memset(buffer + document.size() + 1, 0, *length - document.size() - 1);
    }
    *length = document.size() + 1;
    return setLastError(0);
}

}  // namespace veko
