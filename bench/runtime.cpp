// Typed set and get of one uint32 design parameter straight through the simulated runtime's
// exports, journal off: the floor under the applet's own dispatch of the same access.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>

#include "ravena.h"
#include "tornel5.h"
#include "veko/fg_types.h"
#include "vsim/tornel5_control.h"

namespace {

// About as many parameters as a four-camera deliverable's design, ids from 1 upward (below
// 600, the first id the runtime owns).
constexpr int32_t kParameters = 500;
constexpr int32_t kProbedId = kParameters / 2;

template <typename F>
F bind(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// A runtime handle over the design, freed with the fixture.
class Design {
public:
    Design() {
        std::string text = "VSIM-DESIGN 1\n";
        for (int32_t id = 1; id <= kParameters; ++id)
            text += "parameter " + std::to_string(id) + " Device1_Process0_Parameter" + std::to_string(id) + " 2 1 rw 0\n";
        t5sim_reset();
        t5sim_setJournal(0);
        image_ = openDesignImageFromMemory(text.data(), text.size(), 1);
        if (image_ != nullptr) fg_ = init("Bench.hap", reinterpret_cast<void*>(0xB0A4D), image_, 0);
    }
    ~Design() {
        if (fg_ != nullptr) release(fg_);
        if (image_ != nullptr) closeDesignImage(image_);
        t5sim_reset();
    }
    void* handle() const { return fg_; }

    Fg_InitHandleSlaveAware_t init = bind<Fg_InitHandleSlaveAware_t>("Fg_InitHandleSlaveAware");
    Fg_setParameterWithType_t set = bind<Fg_setParameterWithType_t>("Fg_setParameterWithType");
    Fg_getParameterWithType_t get = bind<Fg_getParameterWithType_t>("Fg_getParameterWithType");
    Fg_FreeGrabber_t release = bind<Fg_FreeGrabber_t>("Fg_FreeGrabber");

private:
    void* image_ = nullptr;
    void* fg_ = nullptr;
};

void BM_SetUInt32(benchmark::State& state) {
    Design design;
    if (design.handle() == nullptr) {
        state.SkipWithError("no runtime handle");
        return;
    }
    uint32_t value = 0;
    for (auto _ : state) {
        ++value;
        if (design.set(design.handle(), kProbedId, &value, 0, FG_VALUE_TYPE_UINT32) != 0) {
            state.SkipWithError("set failed");
            return;
        }
    }
}

void BM_GetUInt32(benchmark::State& state) {
    Design design;
    if (design.handle() == nullptr) {
        state.SkipWithError("no runtime handle");
        return;
    }
    uint32_t value = 0;
    for (auto _ : state) {
        if (design.get(design.handle(), kProbedId, &value, 0, FG_VALUE_TYPE_UINT32) != 0) {
            state.SkipWithError("get failed");
            return;
        }
        benchmark::DoNotOptimize(value);
    }
}

BENCHMARK(BM_SetUInt32);
BENCHMARK(BM_GetUInt32);

}  // namespace

BENCHMARK_MAIN();
