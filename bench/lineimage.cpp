// FG_PROCESSING_GAIN set through the exports of a started line-scan deliverable, journal off:
// validation, the processing curve and the whole-table writes, in Korvid (three tables of
// 16384 entries) and Tumbrik (one of 65536). Next to each, the same block writes made
// straight on the runtime: the difference is the applet's share (mostly the curve).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "StartedApplet.h"

namespace {

constexpr int32_t kGain = 300002;

struct LineTables {
    const char* deliverable;
    std::vector<const char*> contents;  // design tables of camera 0
    uint32_t entries;
};

const LineTables kKorvid{"Korvid", {"R", "G", "B"}, 16384};
const LineTables kTumbrik{"Tumbrik", {"LookupTable"}, 65536};

// Each benchmark starts its own applet: a start resets the simulated runtime.
void setGain(benchmark::State& state, const LineTables& tables) {
    bench::StartedApplet a(tables.deliverable);
    if (!a.ok()) return state.SkipWithError("no applet");
    double gain = 1.0;
    for (auto _ : state) {
        gain = gain == 1.0 ? 1.5 : 1.0;
        benchmark::DoNotOptimize(a.set(a.handle(), kGain, &gain, 0, FG_VALUE_TYPE_DOUBLE));
    }
}

void runtimeTableWrites(benchmark::State& state, const LineTables& tables) {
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

void BM_SetProcessingGainKorvid(benchmark::State& state) { setGain(state, kKorvid); }
BENCHMARK(BM_SetProcessingGainKorvid);
void BM_RuntimeTableWritesKorvid(benchmark::State& state) { runtimeTableWrites(state, kKorvid); }
BENCHMARK(BM_RuntimeTableWritesKorvid);
void BM_SetProcessingGainTumbrik(benchmark::State& state) { setGain(state, kTumbrik); }
BENCHMARK(BM_SetProcessingGainTumbrik);
void BM_RuntimeTableWritesTumbrik(benchmark::State& state) { runtimeTableWrites(state, kTumbrik); }
BENCHMARK(BM_RuntimeTableWritesTumbrik);

}  // namespace

BENCHMARK_MAIN();
