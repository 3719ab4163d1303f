// Trigger generator, pulse-form generators, queue, control sequences and the software trigger.
// The unit counts in clock periods of the deliverable's trigger clock (6.25 or 8 ns); the
// pulse-form generators' delay and width, each over its downscale, must stay shorter than the
// trigger period (strictly), whichever of the four is set.
#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <cstring>
#include <limits>

#include "handlers/CameraDesign.h"
#include "handlers/ParameterProcedure.h"
#include "handlers/ParameterRow.h"
#include "handlers/area/trigger/TriggerRows.h"
#include "handlers/Updaters.h"
#include "handlers/status/StatusReadings.h"
#include "handlers/area/trigger/TriggerGenerator.h"
#include "handlers/area/trigger/TriggerSequences.h"
#include "handlers/area/trigger/TriggerTiming.h"
#include "handlers/area/triggerinput/TriggerCodes.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;
constexpr const limits::DownscalePair& kPair = limits::kPulseFormDownscaler;

using design::Zo;
using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr int32_t kValue = FG_ERR_VALUE;
constexpr int32_t kTiming = FG_ERR_TRIGGER_TIMING;
constexpr int32_t kDownscaleTiming = FG_ERR_WRONG_TYPE;  // -2078: a downscale the timing refuses
constexpr int32_t kNotSoftwareMode = FG_ERR_TRIGGER_NOT_SOFTWARE_MODE;
constexpr int32_t kNotActive = FG_ERR_TRIGGER_NOT_ACTIVE;
constexpr int32_t kSoftwareTriggerBusy = FG_ERR_SOFTWARE_TRIGGER_BUSY;
constexpr uint32_t kQueueFull = 2040;
constexpr uint32_t kAtmGenerator = 1;
constexpr uint32_t kAtmSoftware = 4;
constexpr uint32_t kTsActive = 0;

double period(const CameraContext& context) { return context.variant.triggerPeriodNs; }

void write(const CameraContext& context, Zo kind, uint32_t value, uint32_t index = 0) {
    trigger::writeTrigger(context.design, kind, context.camera.index, value, static_cast<int32_t>(index));
}

// The delay and width the design holds, in clock periods.
uint32_t heldDelay(const CameraContext& context, uint32_t g) {
    return readDesignWord(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Delay_Delay_Width,
                          static_cast<int32_t>(g));
}

uint32_t heldWidth(const CameraContext& context, uint32_t g) {
    return readDesignWord(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Width_Width,
                          static_cast<int32_t>(g));
}

double boardUs(const CameraContext& context, uint32_t ticks) { return trigger::ticksToMicroseconds(ticks, period(context)); }

// The cached rate as it reads back: what a get reports, a set takes and reports again unchanged.
double reportedFrequency(const CameraContext& context) {
    return trigger::readBackFrequency(context.camera.cache.triggerFramesPerSecond, period(context));
}

// --- the timing's rules: a single set and the load's judge of the cluster check the same ----

bool isWithinFrequencyLimits(const CameraContext& context, double hz) {
    const trigger::FrequencyLimits limits = trigger::frequencyLimits(period(context));
    return hz >= limits.minimum && hz <= limits.maximum;
}

// The downscale stays above its generator's selected phase (the phase's cell).
bool isWithinDownscaleRange(const CameraContext& context, uint32_t g, uint32_t downscale) {
    return limits::contains(kPair.downscaleAbove(context.camera.cache.pulseFormGeneratorDownscalePhase[g]), downscale);
}

// A width in clock periods that the 32-bit design parameter holds; larger ones are refused
// rather than cut to their low bits.
uint32_t widthTicks(const CameraContext& context, double us) {
    const uint64_t ticks = trigger::timeTicks(us, period(context));
    if (ticks > std::numeric_limits<uint32_t>::max()) throw kValue;
    return static_cast<uint32_t>(ticks);
}

// A delay counts as a width does, but the design counts at least one.
uint32_t delayTicks(const CameraContext& context, double us) { return std::max<uint32_t>(widthTicks(context, us), 1); }

// One pulse-form generator's timing: its delay and width in clock periods, and its downscale.
struct PulseForm {
    uint32_t delay, width, downscale;
};

