// Runtime failures at every step of a load: one that passes heals (the load answers 0 in the
// state a clean load of the file reaches), one that persists refuses the file (-5000) with the
// failing key said, leaves each value at its value before the load or at the file's, and the
// same object then loads the file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/ConfigText.h"
#include "support/HeldState.h"
#include "support/ParameterFixture.h"
#include "support/Sanitizers.h"
#include "tornel5.h"
#include "veko/fg_value_record.h"

namespace veko::test::load_failure_sweep {
namespace {

// A failure of the runtime itself, not a value the applet refused.
constexpr int32_t kRuntimeFailure = -77;
constexpr const char* kWrite = "Fg_setParameterWithType";
constexpr const char* kRead = "Fg_getParameterWithType";

// Each case costs a start and a load. The thread checker slows them tenfold and finds nothing
// in this one thread: a coarser sample keeps the paths. The address checker slows them fivefold;
// every fourth call still fails inside each kind of step (setters, the cluster, judges, the
// journal's reads, the put-back), where its checks look; Release fails every one.
#if defined(VEKO_TEST_THREAD_CHECKED)
constexpr uint32_t kDenseStep = 8;
constexpr uint32_t kStrided = 6;
#elif defined(VEKO_TEST_ADDRESS_CHECKED)
constexpr uint32_t kDenseStep = 4;
constexpr uint32_t kStrided = 10;
#else
constexpr uint32_t kDenseStep = 1;
constexpr uint32_t kStrided = 40;
#endif
constexpr uint32_t kDenseWrites = 60;
constexpr uint32_t kDenseReads = 120;

// The key lines of each port section of a saved file: port -> key -> value.
std::map<int32_t, std::map<std::string, std::string>> sections(const std::string& text) {
    std::map<int32_t, std::map<std::string, std::string>> found;
    std::istringstream lines(text);
    int32_t port = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[Port ", 0) == 0 && line.size() > 6) port = line[6] - 'A';
        const size_t equals = line.find('=');
        if (port >= 0 && equals != std::string::npos && equals > 0)
            found[port][line.substr(0, equals)] = line.substr(equals + 1);
    }
    return found;
}

bool isRead(const char* function) {
    return std::strcmp(function, kRead) == 0 || std::strcmp(function, "Fg_getParameter") == 0;
}

// The design parameters the cases fail: a pulse-form generator's, which the trigger cluster
// writes, and the line length a port's width writes.
bool pulseForm(const std::string& name) { return name.find("PulseFormGenerator") != std::string::npos; }
std::function<bool(const std::string&)> lineLength(int32_t port) {
    return [process = "_Process" + std::to_string(port) + "_"](const std::string& name) {
        return name.find(process) != std::string::npos && name.ends_with("_XLength");
    };
}

// The level-2 records of the plug-ins, read back by the header's parser.
class Records {
public:
    void clear() { log_.clear(); }
    std::vector<record::ValueRecord> all() const {
        std::vector<record::ValueRecord> found;
        for (const std::string& line : loggedLines(lumivrel_, 2))
            if (std::optional<record::ValueRecord> r = record::parse(line)) found.push_back(*r);
        return found;
    }
    // Each record as the header formats it, in order.
    std::vector<std::string> formatted() const {
        std::vector<std::string> lines;
        for (const record::ValueRecord& r : all()) lines.push_back(record::format(r));
        return lines;
    }
    std::string shown() const {
        std::string text;
        for (const std::string& line : loggedLines(lumivrel_, 2)) text += "\n  " + line;
        return text;
    }

private:
    Dispatcher log_;  // opens the plug-ins' loggers
    Library lumivrel_{std::string(VEKO_BIN_DIR) + "/liblumivrel.so"};
};

// A source start with values away from its defaults saved as a file, the same file with a width
// its setter refuses, and for each a clean start that loads it: what the clean load leaves is the
// reference of every case.
class LoadFailureSweep : public ::testing::TestWithParam<const char*> {
protected:
    using State = HeldStates::State;
    using Design = HeldStates::Design;
    struct Outcome {
        int32_t status;
        int32_t lastError;
        size_t failed;  // accesses the injection failed
    };

