/* The logging dispatcher's client interface: one exported data record, two calls, two callbacks. */
#ifndef VEKO_LUMIVREL_H
#define VEKO_LUMIVREL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Callbacks of the client. */
typedef void (*lumivrel_released_fn)(void);
typedef void (*lumivrel_set_level_fn)(uint64_t id, int32_t level);

/* The dispatcher's functions, stored into the client at registration. */
typedef int32_t (*lumivrel_get_logger_fn)(const char* name, uint64_t* id, int32_t* level);
typedef int32_t (*lumivrel_message_fn)(uint64_t id, uint32_t level, const char* text, int32_t value, void* extra);

typedef int32_t (*lumivrel_register_fn)(void* client, lumivrel_released_fn released, lumivrel_set_level_fn setLevel,
                                        lumivrel_get_logger_fn* getLogger, lumivrel_message_fn* message);
typedef int32_t (*lumivrel_unregister_fn)(void* client);

typedef struct LoggingDispatcherDescriptor {
    lumivrel_register_fn registerClient;
    lumivrel_unregister_fn unregisterClient;
} LoggingDispatcherDescriptor;

/* The symbol's address is the record. */
#define LUMIVREL_DESCRIPTOR_SYMBOL "logging_dispatcher_descriptor"

#ifdef __cplusplus
}
#endif

#endif
