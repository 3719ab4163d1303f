// The processing values of the lookup tables set through the exports of a started deliverable,
// journal off, under a gamma of 2.2: a gain, an offset, an invert and a gamma change, each
// recomputing and writing the whole tables. Next to them the same block writes made straight
// on the runtime, their floor. Yarrowin and Tumbrik have one table of 65536 entries, Korvid
// three of 16384 per camera.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "StartedApplet.h"

namespace {

constexpr int32_t kGain = 300002, kGamma = 300003, kOffset = 300004, kInvert = 300005;

struct Tables {
    const char* deliverable;
    std::vector<const char*> contents;  // design tables of camera 0
    uint32_t entries;
};

const Tables kYarrowin{"Yarrowin", {"LookupTable"}, 65536};
const Tables kTumbrik{"Tumbrik", {"LookupTable"}, 65536};
const Tables kKorvid{"Korvid", {"R", "G", "B"}, 16384};

int32_t setDouble(bench::StartedApplet& a, int32_t id, double value) {
    return a.set(a.handle(), id, &value, 0, FG_VALUE_TYPE_DOUBLE);
}

// Each benchmark starts its own applet (a start resets the simulated runtime) and sets the
// gamma first, so that the curve is a power and not the straight line.
void setDoubles(benchmark::State& state, const Tables& tables, int32_t id, double first, double second) {
    bench::StartedApplet a(tables.deliverable);
    if (!a.ok()) return state.SkipWithError("no applet");
    if (setDouble(a, kGamma, 2.2) != 0) return state.SkipWithError("gamma refused");
    double value = first;
    for (auto _ : state) {
        value = value == first ? second : first;
        if (setDouble(a, id, value) != 0) return state.SkipWithError("set refused");
    }
}

void setInvert(benchmark::State& state, const Tables& tables) {
    bench::StartedApplet a(tables.deliverable);
    if (!a.ok()) return state.SkipWithError("no applet");
    if (setDouble(a, kGamma, 2.2) != 0) return state.SkipWithError("gamma refused");
    int32_t invert = 0;
    for (auto _ : state) {
        invert = 1 - invert;
        if (a.set(a.handle(), kInvert, &invert, 0, FG_VALUE_TYPE_INT32) != 0) return state.SkipWithError("refused");
    }
}

void runtimeTableWrites(benchmark::State& state, const Tables& tables) {
    bench::StartedApplet a(tables.deliverable);
    if (!a.ok()) return state.SkipWithError("no applet");
    std::vector<int32_t> ids;
    for (const char* content : tables.contents) {
        const std::string name = std::string("Device1_Process0_LookupTable_") + content + "_LUTcontent";
        ids.push_back(bench::runtimeIdByName(a.runtime, name.c_str()));
        if (ids.back() <= 0) return state.SkipWithError("a design table is missing");
    }
    std::vector<uint32_t> table(tables.entries);
    for (uint32_t i = 0; i < tables.entries; ++i) table[i] = i;
    const ArrayBlockRecord block{FG_VALUE_TYPE_UINT32, 0, tables.entries, 0, table.data()};
    for (auto _ : state)
        for (int32_t id : ids)
            benchmark::DoNotOptimize(bench::runtimeSet(a.runtime, id, &block, 0, FG_VALUE_TYPE_ARRAY_BLOCK));
}

void BM_SetGain(benchmark::State& state, const Tables* tables) { setDoubles(state, *tables, kGain, 0.8, 1.2); }
void BM_SetOffset(benchmark::State& state, const Tables* tables) { setDoubles(state, *tables, kOffset, 0.0, 0.1); }
void BM_SetInvert(benchmark::State& state, const Tables* tables) { setInvert(state, *tables); }
void BM_SetGamma(benchmark::State& state, const Tables* tables) { setDoubles(state, *tables, kGamma, 1.8, 2.2); }
void BM_RuntimeTableWrites(benchmark::State& state, const Tables* tables) { runtimeTableWrites(state, *tables); }

BENCHMARK_CAPTURE(BM_SetGain, Yarrowin, &kYarrowin);
BENCHMARK_CAPTURE(BM_SetOffset, Yarrowin, &kYarrowin);
BENCHMARK_CAPTURE(BM_SetInvert, Yarrowin, &kYarrowin);
BENCHMARK_CAPTURE(BM_SetGamma, Yarrowin, &kYarrowin);
BENCHMARK_CAPTURE(BM_RuntimeTableWrites, Yarrowin, &kYarrowin);
BENCHMARK_CAPTURE(BM_SetGain, Tumbrik, &kTumbrik);
BENCHMARK_CAPTURE(BM_RuntimeTableWrites, Tumbrik, &kTumbrik);
BENCHMARK_CAPTURE(BM_SetGain, Korvid, &kKorvid);
BENCHMARK_CAPTURE(BM_RuntimeTableWrites, Korvid, &kKorvid);

}  // namespace

BENCHMARK_MAIN();
