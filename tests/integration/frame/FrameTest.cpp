// Start, exports and release of the plug-ins on the simulated board.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvsim.h"
#include "support/AppletHost.h"
#include "support/Deliverables.h"
#include "support/EnvironmentGuard.h"
#include "unit/configfile/ScratchFiles.h"
#include "vsim/design_image.h"

namespace veko::test {
namespace {

// Reads the count of design images now open from libravena.so. The tests compare it with a count
// taken earlier instead of a fixed number, so images that were already open do not disturb them.
int32_t openImages() {
    Library ravena(libDir() + "/libravena.so");
    return ravena.symbol<int32_t (*)()>("rvsim_openImageCount")();
}

// The cell starts at 0 and the result of Info is not looked at, so a request that writes nothing
// reads as a null handle.
void* infoHandle(const Plugin& plugin, int32_t request) {
    uint64_t cell = 0;
    plugin.api.Info(request, 0, 0, &cell, nullptr);
    return reinterpret_cast<void*>(cell);
}

// Each deliverable gets its own Runtime and Plugin, so a handle left over by one cannot hide
// behind the next. A leak shows in two places: the runtime's handle count and the number of open
// images.
TEST(FrameStart, EveryDeliverableStartsAndFreesCleanly) {
    for (const char* name : kAllDeliverables) {
        SCOPED_TRACE(name);
        Runtime runtime;
        Plugin plugin(name);
        // Taken after the plug-in is loaded and before the start, so the difference of one below
        // comes from the start alone.
        const int32_t imagesBefore = openImages();
        {
            // The inner block ends the applet's life before the counts are read again; its release
            // is what must bring them back to 0 and to imagesBefore.
            StartedApplet applet(plugin, 1);
            ASSERT_TRUE(applet.started());
            EXPECT_EQ(applet.status, 0);
            EXPECT_EQ(runtime.handleCount(), 1);
            EXPECT_EQ(openImages(), imagesBefore + 1);
            EXPECT_EQ(plugin.api.Fg_getLastErrorNumber(applet.handle()), 0);
        }
        EXPECT_EQ(runtime.handleCount(), 0);
        EXPECT_EQ(openImages(), imagesBefore);  // closed exactly once
    }
}

// A null status destination must not stop the start, and 0x7ff1 must reach the runtime's init as
// it is: a start that kept only the low bit, say, would journal 1.
TEST(FrameStart, NullStatusDestinationAndFlagsPassedWhole) {
    Runtime runtime;
    Plugin plugin("Tovika");
    AppletHandle h;
    h.object = plugin.api.Std_entry(nullptr, nullptr, 0x7ff1);
    ASSERT_NE(h.object, nullptr);
    // Entry 0 is the first runtime call in the journal, so this also checks that nothing is called
    // before the init.
    const T5SimCall init = runtime.entry(0);
    EXPECT_STREQ(init.function, "Fg_InitHandleSlaveAware");
    EXPECT_STREQ(init.name, "Tovika.hap");
    EXPECT_EQ(init.flags, 0x7ff1);
    // The export receives the address of the cell holding the object and sets that cell to null.
    // The second call therefore finds a null first word and answers FG_ERR_NULL_HANDLE instead of
    // freeing the object twice.
    EXPECT_EQ(plugin.api.Fg_FreeGrabber(h.handle()), 0);
    EXPECT_EQ(h.object, nullptr);
    EXPECT_EQ(plugin.api.Fg_FreeGrabber(h.handle()), FG_ERR_NULL_HANDLE);
}

// The start runs its steps in a fixed order: init, the SDK tables (DZOA walk of the
// runtime's tree only when asked), design ids, then the information tree.
TEST(FrameStart, StartOrderThroughTheJournal) {
    Runtime runtime;
    Plugin plugin("Yarrowin");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    const std::vector<std::string> calls = runtime.functions();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Fg_InitHandleSlaveAware");
    // The init is the first entry and occurs once, so a lookup found anywhere in the journal is
    // known to come after it.
    const auto firstIdLookup = std::find(calls.begin(), calls.end(), "Fg_getParameterIdByName");
    EXPECT_NE(firstIdLookup, calls.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Fg_InitHandleSlaveAware"), 1);
}

// The first applet is already freed when Info is asked, yet its board is still the answer: the
// cells outlive the release and are replaced by the next start. The board addresses are made up
// and serve just for comparison.
TEST(FrameStart, HandlesOfTheLatestStartStayForInfo) {
    Runtime runtime;
    Plugin plugin("Zumbrel");
    void* const board1 = reinterpret_cast<void*>(0x1111);
    void* const board2 = reinterpret_cast<void*>(0x2222);
    { StartedApplet first(plugin, 1, board1); ASSERT_TRUE(first.started()); }
    EXPECT_EQ(infoHandle(plugin, 0x1030), board1);
    void* const image1 = infoHandle(plugin, 0x1040);
    EXPECT_NE(image1, nullptr);
    { StartedApplet second(plugin, 1, board2); ASSERT_TRUE(second.started()); }
    EXPECT_EQ(infoHandle(plugin, 0x1030), board2);
}

// One way for the runtime's init to fail, with what the start must then report.
struct InitFailure {
    const char* runtimeBuild;  // "" the full runtime, else a build lacking exports
    bool failInit;
    // The number handed to failInit as the runtime's last error; unused in the row where failInit
    // is false.
    int32_t lastError;
    // The runtime's last error where it can be read and is not 0, otherwise FG_ERR_DESIGN_IMAGE.
    // So -2130 comes back as -2130 from the full runtime, but as FG_ERR_DESIGN_IMAGE from the
    // build without the last-error export. With no init function at all it is
    // FG_ERR_RUNTIME_MISSING.
    int32_t expectedStatus;
    const char* initFunction;  // the init the applet must have called, or null for none
};

TEST(FrameStart, InitFailuresReleaseEverything) {
    const InitFailure cases[] = {
        {"", true, -2130, -2130, "Fg_InitHandleSlaveAware"},
        {"", true, 0, FG_ERR_DESIGN_IMAGE, "Fg_InitHandleSlaveAware"},  // no handle is never a success
        {"no-last-error", true, -2130, FG_ERR_DESIGN_IMAGE, "Fg_InitHandleSlaveAware"},
        {"no-slave-aware", true, -77, -77, "Fg_InitHandle"},
        {"no-init", false, 0, FG_ERR_RUNTIME_MISSING, nullptr},
    };
    for (const InitFailure& c : cases) {
        SCOPED_TRACE(std::string(c.runtimeBuild) + " " + std::to_string(c.lastError));
        // An empty build name has a null first character and selects the full runtime's folder;
        // any other name selects a folder below variants.
        const std::string dir = *c.runtimeBuild ? libDir() + "/variants/" + c.runtimeBuild : libDir();
        Runtime runtime(dir);
        // Must be armed before the start below, which makes the init call.
        if (c.failInit) runtime.failInit(1, c.lastError);
        Plugin plugin("Tovika");
        const int32_t imagesBefore = openImages();
        StartedApplet applet(plugin);
        EXPECT_FALSE(applet.started());
        EXPECT_EQ(applet.status, c.expectedStatus);
        EXPECT_EQ(openImages(), imagesBefore);
        const std::vector<std::string> calls = runtime.functions();
        // The row without an init function skips this, because its journal may be empty and
        // front() on an empty vector is undefined.
        if (c.initFunction != nullptr) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front(), c.initFunction);
        }
        // Design ids are looked up after the init, so a single lookup here would mean that the
        // start went on after its init had failed.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Fg_getParameterIdByName"), 0);
    }
}

// Falling back to Fg_InitHandle is a full start, not a reduced one: without the slave-aware export
// the applet still comes up.
TEST(FrameStart, SuccessfulStartWithTheThreeArgumentInit) {
    Runtime runtime(libDir() + "/variants/no-slave-aware");
    Plugin plugin("Ivotek");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    EXPECT_EQ(runtime.functions().front(), "Fg_InitHandle");
}

// A plug-in copied into lib/ below a fresh root, with the dispatcher in bin/ but no runtime;
// its logger passes every level. The copy stays loaded, so its logger is made only once.
class LoggedPlugin {
public:
    // withRuntime: the runtime is copied beside the plug-in too, so that starts succeed.
    explicit LoggedPlugin(bool withRuntime = false) {
        // The folders come first, then the copies, then the dispatcher with its settings, and the
        // plug-in last. Since the plug-in makes its logger once, the mapping and the threshold
        // have to be in place before it can log anything.
        std::filesystem::create_directories(root_.file("lib"));
        std::filesystem::create_directories(root_.file("bin"));
        for (const char* file : {"Tovika.so", "libravena.so", "libdoravel.so"})
            root_.copyFrom(libDir() + "/" + file, std::string("lib/") + file);
        // Without this copy nothing named libtornel5.so lies beside the plug-in, which is the
        // situation the missing-library test needs.
        if (withRuntime) root_.copyFrom(libDir() + "/libtornel5.so", "lib/libtornel5.so");
        root_.copyFrom(std::string(VEKO_BIN_DIR) + "/liblumivrel.so", "bin/liblumivrel.so");
        dispatcher_ = Library(root_.file("bin/liblumivrel.so"));
        // The number 42 links the two calls: the logger name is mapped to it here, and the
        // threshold is set for the same number on the next line.
        dispatcher_.symbol<decltype(&lvsim_mapLogger)>("lvsim_mapLogger")("veko.wrapper.Tovika", 42);
        dispatcher_.symbol<decltype(&lvsim_setThreshold)>("lvsim_setThreshold")(42, 1);
        plugin_ = std::make_unique<Plugin>("Tovika", root_.file("lib"));
    }
    const Plugin& plugin() const { return *plugin_; }
    std::string libFile(const std::string& name) const { return root_.file("lib/" + name); }

