// Line-scan plug-ins started on the simulated board: their SDK tables and descriptions
// through the exports, over each deliverable's own design image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "parameters/SdkParameters.h"
#include "support/AppletHost.h"
#include "support/EnvironmentGuard.h"
#include "variants/VariantDescriptor.h"
#include "vsim/design_image.h"

namespace veko::test {
namespace {

// Starts line-scan plug-ins on the simulated board and compares their parameter counts, names, ids
// and description texts with fixed expectations, all through the exported functions. Each test
// builds a Runtime, then a Plugin, then a StartedApplet, and passes the applet's handle to the
// exports; the three are destroyed in reverse order. The library handle opened here is never
// closed, so the library stays loaded while the tests create and drop their own objects.
[[maybe_unused]] void* const kLineRuntimePinned =
    dlopen((libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);

// The buffer of this id works both ways: the caller writes a parameter name into it and the call
// replaces the name with that parameter's description.
constexpr int32_t kDescr = 24114;

TEST(LineScanStartedTables, CountsNamesAndIdsThroughTheExports) {
    Runtime runtime;
    const struct {
        VariantId id;
        int32_t count;
        // Zero-based place in the table. Korvid's 164 is the last of its 165 entries and Eldmoor's
        // 0 is the first, so both ends are covered.
        int32_t index;
        const char* name;
        int32_t sdkId;
    } cases[] = {
        {VariantId::Korvid, 165, 164, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
        {VariantId::Hennox, 160, 81, "FG_LUT_VALUE", 300001},
        {VariantId::Wendral, 165, 106, "FG_LINEPERIODE", 96},
        {VariantId::Fuxley, 160, 76, "FG_LUT_ENABLE", 12030},
        {VariantId::Eldmoor, 165, 0, "FG_TIMEOUT", 600},
        {VariantId::Tumbrik, 159, 80, "FG_LUT_VALUE", 300001},
    };
    for (const auto& c : cases) {
        const VariantDescriptor& v = *findVariant(c.id);
        SCOPED_TRACE(v.name);
        Plugin plugin(v.name);
        StartedApplet applet(plugin, 1);
        ASSERT_TRUE(applet.started());
        void* h = applet.handle();
        EXPECT_EQ(plugin.api.Fg_getNrOfParameter(h), c.count);
        EXPECT_STREQ(plugin.api.Fg_getParameterName(h, c.index), c.name);
        EXPECT_EQ(plugin.api.Fg_getParameterId(h, c.index), c.sdkId);
        EXPECT_EQ(plugin.api.Fg_getParameterIdByName(h, c.name), c.sdkId);
        // Valid indices end at count - 1, so the count itself is the first one outside: null for
        // the name, -2070 for the id.
        EXPECT_EQ(plugin.api.Fg_getParameterName(h, c.count), nullptr);
        EXPECT_EQ(plugin.api.Fg_getParameterId(h, c.count), -2070);
        EXPECT_EQ(plugin.api.Fg_getLastErrorNumber(h), -2070);
    }
}

TEST(LineScanStartedTables, RegistersFollowTheFixedNames) {
    Runtime runtime;
    Plugin plugin("Korvid");
    uint64_t size = 0;
    const void* bytes = nullptr;
    // Request 0x412 answers through its last two arguments, the size and the address of the design
    // image.
    ASSERT_EQ(plugin.api.Info(0x412, 0, 0, &size, &bytes), 0);
    std::string error;
    // The length comes from size, so the image may contain zero bytes and needs no terminator.
    const auto image = vsim::parseDesignImage(std::string_view(static_cast<const char*>(bytes), size), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_FALSE(image->registers.empty());

    // Declared before the applet, so the switch is already set at the start and stays set until
    // the applet is gone.
    EnvironmentGuard dra("VEKO_ENABLE_DRA", "TRUE");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    void* h = applet.handle();
    // Registers are appended after the 165 fixed entries, so index 165 is the first register.
    EXPECT_EQ(plugin.api.Fg_getNrOfParameter(h), 165 + static_cast<int32_t>(image->registers.size()));
    const std::string first = "DRA_" + image->registers.front().name;
    EXPECT_STREQ(plugin.api.Fg_getParameterName(h, 165), first.c_str());
    // A register's id is 1000000 plus its address: address 16 would give 1000016.
    EXPECT_EQ(plugin.api.Fg_getParameterIdByName(h, first.c_str()), 1000000 + image->registers.front().address);
    // Register names have no description.
    char buffer[881] = {};
    std::strcpy(buffer, first.c_str());
    EXPECT_EQ(plugin.api.Fg_getParameterWithType(h, kDescr, buffer, 0, FG_VALUE_TYPE_STRING), 0);
    EXPECT_STREQ(buffer, "-");
}

TEST(LineScanStartedTables, DescriptionsThroughTheExports) {
    Runtime runtime;
    Plugin plugin("Eldmoor");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    void* h = applet.handle();

    // The longest answer takes 881 bytes, 880 characters and the terminator at index 880. The 8
    // extra bytes show a write past that.
    char buffer[881 + 8];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, "FG_SHAFTENCODER_COMPENSATION_ENABLE");
    ASSERT_EQ(plugin.api.Fg_getParameterWithType(h, kDescr, buffer, 0, FG_VALUE_TYPE_STRING), 0);
    EXPECT_EQ(std::strlen(buffer), 880u);
    // The first byte behind the terminator still holds the fill character.
    EXPECT_EQ(buffer[881], '#');

    // The 64-bit types clear the name before it is read, so every name answers "-".
    for (int32_t type : {FG_VALUE_TYPE_INT64, FG_VALUE_TYPE_UINT64}) {
        // The name is written again on each pass because the call before replaced it with its
        // answer.
        std::strcpy(buffer, "FG_WIDTH");
        EXPECT_EQ(plugin.api.Fg_getParameterWithType(h, kDescr, buffer, 0, type), 0) << type;
        EXPECT_STREQ(buffer, "-");
    }

    // A handed-out copy is released once.
    alignas(char*) char cell[32] = "FG_NR_OF_CAMS";
    // The name is read from the cell first, then a pointer to the copy is stored over it, hence
    // the alignment for char*.
    ASSERT_EQ(plugin.api.Fg_getParameterWithType(h, kDescr, cell, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    char* copy = nullptr;
    std::memcpy(&copy, cell, sizeof copy);
    ASSERT_NE(copy, nullptr);
    // A known parameter without text gives an empty string, unlike the "-" of a name that has no
    // description.
    EXPECT_STREQ(copy, "");
    EXPECT_EQ(plugin.api.Fg_freeParameterStringWithType(h, kDescr, copy, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_EQ(plugin.api.Fg_freeParameterStringWithType(h, kDescr, copy, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), -2070);

    // Port 1 selects no camera process in a one-camera deliverable.
    std::strcpy(buffer, "FG_WIDTH");
    EXPECT_EQ(plugin.api.Fg_getParameterWithType(h, kDescr, buffer, 1, FG_VALUE_TYPE_STRING), -2070);
    // A refused call leaves the caller's name in the buffer.
    EXPECT_STREQ(buffer, "FG_WIDTH");
    EXPECT_EQ(plugin.api.Fg_setParameterWithType(h, kDescr, buffer, 0, FG_VALUE_TYPE_STRING), -12);
}

}  // namespace
}  // namespace veko::test