    const AppletExports& api() const { return plugin_.api; }
    bool area() const {
        return std::find_if(kAreaScanDeliverables.begin(), kAreaScanDeliverables.end(), [](const char* name) {
                   return std::string(name) == GetParam();
               }) != kAreaScanDeliverables.end();
    }

    int32_t setInt(StartedApplet& applet, const char* name, int32_t value, int32_t port) {
        const int32_t id = api().Fg_getParameterIdByName(applet.handle(), name);
        return api().Fg_setParameterWithType(applet.handle(), id, &value, port, FG_VALUE_TYPE_INT32);
    }
    int32_t setDouble(StartedApplet& applet, const char* name, double value, int32_t port) {
        const int32_t id = api().Fg_getParameterIdByName(applet.handle(), name);
        return api().Fg_setParameterWithType(applet.handle(), id, &value, port, FG_VALUE_TYPE_DOUBLE);
    }

    // A file's clean load and what it leaves.
    struct Reference {
        std::string file;
        std::unique_ptr<StartedApplet> applet;
        void* runtime = nullptr;
        uint32_t startFrom = 0;  // the start's first journal entry
        uint32_t loadFrom = 0;   // the load's
        uint32_t writes = 0;     // the load's calls of each export
        uint32_t reads = 0;
        int32_t lastError = 0;
        State state;
        Design design;                  // what the start and its load wrote
        std::vector<std::string> said;  // the load's level-2 records
    };

    void SetUp() override {
        failAccess_ = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
        latestHandle_ = runtimeControl<decltype(&t5sim_latestHandle)>("t5sim_latestHandle");
        const std::string file = dir_.file("state.qvh");
        {
            // Each port's geometry away from the start's, a trigger value (the cluster on area
            // scan, a bound on line scan) and a key only judged, whose judge reads the design.
            StartedApplet source(plugin_);
            ASSERT_TRUE(source.started());
            ASSERT_EQ(setInt(source, "FG_WIDTH", 512, 0), 0);
            ASSERT_EQ(setInt(source, "FG_HEIGHT", 256, 0), 0);
            ASSERT_EQ(setInt(source, "FG_WIDTH", 256, 1), 0);
            ASSERT_EQ(setInt(source, "FG_HEIGHT", 512, 1), 0);
            ASSERT_EQ(setInt(source, "FG_CAMERASIMULATOR_WIDTH", 2000, 0), 0);
            if (area()) {
                ASSERT_EQ(setDouble(source, "FG_TRIGGER_FRAMESPERSECOND", 100.0, 0), 0);
                ASSERT_EQ(setDouble(source, "FG_TRIGGER_FRAMESPERSECOND", 50.0, 1), 0);
            } else {
                ASSERT_EQ(setDouble(source, "FG_LINEPERIODE", 100.0, 0), 0);
            }
            ASSERT_EQ(api().Fg_saveConfig(source.handle(), file.c_str()), 0);
        }
        // The same with a width port B's setter refuses: the load replays that section and puts
        // it back.
        const std::string refusing = dir_.file("refusing.qvh");
        std::ofstream(refusing, std::ios::binary) << withValue(readFile(file), "FG_WIDTH", "1022", "[Port B]");
        runtime_.clearJournal();
        for (const std::string& path : {file, refusing}) {
            Reference& r = references_.emplace_back();
            r.file = path;
            r.startFrom = runtime_.journalSize();
            r.applet = std::make_unique<StartedApplet>(plugin_);
            ASSERT_TRUE(r.applet->started());
            r.runtime = latestHandle_();
            r.loadFrom = runtime_.journalSize();
            records_.clear();
            ASSERT_EQ(api().Fg_loadConfig(r.applet->handle(), path.c_str()), 0) << path;
            r.said = records_.formatted();
            ASSERT_EQ(r.said.empty(), path == file) << path << ": the refused width is what the load says";
            r.lastError = api().Fg_getLastErrorNumber(r.applet->handle());
            for (uint32_t i = r.loadFrom; i < runtime_.journalSize(); ++i) {
                const T5SimCall call = runtime_.entry(i);
                if (call.handle != r.runtime) continue;
                r.writes += std::strcmp(call.function, kWrite) == 0;
                r.reads += std::strcmp(call.function, kRead) == 0;
            }
            ASSERT_GT(r.writes, kDenseWrites);
            ASSERT_GT(r.reads, 0u);
            r.design = held_.designWrites(r.runtime, r.startFrom);
            if (held_.getters().empty()) {
                ASSERT_GT(held_.gatherGetters(r.applet->handle()), 1);
            }
            r.state = held_.of(r.applet->handle());
        }
    }

