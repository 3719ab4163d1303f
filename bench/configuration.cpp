// Save and load of a configuration file through a started deliverable (Tovika, Korvid, Zumbrel,
// Eldmoor, Tumbrik) whose saved parameters hold values other than their defaults on every port,
// each next to its floor in the same program: the save next to writing the same bytes durably
// (temporary file in the folder, write, fsync, rename), the load next to a replay of the runtime
// calls it makes, issued straight against the runtime handle the applet holds. Each pair is also taken in
// turns within one benchmark, whose counters give both CPU times and their ratio.
//
// A clean load of the object's own file is taken in each way the object can have come to hold
// its values: set by setters after a start, loaded from that file, or a start's own. Loads that
// refuse values (a width off its step, files mixed from two saves, keys at and past their
// published limits) are taken against a steady clean load: one of the file the object has
// loaded already, which has nothing to put back. The measured loads are functions of their own
// (Prepared::measuredLoad, Prepared::refusalLoad, Prepared::steadyLoad), so that an instruction
// count by function (inclusive cost over calls) takes each kind of load alone.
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
#include <functional>
#include <optional>
#include <random>
#include <span>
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

// A set a setter took: made again in order after a start, the sets bring back the set state.
struct SetCall {
    int32_t id, port, type;
    std::vector<uint8_t> value;  // the parameter's own form, or a text with its NUL
};

