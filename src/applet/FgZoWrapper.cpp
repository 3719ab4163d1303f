/*
 * Holds the parts the applet objects share: the runtime binding, the parameter-information
 * registry and a lazily fetched logger. The parameter trees are built on demand, when
 * ensureParameterInfo finds that a start has made them due. The shading operations all answer with
 * a fixed result.
 */
#include "applet/FgZoWrapper.h"

#include "parameters/info/ParameterInfoRegistry.h"
#include "logging/Logger.h"

namespace veko {

FgZoWrapper::FgZoWrapper(int32_t cameraProcesses)
    : context_(std::make_unique<AppletContext>()), registry_(std::make_unique<ParameterInfoRegistry>(cameraProcesses)) {}

// The node map holds plain pointers into the registry's trees, so it is emptied before the
// registry goes. The runtime binding is released last.
FgZoWrapper::~FgZoWrapper() {
    parameterInfoNodes.clear();
    registry_.reset();
    context_.reset();
}

tools::logging::Logger* FgZoWrapper::getLogger() {
    tools::logging::Logger* logger = logger_.load(std::memory_order_acquire);
    if (logger == nullptr) {
        logger = tools::logging::getLogger("veko.wrapper.FgZoWrapper");
        logger_.store(logger, std::memory_order_release);
    }
    return logger;
}

// Both flags are read before the lock is taken, so a call before the start, or after the build,
// returns without waiting for a running set or get.
void FgZoWrapper::ensureParameterInfo() {
    if (!parameterInfoDue_.load(std::memory_order_acquire) || parameterInfoBuilt_.load(std::memory_order_acquire))
        return;
    // Under the lock of set and get, whose tree writes the build takes over.
    const templates::platform::CriticalSectionGuard guard(wrapperLock);
    buildParameterInfo();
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
