// SDK parameters through the exports of plug-ins started on the simulated board: routing
// and its log lines, the setter procedure on the parameters built so far, the start values
// with and without the defaults pass, and threads on one handle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <set>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/ParameterFixture.h"

namespace veko::test::access_tests {
namespace {

using Routing = Started;

TEST_F(Routing, RefusalsAndTheirLogLines) {
    Dispatcher dispatcher;
    start("Tovika");
    dispatcher.clear();
    // Read-only: -12 with the parameter's name and the process; the port is looked up first.
    EXPECT_EQ(set(2000, 1, 0), -12);
    EXPECT_EQ(set(2000, 1, 3), -12);
    EXPECT_EQ(set(24114, 1, 1), -12);
    EXPECT_EQ(set(2000, 1, 7), -2070);
    EXPECT_EQ(api().Fg_getLastErrorNumber(applet_->handle()), -2070);
    // Unknown ids, negative ones with their sign.
    EXPECT_EQ(set(200222, 1, 1), -2070);
    EXPECT_EQ(set(-5, 1, 2), -2070);
    int32_t status = 0;
    get(0, 0, &status);
    EXPECT_EQ(status, -2070);
    get(100, 4, &status);
    EXPECT_EQ(status, -2070);
    EXPECT_EQ(dispatcher.lines(), (std::vector<std::string>{
                                      "trying to set read-only SDK parameter 'FG_CAMSTATUS' on process 0!",
                                      "trying to set read-only SDK parameter 'FG_CAMSTATUS' on process 3!",
                                      "trying to set read-only SDK parameter 'FG_PARAM_DESCR' on process 1!",
                                      "trying to set unknown SDK parameter '200222' on process 1!",
                                      "trying to set unknown SDK parameter '-5' on process 2!",
                                      "trying to get unknown SDK parameter '0' on process 0!",
                                  }));
    // The process count answers on any port.
    EXPECT_EQ(get(3070, 7), 4);
}

TEST_F(Routing, ParametersADeliverableLacks) {
    Dispatcher dispatcher;
    start("Zumbrel");
    dispatcher.clear();
    int32_t status = 0;
    EXPECT_EQ(set(12030, 0, 1), -2070);  // FG_LUT_ENABLE
    get(12030, 0, &status);
    EXPECT_EQ(status, -2070);
    get(100, 2, &status);  // port 2 has no process here
    EXPECT_EQ(status, -2070);
    EXPECT_EQ(get(3070, 2), 2);
    EXPECT_EQ(dispatcher.lines(), (std::vector<std::string>{
                                      "trying to set unknown SDK parameter '12030' on process 1!",
                                      "trying to get unknown SDK parameter '12030' on process 0!",
                                  }));
    start("Pashel");
    EXPECT_EQ(setDouble(13000, 1.0, 3), -2070);  // FG_SCALINGFACTOR_RED
}

TEST_F(Routing, TextsAreHandedOutOrCopied) {
    start("Tovika");
    // A text cell: type 22 hands out a copy of exactly its length, type 6 fills the caller's buffer.
    char* handed = nullptr;
    ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), 300000, &handed, 2, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    ASSERT_NE(handed, nullptr);
    EXPECT_STREQ(handed, "");
    char* second = nullptr;
    ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), 300000, &second, 2, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_NE(second, handed);
    EXPECT_EQ(api().Fg_freeParameterStringWithType(applet_->handle(), 300000, handed, 2, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_EQ(api().Fg_freeParameterStringWithType(applet_->handle(), 300000, handed, 2, FG_VALUE_TYPE_HANDED_OUT_STRING),
              -2070);
    char buffer[64] = "untouched";
    EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), 900000, buffer, 0, FG_VALUE_TYPE_STRING), 0);
    EXPECT_STREQ(buffer, "");
    // A number read with type 22 is a number: nothing is handed out.
    uint64_t width = 0;
    EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), 100, &width, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_EQ(width, 1024u);
    // Still out when the applet goes: released with it (the sanitizer build checks).
}

