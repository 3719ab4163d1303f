// FG_WIDTH set through the exports of a started Tovika, journal off: validation, the nine
// buffer writes, the two Bayer start writes and five limit updaters. Next to it the same
// eleven design writes made straight on the runtime: the difference is the applet's share.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <array>
#include <string>

#include "StartedApplet.h"

namespace {

constexpr int32_t kUInt = FG_VALUE_TYPE_UINT32;
constexpr int32_t kInt = FG_VALUE_TYPE_INT32;
constexpr int32_t kWidth = 100;

void BM_SetWidth(benchmark::State& state) {
    bench::StartedApplet& a = bench::tovika();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 2048 : 1024;
        benchmark::DoNotOptimize(a.set(a.handle(), kWidth, &width, 1, kUInt));
    }
}
BENCHMARK(BM_SetWidth);

// The eleven writes of that set, in its order, with ids resolved once.
void BM_RuntimeWidthWrites(benchmark::State& state) {
    bench::StartedApplet& a = bench::tovika();
    if (!a.ok()) return state.SkipWithError("no applet");
    struct Write {
        const char* path;
        int32_t type;
        int32_t id;
    };
    std::array<Write, 11> writes{{{"Buffer_0_SensorWidth", kUInt, 0},
                                  {"Buffer_0_SensorHeight", kUInt, 0},
                                  {"Buffer_0_XMirror", kUInt, 0},
                                  {"Buffer_0_YMirror", kInt, 0},
                                  {"Buffer_0_PixelFormat", kUInt, 0},
                                  {"Buffer_0_XLength", kUInt, 0},
                                  {"Buffer_0_XOffset", kUInt, 0},
                                  {"Buffer_0_YLength", kUInt, 0},
                                  {"Buffer_0_YOffset", kUInt, 0},
                                  {"Bayer_White_BayerInit", kInt, 0},
                                  {"Bayer_Bayer_BayerInit", kInt, 0}}};
    for (Write& w : writes) {
        w.id = bench::runtimeIdByName(a.runtime, (std::string("Device1_Process1_") + w.path).c_str());
        if (w.id <= 0) return state.SkipWithError("a design parameter is missing");
    }
    uint32_t width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 2048 : 1024;
        const uint32_t values[11] = {width, 1, 0, 0, 8, width, 0, 1024, 0, 3, 3};
        for (size_t i = 0; i < writes.size(); ++i)
            benchmark::DoNotOptimize(bench::runtimeSet(a.runtime, writes[i].id, &values[i], 1, writes[i].type));
    }
}
BENCHMARK(BM_RuntimeWidthWrites);

}  // namespace

BENCHMARK_MAIN();
