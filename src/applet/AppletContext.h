// The runtime binding of one applet object: tornel5 bound by name, the handles of
// the start, the parameter-information registry and the last error.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "tornel5.h"

namespace veko {

class ParameterInfoRegistry;

// tornel5 exports bound by name into fixed slots; missing exports stay null.
struct RuntimeFunctionTable {
    static constexpr int kSlots = 109;
    void* slots[kSlots] = {};

    template <typename F>
    F get(int slot) const { return reinterpret_cast<F>(slots[slot]); }

    enum Slot : int {
        AppletId = 4, SetParameter = 5, SetParameterWithType = 6, GetParameter = 7, GetParameterWithType = 8,
        FreeParameterStringWithType = 9, SaveConfig = 11, LoadConfig = 12, Acquire = 13, StopAcquire = 14,
        LastPicNumberEx = 15, LastPicNumberBlockingEx = 16, FreeGrabber = 19, LastErrorNumber = 20,
        StatusEx = 29, AcquireEx = 30, StopAcquireEx = 31, ParameterInfo = 32, AllocShading = 33,
        FreeShading = 34, ShadGetMaxLine = 35, ShadSetSubValueLine = 36, ShadSetMultValueLine = 37,
        ShadSetFixedPatternNoiseLine = 38, ShadGetAccess = 39, ShadFreeAccess = 40, ShadWriteActLine = 41
    };
};

// The object's last error number; read from any thread.
class LastErrorCell {
public:
    int32_t set(int32_t code) { value_.store(code, std::memory_order_relaxed); return code; }
    int32_t get() const { return value_.load(std::memory_order_relaxed); }
private:
    std::atomic<int32_t> value_{0};
};

struct AppletContext {
    explicit AppletContext(int32_t cameraProcesses);
    ~AppletContext();
    AppletContext(const AppletContext&) = delete;
    AppletContext& operator=(const AppletContext&) = delete;

    std::unique_ptr<RuntimeFunctionTable> functionTable;
    void* runtimeHandle = nullptr;
    void* boardHandle = nullptr;
    void* designImageHandle = nullptr;
    void* runtimeModule = nullptr;
    Fg_InitHandleSlaveAware_t initHandleSlaveAware = nullptr;
    Fg_InitHandle_t initHandle = nullptr;
    Fg_getParameterIdByName_t parameterIdByName = nullptr;
    Fg_getLastErrorNumber_t lastErrorNumber = nullptr;
    std::unique_ptr<ParameterInfoRegistry> parameterInfoRegistry;
    LastErrorCell lastError;
};

}  // namespace veko
