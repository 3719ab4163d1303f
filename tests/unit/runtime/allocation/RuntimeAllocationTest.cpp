// The stand-ins when memory runs out: a call whose journal entry cannot be stored keeps its
// result, and no export lets the allocation failure out (the process would end).
#include <gtest/gtest.h>

#include <thread>

#include "doravel.h"
#include "ravena.h"
#include "support/FailingAllocation.h"
#include "tornel5.h"
#include "vsim/doravel_control.h"
#include "vsim/tornel5_control.h"

extern "C" {
void* Fg_InitHandle(const char* hapName, void* boardHandle, void* designImage);
int32_t Fg_getAppletId(void* fg, void* ignored);
int32_t Fg_getLastErrorNumber(void* fg);
int32_t Fg_FreeGrabber(void* fg);
int32_t Fg_setParameterWithType(void* fg, int32_t id, const void* value, uint32_t port, int32_t type);
}

namespace {

using veko::test::FailingAllocations;

constexpr int kCalls = 16;  // enough for the journals to need new storage several times

// A runtime handle over a one-parameter design, with clean control state around each test.
class RuntimeAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        t5sim_reset();
        t5sim_setJournal(1);  // the journal's storage is what runs out here
        dvsim_reset();
        image_ = openDesignImageFromMemory(kImage, sizeof kImage - 1, 1);
        ASSERT_NE(image_, nullptr);
        fg_ = Fg_InitHandle("Small.hap", &board_, image_);
        ASSERT_NE(fg_, nullptr);
    }
    void TearDown() override {
        if (fg_) {
            EXPECT_EQ(Fg_FreeGrabber(fg_), 0);
        }
        if (image_) closeDesignImage(image_);
        t5sim_reset();
        dvsim_reset();
    }
    static constexpr char kImage[] = "VSIM-DESIGN 1\nparameter 1 P 2 1 rw 5\n";
    int board_ = 0;
    void* image_ = nullptr;
    void* fg_ = nullptr;
};

TEST_F(RuntimeAllocation, CallsKeepTheirResultsWhenTheJournalCannotGrow) {
    t5sim_setResult("Fg_getAppletId", 0x1234);
    t5sim_clearJournal();
    dvsim_seedRegister(&board_, 12, 1);

    int32_t appletIds[kCalls], lastErrors[kCalls], writes[kCalls];
    {
        FailingAllocations failing;
        for (int i = 0; i < kCalls; ++i) {
            appletIds[i] = Fg_getAppletId(fg_, nullptr);
            lastErrors[i] = Fg_getLastErrorNumber(fg_);
            writes[i] = writeBoardRegister(&board_, 12, static_cast<uint64_t>(i));
        }
    }
    for (int i = 0; i < kCalls; ++i) {
        EXPECT_EQ(appletIds[i], 0x1234) << i;
        EXPECT_EQ(lastErrors[i], 0) << i;
        EXPECT_EQ(writes[i], 0) << i;
    }
    EXPECT_LT(t5sim_journalSize(), 2u * kCalls) << "entries that found no room are dropped";
    EXPECT_LT(dvsim_journalSize(), static_cast<uint32_t>(kCalls));
    uint64_t value = 0;
    ASSERT_EQ(readBoardRegister(&board_, 12, &value), 0);
    EXPECT_EQ(value, static_cast<uint64_t>(kCalls - 1));
}

TEST_F(RuntimeAllocation, ACallThatRunsOutOfMemoryFailsAndItsLastErrorSaysSo) {
    const uint32_t value = 7;
    void* second = reinterpret_cast<void*>(1);
    int32_t set = 0, setError = 0, initError = 0;
    {
        FailingAllocations failing;
        set = Fg_setParameterWithType(fg_, 1, &value, 0, 2);
        setError = Fg_getLastErrorNumber(fg_);
        second = Fg_InitHandle("Small.hap", &board_, image_);
        initError = Fg_getLastErrorNumber(nullptr);
    }
    EXPECT_EQ(set, T5SIM_ERR_VALUE);
    EXPECT_EQ(setError, T5SIM_ERR_VALUE);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(initError, T5SIM_ERR_VALUE);
}

TEST(RuntimeAllocationOpen, ARefusedOpenWhoseReasonFindsNoRoomStillAnswersNull) {
    void* image = reinterpret_cast<void*>(1);
    // A fresh thread: its reason text has no storage yet.
    std::thread([&image] {
        FailingAllocations failing;
        image = openDesignImageFromMemory(nullptr, 10, 1);
    }).join();
    EXPECT_EQ(image, nullptr);
}

}  // namespace
