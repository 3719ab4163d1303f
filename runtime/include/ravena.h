/* The hardware-applet runtime ravena: opens design images and describes their
 * registers and events. Linked normally; each function keeps its ordinal beside it. */
#ifndef VEKO_RAVENA_H
#define VEKO_RAVENA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RAVENA_BOARD_TYPE 0x757

/* A design event as getDesignEvent hands it out: name pointer at bytes 8..15, kind at 20..23. */
typedef struct RavenaDesignEvent {
    uint64_t reserved0;
    const char* name;
    int32_t reserved16;
    int32_t kind; /* 1: offered under its design name */
} RavenaDesignEvent;

void* openDesignImageFromMemory(const void* address, size_t length, int32_t one);        /* ordinal 143 */
void* openDesignImageFromFile(const char* fileName, int32_t boardType, int32_t one);     /* ordinal 37 */
int32_t closeDesignImage(void* image);                                                  /* ordinal 38 */
int32_t getRegisterCount(void* image);                                                  /* ordinal 42 */
const char* getRegisterName(void* image, uint32_t number);                              /* ordinal 43 */
int32_t getRegisterAddress(void* image, const char* name);                              /* ordinal 45 */
int32_t getRegisterWidth(void* image, int32_t address);                                 /* ordinal 46 */
int32_t isRegisterWritable(void* image, int32_t address);                               /* ordinal 49 */
const RavenaDesignEvent* getDesignEvent(void* image, uint32_t index);                   /* ordinal 150 */

#ifdef __cplusplus
}
static_assert(sizeof(RavenaDesignEvent) == 24, "RavenaDesignEvent layout");
static_assert(offsetof(RavenaDesignEvent, name) == 8, "RavenaDesignEvent layout");
static_assert(offsetof(RavenaDesignEvent, kind) == 20, "RavenaDesignEvent layout");
#endif

#endif
