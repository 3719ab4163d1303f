// The setters of the line trigger, shaft encoder, ExSync and flash on every camera process of
// the line-scan plug-ins: the design value each accepted value becomes, the values refused,
// the encoder's mode kept while it is off, the compensation count read from the design, and
// what a failing design write leaves behind.
#include <gtest/gtest.h>

#include <optional>

#include "integration/parameters/linetrigger/LineTriggerFixture.h"

namespace veko::test::linetrigger_tests::setterstest {
namespace {

class Setters : public LineCameraTest {};

// In table order on one camera: a value, its result, and the one design write it makes (none
// for a refused value).
struct Single {
    int32_t sdkId;
    int32_t value;
    int32_t result;
    const char* design;
    uint32_t written;
};
constexpr Single kSingles[] = {
    {id::kInPolarity, 1, 0, "Trigger_LineTrgInPolarity", 1},
    {id::kInPolarity, 0, 0, "Trigger_LineTrgInPolarity", 0},
    {id::kInPolarity, 2, -6000, nullptr, 0},
    {id::kDownscale, 255, 0, "Trigger_LineTrgDownscaler", 255},
    {id::kDownscale, 2, 0, "Trigger_LineTrgDownscaler", 2},
    {id::kDownscale, 0, -6000, nullptr, 0},
    {id::kDownscale, 256, -6000, nullptr, 0},
    {id::kDownscale, -1, -6000, nullptr, 0},
    // The phase is not bound by the downscale factor.
    {id::kDownscaleInit, 200, 0, "Trigger_LineTrgPhase", 200},
    {id::kDownscaleInit, 0, -6000, nullptr, 0},
    {id::kDownscaleInit, 256, -6000, nullptr, 0},
    {id::kEncoderLeading, 1, 0, "Trigger_EncoderABLead", 1},
    {id::kEncoderLeading, 2, -6000, nullptr, 0},
    {id::kCompensationEnable, 0, 0, "Trigger_EncoderCompensation", 0},
    {id::kCompensationEnable, 2, -6000, nullptr, 0},
    {id::kCompensationCount, 1048575, 0, "Trigger_EncoderCompensationCount", 1048575},
    {id::kCompensationCount, 1048576, -6000, nullptr, 0},
    {id::kCompensationCount, -1, -6000, nullptr, 0},
    {id::kEncoderMode, 0, -6000, nullptr, 0},
    {id::kEncoderMode, 4, -6000, nullptr, 0},
    {id::kExsyncOn, 0, 0, "Trigger_ExsyncEnable", 0},
    {id::kExsyncOn, 2, -6000, nullptr, 0},
    // The design takes the polarities inverted: FG_LOW is 1 there.
    {id::kExsyncPolarity, 0, 0, "Trigger_ExsyncPolarity", 1},
    {id::kExsyncPolarity, 1, 0, "Trigger_ExsyncPolarity", 0},
    {id::kExsyncPolarity, 2, -6000, nullptr, 0},
    {id::kFlashOn, 0, 0, "Trigger_FlashEnable", 0},
    {id::kFlashOn, -1, -6000, nullptr, 0},
    {id::kFlashPolarity, 0, 0, "Trigger_FlashPolarity", 1},
    {id::kFlashPolarity, 1, 0, "Trigger_FlashPolarity", 0},
    {id::kFlashPolarity, -1, -6000, nullptr, 0},
    {id::kStrobeDelay, 65535, 0, "Trigger_FlashDelay", 65535},
    {id::kStrobeDelay, 65536, -6000, nullptr, 0},
    {id::kStrobeDelay, -1, -6000, nullptr, 0},
};

TEST_P(Setters, EachValueBecomesItsDesignValue) {
    for (const Single& s : kSingles) {
        SCOPED_TRACE(::testing::Message() << s.sdkId << " = " << s.value);
        const double before = value(s.sdkId);
        clear();
        EXPECT_EQ(put(s.sdkId, s.value), s.result);
        EXPECT_EQ(writes(), s.design != nullptr ? Writes{own(s.design, s.written)} : Writes{});
        EXPECT_EQ(value(s.sdkId), s.result == 0 ? s.value : before);
    }
}

// The encoder's filter mode reaches the design only while the encoder is on; off writes 0.
TEST_P(Setters, EncoderModeIsKeptWhileTheEncoderIsOff) {
    struct Step {
        int32_t sdkId;
        int32_t value;
        std::optional<uint32_t> abMode;
    };
    const Step steps[] = {
        {id::kEncoderOn, 0, 0u}, {id::kEncoderMode, 3, {}}, {id::kEncoderOn, 1, 3u}, {id::kEncoderMode, 2, 2u},
        {id::kEncoderOn, 0, 0u}, {id::kEncoderMode, 1, {}}, {id::kEncoderOn, 1, 1u}, {id::kEncoderOn, 2, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.sdkId << " = " << s.value);
        clear();
        EXPECT_EQ(put(s.sdkId, s.value), s.value == 2 && s.sdkId == id::kEncoderOn ? -6000 : 0);
        EXPECT_EQ(writes(), s.abMode ? Writes{own("Trigger_EncoderABMode", *s.abMode)} : Writes{});
    }
    EXPECT_EQ(value(id::kEncoderMode), 1);
    EXPECT_EQ(value(id::kEncoderOn), 1);
}

// The count answered is the design's on every read, not the value last set.
TEST_P(Setters, CompensationCountIsReadFromTheDesign) {
    const Write count = own("Trigger_EncoderCompensationCount", 0);
    ASSERT_EQ(put(id::kCompensationCount, 1000), 0);
    clear();
    EXPECT_EQ(value(id::kCompensationCount), 1000);
    ASSERT_EQ(seed(designName(count), "77"), 0);
    EXPECT_EQ(value(id::kCompensationCount), 77);
    EXPECT_EQ(reads(designName(count)), 2u);
    failNext(designName(count), T5SIM_ACCESS_GET, -2072);
    int32_t status = 0;
    get(id::kCompensationCount, camera_.port, &status);
    EXPECT_EQ(status, -2072);
}

// Every setter with its design write failing: the runtime's code, the previous value kept,
// the writes before the failing one done. The encoder is on, the mode grabber controlled.
struct Failure {
    int32_t sdkId;
    double value;
    const char* failing;  // the design parameter, after the camera's (or the shared) trigger prefix
    bool sharedProcess;
    std::optional<Write> kept;  // a write before the failing one, after the camera's prefix
};
const Failure kFailures[] = {
    {id::kMode, 2, "Trigger_LineTriggerMode", false, {}},
    {id::kInSrc, 5, "InputSignal_LineTrgInSourceA_Input_Select", false, Write{"Trigger_LineTrgInSourceA", 0, 0}},
    {id::kInPolarity, 1, "Trigger_LineTrgInPolarity", false, {}},
    {id::kDebouncing, 1.0, "Inputs_Debounce8_Prescale_Period", true, Write{"Trigger_LineTrgDebouncingTime", 1.0, 0}},
    {id::kDownscale, 3, "Trigger_LineTrgDownscaler", false, {}},
    {id::kDownscaleInit, 3, "Trigger_LineTrgPhase", false, {}},
    {id::kDelay, 50, "Trigger_Exsync2Delay", false, {}},
    {id::kEncoderOn, 0, "Trigger_EncoderABMode", false, {}},
    {id::kEncoderMode, 3, "Trigger_EncoderABMode", false, {}},
    {id::kEncoderInSrc, 17, "InputSignal_LineTrgInSourceB_Input_Select", false, Write{"Trigger_LineTrgInSourceB", 1, 0}},
    {id::kEncoderLeading, 1, "Trigger_EncoderABLead", false, {}},
    {id::kCompensationEnable, 0, "Trigger_EncoderCompensation", false, {}},
    {id::kCompensationCount, 5, "Trigger_EncoderCompensationCount", false, {}},
    {id::kExsyncOn, 0, "Trigger_ExsyncEnable", false, {}},
    {id::kPeriod, 100, "Trigger_ExsyncPeriod", false, {}},
    {id::kExposure, 20, "Trigger_ExsyncExposure", false, {}},
    {id::kExsyncPolarity, 0, "Trigger_ExsyncPolarity", false, {}},
    {id::kFlashOn, 0, "Trigger_FlashEnable", false, {}},
    {id::kFlashPolarity, 0, "Trigger_FlashPolarity", false, {}},
    {id::kStrobeDelay, 9, "Trigger_FlashDelay", false, {}},
};

TEST_P(Setters, FailingDesignWriteKeepsThePreviousValue) {
    constexpr int32_t kCode = -2072;
    ASSERT_EQ(put(id::kMode, 1), 0);
    ASSERT_EQ(put(id::kPeriod, 200), 0);
    ASSERT_EQ(put(id::kEncoderOn, 1), 0);
    std::vector<int32_t> settings(std::begin(kInputSettings), std::end(kInputSettings));
    settings.insert(settings.end(), std::begin(kEncoderSettings), std::end(kEncoderSettings));
    const auto flags = [&] {
        std::vector<int32_t> out;
        for (int32_t sdkId : settings) out.push_back(access(sdkId));
        return out;
    };
    ASSERT_EQ(flags(), std::vector<int32_t>(settings.size(), kReadOnly));
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(::testing::Message() << f.sdkId << " = " << f.value);
        const double before = value(f.sdkId);
        const std::vector<int32_t> flagsBefore = flags();
        const Write failing = f.sharedProcess ? shared(f.failing, 0) : own(f.failing, 0);
        failNext(designName(failing), T5SIM_ACCESS_SET, kCode);
        clear();
        EXPECT_EQ(put(f.sdkId, f.value), kCode);
        EXPECT_EQ(value(f.sdkId), before);
        EXPECT_EQ(writes(), f.kept ? Writes{own(f.kept->name, f.kept->value)} : Writes{});
        // The maxima are not updated after a failure; the mode's flags, set before its write, stay.
        EXPECT_EQ(maximum(id::kExposure), 200);
        EXPECT_EQ(maximum(id::kDelay), 200);
        EXPECT_EQ(flags(), f.sdkId == id::kMode ? std::vector<int32_t>(settings.size(), kFull) : flagsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCamera, Setters, ::testing::ValuesIn(everyLineCamera()), lineCameraName);

}  // namespace
}  // namespace veko::test::linetrigger_tests::setterstest
