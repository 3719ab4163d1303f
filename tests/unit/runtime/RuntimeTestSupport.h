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

inline std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(VEKO_FIXTURES_DIR) + "/images/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void* openText(const std::string& text) { return openDesignImageFromMemory(text.data(), text.size(), 1); }

template <typename F>
F bind(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The tornel5 exports the tests call, bound by name.
struct Tornel5 {
    Fg_InitHandleSlaveAware_t initSlaveAware = bind<Fg_InitHandleSlaveAware_t>("Fg_InitHandleSlaveAware");
    Fg_InitHandle_t init = bind<Fg_InitHandle_t>("Fg_InitHandle");
    Fg_getLastErrorNumber_t lastError = bind<Fg_getLastErrorNumber_t>("Fg_getLastErrorNumber");
    Fg_getParameterIdByName_t idByName = bind<Fg_getParameterIdByName_t>("Fg_getParameterIdByName");
    Fg_setParameterWithType_t set = bind<Fg_setParameterWithType_t>("Fg_setParameterWithType");
    Fg_getParameterWithType_t get = bind<Fg_getParameterWithType_t>("Fg_getParameterWithType");
    Fg_freeParameterStringWithType_t freeString =
        bind<Fg_freeParameterStringWithType_t>("Fg_freeParameterStringWithType");
    Fg_getParameterInfo_t info = bind<Fg_getParameterInfo_t>("Fg_getParameterInfo");
    Fg_saveConfig_t saveConfig = bind<Fg_saveConfig_t>("Fg_saveConfig");
    Fg_loadConfig_t loadConfig = bind<Fg_loadConfig_t>("Fg_loadConfig");
    Fg_getAppletId_t appletId = bind<Fg_getAppletId_t>("Fg_getAppletId");
    Fg_getStatusEx_t status = bind<Fg_getStatusEx_t>("Fg_getStatusEx");
    Fg_AcquireEx_t acquire = bind<Fg_AcquireEx_t>("Fg_AcquireEx");
    Fg_stopAcquireEx_t stopAcquire = bind<Fg_stopAcquireEx_t>("Fg_stopAcquireEx");
    Fg_getLastPicNumberEx_t lastPicture = bind<Fg_getLastPicNumberEx_t>("Fg_getLastPicNumberEx");
    Fg_getLastPicNumberBlockingEx_t lastPictureBlocking =
        bind<Fg_getLastPicNumberBlockingEx_t>("Fg_getLastPicNumberBlockingEx");
    Fg_FreeGrabber_t freeGrabber = bind<Fg_FreeGrabber_t>("Fg_FreeGrabber");
    Fg_AllocShading_t allocShading = bind<Fg_AllocShading_t>("Fg_AllocShading");
    Shad_GetAccess_t shadingAccess = bind<Shad_GetAccess_t>("Shad_GetAccess");
};

}  // namespace vsim::test