    // The name of the first design parameter the clean load wrote that `wanted` picks.
    std::string cleanLoadWrite(const Reference& r, const std::function<bool(const std::string&)>& wanted) const {
        for (uint32_t i = r.loadFrom; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            if (call.handle == r.runtime && std::strcmp(call.function, kWrite) == 0 && call.name != nullptr &&
                wanted(call.name))
                return call.name;
        }
        return "";
    }

    // Loads the file while `inject` has added its rules; counts the accesses that failed.
    Outcome load(StartedApplet& applet, void* runtimeHandle, const std::string& file,
                 const std::function<void()>& inject) {
        records_.clear();
        inject();
        const uint32_t from = runtime_.journalSize();
        Outcome outcome{api().Fg_loadConfig(applet.handle(), file.c_str()), 0, 0};
        outcome.lastError = api().Fg_getLastErrorNumber(applet.handle());
        for (uint32_t i = from; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            outcome.failed += call.handle == runtimeHandle && call.result == kRuntimeFailure;
        }
        return outcome;
    }

    // A load a passing failure healed: it answers as a clean load of the file does, says the same
    // records and leaves the same state.
    void expectHealed(const Reference& r, StartedApplet& injected, void* runtimeHandle, const Outcome& outcome,
                      const std::string& what) {
        EXPECT_EQ(outcome.status, 0) << what << records_.shown();
        EXPECT_EQ(outcome.lastError, r.lastError) << what;
        EXPECT_EQ(records_.formatted(), r.said) << what << ": the records differ from a clean load's";
        const std::string differences = held_.fromClean(r.state, r.design, r.runtime, injected.handle(), runtimeHandle, 0);
        EXPECT_TRUE(differences.empty()) << what << "; the state differs from a clean load's:" << differences;
    }

