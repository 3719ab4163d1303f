/*
 * Describes the area trigger's part of the parameter-information tree as constant tables and hands
 * them to the builder shared by the deliverable families. Rows name their parent category by index
 * and carry either fixed limits or a reference number. The resolve function turns such a reference
 * into a real limit, using the trigger period of the variant being built. Static assertions tie
 * the category list to its indices and the repeated rows to consecutive SDK ids, so a mismatch
 * stops compilation instead of producing wrong nodes.
 */
#include "parameters/info/AreaScanParameterTree.h"

#include <algorithm>
#include <iterator>

#include "parameters/TriggerDebounce.h"
#include "parameters/info/ParameterTree.h"
#include "parameters/info/SharedTreeRows.h"

namespace veko::parameters {
namespace {

using namespace treerows;

// Categories of the area trigger; a row names its parent by this index.
namespace cat {
// The enumerators are positions in kAreaScanCategories, so both lists must keep the same order.
// Count comes last and is the number of categories, not a category itself.
enum : CategoryIndex {
    Trigger, TriggerInput, External, SoftwareTrigger, TriggerInputStatistics, Sequencer, Queue, PulseFormGenerator,
    CameraOutSignalMapping, DigitalOutput, DigitalOutputStatistics, OutputEvent, Count
};
}  // namespace cat

// An entry's second field is the index of its parent, which stands earlier in the list. Two
// entries are called Statistics and differ only by that parent, so rows must refer to them by
// index and not by name. The pulse form generator is the only entry with the flag set and with {k}
// in its name.
constexpr CategoryDef kAreaScanCategories[] = {
    {"Trigger", kTopLevel, false},
    {"Trigger Input", cat::Trigger, false},
    {"External", cat::TriggerInput, false},
    {"Software Trigger", cat::TriggerInput, false},
    {"Statistics", cat::TriggerInput, false},
    {"Sequencer", cat::Trigger, false},
    {"Queue", cat::Trigger, false},
    {"Pulse Form Generator {k}", cat::Trigger, true},
    {"Camera Out Signal Mapping", cat::Trigger, false},
    {"Digital Output", cat::Trigger, false},
    {"Statistics", cat::DigitalOutput, false},
    {"Output Event", cat::Trigger, false},
};
// Catches a category added to only one of the two lists. It does not notice two entries that
// changed places, which would silently move rows under another parent.
static_assert(std::size(kAreaScanCategories) == cat::Count);

// Limits that come from the deliverable's trigger clock rather than from the row.
enum class Ref : uint8_t {
    // A row holds this value as a plain uint8_t, and resolve casts it back. A new enumerator needs
    // its own case there, or it ends up as the integer 0.
    None, TriggerClock, TriggerStep, FramesPerSecondMin, FramesPerSecondMax, PulseDelayMax, PulseWidthMax,
    DebounceMin, DebounceMax, DebounceStep
};

// The longest pulse delay and width in microseconds: the row's own bound, or less where the
// generator's 32-bit count of clock periods holds less.
double pulseTimeMax(double bound, double period) { return std::min(bound, 4294967295.0 * period / 1000); }

// Computes a referenced limit from the trigger period, which is in nanoseconds and must not be
// zero because several cases divide by it. Times come out in microseconds and frequencies in
// hertz, matching the units given in the rows.
RowNumber resolve(uint8_t ref, const VariantDescriptor& variant) {
    const double period = variant.triggerPeriodNs;
    switch (static_cast<Ref>(ref)) {
        // Leaves the switch for the integer 0 at the end.
        case Ref::None: break;
        // The clock frequency is the upper bound of the measured input frequencies: a period of 8
        // ns gives 125000000 Hz.
        case Ref::TriggerClock: return realNumber(1e9 / period);
        // One clock period is the smallest change of a pulse delay or width: 8 ns gives 0.008
        // microseconds.
        case Ref::TriggerStep: return realNumber(period / 1000);
        // Frequencies of the longest (2^32 periods) and shortest (10 periods) generator period.
        case Ref::FramesPerSecondMin: return realNumber(1.0 / ((4294967296.0 * period) * 1e-9));
        // With a period of 8 ns the shortest generator period is 80 ns, so the maximum is 12.5
        // MHz. The minimum above it comes from about 34.36 seconds, roughly 0.029 Hz.
        case Ref::FramesPerSecondMax: return realNumber(1.0 / ((10 * period) * 1e-9));
        // With a period of 8 ns the counter holds about 34359738 microseconds. A larger bound from
        // the limits is cut to that, a smaller one stays as it is.
        case Ref::PulseDelayMax: return realNumber(pulseTimeMax(limits::kPulseDelay.maximum, period));
        case Ref::PulseWidthMax: return realNumber(pulseTimeMax(limits::kPulseWidth.maximum, period));
        // The three debounce limits are readings of whole prescaler counts, not the raw range.
        // With a period of 8 ns one count is 0.024 microseconds, so a range end of 1 microsecond
        // would round to 42 counts and be published as 1.008. Publishing the raw 1 would show a
        // value that no read reports.
        case Ref::DebounceMin: return realNumber(debounceLimits(period).minimum);
        case Ref::DebounceMax: return realNumber(debounceLimits(period).maximum);
        case Ref::DebounceStep: return realNumber(debounceLimits(period).step);
    }
    // Also the answer for a number that matches no enumerator, so every path returns a value.
    return integerNumber(0);
}

// Stores the reference instead of a limit, which lets the row table stay constexpr although the
// clock is known only from the descriptor passed at run time.
constexpr RowNumber R(Ref r) { return referenceNumber(static_cast<uint8_t>(r)); }

// The area trigger's rows in creation order, between the shared frame and image rows;
// categories are created right before their first child.
constexpr TreeRow kAreaScanRows[] = {
    real(cat::External, "Input Debounce", FG_TRIGGERIN_DEBOUNCE, Full, Basic, R(Ref::DebounceMin),
         R(Ref::DebounceMax), R(Ref::DebounceStep), kMicroseconds),
    integer(cat::External, "Digital Input at GPI", FG_GPI, ReadOnly, Basic, I(0), I(255), I(1)),
    integer(cat::External, "Digital Input at Front GPI", FG_FRONT_GPI, ReadOnly, Basic, I(0), I(15), I(1)),
    enumeration(cat::External, "Source", FG_TRIGGERIN_SRC, Full, V::TriggerInputSource),
    enumeration(cat::External, "Polarity", FG_TRIGGERIN_POLARITY, Full, V::Polarity),
    integer(cat::External, "Input Downscale", FG_TRIGGERIN_DOWNSCALE, Full, Expert,
            limits::kTriggerInDownscaler.downscale, I(1)),
    integer(cat::External, "Downscale Phase", FG_TRIGGERIN_DOWNSCALE_PHASE, Full, Expert,
            limits::kTriggerInDownscaler.phase(), I(1)),
    integer(cat::SoftwareTrigger, "Send Pulses", FG_SENDSOFTWARETRIGGER, Full, Expert, I(1), I(1), I(1), "pulses"),
    enumeration(cat::SoftwareTrigger, "Software Trigger Busy", FG_SOFTWARETRIGGER_IS_BUSY, ReadOnly, V::BusyFlag),
    integer(cat::SoftwareTrigger, "Software Trigger Queue Filllevel", FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL, ReadOnly,
            Expert, I(0), I(2040), I(1), "pulses"),
    enumeration(cat::TriggerInputStatistics, "Statistics Source", FG_TRIGGERIN_STATS_SOURCE, Full,
                V::TriggerInputSource),
    enumeration(cat::TriggerInputStatistics, "Statistics Polarity", FG_TRIGGERIN_STATS_POLARITY, Full, V::Polarity),
    integer(cat::TriggerInputStatistics, "Input Pulses", FG_TRIGGERIN_STATS_PULSECOUNT, ReadOnly, Basic, I(0), I(65535),
            I(1), "pulses"),
    enumeration(cat::TriggerInputStatistics, "Clear Pulse Count", FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, Full, V::Apply),
    real(cat::TriggerInputStatistics, "Current Frequency", FG_TRIGGERIN_STATS_FREQUENCY, ReadOnly, Basic, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    real(cat::TriggerInputStatistics, "Minimum Frequency", FG_TRIGGERIN_STATS_MINFREQUENCY, ReadOnly, Basic, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    real(cat::TriggerInputStatistics, "Maximum Frequency", FG_TRIGGERIN_STATS_MAXFREQUENCY, ReadOnly, Basic, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    enumeration(cat::TriggerInputStatistics, "Clear MinMax Frequency", FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, Full,
                V::Apply),
    integer(cat::Sequencer, "Upscale Trigger Pulses", FG_TRIGGER_MULTIPLY_PULSES, Full, Basic, limits::kMultiplyPulses,
            I(1)),
    enumeration(cat::Queue, "Queue Mode", FG_TRIGGERQUEUE_MODE, Full, V::OnOff),
    integer(cat::Queue, "Filllevel", FG_TRIGGERQUEUE_FILLLEVEL, ReadOnly, Basic, I(0), I(2040), I(1), "pulses"),
    integer(cat::Queue, "Queue Fill Level Event On Threshold", FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, Full,
            Basic, limits::kQueueFillLevelThreshold, I(1), "pulses"),
    integer(cat::Queue, "Queue Fill Level Event Off Threshold", FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, Full,
            Basic, limits::kQueueFillLevelThreshold, I(1), "pulses"),
    repeated(integer(cat::PulseFormGenerator, "Downscale", FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, Full, Expert,
                     limits::kPulseFormDownscaler.downscale, I(1)),
             4, 4),
    integer(cat::PulseFormGenerator, "Phase", FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, Full, Expert,
            limits::kPulseFormDownscaler.phase(), I(1)),
    real(cat::PulseFormGenerator, "Delay", FG_TRIGGER_PULSEFORMGEN0_DELAY, Full, Basic, I(0), R(Ref::PulseDelayMax),
         R(Ref::TriggerStep), kMicroseconds),
    real(cat::PulseFormGenerator, "Signal Width", FG_TRIGGER_PULSEFORMGEN0_WIDTH, Full, Basic, I(1), R(Ref::PulseWidthMax),
         R(Ref::TriggerStep), kMicroseconds),
    enumeration(cat::CameraOutSignalMapping, "Camera Trigger Out Mapping", FG_TRIGGERCAMERA_OUT_SELECT, Full,
                V::OutputSource),
    repeated(enumeration(cat::CameraOutSignalMapping, "Camera GPO{k} Mapping", FG_TRIGGERCAMERA_GPO0, Full,
                         V::OutputSource),
             8),
    enumeration(cat::DigitalOutputStatistics, "Trigger Exceeded Period Limits", FG_TRIGGER_EXCEEDED_PERIOD_LIMITS,
                ReadOnly, V::YesNo),
    enumeration(cat::DigitalOutputStatistics, "Clear Exceeded Period Limits Register",
                FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, Full, V::Apply),
    enumeration(cat::DigitalOutputStatistics, "Source", FG_TRIGGEROUT_STATS_SOURCE, Full, V::PulseGenerator),
    integer(cat::DigitalOutputStatistics, "Pulse Count", FG_TRIGGEROUT_STATS_PULSECOUNT, ReadOnly, Basic, I(0),
            I(65535), I(1), "pulses"),
    enumeration(cat::DigitalOutputStatistics, "Clear pulse counter", FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, Full,
                V::Apply),
    enumeration(cat::DigitalOutputStatistics, "Missing Camera Frame Response", FG_MISSING_CAMERA_FRAME_RESPONSE,
                ReadOnly, V::YesNo),
    enumeration(cat::DigitalOutputStatistics, "Clear Frame Response Register", FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR,
                Full, V::Apply),
    repeated(enumeration(cat::DigitalOutput, "Output GPO {k}{gpo}", FG_TRIGGEROUT_SELECT_GPO_0, Full,
                         V::OutputSource),
             8),
    repeated(enumeration(cat::DigitalOutput, "Output Front GPO {k}", FG_TRIGGEROUT_SELECT_FRONT_GPO_0, Full,
                         V::OutputSource),
             2),
    enumeration(cat::OutputEvent, "Output Event Select", FG_TRIGGER_OUTPUT_EVENT_SELECT, Full, V::PulseGenerator),
    enumeration(cat::Trigger, "Area Trigger Mode", FG_AREATRIGGERMODE, Full, V::AreaTriggerMode),
    enumeration(cat::Trigger, "Trigger State", FG_TRIGGERSTATE, Full, V::TriggerState),
    real(cat::Trigger, "Frames/Sec", FG_TRIGGER_FRAMESPERSECOND, Full, Expert, R(Ref::FramesPerSecondMin),
         R(Ref::FramesPerSecondMax), kEpsilon, "Hz"),
};

// Repeated blocks take their ids index after index.
static_assert(int32_t(FG_TRIGGER_PULSEFORMGEN3_WIDTH) == int32_t(FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE) + 3 * 4 + 3);
// The camera GPO row is repeated eight times, so the id of the last repeat must lie 7 above the
// first. Only the two ends are compared; the ids between them have to be consecutive as well.
static_assert(int32_t(FG_TRIGGERCAMERA_GPO7) == int32_t(FG_TRIGGERCAMERA_GPO0) + 7);
// The same rule for the eight output GPO rows: a gap in the ids would attach a node to another
// parameter's id.
static_assert(int32_t(FG_TRIGGEROUT_SELECT_GPO_7) == int32_t(FG_TRIGGEROUT_SELECT_GPO_0) + 7);
// Two front outputs, so the second id directly follows the first. Raising a repeat count in the
// rows means moving the matching assertion to the new last id.
static_assert(int32_t(FG_TRIGGEROUT_SELECT_FRONT_GPO_1) == int32_t(FG_TRIGGEROUT_SELECT_FRONT_GPO_0) + 1);

// Keeps resolve together with the rows it belongs to, because the reference numbers have a meaning
// only through this file's Ref.
constexpr TreeTable kAreaScanTable{kAreaScanCategories, kAreaScanRows, resolve};

}  // namespace

void buildAreaScanPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port,
                       ParameterInfoIndex& index) {
    // What is particular to area deliverables lies in the table passed here; a changed row or
    // category needs no change to this call.
    buildFamilyPort(registry, kAreaScanTable, variant, port, index);
}

}  // namespace veko::parameters
