// Trigger inputs, input statistics, the input downscaler and the trigger outputs through the
// exports of plug-ins started on the simulated board: the design values each camera writes
// (with its number as port), the board-wide outputs and debounce, the limits the downscaler
// pair gives each other, and what a failed design access leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::triggerinput_tests {
namespace {

using Writes = std::vector<std::pair<int32_t, uint32_t>>;

// Sets trigger parameters by id and camera index, then compares the return code, the value read
// back and the (port, value) writes that the simulated runtime recorded under a design name. The
// helpers below build those names from the camera count, so a test must pass the count of the
// deliverable it started. The journal is shared by all accesses: tests clear it before a measured
// step, and its total size then shows whether anything else touched the design. failAccess() and
// seed() prepare the runtime before a set, to provoke an error code or give a known starting
// value. A refused value is expected to return -6000.
constexpr int32_t kSource = 8110, kPolarity = 8116, kStatsSource = 200398, kStatsPolarity = 200399;
constexpr int32_t kPulseCountClear = 300208, kMinMaxClear = 300212, kDebounce = 300204;
constexpr int32_t kDownscale = 300205, kPhase = 300206;
// Both groups use consecutive ids, so tests add the output number: board outputs run from 200384
// to 200393, with the front outputs at 200392 and 200393, and camera outputs from 200330 to
// 200337.
constexpr int32_t kCameraGpo0 = 200330, kBoardGpo0 = 200384;  // ten board outputs: GPO 0..7, front 0, 1
constexpr int32_t kOutStatsSource = 300236, kOutPulseCountClear = 300238, kOutEventSelect = 300242;

// One deliverable of each camera count; the trigger unit is design process N.
struct Deliverable {
    const char* name;
    int32_t cameras;
};
constexpr Deliverable kByCameraCount[] = {{"Tovika", 4}, {"Jerrik", 2}, {"Ivotek", 1}};

std::string unit(int32_t cameras) { return "Device1_Process" + std::to_string(cameras) + "_Trigger_"; }
// The count chooses the process and the index chooses the camera inside it: cam(4, 2, "X") gives
// "Device1_Process4_Trigger_TriggerCam2_X".
std::string cam(int32_t cameras, int32_t c, const std::string& rest) {
    return unit(cameras) + "TriggerCam" + std::to_string(c) + "_" + rest;
}
// Select and invert of board output i (0..7 GPO, 8 and 9 front GPO).
std::string boardOutput(int32_t cameras, int32_t i, const char* part) {
    // Front outputs have their own name and count from 0 again: i = 9 becomes
    // "SelectFrontOutput_Select1", while i = 3 becomes "SelectOutput_Select3".
    const bool front = i >= 8;
    return unit(cameras) + "TriggerOutput_" + (front ? "SelectFrontOutput_Select" : "SelectOutput_Select") +
           std::to_string(front ? i - 8 : i) + part;
}
// These endings carry their own leading underscore, because the name builders append them directly
// after the output number.
constexpr const char* kSelect = "_Select_Select_Value";
constexpr const char* kInvert = "_Polarity_Invert";
std::string cameraOutput(int32_t cameras, int32_t c, int32_t n, const char* part) {
    return unit(cameras) + "TriggerOutput_CameraControl" + std::to_string(c) + "_Select" + std::to_string(n) + part;
}

class TriggerInputs : public Started {
protected:
    // The 1 passed on limits the failure to a single access: the tests see the code once, and the
    // next access of that kind goes through. A test that needs another failure has to ask again.
    int32_t failAccess(const std::string& name, int32_t direction, int32_t code) {
        static const auto control = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
        return control(name.c_str(), direction, 1, code);
    }
    // Puts a value into the design directly, so a test can start from a bit that no parameter set
    // would have produced.
    int32_t seed(const std::string& name, const char* text) {
        static const auto control = runtimeControl<decltype(&t5sim_seedValue)>("t5sim_seedValue");
        return control(name.c_str(), text);
    }
    // Walks the tree again on every call, so limits changed by an earlier set are visible. The
    // walk is stored in nodes_ to outlive the call, and the next call replaces it; read what is
    // needed from the result before asking for another node.
    const ParameterInfoNode* node(int32_t port, const char* sdkName) {
        nodes_ = veko::testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), port));
        return veko::testing::findBySdkName(nodes_, sdkName);
    }
    // The design calls of the journal as (function, port), in order.
    std::vector<std::pair<std::string, int32_t>> accesses(const std::string& name) const {
        // Unlike writes(), this lists reads too, and also accesses that failed. The failure tests
        // rely on that difference to tell an attempted write from one that took effect.
        std::vector<std::pair<std::string, int32_t>> found;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            // The null check comes first because comparing a std::string with a null pointer is
            // undefined.
            if (call.name != nullptr && name == call.name) found.emplace_back(call.function, call.port);
        }
        return found;
    }

private:
    std::vector<veko::testing::WalkedNode> nodes_;
};