    // A load a persisting failure ended: -5000, the failure said with its key, each other value
    // of that section that would have changed refused, no value other than its value before the
    // load or the file's; then the same object loads the file whole.
    void expectRefusedThenWhole(const Reference& r, StartedApplet& injected, void* runtimeHandle, const State& before,
                                const Outcome& outcome, const char* function, const std::string& what) {
        ASSERT_GT(outcome.failed, 0u) << what;
        EXPECT_EQ(outcome.status, FG_ERR_CONFIG_REJECTED) << what << records_.shown();
        EXPECT_EQ(outcome.lastError, FG_ERR_CONFIG_REJECTED) << what;
        const std::vector<record::ValueRecord> said = records_.all();
        // A failure of the put-back's own writes is said as a setting not put back.
        const auto failing = std::find_if(said.begin(), said.end(), [&](const record::ValueRecord& v) {
            return (v.kind == record::Kind::Unreached || v.kind == record::Kind::Unrestored) &&
                   v.code == kRuntimeFailure && v.value == function;
        });
        ASSERT_NE(failing, said.end()) << what << ": no record of the failing key" << records_.shown();
        const auto beforeKeys = sections(before.file)[failing->port];
        const auto fileKeys = sections(readFile(r.file))[failing->port];
        for (const auto& [key, value] : fileKeys) {
            const auto held = beforeKeys.find(key);
            if (held == beforeKeys.end() || held->second == value) continue;
            EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                                    [&, &key = key](const record::ValueRecord& v) {
                                        return (v.kind == record::Kind::Refused ||
                                                (v.kind == record::Kind::Unreached && v.code == kRuntimeFailure)) &&
                                               v.key == key && v.port == failing->port;
                                    }))
                << what << ": " << key << " would have changed (" << held->second << " -> " << value
                << ") and is not refused" << records_.shown();
        }
        const State now = held_.of(injected.handle());
        const auto& getters = held_.getters();
        for (size_t i = 0; i < getters.size(); ++i)
            EXPECT_TRUE(now.getters[i] == before.getters[i] || now.getters[i] == r.state.getters[i])
                << what << ": getter " << getters[i].name << " on port " << getters[i].port << " reads "
                << HeldStates::shown(now.getters[i]) << ", before the load " << HeldStates::shown(before.getters[i])
                << ", after a clean load " << HeldStates::shown(r.state.getters[i]);

        const Outcome again = load(injected, runtimeHandle, r.file, [] {});
        EXPECT_EQ(again.status, 0) << what << ", then loaded again" << records_.shown();
        const std::string differences = held_.fromClean(r.state, r.design, r.runtime, injected.handle(), runtimeHandle, 0);
        EXPECT_TRUE(differences.empty()) << what << "; loaded again, the state differs from a clean load's:"
                                         << differences;
    }

    // The writes of `name` in the clean load `r`.
    uint32_t loadWritesOf(const Reference& r, const std::string& name) const {
        uint32_t count = 0;
        for (uint32_t i = r.loadFrom; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            count += call.handle == r.runtime && std::strcmp(call.function, kWrite) == 0 && call.name != nullptr &&
                     name == call.name;
        }
        return count;
    }

    // The cases of one export: every call up to `dense`, then a stride to the last.
    static std::vector<uint32_t> sample(uint32_t count, uint32_t dense) {
        std::vector<uint32_t> ks;
        for (uint32_t k = 1; k <= std::min(count, dense); k += kDenseStep) ks.push_back(k);
        if (count > dense) {
            const uint32_t stride = std::max<uint32_t>(1, (count - dense + kStrided - 1) / kStrided);
            for (uint32_t k = dense + stride; k < count; k += stride) ks.push_back(k);
        }
        if (ks.empty() || ks.back() != count) ks.push_back(count);
        return ks;
    }

    Runtime runtime_;
    Records records_;
    Plugin plugin_{GetParam()};
    TempDir dir_;
    decltype(&t5sim_failParameterAccess) failAccess_ = nullptr;
    decltype(&t5sim_latestHandle) latestHandle_ = nullptr;
    HeldStates held_{plugin_.api, runtime_, dir_.file("state-saved.qvh")};
    std::vector<Reference> references_;  // the saved file's, then the one a width is refused in
};

