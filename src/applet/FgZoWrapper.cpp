#include "applet/FgZoWrapper.h"

#include <dlfcn.h>

#include <atomic>
#include <string>
#include <utility>

#include "parameters/info/ParameterInfoRegistry.h"
#include "tools/logging/Logger.h"

namespace veko {
namespace {

// Exports bound by name into their fixed slots.
struct SlotName {
    int slot;
    const char* name;
};
constexpr SlotName kBoundExports[] = {
    {RuntimeFunctionTable::AppletId, "Fg_getAppletId"},
    {RuntimeFunctionTable::SetParameter, "Fg_setParameter"},
    {RuntimeFunctionTable::SetParameterWithType, "Fg_setParameterWithType"},
    {RuntimeFunctionTable::GetParameter, "Fg_getParameter"},
    {RuntimeFunctionTable::GetParameterWithType, "Fg_getParameterWithType"},
    {RuntimeFunctionTable::FreeParameterStringWithType, "Fg_freeParameterStringWithType"},
    {RuntimeFunctionTable::SaveConfig, "Fg_saveConfig"},
    {RuntimeFunctionTable::LoadConfig, "Fg_loadConfig"},
    {RuntimeFunctionTable::Acquire, "Fg_Acquire"},
    {RuntimeFunctionTable::StopAcquire, "Fg_stopAcquire"},
    {RuntimeFunctionTable::LastPicNumberEx, "Fg_getLastPicNumberEx"},
    {RuntimeFunctionTable::LastPicNumberBlockingEx, "Fg_getLastPicNumberBlockingEx"},
    {RuntimeFunctionTable::FreeGrabber, "Fg_FreeGrabber"},
    {RuntimeFunctionTable::LastErrorNumber, "Fg_getLastErrorNumber"},
    {RuntimeFunctionTable::StatusEx, "Fg_getStatusEx"},
    {RuntimeFunctionTable::AcquireEx, "Fg_AcquireEx"},
    {RuntimeFunctionTable::StopAcquireEx, "Fg_stopAcquireEx"},
    {RuntimeFunctionTable::ParameterInfo, "Fg_getParameterInfo"},
    {RuntimeFunctionTable::AllocShading, "Fg_AllocShading"},
    {RuntimeFunctionTable::FreeShading, "Fg_FreeShading"},
    {RuntimeFunctionTable::ShadGetMaxLine, "Shad_GetMaxLine"},
    {RuntimeFunctionTable::ShadSetSubValueLine, "Shad_SetSubValueLine"},
    {RuntimeFunctionTable::ShadSetMultValueLine, "Shad_SetMultValueLine"},
    {RuntimeFunctionTable::ShadSetFixedPatternNoiseLine, "Shad_SetFixedPatternNoiseLine"},
    {RuntimeFunctionTable::ShadGetAccess, "Shad_GetAccess"},
    {RuntimeFunctionTable::ShadFreeAccess, "Shad_FreeAccess"},
    {RuntimeFunctionTable::ShadWriteActLine, "Shad_WriteActLine"},
};

std::atomic<void*> gLastBoardHandle{nullptr};
std::atomic<void*> gLastDesignImageHandle{nullptr};

void* exchangeCell(std::atomic<void*>& cell, void* handle) {
    if (handle != nullptr) cell.store(handle, std::memory_order_release);
    return cell.load(std::memory_order_acquire);
}

}  // namespace

void* lastBoardHandle(void* handle) { return exchangeCell(gLastBoardHandle, handle); }
void* lastDesignImageHandle(void* handle) { return exchangeCell(gLastDesignImageHandle, handle); }

FgZoWrapper::FgZoWrapper(int32_t cameraProcesses) : context_(std::make_unique<AppletContext>(cameraProcesses)) {}

FgZoWrapper::~FgZoWrapper() {
    context_.reset();
    parameterInfoNodes.clear();
}

tools::logging::Logger* FgZoWrapper::getLogger() {
    tools::logging::Logger* logger = logger_.load(std::memory_order_acquire);
    if (logger == nullptr) {
        logger = tools::logging::getLogger("veko.wrapper.FgZoWrapper");
        logger_.store(logger, std::memory_order_release);
    }
    return logger;
}

int32_t FgZoWrapper::loadRuntimeLibrary(const char* libraryName) {
    context_->runtimeModule = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (context_->runtimeModule == nullptr) {
        tools::logging::logMessage(getLogger(), 6, std::string("error opening dll '") + libraryName + "'");
        return setLastError(FG_ERR_RUNTIME_MISSING);
    }
    for (const SlotName& entry : kBoundExports)
        context_->functionTable->slots[entry.slot] = dlsym(context_->runtimeModule, entry.name);
    context_->parameterIdByName =
        reinterpret_cast<Fg_getParameterIdByName_t>(dlsym(context_->runtimeModule, "Fg_getParameterIdByName"));
    return 0;
}

int32_t FgZoWrapper::initRuntimeHandle(const char* imageName, void* board, void* image, int32_t flags) {
    AppletContext& c = *context_;
    c.initHandleSlaveAware =
        reinterpret_cast<Fg_InitHandleSlaveAware_t>(dlsym(c.runtimeModule, "Fg_InitHandleSlaveAware"));
    c.initHandle = reinterpret_cast<Fg_InitHandle_t>(dlsym(c.runtimeModule, "Fg_InitHandle"));
    c.lastErrorNumber = reinterpret_cast<Fg_getLastErrorNumber_t>(dlsym(c.runtimeModule, "Fg_getLastErrorNumber"));
    if (c.initHandleSlaveAware == nullptr && c.initHandle == nullptr) {
        tools::logging::logMessage(getLogger(), 6,
                                   "cannot resolve function 'Fg_InitHandle' and/or 'Fg_InitHandleSlaveAware'");
        return setLastError(FG_ERR_RUNTIME_MISSING);
    }
    c.runtimeHandle = c.initHandleSlaveAware != nullptr ? c.initHandleSlaveAware(imageName, board, image, flags)
                                                        : c.initHandle(imageName, board, image);
    if (c.runtimeHandle != nullptr) {
        lastBoardHandle(board);
        lastDesignImageHandle(image);
        return 0;
    }
    const char* function = c.initHandleSlaveAware != nullptr ? "Fg_InitHandleSlaveAware" : "Fg_InitHandle";
    tools::logging::logMessage(getLogger(), 5,
                               std::string("error calling '") + function + "' (hapName = '" + imageName + "')");
    int32_t status = c.lastErrorNumber != nullptr ? c.lastErrorNumber(nullptr) : FG_ERR_DESIGN_IMAGE;
    // No handle is a failure even when the runtime reports no error number.
    if (status >= 0) status = FG_ERR_DESIGN_IMAGE;
    return setLastError(status);
}

void FgZoWrapper::bindHandles(void* board, void* image) {
    context_->boardHandle = board;
    context_->designImageHandle = image;
}

int32_t FgZoWrapper::releaseRuntimeHandle() {
    auto release = getRuntimeFunctionTable().get<Fg_FreeGrabber_t>(RuntimeFunctionTable::FreeGrabber);
    void* const handle = std::exchange(context_->runtimeHandle, nullptr);
    if (release == nullptr || handle == nullptr) return 0;
    try {
        return release(handle);
    } catch (...) {
        return FG_ERR_INVALID;
    }
}

ParameterInfoNode* FgZoWrapper::getParameterInfoRoot(int32_t port) const {
    return context_->parameterInfoRegistry->rootNode(port);
}

int32_t FgZoWrapper::runtimeGetParameterIdByName(const char* name) const {
    if (context_->parameterIdByName == nullptr) return 0;
    return context_->parameterIdByName(context_->runtimeHandle, name);
}

int32_t FgZoWrapper::runtimeSetParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const {
    auto f = getRuntimeFunctionTable().get<Fg_setParameterWithType_t>(RuntimeFunctionTable::SetParameterWithType);
    return f != nullptr ? f(context_->runtimeHandle, id, value, port, type) : FG_ERR_RUNTIME_FUNCTION_MISSING;
}

int32_t FgZoWrapper::runtimeGetParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const {
    auto f = getRuntimeFunctionTable().get<Fg_getParameterWithType_t>(RuntimeFunctionTable::GetParameterWithType);
    return f != nullptr ? f(context_->runtimeHandle, id, value, port, type) : FG_ERR_RUNTIME_FUNCTION_MISSING;
}

int32_t FgZoWrapper::runtimeFreeParameterStringWithType(int32_t id, void* value, uint32_t port, int32_t type) const {
    auto f = getRuntimeFunctionTable().get<Fg_freeParameterStringWithType_t>(
        RuntimeFunctionTable::FreeParameterStringWithType);
    return f != nullptr ? f(context_->runtimeHandle, id, value, port, type) : FG_ERR_RUNTIME_FUNCTION_MISSING;
}

ParameterInfoNode* FgZoWrapper::runtimeGetParameterInfo() const {
    auto f = getRuntimeFunctionTable().get<Fg_getParameterInfo_t>(RuntimeFunctionTable::ParameterInfo);
    return f != nullptr ? f(context_->runtimeHandle, 0) : nullptr;
}

int32_t FgZoWrapper::runtimeGetLastErrorNumber() const {
    auto f = getRuntimeFunctionTable().get<Fg_getLastErrorNumber_t>(RuntimeFunctionTable::LastErrorNumber);
    if (f == nullptr || context_->runtimeHandle == nullptr) return FG_ERR_RUNTIME_FUNCTION_MISSING;
    return f(context_->runtimeHandle);
}

// Shading is not available on this board.
void* FgZoWrapper::allocShading() { return nullptr; }
int32_t FgZoWrapper::freeShading() { return FG_ERR_NOT_AVAILABLE; }
int32_t FgZoWrapper::setSubValueLine() { return FG_ERR_NOT_AVAILABLE; }
int32_t FgZoWrapper::setMultValueLine() { return FG_ERR_NOT_AVAILABLE; }
int32_t FgZoWrapper::setFixedPatternNoiseLine() { return FG_ERR_NOT_AVAILABLE; }
int32_t FgZoWrapper::getMaxLine() { return FG_ERR_NOT_AVAILABLE; }
int32_t FgZoWrapper::getAccess() { return FG_ERR_NOT_AVAILABLE; }
int32_t FgZoWrapper::freeAccess() { return FG_ERR_NOT_AVAILABLE; }
int32_t FgZoWrapper::writeActLine() { return FG_ERR_NOT_AVAILABLE; }

}  // namespace veko
