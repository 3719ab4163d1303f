// Save and load of a configuration file through a started Tovika and Korvid whose saved
// parameters hold values other than their defaults on every port, each next to its floor in
// the same program: the save next to writing the same bytes durably (temporary file in the
// folder, write, fsync, rename), the load next to a replay of the runtime calls it makes,
// issued straight against the runtime handle the applet holds. Each pair is also taken in
// turns within one benchmark, whose counters give both CPU times and their ratio.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RecordedCalls.h"
#include "StartedApplet.h"
#include "veko/fg_loader.h"

namespace {

using Applet = bench::StartedApplet& (*)();

const auto runtimeGet = bench::bind<Fg_getParameterWithType_t>(RTLD_DEFAULT, "Fg_getParameterWithType");

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of the program's own for the files, removed at its end.
const std::string& folder() {
    static const struct Folder {
        std::string path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "veko-bench-config-XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr) path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// The exports a user calls, bound from the library the started applet loaded.
struct Exports {
    explicit Exports(const char* name) {
        library = dlopen((std::string(VEKO_LIB_DIR) + "/" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (library == nullptr) return;
        save = bench::bind<decltype(save)>(library, "Fg_saveConfig");
        load = bench::bind<decltype(load)>(library, "Fg_loadConfig");
        idByName = bench::bind<decltype(idByName)>(library, "Fg_getParameterIdByName");
        info = bench::bind<decltype(info)>(library, "Fg_getParameterInfo");
    }
    ~Exports() {
        if (library != nullptr) dlclose(library);
    }
    Exports(const Exports&) = delete;
    Exports& operator=(const Exports&) = delete;
    bool ok() const { return save && load && idByName && info; }

    void* library = nullptr;
    decltype(&Fg_saveConfig) save = nullptr;
    decltype(&Fg_loadConfig) load = nullptr;
    decltype(&Fg_getParameterIdByName) idByName = nullptr;
    decltype(&Fg_getParameterInfo) info = nullptr;
};

// The key lines of the port sections of a saved file: port, key and value text.
struct KeyLine {
    int32_t port;
    std::string key, value;
};

std::vector<KeyLine> portKeyLines(const std::string& text) {
    std::vector<KeyLine> lines;
    std::istringstream in(text);
    std::string line;
    int32_t port = -1;
    while (std::getline(in, line)) {
        if (line.starts_with("[Port ") && line.size() > 6) port = line[6] - 'A';
        else if (port >= 0 && line.find('=') != std::string::npos)
            lines.push_back({port, line.substr(0, line.find('=')), line.substr(line.find('=') + 1)});
    }
    return lines;
}

// Values a user might try for a parameter, from its information node, other than `now`.
std::vector<double> candidates(const ParameterInfoNode& node, double now) {
    std::vector<double> values;
    switch (node.type) {
        case PARAMETER_INFO_ENUM:
            for (int32_t i = 0; i < node.u.enumeration.entryCount; ++i)
                values.push_back(node.u.enumeration.entryValues[i]);
            break;
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_SIGNED_INT: {
            const double step = std::max(1, node.u.integer.increment);
            const double low = node.u.integer.minimum, high = node.u.integer.maximum;
            values = {now + step, now - step, now + 2 * step, now * 2, low, high,
                      low + std::floor((high - low) / 2 / step) * step};
            break;
        }
        case PARAMETER_INFO_UINT64: {
            const double step = std::max<double>(1, static_cast<double>(node.u.integer64.increment));
            const double low = static_cast<double>(node.u.integer64.minimum);
            const double high = static_cast<double>(node.u.integer64.maximum);
            values = {now + step, now - step, now * 2, low, high, low + std::floor((high - low) / 2 / step) * step};
            break;
        }
        case PARAMETER_INFO_DOUBLE: {
            const double low = node.u.floating.minimum, high = node.u.floating.maximum;
            values = {now * 1.5, now * 0.75, now + 1, now - 1, low + (high - low) / 4, low, high, (low + high) / 2};
            break;
        }
        default: break;
    }
    std::erase(values, now);
    return values;
}

// A value in the form a parameter reads and writes.
union Number {
    int32_t integer;
    int64_t wide;
    double real;

    double as(int32_t type) const {
        return type == FG_VALUE_TYPE_DOUBLE ? real : type == FG_VALUE_TYPE_INT64 ? static_cast<double>(wide) : integer;
    }
    static Number of(int32_t type, double value) {
        Number n{};
        if (type == FG_VALUE_TYPE_DOUBLE) n.real = value;
        else if (type == FG_VALUE_TYPE_INT64) n.wide = static_cast<int64_t>(value);
        else n.integer = static_cast<int32_t>(value);
        return n;
    }
};

// The lookup table stays computed from the processing values, which are set: a table file of
// the user's would measure the table file's reader, not the configuration file.
constexpr std::string_view kComputedTable = "FG_LUT_TYPE";

// Sets every saved key of every port to a value other than its default where one passes, a few
// rounds over the file's order so that keys checked against later ones get their turn. The
// number of key lines that differ from the defaults.
size_t setEveryKey(bench::StartedApplet& a, const Exports& exports) {
    const std::string defaultsPath = folder() + "/defaults.qvh";
    if (exports.save(a.handle(), defaultsPath.c_str()) != 0) return 0;
    const std::vector<KeyLine> defaults = portKeyLines(readFile(defaultsPath));
    const std::string textValue = folder() + "/debug.bin";
    for (int round = 0; round < 3; ++round) {
        for (const KeyLine& line : defaults) {
            if (line.key == kComputedTable) continue;
            const int32_t id = exports.idByName(a.handle(), line.key.c_str());
            const ParameterInfoNode* node = veko_findParameterInfo(exports.info(a.handle(), line.port), id);
            if (node == nullptr || node->access == 0) continue;
            if (node->type == PARAMETER_INFO_STRING) {
                char now[4096] = {};
                if (a.get(a.handle(), id, now, line.port, FG_VALUE_TYPE_STRING) == 0 && now[0] == '\0')
                    a.set(a.handle(), id, textValue.c_str(), line.port, FG_VALUE_TYPE_STRING);
                continue;
            }
            // A read writes the parameter's own form: four bytes, or eight for a double or a 64-bit value.
            const bool real = node->type == PARAMETER_INFO_DOUBLE;
            const bool wide = node->type == PARAMETER_INFO_UINT64 || node->type == PARAMETER_INFO_TRIPLE64;
            const int32_t type = real ? FG_VALUE_TYPE_DOUBLE : wide ? FG_VALUE_TYPE_INT64 : FG_VALUE_TYPE_INT32;
            Number now{};
            if (a.get(a.handle(), id, &now, line.port, type) != 0) continue;
            const double initial = std::strtod(line.value.c_str(), nullptr);
            if (now.as(type) != initial) continue;  // changed already
            for (double value : candidates(*node, now.as(type))) {
                Number next = Number::of(type, value);
                if (a.set(a.handle(), id, &next, line.port, type) == 0) break;
            }
        }
    }
    const std::string setPath = folder() + "/set.qvh";
    if (exports.save(a.handle(), setPath.c_str()) != 0) return 0;
    const std::vector<KeyLine> set = portKeyLines(readFile(setPath));
    size_t changed = 0;
    for (size_t i = 0; i < set.size() && i < defaults.size(); ++i) changed += set[i].value != defaults[i].value;
    return changed;
}

// The thread's CPU time in seconds.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A started deliverable with every key set, the file it saves, and the runtime calls its load makes.
class Prepared {
public:
    Prepared(Applet applet, const char* name) : a_(applet()), exports_(name) {
        if (!a_.ok() || !exports_.ok() || folder().empty()) return;
        changedKeys_ = setEveryKey(a_, exports_);
        writeMixed(name);
        file_ = folder() + "/" + name + ".qvh";
        durableTarget_ = folder() + "/" + name + ".durable.qvh";
        durableTemporary_ = folder() + "/." + name + ".durable.tmp";
        if (!save()) return;
        bytes_ = readFile(file_);
        refusedFile_ = folder() + "/" + name + ".refused.qvh";
        ready_ = writeRefused() && recordLoad();
    }

    bool ready() const { return ready_; }
    bool savedBytesUnchanged() const { return readFile(file_) == bytes_; }

    bool save() { return exports_.save(a_.handle(), file_.c_str()) == 0; }
    bool load() { return exports_.load(a_.handle(), file_.c_str()) == 0; }
    // The same file with port A's width one pixel off its step: the setter refuses it, and the
    // section is put back and loaded again without it.
    bool loadRefused() { return exports_.load(a_.handle(), refusedFile_.c_str()) == 0; }

    // The floor of a save: the same bytes to a new file beside the target, synced and renamed over it.
    bool durableWrite() {
        const int fd = open(durableTemporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool ok = fd >= 0 && write(fd, bytes_.data(), bytes_.size()) == static_cast<ssize_t>(bytes_.size()) &&
                        fsync(fd) == 0;
        if (fd >= 0) close(fd);
        return ok && std::rename(durableTemporary_.c_str(), durableTarget_.c_str()) == 0;
    }

    // The floor of a load: the calls it made, on the same runtime handle.
    bool replayLoad() {
        for (Call& call : calls_) {
            bench::RecordedCall& c = call.recorded;
            if (call.kind == Call::IdByName) {
                benchmark::DoNotOptimize(bench::runtimeIdByName(a_.runtime, c.name.c_str()));
                continue;
            }
            bench::CallValue record;
            void* value = record.of(c, call.kind == Call::Set ? c.value.data() : scratch_.data());
            const auto port = static_cast<uint32_t>(c.port);
            if (call.kind == Call::Set)
                benchmark::DoNotOptimize(bench::runtimeSet(a_.runtime, c.id, value, port, c.type));
            else benchmark::DoNotOptimize(runtimeGet(a_.runtime, c.id, value, port, c.type));
        }
        return true;
    }

    void counters(benchmark::State& state) const {
        state.counters["bytes"] = static_cast<double>(bytes_.size());
        state.counters["key_lines"] = static_cast<double>(portKeyLines(bytes_).size());
        state.counters["keys_changed"] = static_cast<double>(changedKeys_);
        state.counters["load_runtime_calls"] = static_cast<double>(calls_.size());
    }

private:
    // A recorded runtime call of the load, sorted by kind before the clock.
    struct Call {
        enum Kind { Set, Get, IdByName } kind;
        bench::RecordedCall recorded;
    };

    // Files mixed line by line from the defaults and the set state, as a user's file edited from
    // two saves: each loads with refusals, and a clean load of the set state follows it.
    static constexpr size_t kMixedFiles = 16;
    void writeMixed(const char* name) {
        const std::string defaults = readFile(folder() + "/defaults.qvh");
        const std::string set = readFile(folder() + "/set.qvh");
        std::mt19937 random(20261218);
        for (size_t k = 0; k < kMixedFiles; ++k) {
            std::istringstream a(defaults), b(set);
            std::string mixed, lineA, lineB;
            while (std::getline(a, lineA) && std::getline(b, lineB)) mixed += (random() % 2 ? lineA : lineB) + "\n";
            mixedFiles_.push_back(folder() + "/" + name + ".mixed" + std::to_string(k) + ".qvh");
            std::ofstream(mixedFiles_.back(), std::ios::binary) << mixed;
        }
    }

public:
    size_t mixedFiles() const { return mixedFiles_.size(); }
    // Loads mixed file k; its answer does not matter, a refusal is what is measured.
    bool loadMixed(size_t k) {
        exports_.load(a_.handle(), mixedFiles_[k].c_str());
        return true;
    }

private:
    bool writeRefused() {
        std::string text = bytes_;
        const size_t at = text.find("\nFG_WIDTH=", text.find("[Port A]"));
        if (at == std::string::npos) return false;
        const size_t end = text.find(';', at);
        const long width = std::strtol(text.c_str() + at + 10, nullptr, 10);
        text.replace(at + 10, end - at - 10, std::to_string(width - 1));
        std::FILE* file = std::fopen(refusedFile_.c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        return std::fclose(file) == 0 && written;
    }

    bool recordLoad() {
        t5sim_clearJournal();
        t5sim_setJournal(1);
        const bool loaded = load();
        t5sim_setJournal(0);
        for (bench::RecordedCall& c : bench::journalCalls()) {
            const std::string_view function = c.function;
            const Call::Kind kind = function == "Fg_setParameterWithType"   ? Call::Set
                                    : function == "Fg_getParameterWithType" ? Call::Get
                                    : function == "Fg_getParameterIdByName" ? Call::IdByName
                                                                            : throw std::logic_error(c.function);
            calls_.push_back({kind, std::move(c)});
        }
        t5sim_clearJournal();
        return loaded;
    }

    bench::StartedApplet& a_;
    Exports exports_;
    std::string file_, bytes_, durableTarget_, durableTemporary_, refusedFile_;
    std::vector<std::string> mixedFiles_;
    size_t changedKeys_ = 0;
    bool ready_ = false;
    std::vector<Call> calls_;
    std::vector<uint8_t> scratch_ = std::vector<uint8_t>(size_t{1} << 16);  // what the gets read
};

Prepared& tovika() {
    static Prepared prepared(bench::tovika, "Tovika");
    return prepared;
}

Prepared& korvid() {
    static Prepared prepared(bench::korvid, "Korvid");
    return prepared;
}

using Deliverable = Prepared& (*)();

using Step = bool (Prepared::*)();

// A step (or its floor) alone, once per iteration.
void BM_Step(benchmark::State& state, Deliverable deliverable, Step step) {
    Prepared& p = deliverable();
    if (!p.ready()) return state.SkipWithError("no prepared applet");
    for (auto _ : state)
        if (!(p.*step)()) return state.SkipWithError("the step failed");
    if (!p.savedBytesUnchanged()) state.SkipWithError("the save wrote other bytes");
    p.counters(state);
}

// The step and its floor in turns within each iteration, so that the load of a shared machine
// falls on both alike: their CPU times per iteration and the ratio of the two.
void BM_Ratio(benchmark::State& state, Deliverable deliverable, Step step, Step floor) {
    Prepared& p = deliverable();
    if (!p.ready()) return state.SkipWithError("no prepared applet");
    double stepSeconds = 0.0, floorSeconds = 0.0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        const bool stepped = (p.*step)();
        const double between = cpuSeconds();
        const bool floored = (p.*floor)();
        stepSeconds += between - start;
        floorSeconds += cpuSeconds() - between;
        if (!stepped || !floored) return state.SkipWithError("a step failed");
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["applet_us"] = benchmark::Counter(stepSeconds * 1e6, perIteration);
    state.counters["floor_us"] = benchmark::Counter(floorSeconds * 1e6, perIteration);
    state.counters["ratio"] = floorSeconds > 0 ? stepSeconds / floorSeconds : 0.0;
    p.counters(state);
}

// Each mixed file's load against a clean load of the set state, which follows it: the median
// and the largest ratio of their CPU times over the files.
void BM_MixedAgainstLoad(benchmark::State& state, Deliverable deliverable) {
    Prepared& p = deliverable();
    if (!p.ready() || p.mixedFiles() == 0) return state.SkipWithError("no prepared applet");
    std::vector<double> mixed(p.mixedFiles(), 0.0);
    double clean = 0.0;
    for (auto _ : state)
        for (size_t k = 0; k < mixed.size(); ++k) {
            const double start = cpuSeconds();
            p.loadMixed(k);
            const double between = cpuSeconds();
            if (!p.load()) return state.SkipWithError("the clean load failed");
            mixed[k] += between - start;
            clean += cpuSeconds() - between;
        }
    const double cleanEach = clean / static_cast<double>(mixed.size());
    std::vector<double> ratios;
    for (double m : mixed) ratios.push_back(cleanEach > 0 ? m / cleanEach : 0.0);
    std::sort(ratios.begin(), ratios.end());
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["max_ratio"] = ratios.back();
    state.counters["clean_us"] = benchmark::Counter(cleanEach * 1e6, benchmark::Counter::kAvgIterations);
}

const bool kRegistered = [] {
    const struct {
        const char* name;
        Deliverable deliverable;
    } deliverables[] = {{"Tovika", tovika}, {"Korvid", korvid}};
    for (const auto& d : deliverables) {
        auto add = [&d](const char* what, auto run, auto... steps) {
            benchmark::RegisterBenchmark((std::string(what) + "/" + d.name).c_str(), run, d.deliverable, steps...)
                ->Unit(benchmark::kMicrosecond);
        };
        add("Save", BM_Step, &Prepared::save);
        add("DurableWrite", BM_Step, &Prepared::durableWrite);
        add("SaveAgainstDurableWrite", BM_Ratio, &Prepared::save, &Prepared::durableWrite);
        add("Load", BM_Step, &Prepared::load);
        add("LoadRuntimeCalls", BM_Step, &Prepared::replayLoad);
        add("LoadAgainstRuntimeCalls", BM_Ratio, &Prepared::load, &Prepared::replayLoad);
        add("RefusedLoadAgainstLoad", BM_Ratio, &Prepared::loadRefused, &Prepared::load);
        add("MixedLoadAgainstLoad", BM_MixedAgainstLoad);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
