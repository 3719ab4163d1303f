/*
 * Binds the runtime library by name and forwards parameter calls to it. loadRuntimeLibrary has to
 * succeed before initRuntimeHandle, which looks up its start functions in the opened module and
 * stores the handle that the forwarders pass on. Failed reads and writes go through noteFailure,
 * which counts them and may throw; settings also pass through the journal. releaseRuntimeHandle
 * has to run before the destructor unloads the library.
 */
#include "services/AppletContext.h"

#include <dlfcn.h>

#include <string>
#include <utility>

#include "logging/Logger.h"
#include "ravena.h"

namespace veko {
namespace {

struct SlotName {
    int slot;
    const char* name;
};
// Expands the same list as the Slot enum in the header, so each export's name is paired with the
// slot that the forwarders read.
constexpr SlotName kBoundExports[] = {
#define VEKO_RUNTIME_EXPORT(Slot, Index, ExportName) {Index, #ExportName},
#include "services/RuntimeExports.def"
};

std::atomic<void*> gLastBoardHandle{nullptr};
std::atomic<void*> gLastDesignImageHandle{nullptr};

// Returns the handle held after the call, not the one replaced; null only reads.
void* exchangeCell(std::atomic<void*>& cell, void* handle) {
    if (handle != nullptr) cell.store(handle, std::memory_order_release);
    return cell.load(std::memory_order_acquire);
}

}  // namespace

void* lastBoardHandle(void* handle) { return exchangeCell(gLastBoardHandle, handle); }
void* lastDesignImageHandle(void* handle) { return exchangeCell(gLastDesignImageHandle, handle); }

AppletContext::AppletContext() : functionTable(std::make_unique<RuntimeFunctionTable>()) {}

// The design image is owned and closed here, the board handle is not.
AppletContext::~AppletContext() {
    if (runtimeModule != nullptr) dlclose(runtimeModule);
    if (designImageHandle != nullptr) closeDesignImage(designImageHandle);
    functionTable.reset();
}

int32_t AppletContext::loadRuntimeLibrary(const char* libraryName, tools::logging::Logger* logger) {
    // RTLD_NOW makes a library with unresolved symbols fail here, not at a later call.
    runtimeModule = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (runtimeModule == nullptr) {
        tools::logging::logMessage(logger, 6, std::string("error opening dll '") + libraryName + "'");
        return lastError.set(FG_ERR_RUNTIME_MISSING);
    }
    for (const SlotName& entry : kBoundExports) functionTable->slots[entry.slot] = dlsym(runtimeModule, entry.name);
    parameterIdByNameFunction =
        reinterpret_cast<Fg_getParameterIdByName_t>(dlsym(runtimeModule, "Fg_getParameterIdByName"));
    return 0;
}

int32_t AppletContext::initRuntimeHandle(const char* imageName, void* board, void* image, int32_t flags,
                                         tools::logging::Logger* logger) {
    initHandleSlaveAware = reinterpret_cast<Fg_InitHandleSlaveAware_t>(dlsym(runtimeModule, "Fg_InitHandleSlaveAware"));
    initHandle = reinterpret_cast<Fg_InitHandle_t>(dlsym(runtimeModule, "Fg_InitHandle"));
    lastErrorNumberFunction = reinterpret_cast<Fg_getLastErrorNumber_t>(dlsym(runtimeModule, "Fg_getLastErrorNumber"));
    if (initHandleSlaveAware == nullptr && initHandle == nullptr) {
        tools::logging::logMessage(logger, 6, "cannot resolve function 'Fg_InitHandle' and/or 'Fg_InitHandleSlaveAware'");
        return lastError.set(FG_ERR_RUNTIME_MISSING);
    }
    // The plain function takes no flags, so they are dropped when only it is exported.
    runtimeHandle = initHandleSlaveAware != nullptr ? initHandleSlaveAware(imageName, board, image, flags)
                                                    : initHandle(imageName, board, image);
    if (runtimeHandle != nullptr) {
        // Recorded only on success, so a failed start leaves the handles of the previous one in
        // place.
        lastBoardHandle(board);
        lastDesignImageHandle(image);
        return 0;
    }
    const char* function = initHandleSlaveAware != nullptr ? "Fg_InitHandleSlaveAware" : "Fg_InitHandle";
    tools::logging::logMessage(logger, 5, std::string("error calling '") + function + "' (hapName = '" + imageName + "')");
    int32_t status = lastErrorNumberFunction != nullptr ? lastErrorNumberFunction(nullptr) : FG_ERR_DESIGN_IMAGE;
    // No handle is a failure even when the runtime reports no error number.
    if (status >= 0) status = FG_ERR_DESIGN_IMAGE;
    return lastError.set(status);
}

int32_t AppletContext::releaseRuntimeHandle() {
    auto release = functionTable->get<Fg_FreeGrabber_t>(RuntimeFunctionTable::FreeGrabber);
    // Forgotten before the call, so a second release returns 0 and a handle whose release threw is
    // not released twice.
    void* const handle = std::exchange(runtimeHandle, nullptr);
    if (release == nullptr || handle == nullptr) return 0;
    try {
        return release(handle);
    } catch (...) {
        return FG_ERR_INVALID;
    }
}

// An unbound lookup gives 0 and counts no failure; a negative id is counted and may be thrown.
int32_t AppletContext::parameterIdByName(const char* name) const {
    if (parameterIdByNameFunction == nullptr) return 0;
    const int32_t id = parameterIdByNameFunction(runtimeHandle, name);
    return id >= 0 ? id : noteFailure({id, kIdExport, 0, name != nullptr ? name : ""});
}

int32_t AppletContext::noteFailure(RuntimeFailure failure) const {
    // Counted and stored before the throw, because tried() compares the count: with a mark of 4
    // and a count of 5 it tries again, up to its limit, while an int thrown at an unchanged count
    // is passed on as a refusal.
    ++runtimeFailures_;
    const int32_t code = failure.code;
    lastFailure_ = std::move(failure);
    if (endStepAtFailure_) throw code;
    return code;
}

int32_t AppletContext::write(int32_t id, const void* value, uint32_t port, int32_t type, bool anyPort) const {
    auto f = functionTable->get<Fg_setParameterWithType_t>(RuntimeFunctionTable::SetParameterWithType);
    if (f == nullptr) return noted(FG_ERR_RUNTIME_FUNCTION_MISSING, kSetExport, id);
    // The journal sees the write from both sides: first while the old value still stands, then
    // with the status. afterWrite comes before noted because noted may throw.
    journal.beforeWrite(*this, id, value, port, type, anyPort);
    const int32_t status = f(runtimeHandle, id, value, port, type);
    journal.afterWrite(id, value, port, type, status, anyPort);
    return noted(status, kSetExport, id);
}

int32_t AppletContext::setDesignParameter(int32_t id, const void* value, uint32_t port, int32_t type) const {
    return write(id, value, port, type, true);
}

int32_t AppletContext::setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const {
    return write(id, value, port, type, false);
}

// Skips write() and with it the journal, yet a failure is still counted and may be thrown.
int32_t AppletContext::pulseParameter(int32_t id, const void* value, uint32_t port, int32_t type) const {
    auto f = functionTable->get<Fg_setParameterWithType_t>(RuntimeFunctionTable::SetParameterWithType);
    return noted(f != nullptr ? f(runtimeHandle, id, value, port, type) : FG_ERR_RUNTIME_FUNCTION_MISSING, kSetExport, id);
}

int32_t AppletContext::getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const {
    auto f = functionTable->get<Fg_getParameterWithType_t>(RuntimeFunctionTable::GetParameterWithType);
    return noted(f != nullptr ? f(runtimeHandle, id, value, port, type) : FG_ERR_RUNTIME_FUNCTION_MISSING, kGetExport, id);
}

// A failure is returned but not counted, so freeing a string does not end a step or cause another
// try.
int32_t AppletContext::freeParameterStringWithType(int32_t id, void* value, uint32_t port, int32_t type) const {
    auto f = functionTable->get<Fg_freeParameterStringWithType_t>(RuntimeFunctionTable::FreeParameterStringWithType);
    return f != nullptr ? f(runtimeHandle, id, value, port, type) : FG_ERR_RUNTIME_FUNCTION_MISSING;
}

ParameterInfoNode* AppletContext::parameterInfo() const {
    auto f = functionTable->get<Fg_getParameterInfo_t>(RuntimeFunctionTable::ParameterInfo);
    return f != nullptr ? f(runtimeHandle, 0) : nullptr;
}

// A null handle is refused here, whereas initRuntimeHandle asks with null because its start gave
// no handle.
int32_t AppletContext::lastErrorNumber() const {
    auto f = functionTable->get<Fg_getLastErrorNumber_t>(RuntimeFunctionTable::LastErrorNumber);
    if (f == nullptr || runtimeHandle == nullptr) return FG_ERR_RUNTIME_FUNCTION_MISSING;
    return f(runtimeHandle);
}

}  // namespace veko
