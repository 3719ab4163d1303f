// Set and get of SDK parameters through the exports of a started Tovika, journal off, next
// to the bare runtime call each of them makes: the difference is the applet's dispatch.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>

#include "StartedApplet.h"

namespace {

constexpr int32_t kUInt = FG_VALUE_TYPE_UINT32;

void BM_GetCachedWidth(benchmark::State& state) {
    bench::StartedApplet& a = bench::tovika();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t width = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.get(a.handle(), 100, &width, 0, kUInt));
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_GetCachedWidth);

void BM_SetTimeout(benchmark::State& state) {
    bench::StartedApplet& a = bench::tovika();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t timeout = 1000;
    for (auto _ : state) {
        timeout = timeout == 1000 ? 2000 : 1000;
        benchmark::DoNotOptimize(a.set(a.handle(), 600, &timeout, 1, kUInt));
    }
}
BENCHMARK(BM_SetTimeout);

void BM_SetImageSelectPeriod(benchmark::State& state) {
    bench::StartedApplet& a = bench::tovika();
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
    bench::StartedApplet& a = bench::tovika();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t timeout = 1000;
    for (auto _ : state) {
        timeout = timeout == 1000 ? 2000 : 1000;
        benchmark::DoNotOptimize(bench::runtimeSet(a.runtime, 600, &timeout, 1, kUInt));
    }
}
BENCHMARK(BM_RuntimeSetTimeout);

void BM_RuntimeSetDesignParameter(benchmark::State& state) {
    bench::StartedApplet& a = bench::tovika();
    if (!a.ok()) return state.SkipWithError("no applet");
    const int32_t id = bench::runtimeIdByName(a.runtime, "Device1_Process1_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor");
    uint32_t period = 1;
    for (auto _ : state) {
        period = period == 1 ? 2 : 1;
        benchmark::DoNotOptimize(bench::runtimeSet(a.runtime, id, &period, 1, kUInt));
    }
}
BENCHMARK(BM_RuntimeSetDesignParameter);

}  // namespace

BENCHMARK_MAIN();
