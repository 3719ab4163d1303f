// Demo host: loads a deliverable the way an application does, starts it on the simulated
// board, and shows what it offers: identity, parameters, events, each port's GenApi XML
// and a configuration file.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "veko/fg_applet.h"

namespace {

template <typename F>
F bind(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "Tovika";
    const std::string outDir = argc > 2 ? argv[2] : ".";
    const std::string path = std::string(VEKO_LIB_DIR) + "/" + name + ".so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    auto entry = bind<decltype(&Std_entry)>(library, "Std_entry");
    auto info = bind<decltype(&Info)>(library, "Info");
    auto freeGrabber = bind<decltype(&Fg_FreeGrabber)>(library, "Fg_FreeGrabber");
    auto count = bind<decltype(&Fg_getNrOfParameter)>(library, "Fg_getNrOfParameter");
    auto nameAt = bind<decltype(&Fg_getParameterName)>(library, "Fg_getParameterName");
    auto idAt = bind<decltype(&Fg_getParameterId)>(library, "Fg_getParameterId");
    auto xml = bind<decltype(&Fg_getParameterInfoXML)>(library, "Fg_getParameterInfoXML");
    auto save = bind<decltype(&Fg_saveConfig)>(library, "Fg_saveConfig");
    auto load = bind<decltype(&Fg_loadConfig)>(library, "Fg_loadConfig");
    auto lastError = bind<decltype(&Fg_getLastErrorNumber)>(library, "Fg_getLastErrorNumber");

    int32_t status = 0;
    void* handle[1] = {entry(reinterpret_cast<void*>(0xB0A4D), &status, 0)};
    if (handle[0] == nullptr) {
        std::fprintf(stderr, "%s: Std_entry failed with status %d\n", name.c_str(), status);
        dlclose(library);
        return 1;
    }
    const int32_t processes = info(0x1200, 0, 0, nullptr, nullptr);
    std::printf("%s started on the simulated board: %d camera process(es)\n", name.c_str(), processes);

    const int32_t parameters = count(handle);
    std::printf("%d parameters\n", parameters);
    for (int32_t i = 0; i < parameters; ++i) {
        const char* parameter = nameAt(handle, i);
        std::printf("  %-48s %d\n", parameter ? parameter : "?", idAt(handle, i));
    }

    for (int32_t port = 0; port < processes; ++port) {
        size_t length = 0;
        if (xml(handle, port, nullptr, &length) != 0) {
            std::printf("port %d: no GenApi XML (error %d)\n", port, lastError(handle));
            continue;
        }
        std::vector<char> document(length);
        xml(handle, port, document.data(), &length);
        const std::string file = outDir + "/" + name + "_port" + std::to_string(port) + ".xml";
        if (FILE* out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(document.data(), 1, std::strlen(document.data()), out);
            std::fclose(out);
            std::printf("port %d: GenApi XML written to %s (%zu bytes)\n", port, file.c_str(), length - 1);
        }
    }

    const std::string config = outDir + "/" + name + ".qvh";
    const int32_t saved = save(handle, config.c_str());
    std::printf("configuration file %s: %s\n", config.c_str(), saved == 0 ? "written" : "not written");
    if (saved == 0) {
        // The file just written loads back into the same applet.
        const int32_t loaded = load(handle, config.c_str());
        std::printf("configuration file %s: %s (%d)\n", config.c_str(), loaded == 0 ? "loaded back" : "not loaded",
                    loaded);
    }

    std::printf("Fg_FreeGrabber: %d\n", freeGrabber(handle));
    dlclose(library);
    return 0;
}
