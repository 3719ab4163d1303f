// The applet object on its own: constant answers, start values of the caches, the
// direct-register-access switch and the settings file beside the library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "applet/FgZoWrapperImpl.h"
#include "support/Deliverables.h"
#include "templates/platform/PlatformLibrary.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "support/AppletHost.h"
#include "support/EnvironmentGuard.h"
#include "variants/VariantDescriptor.h"

namespace veko {
namespace {

using test::EnvironmentGuard;

// The applet object is built straight from a variant record and examined without a started
// plug-in. The tests read its constant answers and start values, then the answers it gives while
// no runtime is bound, and finally what it takes from its surroundings: an environment variable
// and a settings file. Those last two must be in place before the object is constructed, so the
// tests set them first and undo them afterwards.
TEST(AppletObject, ConstantAnswersPerDeliverable) {
    for (const VariantDescriptor& v : areaScanVariants()) {
        SCOPED_TRACE(v.name);
        FgZoWrapperImpl object(v);
        EXPECT_STREQ(object.getVendorName(), "Orvanta GmbH");
        EXPECT_STREQ(object.getAppletName(), v.name);
        EXPECT_STREQ(object.getAppletVersion(), v.version);
        EXPECT_EQ(object.getLoadAppletId(), 0);
        // The same constant texts on every call.
        EXPECT_EQ(object.getAppletName(), object.getAppletName());
        // Both sides are const char*, so EXPECT_EQ compares the pointers: each call has to return
        // the same storage, not merely equal text.
        EXPECT_EQ(object.getVendorName(), object.getVendorName());
        EXPECT_EQ(object.getLastError(), 0);
        // One camera entry per process of the record; the registry's port count below must agree
        // with it.
        EXPECT_EQ(object.cameras.size(), static_cast<size_t>(v.cameraProcesses));
        EXPECT_EQ(object.design.zoParameterIds.size(), design::designParameters(v.id).size());
        EXPECT_EQ(object.getParameterInfoRegistry()->portCount(), v.cameraProcesses);
    }
}

// The versions are written out here because the test above compares the object only with its own
// record and would accept a wrong number in that record.
TEST(AppletObject, VersionsOfTheDeliverables) {
    const std::pair<const char*, const char*> versions[] = {
        {"Tovika", "2.6"}, {"Melrun", "2.5"}, {"Pashel", "2.6"}, {"Zumbrel", "2.6"}, {"Ostavin", "2.5"},
        {"Jerrik", "2.6"}, {"Nobrath", "2.5"}, {"Ivotek", "2.4"}, {"Yarrowin", "2.5"}};
    for (const auto& [name, version] : versions) {
        // ASSERT_NE leaves the test on an unknown name, so the next line never dereferences null.
        ASSERT_NE(findVariant(name), nullptr) << name;
        EXPECT_STREQ(findVariant(name)->version, version) << name;
    }
}

TEST(AppletObject, UnimplementedOperationsThrowTheirTexts) {
    FgZoWrapperImpl object(*findVariant(VariantId::Tovika));
    // Pointers to members let one loop call all four operations, which share a signature.
    const std::pair<int32_t (FgZoWrapperImpl::*)(), const char*> cases[] = {
        {&FgZoWrapperImpl::processChannelToDma, "processChannelToDma() is not implemented."},
        {&FgZoWrapperImpl::mapDmaToFormat, "mapDmaToFormat() is not implemented."},
        {&FgZoWrapperImpl::setDmaAlignment, "setDmaAlignment() is not implemented."},
        {&FgZoWrapperImpl::getDmaAlignment, "getDmaAlignment() is not implemented."},
    };
    for (const auto& [operation, text] : cases) {
        try {
            (object.*operation)();
            // Reached only if the call returned. The failure is not fatal, so the remaining
            // operations are still tried.
            ADD_FAILURE() << "no exception for " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }
}

TEST(AppletObject, ShadingIsNotAvailable) {
    FgZoWrapperImpl object(*findVariant(VariantId::Pashel));
    EXPECT_EQ(object.allocShading(), nullptr);
    // The pointers are taken from the base class FgZoWrapper, so the calls go through the
    // interface; each operation must answer the same code.
    for (auto op : {&FgZoWrapper::freeShading, &FgZoWrapper::setSubValueLine, &FgZoWrapper::setMultValueLine,
                    &FgZoWrapper::setFixedPatternNoiseLine, &FgZoWrapper::getMaxLine, &FgZoWrapper::getAccess,
                    &FgZoWrapper::freeAccess, &FgZoWrapper::writeActLine})
        EXPECT_EQ((object.*op)(), -2130);
}

TEST(AppletObject, CacheStartValues) {
    struct Row {
        VariantId id;
        uint32_t pixelFormat, format;
        std::array<uint32_t, 8> gpo;
        std::array<uint32_t, 2> front;
        size_t lutEntries;
        int channels;
    };
    // A row's channels decide which lookup tables are filled: Tovika with 3 expects 4096 entries
    // in each of red, green and blue and none in lutValue, Yarrowin with 1 expects 65536 in
    // lutValue and none in the other three.
    const Row rows[] = {
        {VariantId::Tovika, 785, 2, {60, 64, 76, 80, 5, 5, 5, 5}, {60, 64}, 4096, 3},
        {VariantId::Melrun, 1025, 2, {60, 64, 76, 80, 5, 5, 5, 5}, {60, 64}, 16384, 3},
        {VariantId::Jerrik, 257, 3, {60, 61, 5, 5, 6, 7, 5, 5}, {60, 64}, 16384, 1},
        {VariantId::Nobrath, 785, 2, {60, 61, 5, 5, 5, 5, 5, 5}, {60, 61}, 16384, 3},
        {VariantId::Yarrowin, 257, 3, {60, 61, 5, 5, 5, 5, 5, 5}, {60, 61}, 65536, 1},
    };
    for (const Row& row : rows) {
        const VariantDescriptor& v = *findVariant(row.id);
        SCOPED_TRACE(v.name);
        FgZoWrapperImpl object(v);
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(object.boardCells.triggerOutSelect[i], row.gpo[i]) << i;
        // The two front outputs follow the eight general ones in the same array, at indexes 8 and
        // 9.
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(object.boardCells.triggerOutSelect[8 + i], row.front[i]) << i;
        // Every camera process has a cache of its own, and all of them must start with the same
        // values.
        for (const CameraProcess& camera : object.cameras) {
            const SdkParameterCache& cache = camera.cache;
            EXPECT_EQ(cache.timeout, 1000000u);
            EXPECT_EQ(cache.width, 1024u);
            EXPECT_EQ(cache.height, 1024u);
            EXPECT_EQ(cache.pixelFormat, row.pixelFormat);
            EXPECT_EQ(cache.format, row.format);
            EXPECT_EQ(cache.triggerQueueFillLevelEventOnThreshold, 2047u);
            EXPECT_DOUBLE_EQ(cache.cameraSimulatorPixelFrequency, 40.0);
            EXPECT_DOUBLE_EQ(cache.pulseFormGeneratorWidth[3], 4.0);
            const bool colour = row.channels == 3;
            for (const auto* table : {&cache.lutValueRed, &cache.lutValueGreen, &cache.lutValueBlue})
                EXPECT_EQ(table->size(), colour ? row.lutEntries : 0u);
            EXPECT_EQ(cache.lutValue.size(), colour ? 0u : row.lutEntries);
        }
    }
}

// Before a start binds the runtime no empty slot is ever called: each forwarder answers
// as its operation failing, and there is no runtime handle to give back.
TEST(AppletObject, RuntimeBindingBeforeAStart) {
    // No start and no library load happens before the calls below, so they meet the object exactly
    // as the constructor left it.
    FgZoWrapperImpl object(*findVariant(VariantId::Ostavin));
    uint32_t value = 0;
    EXPECT_EQ(object.runtimeGetLastErrorNumber(), -12);
    EXPECT_EQ(object.runtimeSetParameterWithType(1, &value, 0, 2), -12);
    EXPECT_EQ(object.runtimeGetParameterWithType(1, &value, 0, 2), -12);
    EXPECT_EQ(object.runtimeFreeParameterStringWithType(1, &value, 0, 22), -12);
    // A name lookup has no error code to give: its failure is id 0, and that of the tree below is
    // null.
    EXPECT_EQ(object.runtimeGetParameterIdByName("Device1_Process0_Buffer_0_XLength"), 0);
    EXPECT_EQ(object.runtimeGetParameterInfo(), nullptr);
    EXPECT_EQ(object.releaseRuntimeHandle(), 0);
    // A negative port is asked for along with two others; before a start none of them has a tree.
    for (int32_t port : {-1, 0, 2}) EXPECT_EQ(object.getParameterInfoRoot(port), nullptr) << port;
    // The failed forwarders above leave the object's own last error at 0, whereas the failed load
    // below both returns its code and records it.
    EXPECT_EQ(object.getLastError(), 0);

    EXPECT_EQ(object.loadRuntimeLibrary("libveko-no-such-runtime.so"), -2031);
    EXPECT_EQ(object.getLastError(), -2031);
}

TEST(AppletObject, DirectRegisterAccessSwitch) {
    // Letter case is ignored but the whole text must match, so "yEs" switches on while "yes " with
    // its trailing space and the lone "y" do not. The null entry stands for an unset variable.
    const std::pair<const char*, bool> cases[] = {
        {"yes", true}, {"TRUE", true}, {"On", true}, {"1", true}, {"yEs", true},
        {"yes ", false}, {"y", false}, {"2", false}, {"", false}, {nullptr, false}};
    for (const auto& [value, expected] : cases) {
        // Declared before the object, the guard sets the variable ahead of construction and, as
        // locals are destroyed in reverse order, restores it only after the object is gone.
        EnvironmentGuard env("VEKO_ENABLE_DRA", value);
        FgZoWrapperImpl object(*findVariant(VariantId::Zumbrel));
        EXPECT_EQ(object.directRegisterAccess(), expected) << (value ? value : "(unset)");
    }
}

// The settings file is read from the directory of the module that holds the object's
// code; in this test that is the test program itself.
TEST(AppletObject, SettingsFileBesideTheModule) {
    const std::string path = modulePathOf(reinterpret_cast<const void*>(&areaScanVariants));
    const std::string directory = path.substr(0, path.find_last_of('/'));
    const std::string base = path.substr(path.find_last_of('/') + 1);
    const std::string settings = directory + "/inspect.conf";
    {
        // Constructed while the test has not yet written the file, so the section named after the
        // module has no keys.
        FgZoWrapperImpl object(*findVariant(VariantId::Tovika));
        // The base name loses what follows its last dot; a name without a dot stays whole, since
        // substr then receives npos.
        EXPECT_EQ(object.appletBaseName, base.substr(0, base.find_last_of('.')));
        EXPECT_TRUE(object.settingsStore.keysOfSection(object.appletBaseName).empty());
    }
    {
        // The inner scope closes the stream, so the text is on disk before the next object looks
        // for it.
        std::ofstream out(settings);
        out << "[" << base << "]\nDevice1_Process0_Foo=yes\n";
    }
    FgZoWrapperImpl object(*findVariant(VariantId::Tovika));
    // Removed before the expectations: the values must come from what the constructor read, and no
    // failure can leave the file behind for a later run.
    std::remove(settings.c_str());
    bool found = false;
    // A key is addressed as section, two colons and name, here with the section text written to
    // the file.
    EXPECT_EQ(object.settingsStore.get(base + "::Device1_Process0_Foo", &found), "yes");
    EXPECT_TRUE(found);
    // Case-sensitive once loaded.
    object.settingsStore.get(base + "::DEVICE1_PROCESS0_FOO", &found);
    // found is still true from the lookup before, so this passes only if get writes false for a
    // missing key.
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace veko
