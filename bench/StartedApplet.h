// A deliverable started once for a benchmark program on the simulated board, journal off, and
// the runtime's own exports (linked into the program: the instance the applet loads too).
#pragma once

#include <dlfcn.h>

#include <string>

#include "tornel5.h"
#include "veko/fg_applet.h"
#include "vsim/tornel5_control.h"

namespace bench {

template <typename F>
F bind(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

class StartedApplet {
public:
    explicit StartedApplet(const char* name) {
        library_ = dlopen((std::string(VEKO_LIB_DIR) + "/" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr) return;
        t5sim_reset();
        t5sim_setJournal(0);
        set = bind<decltype(set)>(library_, "Fg_setParameterWithType");
        get = bind<decltype(get)>(library_, "Fg_getParameterWithType");
        start();
    }
    ~StartedApplet() {
        release();
        if (library_ != nullptr) dlclose(library_);
    }
    // The object released and started anew, on the runtime handle of its new start.
    bool restart() {
        release();
        start();
        return ok();
    }
    StartedApplet(const StartedApplet&) = delete;
    StartedApplet& operator=(const StartedApplet&) = delete;
    bool ok() const { return object_ != nullptr && runtime != nullptr; }
    void* handle() { return &object_; }
    // Another export of the plug-in.
    template <typename F>
    F symbol(const char* name) const {
        return bind<F>(library_, name);
    }

    decltype(&Fg_setParameterWithType) set = nullptr;
    decltype(&Fg_getParameterWithType) get = nullptr;
    void* runtime = nullptr;  // the runtime handle the applet holds

private:
    void start() {
        auto entry = bind<decltype(&Std_entry)>(library_, "Std_entry");
        int32_t status = 0;
        object_ = entry(reinterpret_cast<void*>(0xB0A4D), &status, 0);
        runtime = t5sim_latestHandle();
    }
    void release() {
        if (object_ != nullptr) bind<decltype(&Fg_FreeGrabber)>(library_, "Fg_FreeGrabber")(&object_);
        object_ = nullptr;
        runtime = nullptr;
    }

    void* library_ = nullptr;
    void* object_ = nullptr;
};

inline const auto runtimeSet = bind<Fg_setParameterWithType_t>(RTLD_DEFAULT, "Fg_setParameterWithType");
inline const auto runtimeIdByName = bind<Fg_getParameterIdByName_t>(RTLD_DEFAULT, "Fg_getParameterIdByName");

// A deliverable started on first use for the whole program.
template <const char* Name>
StartedApplet& startedOnce() {
    static StartedApplet instance(Name);
    return instance;
}
inline constexpr char kTovika[] = "Tovika";
inline constexpr char kKorvid[] = "Korvid";  // four-camera line scan
inline constexpr char kZumbrel[] = "Zumbrel";  // two-camera area scan
inline constexpr char kEldmoor[] = "Eldmoor";  // single-camera line scan, colour
inline constexpr char kTumbrik[] = "Tumbrik";  // single-camera line scan, gray
inline StartedApplet& tovika() { return startedOnce<kTovika>(); }
inline StartedApplet& korvid() { return startedOnce<kKorvid>(); }
inline StartedApplet& zumbrel() { return startedOnce<kZumbrel>(); }
inline StartedApplet& eldmoor() { return startedOnce<kEldmoor>(); }
inline StartedApplet& tumbrik() { return startedOnce<kTumbrik>(); }

}  // namespace bench
