// Runtime failures at every call of a load: one that passes (once, or twice in a row) heals (the
// load answers 0 in the state a clean load of the file reaches), three in a row refuse the file
// (-5000) with the failing call said, the failing section as before the load and every other
// section as a clean load leaves it; the same object then loads the file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/ConfigText.h"
#include "support/HeldState.h"
#include "support/LoadRecords.h"
#include "support/ParameterFixture.h"
#include "support/Sanitizers.h"
#include "tornel5.h"
#include "veko/fg_value_record.h"

namespace veko::test::load_failure_sweep {
namespace {

// A failure of the runtime itself, not a value the applet refused.
constexpr int32_t kRuntimeFailure = -77;
// The runtime's own code for a parameter it does not take: a failure of the runtime all the same.
constexpr int32_t kInvalidParameter = T5SIM_ERR_INVALID_PARAMETER;
constexpr const char* kWrite = "Fg_setParameterWithType";
constexpr const char* kRead = "Fg_getParameterWithType";
constexpr const char* kLookup = "Fg_getParameterIdByName";

// Each call sampled costs three starts and loads. The thread checker slows them tenfold and finds
// nothing in this one thread: a few calls of each export keep the paths. The address checker
// slows them fivefold; every fifth call still fails inside each kind of step (setters, the
// cluster, judges, the journal's reads, the put-back), where its checks look; Release fails
// every one, in one file or the other.
#if defined(VEKO_TEST_THREAD_CHECKED)
constexpr uint32_t kDenseStep = 30;
constexpr uint32_t kStrided = 2;
#elif defined(VEKO_TEST_ADDRESS_CHECKED)
constexpr uint32_t kDenseStep = 5;
constexpr uint32_t kStrided = 8;
#else
constexpr uint32_t kDenseStep = 1;
constexpr uint32_t kStrided = 40;
#endif
constexpr uint32_t kDense = 60;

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

// The writes of a load that put a replayed section back: what the section wrote since its mark,
// latest first, pulses (which leave nothing to put back) skipped. A run of at least kRun writes
// that mirrors the writes before it, allowing kGap skipped ones between two matches.
std::vector<bool> putBackWrites(const std::vector<T5SimCall>& writes) {
    constexpr size_t kRun = 16, kGap = 8;
    const auto same = [](const T5SimCall& a, const T5SimCall& b) {
        return a.id == b.id && a.port == b.port && a.type == b.type;
    };
    std::vector<bool> back(writes.size(), false);
    for (size_t start = 1; start < writes.size(); ++start)
        for (size_t gap = 0; gap < kGap && gap < start; ++gap) {
            size_t right = start, matched = 0, skipped = 0;
            // The pass after a put-back mirrors that put-back: it puts nothing back.
            for (size_t left = start - 1 - gap; right < writes.size() && skipped <= kGap && !back[left]; --left) {
                if (same(writes[left], writes[right])) {
                    ++matched;
                    ++right;
                    skipped = 0;
                } else {
                    ++skipped;
                }
                if (left == 0) break;
            }
            if (matched < kRun) continue;
            std::fill(back.begin() + static_cast<std::ptrdiff_t>(start), back.begin() + static_cast<std::ptrdiff_t>(right),
                      true);
            start = right;
            break;
        }
    return back;
}

// A source start with values away from its defaults saved as a file, the same file with a width
// its setter refuses, and for each a clean start that loads it: what the clean load leaves is the
// reference of every case.
class LoadFailureSweep : public ::testing::TestWithParam<const char*> {
protected:
    using State = HeldStates::State;
    using Design = HeldStates::Design;
    // A call the injection failed.
    struct Failed {
        int32_t id;
        std::string name;
    };
    struct Outcome {
        int32_t status;
        int32_t lastError;
        std::vector<Failed> failed;  // the injected export's calls that answered the injected code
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
        // One call of the load: the section it falls in and whether it is a write putting a
        // replayed section back.
        struct Call {
            int32_t port = -1;
            bool putBack = false;
        };
        std::string file;
        std::unique_ptr<StartedApplet> applet;
        void* runtime = nullptr;
        uint32_t startFrom = 0;  // the start's first journal entry
        uint32_t loadFrom = 0;   // the load's
        std::map<std::string, std::vector<Call>> calls;  // each export's calls in the load
        int32_t lastError = 0;
        State state;
        Design design;                  // what the start and its load wrote
        std::vector<std::string> said;  // the load's level-2 records
        std::vector<record::ValueRecord> records;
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
            r.records = records_.all();
            ASSERT_EQ(r.said.empty(), path == file) << path << ": the refused width is what the load says";
            r.lastError = api().Fg_getLastErrorNumber(r.applet->handle());
            std::vector<T5SimCall> writes;
            // The sections load in port order, each from a call on its own port; a design
            // parameter may be written on port 0 in any of them, an id lookup names no port.
            int32_t section = 0;
            for (uint32_t i = r.loadFrom; i < runtime_.journalSize(); ++i) {
                const T5SimCall call = runtime_.entry(i);
                if (call.handle != r.runtime) continue;
                section = std::max(section, call.port);
                r.calls[call.function].push_back({section, false});
                if (std::strcmp(call.function, kWrite) == 0) writes.push_back(call);
            }
            const std::vector<bool> back = putBackWrites(writes);
            for (size_t n = 0; n < back.size(); ++n) r.calls[kWrite][n].putBack = back[n];
            ASSERT_EQ(std::count(back.begin(), back.end(), true) > 0, path == refusing)
                << path << ": only the replayed section is put back";
            ASSERT_GT(r.calls[kWrite].size(), kDense);
            ASSERT_GT(r.calls[kRead].size(), 0u);
            ASSERT_GT(r.calls[kLookup].size(), 0u);
            r.design = held_.designWrites(r.runtime, r.startFrom);
            if (held_.getters().empty()) {
                ASSERT_GT(held_.gatherGetters(r.applet->handle()), 1);
            }
            r.state = held_.of(r.applet->handle());
        }
        // The design parameter of each id, from the journal's resolved names: a failed call's
        // entry does not resolve it. The runtime's own timeout has no design name: its key names it.
        names_.emplace(TORNEL5_ID_TIMEOUT, "FG_TIMEOUT");
        for (uint32_t i = 0; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            if (call.id != 0 && call.name != nullptr && *call.name != '\0' && std::strcmp(call.function, kLookup) != 0)
                names_.emplace(call.id, call.name);
        }
        StartedApplet fresh(plugin_);
        ASSERT_TRUE(fresh.started());
        fresh_ = held_.of(fresh.handle());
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

