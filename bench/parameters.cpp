// Set and get of SDK parameters through the exports of a started Tovika and Korvid, journal off, next
// to the bare runtime calls each of them makes: the difference is the applet's dispatch.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "RecordedCalls.h"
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

// A width set in a fresh object, and in the same object after a configuration load that a
// runtime failure ended: the load leaves nothing open that the set path would then pay for.
void BM_SetWidth(benchmark::State& state, Applet applet, bool afterAFailedLoad) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    if (afterAFailedLoad) {
        const std::string file = "veko-bench-failed-load.qvh";
        const auto save = a.symbol<decltype(&Fg_saveConfig)>("Fg_saveConfig");
        const auto load = a.symbol<decltype(&Fg_loadConfig)>("Fg_loadConfig");
        uint32_t width = 512;
        a.set(a.handle(), 100, &width, 0, kUInt);
        if (save(a.handle(), file.c_str()) != 0) return state.SkipWithError("no save");
        width = 1024;
        a.set(a.handle(), 100, &width, 0, kUInt);
        const char* length = "Device1_Process0_Buffer_0_XLength";
        t5sim_failParameterAccess(length, T5SIM_ACCESS_SET, 0, -77);
        const int32_t status = load(a.handle(), file.c_str());
        t5sim_failParameterAccess(length, T5SIM_ACCESS_SET, 0, 0);
        std::remove(file.c_str());
        if (status == 0) return state.SkipWithError("the load did not fail");
    }
    uint32_t width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 512 : 1024;
        benchmark::DoNotOptimize(a.set(a.handle(), 100, &width, 0, kUInt));
    }
}
BENCHMARK_CAPTURE(BM_SetWidth, Tovika_Fresh, bench::tovika, false);
BENCHMARK_CAPTURE(BM_SetWidth, Tovika_AfterAFailedLoad, bench::tovika, true);
// A trigger timing value, a double, set alternately to two values on port 0; next to it the
// runtime calls those two sets make, recorded from the journal and made straight on the runtime.
struct DoubleSet {
    int32_t id;
    double first, second;
};
constexpr DoubleSet kTriggerFrequency{90, 100.0, 200.0};  // FG_TRIGGER_FRAMESPERSECOND
constexpr DoubleSet kLinePeriod{96, 150.0, 250.0};        // FG_LINEPERIODE

// The set as the benchmark takes it, a function of its own for a count by function (which the
// use of its answer keeps from ending in a jump to the export).
[[gnu::noinline]] int32_t setDouble(bench::StartedApplet& a, int32_t id, double value) {
    const int32_t answer = a.set(a.handle(), id, &value, 0, FG_VALUE_TYPE_DOUBLE);
    benchmark::DoNotOptimize(answer);
    return answer;
}

void BM_SetTriggerDouble(benchmark::State& state, Applet applet, const DoubleSet* set) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    double value = set->second;
    for (auto _ : state) {
        value = value == set->first ? set->second : set->first;
        if (setDouble(a, set->id, value) != 0) return state.SkipWithError("refused");
    }
}
BENCHMARK_CAPTURE(BM_SetTriggerDouble, Tovika_frequency, bench::tovika, &kTriggerFrequency);
BENCHMARK_CAPTURE(BM_SetTriggerDouble, Korvid_line_period, bench::korvid, &kLinePeriod);

void BM_RuntimeCallsOfTriggerDouble(benchmark::State& state, Applet applet, const DoubleSet* set) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    const auto setTo = [&a, set](double value) { return a.set(a.handle(), set->id, &value, 0, FG_VALUE_TYPE_DOUBLE); };
    int32_t answers[2] = {setTo(set->second), 0};
    bench::RuntimeReplay toFirst(bench::recordCalls([&] { answers[0] |= setTo(set->first); }));
    bench::RuntimeReplay toSecond(bench::recordCalls([&] { answers[1] = setTo(set->second); }));
    if (answers[0] != 0 || answers[1] != 0) return state.SkipWithError("refused");
    bool first = false;
    for (auto _ : state) {
        first = !first;
        (first ? toFirst : toSecond).run(a.runtime);
    }
    state.counters["runtime_calls"] = static_cast<double>(toFirst.size() + toSecond.size()) / 2;
}
BENCHMARK_CAPTURE(BM_RuntimeCallsOfTriggerDouble, Tovika_frequency, bench::tovika, &kTriggerFrequency);
BENCHMARK_CAPTURE(BM_RuntimeCallsOfTriggerDouble, Korvid_line_period, bench::korvid, &kLinePeriod);

}  // namespace

BENCHMARK_MAIN();
