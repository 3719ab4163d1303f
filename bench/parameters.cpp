// Set and get of SDK parameters through the exports of a started Tovika and Korvid, journal off, next
// to the bare runtime call each of them makes: the difference is the applet's dispatch.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>

#include "StartedApplet.h"

namespace {

constexpr int32_t kUInt = FG_VALUE_TYPE_UINT32;

using Applet = bench::StartedApplet& (*)();

void BM_GetCachedWidth(benchmark::State& state, Applet applet) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t width = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.get(a.handle(), 100, &width, 0, kUInt));
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK_CAPTURE(BM_GetCachedWidth, Tovika, bench::tovika);
BENCHMARK_CAPTURE(BM_GetCachedWidth, Korvid, bench::korvid);

void BM_SetTimeout(benchmark::State& state, Applet applet) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t timeout = 1000;
    for (auto _ : state) {
        timeout = timeout == 1000 ? 2000 : 1000;
        benchmark::DoNotOptimize(a.set(a.handle(), 600, &timeout, 1, kUInt));
    }
}
BENCHMARK_CAPTURE(BM_SetTimeout, Tovika, bench::tovika);
BENCHMARK_CAPTURE(BM_SetTimeout, Korvid, bench::korvid);

void BM_SetImageSelectPeriod(benchmark::State& state, Applet applet) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t period = 1;
    for (auto _ : state) {
        period = period == 1 ? 2 : 1;
        benchmark::DoNotOptimize(a.set(a.handle(), 25110, &period, 1, kUInt));
    }
}
BENCHMARK_CAPTURE(BM_SetImageSelectPeriod, Tovika, bench::tovika);
BENCHMARK_CAPTURE(BM_SetImageSelectPeriod, Korvid, bench::korvid);

// The runtime calls the two sets above make, without the applet.
void BM_RuntimeSetTimeout(benchmark::State& state, Applet applet) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    uint32_t timeout = 1000;
    for (auto _ : state) {
        timeout = timeout == 1000 ? 2000 : 1000;
        benchmark::DoNotOptimize(bench::runtimeSet(a.runtime, 600, &timeout, 1, kUInt));
    }
}
BENCHMARK_CAPTURE(BM_RuntimeSetTimeout, Tovika, bench::tovika);
BENCHMARK_CAPTURE(BM_RuntimeSetTimeout, Korvid, bench::korvid);

void BM_RuntimeSetDesignParameter(benchmark::State& state, Applet applet, const char* name) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    const int32_t id = bench::runtimeIdByName(a.runtime, name);
    uint32_t period = 1;
    for (auto _ : state) {
        period = period == 1 ? 2 : 1;
        benchmark::DoNotOptimize(bench::runtimeSet(a.runtime, id, &period, 1, kUInt));
    }
}
BENCHMARK_CAPTURE(BM_RuntimeSetDesignParameter, Tovika, bench::tovika,
                  "Device1_Process1_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor");
BENCHMARK_CAPTURE(BM_RuntimeSetDesignParameter, Korvid, bench::korvid,
                  "Device1_Process1_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor");

}  // namespace

BENCHMARK_MAIN();
