// Set, get and string release of the applet object: the lock and the last error around
// the routing of the dispatch layer. Nothing but a status leaves these operations.
#include "applet/FgZoWrapperImpl.h"

namespace veko {
namespace {

// Runs an operation under the wrapper lock; a thrown code becomes the status and the last error.
template <typename Body>
int32_t underLock(FgZoWrapperImpl& applet, Body&& body) {
    try {
        templates::platform::CriticalSectionGuard guard(applet.wrapperLock);
        return body();
    } catch (int code) {
        return applet.setLastError(code);
    } catch (...) {
        return applet.setLastError(FG_ERR_INVALID);
    }
}

}  // namespace

int32_t FgZoWrapperImpl::setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) {
    if (value == nullptr) return setLastError(FG_ERR_INVALID);
    return underLock(*this, [&] { return setLastError(dispatch::setParameter(routing_, id, value, port, type)); });
}

int32_t FgZoWrapperImpl::getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) {
    if (value == nullptr) return setLastError(FG_ERR_INVALID);
    return underLock(*this, [&] { return setLastError(dispatch::getParameter(routing_, id, value, port, type)); });
}

// The handed-out strings are shared with the get path, so they are only touched under the lock.
int32_t FgZoWrapperImpl::freeParameterStringWithType(int32_t id, void* value, uint32_t port, int32_t type) {
    return underLock(*this, [&] {
        bool stores = false;
        const int32_t status = dispatch::freeParameterString(routing_, id, value, port, type, stores);
        return stores ? setLastError(status) : status;
    });
}

}  // namespace veko
