// Routing of set and get by id band: board registers, ids the runtime answers itself, the
// process count, and string release racing with hand-outs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "ravena.h"
#include "support/AppletHost.h"
#include "support/Deliverables.h"
#include "support/EnvironmentGuard.h"
#include "unit/applet/parameters/BuiltObject.h"
#include "vsim/design_image.h"
#include "vsim/doravel_control.h"

namespace veko {
namespace {

using testing::builtObject;

constexpr int32_t kAccessDescr = 24114;

TEST(ParameterAccess, ProcessCountAnswersOnAnyPort) {
    for (const VariantDescriptor& v : areaScanVariants()) {
        SCOPED_TRACE(v.name);
        auto object = builtObject(v);
        for (uint32_t port : {0u, static_cast<uint32_t>(v.cameraProcesses), 7u, 0xFFFFFFFFu}) {
            int32_t processes = -1;
            EXPECT_EQ(object->getParameterWithType(3070, &processes, port, FG_VALUE_TYPE_UINT32), 0) << port;
            EXPECT_EQ(processes, v.cameraProcesses);
            EXPECT_EQ(object->getLastError(), 0);
        }
        // Any other id needs a camera process behind the port.
        char name[242] = "FG_TIMEOUT";
        EXPECT_EQ(object->getParameterWithType(kAccessDescr, name, 7, FG_VALUE_TYPE_STRING), -2070);
        EXPECT_STREQ(name, "FG_TIMEOUT");
    }
}

TEST(ParameterAccess, RuntimeOwnedIdsGoToTheRuntime) {
    // No runtime is bound here: reaching it answers -12 (function missing), not the -2070 of an unknown id.
    auto object = builtObject(*findVariant(VariantId::Zumbrel));
    for (int32_t id : {601, 3050, 3060, 3080, 3090, 5210}) {
        int64_t value = 0;
        object->setLastError(0);
        EXPECT_EQ(object->getParameterWithType(id, &value, 1, FG_VALUE_TYPE_INT64), -12) << id;
        EXPECT_EQ(object->getLastError(), -12);
        EXPECT_EQ(object->getParameterWithType(id, &value, 2, FG_VALUE_TYPE_INT64), -2070) << id;
    }
}

// An applet object over a design with a 32-bit and a 64-bit register, started with or
// without direct register access.
struct RegisterDesign {
    explicit RegisterDesign(bool directAccess) {
        vsim::DesignImage design;
        design.name = "Tovika";
        design.registers = {{"Narrow", 16, 32, true}, {"Wide", 24, 64, true}, {"Top", 1000000, 32, true}};
        const std::string text = vsim::writeDesignImage(design);
        image = openDesignImageFromMemory(text.data(), text.size(), 1);
        test::EnvironmentGuard dra("VEKO_ENABLE_DRA", directAccess ? "1" : nullptr);
        object = std::make_unique<FgZoWrapperImpl>(*findVariant(VariantId::Tovika));
        object->bindHandles(&board, image);
        object->buildParameterTables();
        dvsim_reset();
    }
    ~RegisterDesign() {
        object.reset();
        closeDesignImage(image);
        dvsim_reset();
    }
    int board = 0;
    void* image = nullptr;
    std::unique_ptr<FgZoWrapperImpl> object;
};

TEST(ParameterAccess, BoardRegistersWhileDirectRegisterAccessIsOn) {
    RegisterDesign d(true);
    ASSERT_NE(d.image, nullptr);
    FgZoWrapperImpl& object = *d.object;
    const uint64_t written = 0x1122334455667788u;

    // A 32-bit register takes 4 bytes, zero-extended, and gives back 4; a 64-bit one moves 8.
    EXPECT_EQ(object.setParameterWithType(1000016, &written, 9, FG_VALUE_TYPE_UINT64), 0);
    EXPECT_EQ(object.setParameterWithType(1000024, &written, 9, FG_VALUE_TYPE_UINT64), 0);
    uint64_t narrow = ~uint64_t{0}, wide = 0;
    EXPECT_EQ(object.getParameterWithType(1000016, &narrow, 9, FG_VALUE_TYPE_UINT64), 0);
    EXPECT_EQ(narrow, 0xFFFFFFFF55667788u);
    EXPECT_EQ(object.getParameterWithType(1000024, &wide, 9, FG_VALUE_TYPE_UINT64), 0);
    EXPECT_EQ(wide, written);
    DvSimCall call{};
    ASSERT_EQ(dvsim_journalEntry(0, &call), 0);
    EXPECT_EQ(call.board, &d.board);
    EXPECT_EQ(call.address, 16u);
    EXPECT_EQ(call.value, 0x55667788u);

    // 2000000 is the last register id; 1000000 stays an SDK id.
    EXPECT_EQ(object.setParameterWithType(2000000, &written, 0, FG_VALUE_TYPE_UINT32), 0);
    EXPECT_EQ(object.getParameterWithType(1000000, &narrow, 0, FG_VALUE_TYPE_UINT32), -2070);

    // A failed access is the register library's answer; a failed read leaves the value alone.
    dvsim_failAddress(24, -77);
    wide = 5;
    EXPECT_EQ(object.getParameterWithType(1000024, &wide, 0, FG_VALUE_TYPE_UINT64), -77);
    EXPECT_EQ(wide, 5u);
    EXPECT_EQ(object.getLastError(), -77);
    EXPECT_EQ(object.setParameterWithType(1000024, &written, 0, FG_VALUE_TYPE_UINT64), -77);
    EXPECT_EQ(object.getParameterWithType(1000016, nullptr, 0, FG_VALUE_TYPE_UINT64), -2070);
}

TEST(ParameterAccess, RegisterIdsAreSdkIdsWhileDirectRegisterAccessIsOff) {
    RegisterDesign d(false);
    const uint32_t value = 1;
    EXPECT_EQ(d.object->setParameterWithType(1000016, &value, 0, FG_VALUE_TYPE_UINT32), -2070);
    EXPECT_EQ(dvsim_journalSize(), 0u);
}

// Releases run beside hand-outs on other threads; both touch the set of handed-out strings.
TEST(ParameterAccess, ReleasesRaceWithHandOuts) {
    auto object = builtObject(*findVariant(VariantId::Tovika));
    constexpr uint32_t kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> failures{0};
    constexpr int32_t kHandedOut = FG_VALUE_TYPE_HANDED_OUT_STRING;
    std::vector<std::thread> threads;
    for (uint32_t port = 0; port < kThreads; ++port)
        threads.emplace_back([&, port] {
            for (int i = 0; i < kRounds; ++i) {
                alignas(char*) char cell[32] = "FG_WIDTH";
                if (object->getParameterWithType(kAccessDescr, cell, port, kHandedOut) != 0) ++failures;
                char* text = nullptr;
                std::memcpy(&text, cell, sizeof text);
                if (object->freeParameterStringWithType(kAccessDescr, text, port, kHandedOut) != 0) ++failures;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(object->handedOutStrings.empty());
}

}  // namespace
}  // namespace veko