    // Whether a line "thread-id=<n>|<text>" was logged at the level.
    bool logged(uint32_t level, const std::string& text) const {
        auto count = dispatcher_.symbol<decltype(&lvsim_recordCount)>("lvsim_recordCount");
        auto record = dispatcher_.symbol<decltype(&lvsim_record)>("lvsim_record");
        // The search covers every record since the dispatcher began, not just those of the latest
        // start. A test with several starts must look for texts that tell them apart.
        for (size_t i = 0; i < count(); ++i) {
            char line[512];
            uint32_t recordLevel = 0;
            record(i, nullptr, &recordLevel, line, sizeof line, nullptr, nullptr);
            const std::string s = line;
            // The text has to follow a bar directly, but anything may come after it. A search for
            // a message's beginning therefore matches whatever its ending is.
            if (recordLevel == level && s.rfind("thread-id=", 0) == 0 && s.find("|" + text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    // Members are destroyed in reverse order: the plug-in, then the dispatcher, then the folder
    // holding their files. Keep the folder first.
    TempDir root_;
    Library dispatcher_;
    std::unique_ptr<Plugin> plugin_;
};

// No Runtime is made here, and the folder has no runtime library, so the start must fail at
// loading it, before any init.
TEST(FrameStart, MissingRuntimeLibraryIsLoggedAndRefused) {
    LoggedPlugin logged;
    StartedApplet applet(logged.plugin());
    EXPECT_FALSE(applet.started());
    EXPECT_EQ(applet.status, FG_ERR_RUNTIME_MISSING);
    EXPECT_TRUE(logged.logged(6, "error opening dll 'libtornel5.so'"));
}

// Each failed init is logged naming the function the applet had, or could not find.
TEST(FrameStart, InitFailuresAreLogged) {
    const struct {
        const char* runtimeBuild;
        uint32_t level;
        const char* text;
    } cases[] = {
        {"", 5, "error calling 'Fg_InitHandleSlaveAware' (hapName = 'Tovika.hap')"},
        {"no-slave-aware", 5, "error calling 'Fg_InitHandle' (hapName = 'Tovika.hap')"},
        {"no-init", 6, "cannot resolve function 'Fg_InitHandle' and/or 'Fg_InitHandleSlaveAware'"},
    };
    // One plug-in serves all rows, so its records pile up. The rows stay distinct because their
    // texts differ: the closing quote in 'Fg_InitHandle' keeps the second text from matching the
    // first row's 'Fg_InitHandleSlaveAware' line.
    LoggedPlugin logged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Runtime runtime(*c.runtimeBuild ? libDir() + "/variants/" + c.runtimeBuild : libDir());
        runtime.failInit(1, -77);
        StartedApplet applet(logged.plugin());
        EXPECT_FALSE(applet.started());
        EXPECT_TRUE(logged.logged(c.level, c.text));
    }
}

// A settings file in the plug-in's folder is read on every start. A FIFO there (which would
// block the start), a device (which never ends) or an oversized file (read whole) means a
// start without settings, at once, with a level-4 line; a real settings file still counts.
TEST(FrameStart, InspectConfThatIsNotASmallRegularFileMeansNoSettings) {
    LoggedPlugin folder(true);
    const Plugin& plugin = folder.plugin();
    const std::string settings = folder.libFile("inspect.conf");
    // Loaded by path first: under the sanitizers the plug-in's own dlopen does not search $ORIGIN.
    Runtime runtime(std::filesystem::path(settings).parent_path().string());
    // Settings are read at the start, so each count needs a new applet. The -1 for a failed start
    // cannot be mistaken for a real count.
    auto parameterCount = [&] {
        StartedApplet applet(plugin, 1);
        EXPECT_TRUE(applet.started());
        EXPECT_EQ(applet.status, 0);
        return applet.started() ? plugin.api.Fg_getNrOfParameter(applet.handle()) : -1;
    };
    // Taken before any settings file exists; all later counts are measured against it. If it is
    // 500, the valid file must give 501 and each ignored one 500 again.
    const int32_t withoutSettings = parameterCount();

    // A design parameter the settings file can offer directly.
    uint64_t size = 0;
    const void* bytes = nullptr;
    // Info hands out the embedded design image with its size; the bytes are parsed below to find a
    // parameter name that this very design knows.
    ASSERT_EQ(plugin.api.Info(0x412, 0, 0, &size, &bytes), 0);
    std::string error;
    const auto image = vsim::parseDesignImage(std::string_view(static_cast<const char*>(bytes), size), &error);
    ASSERT_TRUE(image) << error;
    std::string offered;
    // The loop does not stop at a match, so the last suitable node of the tree supplies the name.
    for (const auto& node : image->tree)
        if (!node.path.empty() && std::set<int32_t>{1, 3, 5, 6, 9, 11, 12}.count(node.type) != 0) offered = node.parameter;
    ASSERT_FALSE(offered.empty());
    const std::string validSettings = "[Tovika]\n" + offered + "=yes\n";
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before the next start reads it.
    std::ofstream(settings) << validSettings;
    EXPECT_EQ(parameterCount(), withoutSettings + 1) << "the settings file is read";
    const std::string ignored = "settings file '" + settings + "' ignored: ";
    // The text ends before the reason, so this rules out a refusal of the valid file for any
    // reason.
    EXPECT_FALSE(folder.logged(4, ignored));

    // Each row creates its obstacle at the settings path and reports whether that worked. The path
    // must be free beforehand.
    const struct {
        const char* what;
        std::function<bool()> make;
        const char* reason;
    } cases[] = {
        {"FIFO", [&] { return mkfifo(settings.c_str(), 0600) == 0; }, "not a regular file"},
        {"device", [&] { return symlink("/dev/zero", settings.c_str()) == 0; }, "not a regular file"},
        {"oversized", [&] {
             // The file begins with the valid settings and is then extended to 1 << 30 bytes (1
             // GiB). Had the start read it in spite of its size, the extra parameter would show in
             // the count.
             std::ofstream(settings) << validSettings;
             return truncate(settings.c_str(), off_t{1} << 30) == 0;
         }, "larger than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // mkfifo and symlink fail on an existing path, so the previous row's file goes first. For
        // the device row this removes the link, not /dev/zero.
        std::filesystem::remove(settings);
        ASSERT_TRUE(c.make());
        // The watch is set up before the start, and finish() afterwards tells whether the start
        // got by without waiting on the FIFO.
        veko::testing::FifoWatch watch({settings});
        EXPECT_EQ(parameterCount(), withoutSettings);
        EXPECT_TRUE(watch.finish()) << "the start waited on the FIFO";
        EXPECT_TRUE(folder.logged(4, ignored + c.reason));
    }
    std::filesystem::remove(settings);
}

// The image from a file named after the applet, in the current directory, when asked.
TEST(FrameStart, ExternalDesignImage) {
    Runtime runtime;
    Plugin plugin("Tovika");
    uint64_t size = 0;
    const void* bytes = nullptr;
    // Info is asked without a started applet; the embedded image it returns later becomes the
    // external file.
    ASSERT_EQ(plugin.api.Info(0x412, 0, 0, &size, &bytes), 0);
    ASSERT_NE(bytes, nullptr);

    TempDir cwd;
    char previous[4096];
    // The current directory belongs to the whole process, so the old one is kept and restored at
    // the end, before the temporary folder goes out of scope.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(cwd.path().c_str()), 0);
    // Set at all is enough, whatever the value.
    for (const char* value : {"no", ""}) {
        // The new directory is still empty, so a start that honours the variable finds no image
        // and fails. A success here would mean that the embedded image was used.
        EnvironmentGuard external("__VEKO_FORCE_EXTERNAL_HAP", value);
        StartedApplet missing(plugin, 1);
        EXPECT_FALSE(missing.started()) << '"' << value << '"';
        EXPECT_EQ(missing.status, FG_ERR_DESIGN_IMAGE);
    }
    {
        EnvironmentGuard external("__VEKO_FORCE_EXTERNAL_HAP", "0");
        StartedApplet missing(plugin, 1);
        EXPECT_FALSE(missing.started());
        EXPECT_EQ(missing.status, FG_ERR_DESIGN_IMAGE);

        // The variable stays set, and the file is the one thing that changes between the failing
        // start above and the succeeding one below. Its name is the applet's with .hap, and it is
        // closed before the start.
        std::ofstream(cwd.file("Tovika.hap"), std::ios::binary).write(static_cast<const char*>(bytes),
                                                                      static_cast<std::streamsize>(size));
        StartedApplet present(plugin, 1);
        EXPECT_TRUE(present.started());
        EXPECT_EQ(present.status, 0);
    }
    ASSERT_EQ(chdir(previous), 0);
}

// Gives each test a started applet of its own, whose last error begins at 0. Members are built in
// this order and destroyed in reverse, so the applet is released while the plug-in and the runtime
// still exist. Do not reorder them.
class Exports : public ::testing::Test {
protected:
    Runtime runtime;
    Plugin plugin{"Tovika"};
    StartedApplet applet{plugin, 1};
};

// Null handle and handle with a null first word: the null answer, no last error touched.
TEST_F(Exports, NullHandleAnswers) {
    const AppletExports& a = plugin.api;
    // Its object is null, so handle() gives a valid address whose first word is null. That is the
    // second kind of null handle, and the state a released applet is left in.
    AppletHandle empty;
    for (void* h : {static_cast<void*>(nullptr), empty.handle()}) {
        int32_t v = 0;
        size_t length = 0;
        // Exports returning a number answer -2001 and those returning a pointer answer null.
        // Fg_getEventMask is the exception: its answer is 0, an empty mask.
        EXPECT_EQ(a.Fg_getAppletId(h, nullptr), -2001);
        EXPECT_EQ(a.Fg_setParameterWithType(h, 100, &v, 0, 2), -2001);
        EXPECT_EQ(a.Fg_getParameterWithType(h, 100, &v, 0, 2), -2001);
        EXPECT_EQ(a.Fg_freeParameterStringWithType(h, 100, &v, 0, 22), -2001);
        EXPECT_EQ(a.Fg_getNrOfParameter(h), -2001);
        EXPECT_EQ(a.Fg_getParameterName(h, 0), nullptr);
        EXPECT_EQ(a.Fg_getParameterId(h, 0), -2001);
        EXPECT_EQ(a.Fg_getParameterIdByName(h, "FG_WIDTH"), -2001);
        EXPECT_EQ(a.Fg_getStatusEx(h, 0, 0, 0, 0), -2001);
        EXPECT_EQ(a.Fg_saveConfig(h, "x.qvh"), -2001);
        EXPECT_EQ(a.Fg_loadConfig(h, "x.qvh"), -2001);
        EXPECT_EQ(a.Fg_AcquireEx(h, 0, 1, 0, 0), -2001);
        EXPECT_EQ(a.Fg_stopAcquireEx(h, 0, 0, 0), -2001);
        EXPECT_EQ(a.Fg_getLastPicNumberEx(h, 0, 0), -2001);
        EXPECT_EQ(a.Fg_getLastPicNumberBlockingEx(h, 1, 0, 1, 0), -2001);
        EXPECT_EQ(a.Fg_FreeGrabber(h), -2001);
        EXPECT_EQ(a.Fg_getLastErrorNumber(h), -2001);
        EXPECT_EQ(a.Fg_getParameterInfo(h, 0), nullptr);
        EXPECT_EQ(a.Fg_getParameterInfoXML(h, 0, nullptr, &length), -2001);
        EXPECT_EQ(a.Fg_AllocShading(h, 0, 0, 0), nullptr);
        EXPECT_EQ(a.Fg_FreeShading(h, nullptr, 0, 0), -2001);
        EXPECT_EQ(a.Shad_SetSubValueLine(h, nullptr, 0, 0, 1.0f), -2001);
        EXPECT_EQ(a.Shad_SetMultValueLine(h, nullptr, 0, 0, 1.0f), -2001);
        EXPECT_EQ(a.Shad_SetFixedPatternNoiseLine(h, nullptr, 0, 0, 0), -2001);
        EXPECT_EQ(a.Shad_GetMaxLine(h, nullptr, 0, 0), -2001);
        EXPECT_EQ(a.Shad_GetAccess(h, nullptr, 0, 0), -2001);
        EXPECT_EQ(a.Shad_FreeAccess(h, nullptr, 0, 0), -2001);
        EXPECT_EQ(a.Shad_WriteActLine(h, nullptr, 0, 0), -2001);
        EXPECT_EQ(a.Fg_getEventMask(h, "x"), 0u);
        EXPECT_EQ(a.Fg_getEventName(h, 1), nullptr);
    }
    // The fixture's live applet must not have picked up an error from the calls on null handles.
    EXPECT_EQ(a.Fg_getLastErrorNumber(applet.handle()), 0);
}

TEST_F(Exports, ForwardingRecordsTheRuntimesOwnErrorNumber) {
    const AppletExports& a = plugin.api;
    runtime.setResult("Fg_AcquireEx", 0);
    EXPECT_EQ(a.Fg_AcquireEx(applet.handle(), 0, 10, 0, 0), 0);
    EXPECT_EQ(a.Fg_getLastErrorNumber(applet.handle()), 0);

    // Two different numbers show which one goes where: the caller gets the call's own result,
    // -2070, while the recorded number is what the runtime's Fg_getLastErrorNumber then answers,
    // -4242.
    runtime.failCall("Fg_AcquireEx", 1, -2070);
    runtime.failCall("Fg_getLastErrorNumber", 1, -4242);
    EXPECT_EQ(a.Fg_AcquireEx(applet.handle(), 0, 10, 0, 0), -2070);
    EXPECT_EQ(a.Fg_getLastErrorNumber(applet.handle()), -4242);

    // A positive result such as 17 is a success, and a success sets the recorded error from -4242
    // back to 0.
    runtime.setResult("Fg_getLastPicNumberEx", 17);
    EXPECT_EQ(a.Fg_getLastPicNumberEx(applet.handle(), 0, 0), 17);
    EXPECT_EQ(a.Fg_getLastErrorNumber(applet.handle()), 0);
}

TEST_F(Exports, ShadingAndTypeRules) {
    const AppletExports& a = plugin.api;
    void* h = applet.handle();
    // This export has no error code to return, so the null answer comes with -1 as the recorded
    // error.
    EXPECT_EQ(a.Fg_AllocShading(h, 0, 0, 0), nullptr);
    EXPECT_EQ(a.Fg_getLastErrorNumber(h), -1);
    EXPECT_EQ(a.Shad_GetAccess(h, nullptr, 0, 0), -2130);
    EXPECT_EQ(a.Fg_getLastErrorNumber(h), -2130);
    EXPECT_EQ(a.Shad_WriteActLine(h, nullptr, 0, 0), -2130);

    char text[8] = {};
    // Type 6 is refused here, whereas type 22 is accepted in HandedOutStringsGoWithTheObject.
    EXPECT_EQ(a.Fg_freeParameterStringWithType(h, 100, text, 0, 6), -2078);
    EXPECT_EQ(a.Fg_getLastErrorNumber(h), -2130);  // -2078 is not stored

    // Types 3 and 4 clear all eight bytes before the getter writes.
    for (int32_t type : {3, 4}) {
        // All eight bytes start non-zero, so clearing just four of them would leave half of the
        // pattern behind and fail the comparison.
        uint64_t value = 0xdeadbeefdeadbeefull;
        a.Fg_getParameterWithType(h, -1, &value, 0, type);
        EXPECT_EQ(value, 0u) << type;
    }
}

// This deliverable has ports 0 to 3. The null for the first port past the end matters to callers
// that count upwards until they meet it.
TEST_F(Exports, ParameterInfoRootsPerPort) {
    const AppletExports& a = plugin.api;
    for (int32_t port = 0; port < 4; ++port) EXPECT_NE(a.Fg_getParameterInfo(applet.handle(), port), nullptr) << port;
    EXPECT_EQ(a.Fg_getParameterInfo(applet.handle(), 4), nullptr);
    EXPECT_EQ(a.Fg_getParameterInfo(applet.handle(), -1), nullptr);
}

// The runtime's failed release is reported, and the applet is released all the same.
TEST_F(Exports, FailedRuntimeReleaseStillFreesTheObject) {
    // Counted while the fixture's applet is already running, so its release must bring the number
    // one below this.
    const int32_t imagesBefore = openImages();
    runtime.failCall("Fg_FreeGrabber", 1, -77);
    EXPECT_EQ(plugin.api.Fg_FreeGrabber(applet.handle()), -77);
    // The cell is cleared even though the call returned -77. A caller therefore cannot retry the
    // release, and the second call answers as for a null handle.
    EXPECT_FALSE(applet.started());
    EXPECT_EQ(openImages(), imagesBefore - 1);
    EXPECT_EQ(plugin.api.Fg_FreeGrabber(applet.handle()), FG_ERR_NULL_HANDLE);
}

// Strings handed out and never given back go with the object (the leak checker watches).
TEST_F(Exports, HandedOutStringsGoWithTheObject) {
    void* h = applet.handle();
    char* handedOut[2] = {};
    for (char*& text : handedOut) {
        // The buffer works both ways: it carries the parameter's name in, and on return its first
        // bytes hold the address of the string handed out.
        char buffer[242] = "FG_TIMEOUT";
        ASSERT_EQ(plugin.api.Fg_getParameterWithType(h, 24114, buffer, 0, 22), 0);
        // Copied byte by byte because a char array need not be aligned for a pointer.
        std::memcpy(&text, buffer, sizeof text);
        ASSERT_NE(text, nullptr);
    }
    // One string is given back and the other is kept on purpose, so that releasing the applet has
    // one left to free.
    EXPECT_EQ(plugin.api.Fg_freeParameterStringWithType(h, 24114, handedOut[0], 0, 22), 0);
    EXPECT_EQ(plugin.api.Fg_FreeGrabber(h), 0);
    // The handle's word is null by now, so the late return is refused before the string, already
    // gone with the object, could be freed again.
    EXPECT_EQ(plugin.api.Fg_freeParameterStringWithType(h, 24114, handedOut[1], 0, 22), FG_ERR_NULL_HANDLE);
}

// A missing pass-through export does not prevent the start; it shows when the export is called, as
// -12 both returned and recorded.
TEST(ExportsMissing, PassThroughWithoutRuntimeExportGivesMinus12) {
    Runtime runtime(libDir() + "/variants/no-status");
    Plugin plugin("Pashel");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    EXPECT_EQ(plugin.api.Fg_getStatusEx(applet.handle(), 0, 0, 0, 0), -12);
    EXPECT_EQ(plugin.api.Fg_getLastErrorNumber(applet.handle()), -12);
}

// Without the runtime's own error number a failed pass-through records -12.
TEST(ExportsMissing, FailedPassThroughWithoutRuntimeErrorNumber) {
    Runtime runtime(libDir() + "/variants/no-last-error");
    Plugin plugin("Pashel");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    runtime.failCall("Fg_AcquireEx", 1, -2070);
    // The caller still gets the runtime's own result, -2070; the missing export affects just the
    // recorded number.
    EXPECT_EQ(plugin.api.Fg_AcquireEx(applet.handle(), 0, 10, 0, 0), -2070);
    EXPECT_EQ(plugin.api.Fg_getLastErrorNumber(applet.handle()), -12);
}

// The start succeeds without the runtime's tree, but port 0, which has a root with the full
// runtime, then has none.
TEST(ExportsMissing, NoRuntimeTreeGivesNoRoot) {
    Runtime runtime(libDir() + "/variants/no-parameter-info");
    Plugin plugin("Pashel");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    EXPECT_EQ(plugin.api.Fg_getParameterInfo(applet.handle(), 0), nullptr);
}

// Two deliverables in one process share nothing: each keeps its own handle cells.
TEST(TwoPlugins, KeepSeparateState) {
    Runtime runtime;
    Plugin tovika("Tovika");
    Plugin melrun("Melrun");
    void* const boardA = reinterpret_cast<void*>(0xA);
    void* const boardB = reinterpret_cast<void*>(0xB);
    // Both applets are alive at the same time on one runtime, so a cell shared between the
    // plug-ins would show the second board for both.
    StartedApplet a(tovika, 1, boardA);
    StartedApplet b(melrun, 1, boardB);
    ASSERT_TRUE(a.started());
    ASSERT_TRUE(b.started());
    EXPECT_EQ(infoHandle(tovika, 0x1030), boardA);
    EXPECT_EQ(infoHandle(melrun, 0x1030), boardB);
    EXPECT_NE(infoHandle(tovika, 0x1040), infoHandle(melrun, 0x1040));
    // Provokes an error in one plug-in alone; the other's last error must stay 0.
    EXPECT_EQ(tovika.api.Fg_AllocShading(a.handle(), 0, 0, 0), nullptr);
    EXPECT_EQ(tovika.api.Fg_getLastErrorNumber(a.handle()), -1);
    EXPECT_EQ(melrun.api.Fg_getLastErrorNumber(b.handle()), 0);
}

}  // namespace
}  // namespace veko::test