TEST_F(TriggerInputs, SourceCodesOfEveryCameraReachItsSelectors) {
    struct Code {
        int32_t sdk;
        uint32_t design;
    };
    // Codes 0 to 7 go to the design unchanged, while 16 to 19 close the gap and become 8 to 11.
    const Code codes[] = {{0, 0}, {5, 5}, {7, 7}, {16, 8}, {17, 9}, {18, 10}, {19, 11}};
    for (const Deliverable& d : kByCameraCount) {
        start(d.name, 1);
        for (int32_t c = 0; c < d.cameras; ++c) {
            for (const auto& [id, selector] : {std::pair{kSource, "InputSelect_Select_Value"},
                                               std::pair{kStatsSource, "StatisticsSelect_Select_Value"}}) {
                SCOPED_TRACE(std::string(d.name) + " camera " + std::to_string(c) + " " + selector);
                runtime.clearJournal();
                Writes expected;
                for (const Code& code : codes) {
                    EXPECT_EQ(set(id, code.sdk, c), 0) << code.sdk;
                    EXPECT_EQ(get(id, c), code.sdk);
                    expected.emplace_back(c, code.design);
                }
                // 8 and 15 are the edges of the gap and 20 lies just past the end. 11 is a valid
                // design value but not a valid code, so a setter that accepted design values would
                // be caught.
                for (int32_t bad : {8, 15, 20, -1, 11}) EXPECT_EQ(set(id, bad, c), -6000) << bad;
                EXPECT_EQ(get(id, c), 19);
                EXPECT_EQ(writes(cam(d.cameras, c, selector)), expected);
                // Seven accesses for seven accepted codes: neither the refused sets nor the reads
                // went to the design.
                EXPECT_EQ(runtime.journalSize(), std::size(codes));
            }
        }
    }
}

TEST_F(TriggerInputs, PolaritiesAreWrittenAsInvertFlags) {
    for (const Deliverable& d : kByCameraCount) {
        start(d.name, 1);
        // The last camera has the highest port, so a write that ignored the camera index would
        // show up on every deliverable with more than one camera.
        const int32_t c = d.cameras - 1;
        for (const auto& [id, flag] : {std::pair{kPolarity, "InputSelect_Polarity_Invert"},
                                       std::pair{kStatsPolarity, "StatisticsSelect_Polarity_Invert"}}) {
            SCOPED_TRACE(std::string(d.name) + " " + flag);
            runtime.clearJournal();
            EXPECT_EQ(set(id, 1, c), 0);  // LOW_ACTIVE inverts
            EXPECT_EQ(set(id, 0, c), 0);  // HIGH_ACTIVE does not
            for (int32_t bad : {2, -1}) EXPECT_EQ(set(id, bad, c), -6000) << bad;
            EXPECT_EQ(get(id, c), 0);
            EXPECT_EQ(writes(cam(d.cameras, c, flag)), (Writes{{c, 1}, {c, 0}}));
        }
    }
}

TEST_F(TriggerInputs, PulseCountClearsWriteTheClearModeEachTime) {
    start("Tovika", 1);
    for (const auto& [id, name] : {std::pair{kPulseCountClear, "InputStatistics_ClearPulses_Mode"},
                                   std::pair{kOutPulseCountClear, "OutputStatistics_ClearPulses_Mode"}}) {
        SCOPED_TRACE(name);
        runtime.clearJournal();
        EXPECT_EQ(set(id, 1, 2), 0);
        // The repeat is deliberate: a clear is a request, not a setting, so an equal value must
        // not be skipped. The value 1 is written to the design as 2, both times.
        EXPECT_EQ(set(id, 1, 2), 0);
        for (int32_t bad : {0, 2, -1}) EXPECT_EQ(set(id, bad, 2), -6000) << bad;
        EXPECT_EQ(get(id, 2), 1);
        EXPECT_EQ(writes(cam(4, 2, name)), (Writes{{2, 2}, {2, 2}}));
        EXPECT_EQ(runtime.journalSize(), 2u);
    }
}

TEST_F(TriggerInputs, MinMaxClearReadsTheBitThenWritesItsNegation) {
    for (const Deliverable& d : kByCameraCount) {
        start(d.name, 1);
        const int32_t c = d.cameras - 1;
        const std::string bit = cam(d.cameras, c, "InputStatistics_ClearMinMax_Value");
        SCOPED_TRACE(bit);
        ASSERT_EQ(seed(bit, "0"), 0);
        runtime.clearJournal();
        EXPECT_EQ(set(kMinMaxClear, 1, c), 0);
        EXPECT_EQ(set(kMinMaxClear, 1, c), 0);  // two requests leave the bit where it started
        // Each request reads the bit afresh before writing it. The order of the four accesses
        // rules out a toggle that works from a remembered value.
        EXPECT_EQ(accesses(bit), (std::vector<std::pair<std::string, int32_t>>{{"Fg_getParameterWithType", c},
                                                                               {"Fg_setParameterWithType", c},
                                                                               {"Fg_getParameterWithType", c},
                                                                               {"Fg_setParameterWithType", c}}));
        EXPECT_EQ(writes(bit), (Writes{{c, 1}, {c, 0}}));
        // The negation is logical, not bitwise: 7 must give 0, and flipping only the lowest bit
        // would give 6.
        ASSERT_EQ(seed(bit, "7"), 0);  // any set bit reads as set
        runtime.clearJournal();
        EXPECT_EQ(set(kMinMaxClear, 1, c), 0);
        EXPECT_EQ(writes(bit), (Writes{{c, 0}}));
        for (int32_t bad : {0, 2}) EXPECT_EQ(set(kMinMaxClear, bad, c), -6000) << bad;
    }
}

