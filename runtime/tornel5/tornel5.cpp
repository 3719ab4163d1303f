/*
 * Exports a last-error query that ignores its argument and answers 0.
 */
#include "tornel5.h"

extern "C" __attribute__((visibility("default"))) int32_t Fg_getLastErrorNumber(void*) { return 0; }
