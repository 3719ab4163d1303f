// A load whose design accesses fail on the runtime: writes or reads that keep failing refuse the
// file (-5000, kept as the last error); an access that fails once leaves the load to reach the
// state a clean load of the same file reaches, or to refuse the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ConfigText.h"
#include "support/HeldState.h"
#include "support/ParameterFixture.h"
#include "support/Sanitizers.h"
#include "tornel5.h"

namespace veko::test::load_failures {
namespace {

// A failure of the runtime itself, not a value the applet refused.
constexpr int32_t kRuntimeFailure = -77;

enum class Injection {
    EveryDesignWrite,    // every design write fails
    OneParameterAlways,  // every write of the design parameter FG_WIDTH writes fails
    OneParameterOnce,    // the last write of it a load makes fails, once
};

struct Case {
    const char* deliverable;
    Injection injection;
    int32_t expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.deliverable << " " << static_cast<int>(c.injection); }

const Case kCases[] = {
    {"Tovika", Injection::EveryDesignWrite, FG_ERR_CONFIG_REJECTED},
    {"Tovika", Injection::OneParameterAlways, FG_ERR_CONFIG_REJECTED},
    {"Tovika", Injection::OneParameterOnce, 0},
    {"Korvid", Injection::EveryDesignWrite, FG_ERR_CONFIG_REJECTED},
    {"Korvid", Injection::OneParameterAlways, FG_ERR_CONFIG_REJECTED},
    {"Korvid", Injection::OneParameterOnce, 0},
};

class LoadFailure : public ::testing::TestWithParam<Case> {
protected:
    using Get = Fg_getParameterWithType_t;

    const AppletExports& api() const { return plugin_.api; }

    std::string saved(StartedApplet& applet, const std::string& name) {
        const std::string path = dir_.file(name);
        EXPECT_EQ(api().Fg_saveConfig(applet.handle(), path.c_str()), 0);
        return readFile(path);
    }

    // The design writes of these runtime handles that the runtime took, in journal order:
    // (id, port) -> type, name.
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, std::string>>> designWrites(
        std::initializer_list<void*> handles) const {
        std::vector<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, std::string>>> written;
        for (uint32_t i = 0; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            if (std::find(handles.begin(), handles.end(), call.handle) == handles.end() || call.result != 0 ||
                std::strcmp(call.function, "Fg_setParameterWithType") != 0)
                continue;
            // Tables are compared through the settings they are computed from.
            if (call.type == FG_VALUE_TYPE_ARRAY_BLOCK || call.type == FG_VALUE_TYPE_ARRAY_ELEMENT ||
                call.type == FG_VALUE_TYPE_STRING || call.type == FG_VALUE_TYPE_HANDED_OUT_STRING)
                continue;
            written.push_back({{call.id, call.port}, {call.type, call.name != nullptr ? call.name : ""}});
        }
        return written;
    }

    // The design writes of `handle` from journal entry `from` on, of `name` ("": any), all or
    // only those the runtime refused.
    size_t writes(void* handle, const std::string& name, uint32_t from, bool refusedOnly) const {
        size_t count = 0;
        for (uint32_t i = from; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            count += call.handle == handle && std::strcmp(call.function, "Fg_setParameterWithType") == 0 &&
                     (!refusedOnly || call.result != 0) && (name.empty() || (call.name != nullptr && name == call.name));
        }
        return count;
    }