TEST_F(TriggerInputs, MinMaxClearFailingAfterItsReadLeavesTheBit) {
    start("Zumbrel", 1);
    const std::string bit = cam(2, 1, "InputStatistics_ClearMinMax_Value");
    ASSERT_EQ(seed(bit, "1"), 0);
    // The write after a successful read fails: the runtime's code, the bit unchanged.
    ASSERT_EQ(failAccess(bit, T5SIM_ACCESS_SET, -77), 0);
    runtime.clearJournal();
    EXPECT_EQ(set(kMinMaxClear, 1, 1), -77);
    // The read and the failed write both count as accesses, while writes() stays empty because
    // nothing was stored.
    EXPECT_EQ(accesses(bit).size(), 2u);
    EXPECT_EQ(writes(bit), Writes{});
    // A failed read writes nothing.
    ASSERT_EQ(failAccess(bit, T5SIM_ACCESS_GET, -78), 0);
    runtime.clearJournal();
    EXPECT_EQ(set(kMinMaxClear, 1, 1), -78);
    EXPECT_EQ(accesses(bit), (std::vector<std::pair<std::string, int32_t>>{{"Fg_getParameterWithType", 1}}));
    EXPECT_EQ(get(kMinMaxClear, 1), 1);
    // The next request still toggles from the value the design kept.
    runtime.clearJournal();
    EXPECT_EQ(set(kMinMaxClear, 1, 1), 0);
    // Writing 0 proves the bit was still 1. Had the failed write taken effect, this request would
    // have read 0 and written 1.
    EXPECT_EQ(writes(bit), (Writes{{1, 0}}));
}

TEST_F(TriggerInputs, DebounceCountsStepsOfThreeTriggerClockPeriods) {
    // The count is the time divided by the step, rounded to nearest. Tovika's step is 0.01875
    // microseconds: 1.0 / 0.01875 = 53.33 gives 53, which reads back as 0.99375, and 1.509375 is
    // exactly 80.5 steps and rounds up to 81. The others use 0.024: 1.0 / 0.024 = 41.67 gives 42
    // and reads back as 1.008.
    struct Case {
        double microseconds;
        uint32_t count;
        double readBack;
    };
    struct Clock {
        const char* name;
        int32_t cameras;
        std::vector<Case> cases;
        std::vector<double> above;  // refused just above the published maximum
    };
    const Clock clocks[] = {
        {"Tovika", 4, {{0.048, 3, 0.05625}, {1.0, 53, 0.99375}, {1.512, 81, 1.51875}, {0.5, 27, 0.50625},
                       {1.509375, 81, 1.51875}, {1.5187, 81, 1.51875}, {1.51875, 81, 1.51875}}, {1.5188}},
        {"Melrun", 4, {{0.048, 2, 0.048}, {1.0, 42, 1.008}, {1.512, 63, 1.512}}, {1.513, 1.5187}},
        {"Ostavin", 2, {{1.0, 42, 1.008}}, {1.513}},
        {"Yarrowin", 1, {{0.048, 2, 0.048}, {1.0, 42, 1.008}}, {1.513}},
    };
    for (const Clock& clock : clocks) {
        start(clock.name, 1);
        const std::string period = unit(clock.cameras) + "TriggerInput_Debounce8_Prescale_Period";
        for (const Case& c : clock.cases) {
            SCOPED_TRACE(std::string(clock.name) + " " + std::to_string(c.microseconds));
            const int32_t port = clock.cameras - 1;
            runtime.clearJournal();
            EXPECT_EQ(setDouble(kDebounce, c.microseconds, port), 0);
            EXPECT_EQ(writes(period), (Writes{{port, c.count}}));
            // Every camera reports the board's setting; what it reports loads back to the same count.
            for (int32_t p = 0; p < clock.cameras; ++p) EXPECT_DOUBLE_EQ(getDouble(kDebounce, p), c.readBack);
            runtime.clearJournal();
            // Setting the reported value must give the same count again; otherwise a configuration
            // saved and loaded repeatedly would drift by a step at a time.
            EXPECT_EQ(setDouble(kDebounce, getDouble(kDebounce, 0), 0), 0);
            EXPECT_EQ(writes(period), (Writes{{0, c.count}}));
        }
        runtime.clearJournal();
        // NaN compares false with both limits, so a check that only looks for values below the
        // minimum or above the maximum would let it through. 0.047 lies just under the 0.048
        // accepted above.
        std::vector<double> refused = {0.047, -1.0, 0.0, std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity()};
        refused.insert(refused.end(), clock.above.begin(), clock.above.end());
        for (double bad : refused) EXPECT_EQ(setDouble(kDebounce, bad, 0), -6000) << bad;
        EXPECT_EQ(runtime.journalSize(), 0u);
    }
    // Tovika's top reading lies above the maximum of the 24 ns steps.
    start("Melrun", 1);
    EXPECT_EQ(setDouble(kDebounce, 1.51875, 0), -6000);
}

