// Debug modules through the exports of a plug-in started on the simulated board: the design
// traffic of each setter on the selected module, the debug source's access flag and pixel
// limit, runtime failures, processes without modules and the runtime's configuration save.
// The runtime is loaded per test from the build a test names (not pinned), so that a build
// lacking an export can take its place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/AppletHost.h"
#include "support/EnvironmentGuard.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::debug_tests {
namespace {

constexpr int32_t kSource = 900001;
constexpr int32_t kFile = 900000;
constexpr int32_t kInEnable = 900002;
constexpr int32_t kInsert = 900003;
constexpr int32_t kOutEnable = 900004;
constexpr int32_t kSourceName = 900006;
constexpr int32_t kOutX = 900007;
constexpr int32_t kOutY = 900008;
constexpr int32_t kOutPixel = 900009;
constexpr int32_t kWritePixel = 900010;
constexpr int32_t kWriteFlag = 900011;
constexpr int32_t kReady = 900012;
constexpr int32_t kSaveConfig = 900013;

const std::string kInjector = "Device1_Process0_Debug_InjectBeforeLut";
const std::string kMonitor = "Device1_Process0_Debug_MonitorAtOutput";

// One design write of the journal.
struct Write {
    std::string name;
    int32_t port;
    int32_t type;
    std::string bytes;
    bool operator==(const Write&) const = default;
};

std::string bytesOf(uint64_t value, size_t size) { return std::string(reinterpret_cast<const char*>(&value), size); }
Write word(const std::string& name, uint32_t value, int32_t port = 0) {
    return {name, port, FG_VALUE_TYPE_UINT32, bytesOf(value, 4)};
}

std::ostream& operator<<(std::ostream& out, const Write& w) {
    return out << w.name << " port " << w.port << " type " << w.type << " (" << w.bytes.size() << " bytes)";
}

class Debug : public ::testing::Test {
protected:
    // Starts `name` on the hand-written image with two modules on process 0, or on its own
    // image, with the runtime of `runtimeDir`; the journal starts empty.
    void start(bool fixtureImage = true, const char* name = "Tovika", const std::string& runtimeDir = libDir()) {
        runtime_ = std::make_unique<Runtime>(runtimeDir);
        control_ = std::make_unique<Library>(runtimeDir + "/libtornel5.so");
        plugin_ = std::make_unique<Plugin>(name);
        if (fixtureImage) {
            cwd_.copyFrom(std::string(VEKO_FIXTURES_DIR) + "/debug/modules.vsim", std::string(name) + ".hap");
            char previous[4096];
            ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
            ASSERT_EQ(chdir(cwd_.path().c_str()), 0);
            EnvironmentGuard external("__VEKO_FORCE_EXTERNAL_HAP", "1");
            applet_ = std::make_unique<StartedApplet>(*plugin_);
            ASSERT_EQ(chdir(previous), 0);
        } else {
            applet_ = std::make_unique<StartedApplet>(*plugin_);
        }
        ASSERT_TRUE(applet_->started());
        runtime_->clearJournal();
    }
    void TearDown() override {
        applet_.reset();
        plugin_.reset();
        control_.reset();
        runtime_.reset();
    }

    const AppletExports& api() const { return plugin_->api; }
    void* handle() { return applet_->handle(); }

