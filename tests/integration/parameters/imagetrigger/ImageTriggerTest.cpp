// The image trigger of every line-scan camera process through the exports: the mode table with
// its design writes, frame window and access flags; the asynchronous height; the input, gate
// delay and debouncing edges; the busy reading; what a failed write leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "integration/parameters/imagetrigger/LineCameraFixture.h"

namespace veko::test::imagetrigger_tests::imagetriggertest {
namespace {

constexpr int32_t kMode = 8104, kOn = 8106, kInSrc = 8113, kPolarity = 8116, kGateDelay = 8118,
                  kDebouncing = 110064, kBusy = 110066, kAsyncHeight = 110067;
// The accepted modes have gaps between them; the test of refused modes tries the numbers in
// between.
constexpr int32_t kFreeRun = 0, kAsync = 2, kGated = 5, kGatedMulti = 6, kAsyncMulti = 8;
constexpr int32_t kFull = 7, kReadOnly = 1;
constexpr uint32_t kHeight = 1024;  // the camera's FG_HEIGHT as started
// 2^23 - 1, the frame length expected in the gated multi-buffer mode, where neither the image
// height nor the asynchronous height sets the window.
constexpr uint32_t kGate = 8388607;
// The settings whose access flags change together with the mode: read-only in free run, full in
// the triggered modes.
constexpr int32_t kInputs[] = {kInSrc, kPolarity, kGateDelay, kDebouncing};

// Formats an expected write the way the fixture reports one, as "name=value", so whole sequences
// can be compared as lists of strings.
std::string w(const char* name, uint32_t value) { return std::string(name) + "=" + std::to_string(value); }

// The frame window at FG_YOFFSET 0, then the image height, in the order the design takes them.
std::vector<std::string> window(uint32_t length) {
    // The offset is written on both sides of the length. The repeated entry is part of the
    // expected sequence, and the failure test further down tells its two writes apart.
    return {w("Trigger_Trigger_YOffset", 0), w("Trigger_Trigger_YLength", length), w("Trigger_Trigger_YOffset", 0),
            w("ImageHeight_ImageHeight", kHeight)};
}

// The full sequence of a mode change: design mode, gated-height flag, then the window and the
// image height. The window is rebuilt on every switch, also when its length stays the same.
std::vector<std::string> modeWrites(uint32_t designMode, uint32_t maxGated, uint32_t length) {
    std::vector<std::string> out = {w("Trigger_Trigger_ImgTriggerMode", designMode),
                                    w("Trigger_Trigger_MaxGatedHeight", maxGated)};
    for (std::string& line : window(length)) out.push_back(std::move(line));
    return out;
}

using ImageTrigger = LineCameraTest;

TEST_P(ImageTrigger, EveryModeWritesItsDesignModeWindowAndAccess) {
    // A height of its own for the multi-buffer trigger; stored in free run, nothing written.
    ASSERT_EQ(setOn(kAsyncHeight, 300), 0);
    EXPECT_TRUE(writes().empty());
    const int32_t otherPort = port() == 0 ? 1 : 0;
    // The flag is taken before any mode change. A negative result means that there is no such port
    // or parameter, and the comparison in the loop is then left out.
    const int32_t otherAsyncAccess = access(kAsyncHeight, otherPort);
    struct Row {
        int32_t mode;
        uint32_t designMode, maxGated, length;
        int32_t inputs, asyncHeight;
    };
    // In an order that also goes from the gated multi-buffer mode back to plain gating.
    const Row rows[] = {
        {kAsync, 1, 0, kHeight, kFull, kReadOnly},     {kAsyncMulti, 1, 0, 300, kFull, kFull},
        {kGatedMulti, 2, 1, kGate, kFull, kReadOnly},  {kGated, 2, 0, kHeight, kFull, kReadOnly},
        {kFreeRun, 0, 0, kHeight, kReadOnly, kReadOnly}, {kGatedMulti, 2, 1, kGate, kFull, kReadOnly},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        clear();
        ASSERT_EQ(setOn(kMode, row.mode), 0);
        // The length shows which height a mode uses: 300 only for the asynchronous multi-buffer
        // trigger, 1024 for single-buffer modes and free run. The step from gated multi-buffer to
        // plain gating must also write the flag back to 0.
        EXPECT_EQ(writes(), modeWrites(row.designMode, row.maxGated, row.length));
        EXPECT_EQ(getOn(kMode), row.mode);
        for (int32_t id : kInputs) EXPECT_EQ(access(id), row.inputs) << id;
        EXPECT_EQ(access(kAsyncHeight), row.asyncHeight);
        EXPECT_EQ(access(kOn), kFull);
        // Another camera's description stays as it was.
        if (otherAsyncAccess >= 0) {
            EXPECT_EQ(access(kAsyncHeight, otherPort), otherAsyncAccess);
        }
    }
}

TEST_P(ImageTrigger, RefusedModesChangeNothing) {
    // Started from the mode in which the asynchronous height has full access. A refused value that
    // fell back to free run, or touched the flags on its way out, would show in the checks below.
    ASSERT_EQ(setOn(kMode, kAsyncMulti), 0);
    clear();
    for (int32_t mode : {1, 3, 4, 7, 9, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(setOn(kMode, mode), -6000) << mode;
        EXPECT_TRUE(writes().empty()) << mode;
        EXPECT_EQ(getOn(kMode), kAsyncMulti);
        EXPECT_EQ(access(kAsyncHeight), kFull);
        EXPECT_EQ(access(kInSrc), kFull);
    }
}

TEST_P(ImageTrigger, AsyncHeightFramesOnlyTheMultiBufferTrigger) {
    struct Row {
        int32_t mode, height, result;
        bool written;
    };
    // 16777216 is 2^24, the largest height accepted, and 1 the smallest. The last row shows that
    // the range is tested in free run too, where a valid height would only be stored.
    const Row rows[] = {
        {kGated, 2000, 0, false},     {kFreeRun, 5, 0, false},     {kAsync, 7, 0, false},
        {kGatedMulti, 9, 0, false},   {kAsyncMulti, 1, 0, true},   {kAsyncMulti, 16777216, 0, true},
        {kAsyncMulti, 16777217, -6000, false}, {kAsyncMulti, 0, -6000, false}, {kAsyncMulti, -1, -6000, false},
        {kFreeRun, 16777217, -6000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + ": " + std::to_string(row.height));
        ASSERT_EQ(setOn(kMode, row.mode), 0);
        // Read after the mode change and before the set, since the stored height carries over from
        // one row to the next; a refused row must leave the height of the row before.
        const int32_t before = getOn(kAsyncHeight);
        clear();
        EXPECT_EQ(setOn(kAsyncHeight, row.height), row.result);
        EXPECT_EQ(getOn(kAsyncHeight), row.result == 0 ? row.height : before);
        // The window without the image height, at FG_YOFFSET 0.
        const std::vector<std::string> expected = {w("Trigger_Trigger_YOffset", 0),
                                                   w("Trigger_Trigger_YLength", static_cast<uint32_t>(row.height)),
                                                   w("Trigger_Trigger_YOffset", 0)};
        EXPECT_EQ(writes(), row.written ? expected : std::vector<std::string>{});
    }
    // Stored in the gated mode, taken up by the switch to the multi-buffer trigger.
    ASSERT_EQ(setOn(kMode, kGated), 0);
    ASSERT_EQ(setOn(kAsyncHeight, 4096), 0);
    clear();
    ASSERT_EQ(setOn(kMode, kAsyncMulti), 0);
    // The 4096 was only stored while gating was on. The mode change has to read the stored height
    // again to frame with it.
    EXPECT_EQ(writes(), modeWrites(1, 0, 4096));
}

TEST_P(ImageTrigger, InputSourceWritesSourceAndSelectInEveryMode) {
    struct Row {
        int32_t value;
        uint32_t source, select;
    };
    // Values 0 to 7 select themselves, and 16 to 19 continue at 8, so 17 gives 17 - 8 = 9. -1 is
    // the one value that uses source 4, with the select at 0.
    const Row accepted[] = {{0, 2, 0},   {1, 2, 1},   {2, 2, 2},   {3, 2, 3},   {4, 2, 4},
                            {5, 2, 5},   {6, 2, 6},   {7, 2, 7},   {16, 2, 8},  {17, 2, 9},
                            {18, 2, 10}, {19, 2, 11}, {-1, 4, 0}};
    // Accepted and written in free run too, though described read only there (the defaults pass
    // leaves the trigger in free run).
    EXPECT_EQ(access(kInSrc), kReadOnly);
    for (int32_t mode : {kFreeRun, kGated}) {
        ASSERT_EQ(setOn(kMode, mode), 0);
        for (const Row& row : accepted) {
            clear();
            EXPECT_EQ(setOn(kInSrc, row.value), 0) << row.value;
            // Source first, then select, and both on every set even if only one of them changes.
            EXPECT_EQ(writes(), (std::vector<std::string>{w("Trigger_Trigger_ImgTrgInSource", row.source),
                                                          w("Trigger_InputSignal_ImgTrgInSource_Input_Select",
                                                            row.select)}))
                << row.value;
            EXPECT_EQ(getOn(kInSrc), row.value);
        }
    }
    clear();
    // The gap between the two accepted groups and the neighbours at either end. The cell keeps -1,
    // the last value of the accepted rows.
    for (int32_t value : {8, 9, 10, 11, 12, 13, 14, 15, 20, -2}) {
        EXPECT_EQ(setOn(kInSrc, value), -6000) << value;
        EXPECT_EQ(getOn(kInSrc), -1);
    }
    EXPECT_TRUE(writes().empty());
}

TEST_P(ImageTrigger, OneWordSettersAndTheirEdges) {
    struct Row {
        int32_t id, value, result;
        const char* design;
    };
    // Each setting is written with both ends of its range, so at least one accepted row changes
    // the stored value. 65535 is the largest gate delay, 2^16 - 1. A row without a design name
    // expects no write at all.
    const Row rows[] = {
        {kOn, 0, 0, "Trigger_Trigger_ImgTriggerEnable"},       {kOn, 1, 0, "Trigger_Trigger_ImgTriggerEnable"},
        {kOn, 2, -6000, nullptr},                              {kOn, -1, -6000, nullptr},
        {kPolarity, 1, 0, "Trigger_Trigger_ImgTrgInPolarity"}, {kPolarity, 0, 0, "Trigger_Trigger_ImgTrgInPolarity"},
        {kPolarity, 2, -6000, nullptr},                        {kPolarity, -1, -6000, nullptr},
        {kGateDelay, 65535, 0, "Trigger_Trigger_ImgTrgDelay"}, {kGateDelay, 0, 0, "Trigger_Trigger_ImgTrgDelay"},
        {kGateDelay, 65536, -6000, nullptr},                   {kGateDelay, -1, -6000, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + ": " + std::to_string(row.value));
        const int32_t before = getOn(row.id);
        clear();
        EXPECT_EQ(setOn(row.id, row.value), row.result);
        EXPECT_EQ(getOn(row.id), row.result == 0 ? row.value : before);
        EXPECT_EQ(writes(), row.design != nullptr ? std::vector<std::string>{w(row.design, static_cast<uint32_t>(row.value))}
                                                  : std::vector<std::string>{});
    }
}

TEST_P(ImageTrigger, DebouncingIsWrittenUnconvertedWithinItsLimits) {
    EXPECT_EQ(getRealOn(kDebouncing), 0.112);
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double value;
        int32_t result;
        const char* written;
    };
    // Both limits, 0.008 and 30, are accepted themselves. The expected text is the number as
    // passed in, with no change of unit on the way. NaN and the infinities must be refused like
    // any other value out of range.
    const Row rows[] = {
        {0.008, 0, "0.008"}, {30.0, 0, "30"},    {1.5, 0, "1.5"}, {0.0079, -6000, nullptr}, {30.001, -6000, nullptr},
        {0.0, -6000, nullptr}, {-1.0, -6000, nullptr}, {std::nan(""), -6000, nullptr}, {inf, -6000, nullptr},
        {-inf, -6000, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const double before = getRealOn(kDebouncing);
        clear();
        EXPECT_EQ(setRealOn(kDebouncing, row.value), row.result);
        EXPECT_EQ(getRealOn(kDebouncing), row.result == 0 ? row.value : before);
        EXPECT_EQ(writes(), row.written != nullptr
                                ? std::vector<std::string>{std::string("Trigger_Trigger_ImgTrgDebouncingTime=") + row.written}
                                : std::vector<std::string>{});
    }
}

TEST_P(ImageTrigger, BusyIsReadFromTheDesignOnEveryRequest) {
    // The value changes twice, so a reading kept from the first request would fail at the second.
    for (const char* value : {"1", "0", "1"}) {
        seed("Trigger_Trigger_ImgTrgIsBusy", value);
        EXPECT_EQ(getOn(kBusy), std::stoi(value));
    }
    // With no value to return, the failure comes back through the status argument and carries the
    // runtime's own code.
    failRead("Trigger_Trigger_ImgTrgIsBusy", -43);
    int32_t status = 0;
    get(kBusy, port(), &status);
    EXPECT_EQ(status, -43);
    clear();
    // Setting a reading is refused with -12, not with the range code -6000, although 0 is a value
    // it can take.
    EXPECT_EQ(setOn(kBusy, 0), -12);
    EXPECT_TRUE(writes().empty());
}

// A failed write: the runtime's code, the cell as before, the writes before it kept; a mode
// leaves its access flags as it set them before the failure.
TEST_P(ImageTrigger, AFailedWriteRestoresTheCellAndKeepsWhatWasWritten) {
    // The nth field counts writes of the same name within one set. The offset occurs twice in a
    // window, so 2 hits the second one, and the first offset and the length 77 are already
    // written.
    struct Row {
        int32_t mode;  // reached first
        int32_t id, value;
        const char* failing;
        uint32_t nth;
        std::vector<std::string> kept;
    };
    const Row rows[] = {
        {kFreeRun, kMode, kAsyncMulti, "Trigger_Trigger_ImgTriggerMode", 1, {}},
        {kFreeRun, kMode, kGatedMulti, "Trigger_Trigger_YLength", 1,
         {w("Trigger_Trigger_ImgTriggerMode", 2), w("Trigger_Trigger_MaxGatedHeight", 1), w("Trigger_Trigger_YOffset", 0)}},
        {kAsyncMulti, kMode, kAsync, "ImageHeight_ImageHeight", 1,
         {w("Trigger_Trigger_ImgTriggerMode", 1), w("Trigger_Trigger_MaxGatedHeight", 0), w("Trigger_Trigger_YOffset", 0),
          w("Trigger_Trigger_YLength", kHeight), w("Trigger_Trigger_YOffset", 0)}},
        {kAsyncMulti, kAsyncHeight, 77, "Trigger_Trigger_YOffset", 2,
         {w("Trigger_Trigger_YOffset", 0), w("Trigger_Trigger_YLength", 77)}},
        {kFreeRun, kInSrc, 16, "Trigger_InputSignal_ImgTrgInSource_Input_Select", 1,
         {w("Trigger_Trigger_ImgTrgInSource", 2)}},
        {kFreeRun, kGateDelay, 12, "Trigger_Trigger_ImgTrgDelay", 1, {}},
        {kFreeRun, kOn, 0, "Trigger_Trigger_ImgTriggerEnable", 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + ": " + std::to_string(row.value));
        ASSERT_EQ(setOn(kMode, row.mode), 0);
        // Taken after the starting mode is reached, so for the mode rows it is that mode, which
        // must be back after the failure.
        const int32_t before = getOn(row.id);
        clear();
        failWrite(row.failing, row.nth, -41);
        EXPECT_EQ(setOn(row.id, row.value), -41);
        EXPECT_EQ(getOn(row.id), before);
        EXPECT_EQ(writes(), row.kept);
        // Disarms the failure again, so that it cannot hit the mode change which opens the next
        // row.
        failWrite(row.failing, 0, 0);
        if (row.id != kMode) continue;
        const bool freeRun = row.value == kFreeRun;
        for (int32_t id : kInputs) EXPECT_EQ(access(id), freeRun ? kReadOnly : kFull) << id;
        // The flags follow the mode asked for and not the one restored. In the first row the mode
        // reads free run again, yet the asynchronous height has full access, even though the very
        // first write failed.
        EXPECT_EQ(access(kAsyncHeight), row.value == kAsyncMulti ? kFull : kReadOnly);
    }
    clear();
    // The debouncing time goes through the setter for real numbers and so needs its own check
    // outside the table. The default 0.112 must still be there.
    failWrite("Trigger_Trigger_ImgTrgDebouncingTime", 1, -42);
    EXPECT_EQ(setRealOn(kDebouncing, 2.0), -42);
    EXPECT_EQ(getRealOn(kDebouncing), 0.112);
    EXPECT_TRUE(writes().empty());
}

// Runs each test once for every entry of the fixture's camera list, so a new camera there is
// covered without a change here.
INSTANTIATE_TEST_SUITE_P(LineCameras, ImageTrigger, ::testing::ValuesIn(kLineCameras), lineCameraName);

}  // namespace
}  // namespace veko::test::imagetrigger_tests::imagetriggertest
