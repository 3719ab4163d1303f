// The software trigger of every line-scan camera process through the exports: one pulse write
// per accepted call whatever the image trigger does, the level written and read back, and the
// refusals and failures that leave both as they were.
#include <gtest/gtest.h>

#include "integration/parameters/imagetrigger/LineCameraFixture.h"

namespace veko::test::imagetrigger_tests::softwaretriggertest {
namespace {

constexpr int32_t kSend = 8800, kLevel = 8801, kImageMode = 8104, kImageSource = 8113;

using SoftwareTrigger = LineCameraTest;

TEST_P(SoftwareTrigger, EveryAcceptedPulseIsOneWriteWhateverTheImageTrigger) {
    const std::vector<std::string> twice = {"Trigger_Trigger_SoftwareTrgPulse=1", "Trigger_Trigger_SoftwareTrgPulse=1"};
    // Free run on a GPI, then the gated multi-buffer mode on the software input.
    for (const auto& [mode, source] : {std::pair{0, 0}, std::pair{6, -1}}) {
        ASSERT_EQ(setOn(kImageMode, mode), 0);
        ASSERT_EQ(setOn(kImageSource, source), 0);
        clear();
        EXPECT_EQ(setOn(kSend, 1), 0);
        EXPECT_EQ(setOn(kSend, 1), 0);
        EXPECT_EQ(writes(), twice) << mode;
        EXPECT_EQ(getOn(kSend), 1);
    }
}

TEST_P(SoftwareTrigger, TheLevelIsWrittenAndReadBack) {
    EXPECT_EQ(getOn(kLevel), 0);
    for (int32_t level : {1, 0, 1}) {
        clear();
        EXPECT_EQ(setOn(kLevel, level), 0);
        EXPECT_EQ(writes(), std::vector<std::string>{"Trigger_Trigger_SoftwareTrgInput=" + std::to_string(level)});
        EXPECT_EQ(getOn(kLevel), level);
    }
}

TEST_P(SoftwareTrigger, RefusedValuesAndFailedWritesKeepTheCell) {
    struct Row {
        int32_t id;
        std::vector<int32_t> refused;
        const char* design;
    };
    const Row rows[] = {{kSend, {0, 2, -1}, "Trigger_Trigger_SoftwareTrgPulse"},
                        {kLevel, {2, -1}, "Trigger_Trigger_SoftwareTrgInput"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const int32_t kept = getOn(row.id);
        clear();
        for (int32_t value : row.refused) {
            EXPECT_EQ(setOn(row.id, value), -6000) << value;
            EXPECT_EQ(getOn(row.id), kept);
        }
        EXPECT_TRUE(writes().empty());
        failWrite(row.design, 1, -41);
        EXPECT_EQ(setOn(row.id, 1), -41);
        EXPECT_EQ(getOn(row.id), kept);
    }
}

INSTANTIATE_TEST_SUITE_P(LineCameras, SoftwareTrigger, ::testing::ValuesIn(kLineCameras), lineCameraName);

}  // namespace
}  // namespace veko::test::imagetrigger_tests::softwaretriggertest
