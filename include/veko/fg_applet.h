/* The C interface every applet library exports.
 *
 * - Loading: an applet is the plug-in <Name>.so in the installation's plug-in folder (lib/veko
 *   below the installation root), loaded with dlopen and bound by export name; veko/fg_loader.h
 *   does both. The board's runtime libraries sit beside the plug-ins, the logging dispatcher in
 *   bin/ below the root.
 * - Start and handle: Std_entry(board, &status, flags) starts the applet on a board and returns
 *   the applet object, or null with the status (veko/fg_status.h). Every other export takes a
 *   handle: the address of a pointer-sized word holding that object
 *   (void* object = Std_entry(...); void* handle = &object;). Fg_FreeGrabber releases the object
 *   and clears the word.
 * - Ports: the camera processes 0 .. N-1, N = Info(VEKO_INFO_NR_OF_PROCESSES, 0, 0, NULL, NULL).
 * - Parameters: the ids of veko/fg_parameters.h (FG_WIDTH, ...), or Fg_getParameterIdByName; the
 *   deliverable's own list through Fg_getNrOfParameter and Fg_getParameterName/Id(index). The
 *   design parameters offered directly (DZOA_ names, VEKO_ENABLE_DZOA) are listed, but both id
 *   lookups answer -2070 for them: the id is that of the node of the port's information tree
 *   whose sdkName is the name.
 * - Value form: a set reads and a get writes the parameter's own form, whatever the type argument
 *   says, so learn the form before a read from the type of the parameter's information node,
 *   veko_findParameterInfo(Fg_getParameterInfo(handle, port), id)->type (veko/fg_loader.h):
 *     PARAMETER_INFO_INT                            32-bit unsigned integer (uint32_t)
 *     PARAMETER_INFO_ENUM, _SIGNED_INT              32-bit signed integer (int32_t)
 *     PARAMETER_INFO_DOUBLE                         double
 *     PARAMETER_INFO_UINT64, _TRIPLE64              64-bit integer (uint64_t, int64_t)
 *     PARAMETER_INFO_STRING                         text; read it with FG_VALUE_TYPE_HANDED_OUT_STRING
 *     PARAMETER_INFO_INT_ARRAY, _INT_ARRAY_ALT,     array: an ArrayBlockRecord with
 *       _DOUBLE_ARRAY                                 FG_VALUE_TYPE_ARRAY_BLOCK, or one element record
 *     no node (the ids the runtime owns: 601,       a number in the width the type asks for: read
 *       3050, 3060, 3070, 3080, 3090, 5210)           it as FG_VALUE_TYPE_INT64 into a zeroed int64_t
 *   An enumerated parameter takes the values of its node's entries (entryValues, entrySymbols):
 *   the symbolic names of veko/fg_parameters.h, or Info(VEKO_INFO_SYMBOLIC_VALUE, 0, 0, name, NULL).
 *   A symbolic name of another parameter is only a number here: check it against the entries.
 * - Access: a node's `access` holds bits: 1 readable, 2 writable, 4 carried along for the
 *   application and meaning nothing to the applets. The applets' own nodes use 1 (read only), 3
 *   (read and write) and 7 (full: read, write and bit 4); a design parameter's node (DZOA_) has
 *   the runtime's value, and one without bit 1 is not readable. The bits describe the current
 *   state and a set may change them (a mode that does not use a parameter shows it as 1). They
 *   do not gate a set: a parameter that is never writable refuses one with -12; one shown as 1
 *   for the moment answers by its own checks, and most keep the value for when the state uses it
 *   (the camera simulator's rates and gaps for their select modes), reading meanwhile what is in
 *   effect; a configuration file carries the kept value.
 * - Status: 0 or a non-negative result on success, a negative code of veko/fg_status.h on
 *   failure (veko_statusText tells its meaning); every export but Fg_FreeGrabber,
 *   Fg_getNrOfParameter and Fg_getParameterInfo stores its status as the last error.
 * - Configuration files: the file name must contain ".qvh" (camera.qvh); Fg_saveConfig refuses
 *   any other name with -5001 and writes nothing, Fg_loadConfig refuses it with -2076.
 *   Fg_saveConfig writes every saved parameter of every port, and fails with -5001, keeping the
 *   previous file, when a text holds what a load could not read back whole (a quote, '=', ';' or
 *   a line break; a level-2 line names the key, the port and the character). Fg_loadConfig
 *   refuses (-5000; -2076 for a missing file) a file of another deliverable or one that lacks a
 *   key, and logs at level 2 which. It answers 0 when it refused values (each back at its value
 *   before the load, a level-2 line each), and -5000 when an access to the runtime kept failing.
 *   The level-2 lines about single values are the records of veko/fg_value_record.h (C++).
 */
#ifndef VEKO_FG_APPLET_H
#define VEKO_FG_APPLET_H

#include <stddef.h>
#include <stdint.h>

#include "veko/fg_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VEKO_EXPORT __attribute__((visibility("default")))

/* Caller buffer of an FG_PARAM_DESCR read by value: the longest description plus its NUL. */
#define VEKO_PARAM_DESCR_BUFFER_SIZE_AREA_SCAN 242
#define VEKO_PARAM_DESCR_BUFFER_SIZE_LINE_SCAN 881

/* Starts an applet on a board (on the simulated board any non-null pointer). Bit 0 of flags
 * skips the defaults pass. */
VEKO_EXPORT void* Std_entry(void* boardHandle, int32_t* status, int32_t flags);

/* Fixed questions about the applet; works without an applet object. */
VEKO_EXPORT int32_t Info(int32_t request, uint32_t index, uint32_t subIndex, void* value, const void** text);

