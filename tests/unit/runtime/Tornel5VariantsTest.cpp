// The builds of tornel5 that lack chosen exports lack exactly those.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <set>
#include <string>

namespace {

// The names looked up in each build. A missing export is noticed only if it stands here, so a name
// added to a case below must be in this list too.
const char* const kExports[] = {
    "Fg_InitHandleSlaveAware", "Fg_InitHandle", "Fg_getLastErrorNumber", "Fg_getParameterIdByName",
    "Fg_setParameterWithType", "Fg_getParameterWithType", "Fg_freeParameterStringWithType", "Fg_getParameterInfo",
    "Fg_saveConfig", "Fg_loadConfig", "Fg_getAppletId", "Fg_getStatusEx", "Fg_AcquireEx", "Fg_stopAcquireEx",
    "Fg_getLastPicNumberEx", "Fg_getLastPicNumberBlockingEx", "Fg_FreeGrabber", "Fg_setParameter", "Fg_getParameter",
    "Fg_Acquire", "Fg_stopAcquire", "Fg_AllocShading", "Fg_FreeShading", "Shad_GetMaxLine", "Shad_SetSubValueLine",
    "Shad_SetMultValueLine", "Shad_SetFixedPatternNoiseLine", "Shad_GetAccess", "Shad_FreeAccess",
    "Shad_WriteActLine"};

TEST(Tornel5Variants, LackExactlyTheirChosenExports) {
    const struct {
        const char* variant;
        // Names that must not resolve; all the others must. For no-init, two of the thirty lookups
        // have to answer null and twenty-eight have to find something.
        std::set<std::string> missing;
    } cases[] = {
        {"", {}},
        {"variants/no-slave-aware/", {"Fg_InitHandleSlaveAware"}},
        {"variants/no-init/", {"Fg_InitHandleSlaveAware", "Fg_InitHandle"}},
        {"variants/no-last-error/", {"Fg_getLastErrorNumber"}},
        {"variants/no-parameter-info/", {"Fg_getParameterInfo"}},
        {"variants/no-status/", {"Fg_getStatusEx"}},
        {"variants/no-save-config/", {"Fg_saveConfig"}},
    };
    for (const auto& c : cases) {
        const std::string path = std::string(VEKO_LIB_DIR) + "/" + c.variant + "libtornel5.so";
        // RTLD_NOW resolves the library's function references here, so a build with an unresolved
        // one fails at this line. RTLD_LOCAL keeps its symbols from serving libraries loaded
        // later.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        // The two sides are compared as booleans, so an export that is there but should be missing
        // fails as well.
        for (const char* name : kExports)
            EXPECT_EQ(dlsym(library, name) == nullptr, c.missing.count(name) == 1) << path << ": " << name;
        dlclose(library);
    }
}

}  // namespace
