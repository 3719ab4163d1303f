/* Control interface of the tornel5 stand-in. The applets never bind these functions;
 * tests reach them by linking libtornel5.so or through dlsym on the loaded library. */
#ifndef VSIM_TORNEL5_CONTROL_H
#define VSIM_TORNEL5_CONTROL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Error numbers of the stand-in (returned and kept as the handle's last error). */
enum T5SimError {
    T5SIM_ERR_NO_IMAGE = -100,           /* init: the image handle is not an open design image */
    T5SIM_ERR_INVALID_HANDLE = -2001,    /* a runtime handle that is not live */
    T5SIM_ERR_NOT_ACQUIRING = -2010,     /* stop of a DMA channel that is not acquiring */
    T5SIM_ERR_INVALID_PARAMETER = -2070, /* unknown id or name, null pointer, port or index */
    T5SIM_ERR_INVALID_TYPE = -2071,      /* the value type does not fit the parameter */
    T5SIM_ERR_ACCESS_DENIED = -2072,     /* write of a read-only or read of a write-only parameter */
    T5SIM_ERR_FILE = -2076,              /* configuration file cannot be read or written */
    T5SIM_ERR_TIMEOUT = -2120,           /* blocking picture-number wait not satisfied */
    T5SIM_ERR_NOT_AVAILABLE = -2130,     /* shading */
    T5SIM_ERR_VALUE = -6000              /* value outside the parameter's range, array bounds; out of memory */
};

/* One journal entry: every export call made while the journal is on, in call order. Pointers
 * stay valid until t5sim_clearJournal or t5sim_reset. */
typedef struct T5SimCall {
    uint64_t sequence;          /* 0, 1, 2 ... since the journal was cleared */
    const char* function;       /* export name, "Fg_setParameterWithType" */
    void* handle;               /* runtime handle passed (init calls: the handle returned) */
    int32_t id;                 /* parameter id; 0 where the call names none */
    const char* name;           /* resolved design-parameter name, the name asked for, the image or
                                   file name; "" otherwise */
    int32_t port;               /* port or DMA index; -1 where the call has none */
    int32_t type;               /* value-type code; 0 where the call has none */
    const uint8_t* value;       /* bytes written (set) or read back (get, on success) */
    uint32_t valueSize;
    uint32_t arrayIndex;        /* array records: first element position */
    uint32_t arrayCount;        /* array records: element count (1 for one element) */
    int32_t elementType;        /* array records: element type code */
    int64_t result;             /* result returned (pointers: 1 when not null); -6000 when the
                                   call ran out of memory */
    void* board;                /* init calls: the board handle passed */
    void* image;                /* init calls: the design image handle passed */
    int32_t flags;              /* Fg_InitHandleSlaveAware: the flags passed */
    uint64_t timestampNs;       /* CLOCK_MONOTONIC at the start of the call, in nanoseconds */
} T5SimCall;

/* Directions of a parameter access, for t5sim_failParameterAccess. */
enum T5SimAccess { T5SIM_ACCESS_SET = 1, T5SIM_ACCESS_GET = 2, T5SIM_ACCESS_SET_AND_GET = 3 };

/* Back to the start state: journal, failures, name overrides, seeds, runtime values and
 * results cleared, and the journal switch as the library found it at load. Live handles
 * stay live. */
void t5sim_reset(void);
/* Switches the journal on (non-zero) or off. Off by default, so that calls cost no more than
 * the runtime's work; on from the start when the environment variable VSIM_TORNEL5_JOURNAL
 * holds "1", "yes", "true" or "on" (any case) as the library loads. Entries already kept stay. */
void t5sim_setJournal(int32_t on);
void t5sim_clearJournal(void);
uint32_t t5sim_journalSize(void);
/* Copies entry `index` into *entry: 0, or -1 when there is no such entry. */
int32_t t5sim_journalEntry(uint32_t index, T5SimCall* entry);

/* The nth call (1 = the next one) of `function` ("*" for any export) from now on fails with
 * `code` (null pointer results for the functions returning pointers). nth 0: every call. */
void t5sim_failCall(const char* function, uint32_t nth, int32_t code);
/* Every set and get of the named design parameter fails with `code`, in place of the name's
 * earlier rules; 0 removes every rule of the name. */
void t5sim_failParameter(const char* name, int32_t code);
/* The nth access (1 = the next one; 0 = every one) in `direction` (T5SIM_ACCESS_*) of the named
 * design parameter from now on fails with `code`; sets count only for set rules, gets only for
 * get rules, both for T5SIM_ACCESS_SET_AND_GET. Rules add up like those of t5sim_failCall.
 * Code 0 removes the name's rules of that very direction. 0, or -2070 for a null name or an
 * unknown direction. Only accesses that reach the parameter count (not those refused before,
 * for an unknown handle or id or a null value). */
int32_t t5sim_failParameterAccess(const char* name, int32_t direction, uint32_t nth, int32_t code);
/* enabled: the init functions return null and the last error for the null handle becomes
 * `lastError` (0 included). */
void t5sim_failInit(int32_t enabled, int32_t lastError);
/* Fg_getParameterIdByName answers `id` (0 or negative included) for `name`. */
void t5sim_resolveName(const char* name, int32_t id);
/* Gives a design parameter a value, in the text form of the image's initial values, in every
 * live handle and in every handle created later. 0, or -2070 for an unknown name or text the
 * parameter's type does not take (live handles only; later handles ignore a bad seed). */
int32_t t5sim_seedValue(const char* name, const char* text);
/* The value a runtime-owned id answers on a port (-1: every port without its own value). */
void t5sim_setRuntimeValue(int32_t id, int32_t port, int64_t value);
/* The result of a pass-through export (Fg_getAppletId, Fg_getStatusEx, Fg_AcquireEx,
 * Fg_stopAcquireEx, Fg_getLastPicNumberEx: the last picture number, also for the blocking wait).
 * A negative result is a failure whose number the handle's last error then gives. */
void t5sim_setResult(const char* function, int64_t result);
/* The most recently created handle that is still live, or null. */
void* t5sim_latestHandle(void);
int32_t t5sim_handleCount(void);

#ifdef __cplusplus
}
#endif

#endif
