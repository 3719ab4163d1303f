// Plug-ins started on the simulated board: the tables over each deliverable's own design
// image, the DRA_ and DZOA_ extensions, event binding and Info through the exports.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "parameters/SdkEventTable.h"
#include "parameters/SdkParameters.h"
#include "support/AppletHost.h"
#include "support/Deliverables.h"
#include "support/EnvironmentGuard.h"
#include "variants/VariantDescriptor.h"
#include "vsim/design_image.h"

namespace veko::test {
namespace {

// The runtime stays loaded for the whole program, as in a host process.
[[maybe_unused]] void* const kRuntimePinned = dlopen((libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);

// The design image a plug-in embeds, parsed.
vsim::DesignImage embeddedImageOf(const Plugin& plugin) {
    // EXPECT is used here because ASSERT returns without a value and would not compile in a
    // function that returns an image. A failure is recorded and an empty image comes back, so
    // callers check that it has the content they need.
    uint64_t size = 0;
    const void* bytes = nullptr;
    EXPECT_EQ(plugin.api.Info(0x412, 0, 0, &size, &bytes), 0);
    std::string error;
    auto image = vsim::parseDesignImage(std::string_view(static_cast<const char*>(bytes), size), &error);
    EXPECT_TRUE(image) << error;
    return image ? *image : vsim::DesignImage{};
}

// Entries a variant has without extensions. It is also the index of the first DRA_ or DZOA_ entry,
// since those are listed after the fixed ones.
int32_t fixedCount(const VariantDescriptor& v) {
    return static_cast<int32_t>(parameters::fixedSdkParameters(v).size());
}

// Plug-in copies below a fresh folder, with a settings file beside them.
struct PluginFolder {
    // The member dir is constructed before this body runs, so the copies have a folder to go to.
    explicit PluginFolder(const std::string& settings) {
        for (const char* file : {"Tovika.so", "libravena.so", "libdoravel.so", "libtornel5.so"})
            dir.copyFrom(libDir() + "/" + file, file);
        // The temporary stream is closed at the end of the statement, so the settings are on disk
        // before a plug-in is loaded from the folder.
        std::ofstream(dir.file("inspect.conf")) << settings;
    }
    // Plugin gets only the path of this folder, so the PluginFolder is declared before the Plugin
    // and outlives it.
    TempDir dir;
};

// Goes through the area-scan variants and checks that each SDK event name leads to a one-bit mask
// and that the mask leads back to the name. The table lookups and the process count are checked on
// the same started applet.
TEST(StartedTables, EverySdkEventOfTheGeneratedDesignIsBound) {
    Runtime runtime;
    for (const VariantDescriptor& v : areaScanVariants()) {
        SCOPED_TRACE(v.name);
        Plugin plugin(v.name);
        StartedApplet applet(plugin, 1);
        ASSERT_TRUE(applet.started());
        EXPECT_EQ(plugin.api.Fg_getNrOfParameter(applet.handle()), fixedCount(v));

        // A set, so that rows giving the same mask count once and its size is the number of
        // distinct event bits.
        std::set<uint64_t> masks;
        for (const auto& row : parameters::sdkEventRows(v.cameraProcesses)) {
            const uint64_t mask = plugin.api.Fg_getEventMask(applet.handle(), row.sdkName.c_str());
            ASSERT_NE(mask, 0u) << row.sdkName;
            // Subtracting one and masking clears the lowest set bit, so zero means exactly one bit
            // was set: 8 & 7 is 0, but 6 & 5 is 4.
            EXPECT_EQ(mask & (mask - 1), 0u);
            // The way back must give the same name, so two different names cannot share one bit.
            EXPECT_STREQ(plugin.api.Fg_getEventName(applet.handle(), mask), row.sdkName.c_str());
            masks.insert(mask);
        }
        // Keyed by the number of camera processes. The sizes follow 24 + 8 per process: 4 give 56,
        // 2 give 40, 1 gives 32. All fit the 64 bits of a mask. A variant with another process
        // number makes at() throw, which fails the test.
        const std::map<int32_t, size_t> distinct = {{4, 56}, {2, 40}, {1, 32}};
        EXPECT_EQ(masks.size(), distinct.at(v.cameraProcesses));
        EXPECT_EQ(plugin.api.Fg_getEventMask(applet.handle(), "FG_NO_SUCH_EVENT"), 0u);
        EXPECT_EQ(plugin.api.Fg_getLastErrorNumber(applet.handle()), -2070);

        // FG_PARAM_DESCR and FG_NR_OF_PROCESSES through the exports.
        char buffer[242] = "FG_TIMEOUT";
        // The last port, cameraProcesses - 1, is still valid: port 3 for a variant with four
        // processes.
        EXPECT_EQ(plugin.api.Fg_getParameterWithType(applet.handle(), 24114, buffer, v.cameraProcesses - 1, 6), 0);
        // rfind with position 0 can match only at the start, so this compares the beginning of the
        // description and leaves the rest open.
        EXPECT_EQ(std::string(buffer).rfind("Internal framegrabber", 0), 0u);
        int32_t processes = 0;
        EXPECT_EQ(plugin.api.Fg_getParameterWithType(applet.handle(), 3070, &processes, 0, 2), 0);
        EXPECT_EQ(processes, v.cameraProcesses);
    }
}

// Starts the same plug-in twice, first with the switch on and then with a value that does not
// count as on, to show that the register entries depend on the environment of the current start
// and do not remain from the earlier one.
TEST(StartedTables, RegistersWhileDirectRegisterAccessIsOn) {
    Runtime runtime;
    Plugin plugin("Tovika");
    const vsim::DesignImage image = embeddedImageOf(plugin);
    ASSERT_FALSE(image.registers.empty());
    const int32_t f = fixedCount(*findVariant(VariantId::Tovika));
    {
        EnvironmentGuard dra("VEKO_ENABLE_DRA", "On");
        StartedApplet applet(plugin, 1);
        ASSERT_TRUE(applet.started());
        void* h = applet.handle();
        EXPECT_EQ(plugin.api.Fg_getNrOfParameter(h), f + static_cast<int32_t>(image.registers.size()));
        for (size_t i = 0; i < image.registers.size(); ++i) {
            // Registers keep the order of the design image: with f fixed entries, register i is at
            // index f + i.
            const int32_t index = f + static_cast<int32_t>(i);
            const std::string name = "DRA_" + image.registers[i].name;
            EXPECT_STREQ(plugin.api.Fg_getParameterName(h, index), name.c_str());
            EXPECT_EQ(plugin.api.Fg_getParameterId(h, index), 1000000 + image.registers[i].address);
            EXPECT_EQ(plugin.api.Fg_getParameterIdByName(h, name.c_str()), 1000000 + image.registers[i].address);
        }
    }
    // The trailing blank matters: the value is compared whole and not trimmed, so "yes " leaves
    // the registers out and the count is f again.
    EnvironmentGuard dra("VEKO_ENABLE_DRA", "yes ");
    StartedApplet applet(plugin, 1);
    EXPECT_EQ(plugin.api.Fg_getNrOfParameter(applet.handle()), f);
}

// Design parameters of the tree that the runtime offers as DZOA_ parameters, by name.
std::set<std::string> offeredParameters(const vsim::DesignImage& image) {
    // A node counts when it has a path and one of the listed type numbers. The set merges nodes
    // that name the same parameter, so its size can be used as a number of table entries.
    std::set<std::string> names;
    for (const auto& node : image.tree)
        if (!node.path.empty() && std::set<int32_t>{1, 3, 5, 6, 9, 11, 12}.count(node.type) != 0)
            names.insert(node.parameter);
    return names;
}

// Switches design parameters on through the settings file, then through the environment variable,
// and follows the table size: the file adds the names it lists, the variable adds the offered
// ones, and neither takes away what the other added.
TEST(StartedTables, DirectDesignParametersFromTheSettingsFile) {
    Runtime runtime;
    const vsim::DesignImage image = embeddedImageOf(Plugin("Tovika"));
    const auto offered = offeredParameters(image);
    // Two names are taken from the set below, so it must hold at least two before the iterators
    // are used.
    ASSERT_GE(offered.size(), 2u);
    const std::string first = *offered.begin(), second = *std::next(offered.begin());
    const vsim::DesignParameter* array = nullptr;
    // The loop runs on after a match, so the last array parameter is the one used. The pointer
    // refers into image, which lives until the end of the test.
    for (const auto& p : image.parameters)
        if (p.valueType == vsim::kArrayType) array = &p;
    ASSERT_NE(array, nullptr);
    // Looks the name up in the image and gives 0 when no parameter has it.
    auto runtimeId = [&](const std::string& name) {
        for (const auto& p : image.parameters)
            if (p.name == name) return p.id;
        return 0;
    };

    // Written in reverse order; listed in byte order. The array is switched on by the file only.
    PluginFolder folder("[Tovika]\n" + second + "=YES\n" + first + "=1\n" + array->name + "=on\nunknown_name=yes\n"
                        "[tovika]\nother=yes\n");
    Plugin plugin("Tovika", folder.dir.path());
    const int32_t f = fixedCount(*findVariant(VariantId::Tovika));
    {
        // Without a value in the environment, the entries can come from the file alone.
        EnvironmentGuard dzoa("VEKO_ENABLE_DZOA", nullptr);
        StartedApplet applet(plugin, 1);
        ASSERT_TRUE(applet.started());
        void* h = applet.handle();
        std::vector<std::string> expected = {"DZOA_" + first, "DZOA_" + second, "DZOA_" + array->name};
        // The three names are put in byte order, since the table does not follow the order of the
        // lines in the file.
        std::sort(expected.begin(), expected.end());
        // Three entries out of five lines: unknown_name is no design parameter, and the section
        // [tovika] differs in case from the plug-in's name, so its line is not taken.
        ASSERT_EQ(plugin.api.Fg_getNrOfParameter(h), f + 3);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(plugin.api.Fg_getParameterName(h, f + i), expected[static_cast<size_t>(i)]);
            // These entries can be listed by name but have no id to hand out, neither by index nor
            // by name.
            EXPECT_EQ(plugin.api.Fg_getParameterId(h, f + i), -2070);
            EXPECT_EQ(plugin.api.Fg_getParameterIdByName(h, expected[static_cast<size_t>(i)].c_str()), -2070);
        }
        // The id band reaches the runtime with the runtime's own id.
        runtime.clearJournal();
        char value[64] = {};
        // The band starts at 2000000: a runtime id of 17 is passed as 2000017 and must appear in
        // the journal as 17. The result is ignored because only the forwarding is checked.
        plugin.api.Fg_getParameterWithType(h, 2000000 + runtimeId(first), value, 0, 2);
        bool reached = false;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::strcmp(call.function, "Fg_getParameterWithType") == 0 && call.id == runtimeId(first))
                reached = true;
        }
        EXPECT_TRUE(reached);
    }
    for (const char* on : {"TRUE", "1"}) {
        EnvironmentGuard dzoa("VEKO_ENABLE_DZOA", on);
        StartedApplet applet(plugin, 1);
        ASSERT_TRUE(applet.started());
        // Every offered design parameter, plus the array the file switched on.
        EXPECT_EQ(plugin.api.Fg_getNrOfParameter(applet.handle()), f + static_cast<int32_t>(offered.size()) + 1);
    }
    // Values that are not on do not cancel the file: its three entries remain.
    for (const char* off : {"false", "", " yes"}) {
        EnvironmentGuard dzoa("VEKO_ENABLE_DZOA", off);
        StartedApplet applet(plugin, 1);
        EXPECT_EQ(plugin.api.Fg_getNrOfParameter(applet.handle()), f + 3) << off;
    }
}

