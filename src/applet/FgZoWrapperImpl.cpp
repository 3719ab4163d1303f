/*
 * Builds the state of one opened applet and runs its start. The constructor loads optional
 * settings from beside the library and creates one camera object per camera process. It also ties
 * tables, cameras, board cells and design state together in routing_, which supplies the camera
 * contexts later. The start sequence then fills the tables, resolves design ids, marks the trees
 * as due, reads the metadata and, unless told otherwise, applies the defaults.
 */
#include "applet/FgZoWrapperImpl.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "templates/platform/PlatformLibrary.h"
#include "templates/platform/PlatformUtilities.h"
#include "applet/SensorFamily.h"
#include "dispatch/DefaultsPass.h"
#include "logging/Logger.h"

namespace veko {
namespace {

// Directory and base name (last extension cut) of the library holding this code.
struct ModuleName {
    std::string directory;
    std::string baseName;
};

// Looks up the address of this very function, which gives the path of the library holding it and
// not that of the host program. A path /opt/x/libdemo.so gives /opt/x and libdemo, while
// libdemo.so.1 gives libdemo.so, as only the last extension is cut. A path without a slash leaves
// both parts empty, and the constructor then skips the settings.
ModuleName ownModuleName() {
    ModuleName result;
    const std::string path = modulePathOf(reinterpret_cast<const void*>(&ownModuleName));
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return result;
    result.directory = path.substr(0, slash);
    std::string file = path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos) file.resize(dot);
    result.baseName = file;
    return result;
}

}  // namespace

// routing_ is declared after the table and the variant and is built from them, so the declaration
// order in the header matters. The cameras are still empty at this point and are added in the
// body.
FgZoWrapperImpl::FgZoWrapperImpl(const VariantDescriptor& variant)
    : FgZoWrapper(variant.cameraProcesses),
      boardCells(variant),
      sdk(variant),
      parameterTable_(variant, sensorFamily(variant).topics),
      variant_(variant),
      routing_{variant,     context(), sdk,    handedOutStrings, [this] { return getLogger(); }, parameterTable_,
               cameras,     boardCells, design, getParameterInfoRegistry()} {
    directRegisterAccess_ = environmentSwitchOn("VEKO_ENABLE_DRA");
    settingsStore.setCaseSensitive(true);
    const ModuleName module = ownModuleName();
    if (!module.directory.empty() && !module.baseName.empty()) {
        appletBaseName = module.baseName;
        // Read with every start: a FIFO, device or oversized file there means no settings.
        const std::string settingsPath = module.directory + "/inspect.conf";
        SafeFileResult read;
        // A missing settings file is a normal case and stays silent. Other load failures are only
        // logged, and construction goes on.
        if (!settingsStore.load(settingsPath, true, true, &read) && !read.missing()) {
            tools::logging::Logger* logger = getLogger();
            if (logger != nullptr && logger->isEnabled(4)) {
                tools::logging::logMessage(logger, 4, "settings file '" + settingsPath + "' ignored: " +
                                                          describe(read.status));
            }
        }
    }
    design.prepare(variant);
    // Room for all cameras is reserved first, so adding one does not move those already built.
    cameras.reserve(static_cast<size_t>(variant.cameraProcesses));
    for (int32_t c = 0; c < variant.cameraProcesses; ++c) {
        cameras.emplace_back(variant, c);
        // Called by a setter, which holds the lock already.
        cameras.back().buildNodes = [this] {
            // Calls the build directly because ensureParameterInfo would take wrapperLock again.
            // Before a start has made the trees due, this does nothing.
            if (parameterInfoDue_.load(std::memory_order_acquire)) buildParameterInfo();
        };
    }
    // routing_ was initialised before the environment switch was read, so the value is copied over
    // here.
    routing_.directRegisterAccess = directRegisterAccess_;
}

FgZoWrapperImpl::~FgZoWrapperImpl() = default;

tools::logging::Logger* FgZoWrapperImpl::getLogger() {
    // Two threads may both ask the singleton; both get the same logger.
    tools::logging::Logger* logger = appletLogger_.load(std::memory_order_acquire);
    if (logger == nullptr) {
        logger = tools::logging::getLogger(std::string("veko.wrapper.") + variant_.name);
        appletLogger_.store(logger, std::memory_order_release);
    }
    return logger;
}

// These four operations throw instead of returning a status, so a caller has to expect
// std::runtime_error.
int32_t FgZoWrapperImpl::processChannelToDma() { throw std::runtime_error("processChannelToDma() is not implemented."); }
int32_t FgZoWrapperImpl::mapDmaToFormat() { throw std::runtime_error("mapDmaToFormat() is not implemented."); }
int32_t FgZoWrapperImpl::setDmaAlignment() { throw std::runtime_error("setDmaAlignment() is not implemented."); }
int32_t FgZoWrapperImpl::getDmaAlignment() { throw std::runtime_error("getDmaAlignment() is not implemented."); }

const char* FgZoWrapperImpl::getVendorName() { return "Orvanta GmbH"; }
const char* FgZoWrapperImpl::getAppletName() { return variant_.name; }
const char* FgZoWrapperImpl::getAppletVersion() { return variant_.version; }
int32_t FgZoWrapperImpl::getLoadAppletId() { return 0; }

// The metadata step needs the design runtime that resolveZoParameterIds attaches and returns at
// once without it. Bit 0 of flags suppresses the defaults: 0 or 2 applies them, 1 or 3 leaves the
// parameters alone.
void FgZoWrapperImpl::runStartSequence(int32_t flags) {
    buildParameterTables();
    resolveZoParameterIds();
    makeParameterInfoDue();
    readDesignMetadata();
    if ((flags & 1) == 0) resetParametersToDefaults();
}

// The sensor family's default list is first turned into calls for this variant and its table. The
// pass then runs them, getting each camera's context from routing_.
void FgZoWrapperImpl::resetParametersToDefaults() {
    const std::vector<dispatch::DefaultCall> calls =
        dispatch::defaultCalls(variant_, parameterTable_, sensorFamily(variant_).defaults);
    dispatch::runDefaultsPass(variant_, parameterTable_, calls, cameras,
                              [this](CameraProcess& camera) { return routing_.cameraContext(camera); });
}

}  // namespace veko
