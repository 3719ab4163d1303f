// The process-wide logging singleton: binds the optional dispatcher library and hands out loggers.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "lumivrel.h"
#include "templates/patterns/GuardedSingleton.h"
#include "templates/platform/ReadWriteLock.h"
#include "logging/Logger.h"

namespace veko {
class DynamicLibrary;
}

namespace veko::tools::logging {

class Logging : public templates::patterns::GuardedSingleton<Logging> {
public:
    ~Logging() override;

    // The logger for a name; the default logger while no dispatcher is bound. Never null.
    Logger* getLogger(const char* name);
    // Hands one line to the dispatcher, or drops it.
    void message(uint64_t id, uint32_t level, const char* text, int32_t value, void* extra);

    void init() override;
    bool dispatcherBound() const { return descriptor_.load() != nullptr; }
    Logger* defaultLogger() const { return defaultLogger_; }

private:
    friend class templates::patterns::GuardedSingleton<Logging>;
    Logging();

    // Callbacks handed to the dispatcher.
    static void dispatcherReleased();
    static void setLoggerLevel(uint64_t id, int32_t level);

    Logger* defaultLogger_;
    lumivrel_get_logger_fn dispatcherGetLogger_ = nullptr;
    lumivrel_message_fn dispatcherMessage_ = nullptr;
    std::atomic<const LoggingDispatcherDescriptor*> descriptor_{nullptr};
    std::map<uint64_t, Logger*> loggers_;
    std::unique_ptr<DynamicLibrary> library_;
    templates::platform::ReadWriteLock loggersLock_;
};

}  // namespace veko::tools::logging