TEST_F(TriggerInputs, DebounceIsOneParameterForTheBoard) {
    start("Tovika", 1);
    const std::string period = unit(4) + "TriggerInput_Debounce8_Prescale_Period";
    EXPECT_EQ(setDouble(kDebounce, 1.0, 0), 0);
    EXPECT_EQ(setDouble(kDebounce, 0.5, 2), 0);
    // Both writes land on one design name; only the port tells which camera asked. The later
    // request replaces the earlier one for all cameras.
    EXPECT_EQ(writes(period), (Writes{{0, 53}, {2, 27}}));
    EXPECT_DOUBLE_EQ(getDouble(kDebounce, 0), 0.50625);
    EXPECT_DOUBLE_EQ(getDouble(kDebounce, 2), 0.50625);
    // A failed write reports the runtime's code; the board keeps the last count it received.
    ASSERT_EQ(failAccess(period, T5SIM_ACCESS_SET, -41), 0);
    EXPECT_EQ(setDouble(kDebounce, 1.0, 1), -41);
    // The getter still gives 27 steps, 27 * 0.01875 = 0.50625, and not the 0.99375 that the failed
    // request would have produced.
    EXPECT_DOUBLE_EQ(getDouble(kDebounce, 1), 0.50625);
    // A failed read is the getter's answer.
    ASSERT_EQ(failAccess(period, T5SIM_ACCESS_GET, -42), 0);
    double value = 0.0;
    // Calls the export directly because the return code is what matters here, and getDouble()
    // hands back only the value.
    EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), kDebounce, &value, 0, FG_VALUE_TYPE_DOUBLE), -42);
}

// Every deliverable with the debounce publishes what its setter keeps: the limits and steps
// between set and read back exactly, and whatever a set takes reads back on a step inside them.
TEST_F(TriggerInputs, DebounceKeepsWhatItPublishes) {
    for (const char* name : kAreaScanDeliverables) {
        SCOPED_TRACE(name);
        start(name, 1);
        const ParameterInfoNode* published = node(0, "FG_TRIGGERIN_DEBOUNCE");
        ASSERT_NE(published, nullptr);
        const double minimum = published->u.floating.minimum, maximum = published->u.floating.maximum;
        const double step = published->u.floating.increment;
        // Rounded because the quotient of two decimal fractions is rarely exact in binary. Limits
        // of 0.048 and 1.512 with a step of 0.024 give 61.
        const double steps = std::round((maximum - minimum) / step);
        // With at least five steps, all the k values probed below lie strictly between the limits.
        ASSERT_GT(steps, 4.0);
        EXPECT_DOUBLE_EQ(minimum + steps * step, maximum);
        EXPECT_EQ(setDouble(kDebounce, minimum), 0);
        // The limits are compared exactly, since a reading even one bit outside the published
        // range could be refused when it is set again. The steps in between allow the small
        // tolerance of EXPECT_DOUBLE_EQ.
        EXPECT_EQ(getDouble(kDebounce), minimum);
        EXPECT_EQ(setDouble(kDebounce, maximum), 0);
        EXPECT_EQ(getDouble(kDebounce), maximum);
        for (double k : {1.0, 2.0, std::floor(steps / 2), steps - 1}) {
            EXPECT_EQ(setDouble(kDebounce, minimum + k * step), 0) << k;
            EXPECT_DOUBLE_EQ(getDouble(kDebounce), minimum + k * step) << k;
        }
        // Between steps, at the range every deliverable shares, and just outside the limits.
        for (double value : {minimum + step / 3, maximum - step / 3, 0.048, 1.512, std::nextafter(minimum, 0.0),
                             std::nextafter(maximum, 2.0)}) {
            // Some of these values lie outside the limits of some deliverables, and refusing them
            // is acceptable. Only an accepted value has to read back inside the range and on a
            // step.
            if (setDouble(kDebounce, value) != 0) continue;
            const double read = getDouble(kDebounce);
            EXPECT_GE(read, minimum) << value;
            EXPECT_LE(read, maximum) << value;
            // Recomputes the step nearest to the reading and requires the reading to be that step,
            // so a value kept unrounded would fail.
            EXPECT_DOUBLE_EQ(minimum + std::round((read - minimum) / step) * step, read) << value;
        }
    }
}

