/*
 * Filters messages by a threshold and a set of suppressed threads, and hands those that pass to
 * the Logging singleton. logMessage asks isEnabled before building its line; log itself does no
 * filtering. The threshold is a relaxed atomic read without a lock, while the record's mutex
 * guards the thread set.
 */
#include "logging/Logger.h"

#include <unistd.h>

#include <atomic>
#include <set>

#include "templates/platform/RecursiveMutex.h"
#include "logging/Logging.h"

namespace veko::tools::logging {

using templates::platform::RecursiveMutex;
using templates::platform::RecursiveMutexGuard;

struct LoggerRecord {
    uint64_t id = 0;
    RecursiveMutex recordLock;
    std::set<uint32_t> suppressedThreads;
    // Written by the dispatcher's thread, read by every logging thread.
    std::atomic<int32_t> threshold{7};
};

// Takes ownership of the record, which the destructor deletes.
Logger::Logger(LoggerRecord* record) : record_(record) {}

Logger::~Logger() { delete record_; }

// The unsigned comparison turns a threshold of -1 into 4294967295, which blocks every lower level.
bool Logger::isEnabled(uint32_t level) const {
    // The common case, a disabled level, costs one comparison and no lock.
    if (level < static_cast<uint32_t>(record_->threshold.load(std::memory_order_relaxed))) return false;
    RecursiveMutexGuard hold(&record_->recordLock);
    return record_->suppressedThreads.count(currentThreadId()) == 0;
}

void Logger::log(uint32_t level, const char* text, int32_t reserved, void* extra) const {
    Logging::instance()->message(record_->id, level, text, reserved, extra);
}

void Logger::setLevel(int32_t level) { record_->threshold.store(level, std::memory_order_relaxed); }

bool Logger::markThread(bool leaving) {
    RecursiveMutexGuard hold(&record_->recordLock);
    const uint32_t thread = currentThreadId();
    // Sampled before the change: a thread's first call with leaving false returns true, and a
    // repeat returns false.
    const bool wasAbsent = record_->suppressedThreads.count(thread) == 0;
    if (leaving) record_->suppressedThreads.erase(thread);
    else record_->suppressedThreads.insert(thread);
    return wasAbsent;
}

uint64_t Logger::id() const { return record_->id; }

int32_t Logger::level() const { return record_->threshold.load(std::memory_order_relaxed); }

Logger* createLogger(uint64_t id, int32_t level) {
    auto* record = new LoggerRecord;
    record->id = id;
    record->threshold.store(level, std::memory_order_relaxed);
    return new Logger(record);
}

void deleteLogger(Logger* logger) { delete logger; }

void logMessage(Logger* logger, uint32_t level, std::string_view message) {
    // Checking first spares disabled messages the string building, and a null logger is ignored.
    if (logger == nullptr || !logger->isEnabled(level)) return;
    std::string line = "thread-id=" + std::to_string(currentThreadId()) + "|";
    line.append(message);
    logger->log(level, line.c_str(), 0, nullptr);
}

Logger* getLogger(const std::string& name) { return Logging::instance()->getLogger(name.c_str()); }

uint32_t currentThreadId() { return static_cast<uint32_t>(gettid()); }

}  // namespace veko::tools::logging
