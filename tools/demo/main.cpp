// Demo host: loads a deliverable the way an application does and reports what it offers.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "veko/fg_applet.h"

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "Tovika";
    const std::string path = std::string(VEKO_LIB_DIR) + "/" + name + ".so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<decltype(&Std_entry)>(dlsym(library, "Std_entry"));
    int32_t status = 0;
    void* applet = entry ? entry(nullptr, &status, 0) : nullptr;
    std::printf("%s: Std_entry status %d, applet %s\n", name.c_str(), status, applet ? "started" : "not started");
    dlclose(library);
    return 0;
}