TEST_F(TriggerInputs, DownscalerPairKeepsThePhaseBelowTheDownscale) {
    start("Tovika", 1);
    // Camera 0 is left alone until the end; its limit is remembered here to show that changes on
    // camera 3 do not reach it.
    const int32_t startMaximum = node(0, "FG_TRIGGERIN_DOWNSCALE_PHASE")->u.integer.maximum;
    const int32_t c = 3;
    const std::string downscale = cam(4, c, "Downscale_Downscale_Downscale");
    const std::string pulse = cam(4, c, "Downscale_Downscale_SelectedPulse");
    // Widening: the downscale first, then the phase, written from 1.
    EXPECT_EQ(set(kDownscale, 4, c), 0);
    // The downscale has to grow first: at its start value of 1 only phase 0 is allowed. Phase 3
    // goes to the design as pulse 4, one higher than the parameter.
    EXPECT_EQ(set(kPhase, 3, c), 0);
    // The limits follow the partner's value: the phase may reach downscale - 1 = 3, and the
    // downscale may not go below phase + 1 = 4.
    EXPECT_EQ(node(c, "FG_TRIGGERIN_DOWNSCALE_PHASE")->u.integer.maximum, 3);
    EXPECT_EQ(node(c, "FG_TRIGGERIN_DOWNSCALE")->u.integer.minimum, 4);
    // Each half is checked against the other, in either order, unsigned.
    struct Refusal {
        int32_t id, value;
    };
    // Read as unsigned, phase -1 is 4294967295 and fails the comparison with the downscale; a
    // signed comparison would find it below 4. Downscale 3 is refused because the phase is already
    // 3.
    const Refusal refusals[] = {{kPhase, 4}, {kPhase, -1}, {kPhase, 2147483647}, {kDownscale, 3},
                                {kDownscale, 2}, {kDownscale, 0}, {kDownscale, -1}};
    for (const Refusal& r : refusals) EXPECT_EQ(set(r.id, r.value, c), -6000) << r.id << " " << r.value;
    EXPECT_EQ(get(kDownscale, c), 4);
    EXPECT_EQ(get(kPhase, c), 3);
    // Narrowing: the phase first, then the downscale.
    EXPECT_EQ(set(kPhase, 1, c), 0);
    EXPECT_EQ(node(c, "FG_TRIGGERIN_DOWNSCALE")->u.integer.minimum, 2);
    EXPECT_EQ(set(kDownscale, 2, c), 0);
    EXPECT_EQ(node(c, "FG_TRIGGERIN_DOWNSCALE_PHASE")->u.integer.maximum, 1);
    EXPECT_EQ(set(kDownscale, 2147483647, c), 0);
    // The largest pair that fits a signed 32-bit value: the phase plus one is 2147483647, so the
    // pulse number is reached without overflow.
    EXPECT_EQ(set(kPhase, 2147483646, c), 0);
    // Only accepted values appear in the two lists; the seven refusals above left no trace in the
    // design.
    EXPECT_EQ(writes(downscale), (Writes{{c, 4}, {c, 2}, {c, 2147483647}}));
    EXPECT_EQ(writes(pulse), (Writes{{c, 4}, {c, 2}, {c, 2147483647}}));
    // The other cameras keep their own pair and limits.
    EXPECT_EQ(get(kDownscale, 0), 1);
    // Camera 0 still has a downscale of 1, so a phase of 1 is out of its range although camera 3
    // would now accept it.
    EXPECT_EQ(set(kPhase, 1, 0), -6000);
    EXPECT_EQ(node(0, "FG_TRIGGERIN_DOWNSCALE_PHASE")->u.integer.maximum, startMaximum);
}

TEST_F(TriggerInputs, DownscalerWriteFailureRestoresTheCellAndTheLimits) {
    start("Jerrik", 1);
    EXPECT_EQ(set(kDownscale, 5, 1), 0);
    ASSERT_EQ(failAccess(cam(2, 1, "Downscale_Downscale_Downscale"), T5SIM_ACCESS_SET, -55), 0);
    EXPECT_EQ(set(kDownscale, 9, 1), -55);
    EXPECT_EQ(get(kDownscale, 1), 5);
    // 5 - 1 = 4, so the limit was taken back together with the value; a limit left over from the
    // failed 9 would be 8.
    EXPECT_EQ(node(1, "FG_TRIGGERIN_DOWNSCALE_PHASE")->u.integer.maximum, 4);
    // Phase 5 would fit a downscale of 9, so this refusal shows that the setter's own check uses
    // the restored value, not just the published limit.
    EXPECT_EQ(set(kPhase, 5, 1), -6000);
    ASSERT_EQ(failAccess(cam(2, 1, "Downscale_Downscale_SelectedPulse"), T5SIM_ACCESS_SET, -56), 0);
    // Phase 4 passes the range check against downscale 5, so the error comes from the design write
    // and not from a refusal.
    EXPECT_EQ(set(kPhase, 4, 1), -56);
    EXPECT_EQ(get(kPhase, 1), 0);
    // The minimum is the restored phase plus one, 0 + 1. Had phase 4 been kept, it would be 5.
    EXPECT_EQ(node(1, "FG_TRIGGERIN_DOWNSCALE")->u.integer.minimum, 1);
}

