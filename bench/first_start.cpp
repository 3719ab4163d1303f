// The first start of a deliverable in a fresh process, next to a fresh process that replays
// the runtime calls of that start straight against the runtime. Each iteration spawns the
// helper bench_first_start_child and waits for it; the time is the child's whole life, less
// what the replay spends on reading its input. The first start's iterations each run a replay
// too and give the ratios of the two sides.
//
// Both sides: spawn and exec of the same helper, loading of the runtime libraries, leaving
// without teardown. The start side adds loading the plug-in (its static initialisation
// included) and one Std_entry with the full defaults pass; the replay side opens the design
// image and issues the recorded calls (mapping them and the image from files and indexing the
// calls comes before, and is taken off its time). Counters over the child's stretch from its first dlopen to the end of
// the work, which leaves out everything the two sides share but the runtime's own loading:
// stretch_us (wall), stretch_cpu_us, allocations (operator new calls) and page_faults (minor);
// process_cpu_us is the child's whole CPU time.
//
// A start beside two objects open in the same process (StartBesideTwo): the child loads the
// plug-in and starts two objects of it before its stretch, which is the third start alone.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fresh/CallRecord.h"
#include "variants/VariantDescriptor.h"
#include "veko/fg_applet.h"
#include "vsim/tornel5_control.h"

extern char** environ;

namespace {

// The calls of one start and its design image, written once per deliverable for the children.
struct Recording {
    std::string callsPath, imagePath;
    size_t calls = 0;
};

// A folder of its own for the recordings, removed with everything in it when the program ends.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/first_start.XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~ScratchFolder() {
        for (const std::string& file : files) std::remove(file.c_str());
        if (!path.empty()) rmdir(path.c_str());
    }
    std::string path;
    std::vector<std::string> files;
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

void writeCall(FILE* f, const T5SimCall& c) {
    const char* name = c.name != nullptr ? c.name : "";
    bench::CallRecord record{{}, c.id, c.port, c.type, c.elementType, c.flags, c.arrayIndex, c.arrayCount,
                             static_cast<uint32_t>(std::strlen(name)), c.value != nullptr ? c.valueSize : 0u};
    std::snprintf(record.function, sizeof record.function, "%s", c.function);
    std::fwrite(&record, sizeof record, 1, f);
    std::fwrite(name, 1, record.nameSize + 1, f);
    std::fwrite(c.value, 1, record.valueSize, f);
}

// Starts the deliverable here with the journal on and writes what the start asked of the
// runtime, up to its return.
const Recording* record(const std::string& name) {
    static std::map<std::string, Recording> recordings;
    if (const auto found = recordings.find(name); found != recordings.end()) return &found->second;
    const std::string& folder = scratch().path;
    void* library = dlopen((std::string(VEKO_LIB_DIR) + "/" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (folder.empty() || library == nullptr) return nullptr;
    const auto entry = reinterpret_cast<decltype(&Std_entry)>(dlsym(library, "Std_entry"));
    const auto release = reinterpret_cast<decltype(&Fg_FreeGrabber)>(dlsym(library, "Fg_FreeGrabber"));
    const auto info = reinterpret_cast<decltype(&Info)>(dlsym(library, "Info"));
    Recording recording{folder + "/" + name + ".calls", folder + "/" + name + ".image"};
    scratch().files.push_back(recording.callsPath);
    scratch().files.push_back(recording.imagePath);
    t5sim_reset();
    t5sim_setJournal(1);
    int32_t status = 0;
    void* object = entry(reinterpret_cast<void*>(0xB0A4D), &status, 0);
    const bool started = object != nullptr;
    FILE* calls = std::fopen(recording.callsPath.c_str(), "wb");
    for (uint32_t i = 0; calls != nullptr && i < t5sim_journalSize(); ++i) {
        T5SimCall c{};
        if (t5sim_journalEntry(i, &c) != 0) break;
        writeCall(calls, c);
        ++recording.calls;
    }
    t5sim_reset();
    uint64_t size = 0;
    const void* bytes = nullptr;
    info(0x412, 0, 0, &size, &bytes);
    FILE* image = std::fopen(recording.imagePath.c_str(), "wb");
    const bool written = calls != nullptr && image != nullptr && std::fwrite(bytes, 1, size, image) == size;
    if (calls != nullptr) std::fclose(calls);
    if (image != nullptr) std::fclose(image);
    if (started) release(&object);
    dlclose(library);
    if (!started || !written) return nullptr;
    return &recordings.emplace(name, recording).first->second;
}

struct ChildReport {
    int result = -1;
    double childNs = 0, childCpuNs = 0, allocations = 0, pageFaults = 0, cpuUs = 0, wallNs = 0;
};

ChildReport runChild(const char* mode, const std::string& name, const Recording& recording) {
    ChildReport report;
    int out[2];
    if (pipe(out) != 0) return report;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string args[] = {FIRST_START_CHILD, mode, VEKO_LIB_DIR, name, recording.callsPath, recording.imagePath};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), args[5].data(),
                    nullptr};
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char line[128] = {};
    size_t used = 0;
    ssize_t n = 0;
    while (spawned == 0 && used + 1 < sizeof line && (n = read(out[0], line + used, sizeof line - 1 - used)) > 0)
        used += static_cast<size_t>(n);
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid) return report;
    report.wallNs = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::steady_clock::now() - begin)
                                            .count());
    unsigned long long ns = 0, cpuNs = 0, allocations = 0, inputNs = 0;
    long faults = 0;
    if (std::sscanf(line, "%d %llu %llu %llu %ld %llu", &report.result, &ns, &cpuNs, &allocations, &faults,
                    &inputNs) != 6)
        report.result = -1;
    report.wallNs -= static_cast<double>(inputNs);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != report.result) report.result = -1;
    report.childNs = static_cast<double>(ns);
    report.childCpuNs = static_cast<double>(cpuNs);
    report.allocations = static_cast<double>(allocations);
    report.pageFaults = static_cast<double>(faults);
    report.cpuUs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return report;
}