// The generator's delay and width, each over its downscale, shorter than a period of `hz`:
// checked in clock periods as the board holds them, which is what a save writes and a load checks.
bool fitsTriggerPeriod(const CameraContext& context, double hz, const PulseForm& form) {
    return trigger::isFeasible(
        hz, trigger::timingBound(boardUs(context, form.delay), boardUs(context, form.width), form.downscale));
}

// What the design holds for generator g, with its cached downscale; the width is read first.
PulseForm heldPulseForm(const CameraContext& context, uint32_t g) {
    const uint32_t width = heldWidth(context, g);
    return {heldDelay(context, g), width, context.camera.cache.pulseFormGeneratorDownscale[g]};
}

// Every generator as held against a proposed frequency; each is read whether or not one before
// it fails.
bool isTriggerFrequencyFeasible(const CameraContext& context, double hz) {
    bool feasible = true;
    for (uint32_t g = 0; g < 4; ++g) feasible &= fitsTriggerPeriod(context, hz, heldPulseForm(context, g));
    return feasible;
}

// The generator's minimum period, counted from the rate as it reads back (`reported`, the
// caller's reportedFrequency, a chain of divisions computed once), which a file carries: the
// rate set and the rate loaded from its file count the same.
void writeMinimumPeriod(const CameraContext& context, double reported) {
    write(context, Zo::Trigger_TriggerCam_Generators_Generator_MinimumPeriod_Number,
          static_cast<uint32_t>(trigger::minimumPeriodTicks(reported, period(context))));
}

// --- setters ---------------------------------------------------------------------------

void applyFrequency(CameraContext& context, const SetValue& value, uint32_t) {
    if (!isWithinFrequencyLimits(context, value.real)) throw kValue;
    // The rate as it reads back, which the pulse-form generators' setters check against too.
    const double reported = reportedFrequency(context);
    if (!isTriggerFrequencyFeasible(context, reported)) throw kTiming;
    writeMinimumPeriod(context, reported);
}

// A value is converted, or refused, before the design is read for the values beside it.
void applyDelay(CameraContext& context, const SetValue& value, uint32_t g) {
    const PulseForm form{delayTicks(context, value.real), heldWidth(context, g),
                         context.camera.cache.pulseFormGeneratorDownscale[g]};
    if (!fitsTriggerPeriod(context, reportedFrequency(context), form)) throw kTiming;
    write(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Delay_Delay_Width, form.delay, g);
}

void applyWidth(CameraContext& context, const SetValue& value, uint32_t g) {
    const uint32_t ticks = widthTicks(context, value.real);
    const PulseForm form{heldDelay(context, g), ticks, context.camera.cache.pulseFormGeneratorDownscale[g]};
    if (!fitsTriggerPeriod(context, reportedFrequency(context), form)) throw kTiming;
    write(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Width_Width, form.width, g);
}

void applyDownscale(CameraContext& context, const SetValue& value, uint32_t g) {
    const auto v = static_cast<uint32_t>(value.integer);
    if (!isWithinDownscaleRange(context, g, v)) throw kValue;
    PulseForm form = heldPulseForm(context, g);
    form.downscale = v;
    if (!fitsTriggerPeriod(context, reportedFrequency(context), form)) throw kDownscaleTiming;
    write(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Downscale_Downscale, v, g);
}

void applyDownscalePhase(CameraContext& context, const SetValue& value, uint32_t g) {
    const auto v = static_cast<uint32_t>(value.integer);
    if (!limits::contains(kPair.phaseBelow(context.camera.cache.pulseFormGeneratorDownscale[g]), v)) throw kValue;
    write(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Downscale_SelectedPulse, v + 1, g);
}

void applyMultiplyPulses(CameraContext& context, const SetValue& value, uint32_t) {
    const auto n = static_cast<uint32_t>(value.integer);
    AppliedValues& applied = context.camera.applied;
    // The design never holds a selected pulse above the downscale.
    if (applied.multiplyPulses < n) {
        write(context, Zo::Trigger_TriggerCam_Generators_Sequence_Downscale, n);
        write(context, Zo::Trigger_TriggerCam_Generators_Sequence_SelectedPulse, n);
    } else {
        write(context, Zo::Trigger_TriggerCam_Generators_Sequence_SelectedPulse, n);
        write(context, Zo::Trigger_TriggerCam_Generators_Sequence_Downscale, n);
    }
    write(context, Zo::Trigger_TriggerCam_Generators_ClearDownscale_Mode, 2);
    applied.multiplyPulses = n;
}

