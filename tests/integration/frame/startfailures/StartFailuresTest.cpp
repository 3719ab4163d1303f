// A start that runs out of memory at any point either succeeds or leaves nothing behind:
// no object, no runtime handle, no open design image. The program replaces operator new for
// the whole process so that one chosen allocation made by the plug-in's own code fails (the
// simulated runtime is not what is tested here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "support/AppletHost.h"
#include "support/FailingAllocation.h"

namespace veko::test {
namespace {

int32_t openImages() {
    Library ravena(libDir() + "/libravena.so");
    return ravena.symbol<int32_t (*)()>("rvsim_openImageCount")();
}

// Whether the journal shows a runtime handle handed out by an init function.
bool runtimeHandedOutHandle(const Runtime& runtime) {
    for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
        const T5SimCall call = runtime.entry(i);
        if (std::strncmp(call.function, "Fg_InitHandle", 13) == 0 && call.result != 0) return true;
    }
    return false;
}

TEST(StartFailures, AFailedAllocationAnywhereLeavesNothingBehind) {
    Runtime runtime;
    Plugin plugin("Yarrowin");
    FailingNthAllocation allocations(reinterpret_cast<const void*>(plugin.api.Std_entry));
    auto start = [&](uint64_t failing, int32_t* status) {
        runtime.clearJournal();
        allocations.restart(failing);
        void* object = plugin.api.Std_entry(reinterpret_cast<void*>(0xB0A4D), status, 1);
        allocations.failNone();
        return object;
    };
    // The first start also builds what lives until the process ends; count a later one.
    uint64_t total = 0;
    for (int round = 0; round < 2; ++round) {
        int32_t status = 1;
        AppletHandle h;
        h.object = start(0, &status);
        total = allocations.count();
        ASSERT_NE(h.object, nullptr);
        ASSERT_EQ(plugin.api.Fg_FreeGrabber(h.handle()), 0);
    }
    const int32_t imagesBefore = openImages();

    // Every allocation while they are few, else an even spread of them.
    const uint64_t points = std::min<uint64_t>(total, 256);
    int failedAfterInit = 0;
    for (uint64_t i = 0; i < points; ++i) {
        const uint64_t failing = 1 + i * total / points;
        SCOPED_TRACE(failing);
        int32_t status = 1;  // left alone when the object itself cannot be made
        AppletHandle h;
        h.object = start(failing, &status);
        if (h.object != nullptr) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(plugin.api.Fg_FreeGrabber(h.handle()), 0);
        } else {
            EXPECT_LT(status, 0) << "a null start always carries a negative status";
            if (runtimeHandedOutHandle(runtime)) ++failedAfterInit;
        }
        EXPECT_EQ(runtime.handleCount(), 0);
        EXPECT_EQ(openImages(), imagesBefore);
    }
    // The sweep reached failures of the start sequence itself, after the runtime handle.
    EXPECT_GT(failedAfterInit, 0);
}

// The trees are built on their first use: an allocation failing there answers that use with a
// failure and leaves no half-built tree; the next use builds them whole.
TEST(StartFailures, AFailedTreeBuildIsBuiltAgainWhole) {
    Runtime runtime;
    Plugin plugin("Tovika");
    const auto xml = [&](AppletHandle& h) {
        size_t length = 0;
        if (plugin.api.Fg_getParameterInfoXML(h.handle(), 0, nullptr, &length) != 0) return std::string("<failed>");
        std::string text(length, '\0');
        plugin.api.Fg_getParameterInfoXML(h.handle(), 0, text.data(), &length);
        return text;
    };
    int32_t status = 1;
    AppletHandle reference;
    reference.object = plugin.api.Std_entry(reinterpret_cast<void*>(0xB0A4D), &status, 0);
    ASSERT_NE(reference.object, nullptr);
    const std::string expected = xml(reference);
    FailingNthAllocation allocations(reinterpret_cast<const void*>(plugin.api.Std_entry));
    int failedBuilds = 0;
    for (uint64_t failing = 1; failing <= 64; failing += 3) {
        SCOPED_TRACE(failing);
        AppletHandle h;
        h.object = plugin.api.Std_entry(reinterpret_cast<void*>(0xB0A4D), &status, 0);
        ASSERT_NE(h.object, nullptr);
        allocations.restart(failing);
        const bool built = plugin.api.Fg_getParameterInfo(h.handle(), 0) != nullptr;
        allocations.failNone();
        failedBuilds += built ? 0 : 1;
        EXPECT_EQ(xml(h), expected);
        EXPECT_EQ(plugin.api.Fg_FreeGrabber(h.handle()), 0);
    }
    EXPECT_GT(failedBuilds, 0);
    EXPECT_EQ(plugin.api.Fg_FreeGrabber(reference.handle()), 0);
}

// The very first allocation of a start is the applet object or inside its construction (its
// buffers, the settings): the start ends with null and -2031, never with the status untouched.
TEST(StartFailures, NoObjectMeansANegativeStatus) {
    Runtime runtime;
    Plugin plugin("Tovika");
    FailingNthAllocation allocations(reinterpret_cast<const void*>(plugin.api.Std_entry));
    for (uint64_t failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        for (int32_t initial : {0, 1}) {
            int32_t status = initial;
            allocations.restart(failing);
            void* object = plugin.api.Std_entry(reinterpret_cast<void*>(0xB0A4D), &status, 1);
            allocations.failNone();
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(status, FG_ERR_RUNTIME_MISSING);
        }
        allocations.restart(failing);
        EXPECT_EQ(plugin.api.Std_entry(reinterpret_cast<void*>(0xB0A4D), nullptr, 1), nullptr);
        allocations.failNone();
    }
    EXPECT_EQ(runtime.handleCount(), 0);
}

}  // namespace
}  // namespace veko::test
