// Helpers of the runtime stand-in tests: fixture images and tornel5 bound by name, as the
// applets bind it.
#pragma once

#include <dlfcn.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ravena.h"
#include "tornel5.h"
#include "vsim/design_image.h"

namespace vsim::test {

// Reads fixture texts, opens them as design images and looks up library functions through the
// dynamic linker. A test passes the text from fixtureText to openText and hands the image to one
// of Tornel5's init calls, then closes the image itself. A fixture that cannot be opened gives an
// empty string here, so the failure shows later.
inline std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(VEKO_FIXTURES_DIR) + "/images/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void* openText(const std::string& text) { return openDesignImageFromMemory(text.data(), text.size(), 1); }

// A symbol that is not found gives a null pointer and no message; F must match the real signature,
// as the cast checks nothing.
template <typename F>
F bind(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The tornel5 exports the tests call, bound by name.
#define VSIM_BIND(member, name) name##_t member = bind<name##_t>(#name)
// Lookups run as the object is built, so the library must be loaded by then.
struct Tornel5 {
    VSIM_BIND(initSlaveAware, Fg_InitHandleSlaveAware);
    VSIM_BIND(init, Fg_InitHandle);
    VSIM_BIND(lastError, Fg_getLastErrorNumber);
    VSIM_BIND(idByName, Fg_getParameterIdByName);
    VSIM_BIND(set, Fg_setParameterWithType);
    VSIM_BIND(get, Fg_getParameterWithType);
    VSIM_BIND(freeString, Fg_freeParameterStringWithType);
    VSIM_BIND(info, Fg_getParameterInfo);
    VSIM_BIND(saveConfig, Fg_saveConfig);
    VSIM_BIND(loadConfig, Fg_loadConfig);
    VSIM_BIND(appletId, Fg_getAppletId);
    VSIM_BIND(status, Fg_getStatusEx);
    VSIM_BIND(acquire, Fg_AcquireEx);
    VSIM_BIND(stopAcquire, Fg_stopAcquireEx);
    VSIM_BIND(lastPicture, Fg_getLastPicNumberEx);
    VSIM_BIND(lastPictureBlocking, Fg_getLastPicNumberBlockingEx);
    VSIM_BIND(freeGrabber, Fg_FreeGrabber);
    VSIM_BIND(allocShading, Fg_AllocShading);
    VSIM_BIND(shadingAccess, Shad_GetAccess);
};
#undef VSIM_BIND

}  // namespace vsim::test