// A setter's refusal is the request's answer and its last error; the cell keeps its value.
TEST_F(Routing, SetterRefusalsReachTheCallerUnchanged) {
    start("Tovika");
    EXPECT_EQ(set(100, 512, 3), 0);
    EXPECT_EQ(get(100, 3), 512);
    EXPECT_EQ(set(100, 0, 3), -6000);  // below the least width
    EXPECT_EQ(api().Fg_getLastErrorNumber(applet_->handle()), -6000);
    EXPECT_EQ(get(100, 3), 512);
    EXPECT_EQ(get(100, 2), 1024);
}

using CameraLink = Started;

TEST_F(CameraLink, TimeoutIsTheRuntimesOwnParameterWithTheCameraAsDmaIndex) {
    start("Tovika", 1);
    for (int32_t port = 0; port < 4; ++port) {
        runtime.clearJournal();
        EXPECT_EQ(set(600, 5000 + port, port), 0);
        ASSERT_EQ(runtime.journalSize(), 1u);
        const T5SimCall call = runtime.entry(0);
        EXPECT_EQ(call.id, 600);
        EXPECT_EQ(call.port, port);
        EXPECT_EQ(call.type, kUInt);
        uint32_t value = 0;
        std::memcpy(&value, call.value, sizeof value);
        EXPECT_EQ(value, 5000u + static_cast<uint32_t>(port));
    }
    for (int32_t port = 0; port < 4; ++port) EXPECT_EQ(get(600, port), 5000 + port);
    // Out of range: refused before the runtime is asked.
    runtime.clearJournal();
    for (int32_t bad : {1, -1, 0, 2147483647}) EXPECT_EQ(set(600, bad, 1), -6000) << bad;
    EXPECT_EQ(runtime.journalSize(), 0u);
    EXPECT_EQ(set(600, 2, 1), 0);
    EXPECT_EQ(set(600, 2147483646, 1), 0);
    // The runtime's refusal is the answer, and the cell keeps its value.
    runtime.failCall("Fg_setParameterWithType", 1, -77);
    EXPECT_EQ(set(600, 10, 1), -77);
    EXPECT_EQ(get(600, 1), 2147483646);
}

TEST_F(CameraLink, TriggerPacketModeWritesTheCamerasLink) {
    start("Zumbrel", 1);
    EXPECT_EQ(set(200369, 1, 1), 0);
    EXPECT_EQ(writes("Device1_Process1_Camera_Camera_TxTriggerPacketMode"),
              (std::vector<std::pair<int32_t, uint32_t>>{{1, 1}}));
    EXPECT_EQ(set(200369, 2, 1), -6000);
    EXPECT_EQ(get(200369, 1), 1);
    EXPECT_EQ(get(200369, 0), 0);
}

using ImageSelector = Started;

TEST_F(ImageSelector, PeriodAndPositionKeepThePositionBelowThePeriod) {
    start("Tovika", 1);
    constexpr int32_t kPeriod = 25110, kPosition = 25111;
    EXPECT_EQ(get(kPeriod), 1);
    EXPECT_EQ(get(kPosition), 0);
    EXPECT_EQ(set(kPeriod, 4), 0);
    EXPECT_EQ(set(kPosition, 3), 0);
    EXPECT_EQ(set(kPeriod, 3), -6000);
    EXPECT_EQ(get(kPeriod), 4);
    EXPECT_EQ(set(kPosition, 1), 0);
    EXPECT_EQ(set(kPeriod, 3), 0);
    for (int32_t bad : {0, 257, -1}) EXPECT_EQ(set(kPeriod, bad), -6000) << bad;
    for (int32_t bad : {256, -1, 3}) EXPECT_EQ(set(kPosition, bad), -6000) << bad;
    EXPECT_EQ(set(kPeriod, 256), 0);
    EXPECT_EQ(set(kPosition, 255), 0);
    EXPECT_EQ(writes("Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"),
              (std::vector<std::pair<int32_t, uint32_t>>{{0, 4}, {0, 3}, {0, 256}}));
    EXPECT_EQ(writes("Device1_Process0_ImageSelector_FG_IMG_SELECT_PHASE_Number"),
              (std::vector<std::pair<int32_t, uint32_t>>{{0, 3}, {0, 1}, {0, 255}}));
    // Camera 2 writes its own process, with its number as the port; camera 0 keeps its values.
    EXPECT_EQ(set(kPeriod, 2, 2), 0);
    EXPECT_EQ(writes("Device1_Process2_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"),
              (std::vector<std::pair<int32_t, uint32_t>>{{2, 2}}));
    EXPECT_EQ(get(kPeriod, 0), 256);
}