VEKO_EXPORT int32_t Fg_getAppletId(void* handle, void* ignored);
VEKO_EXPORT int32_t Fg_setParameterWithType(void* handle, int32_t id, const void* value, int32_t port, int32_t type);
/* The value is read and written in the parameter's own form (32-bit integer, double, 64-bit
 * integer, text, array record), whatever the type says; the type tells a handed-out text (22)
 * from a caller's buffer (any other type) and a block of array elements (0x1000) from one.
 * A read with type 3 or 4 (64-bit integers) first sets the 8 bytes at a non-null value to
 * zero, so a parameter whose form is 32 bits leaves the upper 4 bytes zero.
 * A text read with a type other than 22 is copied whole, with its NUL, into the caller's
 * buffer, which must be large enough: the system is not told its size. With 22 the system
 * writes a pointer to a copy of exactly the text's length into the first pointer-sized word
 * of the value; release it with Fg_freeParameterStringWithType.
 * FG_PARAM_DESCR (24114): value holds the name of the parameter to describe and receives its
 * description; with any type but 22 the buffer must hold 242 bytes in an area-scan applet and
 * 881 in a line-scan applet (VEKO_PARAM_DESCR_BUFFER_SIZE_*), and the name is read no further. */
VEKO_EXPORT int32_t Fg_getParameterWithType(void* handle, int32_t id, void* value, int32_t port, int32_t type);
/* Releases a text handed out by a read with type 22. value is the handed-out pointer itself, not
 * the address of the word the read wrote it into:
 *     char* text = NULL;
 *     Fg_getParameterWithType(handle, id, &text, port, FG_VALUE_TYPE_HANDED_OUT_STRING);
 *     Fg_freeParameterStringWithType(handle, id, text, port, FG_VALUE_TYPE_HANDED_OUT_STRING);
 * type must be 22 (else -2078). A text of the applet is released whatever the id and port; one the
 * runtime handed out (a design parameter's, DZOA_, or an id the runtime owns) needs the id and
 * port it was read with. Any other pointer, or one already released, gives -2070 (for an id the
 * runtime answers, the runtime's own code). */
VEKO_EXPORT int32_t Fg_freeParameterStringWithType(void* handle, int32_t id, void* value, int32_t port, int32_t type);
VEKO_EXPORT int32_t Fg_getNrOfParameter(void* handle);
VEKO_EXPORT const char* Fg_getParameterName(void* handle, int32_t index);
VEKO_EXPORT int32_t Fg_getParameterId(void* handle, int32_t index);
VEKO_EXPORT int32_t Fg_getParameterIdByName(void* handle, const char* name);
VEKO_EXPORT int64_t Fg_getStatusEx(void* handle, int32_t param, uint64_t data, int32_t dmaIndex, uint64_t pMem);
VEKO_EXPORT int32_t Fg_saveConfig(void* handle, const char* fileName);
VEKO_EXPORT int32_t Fg_loadConfig(void* handle, const char* fileName);
VEKO_EXPORT int32_t Fg_AcquireEx(void* handle, int32_t dmaIndex, uint64_t picCount, int32_t flag, uint64_t pMem);
VEKO_EXPORT int32_t Fg_stopAcquireEx(void* handle, int32_t dmaIndex, uint64_t pMem, int32_t flag);
VEKO_EXPORT int64_t Fg_getLastPicNumberEx(void* handle, int32_t dmaIndex, uint64_t pMem);
VEKO_EXPORT int64_t Fg_getLastPicNumberBlockingEx(void* handle, uint64_t picNumber, int32_t dmaIndex, int32_t timeout,
                                                  uint64_t pMem);
VEKO_EXPORT int32_t Fg_FreeGrabber(void* handle);
VEKO_EXPORT int32_t Fg_getLastErrorNumber(void* handle);
/* The nodes stay allocated until Fg_FreeGrabber, but their limits and access flags are
 * valid only until the next set call, which may rewrite them; Fg_getParameterInfoXML
 * reads them consistently. */
VEKO_EXPORT ParameterInfoNode* Fg_getParameterInfo(void* handle, int32_t port);
/* On success *length becomes the document's length plus one; a null buffer asks for that size. */
VEKO_EXPORT int32_t Fg_getParameterInfoXML(void* handle, int32_t port, char* buffer, size_t* length);
VEKO_EXPORT void* Fg_AllocShading(void* handle, int32_t set, int32_t port, int32_t flags);
VEKO_EXPORT int32_t Fg_FreeShading(void* handle, void* shading, int32_t port, int32_t flags);
VEKO_EXPORT int32_t Shad_SetSubValueLine(void* handle, void* shading, int32_t x, int32_t channel, float sub);
VEKO_EXPORT int32_t Shad_SetMultValueLine(void* handle, void* shading, int32_t x, int32_t channel, float mult);
VEKO_EXPORT int32_t Shad_SetFixedPatternNoiseLine(void* handle, void* shading, int32_t x, int32_t channel, int32_t on);
VEKO_EXPORT int32_t Shad_GetMaxLine(void* handle, void* shading, int32_t port, int32_t flags);
VEKO_EXPORT int32_t Shad_GetAccess(void* handle, void* shading, int32_t port, int32_t flags);
VEKO_EXPORT int32_t Shad_FreeAccess(void* handle, void* shading, int32_t port, int32_t flags);
VEKO_EXPORT int32_t Shad_WriteActLine(void* handle, void* shading, int32_t line, int32_t port);
VEKO_EXPORT uint64_t Fg_getEventMask(void* handle, const char* name);
VEKO_EXPORT const char* Fg_getEventName(void* handle, uint64_t mask);

#ifdef __cplusplus
}
#endif

#endif