using TriggerOutputs = TriggerInputs;

// Every camera routes its own generators (camera-local codes, direct and inverted) to every
// board output: the select names the camera's generator, the port is the camera, and every
// camera reads back the board code.
TEST_F(TriggerOutputs, EveryCameraRoutesItsGeneratorsToEveryBoardOutput) {
    // Board codes of generator 0 of each camera, indexed by camera, with input[] giving the
    // matching select value; generator k adds k to any of them. The third camera's entries do not
    // continue the second's sequence, so they cannot be computed as four times the camera number.
    const int32_t direct[] = {50, 54, 68, 72}, inverted[] = {60, 64, 76, 80};
    const uint32_t input[] = {0, 4, 21, 25};
    for (const Deliverable& d : kByCameraCount) {
        start(d.name, 1);
        for (int32_t c = 0; c < d.cameras; ++c)
            for (int32_t i = 0; i < 10; ++i) {
                const int32_t k = i % 4;
                for (const bool invert : {false, true}) {
                    SCOPED_TRACE(std::string(d.name) + " camera " + std::to_string(c) + " output " + std::to_string(i) +
                                 (invert ? " inverted" : ""));
                    runtime.clearJournal();
                    // Camera 2 on output 5, inverted: k = 1, the set uses 6 + 1 = 7, the select
                    // becomes 21 + 1 = 22 with invert 1, and every camera reads back 76 + 1 = 77.
                    ASSERT_EQ(set(kBoardGpo0 + i, invert ? 6 + k : k, c), 0);
                    EXPECT_EQ(writes(boardOutput(d.cameras, i, kSelect)), (Writes{{c, input[c] + k}}));
                    EXPECT_EQ(writes(boardOutput(d.cameras, i, kInvert)), (Writes{{c, invert ? 1u : 0u}}));
                    EXPECT_EQ(runtime.journalSize(), 2u);
                    // Reading through all ports shows that the local code was translated before it
                    // was stored: the other cameras would take a plain 7 for a generator of their
                    // own.
                    for (int32_t p = 0; p < d.cameras; ++p)
                        EXPECT_EQ(get(kBoardGpo0 + i, p), (invert ? inverted[c] : direct[c]) + k);
                }
            }
    }
}

TEST_F(TriggerOutputs, BoardCodesPassThroughEveryCamera) {
    struct Case {
        int32_t code;
        uint32_t select, invert;
    };
    // Select and invert follow from the code alone, whichever camera sends it: 74 is 72 + 2, so
    // select 25 + 2 = 27; 55 is 54 + 1, so select 4 + 1 = 5. Codes 4 and 5 share select 20 and
    // differ only in the invert flag.
    const Case cases[] = {{76, 21, 1}, {74, 27, 0}, {55, 5, 0}, {5, 20, 1}, {4, 20, 0}, {17, 15, 0}, {43, 19, 1}};
    start("Tovika", 1);
    for (int32_t c = 0; c < 4; ++c)
        for (const Case& k : cases) {
            SCOPED_TRACE(std::to_string(k.code) + " camera " + std::to_string(c));
            runtime.clearJournal();
            ASSERT_EQ(set(kBoardGpo0 + 2, k.code, c), 0);
            EXPECT_EQ(writes(boardOutput(4, 2, kSelect)), (Writes{{c, k.select}}));
            EXPECT_EQ(writes(boardOutput(4, 2, kInvert)), (Writes{{c, k.invert}}));
            // Read through a different camera than the one that set it, which fails if the value
            // is kept per camera.
            EXPECT_EQ(get(kBoardGpo0 + 2, (c + 1) % 4), k.code);
        }
    // The last request from any camera decides.
    EXPECT_EQ(set(kBoardGpo0 + 5, 12, 0), 0);
    runtime.clearJournal();
    // Code 0 is local: sent by camera 3 it means that camera's first generator, hence select 25
    // and board code 72. From camera 0 the same code would give select 0.
    EXPECT_EQ(set(kBoardGpo0 + 5, 0, 3), 0);
    EXPECT_EQ(writes(boardOutput(4, 5, kSelect)), (Writes{{3, 25}}));
    EXPECT_EQ(writes(boardOutput(4, 5, kInvert)), (Writes{{3, 0}}));
    for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(get(kBoardGpo0 + 5, p), 72);
}

