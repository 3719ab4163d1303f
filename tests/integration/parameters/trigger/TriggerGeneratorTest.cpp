// The trigger generator, the pulse-form generators, the queue, the clears and the software
// trigger of one camera, through the exports of a started plug-in: what each setter writes to
// the trigger process, in order, on the camera's port, for both trigger clocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "integration/parameters/trigger/TriggerFixture.h"

namespace veko::test::trigger_tests {
namespace {

// Drives the trigger setters of one camera and compares the writes they cause, as text lines, with
// an expected list. SetUp starts the plug-in with an empty journal; setOn and setRealOn go through
// the plug-in, writes() turns the journal into lines, and w() builds the expected ones for the
// same camera. Where the list is compared whole, a missing, extra or swapped write fails the test.
// Tests call clear() between phases, so that a refused setting can be shown to write nothing. Many
// expected numbers depend on the trigger clock, which fineClock() tells apart.
constexpr int32_t kFps = 90, kMultiply = 300213, kQueueMode = 300214, kOnThreshold = 300240, kOffThreshold = 300241;
constexpr int32_t kOutSelect = 200338, kExceededClear = 300203, kMissingClear = 300249;
// Each pulse-form generator owns four consecutive ids: downscale, phase, delay and width.
// Generator 2 starts at 300224, so its delay is 300226.
constexpr int32_t delayId(int32_t g) { return 300218 + 4 * g; }
constexpr int32_t widthId(int32_t g) { return 300219 + 4 * g; }
constexpr int32_t downscaleId(int32_t g) { return 300216 + 4 * g; }
constexpr int32_t phaseId(int32_t g) { return 300217 + 4 * g; }
constexpr const char* kMinimumPeriod = "TriggerCam{c}_Generators_Generator_MinimumPeriod_Number";

class Generator : public Trigger, public ::testing::WithParamInterface<Camera> {
protected:
    void SetUp() override { startCamera(GetParam()); }
    // Software mode, active, the queue as asked; the journal cleared.
    void armSoftware(bool queue) {
        // The mode is switched while the generator is still stopped from the start, when the
        // switch itself writes nothing; state 0 then activates it.
        ASSERT_EQ(setOn(kMode, 4), 0);
        ASSERT_EQ(setOn(kState, 0), 0);
        ASSERT_EQ(setOn(kQueueMode, queue ? 1 : 0), 0);
        clear();
    }
    // The lowest frequency has a period of 2^32 clock ticks: 160 MHz / 2^32 is 0.0372529 Hz, 125
    // MHz / 2^32 is 0.0291038 Hz. The highest has ten ticks, 16 MHz or 12.5 MHz.
    double minimum() const { return fineClock() ? 0.03725290298461914 : 0.0291038304567337; }
    double maximum() const { return fineClock() ? 15999999.999999998 : 12500000.0; }
    void seed(const char* name, const char* text) {
        ASSERT_EQ(runtimeControl<decltype(&t5sim_seedValue)>("t5sim_seedValue")(designName(name).c_str(), text), 0);
    }
    void seedNotBusy() {
        ASSERT_EQ(runtimeControl<decltype(&t5sim_seedValue)>("t5sim_seedValue")(
                      designName("TriggerCam{c}_Generators_Generator_MaximumReached_Status").c_str(), "1"),
                  0);
    }
};

TEST_P(Generator, FrequencyWritesTheMinimumPeriodAndReadsBackThroughTheClock) {
    ASSERT_EQ(setRealOn(kFps, 8.0), 0);
    EXPECT_EQ(getRealOn(kFps), fineClock() ? 8.0 : 8.000000000000002);
    ASSERT_EQ(setRealOn(kFps, minimum()), 0);
    // Ten periods are shorter than any width the setters accept (1 us over a downscale of 7).
    EXPECT_EQ(setRealOn(kFps, maximum()), -2079);
    // The register gets nine ticks fewer than the period: 160 MHz / 8 Hz is 20000000, written as
    // 19999991, and 2^32 becomes 4294967287. On the slower clock 15625000 becomes 15624990, one
    // tick lower still, and the frequency read back differs from 8 in its last digits.
    EXPECT_EQ(writes(), (std::vector<std::string>{w(kMinimumPeriod, period8Hz()), w(kMinimumPeriod, 4294967287u)}));
    // Without the defaults pass the design's delays and widths are 0: the highest frequency fits.
    start(camera_.deliverable, 1);
    ASSERT_EQ(setRealOn(kFps, maximum()), 0);
    // Ten ticks less nine leave 1. Only the last line is compared, because the start puts writes
    // of its own into the journal.
    EXPECT_EQ(writes().back(), w(kMinimumPeriod, 1));
    // Outside the limits, NaN and infinity: refused, nothing written, the cache kept.
    clear();
    // The first two lie one representable double outside the limits, so the limits are compared
    // without tolerance.
    for (double refused : {std::nextafter(minimum(), 0.0), std::nextafter(maximum(), 1e9), 0.0, -8.0,
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(setRealOn(kFps, refused), -6000) << refused;
    EXPECT_TRUE(writes().empty());
    EXPECT_DOUBLE_EQ(getRealOn(kFps), maximum());
}

TEST_P(Generator, DelayAndWidthAreCountedInClockPeriods) {
    const uint32_t four = fineClock() ? 640 : 500;
    // A count of 0 is raised to 1. 0.003 us is 0.48 or 0.375 of a tick, rounds to 0 and is raised
    // as well, so the delay reads back as one tick, 0.00625 or 0.008 us.
    ASSERT_EQ(setRealOn(delayId(2), 0.0), 0);
    ASSERT_EQ(setRealOn(delayId(2), 0.003), 0);  // below half a period
    ASSERT_EQ(setRealOn(widthId(3), 4.0), 0);
    ASSERT_EQ(setRealOn(delayId(0), 1.0), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{
                            w("TriggerCam{c}_PulseFormGenerators_PulseFormGenerator2_Delay_Delay_Width", 1),
                            w("TriggerCam{c}_PulseFormGenerators_PulseFormGenerator2_Delay_Delay_Width", 1),
                            w("TriggerCam{c}_PulseFormGenerators_PulseFormGenerator3_Width_Width", four),
                            w("TriggerCam{c}_PulseFormGenerators_PulseFormGenerator0_Delay_Delay_Width",
                              fineClock() ? 160 : 125)}));
    // The getters read the design.
    EXPECT_EQ(getRealOn(delayId(0)), 1.0);
    EXPECT_EQ(getRealOn(delayId(2)), fineClock() ? 0.00625 : 0.008);
    EXPECT_EQ(getRealOn(widthId(3)), 4.0);
    clear();
    // Out of range, NaN, and a count the 32-bit parameter cannot hold (a delay too, where its
    // range reaches that far): -6000, nothing written.
    const double wrap = fineClock() ? 26843545.6 : 34359738.368;  // 2^32 periods
    // A delay may not exceed 3.4e7 us. The fast clock wraps at about 2.68e7 us, inside that range,
    // so there the tick count refuses the value; the slow clock wraps at about 3.44e7 us, where
    // the range already does.
    for (const auto& [id, value] : std::vector<std::pair<int32_t, double>>{
             {widthId(0), 0.5}, {widthId(0), 6.8e7 + 1}, {delayId(1), -1.0}, {delayId(1), 3.4e7 + 1},
             {delayId(1), std::numeric_limits<double>::quiet_NaN()}, {widthId(1), wrap}, {delayId(1), wrap}})
        EXPECT_EQ(setRealOn(id, value), -6000) << id << " " << value;
    // Just below the wrap the count fits and the next check answers: the width is far above the
    // 125000 us period of 8 Hz. Range comes first, timing second, the write last.
    EXPECT_EQ(setRealOn(widthId(1), std::nextafter(wrap, 0.0) - 0.01), -2079);  // fits, but not the timing
    EXPECT_TRUE(writes().empty());
}

TEST_P(Generator, TimingIsCheckedStrictlyAgainstTheTriggerPeriod) {
    // 8 Hz: 125000 us; generator 0 at downscale 1 and width 4.
    ASSERT_EQ(setRealOn(delayId(0), 124999.0), 0);
    clear();
    EXPECT_EQ(setRealOn(delayId(0), 125000.0), -2079);
    EXPECT_EQ(setRealOn(widthId(0), 125000.0), -2079);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(getRealOn(delayId(0)), 124999.0);

    ASSERT_EQ(setRealOn(delayId(0), 100000.0), 0);
    // 10 Hz has a period of 100000 us, equal to the delay and so refused. A downscale of 2 halves
    // the delay's share to 50000 us, and the same frequency passes.
    EXPECT_EQ(setRealOn(kFps, 10.0), -2079);
    EXPECT_EQ(getRealOn(kFps), fineClock() ? 8.0 : 8.000000000000002);
    ASSERT_EQ(setOn(downscaleId(0), 2), 0);
    EXPECT_EQ(setRealOn(kFps, 10.0), 0);

    // 1000 Hz with a width of 2500 us: downscale 2 gives 1250 us, not below 1000.
    ASSERT_EQ(setOn(downscaleId(1), 3), 0);
    ASSERT_EQ(setRealOn(delayId(0), 0.0), 0);
    ASSERT_EQ(setRealOn(kFps, 1000.0), 0);
    ASSERT_EQ(setRealOn(widthId(1), 2500.0), 0);
    clear();
    // A downscale that breaks the timing rule gives -2078, while a frequency, delay or width gives
    // -2079.
    EXPECT_EQ(setOn(downscaleId(1), 2), -2078);
    EXPECT_EQ(getOn(downscaleId(1)), 3);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(setOn(downscaleId(1), 4), 0);
    EXPECT_EQ(writes(), std::vector<std::string>{
                            w("TriggerCam{c}_PulseFormGenerators_PulseFormGenerator1_Downscale_Downscale", 4)});
}

TEST_P(Generator, DownscaleAndPhaseKeepTheirPairAndLimits) {
    for (int32_t refused : {0, 8, -1}) EXPECT_EQ(setOn(downscaleId(3), refused), -6000) << refused;
    ASSERT_EQ(setOn(downscaleId(3), 5), 0);
    // The phase counts from 0 and the register from 1, so phase 4 is written as 5. The phase must
    // stay below the downscale: 5 is refused at downscale 5, and downscale 4 is refused while the
    // phase is 4. The limits in the parameter info move with the partner's value.
    ASSERT_EQ(setOn(phaseId(3), 4), 0);
    EXPECT_EQ(setOn(phaseId(3), 5), -6000);
    EXPECT_EQ(setOn(phaseId(3), -1), -6000);
    EXPECT_EQ(setOn(downscaleId(3), 4), -6000);
    EXPECT_EQ(writes(), (std::vector<std::string>{
                            w("TriggerCam{c}_PulseFormGenerators_PulseFormGenerator3_Downscale_Downscale", 5),
                            w("TriggerCam{c}_PulseFormGenerators_PulseFormGenerator3_Downscale_SelectedPulse", 5)}));
    EXPECT_EQ(node(phaseId(3))->u.integer.maximum, 4);
    EXPECT_EQ(node(downscaleId(3))->u.integer.minimum, 5);
}

TEST_P(Generator, MultiplierThresholdsAndCameraTrigger) {
    // Going up from 1 to 4, the downscale is written before the selected pulse; going down from 4
    // to 2, the selected pulse goes first. Either way the selected pulse does not exceed the
    // downscale between the two writes.
    ASSERT_EQ(setOn(kMultiply, 4), 0);
    ASSERT_EQ(setOn(kMultiply, 2), 0);
    ASSERT_EQ(setOn(kOnThreshold, 2047), 0);
    ASSERT_EQ(setOn(kOffThreshold, 2), 0);
    ASSERT_EQ(setOn(kOutSelect, 6), 0);   // this camera's generator 0, inverted
    ASSERT_EQ(setOn(kOutSelect, 50), 0);  // camera A's generator 0
    const uint32_t ownGenerator0 = camera_.port == 0 ? 0 : 4;
    EXPECT_EQ(writes(), (std::vector<std::string>{
                            w("TriggerCam{c}_Generators_Sequence_Downscale", 4),
                            w("TriggerCam{c}_Generators_Sequence_SelectedPulse", 4),
                            w("TriggerCam{c}_Generators_ClearDownscale_Mode", 2),
                            w("TriggerCam{c}_Generators_Sequence_SelectedPulse", 2),
                            w("TriggerCam{c}_Generators_Sequence_Downscale", 2),
                            w("TriggerCam{c}_Generators_ClearDownscale_Mode", 2),
                            w("TriggerCam{c}_Hysteresis_OnLevel_Number", 2047),
                            w("TriggerCam{c}_Hysteresis_OffLevel_Number", 2),
                            w("TriggerOutput_CameraControl{c}_SelectTrigger_Select_Select_Value", ownGenerator0),
                            w("TriggerOutput_CameraControl{c}_SelectTrigger_Polarity_Invert", 1),
                            w("TriggerOutput_CameraControl{c}_SelectTrigger_Select_Select_Value", 0),
                            w("TriggerOutput_CameraControl{c}_SelectTrigger_Polarity_Invert", 0)}));
    clear();
    const bool fourCameras = fineClock();
    for (const auto& [id, value] : std::vector<std::pair<int32_t, int32_t>>{
             {kMultiply, 0}, {kMultiply, 65536}, {kMultiply, -1}, {kOnThreshold, 1}, {kOnThreshold, 2048},
             {kOffThreshold, 1}, {kOffThreshold, 2048}, {kOutSelect, 84}, {kOutSelect, -1}})
        EXPECT_EQ(setOn(id, value), -6000) << id << " " << value;
    EXPECT_EQ(setOn(kOutSelect, 72), fourCameras ? 0 : -6000);  // camera D's generator 0
    if (fourCameras)
        EXPECT_EQ(writes(), (std::vector<std::string>{
                                w("TriggerOutput_CameraControl{c}_SelectTrigger_Select_Select_Value", 25),
                                w("TriggerOutput_CameraControl{c}_SelectTrigger_Polarity_Invert", 0)}));
    else EXPECT_TRUE(writes().empty());
    EXPECT_EQ(getOn(kMultiply), 2);
}

TEST_P(Generator, ClearsWriteOnePulseEachTime) {
    for (int32_t id : {kExceededClear, kMissingClear}) {
        EXPECT_EQ(setOn(id, 0), -6000);
        EXPECT_EQ(setOn(id, 2), -6000);
        // The second 1 has to write again although the value is the same, because each write is a
        // new pulse.
        EXPECT_EQ(setOn(id, 1), 0);
        EXPECT_EQ(setOn(id, 1), 0);
    }
    EXPECT_EQ(writes(), (std::vector<std::string>{
                            w("Monitoring_ClearOverrideCam{c}_Mode", 2), w("Monitoring_ClearOverrideCam{c}_Mode", 2),
                            w("Monitoring_ClearMissingFrame_Cam{c}_Mode", 2),
                            w("Monitoring_ClearMissingFrame_Cam{c}_Mode", 2)}));
}

// The queue's depth and enable follow the setting in every mode; only the queued modes check
// the frequency again, and the minimum period stays the frequency's.
TEST_P(Generator, QueueModeWritesTheQueueInEveryMode) {
    const int32_t sendNode = kSend;
    const std::vector<std::string> on = {w("TriggerCam{c}_Generators_Queue_QueueFullValue_Number", 2040),
                                         w("TriggerCam{c}_Generators_Queue_QueueEnabled_Select", 1)};
    const std::vector<std::string> off = {w("TriggerCam{c}_Generators_Queue_QueueFullValue_Number", 1),
                                          w("TriggerCam{c}_Generators_Queue_QueueEnabled_Select", 0)};
    ASSERT_EQ(setOn(kQueueMode, 1), 0);  // generator mode
    EXPECT_EQ(writes(), on);
    EXPECT_EQ(getOn(kQueueMode), 1);
    EXPECT_EQ(node(sendNode)->u.integer.maximum, 2040);
    clear();
    EXPECT_EQ(setOn(kQueueMode, 2), -6000);
    ASSERT_EQ(setOn(kQueueMode, 0), 0);
    EXPECT_EQ(writes(), off);
    EXPECT_EQ(node(sendNode)->u.integer.maximum, 1);

    ASSERT_EQ(setOn(kMode, 4), 0);  // stopped: the mode switch writes nothing
    clear();
    // In software mode, turning the queue on first repeats the frequency's minimum period; turning
    // it off writes only the queue's depth and enable.
    ASSERT_EQ(setOn(kQueueMode, 1), 0);
    ASSERT_EQ(setOn(kQueueMode, 0), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{w(kMinimumPeriod, period8Hz()), on[0], on[1], off[0], off[1]}));
}

TEST_P(Generator, SoftwareTriggerErrorsInEveryModeAndState) {
    seedNotBusy();
    std::vector<int32_t> modes = {1, 2, 4};
    if (camera_.port != 0) modes.push_back(3);
    for (int32_t mode : modes) {
        for (int32_t state : {0, 1, 2}) {
            ASSERT_EQ(setOn(kState, 2), 0);
            ASSERT_EQ(setOn(kMode, mode), 0);
            ASSERT_EQ(setOn(kState, state), 0);
            // The mode is judged before the state, so a stopped camera in another mode still gets
            // -2140. The range comes before both: 0 and 2 give -6000 in every combination.
            const int32_t expected = mode != 4 ? -2140 : state != 0 ? -2141 : 0;
            clear();
            EXPECT_EQ(setOn(kSend, 0), -6000) << mode << " " << state;
            EXPECT_EQ(setOn(kSend, 2), -6000) << mode << " " << state;  // queue off: one pulse at a time
            EXPECT_EQ(setOn(kSend, 1), expected) << mode << " " << state;
            EXPECT_EQ(writes().size(), expected == 0 ? 1u : 0u);
            EXPECT_EQ(getOn(kSend), 1);
        }
    }
}

TEST_P(Generator, SoftwareTriggerQueueAndBusy) {
    armSoftware(false);
    seed("TriggerCam{c}_Generators_Generator_MaximumReached_Status", "0");
    EXPECT_EQ(setOn(kSend, 1), -60);  // the generator has not reached its maximum: busy
    seed("TriggerCam{c}_Generators_Generator_MaximumReached_Status", "1");
    seed("TriggerCam{c}_Generators_QueueValue_Status", "3");
    EXPECT_EQ(setOn(kSend, 1), -60);  // pulses wait in the queue
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(getOn(kSend), 1);
    ASSERT_EQ(setOn(kQueueMode, 1), 0);
    clear();
    EXPECT_EQ(setOn(kSend, 2041), -6000);
    // The queue value is still seeded as 3, which meant busy while the queue was off. The 2040
    // pulses arrive as 2040 separate writes.
    EXPECT_EQ(setOn(kSend, 2040), 0);  // no busy test with the queue on
    EXPECT_EQ(getOn(kSend), 2040);
    const std::vector<std::string> sent = writes();
    ASSERT_EQ(sent.size(), 2040u);
    for (const std::string& pulse : sent) ASSERT_EQ(pulse, w("TriggerCam{c}_TriggerMode_SoftwareTrigger_Mode", 2));
    // A failed pulse write: the runtime's code, the pulses before it stay sent, the cache goes back.
    runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
        designName("TriggerCam{c}_TriggerMode_SoftwareTrigger_Mode").c_str(), T5SIM_ACCESS_SET, 3, -77);
    clear();
    // The third write fails, so two of the five pulses are listed by writes(), which leaves out
    // failed calls, and the reading returns to 2040, not to 1.
    EXPECT_EQ(setOn(kSend, 5), -77);
    EXPECT_EQ(writes().size(), 2u);
    EXPECT_EQ(getOn(kSend), 2040);
}

TEST_P(Generator, SoftwarePulsesAreSpacedInNanoseconds) {
    armSoftware(true);
    ASSERT_EQ(setOn(kSend, 50), 0);
    std::vector<uint64_t> starts;
    for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
        const T5SimCall call = runtime.entry(i);
        if (std::string(call.function) == "Fg_setParameterWithType") starts.push_back(call.timestampNs);
    }
    ASSERT_EQ(starts.size(), 50u);
    // Ten ticks of the slower clock are 80 ns; ten of the faster are 62.5 ns, so 60 is just below.
    // Only this lower bound is checked, since longer gaps do no harm here.
    const uint64_t spacing = fineClock() ? 60 : 80;
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], spacing) << i;
}