TEST_F(ImageSelector, AFailedWriteLeavesTheCellAsItWas) {
    start("Nobrath", 1);
    auto failAccess = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
    ASSERT_NE(failAccess, nullptr);
    EXPECT_EQ(failAccess("Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor", T5SIM_ACCESS_SET, 1, -41), 0);
    EXPECT_EQ(set(25110, 8), -41);
    EXPECT_EQ(get(25110), 1);
    EXPECT_EQ(set(25110, 8), 0);
    EXPECT_EQ(get(25110), 8);
}

// Every cell whose getter answers the cell, straight after a start, with and without the
// defaults pass (which gives each cell it sets the value the cell starts with). The getters
// that read the design or compute their answer are checked in their features' tests.
TEST_F(Started, StartValuesOfEveryCell) {
    struct Value {
        int32_t id;
        double value;
        bool isDouble = false;
    };
    const Value tovika[] = {
    {600, 1000000},  // FG_TIMEOUT
    {200368, 785},  // FG_PIXELFORMAT
    {200369, 0},  // FG_CXP_TRIGGER_PACKET_MODE
    {900001, 0},  // FG_DEBUGSOURCE
    {900002, 0},  // FG_DEBUGINENABLE
    {900003, 1},  // FG_DEBUGINSERT
    {900011, 0},  // FG_DEBUGWRITEFLAG
    {900004, 0},  // FG_DEBUGOUTENABLE
    {300112, 0},  // FG_VANTAGEPOINT
    {200220, 1024},  // FG_SENSORWIDTH
    {200221, 1024},  // FG_SENSORHEIGHT
    {100, 1024},  // FG_WIDTH
    {200, 1024},  // FG_HEIGHT
    {300, 0},  // FG_XOFFSET
    {400, 0},  // FG_YOFFSET
    {700, 2},  // FG_FORMAT
    {4010, 1},  // FG_BITALIGNMENT
    {200396, 0},  // FG_CUSTOM_BIT_SHIFT_RIGHT
    {30099, 0},  // FG_CAMERASIMULATOR_ENABLE
    {30102, 1024},  // FG_CAMERASIMULATOR_WIDTH
    {30105, 0},  // FG_CAMERASIMULATOR_LINE_GAP
    {200322, 1024},  // FG_CAMERASIMULATOR_HEIGHT
    {200325, 0},  // FG_CAMERASIMULATOR_FRAME_GAP
    {200326, 3},  // FG_CAMERASIMULATOR_PATTERN
    {200356, 0},  // FG_CAMERASIMULATOR_PATTERN_OFFSET
    {200327, 1},  // FG_CAMERASIMULATOR_ROLL
    {200328, 2},  // FG_CAMERASIMULATOR_SELECT_MODE
    {30106, 40.0, true},  // FG_CAMERASIMULATOR_PIXEL_FREQUENCY
    {200329, 10240.0, true},  // FG_CAMERASIMULATOR_LINERATE
    {200352, 10.0, true},  // FG_CAMERASIMULATOR_FRAMERATE
    {200355, 0},  // FG_CAMERASIMULATOR_TRIGGER_MODE
    {25110, 1},  // FG_IMG_SELECT_PERIOD
    {25111, 0},  // FG_IMG_SELECT
    {12030, 0},  // FG_LUT_ENABLE
    {110017, 3},  // FG_LUT_TYPE
    {300004, 0.0, true},  // FG_PROCESSING_OFFSET
    {300002, 1.0, true},  // FG_PROCESSING_GAIN
    {300003, 1.0, true},  // FG_PROCESSING_GAMMA
    {300005, 0},  // FG_PROCESSING_INVERT
    {13030, 1.0, true},  // FG_SCALINGFACTOR_GREEN
    {13000, 1.0, true},  // FG_SCALINGFACTOR_RED
    {13010, 1.0, true},  // FG_SCALINGFACTOR_BLUE
    {300200, 1},  // FG_AREATRIGGERMODE
    {300201, 2},  // FG_TRIGGERSTATE
    {90, 8.0, true},  // FG_TRIGGER_FRAMESPERSECOND
    {300203, 1},  // FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR
    {300204, 1.0, true},  // FG_TRIGGERIN_DEBOUNCE
    {8110, 0},  // FG_TRIGGERIN_SRC
    {8116, 0},  // FG_TRIGGERIN_POLARITY
    {300205, 1},  // FG_TRIGGERIN_DOWNSCALE
    {300206, 0},  // FG_TRIGGERIN_DOWNSCALE_PHASE
    {8800, 1},  // FG_SENDSOFTWARETRIGGER
    {200398, 0},  // FG_TRIGGERIN_STATS_SOURCE
    {200399, 0},  // FG_TRIGGERIN_STATS_POLARITY
    {300208, 1},  // FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR
    {300212, 1},  // FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR
    {300213, 1},  // FG_TRIGGER_MULTIPLY_PULSES
    {300214, 0},  // FG_TRIGGERQUEUE_MODE
    {300240, 2047},  // FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD
    {300241, 2},  // FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD
    {300216, 1},  // FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE
    {300217, 0},  // FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE
    {300218, 0.0, true},  // FG_TRIGGER_PULSEFORMGEN0_DELAY
    {300219, 4.0, true},  // FG_TRIGGER_PULSEFORMGEN0_WIDTH
    {300220, 1},  // FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE
    {300221, 0},  // FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE
    {300222, 0.0, true},  // FG_TRIGGER_PULSEFORMGEN1_DELAY
    {300223, 4.0, true},  // FG_TRIGGER_PULSEFORMGEN1_WIDTH
    {300224, 1},  // FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE
    {300225, 0},  // FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE
    {300226, 0.0, true},  // FG_TRIGGER_PULSEFORMGEN2_DELAY
    {300227, 4.0, true},  // FG_TRIGGER_PULSEFORMGEN2_WIDTH
    {300228, 1},  // FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE
    {300229, 0},  // FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE
    {300230, 0.0, true},  // FG_TRIGGER_PULSEFORMGEN3_DELAY
    {300231, 4.0, true},  // FG_TRIGGER_PULSEFORMGEN3_WIDTH
    {200338, 0},  // FG_TRIGGERCAMERA_OUT_SELECT
    {200330, 4},  // FG_TRIGGERCAMERA_GPO0
    {200331, 4},  // FG_TRIGGERCAMERA_GPO1
    {200332, 4},  // FG_TRIGGERCAMERA_GPO2
    {200333, 4},  // FG_TRIGGERCAMERA_GPO3
    {200334, 4},  // FG_TRIGGERCAMERA_GPO4
    {200335, 4},  // FG_TRIGGERCAMERA_GPO5
    {200336, 4},  // FG_TRIGGERCAMERA_GPO6
    {200337, 4},  // FG_TRIGGERCAMERA_GPO7
    {200384, 60},  // FG_TRIGGEROUT_SELECT_GPO_0
    {200385, 64},  // FG_TRIGGEROUT_SELECT_GPO_1
    {200386, 76},  // FG_TRIGGEROUT_SELECT_GPO_2
    {200387, 80},  // FG_TRIGGEROUT_SELECT_GPO_3
    {200388, 5},  // FG_TRIGGEROUT_SELECT_GPO_4
    {200389, 5},  // FG_TRIGGEROUT_SELECT_GPO_5
    {200390, 5},  // FG_TRIGGEROUT_SELECT_GPO_6
    {200391, 5},  // FG_TRIGGEROUT_SELECT_GPO_7
    {200392, 60},  // FG_TRIGGEROUT_SELECT_FRONT_GPO_0
    {200393, 64},  // FG_TRIGGEROUT_SELECT_FRONT_GPO_1
    {300236, 0},  // FG_TRIGGEROUT_STATS_SOURCE
    {300238, 1},  // FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR
    {300249, 1},  // FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR
    {300242, 0},  // FG_TRIGGER_OUTPUT_EVENT_SELECT
    };
    const std::set<int32_t> computed = {
        90,                                                      // frame rate: from the generator's period
        300204,                                                  // debounce: from the design's prescaler
        300218, 300219, 300222, 300223, 300226, 300227, 300230, 300231,  // pulse-form delays and widths
        30102, 30106, 200329, 200352,                            // simulator width and rates: applied and computed
        900002, 900004,                                          // debug enables: the module's operation mode
    };
    struct Family {
        const char* name;
        int32_t pixelFormat, format;
        // GPO 0 to 7, front GPO 0 and 1: the construction values, and after the defaults pass,
        // where the last camera's call translates the generators it names into its own.
        std::vector<int32_t> outputs, outputsAfterDefaults;
    };
    const Family families[] = {
        {"Tovika", 785, 2, {60, 64, 76, 80, 5, 5, 5, 5, 60, 64}, {60, 64, 76, 80, 5, 5, 5, 5, 60, 64}},
        {"Ostavin", 1025, 2, {60, 61, 5, 5, 6, 7, 5, 5, 60, 64}, {60, 61, 5, 5, 64, 65, 5, 5, 60, 64}},
        {"Yarrowin", 257, 3, {60, 61, 5, 5, 5, 5, 5, 5, 60, 61}, {60, 61, 5, 5, 5, 5, 5, 5, 60, 61}},
    };
    for (const Family& family : families) {
        for (int32_t flags : {0, 1}) {
            SCOPED_TRACE(std::string(family.name) + " flags " + std::to_string(flags));
            start(family.name, flags);
            // The defaults pass gives the runtime the timeout once per camera; without it nothing.
            const int32_t cameras = get(3070);
            EXPECT_EQ(setsOfId(600), flags == 0 ? static_cast<size_t>(cameras) : 0u);
            for (int32_t port = 0; port < cameras; ++port) {
                for (const Value& v : tovika) {
                    if (v.id >= 13000 && v.id <= 13030 && family.format == 3) continue;  // no white balance in gray
                    if (v.id >= 200384 && v.id <= 200393) continue;                     // by camera count, below
                    if (computed.count(v.id) != 0) continue;
                    if (v.isDouble) EXPECT_EQ(getDouble(v.id, port), v.value) << v.id;
                    else if (v.id == 200368) EXPECT_EQ(get(v.id, port), family.pixelFormat);
                    else if (v.id == 700) EXPECT_EQ(get(v.id, port), family.format);
                    else if (v.id == 12030 && std::string(family.name) == "Yarrowin") continue;
                    else EXPECT_EQ(get(v.id, port), static_cast<int32_t>(v.value)) << v.id;
                }
                const auto& outputs = flags == 0 ? family.outputsAfterDefaults : family.outputs;
                for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(get(200384 + i, port), outputs[i]) << i;
            }
        }
    }
}

TEST_F(Started, ThreadsOnEveryPortOfOneHandle) {
    start("Tovika", 1);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int32_t port = 0; port < 4; ++port) {
        threads.emplace_back([&, port] {
            for (int32_t i = 0; i < 200; ++i) {
                int32_t period = 2 + (i % 100), position = 0, timeout = 1000 + i;
                void* h = applet_->handle();
                if (api().Fg_setParameterWithType(h, 25111, &position, port, kUInt) != 0) ++failures;
                if (api().Fg_setParameterWithType(h, 25110, &period, port, kUInt) != 0) ++failures;
                if (api().Fg_setParameterWithType(h, 600, &timeout, port, kUInt) != 0) ++failures;
                int32_t read = 0;
                if (api().Fg_getParameterWithType(h, 25110, &read, port, kUInt) != 0 || read != period) ++failures;
                if (api().Fg_getParameterWithType(h, 600, &read, port, kUInt) != 0 || read != timeout) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace veko::test::access_tests
