// What design-parameter access needs of the runtime binding: the name lookup, typed
// set and get on the runtime handle, and the applet's level-4 log line.
#pragma once

#include <cstdint>
#include <string_view>

namespace veko {
class FgZoWrapper;
}

namespace veko::design {

class DesignRuntime {
public:
    virtual ~DesignRuntime() = default;
    virtual int32_t parameterIdByName(const char* name) const = 0;
    // Return the runtime's result; -12 when the runtime lacks the function.
    virtual int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const = 0;
    virtual int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const = 0;
    // Whether a level-4 line would pass; asked before a line is built.
    virtual bool warningEnabled() const = 0;
    // Logs the message at level 4 behind "thread-id=<tid>|".
    virtual void warn(std::string_view message) const = 0;
};

// The binding of an applet object.
class WrapperDesignRuntime final : public DesignRuntime {
public:
    explicit WrapperDesignRuntime(FgZoWrapper& wrapper) : wrapper_(wrapper) {}
    int32_t parameterIdByName(const char* name) const override;
    int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const override;
    int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const override;
    bool warningEnabled() const override;
    void warn(std::string_view message) const override;

private:
    FgZoWrapper& wrapper_;
};

}  // namespace veko::design
