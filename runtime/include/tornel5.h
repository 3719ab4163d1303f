/* Exports of the frame-grabber runtime tornel5 as the applets bind them by name
 * (dlopen "libtornel5.so" + dlsym). Signature types only: the applets never link it. */
#ifndef VEKO_TORNEL5_H
#define VEKO_TORNEL5_H

#include <stddef.h>
#include <stdint.h>

#include "veko/fg_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Gives the C signatures through which looked-up symbols of the runtime are called. An init
   function returns the opaque fg pointer that the other calls take first, and the shading calls
   pass a second pointer obtained from Fg_AllocShading. The compiler cannot check a dlsym result
   against these types, so each must match the exported function exactly. */
typedef void* (*Fg_InitHandleSlaveAware_t)(const char* hapName, void* boardHandle, void* designImage, int32_t flags);
typedef void* (*Fg_InitHandle_t)(const char* hapName, void* boardHandle, void* designImage);
typedef int32_t (*Fg_getLastErrorNumber_t)(void* fg);
typedef int32_t (*Fg_getParameterIdByName_t)(void* fg, const char* name);
typedef int32_t (*Fg_getAppletId_t)(void* fg, void* ignored);
typedef int32_t (*Fg_setParameter_t)(void* fg, int32_t id, const void* value, uint32_t port);
typedef int32_t (*Fg_getParameter_t)(void* fg, int32_t id, void* value, uint32_t port);
/* Adds a type code to the plain setter's arguments, because the void pointer alone does not tell
   what it points to. */
typedef int32_t (*Fg_setParameterWithType_t)(void* fg, int32_t id, const void* value, uint32_t port, int32_t type);
typedef int32_t (*Fg_getParameterWithType_t)(void* fg, int32_t id, void* value, uint32_t port, int32_t type);
/* Takes the same argument list as the typed getter, so a call can repeat the id, port and type
   used there. */
typedef int32_t (*Fg_freeParameterStringWithType_t)(void* fg, int32_t id, void* value, uint32_t port, int32_t type);
typedef int32_t (*Fg_saveConfig_t)(void* fg, const char* fileName);
typedef int32_t (*Fg_loadConfig_t)(void* fg, const char* fileName);
typedef int32_t (*Fg_Acquire_t)(void* fg, uint32_t dmaIndex, int64_t picCount);
typedef int32_t (*Fg_stopAcquire_t)(void* fg, uint32_t dmaIndex);
typedef int64_t (*Fg_getLastPicNumberEx_t)(void* fg, int32_t dmaIndex, uint64_t pMem);
/* The picture number comes before the DMA index here, unlike in Fg_getLastPicNumberEx. Both are
   integers, so swapped arguments compile. */
typedef int64_t (*Fg_getLastPicNumberBlockingEx_t)(void* fg, uint64_t picNumber, int32_t dmaIndex, int32_t timeout,
                                                    uint64_t pMem);
typedef int32_t (*Fg_FreeGrabber_t)(void* fg);
typedef int64_t (*Fg_getStatusEx_t)(void* fg, int32_t param, uint64_t data, int32_t dmaIndex, uint64_t pMem);
typedef int32_t (*Fg_AcquireEx_t)(void* fg, int32_t dmaIndex, uint64_t picCount, int32_t flag, uint64_t pMem);
/* The last two arguments are in the opposite order to Fg_AcquireEx: pMem, then flag. Mixing them
   up converts silently and cuts a 64-bit pMem to 32 bits. */
typedef int32_t (*Fg_stopAcquireEx_t)(void* fg, int32_t dmaIndex, uint64_t pMem, int32_t flag);
typedef ParameterInfoNode* (*Fg_getParameterInfo_t)(void* fg, int32_t zero);
typedef void* (*Fg_AllocShading_t)(void* fg, int32_t set, int32_t port);
typedef int32_t (*Fg_FreeShading_t)(void* fg, void* shading);
typedef int32_t (*Shad_GetMaxLine_t)(void* fg, void* shading);
/* The prototype matters for the float: without it the argument would be promoted to double and
   passed differently. */
typedef int32_t (*Shad_SetSubValueLine_t)(void* fg, void* shading, int32_t x, int32_t channel, float sub);
typedef int32_t (*Shad_SetMultValueLine_t)(void* fg, void* shading, int32_t x, int32_t channel, float mult);
typedef int32_t (*Shad_SetFixedPatternNoiseLine_t)(void* fg, void* shading, int32_t x, int32_t channel, int32_t on);
typedef int32_t (*Shad_GetAccess_t)(void* fg, void* shading, int32_t port);
typedef int32_t (*Shad_FreeAccess_t)(void* fg, void* shading);
typedef int32_t (*Shad_WriteActLine_t)(void* fg, void* shading, int32_t line);

/* Ids the runtime owns itself. */
enum Tornel5OwnedId {
    /* These nine values match kRuntimeOwnedIds in design_image.h; change both together. All lie
       below kMaxParameterId, so a range check alone does not keep design parameters off them. */
    TORNEL5_ID_TIMEOUT = 600,
    TORNEL5_ID_601 = 601,
    TORNEL5_ID_3050 = 3050,
    TORNEL5_ID_3060 = 3060,
    TORNEL5_ID_NR_OF_PROCESSES = 3070,
    TORNEL5_ID_3080 = 3080,
    TORNEL5_ID_3090 = 3090,
    TORNEL5_ID_5210 = 5210,
    TORNEL5_ID_24092 = 24092
};

#ifdef __cplusplus
}
#endif

#endif