ChildReport& operator+=(ChildReport& sum, const ChildReport& report) {
    sum.wallNs += report.wallNs;
    sum.childNs += report.childNs;
    sum.childCpuNs += report.childCpuNs;
    sum.allocations += report.allocations;
    sum.pageFaults += report.pageFaults;
    sum.cpuUs += report.cpuUs;
    return sum;
}

void report(benchmark::State& state, const ChildReport& sum, const Recording& recording) {
    using benchmark::Counter;
    state.counters["stretch_us"] = Counter(sum.childNs * 1e-3, Counter::kAvgIterations);
    state.counters["stretch_cpu_us"] = Counter(sum.childCpuNs * 1e-3, Counter::kAvgIterations);
    state.counters["process_cpu_us"] = Counter(sum.cpuUs, Counter::kAvgIterations);
    state.counters["allocations"] = Counter(sum.allocations, Counter::kAvgIterations);
    state.counters["page_faults"] = Counter(sum.pageFaults, Counter::kAvgIterations);
    state.counters["runtime_calls"] = static_cast<double>(recording.calls);
}

// The first start; each iteration also runs a replay, before or after it by turns, so that the
// ratios compare processes that met the same load.
void BM_FirstStart(benchmark::State& state, const char* name) {
    const Recording* recording = record(name);
    if (recording == nullptr) return state.SkipWithError("no recording of the start");
    ChildReport start, replay;
    bool replayFirst = false;
    for (auto _ : state) {
        ChildReport pair[2];
        for (int side : {replayFirst ? 1 : 0, replayFirst ? 0 : 1})
            pair[side] = runChild(side == 0 ? "start" : "replay", name, *recording);
        replayFirst = !replayFirst;
        if (pair[0].result != 0 || pair[1].result != 0) return state.SkipWithError("child failed");
        state.SetIterationTime(pair[0].wallNs * 1e-9);
        start += pair[0];
        replay += pair[1];
    }
    report(state, start, *recording);
    state.counters["ratio"] = start.wallNs / replay.wallNs;
    state.counters["stretch_ratio"] = start.childNs / replay.childNs;
    state.counters["stretch_cpu_ratio"] = start.childCpuNs / replay.childCpuNs;
}

// Children of one mode, each timed by its wall time or by the stretch it measured itself.
void childRuns(benchmark::State& state, const char* name, const char* mode, bool stretch) {
    const Recording* recording = record(name);
    if (recording == nullptr) return state.SkipWithError("no recording of the start");
    ChildReport sum;
    for (auto _ : state) {
        const ChildReport run = runChild(mode, name, *recording);
        if (run.result != 0) return state.SkipWithError("child failed");
        state.SetIterationTime((stretch ? run.childNs : run.wallNs) * 1e-9);
        sum += run;
    }
    report(state, sum, *recording);
}

// The replay alone.
void BM_FreshReplay(benchmark::State& state, const char* name) { childRuns(state, name, "replay", false); }

// A start while two objects of the deliverable are open in the process.
void BM_StartBesideTwo(benchmark::State& state, const char* name) { childRuns(state, name, "beside", true); }

const bool kRegistered = [] {
    for (const veko::VariantDescriptor& variant : veko::allVariants()) {
        const char* name = variant.name;
        benchmark::RegisterBenchmark((std::string("FirstStart/") + name).c_str(), BM_FirstStart, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("FreshReplay/") + name).c_str(), BM_FreshReplay, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("StartBesideTwo/") + name).c_str(), BM_StartBesideTwo, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