// The camera-local codes select this camera's own generators, as on its other outputs.
void applyCameraOutSelect(CameraContext& context, const SetValue& value, uint32_t) {
    write(context, Zo::Trigger_TriggerOutput_CameraControl_SelectTrigger_Select_Select_Value,
          area::outputSourceSelectIndex(value.integer, context.camera.index));
    write(context, Zo::Trigger_TriggerOutput_CameraControl_SelectTrigger_Polarity_Invert,
          area::outputSourceInvert(value.integer));
}

// The queue's depth and enable follow the setting in every mode, so the block holds what the
// cache says whatever the order of mode and queue sets (a load sets the mode first). The
// minimum period stays the frequency's: the queued modes check the frequency again.
void applyQueueMode(CameraContext& context, const SetValue& value, uint32_t) {
    const bool on = value.integer == 1;
    if (on && context.camera.cache.areaTriggerMode != kAtmGenerator) trigger::reapplyTriggerFrequency(context);
    write(context, Zo::Trigger_TriggerCam_Generators_Queue_QueueFullValue_Number, on ? kQueueFull : 1);
    write(context, Zo::Trigger_TriggerCam_Generators_Queue_QueueEnabled_Select, on ? 1 : 0);
}

template <Zo kClear>
void applyClear(CameraContext& context, const SetValue&, uint32_t) {
    write(context, kClear, 2);
}

void applySoftwareTrigger(CameraContext& context, const SetValue& value, uint32_t) {
    const SdkParameterCache& cache = context.camera.cache;
    const auto count = static_cast<uint32_t>(value.integer);
    const bool queued = cache.triggerQueueMode == 1;
    if (count == 0 || count > (queued ? kQueueFull : 1)) throw kValue;
    if (cache.areaTriggerMode != kAtmSoftware) throw kNotSoftwareMode;
    if (cache.triggerState != kTsActive) throw kNotActive;
    if (!queued && status::readSoftwareTriggerBusy(context) != 0) throw kSoftwareTriggerBusy;
    const int64_t spacing = trigger::softwareTriggerSpacingNs(period(context));
    for (uint32_t i = 0; i < count; ++i) {
        write(context, Zo::Trigger_TriggerCam_TriggerMode_SoftwareTrigger_Mode, 2);
        trigger::pauseNanoseconds(spacing);
    }
}

// --- getters ---------------------------------------------------------------------------

void putDouble(void* out, double value) { std::memcpy(out, &value, sizeof value); }

void getFrequency(CameraContext& context, void* out, uint32_t, int32_t) { putDouble(out, reportedFrequency(context)); }
void getDelay(CameraContext& context, void* out, uint32_t g, int32_t) {
    putDouble(out, boardUs(context, heldDelay(context, g)));
}
void getWidth(CameraContext& context, void* out, uint32_t g, int32_t) {
    putDouble(out, boardUs(context, heldWidth(context, g)));
}

// --- updaters --------------------------------------------------------------------------

int32_t groupId(SdkId first, uint32_t g) { return static_cast<int32_t>(first) + static_cast<int32_t>(4 * g); }

void updateSendSoftwareTrigger(CameraContext& context, uint32_t) {
    writeIntMaximum(context, static_cast<int32_t>(SdkId::FG_SENDSOFTWARETRIGGER),
                    context.camera.cache.triggerQueueMode == 1 ? static_cast<int32_t>(kQueueFull) : 1);
}

void updateDownscale(CameraContext& context, uint32_t g) {
    if (g >= 4) return;
    const int64_t least = kPair.downscaleAbove(context.camera.cache.pulseFormGeneratorDownscalePhase[g]).minimum;
    writeIntMinimum(context, groupId(SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, g), static_cast<int32_t>(least));
}

void updateDownscalePhase(CameraContext& context, uint32_t g) {
    if (g >= 4) return;
    writeIntMaximumAtLeastMinimum(context, groupId(SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, g),
                                  kPair.phaseBelow(context.camera.cache.pulseFormGeneratorDownscale[g]).maximum);
}

constexpr UpdaterBinding kUpdaters[] = {
    {Updater::SendSoftwareTrigger, updateSendSoftwareTrigger},
    {Updater::PulseFormGeneratorDownscale, updateDownscale},
    {Updater::PulseFormGeneratorDownscalePhase, updateDownscalePhase},
};