// At each call of the load (every one up to a count, then a stride), one failure or three in a
// row: a failure once heals; three may also persist and refuse the file.
TEST_P(LoadFailureSweep, FailuresAtEachCallOfTheLoad) {
    struct Sweep {
        size_t reference;
        uint32_t inARow;
        uint32_t denseWrites, denseReads;
    };
    const Sweep sweeps[] = {{0, 1, kDenseWrites, kDenseReads}, {1, 1, kDenseWrites, kDenseReads}, {1, 3, 0, 0}};
    for (const Sweep& sweep : sweeps) {
        const Reference& r = references_[sweep.reference];
        for (const auto& [function, count, dense] : {std::tuple{kWrite, r.writes, sweep.denseWrites},
                                                     std::tuple{kRead, r.reads, sweep.denseReads}}) {
            for (const uint32_t k : sample(count, dense)) {
                const std::string what = std::string(GetParam()) + " " + r.file.substr(dir_.path().size() + 1) +
                                         ": calls " + std::to_string(k) + " to " +
                                         std::to_string(k + sweep.inARow - 1) + " of " + std::to_string(count) +
                                         " to " + function + " in the load fail";
                runtime_.clearJournal();
                StartedApplet injected(plugin_);
                ASSERT_TRUE(injected.started());
                void* runtimeHandle = latestHandle_();
                const State before = sweep.inARow > 1 ? held_.of(injected.handle()) : State{};
                const Outcome outcome = load(injected, runtimeHandle, r.file, [&, function = function] {
                    for (uint32_t nth = k; nth < k + sweep.inARow; ++nth)
                        runtime_.failCall(function, nth, kRuntimeFailure);
                });
                if (outcome.failed < sweep.inARow) {
                    // A rule the load did not reach (its last calls) would fail a later call: a reset
                    // drops it.
                    runtime_.reset();
                    runtime_.setJournal(1);
                }
                ASSERT_GT(outcome.failed, 0u) << what << ": the load did not make that call";
                if (sweep.inARow == 1 || outcome.status == 0) expectHealed(r, injected, runtimeHandle, outcome, what);
                else expectRefusedThenWhole(r, injected, runtimeHandle, before, outcome, function, what);
            }
        }
    }
}

TEST_P(LoadFailureSweep, AFailureThatPersistsRefusesTheFileAndTheNextLoadIsWhole) {
    enum class Where { Cluster, Setter, JournalRead };
    struct Case {
        Where where;
        const char* what;
        int32_t direction;
        const char* function;  // the export the failure record names
    };
    const Case cases[] = {
        {Where::Cluster, "every write of a pulse-form generator", T5SIM_ACCESS_SET, kWrite},
        {Where::Setter, "every write of the width's line length", T5SIM_ACCESS_SET, kWrite},
        {Where::JournalRead, "every read of a value the journal keeps before a write", T5SIM_ACCESS_GET, kRead},
    };
    const Reference& r = references_.front();
    // The design parameter of each case, from the clean load's journal, before the cases clear it.
    std::vector<std::string> names;
    for (const Case& c : cases) {
        std::string& name = names.emplace_back();
        switch (c.where) {
            case Where::Cluster:
                name = cleanLoadWrite(r, pulseForm);
                break;
            case Where::Setter:
                name = cleanLoadWrite(r, lineLength(0));
                break;
            case Where::JournalRead: {
                // The journal reads what a write replaces where it holds no copy of it: a value the
                // load reads right before writing it, which the start wrote without reading.
                std::set<std::string> startReads;
                for (uint32_t i = r.startFrom; i < r.loadFrom; ++i) {
                    const T5SimCall call = runtime_.entry(i);
                    if (call.handle == r.runtime && isRead(call.function) && call.name != nullptr)
                        startReads.insert(call.name);
                }
                for (uint32_t i = r.loadFrom; i + 1 < runtime_.journalSize() && name.empty(); ++i) {
                    const T5SimCall read = runtime_.entry(i), write = runtime_.entry(i + 1);
                    if (read.handle == r.runtime && write.handle == r.runtime && isRead(read.function) &&
                        std::strcmp(write.function, kWrite) == 0 && read.name != nullptr && write.name != nullptr &&
                        *read.name != '\0' && std::strcmp(read.name, write.name) == 0 &&
                        !startReads.contains(read.name))
                        name = read.name;
                }
                break;
            }
        }
    }
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        const std::string& name = names[n];
        if (c.where == Where::Cluster && name.empty() && !area()) continue;  // line scan has no such cluster
        const std::string what = std::string(GetParam()) + ": " + c.what + " (" + name + ") fails";
        ASSERT_FALSE(name.empty()) << what;
        runtime_.clearJournal();
        StartedApplet injected(plugin_);
        ASSERT_TRUE(injected.started());
        void* runtimeHandle = latestHandle_();
        const State before = held_.of(injected.handle());
        const Outcome outcome = load(injected, runtimeHandle, r.file, [&] {
            ASSERT_EQ(failAccess_(name.c_str(), c.direction, 0, kRuntimeFailure), 0);
        });
        failAccess_(name.c_str(), c.direction, 0, 0);
        expectRefusedThenWhole(r, injected, runtimeHandle, before, outcome, c.function, what);
    }
}

