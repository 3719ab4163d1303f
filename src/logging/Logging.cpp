#include "logging/Logging.h"

#include "templates/platform/PlatformLibrary.h"
#include "templates/patterns/GenericLock.h"

namespace veko::tools::logging {

using templates::platform::ReadWriteLockGuard;

namespace {

constexpr uint32_t kLockMisuseLevel = 4;
constexpr uint32_t kDispatcherLoadedLevel = 6;

// Lock misuse found in a destructor is logged instead of thrown; nothing may escape from here.
void logLockMisuse(const char* text) {
    try {
        logMessage(getLogger("veko.templates.GenericLock"), kLockMisuseLevel, text);
    } catch (...) {
    }
}

[[maybe_unused]] const bool lockMisuseReporterInstalled =
    (templates::patterns::setLockMisuseReporter(&logLockMisuse), true);

}  // namespace

Logging::Logging() : defaultLogger_(createLogger(0, 7)) {}

Logging::~Logging() {
    // Never reached in practice: the singleton lives until the process ends.
    for (auto& [id, logger] : loggers_) deleteLogger(logger);
    if (const LoggingDispatcherDescriptor* descriptor = descriptor_.load();
        descriptor != nullptr && descriptor->unregisterClient != nullptr) {
        descriptor->unregisterClient(this);
    }
    deleteLogger(defaultLogger_);
}

void Logging::init() {
    // The library stays loaded even when the object goes: loggers may outlive everything.
    library_.reset(loadLibraryFromRoot("lumivrel", nullptr));
    if (!library_) return;
    const auto* descriptor =
        static_cast<const LoggingDispatcherDescriptor*>(library_->findSymbol(LUMIVREL_DESCRIPTOR_SYMBOL));
    if (descriptor == nullptr || descriptor->registerClient == nullptr) {
        library_.reset();
        return;
    }
    descriptor_.store(descriptor);
    // The dispatcher may call back from inside; the callbacks pass the singleton's spin lock
    // because this thread owns it.
    descriptor->registerClient(this, &Logging::dispatcherReleased, &Logging::setLoggerLevel, &dispatcherGetLogger_,
                               &dispatcherMessage_);
    if (dispatcherGetLogger_ == nullptr || dispatcherMessage_ == nullptr) {
        // A dispatcher that left its functions empty cannot be called: treat it as absent.
        descriptor_.store(nullptr);
        return;
    }
    logMessage(getLogger("veko.tools.logging"), kDispatcherLoadedLevel,
               "logging dispatcher loaded from " + library_->path());
}

Logger* Logging::getLogger(const char* name) {
    if (descriptor_.load() == nullptr) return defaultLogger_;
    uint64_t id = 0;
    int32_t level = 0;
    // No lock is held while the dispatcher runs.
    dispatcherGetLogger_(name != nullptr ? name : "", &id, &level);
    ReadWriteLockGuard hold(&loggersLock_, ReadWriteLockGuard::Write);
    auto it = loggers_.find(id);
    if (it != loggers_.end()) return it->second;
    std::unique_ptr<Logger> logger(createLogger(id, level));
    loggers_.emplace(id, logger.get());
    return logger.release();
}

void Logging::message(uint64_t id, uint32_t level, const char* text, int32_t value, void* extra) {
    if (descriptor_.load() != nullptr) dispatcherMessage_(id, level, text, value, extra);
}

void Logging::dispatcherReleased() {
    // Released never returns to bound; loggers already handed out stay valid.
    instance()->descriptor_.store(nullptr);
}

void Logging::setLoggerLevel(uint64_t id, int32_t level) {
    try {
        Logging* self = instance();
        ReadWriteLockGuard hold(&self->loggersLock_, ReadWriteLockGuard::Read);
        auto it = self->loggers_.find(id);
        if (it != self->loggers_.end()) it->second->setLevel(level);
    } catch (...) {
        // Called from the dispatcher's C code: nothing may unwind into it.
    }
}

}  // namespace veko::tools::logging