// A file holds the frequency to 12 digits, which can land a limit just outside it; the fixed
// limits, checked by its apply, are checked before the store too.
bool acceptLoadedFrequency(const CameraContext& context, SetValue& value) {
    const trigger::FrequencyLimits limits = trigger::frequencyLimits(period(context));
    constexpr double kRounding = 1e-11;
    if (std::fabs(value.real - limits.minimum) <= limits.minimum * kRounding) value.real = limits.minimum;
    if (std::fabs(value.real - limits.maximum) <= limits.maximum * kRounding) value.real = limits.maximum;
    return isWithinFrequencyLimits(context, value.real);
}

// The frequency and each pulse-form generator's downscale, delay and width check one another,
// so a load judges them as one over their loaded values and sets them in no order of sets: a
// state the setters reached, in whatever order, comes back from its own file.
constexpr SdkId kTiming0[] = {
    SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN0_WIDTH,
    SdkId::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, SdkId::FG_TRIGGER_PULSEFORMGEN1_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN1_WIDTH,
    SdkId::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE, SdkId::FG_TRIGGER_PULSEFORMGEN2_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN2_WIDTH,
    SdkId::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE, SdkId::FG_TRIGGER_PULSEFORMGEN3_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN3_WIDTH,
};
constexpr size_t kDownscaleAt = 1, kDelayAt = 2, kWidthAt = 3;  // generator g's members follow 3 * g

// The cells hold the loaded values (the frequency's and the phases' among them). Each value is
// checked as its setter checks it; a generator that does not fit the frequency refuses what it
// changed that its timing grew by (a longer delay or width, a smaller downscale), or the
// frequency where it changed nothing.
void setTiming(CameraContext& context, std::span<const SetValue> values, std::span<const SetValue> before,
               std::span<int32_t> codes) {
    if (!isWithinFrequencyLimits(context, values[0].real)) codes[0] = kValue;
    std::array<PulseForm, 4> generators{};
    bool refused = codes[0] != 0;
    const auto checked = [&](size_t at, auto ticks) -> uint32_t {
        try {
            return ticks(values[at].real);
        } catch (int code) {
            codes[at] = code;
            refused = true;
            return 0;
        }
    };
    for (uint32_t g = 0; g < 4; ++g) {
        const size_t at = 3 * g;
        PulseForm& generator = generators[g];
        generator.downscale = static_cast<uint32_t>(values[at + kDownscaleAt].integer);
        if (!isWithinDownscaleRange(context, g, generator.downscale)) {
            codes[at + kDownscaleAt] = kValue;
            refused = true;
        }
        generator.delay = checked(at + kDelayAt, [&](double us) { return delayTicks(context, us); });
        generator.width = checked(at + kWidthAt, [&](double us) { return widthTicks(context, us); });
    }
    if (refused) return;
    const double hz = reportedFrequency(context);
    for (uint32_t g = 0; g < 4; ++g) {
        const size_t at = 3 * g;
        if (fitsTriggerPeriod(context, hz, generators[g])) continue;
        refused = true;
        bool grew = false;
        const auto blame = [&](bool grows, size_t member, int32_t code) {
            if (grows) codes[member] = code;
            grew |= grows;
        };
        blame(values[at + kDelayAt].real > before[at + kDelayAt].real, at + kDelayAt, kTiming);
        blame(values[at + kWidthAt].real > before[at + kWidthAt].real, at + kWidthAt, kTiming);
        blame(values[at + kDownscaleAt].integer < before[at + kDownscaleAt].integer, at + kDownscaleAt,
              kDownscaleTiming);
        if (!grew) codes[0] = kTiming;
    }
    if (refused) return;
    for (uint32_t g = 0; g < 4; ++g) {
        const PulseForm& generator = generators[g];
        write(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Downscale_Downscale,
              generator.downscale, g);
        write(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Delay_Delay_Width, generator.delay, g);
        write(context, Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Width_Width, generator.width, g);
    }
    writeMinimumPeriod(context, hz);
    runUpdatersAfter(context, static_cast<int32_t>(SdkId::FG_TRIGGER_FRAMESPERSECOND));
    for (SdkId member : kTiming0) runUpdatersAfter(context, static_cast<int32_t>(member));
}

constexpr LoadHook kFrequencyLoad{.accept = acceptLoadedFrequency, .cluster = kTiming0, .setCluster = setTiming};

