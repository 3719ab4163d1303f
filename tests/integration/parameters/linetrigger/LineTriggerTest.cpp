// The line trigger of every camera process of the line-scan plug-ins: what the mode and the
// shaft encoder make writable, the inputs' select indices, and the debounce prescaler that
// every camera writes into the shared trigger process.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <span>

#include "integration/parameters/linetrigger/LineTriggerFixture.h"

namespace veko::test::linetrigger_tests::linetriggertest {
namespace {

class LineTrigger : public LineCameraTest {
protected:
    std::vector<int32_t> accessOf(std::span<const int32_t> ids) {
        std::vector<int32_t> out;
        for (int32_t sdkId : ids) out.push_back(access(sdkId));
        return out;
    }
    static std::vector<int32_t> all(std::span<const int32_t> ids, int32_t flags) {
        return std::vector<int32_t>(ids.size(), flags);
    }
};

// Each mode with the encoder off and on. Before the mode is set, the camera sits in a mode of
// the other access, so every flag the mode sets shows.
struct AccessCase {
    int32_t mode;
    uint32_t designMode;
    int32_t encoder;
    int32_t inputAccess;
    int32_t encoderAccess;
};
constexpr AccessCase kAccessMatrix[] = {
    {1, 0, 0, kReadOnly, kReadOnly}, {2, 1, 0, kFull, kReadOnly}, {6, 2, 0, kReadOnly, kReadOnly},
    {5, 3, 0, kFull, kReadOnly},     {1, 0, 1, kReadOnly, kReadOnly}, {2, 1, 1, kFull, kFull},
    {6, 2, 1, kReadOnly, kReadOnly}, {5, 3, 1, kFull, kFull},
};

TEST_P(LineTrigger, ModeAndEncoderDecideWhatIsWritable) {
    // Parameters neither switch touches keep the flags they start with.
    const std::vector<int32_t> others = {id::kDelay, id::kMode, id::kExsyncOn, id::kPeriod, id::kExposure, id::kFlashOn};
    const std::vector<int32_t> othersAtStart = accessOf(others);
    for (const AccessCase& c : kAccessMatrix) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", encoder " << c.encoder);
        // A mode of the other access: grabber controlled or external.
        const int32_t before = c.inputAccess == kFull ? 1 : 2;
        const int32_t beforeAccess = c.inputAccess == kFull ? kReadOnly : kFull;
        ASSERT_EQ(put(id::kEncoderOn, 0), 0);
        ASSERT_EQ(put(id::kMode, before), 0);
        ASSERT_EQ(put(id::kEncoderOn, c.encoder), 0);
        // Switched on, the encoder's settings take the access the mode gave the switch; off, read only.
        EXPECT_EQ(access(id::kEncoderOn), beforeAccess);
        EXPECT_EQ(accessOf(kEncoderSettings), all(kEncoderSettings, c.encoder == 1 ? beforeAccess : kReadOnly));
        clear();
        ASSERT_EQ(put(id::kMode, c.mode), 0);
        EXPECT_EQ(writes(), Writes{own("Trigger_LineTriggerMode", c.designMode)});
        EXPECT_EQ(value(id::kMode), c.mode);
        EXPECT_EQ(accessOf(kInputSettings), all(kInputSettings, c.inputAccess));
        EXPECT_EQ(accessOf(kEncoderSettings), all(kEncoderSettings, c.encoderAccess));
        EXPECT_EQ(accessOf(others), othersAtStart);
    }
}

TEST_P(LineTrigger, RefusedModeChangesNothing) {
    ASSERT_EQ(put(id::kMode, 2), 0);
    clear();
    for (int32_t mode : {0, 3, 4, 7, -1}) {
        EXPECT_EQ(put(id::kMode, mode), -6000) << mode;
        EXPECT_EQ(value(id::kMode), 2);
        EXPECT_EQ(accessOf(kInputSettings), all(kInputSettings, kFull)) << mode;
    }
    EXPECT_TRUE(writes().empty());
}

// Both inputs of the trigger module: line trigger A and encoder channel B, each with its source
// module's value and its selector.
struct InputParameter {
    int32_t sdkId;
    const char* source;
    uint32_t sourceValue;
    const char* select;
};
constexpr InputParameter kInputs[] = {
    {id::kInSrc, "Trigger_LineTrgInSourceA", 0, "InputSignal_LineTrgInSourceA_Input_Select"},
    {id::kEncoderInSrc, "Trigger_LineTrgInSourceB", 1, "InputSignal_LineTrgInSourceB_Input_Select"},
};
const std::map<int32_t, uint32_t> kSelectOfCode = {{0, 0},  {1, 1},  {2, 2},  {3, 3},   {4, 4},   {5, 5},
                                                   {6, 6},  {7, 7},  {16, 8}, {17, 9}, {18, 10}, {19, 11}};

TEST_P(LineTrigger, InputsSelectTheirIndex) {
    for (const InputParameter& input : kInputs) {
        for (const auto& [code, select] : kSelectOfCode) {
            clear();
            ASSERT_EQ(put(input.sdkId, code), 0) << input.sdkId << " " << code;
            EXPECT_EQ(writes(), (Writes{own(input.source, input.sourceValue), own(input.select, select)})) << code;
            EXPECT_EQ(value(input.sdkId), code);
        }
        clear();
        for (int32_t code : {8, 12, 15, 20, -1, 0x10000}) EXPECT_EQ(put(input.sdkId, code), -6000) << code;
        EXPECT_TRUE(writes().empty());
        EXPECT_EQ(value(input.sdkId), 19);
    }
}

// The time in microseconds and the prescale count of 24 ns units, rounded to the nearest.
struct Debounce {
    double microseconds;
    uint32_t prescale;
};
constexpr Debounce kDebounces[] = {{0.008, 0}, {0.1, 4}, {0.112, 5}, {1.0, 42}, {29.99, 1250}, {30.0, 1250}};

TEST_P(LineTrigger, DebouncingWritesTheSharedPrescaleWithTheCamerasPort) {
    for (const Debounce& d : kDebounces) {
        clear();
        ASSERT_EQ(put(id::kDebouncing, d.microseconds), 0) << d.microseconds;
        EXPECT_EQ(writes(), (Writes{own("Trigger_LineTrgDebouncingTime", d.microseconds),
                                    shared("Inputs_Debounce8_Prescale_Period", d.prescale)}));
        EXPECT_EQ(value(id::kDebouncing), d.microseconds);
    }
    clear();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (double refused : {30.001, 0.0079, 0.0, -1.0, std::nan(""), kInf, -kInf})
        EXPECT_EQ(put(id::kDebouncing, refused), -6000) << refused;
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(value(id::kDebouncing), 30.0);
}

INSTANTIATE_TEST_SUITE_P(EveryCamera, LineTrigger, ::testing::ValuesIn(everyLineCamera()), lineCameraName);

}  // namespace
}  // namespace veko::test::linetrigger_tests::linetriggertest
