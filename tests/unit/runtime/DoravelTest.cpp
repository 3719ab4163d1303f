// The doravel stand-in: a register store per board, its journal and failure injection.
#include <gtest/gtest.h>

#include "doravel.h"
#include "vsim/doravel_control.h"

namespace {

// Writes and reads registers through the board calls, then checks the stored values, the injected
// failures and the journal. The store is shared by the whole process, so a reset before and after
// each test keeps registers, failures and journal entries from leaking into the next. The two
// integers serve only as distinct addresses that tell the boards apart.
class Doravel : public ::testing::Test {
protected:
    void SetUp() override { dvsim_reset(); }
    void TearDown() override { dvsim_reset(); }
    int boardA_ = 0, boardB_ = 0;
};

TEST_F(Doravel, KeepsRegistersPerBoardAndAddress) {
    // Starts at 1, so the 0 below must have been stored by the read.
    uint64_t value = 1;
    EXPECT_EQ(readBoardRegister(&boardA_, 12, &value), 0);
    EXPECT_EQ(value, 0u) << "never written";
    EXPECT_EQ(writeBoardRegister(&boardA_, 12, 0xffffffffffull), 0);
    EXPECT_EQ(writeBoardRegister(&boardB_, 12, 5), 0);
    // 1000000 is the highest valid address; 0 and 1000001 are refused below.
    EXPECT_EQ(writeBoardRegister(nullptr, 1000000, 6), 0);
    ASSERT_EQ(readBoardRegister(&boardA_, 12, &value), 0);
    EXPECT_EQ(value, 0xffffffffffull);
    ASSERT_EQ(readBoardRegister(&boardB_, 12, &value), 0);
    EXPECT_EQ(value, 5u);
    dvsim_seedRegister(&boardA_, 13, 77);
    ASSERT_EQ(readBoardRegister(&boardA_, 13, &value), 0);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(writeBoardRegister(&boardA_, 0, 1), DVSIM_ERR_INVALID_ADDRESS);
    EXPECT_EQ(writeBoardRegister(&boardA_, 1000001, 1), DVSIM_ERR_INVALID_ADDRESS);
    EXPECT_EQ(readBoardRegister(&boardA_, 12, nullptr), DVSIM_ERR_INVALID_ADDRESS);
}

TEST_F(Doravel, JournalsAndFailsOnRequest) {
    dvsim_failAddress(20, -33);
    // Counts calls of this one function: the first read succeeds, the second gives -44 and the
    // third succeeds again.
    dvsim_failCall("readBoardRegister", 2, -44);
    uint64_t value = 0;
    EXPECT_EQ(writeBoardRegister(&boardA_, 20, 9), -33);
    EXPECT_EQ(writeBoardRegister(&boardA_, 21, 9), 0);
    EXPECT_EQ(readBoardRegister(&boardA_, 21, &value), 0);
    EXPECT_EQ(readBoardRegister(&boardA_, 21, &value), -44);
    EXPECT_EQ(readBoardRegister(&boardA_, 21, &value), 0);
    // A result of 0 lifts the failure for this address.
    dvsim_failAddress(20, 0);
    EXPECT_EQ(readBoardRegister(&boardA_, 20, &value), 0);
    EXPECT_EQ(value, 0u) << "the refused write stored nothing";

    // Two writes and four reads, the refused ones included; entries count from 0, so 6 is already
    // past the end.
    ASSERT_EQ(dvsim_journalSize(), 6u);
    DvSimCall call{};
    ASSERT_EQ(dvsim_journalEntry(1, &call), 0);
    EXPECT_STREQ(call.function, "writeBoardRegister");
    EXPECT_EQ(call.board, &boardA_);
    EXPECT_EQ(call.address, 21u);
    EXPECT_EQ(call.value, 9u);
    ASSERT_EQ(dvsim_journalEntry(0, &call), 0);
    EXPECT_EQ(call.result, -33);
    ASSERT_EQ(dvsim_journalEntry(2, &call), 0);
    EXPECT_STREQ(call.function, "readBoardRegister");
    EXPECT_EQ(call.value, 9u);
    EXPECT_EQ(dvsim_journalEntry(6, &call), -1);
}

}  // namespace
