// A load whose design writes fail on the runtime: writes that keep failing refuse the file
// (-5000, kept as the last error); a write that fails once leaves the load to reach the state a
// clean load of the same file reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ParameterFixture.h"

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

// The lines where two files differ.
std::string difference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::ostringstream text;
    for (std::string x, y; std::getline(left, x) && std::getline(right, y);)
        if (x != y) text << "\n  " << x << " -> " << y;
    return text.str();
}

class LoadFailure : public ::testing::TestWithParam<Case> {
protected:
    using Get = decltype(&::Fg_getParameterWithType);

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

}  // namespace
}  // namespace veko::test::load_failures
