/* Status codes of the applet exports: every code an export returns or leaves as the last
 * error (Fg_getLastErrorNumber), by name, with what it means. An export that forwards to the
 * frame-grabber runtime (Fg_getAppletId, Fg_getStatusEx, Fg_AcquireEx, Fg_stopAcquireEx,
 * Fg_getLastPicNumber*) and a parameter id above 2000000 answer with the runtime's own codes,
 * which are not listed here. */
#ifndef VEKO_FG_STATUS_H
#define VEKO_FG_STATUS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One list: X(name, code, meaning). */
#define VEKO_STATUS_CODES(X)                                                                                         \
    X(FG_OK, 0, "success")                                                                                           \
    X(FG_ERR_SHADING_NOT_ALLOCATED, -1, "last error after Fg_AllocShading: shading is not available")                \
    X(FG_ERR_RUNTIME_FUNCTION_MISSING, -12,                                                                          \
      "the runtime lacks the function or handle, or the parameter is read-only")                                     \
    X(FG_ERR_SOFTWARE_TRIGGER_BUSY, -60,                                                                             \
      "software trigger without queue while the previous pulse is still processed")                                  \
    X(FG_ERR_DESIGN_IMAGE, -100, "the design image did not open")                                                    \
    X(FG_ERR_BUFFER_TOO_SMALL, -500, "the caller's buffer is too small")                                             \
    X(FG_ERR_NULL_HANDLE, -2001, "null handle, or no applet object in it")                                           \
    X(FG_ERR_RUNTIME_MISSING, -2031,                                                                                 \
      "runtime library or init function missing, or a design read or write failed or gave an unknown value")         \
    X(FG_ERR_INVALID, -2070, "unknown id, unknown port, index out of range or null pointer")                         \
    X(FG_ERR_INVALID_SELECTION, -2075, "invalid selection, or a port without parameter description")                 \
    X(FG_ERR_FILE, -2076, "file missing or of the wrong kind")                                                       \
    X(FG_ERR_WRONG_TYPE, -2078,                                                                                      \
      "wrong value type for releasing a text, or a pulse generator downscale that is not feasible")                  \
    X(FG_ERR_TRIGGER_TIMING, -2079, "trigger timing not feasible")                                                   \
    X(FG_ERR_NOT_AVAILABLE, -2130, "operation or request not available")                                             \
    X(FG_ERR_TRIGGER_NOT_SOFTWARE_MODE, -2140, "software trigger while the trigger mode is not ATM_SOFTWARE")        \
    X(FG_ERR_TRIGGER_NOT_ACTIVE, -2141, "software trigger while the trigger state is not TS_ACTIVE")                 \
    X(FG_ERR_CONFIG_REJECTED, -5000,                                                                                 \
      "configuration file rejected: missing, of another deliverable, cut short or lacking a key, or a setting it "  \
      "holds never reached the board (see the log)")                                                                 \
    X(FG_ERR_CONFIG_IO, -5001, "file cannot be written or parsed")                                                   \
    X(FG_ERR_VALUE, -6000, "value out of range or not allowed")                                                      \
    X(FG_ERR_ALIGNMENT, -7080, "width or x offset not a multiple of the deliverable's alignment")

#define VEKO_STATUS_ENUMERATOR(name, code, meaning) name = code,
enum FgStatus { VEKO_STATUS_CODES(VEKO_STATUS_ENUMERATOR) };
#undef VEKO_STATUS_ENUMERATOR

/* The name of a status code ("FG_ERR_ALIGNMENT"), or null for a code not listed above. */
static inline const char* veko_statusName(int32_t code) {
    switch (code) {
#define VEKO_STATUS_CASE(name, value, meaning) \
    case value: return #name;
        VEKO_STATUS_CODES(VEKO_STATUS_CASE)
#undef VEKO_STATUS_CASE
        default: return (const char*)0;
    }
}

/* What a status code means, or null for a code not listed above (a runtime's own code). */
static inline const char* veko_statusText(int32_t code) {
    switch (code) {
#define VEKO_STATUS_CASE(name, value, meaning) \
    case value: return meaning;
        VEKO_STATUS_CODES(VEKO_STATUS_CASE)
#undef VEKO_STATUS_CASE
        default: return (const char*)0;
    }
}

#ifdef __cplusplus
}
#endif

#endif