TEST_P(Generator, LowestAndHighestFrequencyRestartCleanly) {
    // The value read back leaves the limits in its last bit; the restarts set it again clamped.
    for (const auto& [hz, ticks] : {std::pair{minimum(), 4294967287u}, std::pair{maximum(), 1u}}) {
        start(camera_.deliverable, 1);  // delays and widths 0, so the highest frequency fits
        ASSERT_EQ(setRealOn(kFps, hz), 0);
        clear();
        EXPECT_EQ(setOn(kState, 0), 0);  // generator start
        EXPECT_EQ(setOn(kState, 2), 0);
        EXPECT_EQ(setOn(kMode, 4), 0);
        EXPECT_EQ(setOn(kState, 0), 0);  // queued restart
        EXPECT_EQ(setOn(kQueueMode, 1), 0);
        size_t periods = 0;
        for (const std::string& line : writes())
            if (line.find("MinimumPeriod") != std::string::npos) {
                EXPECT_EQ(line, w(kMinimumPeriod, ticks));
                ++periods;
            }
        // The period is written at the generator's start, at the queued restart and when the queue
        // is turned on; the stop and the mode switch add none.
        EXPECT_EQ(periods, 3u);
    }
}

TEST_P(Generator, AFailedWriteRestoresTheCache) {
    runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
        designName(kMinimumPeriod).c_str(), T5SIM_ACCESS_SET, 1, -33);
    EXPECT_EQ(setRealOn(kFps, 100.0), -33);
    EXPECT_EQ(getRealOn(kFps), fineClock() ? 8.0 : 8.000000000000002);
    runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
        designName("TriggerCam{c}_PulseFormGenerators_PulseFormGenerator1_Width_Width").c_str(), T5SIM_ACCESS_GET, 1,
        -34);
    EXPECT_EQ(setRealOn(delayId(1), 5.0), -34);  // the timing check reads the width
    EXPECT_EQ(setOn(downscaleId(1), 2), 0);
    runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
        designName("TriggerCam{c}_Generators_Sequence_SelectedPulse").c_str(), T5SIM_ACCESS_SET, 1, -35);
    // The downscale of 3 has already reached the runtime when the selected pulse fails. The cached
    // multiplier still goes back to 1, so the next attempt again counts as an increase.
    EXPECT_EQ(setOn(kMultiply, 3), -35);
    EXPECT_EQ(getOn(kMultiply), 1);
    clear();
    EXPECT_EQ(setOn(kMultiply, 3), 0);  // from 1 again: the downscale first
    EXPECT_EQ(writes().front(), w("TriggerCam{c}_Generators_Sequence_Downscale", 3));
}

