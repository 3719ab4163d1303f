#include "veko/fg_applet.h"

extern "C" void* Std_entry(void*, int32_t* status, int32_t) {
    if (status) *status = FG_ERR_RUNTIME_MISSING;
    return nullptr;
}