    // Loads the file while `inject` has added its rules; the calls of `function` ("": any) that
    // answered `code`.
    Outcome load(StartedApplet& applet, void* runtimeHandle, const std::string& file,
                 const std::function<void()>& inject, int32_t code = kRuntimeFailure, const std::string& function = "") {
        records_.clear();
        inject();
        const uint32_t from = runtime_.journalSize();
        Outcome outcome{api().Fg_loadConfig(applet.handle(), file.c_str()), 0, {}};
        outcome.lastError = api().Fg_getLastErrorNumber(applet.handle());
        for (uint32_t i = from; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            if (call.handle == runtimeHandle && call.result == code && (function.empty() || function == call.function))
                outcome.failed.push_back({call.id, call.name != nullptr ? call.name : ""});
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

    // The same object loads the file whole after a load a failure ended.
    void expectWholeAgain(const Reference& r, StartedApplet& injected, void* runtimeHandle, const std::string& what) {
        const Outcome again = load(injected, runtimeHandle, r.file, [] {});
        EXPECT_EQ(again.status, 0) << what << ", then loaded again" << records_.shown();
        const std::string differences = held_.fromClean(r.state, r.design, r.runtime, injected.handle(), runtimeHandle, 0);
        EXPECT_TRUE(differences.empty()) << what << "; loaded again, the state differs from a clean load's:"
                                         << differences;
    }

    // A load the failure of `call` three times in a row ended, on a fresh start: -5000; a record
    // of the failure (the step's key that met it, or a put-back's write not put back) naming the
    // export, the code and the design parameter of the last failed call; a refusal for exactly
    // the values of that section the file would change, judged against what a save before the
    // load wrote; that section as before the load, every other as a clean load leaves it; the
    // records of the other sections a clean load's; then the next load whole.
    void expectRefused(const Reference& r, StartedApplet& injected, void* runtimeHandle, const Outcome& outcome,
                       const Reference::Call& call, const std::string& function, int32_t code, const std::string& what) {
        EXPECT_EQ(outcome.status, FG_ERR_CONFIG_REJECTED) << what << records_.shown();
        EXPECT_EQ(outcome.lastError, FG_ERR_CONFIG_REJECTED) << what;
        const int32_t port = call.port;
        const std::vector<record::ValueRecord> said = records_.all();
        const record::Kind kind = call.putBack ? record::Kind::Unrestored : record::Kind::Unreached;
        const auto failing =
            std::find_if(said.begin(), said.end(), [kind](const record::ValueRecord& v) { return v.kind == kind; });
        ASSERT_NE(failing, said.end()) << what << ": no record of the failure" << records_.shown();
        EXPECT_TRUE(portSections(readFile(r.file))[port].contains(failing->key))
            << what << ": the failure names " << failing->key;
        const Failed& last = outcome.failed.back();
        const auto named = names_.find(last.id);
        std::vector<record::ValueRecord> expected = failedSection(
            readFile(r.file), fresh_.file,
            {.kind = kind, .key = failing->key, .port = port, .value = function, .code = code,
             .parameter = !last.name.empty() ? last.name : named != names_.end() ? named->second : ""});
        for (const record::ValueRecord& v : r.records)
            if (v.port != port) expected.push_back(v);
        EXPECT_EQ(shapes(said), shapes(expected))
            << what << ": the records" << records_.shown() << "\n differ from" << linesShown(shapes(expected));

        const State now = held_.of(injected.handle());
        const std::string file = withSectionOf(r.state.file, fresh_.file, port);
        EXPECT_TRUE(now.file == file) << what << ": the saved file, port " << port << " as before:"
                                      << difference(file, now.file);
        const auto& getters = held_.getters();
        for (size_t i = 0; i < getters.size(); ++i) {
            const HeldStates::Answer& wanted = getters[i].port == port ? fresh_.getters[i] : r.state.getters[i];
            EXPECT_TRUE(now.getters[i] == wanted)
                << what << ": getter " << getters[i].name << " on port " << getters[i].port << " reads "
                << HeldStates::shown(now.getters[i]) << ", not " << HeldStates::shown(wanted)
                << (getters[i].port == port ? " as before the load" : " as after a clean load");
        }
        expectWholeAgain(r, injected, runtimeHandle, what);
    }

    // A load a persisting failure ended: -5000, the failure said with its key, each other value
    // of that section that would have changed refused, no value other than its value before the
    // load or the file's; then the same object loads the file whole.
    void expectRefusedThenWhole(const Reference& r, StartedApplet& injected, void* runtimeHandle, const State& before,
                                const Outcome& outcome, const char* function, const std::string& what) {
        ASSERT_GT(outcome.failed.size(), 0u) << what;
        EXPECT_EQ(outcome.status, FG_ERR_CONFIG_REJECTED) << what << records_.shown();
        EXPECT_EQ(outcome.lastError, FG_ERR_CONFIG_REJECTED) << what;
        const std::vector<record::ValueRecord> said = records_.all();
        // A failure of the put-back's own writes is said as a setting not put back.
        const auto failing = std::find_if(said.begin(), said.end(), [&](const record::ValueRecord& v) {
            return (v.kind == record::Kind::Unreached || v.kind == record::Kind::Unrestored) &&
                   v.code == kRuntimeFailure && v.value == function;
        });
        ASSERT_NE(failing, said.end()) << what << ": no record of the failing key" << records_.shown();
        const auto beforeKeys = portSections(before.file)[failing->port];
        const auto fileKeys = portSections(readFile(r.file))[failing->port];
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
        expectWholeAgain(r, injected, runtimeHandle, what);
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
    LoadRecords records_;
    Plugin plugin_{GetParam()};
    TempDir dir_;
    decltype(&t5sim_failParameterAccess) failAccess_ = nullptr;
    decltype(&t5sim_latestHandle) latestHandle_ = nullptr;
    HeldStates held_{plugin_.api, runtime_, dir_.file("state-saved.qvh")};
    std::vector<Reference> references_;  // the saved file's, then the one a width is refused in
    std::map<int32_t, std::string> names_;  // design parameter by id
    State fresh_;                           // a fresh start's, before any load
};

// At each call of the load (every one up to a count, then a stride) of each export the load
// calls: once and twice in a row heal, three in a row refuse the file. The two files and the two
// codes take turns over the calls, so that each call costs three loads.
TEST_P(LoadFailureSweep, FailuresAtEachCallOfTheLoad) {
    std::set<std::string> functions;
    for (const Reference& r : references_)
        for (const auto& [function, calls] : r.calls) functions.insert(function);
    for (const std::string& function : functions)
        for (size_t file = 0; file < references_.size(); ++file) {
            const Reference& r = references_[file];
            const auto calls = r.calls.find(function);
            if (calls == r.calls.end()) continue;
            const std::vector<uint32_t> ks = sample(static_cast<uint32_t>(calls->second.size()), kDense);
            for (size_t turn = 0; turn < ks.size(); ++turn) {
                if (turn % references_.size() != file) continue;
                const uint32_t k = ks[turn];
                const int32_t code = turn / references_.size() % 2 == 0 ? kRuntimeFailure : kInvalidParameter;
                for (uint32_t inARow = 1; inARow <= 3; ++inARow) {
                    const std::string what = std::string(GetParam()) + " " + r.file.substr(dir_.path().size() + 1) +
                                             ": calls " + std::to_string(k) + " to " + std::to_string(k + inARow - 1) +
                                             " of " + std::to_string(calls->second.size()) + " to " + function +
                                             " in the load fail with " + std::to_string(code);
                    runtime_.clearJournal();
                    StartedApplet injected(plugin_);
                    ASSERT_TRUE(injected.started());
                    void* runtimeHandle = latestHandle_();
                    const Outcome outcome = load(
                        injected, runtimeHandle, r.file,
                        [&, function = function.c_str()] {
                            for (uint32_t nth = k; nth < k + inARow; ++nth) runtime_.failCall(function, nth, code);
                        },
                        code, function);
                    if (outcome.failed.size() < inARow) {
                        // A rule the load did not reach would fail a later call: a reset drops it.
                        runtime_.reset();
                        runtime_.setJournal(1);
                    }
                    ASSERT_EQ(outcome.failed.size(), inARow) << what << ": the load made other calls than a clean one";
                    if (inARow < 3) expectHealed(r, injected, runtimeHandle, outcome, what);
                    else expectRefused(r, injected, runtimeHandle, outcome, calls->second[k - 1], function, code, what);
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
            ASSERT_EQ(outcome.failed.size(), injection.rules.size()) << what;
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

    LoadRecords records;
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

// An id lookup of the load failing once refused the file (-5000): its step is tried again as any
// other, and the file loads whole. The debug file's setter looks its design parameter up in each
// section, and so does its retry.
TEST_F(LoadFailureOnce, AnIdLookupFailingOnceHeals) {
    const auto failAccess = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
    const char* const debugFile = "Device1_Process0_Debug_InjectBeforeLut_DebugFile";
    for (const char* deliverable : {"Tovika", "Korvid", "Zumbrel"}) {
        // The object holds width 512 on port A, the file 1024.
        const auto startAt512 = [&] {
            start(deliverable);
            ASSERT_EQ(set(idOf("FG_WIDTH"), 512), 0);
        };
        startAt512();
        const std::string text = withValue(saved(), "FG_WIDTH", "1024");
        startAt512();
        runtime.clearJournal();
        ASSERT_EQ(load(text), 0);
        size_t lookups = 0;
        for (const std::string& function : runtime.functions()) lookups += function == kLookup;
        const std::string clean = saved();
        struct Injection {
            std::string what;
            uint32_t lookup;       // the load's lookup that fails once
            bool textWriteToo;     // and before it the first write of port A's debug file, once
        };
        std::vector<Injection> injections;
        for (uint32_t k = 1; k <= std::min<size_t>(lookups, 4); ++k)
            injections.push_back({"lookup " + std::to_string(k) + " of the load fails once", k, false});
        if (std::string(deliverable) == "Tovika")
            injections.push_back({"the debug file's text write, then its retry's lookup fail once", 2, true});
        for (const Injection& injection : injections) {
            const std::string what = std::string(deliverable) + ": " + injection.what;
            startAt512();
            runtime.failCall(kLookup, injection.lookup, kInvalidParameter);
            if (injection.textWriteToo) {
                ASSERT_EQ(failAccess(debugFile, T5SIM_ACCESS_SET, 1, kInvalidParameter), 0);
            }
            const int32_t status = load(text);
            failAccess(debugFile, T5SIM_ACCESS_SET, 0, 0);
            EXPECT_EQ(status, 0) << what << records.shown();
            EXPECT_EQ(api().Fg_getLastErrorNumber(applet_->handle()), 0) << what;
            EXPECT_TRUE(records.all().empty()) << what << records.shown();
            EXPECT_EQ(get(idOf("FG_WIDTH")), 1024) << what;
            const std::string now = saved();
            EXPECT_TRUE(now == clean) << what << ": the state differs from a clean load's:" << difference(clean, now);
        }
    }
}

// Loads a runtime failure that persists ended: what they said of the failing sections.
using PersistingFailure = LoadFailureOnce;

// The failure is said by its export, its code and the design parameter the failing call named,
// a put-back write by its own; a refusal only of the values the file would change, as the object's
// own save before the load wrote them (the trigger frequency and the generators' delays the save
// wrote back, a board-wide select the board already holds) - its cells may hold others.
TEST_F(PersistingFailure, SaysItsCallAndRefusesOnlyWhatTheFileWouldChange) {
    struct Case {
        const char* what;
        const char* deliverable;
        std::vector<std::tuple<const char*, int32_t, int32_t>> before;  // sets before the save: key, value, port
        std::vector<std::tuple<const char*, int32_t, int32_t>> after;   // and after it
        const char* width;                                              // port A's width in the file, or null
        const char* parameter;                                          // fails on every access ...
        int32_t direction;                                              // ... of this direction
        int32_t code;
        const char* function;        // the export the records name
        std::set<int32_t> failing;  // the sections the failure ends
    };
    const Case cases[] = {
        {"a width whose line length fails on every write", "Nobrath", {{"FG_WIDTH", 512, 0}}, {}, "1024",
         "Device1_Process0_Buffer_0_XLength", T5SIM_ACCESS_SET, kInvalidParameter, kWrite, {0}},
        {"a width whose line length fails on every write", "Tovika", {{"FG_WIDTH", 512, 0}}, {}, "1024",
         "Device1_Process0_Buffer_0_XLength", T5SIM_ACCESS_SET, kInvalidParameter, kWrite, {0}},
        {"the board-wide debounce failing on every read, GPO 3 set to 43 through port B after the save", "Zumbrel",
         {{"FG_TRIGGEROUT_SELECT_GPO_3", 5, 0}}, {{"FG_TRIGGEROUT_SELECT_GPO_3", 43, 1}}, nullptr,
         "Device1_Process2_Trigger_TriggerInput_Debounce8_Prescale_Period", T5SIM_ACCESS_GET, kRuntimeFailure, kRead,
         {0, 1}},
    };
    const auto failAccess = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
    for (const Case& c : cases) {
        const std::string what = std::string(c.deliverable) + ": " + c.what;
        start(c.deliverable);
        for (const auto& [key, value, port] : c.before) ASSERT_EQ(set(idOf(key), value, port), 0) << what;
        std::string text = saved();
        if (c.width != nullptr) text = withValue(text, "FG_WIDTH", c.width);
        for (const auto& [key, value, port] : c.after) ASSERT_EQ(set(idOf(key), value, port), 0) << what;
        const std::string before = saved();
        ASSERT_EQ(failAccess(c.parameter, c.direction, 0, c.code), 0);
        const int32_t status = load(text);
        failAccess(c.parameter, c.direction, 0, 0);
        EXPECT_EQ(status, FG_ERR_CONFIG_REJECTED) << what << records.shown();
        EXPECT_EQ(api().Fg_getLastErrorNumber(applet_->handle()), FG_ERR_CONFIG_REJECTED) << what;
        const std::vector<record::ValueRecord> said = records.all();
        std::vector<record::ValueRecord> expected;
        for (const record::ValueRecord& r : said) {
            if (r.kind == record::Kind::Unreached) {
                EXPECT_TRUE(c.failing.contains(r.port)) << what << ": " << record::format(r);
                const std::vector<record::ValueRecord> section = failedSection(
                    text, before,
                    {.kind = r.kind, .key = r.key, .port = r.port, .value = c.function, .code = c.code,
                     .parameter = c.parameter});
                expected.insert(expected.end(), section.begin(), section.end());
            } else if (r.kind == record::Kind::Unrestored) {
                // A write of the put-back that kept failing: the same call.
                EXPECT_TRUE(c.failing.contains(r.port)) << what << ": " << record::format(r);
                expected.push_back({.kind = r.kind, .key = r.key, .port = r.port, .value = c.function, .code = c.code,
                                    .parameter = c.parameter});
            }
        }
        size_t unreached = 0;
        for (const record::ValueRecord& r : said) unreached += r.kind == record::Kind::Unreached;
        EXPECT_EQ(unreached, c.failing.size()) << what << ": one failure said in each failing section" << records.shown();
        EXPECT_EQ(shapes(said), shapes(expected))
            << what << ": the records" << records.shown() << "\n differ from" << linesShown(shapes(expected));
        const std::string now = saved();
        EXPECT_TRUE(now == before) << what << ": the failing sections as before the load:" << difference(before, now);
    }
}

}  // namespace
}  // namespace veko::test::load_failure_sweep