// The runtime answers its own ids with the caller's port and type, and releases the strings it
// hands out; the applet's own strings stay the applet's.
TEST(StartedTables, RuntimeOwnedIdsAndTheirStrings) {
    Runtime runtime;
    Plugin plugin("Zumbrel");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    void* h = applet.handle();
    // After this the next call to the runtime is entry 0, which the checks below rely on.
    runtime.clearJournal();

    char* owned = nullptr;
    // Port 1 and the string type are chosen so that the journal shows whether they were passed on
    // unchanged.
    ASSERT_EQ(plugin.api.Fg_getParameterWithType(h, 3050, &owned, 1, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    ASSERT_NE(owned, nullptr);
    const T5SimCall get = runtime.entry(0);
    EXPECT_STREQ(get.function, "Fg_getParameterWithType");
    EXPECT_EQ(get.id, 3050);
    EXPECT_EQ(get.port, 1);
    EXPECT_EQ(get.type, FG_VALUE_TYPE_HANDED_OUT_STRING);

    // The applet's own string, released under the runtime's id, never reaches the runtime.
    alignas(char*) char cell[242] = "FG_WIDTH";
    ASSERT_EQ(plugin.api.Fg_getParameterWithType(h, 24114, cell, 1, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    char* mine = nullptr;
    std::memcpy(&mine, cell, sizeof mine);
    EXPECT_EQ(plugin.api.Fg_freeParameterStringWithType(h, 3050, mine, 1, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    // Still only the first read: the pointer, not the id given with it, decides who releases the
    // string.
    EXPECT_EQ(runtime.journalSize(), 1u);

    EXPECT_EQ(plugin.api.Fg_freeParameterStringWithType(h, 3050, owned, 1, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_STREQ(runtime.entry(1).function, "Fg_freeParameterStringWithType");
    // The string was released just above, so a second release must report an error.
    EXPECT_NE(plugin.api.Fg_freeParameterStringWithType(h, 3050, owned, 1, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    int32_t processes = 0;
    // The process count does not depend on the port: port 3 is accepted although this variant has
    // two processes.
    EXPECT_EQ(plugin.api.Fg_getParameterWithType(h, 3070, &processes, 3, FG_VALUE_TYPE_UINT32), 0);
    EXPECT_EQ(processes, 2);
}

// Asks Info before any start and again after a start has ended. The plug-in must not have been
// started earlier in this program, or the first request for a handle would not give null.
TEST(StartedInfo, RequestsThroughTheExportAndHandlesOfTheLatestStart) {
    Runtime runtime;
    Plugin plugin("Pashel");  // started by no other test of this program
    // Starts as a non-null value, so the null expected below proves that the call wrote to it.
    void* cell = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(plugin.api.Info(0x1030, 0, 0, &cell, nullptr), 0);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(plugin.api.Info(0x1200, 0, 0, nullptr, nullptr), 4);
    EXPECT_EQ(plugin.api.Info(0x1260, 0, 0, nullptr, nullptr), 9);
    EXPECT_EQ(plugin.api.Info(0x1260, 0xFFFFFFFFu, 0, nullptr, nullptr), -2070);
    EXPECT_EQ(plugin.api.Info(0x416, 0, 0, nullptr, nullptr), -2130);
    // This request reads its text from the fourth argument, which is a non-const pointer, hence
    // the cast.
    EXPECT_EQ(plugin.api.Info(0x1100, 0, 0, const_cast<char*>("Mono16"), nullptr), 261);
    const void* name = nullptr;
    // The text answer comes back through the fifth argument.
    EXPECT_EQ(plugin.api.Info(0x1050, 0, 0, nullptr, &name), 0);
    EXPECT_STREQ(static_cast<const char*>(name), "Pashel");

    // A recognisable address that the test only compares, never reads through.
    void* board = reinterpret_cast<void*>(0xB0A4D);
    {
        // The block ends the applet before the handles are asked for again.
        StartedApplet applet(plugin, 1, board);
        ASSERT_TRUE(applet.started());
    }
    // Still the handles of that start after the object is gone.
    EXPECT_EQ(plugin.api.Info(0x1030, 0, 0, &cell, nullptr), 0);
    EXPECT_EQ(cell, board);
    EXPECT_EQ(plugin.api.Info(0x1040, 0, 0, &cell, nullptr), 0);
    EXPECT_NE(cell, nullptr);
}

}  // namespace
}  // namespace veko::test