    Runtime runtime_;
    Plugin plugin_{GetParam().deliverable};
    TempDir dir_;
};

TEST_P(LoadFailure, RefusedWhileAWriteKeepsFailingAndWholeAfterOneFailure) {
    const Case& c = GetParam();
    const auto failAccess = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
    const auto runtimeGet = runtimeControl<Get>("Fg_getParameterWithType");
    const auto latestHandle = runtimeControl<decltype(&t5sim_latestHandle)>("t5sim_latestHandle");
    // A file whose width differs from the start's, and the design parameter that width writes.
    std::string widthDesign;
    {
        StartedApplet source(plugin_);
        ASSERT_TRUE(source.started());
        void* handle = latestHandle();
        runtime_.clearJournal();
        const int32_t width = api().Fg_getParameterIdByName(source.handle(), "FG_WIDTH");
        int32_t value = 512;
        ASSERT_EQ(api().Fg_setParameterWithType(source.handle(), width, &value, 0, FG_VALUE_TYPE_INT32), 0);
        // The width sets the whole geometry block; its own design parameter is the line length.
        for (const auto& [where, entry] : designWrites({handle}))
            if (entry.second.ends_with("_XLength")) widthDesign = entry.second;
        ASSERT_FALSE(widthDesign.empty());
        saved(source, "state.qvh");
    }
    const std::string file = dir_.file("state.qvh");
    runtime_.clearJournal();

    StartedApplet clean(plugin_);
    ASSERT_TRUE(clean.started());
    void* cleanHandle = latestHandle();
    const uint32_t cleanLoadFrom = runtime_.journalSize();
    ASSERT_EQ(api().Fg_loadConfig(clean.handle(), file.c_str()), 0);
    const auto loadWrites = static_cast<uint32_t>(writes(cleanHandle, widthDesign, cleanLoadFrom, false));
    ASSERT_GT(loadWrites, 0u) << widthDesign;

    StartedApplet injected(plugin_);
    ASSERT_TRUE(injected.started());
    void* injectedHandle = latestHandle();
    switch (c.injection) {
        case Injection::EveryDesignWrite: runtime_.failCall("Fg_setParameterWithType", 0, kRuntimeFailure); break;
        case Injection::OneParameterAlways:
            ASSERT_EQ(failAccess(widthDesign.c_str(), T5SIM_ACCESS_SET, 0, kRuntimeFailure), 0);
            break;
        case Injection::OneParameterOnce:
            ASSERT_EQ(failAccess(widthDesign.c_str(), T5SIM_ACCESS_SET, loadWrites, kRuntimeFailure), 0);
            break;
    }
    const uint32_t injectedLoadFrom = runtime_.journalSize();
    const int32_t status = api().Fg_loadConfig(injected.handle(), file.c_str());
    const int32_t lastError = api().Fg_getLastErrorNumber(injected.handle());
    const size_t refused = writes(injectedHandle, c.injection == Injection::EveryDesignWrite ? "" : widthDesign,
                                  injectedLoadFrom, true);
    // The call rule has no removal of its own; a reset also switches the journal off.
    if (c.injection == Injection::EveryDesignWrite) runtime_.reset();
    failAccess(widthDesign.c_str(), T5SIM_ACCESS_SET, 0, 0);
    const std::string what = std::string(c.deliverable) + ": " +
                             (c.injection == Injection::EveryDesignWrite     ? std::string("every design write fails")
                              : c.injection == Injection::OneParameterAlways ? widthDesign + " fails every write"
                                                                             : "the load's last write of " + widthDesign +
                                                                                   " fails once");
    // The injection reached the load.
    if (c.injection == Injection::OneParameterOnce) ASSERT_EQ(refused, 1u) << what;
    else ASSERT_GT(refused, 0u) << what;
    EXPECT_EQ(status, c.expected) << what;
    EXPECT_EQ(lastError, c.expected) << what;
    if (c.expected != 0 || status != 0) return;

    const std::string cleanFile = saved(clean, "clean.qvh"), injectedFile = saved(injected, "injected.qvh");
    EXPECT_TRUE(injectedFile == cleanFile) << "the files differ:" << difference(cleanFile, injectedFile) << "; " << what;
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, std::string>> written;
    for (const auto& [where, entry] : designWrites({cleanHandle, injectedHandle})) written[where] = entry;
    for (const auto& [where, entry] : written) {
        const auto [id, port] = where;
        uint64_t a = 0, b = 0;
        const int32_t cleanStatus = runtimeGet(cleanHandle, id, &a, static_cast<uint32_t>(port), entry.first);
        const int32_t injectedStatus = runtimeGet(injectedHandle, id, &b, static_cast<uint32_t>(port), entry.first);
        EXPECT_TRUE(cleanStatus == injectedStatus && a == b)
            << entry.second << " on port " << port << ": " << a << " after a clean load, " << b << " after a load with "
            << "one failed write; " << what;
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const kNames[] = {"EveryDesignWrite", "OneParameterAlways", "OneParameterOnce"};
    return std::string(info.param.deliverable) + "_" + kNames[static_cast<int>(info.param.injection)];
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, LoadFailure, ::testing::ValuesIn(kCases), caseName);


// Design reads inside a load. The file moves the width and the camera simulator's width, whose
// judge reads the design, so that the reads of both take part.
class LoadReadFailure : public ::testing::TestWithParam<const char*> {
protected:
    // A design read of the clean load: its parameter and its rank among the load's reads of it.
    struct Read {
        std::string name;
        uint32_t rank;  // 0 where every read of the parameter fails
    };
    struct Outcome {
        int32_t status;
        int32_t lastError;
        size_t failed;  // reads the injection failed
    };
    using State = HeldStates::State;
    using Design = HeldStates::Design;

    static bool isRead(const char* function) {
        return std::strcmp(function, "Fg_getParameterWithType") == 0 || std::strcmp(function, "Fg_getParameter") == 0;
    }

    const AppletExports& api() const { return plugin_.api; }

    int32_t setByName(StartedApplet& applet, const char* name, int32_t value) {
        const int32_t id = api().Fg_getParameterIdByName(applet.handle(), name);
        return api().Fg_setParameterWithType(applet.handle(), id, &value, 0, FG_VALUE_TYPE_INT32);
    }

    void SetUp() override {
        failAccess_ = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
        latestHandle_ = runtimeControl<decltype(&t5sim_latestHandle)>("t5sim_latestHandle");
        {
            StartedApplet source(plugin_);
            ASSERT_TRUE(source.started());
            ASSERT_EQ(setByName(source, "FG_WIDTH", 512), 0);
            ASSERT_EQ(setByName(source, "FG_CAMERASIMULATOR_WIDTH", 2000), 0);
            ASSERT_EQ(api().Fg_saveConfig(source.handle(), file_.c_str()), 0);
        }
        runtime_.clearJournal();
        clean_ = std::make_unique<StartedApplet>(plugin_);
        StartedApplet& clean = *clean_;
        ASSERT_TRUE(clean.started());
        cleanRuntime_ = latestHandle_();
        const uint32_t from = runtime_.journalSize();
        ASSERT_EQ(api().Fg_loadConfig(clean.handle(), file_.c_str()), 0);
        std::map<std::string, uint32_t> seen;
        for (uint32_t i = from; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            if (call.handle == cleanRuntime_ && isRead(call.function) && call.name != nullptr && *call.name != '\0')
                reads_.push_back({call.name, ++seen[call.name]});
        }
        ASSERT_FALSE(reads_.empty());
        cleanDesign_ = held_.designWrites(cleanRuntime_, 0);
        held_.gatherGetters(clean.handle());
        cleanState_ = held_.of(clean.handle());
    }

    // Loads the file into `applet` while the reads `failing` fail on the runtime.
    Outcome loadFailing(StartedApplet& applet, void* runtimeHandle, const std::vector<Read>& failing) {
        for (const Read& read : failing)
            EXPECT_EQ(failAccess_(read.name.c_str(), T5SIM_ACCESS_GET, read.rank, kRuntimeFailure), 0);
        const uint32_t from = runtime_.journalSize();
        Outcome outcome{api().Fg_loadConfig(applet.handle(), file_.c_str()), 0, 0};
        outcome.lastError = api().Fg_getLastErrorNumber(applet.handle());
        for (const Read& read : failing) failAccess_(read.name.c_str(), T5SIM_ACCESS_GET, 0, 0);
        for (uint32_t i = from; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            outcome.failed += call.handle == runtimeHandle && isRead(call.function) && call.result == kRuntimeFailure;
        }
        return outcome;
    }

    Runtime runtime_;
    Plugin plugin_{GetParam()};
    TempDir dir_;
    const std::string file_ = dir_.file("state.qvh");
    decltype(&t5sim_failParameterAccess) failAccess_ = nullptr;
    decltype(&t5sim_latestHandle) latestHandle_ = nullptr;
    HeldStates held_{plugin_.api, runtime_, dir_.file("state-saved.qvh")};
    std::vector<Read> reads_;  // the clean load's design reads, in order
    std::unique_ptr<StartedApplet> clean_;
    void* cleanRuntime_ = nullptr;
    State cleanState_;
    Design cleanDesign_;  // what the clean start and its load wrote
};

// Each read costs a start and a load: a sample with a stride, at most this many, and the last
// read of each parameter, where the judges read what the setters left. The thread checker
// slows the loads tenfold and finds nothing in this one thread: a short stride keeps the path.
#if defined(VEKO_TEST_THREAD_CHECKED)
constexpr size_t kStrideLoads = 4;
constexpr bool kEachLastRead = false;
#else
constexpr size_t kStrideLoads = 16;
constexpr bool kEachLastRead = true;
#endif

TEST_P(LoadReadFailure, AReadFailingOnceLeavesACleanLoadsStateOrRefuses) {
    const size_t count = reads_.size();
    std::set<size_t> sample;
    for (size_t k = 0; k < count; k += (count + kStrideLoads - 1) / kStrideLoads) sample.insert(k);
    std::map<std::string, size_t> last;
    for (size_t k = 0; k < count && kEachLastRead; ++k) last[reads_[k].name] = k;
    for (const auto& [name, k] : last) sample.insert(k);
    sample.insert(count - 1);
    for (const size_t k : sample) {
        const Read& read = reads_[k];
        const std::string what = std::string(GetParam()) + ": design read " + std::to_string(k + 1) + " of " +
                                 std::to_string(count) + " in the load (" + read.name + ", its read " +
                                 std::to_string(read.rank) + ") fails once";
        const uint32_t from = runtime_.journalSize();
        StartedApplet injected(plugin_);
        ASSERT_TRUE(injected.started());
        void* runtimeHandle = latestHandle_();
        const Outcome outcome = loadFailing(injected, runtimeHandle, {read});
        ASSERT_EQ(outcome.failed, 1u) << what << ": the load made other reads than a clean one";
        if (outcome.status == 0) {
            const std::string differences = held_.fromClean(cleanState_, cleanDesign_, cleanRuntime_, injected.handle(), runtimeHandle, from);
            EXPECT_TRUE(differences.empty()) << what << "; answered 0 in another state than a clean load's:"
                                             << differences;
        } else {
            EXPECT_EQ(outcome.status, FG_ERR_CONFIG_REJECTED) << what;
            EXPECT_EQ(outcome.lastError, FG_ERR_CONFIG_REJECTED) << what;
        }
    }
}

TEST_P(LoadReadFailure, AReadThatKeepsFailingRefuses) {
    // Each parameter the load reads, then all of them at once.
    std::vector<std::vector<Read>> cases;
    std::vector<Read> every;
    for (const Read& read : reads_)
        if (read.rank == 1) {
            cases.push_back({{read.name, 0}});
            every.push_back({read.name, 0});
        }
    cases.push_back(every);
    for (const std::vector<Read>& failing : cases) {
        const std::string what = std::string(GetParam()) + ": " +
                                 (failing.size() == 1 ? "every read of " + failing[0].name : "every design read") +
                                 " fails";
        StartedApplet injected(plugin_);
        ASSERT_TRUE(injected.started());
        const Outcome outcome = loadFailing(injected, latestHandle_(), failing);
        ASSERT_GT(outcome.failed, 0u) << what;
        EXPECT_EQ(outcome.status, FG_ERR_CONFIG_REJECTED) << what;
        EXPECT_EQ(outcome.lastError, FG_ERR_CONFIG_REJECTED) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, LoadReadFailure, ::testing::Values("Tovika", "Korvid"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace veko::test::load_failures