TEST_F(TriggerOutputs, SourcesTheDeliverableLacksAreRefused) {
    struct Case {
        const char* name;
        std::vector<int32_t> refused;
        int32_t gpo1;  // GPO 1 as the start left it
    };
    // Ostavin has two cameras and Nobrath one, so their lists hold generator codes of cameras they
    // do not have: 68 to 75 and 76 to 83 belong to the third and fourth camera, 54 to 57 and 64 to
    // 67 to the second.
    const Case cases[] = {{"Tovika", {18, 28, 34, 44, 84, -1, 58}, 64},
                          {"Ostavin", {68, 71, 76, 79, 72, 83}, 61},
                          {"Nobrath", {54, 57, 64, 67, 68, 80}, 61}};
    for (const Case& c : cases) {
        start(c.name, 1);
        runtime.clearJournal();
        for (int32_t code : c.refused) {
            EXPECT_EQ(set(kBoardGpo0 + 1, code, 0), -6000) << c.name << " " << code;
            EXPECT_EQ(set(kCameraGpo0 + 1, code, 0), -6000) << c.name << " " << code;
        }
        EXPECT_EQ(runtime.journalSize(), 0u);
        EXPECT_EQ(get(kBoardGpo0 + 1), c.gpo1);
        // 4 is the ground code that the start gave this camera output; the refused sets must not
        // have replaced it.
        EXPECT_EQ(get(kCameraGpo0 + 1), 4);
    }
}

TEST_F(TriggerOutputs, EveryCameraDrivesItsOwnControlOutputs) {
    struct Case {
        int32_t code;
        uint32_t invert;
    };
    // The same select values per camera as for the board outputs: local generator k of camera c is
    // input[c] + k.
    const uint32_t input[] = {0, 4, 21, 25};
    for (const Deliverable& d : kByCameraCount) {
        start(d.name, 1);
        for (int32_t c = 0; c < d.cameras; ++c)
            for (int32_t n = 0; n < 8; ++n) {
                SCOPED_TRACE(std::string(d.name) + " camera " + std::to_string(c) + " GPO" + std::to_string(n));
                const int32_t k = n % 4;
                runtime.clearJournal();
                // The four sets leave four writes in each list below, in this order. For camera 2
                // and output 5 the selects are 22, 20, 20 and 13, the inverts 1, 1, 0 and 0.
                ASSERT_EQ(set(kCameraGpo0 + n, 6 + k, c), 0);  // NOT_PULSEGENk: the camera's own
                ASSERT_EQ(set(kCameraGpo0 + n, 5, c), 0);      // VCC
                ASSERT_EQ(set(kCameraGpo0 + n, 4, c), 0);      // GND
                ASSERT_EQ(set(kCameraGpo0 + n, 10 + n, c), 0); // BYPASS_GPI_n
                EXPECT_EQ(writes(cameraOutput(d.cameras, c, n, kSelect)),
                          (Writes{{c, input[c] + k}, {c, 20}, {c, 20}, {c, 8u + n}}));
                EXPECT_EQ(writes(cameraOutput(d.cameras, c, n, kInvert)), (Writes{{c, 1}, {c, 1}, {c, 0}, {c, 0}}));
                EXPECT_EQ(get(kCameraGpo0 + n, c), 10 + n);
            }
    }
    // A board code of another camera's generator selects that generator.
    start("Tovika", 1);
    runtime.clearJournal();
    EXPECT_EQ(set(kCameraGpo0, 74, 0), 0);  // CAM_D_PULSEGEN2
    EXPECT_EQ(set(kCameraGpo0, 2, 3), 0);   // PULSEGEN2 of camera D itself
    EXPECT_EQ(writes(cameraOutput(4, 0, 0, kSelect)), (Writes{{0, 27}}));
    EXPECT_EQ(writes(cameraOutput(4, 3, 0, kSelect)), (Writes{{3, 27}}));
    // Camera outputs keep the code as it was sent: 74 and 2 lead to the same select 27 but read
    // back differently, whereas board outputs report the board code for both.
    EXPECT_EQ(get(kCameraGpo0, 0), 74);
    EXPECT_EQ(get(kCameraGpo0, 3), 2);
}

// The board cell follows the design: a failed write puts it back with the camera's cell,
// while a select written before a failed invert stays in the design.
TEST_F(TriggerOutputs, AFailedBoardWriteRestoresTheBoardCell) {
    start("Tovika", 1);
    // Code 12 gives all cameras a known value that differs from the start, so the check after the
    // failure cannot pass by chance on a default.
    EXPECT_EQ(set(kBoardGpo0 + 3, 12, 1), 0);
    ASSERT_EQ(failAccess(boardOutput(4, 3, kSelect), T5SIM_ACCESS_SET, -61), 0);
    runtime.clearJournal();
    EXPECT_EQ(set(kBoardGpo0 + 3, 0, 2), -61);
    // One access in total: after the failed select the invert is not attempted, and nothing is
    // written to undo it.
    EXPECT_EQ(runtime.journalSize(), 1u);
    for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(get(kBoardGpo0 + 3, p), 12);

    ASSERT_EQ(failAccess(boardOutput(4, 9, kInvert), T5SIM_ACCESS_SET, -62), 0);
    runtime.clearJournal();
    EXPECT_EQ(set(kBoardGpo0 + 9, 7, 2), -62);
    // Local code 7 from camera 2 is its inverted generator 1, select 21 + 1 = 22. The select is in
    // the design by now although the set as a whole failed.
    EXPECT_EQ(writes(boardOutput(4, 9, kSelect)), (Writes{{2, 22}}));
    // 64 is what the start left on this front output, so the reading goes back to the earlier code
    // even though the design already holds the new select.
    for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(get(kBoardGpo0 + 9, p), 64);
    // The same request again goes through.
    EXPECT_EQ(set(kBoardGpo0 + 9, 7, 2), 0);
    for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(get(kBoardGpo0 + 9, p), 77);
}