// A write failing on every try from any of the width's writes on, in a section its setter
// refuses a width in: in a setter's pass or in the put-back before the replay, it refuses the file.
TEST_P(LoadFailureSweep, AWriteFailingOnEveryTryInAReplayedSectionRefuses) {
    const Reference& r = references_.back();
    const std::string name = cleanLoadWrite(r, lineLength(1));
    ASSERT_FALSE(name.empty());
    const uint32_t count = loadWritesOf(r, name);
    for (uint32_t m = 1; m <= count; m += kDenseStep) {
        const std::string what = std::string(GetParam()) + ": writes " + std::to_string(m) + " to " +
                                 std::to_string(m + 2) + " of " + name + " (of " + std::to_string(count) +
                                 " in a clean load) fail";
        runtime_.clearJournal();
        StartedApplet injected(plugin_);
        ASSERT_TRUE(injected.started());
        void* runtimeHandle = latestHandle_();
        const State before = held_.of(injected.handle());
        const Outcome outcome = load(injected, runtimeHandle, r.file, [&] {
            for (uint32_t nth = m; nth < m + 3; ++nth)
                ASSERT_EQ(failAccess_(name.c_str(), T5SIM_ACCESS_SET, nth, kRuntimeFailure), 0);
        });
        failAccess_(name.c_str(), T5SIM_ACCESS_SET, 0, 0);
        expectRefusedThenWhole(r, injected, runtimeHandle, before, outcome, kWrite, what);
    }
}

