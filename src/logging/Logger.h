// Loggers handed out by name; messages go to the optional dispatcher library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veko::tools::logging {

struct LoggerRecord;

class Logger {
public:
    explicit Logger(LoggerRecord* record);
    virtual ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Whether a message of this level from the calling thread would pass.
    bool isEnabled(uint32_t level) const;
    void log(uint32_t level, const char* text, int32_t reserved, void* extra) const;

    // Replaces the threshold: the lowest level that passes (compared as unsigned).
    void setLevel(int32_t level);
    // Adds (leaving false) or removes (leaving true) the calling thread from the suppressed
    // threads; true when the thread was not suppressed before.
    bool markThread(bool leaving);
    uint64_t id() const;
    int32_t level() const;

private:
    LoggerRecord* record_;
};

Logger* createLogger(uint64_t id, int32_t level);
void deleteLogger(Logger* logger);

// Builds "thread-id=<tid>|<message>" and logs it, only when the level is enabled.
void logMessage(Logger* logger, uint32_t level, std::string_view message);

// The logger of a name from the process-wide logging singleton; never null, never freed.
Logger* getLogger(const std::string& name);

// The calling thread's id as the log lines show it.
uint32_t currentThreadId();

}  // namespace veko::tools::logging
