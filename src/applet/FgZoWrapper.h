// The abstract applet object: 34 virtual operations in a fixed order, over the runtime
// binding (AppletContext) and the parameter-information registry it owns.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "parameters/info/ParameterInfoRegistry.h"
#include "services/AppletContext.h"
#include "templates/platform/CriticalSection.h"
#include "veko/fg_types.h"

namespace veko::tools::logging {
class Logger;
}

class Fg_ConfigFileParser;

namespace veko {

class FgZoWrapper {
public:
    FgZoWrapper(int32_t cameraProcesses);
    FgZoWrapper(const FgZoWrapper&) = delete;
    FgZoWrapper& operator=(const FgZoWrapper&) = delete;

    // Slots 0..33, in this order.
    virtual tools::logging::Logger* getLogger();
    virtual bool applyConfiguration(Fg_ConfigFileParser& parser) = 0;
    virtual void writeConfiguration(Fg_ConfigFileParser& parser) = 0;
    virtual int32_t processChannelToDma() = 0;
    virtual int32_t mapDmaToFormat() = 0;
    virtual int32_t setDmaAlignment() = 0;
    virtual int32_t getDmaAlignment() = 0;
    virtual ~FgZoWrapper();
    virtual void buildParameterInfo() = 0;
    virtual int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) = 0;
    virtual int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) = 0;
    virtual int32_t freeParameterStringWithType(int32_t id, void* value, uint32_t port, int32_t type) = 0;
    virtual int32_t getParameterIdByName(const char* name) = 0;
    virtual const char* getParameterName(int32_t index) = 0;
    virtual int32_t getParameterId(int32_t index) = 0;
    virtual int32_t getNrOfParameter() = 0;
    virtual int32_t saveConfig(void* runtimeHandle, const char* fileName);
    virtual int32_t loadConfig(void* runtimeHandle, const char* fileName);
    virtual int32_t getParameterInfoXML(void* handle, int32_t port, char* buffer, size_t* length);
    virtual void* allocShading();
    virtual int32_t freeShading();
    virtual int32_t setSubValueLine();
    virtual int32_t setMultValueLine();
    virtual int32_t setFixedPatternNoiseLine();
    virtual int32_t getMaxLine();
    virtual int32_t getAccess();
    virtual int32_t freeAccess();
    virtual int32_t writeActLine();
    virtual uint64_t getEventMask(const char* name);
    virtual const char* getEventName(uint64_t mask);
    virtual const char* getVendorName() = 0;
    virtual const char* getAppletName() = 0;
    virtual const char* getAppletVersion() = 0;
    virtual int32_t getLoadAppletId() = 0;

    // Runtime binding (start sequence), delegated to the context.
    int32_t loadRuntimeLibrary(const char* libraryName) { return context_->loadRuntimeLibrary(libraryName, getLogger()); }
    int32_t initRuntimeHandle(const char* imageName, void* board, void* image, int32_t flags) {
        return context_->initRuntimeHandle(imageName, board, image, flags, getLogger());
    }
    void bindHandles(void* board, void* image) { context_->bindHandles(board, image); }
    int32_t releaseRuntimeHandle() { return context_->releaseRuntimeHandle(); }

    AppletContext& context() { return *context_; }
    const AppletContext& context() const { return *context_; }
    const RuntimeFunctionTable& getRuntimeFunctionTable() const { return *context_->functionTable; }
    void* getRuntimeHandle() const { return context_->runtimeHandle; }
    void* getBoardHandle() const { return context_->boardHandle; }
    void* getDesignImageHandle() const { return context_->designImageHandle; }
    ParameterInfoRegistry* getParameterInfoRegistry() const { return registry_.get(); }
    LastErrorCell& getLastErrorCell() { return context_->lastError; }
    int32_t setLastError(int32_t code) { return context_->lastError.set(code); }
    int32_t getLastError() const { return context_->lastError.get(); }
    // The port's newest root; the trees are built on their first use after a start.
    ParameterInfoNode* getParameterInfoRoot(int32_t port) {
        ensureParameterInfo();
        return registry_->rootNode(port);
    }
    // The same as far as built (null before the first use).
    ParameterInfoNode* getParameterInfoRoot(int32_t port) const { return registry_->rootNode(port); }
    // Builds the trees (buildParameterInfo) if a start has made them due and none is built yet.
    void ensureParameterInfo();

    int32_t runtimeGetParameterIdByName(const char* name) const { return context_->parameterIdByName(name); }
    int32_t runtimeSetParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const {
        return context_->setParameterWithType(id, value, port, type);
    }
    int32_t runtimeGetParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const {
        return context_->getParameterWithType(id, value, port, type);
    }
    int32_t runtimeFreeParameterStringWithType(int32_t id, void* value, uint32_t port, int32_t type) const {
        return context_->freeParameterStringWithType(id, value, port, type);
    }
    ParameterInfoNode* runtimeGetParameterInfo() const { return context_->parameterInfo(); }
    int32_t runtimeGetLastErrorNumber() const { return context_->lastErrorNumber(); }

    bool directRegisterAccess() const { return directRegisterAccess_; }

    // camera process -> SDK id -> node of the registry (not owned)
    std::map<int32_t, std::map<int32_t, ParameterInfoNode*>> parameterInfoNodes;
    // Held by every set, get, save and load, so none of them interleaves with another.
    templates::platform::CriticalSection wrapperLock;

protected:
    std::atomic<tools::logging::Logger*> logger_{nullptr};
    std::unique_ptr<AppletContext> context_;
    std::unique_ptr<ParameterInfoRegistry> registry_;
    bool directRegisterAccess_ = false;
    std::atomic<bool> parameterInfoDue_{false};    // set by the start
    std::atomic<bool> parameterInfoBuilt_{false};  // set by buildParameterInfo
};


}  // namespace veko