// Failures in a row within a step's tries heal too. A failed write leaves the journal without a
// copy of what the runtime holds, so its retry reads that first.
TEST_P(LoadFailureSweep, FailuresInARowWithinTheTriesHeal) {
    struct Injection {
        const char* what;
        std::vector<std::pair<int32_t, uint32_t>> rules;  // direction, nth access of the parameter
    };
    const Injection injections[] = {
        {"its first write and the read after it", {{T5SIM_ACCESS_SET, 1}, {T5SIM_ACCESS_GET, 1}}},
        {"its first two writes", {{T5SIM_ACCESS_SET, 1}, {T5SIM_ACCESS_SET, 2}}},
    };
    const Reference& r = references_.front();
    std::vector<std::string> names = {cleanLoadWrite(r, lineLength(0))};
    if (area()) names.push_back(cleanLoadWrite(r, pulseForm));
    for (const std::string& name : names)
        for (const Injection& injection : injections) {
            const std::string what = std::string(GetParam()) + ": " + injection.what + " of " + name + " fail once";
            ASSERT_FALSE(name.empty()) << what;
            runtime_.clearJournal();
            StartedApplet injected(plugin_);
            ASSERT_TRUE(injected.started());
            void* runtimeHandle = latestHandle_();
            const Outcome outcome = load(injected, runtimeHandle, r.file, [&] {
                for (const auto& [direction, nth] : injection.rules)
                    ASSERT_EQ(failAccess_(name.c_str(), direction, nth, kRuntimeFailure), 0);
            });
            failAccess_(name.c_str(), T5SIM_ACCESS_SET, 0, 0);
            failAccess_(name.c_str(), T5SIM_ACCESS_GET, 0, 0);
            ASSERT_EQ(outcome.failed, injection.rules.size()) << what;
            expectHealed(r, injected, runtimeHandle, outcome, what);
        }
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, LoadFailureSweep, ::testing::Values("Zumbrel", "Korvid"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Two loads a single passing failure once left in another state than a clean load's.
class LoadFailureOnce : public Started {
protected:
    int32_t idOf(const char* name) { return api().Fg_getParameterIdByName(applet_->handle(), name); }
    std::string saved() {
        const std::string path = dir.file("fresh.qvh");
        EXPECT_EQ(api().Fg_saveConfig(applet_->handle(), path.c_str()), 0);
        return readFile(path);
    }
    int32_t load(const std::string& text) {
        const std::string path = dir.file("load.qvh");
        std::ofstream(path, std::ios::binary) << text;
        records.clear();
        return api().Fg_loadConfig(applet_->handle(), path.c_str());
    }
    // The keys of port A the last load refused.
    std::set<std::string> refusedOnPortA() const {
        std::set<std::string> keys;
        for (const record::ValueRecord& r : records.all())
            if (r.kind == record::Kind::Refused && r.port == 0) keys.insert(r.key);
        return keys;
    }

    Records records;
    TempDir dir;
};

// The first design write of the load failing once left the sensor width and the format of
// port A changed, and the next clean load refused them.
TEST_F(LoadFailureOnce, TheFirstDesignWriteFailingOnceLeavesTheSensorAndTheFormat) {
    start("Zumbrel");
    const int32_t sensorWidth = get(idOf("FG_SENSORWIDTH")), format = get(idOf("FG_FORMAT"));
    const int32_t width = get(idOf("FG_WIDTH"));
    EXPECT_EQ(sensorWidth, 1024);
    EXPECT_EQ(format, 2);
    const std::string fresh = saved();
    struct File {
        std::string text;
        std::set<std::string> refused;
    };
    for (const File& file : {File{fresh, {}}, File{withValue(fresh, "FG_WIDTH", "1022"), {"FG_WIDTH"}}}) {
        const std::string what = file.refused.empty() ? "its own file" : "FG_WIDTH=1022";
        start("Zumbrel");
        runtime.failCall("Fg_setParameterWithType", 1, kRuntimeFailure);
        EXPECT_EQ(load(file.text), 0) << what << records.shown();
        EXPECT_EQ(refusedOnPortA(), file.refused) << what << records.shown();
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(get(idOf("FG_SENSORWIDTH")), sensorWidth) << what << ", load " << round + 1;
            EXPECT_EQ(get(idOf("FG_FORMAT")), format) << what << ", load " << round + 1;
            EXPECT_EQ(get(idOf("FG_WIDTH")), width) << what << ", load " << round + 1;
            if (round == 1) break;
            EXPECT_EQ(load(file.text), 0) << what << ", loaded again" << records.shown();
            EXPECT_EQ(refusedOnPortA(), file.refused) << what << ", loaded again" << records.shown();
        }
    }
}

// The fourth design read of a load that refuses the width failing once left the height
// before the load.
TEST_F(LoadFailureOnce, AReadFailingOnceInALoadThatRefusesTheWidthKeepsTheHeight) {
    start("Korvid");
    const int32_t width = get(idOf("FG_WIDTH"));
    const std::string text = withValue(withValue(saved(), "FG_WIDTH", "1022"), "FG_HEIGHT", "512");
    start("Korvid");
    runtime.failCall("Fg_getParameterWithType", 4, kRuntimeFailure);
    EXPECT_EQ(load(text), 0) << records.shown();
    const std::vector<record::ValueRecord> said = records.all();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const record::ValueRecord& r) {
        return r.kind == record::Kind::Refused && r.key == "FG_WIDTH" && r.port == 0 && !r.apart;
    })) << records.shown();
    EXPECT_EQ(get(idOf("FG_WIDTH")), width);
    EXPECT_EQ(get(idOf("FG_HEIGHT")), 512);
}

}  // namespace
}  // namespace veko::test::load_failure_sweep