TEST_F(TriggerOutputs, CameraOutputFailureKeepsTheSelectAndRestoresTheCell) {
    start("Pashel", 1);
    ASSERT_EQ(failAccess(cameraOutput(4, 1, 6, kInvert), T5SIM_ACCESS_SET, -63), 0);
    EXPECT_EQ(set(kCameraGpo0 + 6, 9, 1), -63);
    // Code 9 is 6 + 3, the camera's inverted generator 3, and for camera 1 that is select 4 + 3 =
    // 7.
    EXPECT_EQ(writes(cameraOutput(4, 1, 6, kSelect)), (Writes{{1, 7}}));
    EXPECT_EQ(get(kCameraGpo0 + 6, 1), 4);
}

TEST_F(TriggerOutputs, StatisticsSourceAndEventSelectTakeTheCamerasGenerators) {
    for (const Deliverable& d : kByCameraCount) {
        start(d.name, 1);
        const int32_t c = d.cameras - 1;
        for (const auto& [id, name] : {std::pair{kOutStatsSource, "OutputStatistics_Select_Select"},
                                       std::pair{kOutEventSelect, "OutputEvent_Select_Select"}}) {
            SCOPED_TRACE(std::string(d.name) + " " + name);
            runtime.clearJournal();
            for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(set(id, g, c), 0);
            for (int32_t bad : {4, -1}) EXPECT_EQ(set(id, bad, c), -6000);
            EXPECT_EQ(get(id, c), 3);
            // The numbers pass through without the per-camera offset that the outputs need,
            // because each camera has a selector of its own under its own name.
            EXPECT_EQ(writes(cam(d.cameras, c, name)), (Writes{{c, 0}, {c, 1}, {c, 2}, {c, 3}}));
        }
    }
}

// The defaults pass writes every output of every camera, camera 0 first; the two-camera
// board ends with camera 1's generators on outputs 4 and 5.
TEST_F(TriggerOutputs, DefaultsPassLeavesTheBoardOutputs) {
    struct Case {
        const char* name;
        int32_t cameras;
        std::vector<int32_t> outputs;
        std::vector<uint32_t> select;
    };
    // The select column is the generator part of the code: 80 is the fourth camera's inverted
    // generator 0, so select 25, and 5 is select 20. On Zumbrel, outputs 4 and 5 hold 64 and 65,
    // which give selects 4 and 5.
    const Case cases[] = {
        {"Tovika", 4, {60, 64, 76, 80, 5, 5, 5, 5, 60, 64}, {0, 4, 21, 25, 20, 20, 20, 20, 0, 4}},
        {"Zumbrel", 2, {60, 61, 5, 5, 64, 65, 5, 5, 60, 64}, {0, 1, 20, 20, 4, 5, 20, 20, 0, 4}},
        {"Nobrath", 1, {60, 61, 5, 5, 5, 5, 5, 5, 60, 61}, {0, 1, 20, 20, 20, 20, 20, 20, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.name);
        for (int32_t i = 0; i < 10; ++i) {
            for (int32_t p = 0; p < c.cameras; ++p) EXPECT_EQ(get(kBoardGpo0 + i, p), c.outputs[i]) << i;
            const Writes selects = writes(boardOutput(c.cameras, i, kSelect));
            ASSERT_EQ(selects.size(), static_cast<size_t>(c.cameras)) << i;
            // Each camera writes the output once, and the last camera's write is the one that
            // stays, so both its port and its value are checked.
            EXPECT_EQ(selects.back(), (std::pair<int32_t, uint32_t>{c.cameras - 1, c.select[i]})) << i;
        }
        // The pulse counter of every camera is cleared once and its downscaler pair limits the
        // phase to 0; the debounce is the default's count.
        for (int32_t p = 0; p < c.cameras; ++p) {
            EXPECT_EQ(writes(cam(c.cameras, p, "InputStatistics_ClearPulses_Mode")), (Writes{{p, 2}}));
            EXPECT_EQ(node(p, "FG_TRIGGERIN_DOWNSCALE_PHASE")->u.integer.maximum, 0);
            EXPECT_EQ(node(p, "FG_TRIGGERIN_DOWNSCALE")->u.integer.minimum, 1);
        }
        // Both readings are what a setting of 1.0 becomes: 53 steps of 0.01875 on Tovika and 42
        // steps of 0.024 on the other two.
        EXPECT_DOUBLE_EQ(getDouble(kDebounce), std::string(c.name) == "Tovika" ? 0.99375 : 1.008);
    }
}

}  // namespace
}  // namespace veko::test::triggerinput_tests
