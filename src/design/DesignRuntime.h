// What design-parameter access needs of the runtime binding: the name lookup, typed
// set and get on the runtime handle, and the applet's level-4 log line.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "services/AppletContext.h"

namespace veko::tools::logging {
class Logger;
}

namespace veko::design {

class DesignRuntime {
public:
    virtual ~DesignRuntime() = default;
    virtual int32_t parameterIdByName(const char* name) const = 0;
    // Return the runtime's result; -12 when the runtime lacks the function.
    virtual int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const = 0;
    virtual int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const = 0;
    // A command's pulse, which leaves no setting behind to be put back.
    virtual int32_t pulseParameter(int32_t id, const void* value, uint32_t port, int32_t type) const {
        return setParameterWithType(id, value, port, type);
    }
    // Whether a level-4 line would pass; asked before a line is built.
    virtual bool warningEnabled() const = 0;
    // Logs the message at level 4 behind "thread-id=<tid>|".
    virtual void warn(std::string_view message) const = 0;
};

// The runtime binding of an applet object; level-4 lines go to the logger the callback gives
// (asked only when a line is to be written).
class ContextDesignRuntime final : public DesignRuntime {
public:
    using LoggerSource = std::function<tools::logging::Logger*()>;
    ContextDesignRuntime(const AppletContext& context, LoggerSource logger)
        : context_(context), logger_(std::move(logger)) {}
    int32_t parameterIdByName(const char* name) const override;
    int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const override;
    int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const override;
    int32_t pulseParameter(int32_t id, const void* value, uint32_t port, int32_t type) const override {
        return context_.pulseParameter(id, value, port, type);
    }
    bool warningEnabled() const override;
    void warn(std::string_view message) const override;

private:
    const AppletContext& context_;
    LoggerSource logger_;
};

}  // namespace veko::design
