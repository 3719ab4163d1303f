/* Control interface of the logging dispatcher stand-in, for tests. The applets never bind it. */
#ifndef VEKO_LVSIM_H
#define VEKO_LVSIM_H

#include <stddef.h>
#include <stdint.h>

#include "lumivrel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the dispatcher does from inside registerClient. */
enum {
    LVSIM_ON_REGISTER_NOTHING = 0,
    LVSIM_ON_REGISTER_SET_LEVEL = 1, /* calls the client's set-level callback */
    LVSIM_ON_REGISTER_RELEASE = 2    /* calls the client's release callback */
};

/* The record the applets find by name; tests may register fake clients through it. */
extern const LoggingDispatcherDescriptor logging_dispatcher_descriptor;

/* Forgets names, thresholds, records and options (not the registered clients). */
void lvsim_reset(void);

/* The id handed out for a name; unmapped names get fresh ids from 1000 on. */
void lvsim_mapLogger(const char* name, uint64_t id);
/* The level handed out with an id (unless set: VSIM_LUMIVREL_LEVEL when it names 0 to 7, else 7). */
void lvsim_setThreshold(uint64_t id, int32_t level);
/* When on, the level output of getLogger is left untouched. */
void lvsim_leaveLevelUntouched(int32_t on);
/* When on, registerClient leaves the client's two function slots empty. */
void lvsim_leaveFunctionsEmpty(int32_t on);
void lvsim_setRegistrationAction(int32_t action, uint64_t id, int32_t level);

/* Calls into every registered client (release also forgets them); -1 when there is none. */
int32_t lvsim_changeLevel(uint64_t id, int32_t level);
int32_t lvsim_release(void);

/* Clients registered and not released or unregistered. */
int32_t lvsim_clientCount(void);
/* How many times getLogger was asked. */
size_t lvsim_getLoggerCalls(void);

/* Recorded messages, oldest first. lvsim_record copies the text (cut to fit, always terminated);
   it returns the text's full length, or -1 for an index past the end. */
size_t lvsim_recordCount(void);
int32_t lvsim_record(size_t index, uint64_t* id, uint32_t* level, char* text, size_t textSize, int32_t* value,
                     void** extra);
void lvsim_clearRecords(void);

#ifdef __cplusplus
}
#endif

#endif