INSTANTIATE_TEST_SUITE_P(Cameras, Generator, ::testing::ValuesIn(kCameras), cameraName);

// The start leaves every camera's generator stopped, its pulse-form generators released.
TEST_F(Trigger, StartResetsEveryCamerasTrigger) {
    for (const auto& [deliverable, cameras, process] : {std::tuple{"Tovika", 4, 4}, std::tuple{"Zumbrel", 2, 2}}) {
        // Started without the defaults pass, so the lines found for a camera are those of the
        // reset. The journal is not cleared afterwards, because the start's own writes are what is
        // tested.
        start(deliverable, 1);
        for (int32_t c = 0; c < cameras; ++c) {
            // Set directly, because startCamera() would start again and clear the journal;
            // writes() and w() take the process and port from here.
            camera_ = {deliverable, c, process};
            std::vector<std::string> own;
            for (const std::string& line : writes())
                if (line.find("TriggerCam" + std::to_string(c) + "_") == 0) own.push_back(line);
            // The clear is held at 1 while the queue is emptied and released last.
            EXPECT_EQ(own, (std::vector<std::string>{w("TriggerCam{c}_PulseFormGenerators_Clear_Mode", 1),
                                                     w("TriggerCam{c}_Generators_ClearQueuePulse_Mode", 1),
                                                     w("TriggerCam{c}_PulseFormGenerators_Clear_Mode", 0)}))
                << deliverable << " " << c;
        }
    }
}

}  // namespace
}  // namespace veko::test::trigger_tests
