/* Control interface of the doravel stand-in, never bound by the applets. */
#ifndef VSIM_DORAVEL_CONTROL_H
#define VSIM_DORAVEL_CONTROL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum DvSimError {
    DVSIM_ERR_INVALID_ADDRESS = -2070 /* address outside 1..1000000, or a null destination */
};

/* One journal entry per register call, in call order; valid until dvsim_reset. */
typedef struct DvSimCall {
    uint64_t sequence;
    const char* function; /* "writeBoardRegister" or "readBoardRegister" */
    void* board;
    uint32_t address;
    uint64_t value;       /* written, or read back on success */
    int32_t result;
} DvSimCall;

/* Clears the journal, the failures and every board's registers. */
void dvsim_reset(void);
uint32_t dvsim_journalSize(void);
int32_t dvsim_journalEntry(uint32_t index, DvSimCall* entry);
/* Every access to `address` fails with `code`; 0 removes the failure. */
void dvsim_failAddress(uint32_t address, int32_t code);
/* The nth register call (1 = the next one) of `function` ("*" for both) fails with `code`;
 * nth 0: every call. */
void dvsim_failCall(const char* function, uint32_t nth, int32_t code);
/* Sets a register of a board without a journal entry. */
void dvsim_seedRegister(void* board, uint32_t address, uint64_t value);

#ifdef __cplusplus
}
#endif

#endif
