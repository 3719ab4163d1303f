// A logging dispatcher with the client interface alone, as a board's own may be: no records
// and no control calls. It hands out level 2 and writes each message of that level to
// standard error, so that a test sees the plug-in's lines reach it.
#include <cstdio>

#include "lumivrel.h"

namespace {

int32_t getLogger(const char*, uint64_t* id, int32_t* level) {
    if (id != nullptr) *id = 1;
    if (level != nullptr) *level = 2;
    return 0;
}

int32_t message(uint64_t, uint32_t level, const char* text, int32_t, void*) {
    if (level == 2 && text != nullptr) std::fprintf(stderr, "foreign dispatcher: %s\n", text);
    return 0;
}

int32_t registerClient(void*, lumivrel_released_fn, lumivrel_set_level_fn, lumivrel_get_logger_fn* getLoggerSlot,
                       lumivrel_message_fn* messageSlot) {
    if (getLoggerSlot != nullptr) *getLoggerSlot = &getLogger;
    if (messageSlot != nullptr) *messageSlot = &message;
    return 0;
}

int32_t unregisterClient(void*) { return 0; }

}  // namespace

extern "C" const LoggingDispatcherDescriptor logging_dispatcher_descriptor = {&registerClient, &unregisterClient};
