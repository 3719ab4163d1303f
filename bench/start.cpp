// Start and release of every area-scan deliverable, next to a replay of the very runtime
// calls that start made, straight against the simulated runtime: the difference is the
// applet's own share of the start time. Allocations per start are counted by this
// program's operator new, which the plug-ins' calls reach too.
//
// HeapHeld: the heap a started object holds, as the C library counts its blocks in use (the
// runtime's share of the object included), taken for an object started while another of the
// deliverable is open, so that the tables every object of the plug-in shares are there already.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "RecordedCalls.h"
#include "ravena.h"
#include "tornel5.h"
#include "variants/VariantDescriptor.h"
#include "veko/fg_applet.h"
#include "vsim/tornel5_control.h"

using bench::allocations;

namespace {

struct Plugin {
    void* library = nullptr;
    decltype(&Std_entry) entry = nullptr;
    decltype(&Fg_FreeGrabber) release = nullptr;
    decltype(&Info) info = nullptr;

    explicit Plugin(const std::string& name) {
        library = dlopen((std::string(VEKO_LIB_DIR) + "/" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return;
        entry = reinterpret_cast<decltype(entry)>(dlsym(library, "Std_entry"));
        release = reinterpret_cast<decltype(release)>(dlsym(library, "Fg_FreeGrabber"));
        info = reinterpret_cast<decltype(info)>(dlsym(library, "Info"));
    }
    ~Plugin() {
        if (library != nullptr) dlclose(library);
    }
    bool ok() const { return entry != nullptr && release != nullptr && info != nullptr; }
};

// One start with the full defaults pass, freed again.
bool startAndFree(const Plugin& plugin) {
    int32_t status = 0;
    void* object = plugin.entry(reinterpret_cast<void*>(0xB0A4D), &status, 0);
    if (object == nullptr) return false;
    plugin.release(&object);
    return true;
}

void BM_StartAndFree(benchmark::State& state, const char* name) {
    Plugin plugin(name);
    if (!plugin.ok()) {
        state.SkipWithError("plug-in not found");
        return;
    }
    const uint64_t before = allocations.load();
    for (auto _ : state)
        if (!startAndFree(plugin)) {
            state.SkipWithError("start failed");
            return;
        }
    state.counters["allocs_per_start"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

// Bytes the heap holds in use, the large blocks mapped on their own among them.
size_t heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

void BM_HeapHeld(benchmark::State& state, const char* name) {
    Plugin plugin(name);
    if (!plugin.ok()) return state.SkipWithError("plug-in not found");
    int32_t status = 0;
    void* open = plugin.entry(reinterpret_cast<void*>(0xB0A4D), &status, 0);
    if (open == nullptr) return state.SkipWithError("start failed");
    double held = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        void* object = plugin.entry(reinterpret_cast<void*>(0xB0A4D), &status, 0);
        const size_t after = heapInUse();
        if (object == nullptr) {
            state.SkipWithError("start failed");
            break;
        }
        held += static_cast<double>(after) - static_cast<double>(before);
        plugin.release(&object);
    }
    plugin.release(&open);
    state.counters["held_kB"] = benchmark::Counter(held / 1024, benchmark::Counter::kAvgIterations);
}

using bench::RecordedCall;

std::vector<RecordedCall> recordStart(const Plugin& plugin) {
    t5sim_reset();
    t5sim_setJournal(1);
    startAndFree(plugin);
    std::vector<RecordedCall> calls = bench::journalCalls();
    t5sim_reset();
    return calls;
}

// The runtime's exports, bound from the copy this program links.
struct RuntimeCalls {
    template <typename F>
    static F bind(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name)); }
    Fg_InitHandleSlaveAware_t init = bind<Fg_InitHandleSlaveAware_t>("Fg_InitHandleSlaveAware");
    Fg_getParameterIdByName_t idByName = bind<Fg_getParameterIdByName_t>("Fg_getParameterIdByName");
    Fg_getParameterInfo_t tree = bind<Fg_getParameterInfo_t>("Fg_getParameterInfo");
    Fg_setParameterWithType_t set = bind<Fg_setParameterWithType_t>("Fg_setParameterWithType");
    Fg_getParameterWithType_t get = bind<Fg_getParameterWithType_t>("Fg_getParameterWithType");
    Fg_FreeGrabber_t release = bind<Fg_FreeGrabber_t>("Fg_FreeGrabber");
};

// Opens the design image as the start does, then issues the recorded calls against the
// runtime directly, on a handle of its own.
void replay(const std::vector<RecordedCall>& calls, const void* imageBytes, size_t imageSize,
            std::vector<uint8_t>& scratch) {
    static const RuntimeCalls rt;
    void* image = openDesignImageFromMemory(imageBytes, imageSize, 1);
    void* fg = nullptr;
    for (const RecordedCall& c : calls) {
        const std::string& f = c.function;
        if (f == "Fg_InitHandleSlaveAware") {
            fg = rt.init(c.name.c_str(), reinterpret_cast<void*>(0xB0A4D), image, c.flags);
        } else if (f == "Fg_getParameterIdByName") {
            rt.idByName(fg, c.name.c_str());
        } else if (f == "Fg_getParameterInfo") {
            rt.tree(fg, 0);
        } else if (f == "Fg_setParameterWithType" || f == "Fg_getParameterWithType") {
            const bool set = f[3] == 's';
            scratch.assign(std::max<size_t>(c.value.size(), 4096), 0);
            std::memcpy(scratch.data(), c.value.data(), c.value.size());
            bench::CallValue record;
            void* value = record.of(c, scratch.data());
            if (set) rt.set(fg, c.id, value, static_cast<uint32_t>(c.port), c.type);
            else rt.get(fg, c.id, value, static_cast<uint32_t>(c.port), c.type);
        } else if (f == "Fg_FreeGrabber") {
            rt.release(fg);
            fg = nullptr;
        }
    }
    if (fg != nullptr) rt.release(fg);
    closeDesignImage(image);
}

void BM_RuntimeReplay(benchmark::State& state, const char* name) {
    Plugin plugin(name);
    if (!plugin.ok()) {
        state.SkipWithError("plug-in not found");
        return;
    }
    const std::vector<RecordedCall> calls = recordStart(plugin);
    uint64_t size = 0;
    const void* bytes = nullptr;
    plugin.info(0x412, 0, 0, &size, &bytes);
    std::vector<uint8_t> scratch;
    const uint64_t before = allocations.load();
    for (auto _ : state) replay(calls, bytes, size, scratch);
    state.counters["allocs_per_start"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["runtime_calls"] = static_cast<double>(calls.size());
}

const bool kRegistered = [] {
    for (const veko::VariantDescriptor& variant : veko::allVariants()) {
        const char* name = variant.name;
        benchmark::RegisterBenchmark((std::string("StartAndFree/") + name).c_str(), BM_StartAndFree, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("RuntimeReplay/") + name).c_str(), BM_RuntimeReplay, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("HeapHeld/") + name).c_str(), BM_HeapHeld, name)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
