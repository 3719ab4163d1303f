// Set and get of SDK parameters through the exports of a started Tovika, journal off, next
// to the bare runtime call each of them makes: the difference is the applet's dispatch.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>

#include "tornel5.h"
#include "veko/fg_applet.h"
#include "vsim/tornel5_control.h"

namespace {

constexpr int32_t kUInt = FG_VALUE_TYPE_UINT32;

template <typename F>
F bind(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

// Tovika started once for the whole program on the simulated board.
class Applet {
public:
    Applet() {
        library_ = dlopen((std::string(VEKO_LIB_DIR) + "/Tovika.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr) return;
        t5sim_reset();
        t5sim_setJournal(0);
        set = bind<decltype(set)>(library_, "Fg_setParameterWithType");
        get = bind<decltype(get)>(library_, "Fg_getParameterWithType");
        auto entry = bind<decltype(&Std_entry)>(library_, "Std_entry");
        int32_t status = 0;
        object_ = entry(reinterpret_cast<void*>(0xB0A4D), &status, 0);
        runtime = t5sim_latestHandle();
    }
    ~Applet() {
        if (object_ != nullptr) bind<decltype(&Fg_FreeGrabber)>(library_, "Fg_FreeGrabber")(&object_);
        if (library_ != nullptr) dlclose(library_);
    }
    bool ok() const { return object_ != nullptr && runtime != nullptr; }
    void* handle() { return &object_; }

    decltype(&Fg_setParameterWithType) set = nullptr;
    decltype(&Fg_getParameterWithType) get = nullptr;
    void* runtime = nullptr;

private:
    void* library_ = nullptr;
    void* object_ = nullptr;
};

// The runtime's own exports, linked into this program: the instance the applet loads too.
const auto runtimeSet = bind<Fg_setParameterWithType_t>(RTLD_DEFAULT, "Fg_setParameterWithType");
const auto runtimeIdByName = bind<Fg_getParameterIdByName_t>(RTLD_DEFAULT, "Fg_getParameterIdByName");

Applet& applet() {
    static Applet instance;
    return instance;
}

void BM_GetCachedWidth(benchmark::State& state) {
    Applet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t width = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.get(a.handle(), 100, &width, 0, kUInt));
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_GetCachedWidth);

void BM_SetTimeout(benchmark::State& state) {
    Applet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t timeout = 1000;
    for (auto _ : state) {
        timeout = timeout == 1000 ? 2000 : 1000;
        benchmark::DoNotOptimize(a.set(a.handle(), 600, &timeout, 1, kUInt));
    }
}
BENCHMARK(BM_SetTimeout);

void BM_SetImageSelectPeriod(benchmark::State& state) {
    Applet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t period = 1;
    for (auto _ : state) {
        period = period == 1 ? 2 : 1;
        benchmark::DoNotOptimize(a.set(a.handle(), 25110, &period, 1, kUInt));
    }
}
BENCHMARK(BM_SetImageSelectPeriod);

// The runtime calls the two sets above make, without the applet.
void BM_RuntimeSetTimeout(benchmark::State& state) {
    Applet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t timeout = 1000;
    for (auto _ : state) {
        timeout = timeout == 1000 ? 2000 : 1000;
        benchmark::DoNotOptimize(runtimeSet(a.runtime, 600, &timeout, 1, kUInt));
    }
}
BENCHMARK(BM_RuntimeSetTimeout);

void BM_RuntimeSetDesignParameter(benchmark::State& state) {
    Applet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    const int32_t id = runtimeIdByName(a.runtime, "Device1_Process1_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor");
    uint32_t period = 1;
    for (auto _ : state) {
        period = period == 1 ? 2 : 1;
        benchmark::DoNotOptimize(runtimeSet(a.runtime, id, &period, 1, kUInt));
    }
}
BENCHMARK(BM_RuntimeSetDesignParameter);

}  // namespace

BENCHMARK_MAIN();
