/*
 * Forwards name lookup and typed access to the applet context unchanged, and sends warnings to
 * whatever logger the callback supplies at that moment.
 */
#include "design/DesignRuntime.h"

#include "logging/Logger.h"

namespace veko::design {

int32_t ContextDesignRuntime::parameterIdByName(const char* name) const { return context_.parameterIdByName(name); }

int32_t ContextDesignRuntime::setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const {
    return context_.setDesignParameter(id, value, port, type);
}

int32_t ContextDesignRuntime::getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const {
    return context_.getParameterWithType(id, value, port, type);
}

// An empty callback or a null logger counts as disabled. The callback is tested first because
// calling an empty std::function throws.
bool ContextDesignRuntime::warningEnabled() const {
    tools::logging::Logger* logger = logger_ ? logger_() : nullptr;
    return logger != nullptr && logger->isEnabled(4);
}

void ContextDesignRuntime::warn(std::string_view message) const {
    tools::logging::logMessage(logger_ ? logger_() : nullptr, 4, message);
}

}  // namespace veko::design