    int32_t set(int32_t id, int32_t value, int32_t port = 0) {
        return api().Fg_setParameterWithType(handle(), id, &value, port, FG_VALUE_TYPE_UINT32);
    }
    int32_t setWide(int32_t id, uint64_t value, int32_t port = 0) {
        return api().Fg_setParameterWithType(handle(), id, &value, port, FG_VALUE_TYPE_UINT64);
    }
    int32_t setText(int32_t id, const char* text, int32_t port = 0) {
        return api().Fg_setParameterWithType(handle(), id, text, port, FG_VALUE_TYPE_STRING);
    }
    // A 32-bit answer; `status` receives the result (else it must be 0).
    uint32_t get(int32_t id, int32_t port = 0, int32_t* status = nullptr) {
        uint32_t value = 0xDEADBEEF;
        const int32_t result = api().Fg_getParameterWithType(handle(), id, &value, port, FG_VALUE_TYPE_UINT32);
        if (status != nullptr) *status = result;
        else EXPECT_EQ(result, 0) << "get " << id << " on port " << port;
        return value;
    }
    uint64_t getWide(int32_t id, int32_t port = 0) {
        uint64_t value = 0;
        EXPECT_EQ(api().Fg_getParameterWithType(handle(), id, &value, port, FG_VALUE_TYPE_UINT64), 0);
        return value;
    }
    // A text copied into a buffer, and the same handed out (type 22) and released.
    std::string getText(int32_t id, int32_t port = 0) {
        char buffer[1024] = "unwritten";
        EXPECT_EQ(api().Fg_getParameterWithType(handle(), id, buffer, port, FG_VALUE_TYPE_STRING), 0) << id;
        char* handed = nullptr;
        EXPECT_EQ(api().Fg_getParameterWithType(handle(), id, &handed, port, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
        if (handed != nullptr) {
            EXPECT_STREQ(handed, buffer);
            EXPECT_EQ(api().Fg_freeParameterStringWithType(handle(), id, handed, port, FG_VALUE_TYPE_HANDED_OUT_STRING),
                      0);
        }
        return buffer;
    }

    // The successful design writes since the journal was last cleared, then clears it.
    std::vector<Write> takeWrites() {
        std::vector<Write> found;
        for (uint32_t i = 0; i < runtime_->journalSize(); ++i) {
            const T5SimCall call = runtime_->entry(i);
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            found.push_back({call.name != nullptr ? call.name : "", call.port, call.type,
                             std::string(reinterpret_cast<const char*>(call.value), call.valueSize)});
        }
        runtime_->clearJournal();
        return found;
    }
    // Every runtime call since the journal was last cleared.
    size_t runtimeCalls() const { return runtime_->journalSize(); }

    const ParameterInfoNode* node(const char* sdkName, int32_t port = 0) {
        return testing::findBySdkName(testing::walkPort(api().Fg_getParameterInfo(handle(), port)), sdkName);
    }

    // The next access (nth 1), or every one (nth 0), of `name` in `direction` fails with `code`.
    int32_t failAccess(const std::string& name, int32_t direction, int32_t code, uint32_t nth = 1) {
        const auto fail = control_->symbol<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
        return fail(name.c_str(), direction, nth, code);
    }
    int32_t seed(const std::string& name, const char* text) { return runtime_->seedValue(name.c_str(), text); }

    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Library> control_;  // the same runtime, for its controls the host lacks
    std::unique_ptr<Plugin> plugin_;
    std::unique_ptr<StartedApplet> applet_;
    TempDir cwd_;
};


// Module 0 injects only: its operation mode holds the input bit alone, and output
// monitoring is kept in the cell without a design access.
TEST_F(Debug, InjectorSettersWriteItsDesignParameters) {
    start();
    EXPECT_EQ(get(kSource), 0u);
    EXPECT_EQ(getText(kSourceName), "Inject Before Lut");
    // The defaults pass emptied the debug file of the module selected at start, and only that one.
    EXPECT_EQ(getText(kFile), "");
    runtime_->clearJournal();

    struct Case {
        const char* what;
        int32_t id;
        int32_t value;
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {"in on", kInEnable, 1, {word(kInjector + "_OperationMode", 1)}},
        {"out on: cached only", kOutEnable, 1, {}},
        {"insert", kInsert, 1, {word(kInjector + "_Insert", 1)}},
        {"end of frame", kWriteFlag, 1, {word(kInjector + "_Inject_WriteFlag", 1)}},
        {"end of line", kWriteFlag, 0, {word(kInjector + "_Inject_WriteFlag", 0)}},
        {"in off", kInEnable, 0, {word(kInjector + "_OperationMode", 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set(c.id, c.value), 0);
        EXPECT_EQ(takeWrites(), c.writes);
    }
    EXPECT_EQ(get(kInsert), 1u);
    EXPECT_EQ(get(kWriteFlag), 0u);
    // An injector reports no monitor: every monitor reading is 0, the ready flag is its design's.
    for (int32_t id : {kOutEnable, kOutX, kOutY, kOutPixel}) EXPECT_EQ(get(id), 0u) << id;
    EXPECT_EQ(get(kReady), 1u);

    constexpr uint64_t kHighest = (uint64_t{1} << 57) - 1;
    EXPECT_EQ(setWide(kWritePixel, kHighest), 0);
    EXPECT_EQ(takeWrites(), (std::vector<Write>{{kInjector + "_Inject_WritePixel", 0, FG_VALUE_TYPE_UINT64,
                                                 bytesOf(kHighest, 8)}}));
    EXPECT_EQ(getWide(kWritePixel), kHighest);

    EXPECT_EQ(setText(kFile, "frames/injected.raw"), 0);
    EXPECT_EQ(takeWrites(), (std::vector<Write>{{kInjector + "_DebugFile", 0, FG_VALUE_TYPE_STRING,
                                                 "frames/injected.raw"}}));
    EXPECT_EQ(getText(kFile), "frames/injected.raw");
    EXPECT_EQ(setText(kFile, ""), 0);
    EXPECT_EQ(takeWrites(), (std::vector<Write>{{kInjector + "_DebugFile", 0, FG_VALUE_TYPE_STRING, ""}}));
    // The design's text is read whole, not cut at 256 bytes.
    const std::string longName = "frames/" + std::string(600, 'f') + ".raw";
    EXPECT_EQ(setText(kFile, longName.c_str()), 0);
    EXPECT_EQ(getText(kFile), longName);
}

TEST_F(Debug, RefusedValuesTouchNothing) {
    start();
    ASSERT_EQ(setWide(kWritePixel, 5), 0);
    ASSERT_EQ(set(kWriteFlag, 1), 0);
    runtime_->clearJournal();
    struct Case {
        int32_t id;
        int32_t value;
    };
    for (const Case& c : {Case{kInEnable, 2}, Case{kOutEnable, -1}, Case{kInsert, 0}, Case{kWriteFlag, 2},
                          Case{kSource, -1}, Case{kSource, 2}}) {
        EXPECT_EQ(set(c.id, c.value), FG_ERR_VALUE) << c.id << " " << c.value;
    }
    EXPECT_EQ(setWide(kWritePixel, uint64_t{1} << 57), FG_ERR_VALUE);
    EXPECT_EQ(setWide(kWritePixel, ~uint64_t{0}), FG_ERR_VALUE);
    EXPECT_TRUE(takeWrites().empty());
    EXPECT_EQ(getWide(kWritePixel), 5u);
    EXPECT_EQ(get(kWriteFlag), 1u);
    EXPECT_EQ(get(kSource), 0u);
    // Read-only members of the family.
    for (int32_t id : {kSourceName, kOutX, kOutY, kOutPixel, kReady})
        EXPECT_EQ(set(id, 0), FG_ERR_RUNTIME_FUNCTION_MISSING) << id;
    // A null destination, text getters included.
    for (int32_t id : {kSource, kFile, kInEnable, kOutPixel, kSourceName, kWritePixel, kSaveConfig})
        EXPECT_EQ(api().Fg_getParameterWithType(handle(), id, nullptr, 0, FG_VALUE_TYPE_UINT32), FG_ERR_INVALID) << id;
}

// Module 1 also monitors: each enable keeps the other bit of the operation mode.
TEST_F(Debug, MonitorOperationModeKeepsTheOtherBit) {
    start();
    ASSERT_EQ(set(kSource, 1), 0);
    EXPECT_EQ(getText(kSourceName), "Monitor At Output");
    runtime_->clearJournal();
    struct Case {
        int32_t id;
        int32_t value;
        uint32_t mode;  // written
        uint32_t in, out;  // read back
    };
    const Case cases[] = {
        {kOutEnable, 1, 2, 0, 1},
        {kInEnable, 1, 3, 1, 1},
        {kOutEnable, 0, 1, 1, 0},
        {kInEnable, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " := " + std::to_string(c.value));
        EXPECT_EQ(set(c.id, c.value), 0);
        EXPECT_EQ(takeWrites(), (std::vector<Write>{word(kMonitor + "_OperationMode", c.mode)}));
        EXPECT_EQ(get(kInEnable), c.in);
        EXPECT_EQ(get(kOutEnable), c.out);
    }
    EXPECT_EQ(set(kInsert, 1), 0);
    EXPECT_EQ(takeWrites(), (std::vector<Write>{word(kMonitor + "_Insert", 1)}));
    EXPECT_EQ(get(kOutX), 17u);
    EXPECT_EQ(get(kOutY), 9u);
    EXPECT_EQ(get(kOutPixel), 4000u);
    EXPECT_EQ(get(kReady), 0u);
    // The monitor's file was not the one the defaults pass emptied.
    EXPECT_EQ(getText(kFile), "monitor.raw");
    // Cached values belong to the camera, not to the module.
    ASSERT_EQ(set(kWriteFlag, 1), 0);
    ASSERT_EQ(set(kSource, 0), 0);
    EXPECT_EQ(get(kWriteFlag), 1u);
}

TEST_F(Debug, SourceSetsOutputAccessAndPixelMaximum) {
    start();
    // As the tree was built, until the source is first set.
    ASSERT_NE(node("FG_DEBUGOUTENABLE"), nullptr);
    EXPECT_EQ(node("FG_DEBUGOUTENABLE")->access, 7);
    EXPECT_EQ(static_cast<uint32_t>(node("FG_DEBUGOUTPIXEL")->u.integer.maximum), 4294967295u);
    struct Step {
        int32_t source;
        int32_t access;
        int32_t pixelMaximum;  // the monitor's from the runtime's description
    };
    for (const Step& s : {Step{0, 1, 0}, Step{1, 7, 4095}, Step{0, 1, 0}, Step{1, 7, 4095}}) {
        SCOPED_TRACE(s.source);
        ASSERT_EQ(set(kSource, s.source), 0);
        EXPECT_EQ(get(kSource), static_cast<uint32_t>(s.source));
        EXPECT_EQ(node("FG_DEBUGOUTENABLE")->access, s.access);
        EXPECT_EQ(node("FG_DEBUGOUTPIXEL")->u.integer.maximum, s.pixelMaximum);
        EXPECT_TRUE(takeWrites().empty());  // the selection writes nothing
    }
    // Other ports keep their own description.
    EXPECT_EQ(node("FG_DEBUGOUTENABLE", 1)->access, 7);
    EXPECT_EQ(static_cast<uint32_t>(node("FG_DEBUGOUTPIXEL", 1)->u.integer.maximum), 4294967295u);
}

// The count of "Debug_Entries" is read at every set, must begin with a digit and cannot
// exceed the modules read at start.
TEST_F(Debug, SourceCountFromTheDesign) {
    start();
    const std::string entries = "Device1_Process0_Debug_Entries";
    struct Case {
        const char* text;
        int32_t source;
        int32_t result;
    };
    const Case cases[] = {
        {"2", 1, 0}, {"5", 2, FG_ERR_VALUE}, {"9", 1, 0}, {"1", 1, FG_ERR_VALUE}, {"1", 0, 0},
        {"0", 0, FG_ERR_VALUE}, {"x", 0, FG_ERR_RUNTIME_MISSING}, {"", 0, FG_ERR_RUNTIME_MISSING},
    };
    int32_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" " + std::to_string(c.source));
        ASSERT_EQ(seed(entries, c.text), 0);
        EXPECT_EQ(set(kSource, c.source), c.result);
        if (c.result == 0) expected = c.source;
        EXPECT_EQ(get(kSource), static_cast<uint32_t>(expected));
    }
    ASSERT_EQ(seed(entries, "2"), 0);
    ASSERT_EQ(failAccess(entries, T5SIM_ACCESS_GET, -2072), 0);
    EXPECT_EQ(set(kSource, 1), FG_ERR_RUNTIME_MISSING);
    EXPECT_EQ(get(kSource), static_cast<uint32_t>(expected));
}

// Any failed design access is -2031, whatever the runtime said; a setter keeps its old value.
TEST_F(Debug, RuntimeFailuresGiveMinus2031) {
    start();
    ASSERT_EQ(set(kSource, 1), 0);
    ASSERT_EQ(set(kWriteFlag, 1), 0);
    ASSERT_EQ(set(kInEnable, 1), 0);

    ASSERT_EQ(failAccess(kMonitor + "_Inject_WriteFlag", T5SIM_ACCESS_SET, -2072), 0);
    EXPECT_EQ(set(kWriteFlag, 0), FG_ERR_RUNTIME_MISSING);
    EXPECT_EQ(get(kWriteFlag), 1u);

    ASSERT_EQ(failAccess(kMonitor + "_Inject_WritePixel", T5SIM_ACCESS_SET, -6000), 0);
    EXPECT_EQ(setWide(kWritePixel, 7), FG_ERR_RUNTIME_MISSING);
    EXPECT_EQ(getWide(kWritePixel), 0u);

    // The companion read fails the setter like a failing write.
    ASSERT_EQ(failAccess(kMonitor + "_OperationMode", T5SIM_ACCESS_GET, -2070), 0);
    runtime_->clearJournal();
    EXPECT_EQ(set(kInsert, 1), FG_ERR_RUNTIME_MISSING);
    EXPECT_TRUE(takeWrites().empty());

    ASSERT_EQ(failAccess(kMonitor + "_OperationMode", T5SIM_ACCESS_SET, -2070), 0);
    EXPECT_EQ(set(kOutEnable, 1), FG_ERR_RUNTIME_MISSING);
    EXPECT_EQ(get(kOutEnable), 0u);

    ASSERT_EQ(failAccess(kMonitor + "_DebugFile", T5SIM_ACCESS_SET, -2076), 0);
    EXPECT_EQ(setText(kFile, "other.raw"), FG_ERR_RUNTIME_MISSING);

    // A name the lookup does not resolve reaches the runtime with that id, and fails there.
    runtime_->resolveName((kMonitor + "_Insert").c_str(), 0);
    EXPECT_EQ(set(kInsert, 1), FG_ERR_RUNTIME_MISSING);

    // Getters: the destination stays as it was, a type-22 read hands nothing out.
    const char* const suffixes[] = {"_OperationMode", "_XPosition", "_YPosition", "_PixelValue",
                                    "_Inject_ReadyForInjection", "_DebugFile"};
    for (const char* suffix : suffixes) ASSERT_EQ(failAccess(kMonitor + suffix, T5SIM_ACCESS_GET, -2072, 0), 0);
    int32_t status = 0;
    for (int32_t id : {kInEnable, kOutEnable, kOutX, kOutY, kOutPixel, kReady}) {
        EXPECT_EQ(get(id, 0, &status), 0xDEADBEEFu) << id;
        EXPECT_EQ(status, FG_ERR_RUNTIME_MISSING) << id;
    }
    char* handed = nullptr;
    EXPECT_EQ(api().Fg_getParameterWithType(handle(), kFile, &handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING),
              FG_ERR_RUNTIME_MISSING);
    EXPECT_EQ(handed, nullptr);
    // The failures were the runtime's alone: once it answers again, so do the getters.
    for (const char* suffix : suffixes) ASSERT_EQ(failAccess(kMonitor + suffix, T5SIM_ACCESS_GET, 0, 0), 0);
    EXPECT_EQ(get(kInEnable), 1u);
    EXPECT_EQ(getText(kFile), "monitor.raw");
}

// Process 1 states no module and processes 2 and 3 were never read: the setters refuse
// without a runtime call, the getters answer 0 or the empty text.
TEST_F(Debug, ProcessesWithoutModules) {
    start();
    for (int32_t port : {1, 2, 3}) {
        SCOPED_TRACE(port);
        runtime_->clearJournal();
        for (int32_t id : {kInEnable, kOutEnable, kInsert, kWriteFlag})
            EXPECT_EQ(set(id, 1, port), FG_ERR_RUNTIME_MISSING) << id;
        EXPECT_EQ(setWide(kWritePixel, 1, port), FG_ERR_RUNTIME_MISSING);
        EXPECT_EQ(setText(kFile, "x.raw", port), FG_ERR_RUNTIME_MISSING);
        EXPECT_EQ(runtimeCalls(), 0u);
        for (int32_t id : {kInEnable, kOutEnable, kOutX, kOutY, kOutPixel, kReady}) EXPECT_EQ(get(id, port), 0u) << id;
        EXPECT_EQ(getText(kSourceName, port), "");
        EXPECT_EQ(getText(kFile, port), "");
        EXPECT_EQ(get(kInsert, port), 1u);
        // Process 1 states 0 modules; processes 2 and 3 have no count to read.
        EXPECT_EQ(set(kSource, 0, port), port == 1 ? FG_ERR_VALUE : FG_ERR_RUNTIME_MISSING);
        EXPECT_EQ(get(kSource, port), 0u);
    }
}

TEST_F(Debug, SaveConfigAsksTheRuntime) {
    start();
    const std::string saved = cwd_.file("debug.cfg");
    ASSERT_EQ(setText(kSaveConfig, saved.c_str(), 1), 0);
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(getText(kSaveConfig, 1), saved);
    for (int32_t port : {0, 2, 3}) EXPECT_EQ(getText(kSaveConfig, port), "") << port;

    // The runtime's own code, and the previous name kept.
    EXPECT_EQ(setText(kSaveConfig, "/nonexistent-folder/debug.cfg", 1), FG_ERR_FILE);
    EXPECT_EQ(getText(kSaveConfig, 1), saved);
    runtime_->failCall("Fg_saveConfig", 1, -77);
    EXPECT_EQ(setText(kSaveConfig, cwd_.file("second.cfg").c_str(), 1), -77);
    EXPECT_EQ(getText(kSaveConfig, 1), saved);
    // A camera without debug modules saves all the same.
    EXPECT_EQ(setText(kSaveConfig, cwd_.file("third.cfg").c_str(), 3), 0);
    EXPECT_EQ(getText(kSaveConfig, 3), cwd_.file("third.cfg"));
}

TEST_F(Debug, SaveConfigWithoutTheRuntimeExport) {
    start(false, "Tovika", libDir() + "/variants/no-save-config");
    const std::string saved = cwd_.file("debug.cfg");
    EXPECT_EQ(setText(kSaveConfig, saved.c_str(), 2), FG_ERR_RUNTIME_FUNCTION_MISSING);
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_EQ(getText(kSaveConfig, 2), "");
}

// The deliverable's own image: the same two modules on every camera process, under the
// process's own names and port.
TEST_F(Debug, GeneratedImageOnTheLastProcess) {
    start(false, "Tovika");
    const std::string monitor = "Device1_Process3_Debug_MonitorAtOutput";
    ASSERT_EQ(set(kSource, 1, 3), 0);
    EXPECT_EQ(node("FG_DEBUGOUTENABLE", 3)->access, 7);
    EXPECT_EQ(static_cast<uint32_t>(node("FG_DEBUGOUTPIXEL", 3)->u.integer.maximum), 4294967295u);
    ASSERT_EQ(set(kSource, 0, 3), 0);
    EXPECT_EQ(node("FG_DEBUGOUTPIXEL", 3)->u.integer.maximum, 0);
    ASSERT_EQ(set(kSource, 1, 3), 0);
    runtime_->clearJournal();
    EXPECT_EQ(set(kOutEnable, 1, 3), 0);
    EXPECT_EQ(set(kInEnable, 1, 3), 0);
    EXPECT_EQ(takeWrites(), (std::vector<Write>{word(monitor + "_OperationMode", 2, 3),
                                                 word(monitor + "_OperationMode", 3, 3)}));
    EXPECT_EQ(get(kInEnable, 0), 0u);  // camera 0 has its own module
}

}  // namespace
}  // namespace veko::test::debug_tests
