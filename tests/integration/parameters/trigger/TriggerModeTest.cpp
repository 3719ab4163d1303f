// Trigger mode and state switching of one camera through the exports: every transition's
// writes on the camera's trigger block, in order, the levels it leaves there and the access flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "handlers/area/trigger/TriggerModeSwitch.h"
#include "integration/parameters/trigger/TriggerFixture.h"

namespace veko::test::trigger_tests {
namespace {

// Sends a camera's trigger block through its mode and state transitions and checks each result in
// three ways: the writes in order, the levels left in the block and the access flags. The two
// tables hold expected writes as short texts, which expand() turns into full write lines for the
// camera under test. reach() has to run before a measured transition, because it sets the starting
// pair and empties the record of writes. After one more set, writes() is compared with the
// expanded text, then expectLevels() and expectAccess() look at what remains. The order of
// kStatePairs and kModes ties the loops to the table columns.
constexpr int32_t kGenerator = 1, kExternal = 2, kSoftware = 4, kSynchronized = 3;

// Transitions as written for the trigger unit: C, E, S, P with 1 or 0, Q0 the generator's
// queue feed off; M, R, G1, G0 composites. A stop disarms the generator as the start left it.
const std::map<int32_t, std::vector<const char*>> kStateChanges = {
    // active>async, active>sync, async>active, sync>active, sync>async, async>sync
    {kGenerator, {"C1 G0 P0", "G0 P0", "M C0 G1", "M C0 G1", "C1", "C0"}},
    {kExternal, {"C1 E0 G0 Q0 P0", "E0 G0 Q0 P0", "R C0 E1", "C1 R C0 E1", "C1", "C0"}},
    {kSoftware, {"C1 G0 Q0 P0", "G0 Q0 P0", "R C0", "C1 R C0", "C1", "C0"}},
    {kSynchronized, {"C1 P0", "P0", "M C0 P1", "C1 M C0 P1", "C1", "C0"}},
};
// The position here is the column in kStateChanges, so both must keep the same order. State 0 is
// active, 1 the asynchronous stop and 2 the synchronous stop: position 4, {2, 1}, pairs with the
// fifth text, "C1".
const std::pair<int32_t, int32_t> kStatePairs[] = {{0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 1}, {1, 2}};

// Index order for kModeChanges, not numeric order: synchronized (3) stands last so that camera 0,
// which lacks it, can use the first three rows and columns unchanged.
const int32_t kModes[] = {kGenerator, kExternal, kSoftware, kSynchronized};
// [state][from][to], modes in the order above.
const char* const kModeChanges[3][4][4] = {
    {{"", "C1 R C0 E1", "C1 R C0", "C1 G0 S1 M C0 P1"},
     {"E0 C1 M C0 G1", "", "E0 C1 R C0", "E0 C1 G0 Q0 S1 M C0 P1"},
     {"C1 M C0 G1", "C1 R C0 E1", "", "C1 G0 Q0 S1 M C0 P1"},
     {"C1 S0 M C0 G1", "C1 S0 R C0 E1", "C1 S0 R C0", ""}},
    {{"", "", "", "S1 P0"}, {"G0", "", "", "S1 P0"}, {"G0", "", "", "S1 P0"}, {"S0", "S0", "S0", ""}},
    {{"", "", "", "S1 P0"}, {"G0", "", "", "S1 P0"}, {"G0", "", "", "S1 P0"}, {"S0", "S0", "S0", ""}},
};

class Modes : public Trigger, public ::testing::WithParamInterface<Camera> {
protected:
    void SetUp() override { startCamera(GetParam()); }
    // Must list the modes in the order of kModes, since the mode test uses one index for this
    // list, for kModes and for the table. Dropping synchronized from the end for port 0 keeps the
    // other indices valid.
    std::vector<int32_t> modes() const {
        std::vector<int32_t> all = {kGenerator, kExternal, kSoftware};
        if (camera_.port != 0) all.push_back(kSynchronized);
        return all;
    }
    // The writes of a transition text on this camera.
    std::vector<std::string> expand(const std::string& steps) const {
        // One word can stand for several writes: M resets the missing-frame check and then writes
        // 2 to the same clear parameter that C1 and C0 set to 1 and 0. That is why the texts put
        // C0 after M, which leaves the clear at 0.
        const std::map<std::string, std::vector<std::pair<const char*, uint32_t>>> single = {
            {"C1", {{"TriggerCam{c}_PulseFormGenerators_Clear_Mode", 1}}},
            {"C0", {{"TriggerCam{c}_PulseFormGenerators_Clear_Mode", 0}}},
            {"E1", {{"TriggerCam{c}_TriggerMode_SelectExternal_Select", 1}}},
            {"E0", {{"TriggerCam{c}_TriggerMode_SelectExternal_Select", 0}}},
            {"S1", {{"TriggerCam{c}_Synchronize_SlaveMode_Select", 1}}},
            {"S0", {{"TriggerCam{c}_Synchronize_SlaveMode_Select", 0}}},
            {"P1", {{"TriggerCam{c}_PulseFormGenerators_Enable_Select", 1}}},
            {"P0", {{"TriggerCam{c}_PulseFormGenerators_Enable_Select", 0}}},
            {"Q0", {{"TriggerCam{c}_Generators_EnableQueue_Select", 0}}},
            {"M", {{"Monitoring_CheckForMissingFrame_Cam{c}_ResetMissing_Mode", 2},
                   {"TriggerCam{c}_PulseFormGenerators_Clear_Mode", 2}}},
            {"G0", {{"TriggerCam{c}_Generators_ClearQueuePulse_Mode", 1}}},
        };
        std::vector<std::string> out;
        // The queue pulse clear stays at 1 while the feed, period and enable are written, and goes
        // back to 0 last. Only the feed differs between the callers: 0 for G1, 1 inside R.
        const auto generator = [&](uint32_t queue) {
            out.push_back(w("TriggerCam{c}_Generators_ClearQueuePulse_Mode", 1));
            out.push_back(w("TriggerCam{c}_Generators_EnableQueue_Select", queue));
            out.push_back(w("TriggerCam{c}_Generators_Generator_MinimumPeriod_Number", period8Hz()));
            out.push_back(w("TriggerCam{c}_PulseFormGenerators_Enable_Select", 1));
            out.push_back(w("TriggerCam{c}_Generators_ClearQueuePulse_Mode", 0));
        };
        std::istringstream words(steps);
        // An empty text yields no words and so expects no writes at all, which is how the tables
        // describe a transition that leaves the block alone.
        for (std::string step; words >> step;) {
            if (step == "G1") {
                generator(0);
            } else if (step == "R") {
                // R comes to nine writes: this clear, five from the generator sequence, the
                // downscale clear and the two of M. "C1 R C0 E1" therefore expects twelve.
                out.push_back(w("TriggerCam{c}_Downscale_Clear_Mode", 2));
                generator(1);
                out.push_back(w("TriggerCam{c}_Generators_ClearDownscale_Mode", 2));
                for (const auto& [name, value] : single.at("M")) out.push_back(w(name, value));
            } else {
                // at() throws on a word missing from the map, so a typing error in a table fails
                // the test instead of shortening the expected list.
                for (const auto& [name, value] : single.at(step)) out.push_back(w(name, value));
            }
        }
        return out;
    }
    // Stops synchronously before changing the mode, so the mode switch takes the short stopped
    // path whatever ran before, and only then enters the wanted state. The final clear() drops
    // these writes from the comparison. A failed ASSERT leaves only this function; the calling
    // test goes on.
    void reach(int32_t mode, int32_t state) {
        ASSERT_EQ(setOn(kState, 2), 0);
        ASSERT_EQ(setOn(kMode, mode), 0);
        ASSERT_EQ(setOn(kState, state), 0);
        expectLevels(mode, state);
        clear();
    }
    // The block holds the levels of the pair (camera 0 has no slave mode).
    void expectLevels(int32_t mode, int32_t state) {
        const auto is = [&](const veko::trigger::PairLevels& row) {
            return row.mode == static_cast<uint32_t>(mode) && row.state == static_cast<uint32_t>(state);
        };
        // Kept in a named variable because find_if on a temporary that owns its elements would
        // return std::ranges::dangling instead of an iterator that can be read below.
        const auto rows = veko::trigger::pairLevels();
        const auto row = std::ranges::find_if(rows, is);
        // A pair without a row fails here, before the end iterator could be dereferenced.
        ASSERT_NE(row, rows.end());
        const auto at = [this](const char* name) { return static_cast<uint8_t>(held(name)); };
        const veko::trigger::Levels levels = {
            .clear = at("TriggerCam{c}_PulseFormGenerators_Clear_Mode"),
            .external = at("TriggerCam{c}_TriggerMode_SelectExternal_Select"),
            .slave = camera_.port == 0 ? uint8_t{0} : at("TriggerCam{c}_Synchronize_SlaveMode_Select"),
            .enable = at("TriggerCam{c}_PulseFormGenerators_Enable_Select"),
            .queuePulseClear = at("TriggerCam{c}_Generators_ClearQueuePulse_Mode"),
            .queueFeed = at("TriggerCam{c}_Generators_EnableQueue_Select")};
        EXPECT_EQ(levels, row->levels) << "mode " << mode << ", state " << state;
    }
    void expectAccess(int32_t mode) {
        // The send parameter is the only one checked here whose access depends on the mode: 1 in
        // external mode, 7 in the others. The ids below must stay at 7 throughout.
        EXPECT_EQ(node(kSend)->access, mode == kExternal ? 1 : 7) << mode;
        for (int32_t id : {300200, 300201, 90, 300213, 300231, 200338, 200337, 300249}) EXPECT_EQ(node(id)->access, 7) << id;
    }
};

TEST_P(Modes, EveryChangeOfState) {
    for (int32_t mode : modes()) {
        for (size_t column = 0; column < std::size(kStatePairs); ++column) {
            const auto [from, to] = kStatePairs[column];
            reach(mode, from);
            ASSERT_EQ(setOn(kState, to), 0);
            // The start state matters even for the same target: software mode goes from
            // asynchronous stop to active with "R C0", as the clear is already 1, but from
            // synchronous stop with "C1 R C0", as it is 0 there.
            EXPECT_EQ(writes(), expand(kStateChanges.at(mode)[column])) << mode << ": " << from << " to " << to;
            EXPECT_EQ(getOn(kState), to);
            expectLevels(mode, to);
            expectAccess(mode);
        }
    }
}

TEST_P(Modes, EveryChangeOfModeInEveryState) {
    const std::vector<int32_t> available = modes();
    for (int32_t state : {0, 1, 2}) {
        for (size_t from = 0; from < available.size(); ++from) {
            // The diagonal is included and expects an empty text, so setting the current mode
            // again must write nothing. Cameras with the synchronized mode run 48 combinations,
            // camera 0 runs 27.
            for (size_t to = 0; to < available.size(); ++to) {
                reach(kModes[from], state);
                ASSERT_EQ(setOn(kMode, kModes[to]), 0);
                // While stopped, a switch only adjusts what the new mode holds at rest: generator
                // to synchronized is "S1 P0" there, against "C1 G0 S1 M C0 P1" while active.
                EXPECT_EQ(writes(), expand(kModeChanges[state][from][to]))
                    << "state " << state << ": " << kModes[from] << " to " << kModes[to];
                EXPECT_EQ(getOn(kMode), kModes[to]);
                expectLevels(kModes[to], state);
                expectAccess(kModes[to]);
            }
        }
    }
}

TEST_P(Modes, RefusedValuesChangeNothing) {
    for (int32_t mode : {0, 5, -1}) EXPECT_EQ(setOn(kMode, mode), -6000) << mode;
    for (int32_t state : {3, -1}) EXPECT_EQ(setOn(kState, state), -6000) << state;
    // The other cameras accept this mode and write "S1 P0" for it from the stopped start, so the
    // check for no writes applies to camera 0 only.
    EXPECT_EQ(setOn(kMode, kSynchronized), camera_.port == 0 ? -6000 : 0);
    if (camera_.port == 0) {
        EXPECT_TRUE(writes().empty());
    }
}

TEST_P(Modes, TheSameValueAgainWritesNothing) {
    reach(kExternal, 0);
    ASSERT_EQ(setOn(kMode, kExternal), 0);
    ASSERT_EQ(setOn(kState, 0), 0);
    EXPECT_TRUE(writes().empty());
    expectAccess(kExternal);
}

TEST_P(Modes, AFailedWriteEndsTheSwitchAndKeepsTheCachedValue) {
    reach(kGenerator, 2);
    // The first write fails: the runtime's code, nothing written, the flags as they were.
    runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
        designName("Monitoring_CheckForMissingFrame_Cam{c}_ResetMissing_Mode").c_str(), T5SIM_ACCESS_SET, 1, -41);
    EXPECT_EQ(setOn(kState, 0), -41);
    EXPECT_EQ(getOn(kState), 2);
    EXPECT_TRUE(writes().empty());
    // A later write fails: the earlier ones stay; the state and the flags stay as they were.
    ASSERT_EQ(setOn(kMode, kExternal), 0);  // stopped: nothing written
    clear();
    runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
        designName("TriggerCam{c}_Generators_EnableQueue_Select").c_str(), T5SIM_ACCESS_SET, 1, -42);
    // The text for this transition is "C1 R C0 E1". C1, the downscale clear and the queue pulse
    // clear succeed before the feed write fails, which gives exactly the three writes expected
    // below.
    EXPECT_EQ(setOn(kState, 0), -42);
    EXPECT_EQ(getOn(kState), 2);
    EXPECT_EQ(writes(), (std::vector<std::string>{w("TriggerCam{c}_PulseFormGenerators_Clear_Mode", 1),
                                                  w("TriggerCam{c}_Downscale_Clear_Mode", 2),
                                                  w("TriggerCam{c}_Generators_ClearQueuePulse_Mode", 1)}));
    expectAccess(kExternal);
    // The switch goes from the pair the block was last given: the same transition runs again.
    clear();
    EXPECT_EQ(setOn(kState, 0), 0);
    // The whole sequence is expected, including the C1 that had already reached the block: a retry
    // does not resume at the write that failed.
    EXPECT_EQ(writes(), expand("C1 R C0 E1"));
}

TEST_P(Modes, TheDefaultsPassLeavesGeneratorModeStopped) {
    EXPECT_EQ(getOn(kMode), kGenerator);
    EXPECT_EQ(getOn(kState), 2);
    expectAccess(kGenerator);
    // Only the start's reset stopped the generator; the defaults pass armed nothing.
    start(camera_.deliverable);
    size_t stops = 0;
    for (const std::string& line : writes()) {
        // w() includes the value, so only writes of 1 count as stops; a write of 0 to the same
        // parameter would not match.
        if (line == w("TriggerCam{c}_Generators_ClearQueuePulse_Mode", 1)) ++stops;
        // The camera number is part of the searched name because the start's writes may include
        // other cameras, which this test makes no claim about.
        EXPECT_EQ(line.find("TriggerCam" + std::to_string(camera_.port) + "_PulseFormGenerators_Enable_Select"),
                  std::string::npos);
        EXPECT_EQ(line.find("TriggerCam" + std::to_string(camera_.port) + "_TriggerMode_SelectExternal"),
                  std::string::npos);
    }
    EXPECT_EQ(stops, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cameras, Modes, ::testing::ValuesIn(kCameras), cameraName);

}  // namespace
}  // namespace veko::test::trigger_tests