// --- rows ------------------------------------------------------------------------------

constexpr ParameterRow kFamilyRows[] = {
    // The frequency's limits follow the trigger clock: checked in its apply, before any write.
    {.id = SdkId::FG_TRIGGER_FRAMESPERSECOND, .form = ValueForm::Double, .cell = Cell::triggerFramesPerSecond,
     .apply = Apply::Function, .applyFunction = applyFrequency, .get = Get::Function, .getFunction = getFrequency,
     .load = &kFrequencyLoad},
    {.id = SdkId::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, .cell = Cell::triggerExceededPeriodLimitsClear,
     .check = Check::Allowed, .allowed = AllowedValueSet::Apply, .apply = Apply::Function,
     .applyFunction = applyClear<Zo::Trigger_Monitoring_ClearOverrideCam_Mode>},
    // Line scan fires its pulse through a row of its own.
    {.id = SdkId::FG_SENDSOFTWARETRIGGER, .cell = Cell::sendSoftwareTrigger, .apply = Apply::Function,
     .applyFunction = applySoftwareTrigger, .presence = parameters::presence::AreaOnly},
    inRange(limits::kMultiplyPulses, {.id = SdkId::FG_TRIGGER_MULTIPLY_PULSES, .cell = Cell::triggerMultiplyPulses,
     .apply = Apply::Function, .applyFunction = applyMultiplyPulses}),
    {.id = SdkId::FG_TRIGGERQUEUE_MODE, .cell = Cell::triggerQueueMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::OnOff, .apply = Apply::Function, .applyFunction = applyQueueMode},
    inRange(limits::kQueueFillLevelThreshold, {.id = SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD,
     .cell = Cell::triggerQueueFillLevelEventOnThreshold, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_TriggerCam_Hysteresis_OnLevel_Number}),
    inRange(limits::kQueueFillLevelThreshold, {.id = SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD,
     .cell = Cell::triggerQueueFillLevelEventOffThreshold, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_TriggerCam_Hysteresis_OffLevel_Number}),
    // The pair's bounds follow the partner's cell: checked in the apply, before any write.
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, .count = 4, .idStep = 4, .cell = Cell::pulseFormGeneratorDownscale,
     .apply = Apply::Function, .applyFunction = applyDownscale},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, .count = 4, .idStep = 4,
     .cell = Cell::pulseFormGeneratorDownscalePhase, .apply = Apply::Function, .applyFunction = applyDownscalePhase},
    inRange(limits::kPulseDelay, {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, .count = 4, .idStep = 4,
     .form = ValueForm::Double, .cell = Cell::pulseFormGeneratorDelay, .apply = Apply::Function,
     .applyFunction = applyDelay, .get = Get::Function, .getFunction = getDelay}),
    inRange(limits::kPulseWidth, {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_WIDTH, .count = 4, .idStep = 4,
     .form = ValueForm::Double, .cell = Cell::pulseFormGeneratorWidth, .apply = Apply::Function,
     .applyFunction = applyWidth, .get = Get::Function, .getFunction = getWidth}),
    {.id = SdkId::FG_TRIGGERCAMERA_OUT_SELECT, .cell = Cell::triggerCameraOutSelect, .check = Check::Allowed,
     .allowed = AllowedValueSet::OutputSource, .apply = Apply::Function, .applyFunction = applyCameraOutSelect},
    {.id = SdkId::FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR, .cell = Cell::missingCameraFrameResponseClear,
     .check = Check::Allowed, .allowed = AllowedValueSet::Apply, .apply = Apply::Function,
     .applyFunction = applyClear<Zo::Trigger_Monitoring_ClearMissingFrame_Cam_Mode>},
};
// Only the area trigger unit has these.
constexpr auto kRows = onlyIn(parameters::presence::AreaSensor, kFamilyRows);

}  // namespace

std::span<const ParameterRow> triggerGeneratorRows() { return kRows; }

std::span<const UpdaterBinding> triggerGeneratorUpdaters() { return kUpdaters; }

}  // namespace veko::handlers

namespace veko::trigger {

void reapplyTriggerFrequency(handlers::CameraContext& context) {
    using namespace handlers;
    SetValue value;
    value.real = reportedFrequency(context);
    value.type = FG_VALUE_TYPE_DOUBLE;
    runSetter(context, kRows[0], 0, value, true);
}

}  // namespace veko::trigger