// Sets every saved key of every port to a value other than its default where one passes, a few
// rounds over the file's order so that keys checked against later ones get their turn; the sets
// taken go to `taken`. The number of key lines that differ from the defaults.
size_t setEveryKey(bench::StartedApplet& a, const Exports& exports, const std::string& name,
                   std::vector<SetCall>& taken) {
    const std::string defaultsPath = folder() + "/" + name + ".defaults.qvh";
    if (exports.save(a.handle(), defaultsPath.c_str()) != 0) return 0;
    const std::vector<KeyLine> defaults = portKeyLines(readFile(defaultsPath));
    const std::string textValue = folder() + "/debug.bin";
    const char* const text = textValue.c_str();  // with its NUL
    for (int round = 0; round < 3; ++round) {
        for (const KeyLine& line : defaults) {
            if (line.key == kComputedTable) continue;
            const int32_t id = exports.idByName(a.handle(), line.key.c_str());
            const ParameterInfoNode* node = veko_findParameterInfo(exports.info(a.handle(), line.port), id);
            if (node == nullptr || node->access == 0) continue;
            if (node->type == PARAMETER_INFO_STRING) {
                char now[4096] = {};
                if (a.get(a.handle(), id, now, line.port, FG_VALUE_TYPE_STRING) == 0 && now[0] == '\0' &&
                    a.set(a.handle(), id, text, line.port, FG_VALUE_TYPE_STRING) == 0)
                    taken.push_back({id, line.port, FG_VALUE_TYPE_STRING,
                                     std::vector<uint8_t>(text, text + textValue.size() + 1)});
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
                if (a.set(a.handle(), id, &next, line.port, type) != 0) continue;
                const auto* bytes = reinterpret_cast<const uint8_t*>(&next);
                taken.push_back({id, line.port, type, std::vector<uint8_t>(bytes, bytes + sizeof next)});
                break;
            }
        }
    }
    const std::string setPath = folder() + "/" + name + ".set.qvh";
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

// How the object came to hold the values of the file it loads.
enum class Arrival : size_t { Setters, Load, Start };

// The clean loads of the object's own file, one for each way it came to hold its values.
struct LoadCase {
    const char* name;
    Arrival arrival;
};
constexpr LoadCase kLoadCases[] = {
    {"AfterSetters", Arrival::Setters},  // started, every key set, saved
    {"AfterLoad", Arrival::Load},        // the same values, got by a load of that file
    {"AfterStart", Arrival::Start},      // started and saved
};
constexpr size_t kArrivals = std::size(kLoadCases);

// A key of port A put at a limit the object publishes in the set state, or one step past it.
enum class Limit { Minimum, Maximum, PastMaximum };
struct LimitKey {
    const char* key;
    Limit limit;
};
// Area scan: width and height at their maxima with their offsets at their own (the sums do not
// fit), the trigger frequency at its maximum with the widest pulse, the timeout past its maximum.
constexpr LimitKey kAreaLimits[] = {
    {"FG_WIDTH", Limit::Maximum},
    {"FG_HEIGHT", Limit::Maximum},
    {"FG_XOFFSET", Limit::Maximum},
    {"FG_YOFFSET", Limit::Maximum},
    {"FG_TRIGGER_FRAMESPERSECOND", Limit::Maximum},
    {"FG_TRIGGER_PULSEFORMGEN0_WIDTH", Limit::Maximum},
    {"FG_TIMEOUT", Limit::PastMaximum},
};
// Line scan: the same sizes, the shortest line period (the highest line rate) with the longest
// exposure, the line delay past the period it was published for, the timeout past its maximum.
constexpr LimitKey kLineLimits[] = {
    {"FG_WIDTH", Limit::Maximum},
    {"FG_HEIGHT", Limit::Maximum},
    {"FG_XOFFSET", Limit::Maximum},
    {"FG_YOFFSET", Limit::Maximum},
    {"FG_LINEPERIODE", Limit::Minimum},
    {"FG_LINEEXPOSURE", Limit::Maximum},
    {"FG_LINETRIGGERDELAY", Limit::PastMaximum},
    {"FG_TIMEOUT", Limit::PastMaximum},
};

// A limit of an information node, as a number and as the file writes it.
std::optional<std::pair<double, std::string>> limitOf(const ParameterInfoNode& node, Limit limit) {
    double low = 0, high = 0, step = 0;
    switch (node.type) {
        case PARAMETER_INFO_INT:  // limits read as unsigned
            low = static_cast<uint32_t>(node.u.integer.minimum);
            high = static_cast<uint32_t>(node.u.integer.maximum);
            step = std::max(1, node.u.integer.increment);
            break;
        case PARAMETER_INFO_SIGNED_INT:
            low = node.u.integer.minimum;
            high = node.u.integer.maximum;
            step = std::max(1, node.u.integer.increment);
            break;
        case PARAMETER_INFO_DOUBLE:
            low = node.u.floating.minimum;
            high = node.u.floating.maximum;
            step = node.u.floating.increment > 0 ? node.u.floating.increment : std::max(1e-6, std::abs(high) * 1e-6);
            break;
        default: return std::nullopt;
    }
    const double value = limit == Limit::Minimum ? low : limit == Limit::Maximum ? high : high + step;
    char text[48];
    if (node.type == PARAMETER_INFO_DOUBLE) std::snprintf(text, sizeof text, "%.17g", value);
    else std::snprintf(text, sizeof text, "%.0f", value);
    return std::pair{value, std::string(text)};
}

// The refusal loads taken against a steady clean load, each set of files on its own.
enum class Refusals { Width, Mixed, Limits };

// A started deliverable with every key set, the files it saves, and the runtime calls its loads make.
class Prepared {
public:
    Prepared(Applet applet, const char* name, std::span<const LimitKey> limits) : a_(applet()), exports_(name) {
        if (!a_.ok() || !exports_.ok() || folder().empty()) return;
        const std::string base = folder() + "/" + name;
        changedKeys_ = setEveryKey(a_, exports_, name, sets_);
        writeMixed(name);
        file_ = base + ".qvh";
        startFile_ = base + ".start.qvh";
        durableTarget_ = base + ".durable.qvh";
        durableTemporary_ = folder() + "/." + name + ".durable.tmp";
        refusedFile_ = base + ".refused.qvh";
        limitsFile_ = base + ".limits.qvh";
        if (!save()) return;
        held_ = Held::Setters;
        bytes_ = readFile(file_);
        startBytes_ = readFile(base + ".defaults.qvh");
        ready_ = writeRefused() && writeLimits(limits) && recordLoads() && arrivalsHoldTheirFiles();
    }

    bool ready() const { return ready_; }
    bool savedBytesUnchanged() const { return readFile(file_) == bytes_; }

    // Whether the object holds its values `arrival`'s way now, and bringing it there (a start,
    // the sets and a save, or a load) with its own file saved.
    bool holds(Arrival arrival) const { return held_ == heldBy(arrival); }
    bool arrange(Arrival arrival) {
        bool arranged = false;
        switch (arrival) {
            case Arrival::Setters: arranged = a_.restart() && replaySets() && save(); break;
            case Arrival::Load: arranged = (holds(Arrival::Setters) || arrange(Arrival::Setters)) && loadClean(); break;
            case Arrival::Start:
                arranged = a_.restart() && exports_.save(a_.handle(), startFile_.c_str()) == 0;
                break;
        }
        held_ = arranged ? heldBy(arrival) : Held::Other;
        return arranged;
    }

    bool save() { return exports_.save(a_.handle(), file_.c_str()) == 0; }
    // A clean load of the file the object saved in `arrival`'s state.
    bool load(Arrival arrival) { return loadFile(arrival == Arrival::Start ? startFile_ : file_); }
    // The same, as the clean load benchmarks take it: a function of its own for a count by function
    // (which the use of its answer keeps from ending in a jump to the load).
    [[gnu::noinline]] bool measuredLoad(Arrival arrival) { return used(load(arrival)); }
    bool loadClean() { return loadFile(file_); }

    // The floor of a save: the same bytes to a new file beside the target, synced and renamed over it.
    bool durableWrite() {
        const int fd = open(durableTemporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool ok = fd >= 0 && write(fd, bytes_.data(), bytes_.size()) == static_cast<ssize_t>(bytes_.size()) &&
                        fsync(fd) == 0;
        if (fd >= 0) close(fd);
        return ok && std::rename(durableTemporary_.c_str(), durableTarget_.c_str()) == 0;
    }

    // The floor of a load: the calls it made in `arrival`'s state, on the same runtime handle.
    bool replayLoad(Arrival arrival) {
        replays_[static_cast<size_t>(arrival)].run(a_.runtime);
        return true;
    }

    const std::vector<std::string>& refusalFiles(Refusals which) const {
        switch (which) {
            case Refusals::Width: return widthFiles_;
            case Refusals::Mixed: return mixedFiles_;
            case Refusals::Limits: break;
        }
        return limitsFiles_;
    }
    // Its answer does not matter, a refusal is what is measured.
    void loadRefusal(const std::string& file) { loadFile(file); }
    // The two loads a refusal's ratio compares, each left a function of its own for a count by function.
    [[gnu::noinline]] void refusalLoad(const std::string& file) { used(loadFile(file)); }
    [[gnu::noinline]] bool steadyLoad() { return used(loadClean()); }
    size_t limitKeys() const { return limitKeys_; }
    size_t limitKeysRefused() const { return limitKeysRefused_; }

    void counters(benchmark::State& state, Arrival arrival) const {
        const std::string& bytes = arrival == Arrival::Start ? startBytes_ : bytes_;
        state.counters["bytes"] = static_cast<double>(bytes.size());
        state.counters["key_lines"] = static_cast<double>(portKeyLines(bytes).size());
        state.counters["keys_changed"] = static_cast<double>(arrival == Arrival::Start ? 0 : changedKeys_);
        state.counters["load_runtime_calls"] = static_cast<double>(replays_[static_cast<size_t>(arrival)].size());
    }

private:
    static bool used(bool answer) {
        benchmark::DoNotOptimize(answer);
        return answer;
    }

    // What the object holds and how it came to.
    enum class Held { Other, Setters, LoadedSet, Started };
    static Held heldBy(Arrival arrival) {
        switch (arrival) {
            case Arrival::Setters: return Held::Setters;
            case Arrival::Load: return Held::LoadedSet;
            case Arrival::Start: return Held::Started;
        }
        return Held::Other;
    }

    bool loadFile(const std::string& file) {
        const bool loaded = exports_.load(a_.handle(), file.c_str()) == 0;
        held_ = loaded && file == file_ ? Held::LoadedSet : Held::Other;
        return loaded;
    }

    bool replaySets() {
        for (SetCall& s : sets_)
            if (a_.set(a_.handle(), s.id, s.value.data(), s.port, s.type) != 0) return false;
        return true;
    }

    // Files mixed line by line from the defaults and the set state, as a user's file edited from
    // two saves: each loads with refusals, and a clean load of the set state follows it.
    static constexpr size_t kMixedFiles = 24;
    void writeMixed(const char* name) {
        const std::string defaults = readFile(folder() + "/" + name + ".defaults.qvh");
        const std::string set = readFile(folder() + "/" + name + ".set.qvh");
        std::mt19937 random(20261218);
        for (size_t k = 0; k < kMixedFiles; ++k) {
            std::istringstream a(defaults), b(set);
            std::string mixed, lineA, lineB;
            while (std::getline(a, lineA) && std::getline(b, lineB)) mixed += (random() % 2 ? lineA : lineB) + "\n";
            mixedFiles_.push_back(folder() + "/" + name + ".mixed" + std::to_string(k) + ".qvh");
            std::ofstream(mixedFiles_.back(), std::ios::binary) << mixed;
        }
    }

    static bool writeText(const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        return std::fclose(file) == 0 && written;
    }

    // The same file with port A's width one pixel off its step: the setter refuses it, and the
    // section is put back and loaded again without it.
    bool writeRefused() {
        std::string text = bytes_;
        const size_t at = text.find("\nFG_WIDTH=", text.find("[Port A]"));
        if (at == std::string::npos) return false;
        const size_t end = text.find(';', at);
        const long width = std::strtol(text.c_str() + at + 10, nullptr, 10);
        text.replace(at + 10, end - at - 10, std::to_string(width - 1));
        widthFiles_ = {refusedFile_};
        return writeText(refusedFile_, text);
    }

    // The set state's file with port A's `limits` at the limits the object publishes now; one
    // load of it tells how many of those keys it refuses.
    bool writeLimits(std::span<const LimitKey> limits) {
        std::string text = bytes_;
        const size_t section = text.find("[Port A]");
        const ParameterInfoNode* tree = exports_.info(a_.handle(), 0);
        if (section == std::string::npos || tree == nullptr) return false;
        struct Written {
            int32_t id, nodeType;
            double value;
        };
        std::vector<Written> written;
        for (const LimitKey& key : limits) {
            const int32_t id = exports_.idByName(a_.handle(), key.key);
            const ParameterInfoNode* node = veko_findParameterInfo(tree, id);
            const auto limit = node != nullptr ? limitOf(*node, key.limit) : std::nullopt;
            const std::string line = std::string("\n") + key.key + "=";
            const size_t at = text.find(line, section);
            if (!limit || at == std::string::npos) return false;
            const size_t from = at + line.size();
            text.replace(from, text.find(';', from) - from, limit->second);
            written.push_back({id, node->type, limit->first});
        }
        if (!writeText(limitsFile_, text)) return false;
        limitKeys_ = written.size();
        limitsFiles_ = {limitsFile_};
        loadRefusal(limitsFile_);
        for (const Written& w : written) {
            const bool real = w.nodeType == PARAMETER_INFO_DOUBLE;
            Number now{};
            const int32_t type = real ? FG_VALUE_TYPE_DOUBLE : FG_VALUE_TYPE_INT32;
            const bool read = a_.get(a_.handle(), w.id, &now, 0, type) == 0;
            const double value = real                                     ? now.real
                                 : w.nodeType == PARAMETER_INFO_SIGNED_INT ? now.integer
                                                                           : static_cast<uint32_t>(now.integer);
            limitKeysRefused_ += !read || value != w.value;
        }
        return loadClean();
    }

    // The runtime calls of each case's load, in its state.
    bool recordLoads() {
        for (const LoadCase& c : kLoadCases) {
            bool loaded = false;
            if (!arrange(c.arrival)) return false;
            auto calls = bench::recordCalls([&] { loaded = load(c.arrival); });
            replays_[static_cast<size_t>(c.arrival)] = bench::RuntimeReplay(std::move(calls));
            if (!loaded) return false;
        }
        return true;
    }

    // Each arrangement saves its own file as first saved: a start its defaults, the sets and a
    // load of their file the set state.
    bool arrivalsHoldTheirFiles() {
        return arrange(Arrival::Start) && readFile(startFile_) == startBytes_ && arrange(Arrival::Setters) &&
               savedBytesUnchanged() && arrange(Arrival::Load) && save() && savedBytesUnchanged();
    }

    bench::StartedApplet& a_;
    Exports exports_;
    std::string file_, startFile_, bytes_, startBytes_, durableTarget_, durableTemporary_, refusedFile_, limitsFile_;
    std::vector<std::string> widthFiles_, mixedFiles_, limitsFiles_;
    std::vector<SetCall> sets_;
    size_t changedKeys_ = 0, limitKeys_ = 0, limitKeysRefused_ = 0;
    Held held_ = Held::Other;
    bool ready_ = false;
    bench::RuntimeReplay replays_[kArrivals];
};

// Each deliverable prepared on first use for the whole program.
template <bench::StartedApplet& (*Applet)(), const char* Name, const auto& Limits>
Prepared& preparedOnce() {
    static Prepared prepared(Applet, Name, Limits);
    return prepared;
}
Prepared& tovika() { return preparedOnce<bench::tovika, bench::kTovika, kAreaLimits>(); }
Prepared& korvid() { return preparedOnce<bench::korvid, bench::kKorvid, kLineLimits>(); }
Prepared& zumbrel() { return preparedOnce<bench::zumbrel, bench::kZumbrel, kAreaLimits>(); }
Prepared& eldmoor() { return preparedOnce<bench::eldmoor, bench::kEldmoor, kLineLimits>(); }
Prepared& tumbrik() { return preparedOnce<bench::tumbrik, bench::kTumbrik, kLineLimits>(); }

using Deliverable = Prepared& (*)();

using Step = std::function<bool(Prepared&)>;

// Before an iteration's steps, outside the clock: the object brought to hold its values
// `arrival`'s way where a step of the last iteration changed that.
bool arrive(benchmark::State& state, Prepared& p, Arrival arrival) {
    if (p.holds(arrival)) return true;
    state.PauseTiming();
    const bool arrived = p.arrange(arrival);
    state.ResumeTiming();
    if (!arrived) state.SkipWithError("the object could not be brought to its state");
    return arrived;
}

// A step (or its floor) alone, once per iteration.
void BM_Step(benchmark::State& state, Deliverable deliverable, Step step, Arrival arrival) {
    Prepared& p = deliverable();
    if (!p.ready()) return state.SkipWithError("no prepared applet");
    for (auto _ : state) {
        if (!arrive(state, p, arrival)) return;
        if (!step(p)) return state.SkipWithError("the step failed");
    }
    if (!p.savedBytesUnchanged()) state.SkipWithError("the save wrote other bytes");
    p.counters(state, arrival);
}

// The step and its floor in turns within each iteration, so that the load of a shared machine
// falls on both alike: their CPU times per iteration and the ratio of the two.
void BM_Ratio(benchmark::State& state, Deliverable deliverable, Step step, Step floor, Arrival arrival) {
    Prepared& p = deliverable();
    if (!p.ready()) return state.SkipWithError("no prepared applet");
    double stepSeconds = 0.0, floorSeconds = 0.0;
    for (auto _ : state) {
        if (!arrive(state, p, arrival)) return;
        const double start = cpuSeconds();
        const bool stepped = step(p);
        const double between = cpuSeconds();
        const bool floored = floor(p);
        stepSeconds += between - start;
        floorSeconds += cpuSeconds() - between;
        if (!stepped || !floored) return state.SkipWithError("a step failed");
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["applet_us"] = benchmark::Counter(stepSeconds * 1e6, perIteration);
    state.counters["floor_us"] = benchmark::Counter(floorSeconds * 1e6, perIteration);
    state.counters["ratio"] = floorSeconds > 0 ? stepSeconds / floorSeconds : 0.0;
    p.counters(state, arrival);
}

// Each refusal file's load against a steady clean load of the set state: a clean load of that
// file made when the object has loaded it already, so that it has nothing to put back. Each
// iteration runs the steady loads in a loop of their own, as many as there are files, then each
// refusal load followed by a clean load, not measured, that brings the object back. The median
// and the largest ratio over the files of a refusal load's CPU time to a steady load's.
void BM_RefusalsAgainstLoad(benchmark::State& state, Deliverable deliverable, Refusals which) {
    Prepared& p = deliverable();
    const std::vector<std::string>& files = p.refusalFiles(which);
    if (!p.ready() || files.empty()) return state.SkipWithError("no prepared applet");
    std::vector<double> refused(files.size(), 0.0);
    double steady = 0.0;
    for (auto _ : state) {
        if (!arrive(state, p, Arrival::Load)) return;
        for (size_t k = 0; k < files.size(); ++k) {
            const double start = cpuSeconds();
            const bool loaded = p.steadyLoad();
            steady += cpuSeconds() - start;
            if (!loaded) return state.SkipWithError("the clean load failed");
        }
        for (size_t k = 0; k < files.size(); ++k) {
            const double start = cpuSeconds();
            p.refusalLoad(files[k]);
            refused[k] += cpuSeconds() - start;
            if (!p.loadClean()) return state.SkipWithError("the clean load failed");
        }
    }
    const double steadyEach = steady / static_cast<double>(files.size());
    std::vector<double> ratios;
    for (double r : refused) ratios.push_back(steadyEach > 0 ? r / steadyEach : 0.0);
    std::sort(ratios.begin(), ratios.end());
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["max_ratio"] = ratios.back();
    state.counters["steady_us"] = benchmark::Counter(steadyEach * 1e6, benchmark::Counter::kAvgIterations);
    if (which != Refusals::Limits) return;
    state.counters["limit_keys"] = static_cast<double>(p.limitKeys());
    state.counters["limit_keys_refused"] = static_cast<double>(p.limitKeysRefused());
}

const bool kRegistered = [] {
    const struct {
        const char* name;
        Deliverable deliverable;
    } deliverables[] = {
        {"Tovika", tovika}, {"Korvid", korvid}, {"Zumbrel", zumbrel}, {"Eldmoor", eldmoor}, {"Tumbrik", tumbrik},
    };
    for (const auto& d : deliverables) {
        auto add = [&d](const std::string& what, auto run, auto... arguments) {
            benchmark::RegisterBenchmark((what + "/" + d.name).c_str(), run, d.deliverable, arguments...)
                ->Unit(benchmark::kMicrosecond);
        };
        const Step save = [](Prepared& p) { return p.save(); };
        const Step durableWrite = [](Prepared& p) { return p.durableWrite(); };
        add("Save", BM_Step, save, Arrival::Setters);
        add("DurableWrite", BM_Step, durableWrite, Arrival::Setters);
        add("SaveAgainstDurableWrite", BM_Ratio, save, durableWrite, Arrival::Setters);
        for (const LoadCase& c : kLoadCases) {
            const Step load = [c](Prepared& p) { return p.measuredLoad(c.arrival); };
            const Step replay = [c](Prepared& p) { return p.replayLoad(c.arrival); };
            add(std::string("Load/") + c.name, BM_Step, load, c.arrival);
            add(std::string("LoadRuntimeCalls/") + c.name, BM_Step, replay, c.arrival);
            add(std::string("LoadAgainstRuntimeCalls/") + c.name, BM_Ratio, load, replay, c.arrival);
        }
        add("RefusedLoadAgainstLoad", BM_RefusalsAgainstLoad, Refusals::Width);
        add("MixedLoadAgainstLoad", BM_RefusalsAgainstLoad, Refusals::Mixed);
        add("LimitsLoadAgainstLoad", BM_RefusalsAgainstLoad, Refusals::Limits);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
