#include "handlers/line/trigger/LineTriggerRows.h"
#include "handlers/line/trigger/LineTrigger.h"

#include <algorithm>
#include <limits>

#include "handlers/CameraDesign.h"
#include "handlers/Updaters.h"
#include "handlers/line/trigger/LineTriggerWrites.h"
#include "handlers/line/trigger/ShaftEncoder.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using design::Zo;
using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr int32_t kValue = FG_ERR_VALUE;
constexpr auto kReadOnly = static_cast<int32_t>(Access::ReadOnly);
constexpr auto kFull = static_cast<int32_t>(Access::Full);
// A published maximum stays positive, even for a period of 0.
constexpr double kSmallestMaximum = std::numeric_limits<double>::min();

constexpr int32_t id(SdkId sdk) { return static_cast<int32_t>(sdk); }

// Each mode's design value, and what it makes of the input settings: read only while the
// grabber makes the pulses, which then also come at most once per line period.
struct LineTriggerMode {
    int32_t value;
    uint32_t designMode;
    int32_t inputAccess;
    bool grabberControlled;
};
constexpr LineTriggerMode kModes[] = {
    {1, 0, kReadOnly, true},   // GRABBER_CONTROLLED
    {2, 1, kFull, false},      // ASYNC_TRIGGER
    {6, 2, kReadOnly, true},   // GRABBER_CONTROLLED_GATED
    {5, 3, kFull, false},      // ASYNC_GATED
};

// The settings of the external input, in the order their access is set.
constexpr SdkId kInputSettings[] = {
    SdkId::FG_LINETRIGGERINSRC, SdkId::FG_LINETRIGGERINPOLARITY, SdkId::FG_LINETRIGGERDEBOUNCING,
    SdkId::FG_LINE_DOWNSCALE,   SdkId::FG_LINE_DOWNSCALEINIT,    SdkId::FG_SHAFTENCODERON,
};

const LineTriggerMode* modeOf(int32_t value) {
    const auto* mode = std::find_if(std::begin(kModes), std::end(kModes),
                                    [value](const LineTriggerMode& m) { return m.value == value; });
    return mode != std::end(kModes) ? mode : nullptr;
}

// The flags come first and stay when the design refuses the mode.
void applyMode(CameraContext& context, const SetValue& value, uint32_t) {
    const LineTriggerMode* mode = modeOf(value.integer);
    if (mode == nullptr) throw kValue;
    for (SdkId setting : kInputSettings) writeAccess(context, id(setting), mode->inputAccess);
    if (context.camera.cache.shaftEncoderOn == 1) line::setEncoderSettingsAccess(context, mode->inputAccess);
    writeDesignWord(context, Zo::Trigger_Trigger_LineTriggerMode, mode->designMode);
}

// The debounce prescaler counts 24 ns units; one prescaler serves every camera's inputs, so
// the camera that sets its time last decides it.
uint32_t debouncePrescale(double microseconds) { return static_cast<uint32_t>(microseconds * 125.0 / 3.0 + 0.5); }

void applyDebouncing(CameraContext& context, const SetValue& value, uint32_t) {
    writeDesignReal(context, Zo::Trigger_Trigger_LineTrgDebouncingTime, value.real);
    writeDesignWord(context, Zo::Trigger_Inputs_Debounce8_Prescale_Period, debouncePrescale(value.real));
}

// The delay may not exceed the line period it delays within.
void applyDelay(CameraContext& context, const SetValue& value, uint32_t) {
    if (value.real > context.camera.cache.linePeriod) throw kValue;
    writeDesignReal(context, Zo::Trigger_Trigger_Exsync2Delay, value.real);
}

void updateExposureMaximum(CameraContext& context, uint32_t) {
    writeDoubleMaximum(context, id(SdkId::FG_LINEEXPOSURE), std::max(line::exposureBound(context), kSmallestMaximum));
}

void updateDelayMaximum(CameraContext& context, uint32_t) {
    writeDoubleMaximum(context, id(SdkId::FG_LINETRIGGERDELAY),
                       std::max(context.camera.cache.linePeriod, kSmallestMaximum));
}

constexpr uint32_t kLineOnly = parameters::presence::LineOnly;

// A mode the grabber does not control leaves the exposure unbounded by the period.
SetValue asyncMode(const CameraContext&) {
    SetValue value;
    value.integer = kModes[1].value;
    return value;
}
static_assert(!kModes[1].grabberControlled);
constexpr LoadHook kModeLoad{.loosest = asyncMode};

// A shorter period leaves the delay set under a longer one.
constexpr SdkId kDelayBounds[] = {SdkId::FG_LINEPERIODE};
constexpr LoadHook kDelayLoad{.boundedBy = kDelayBounds};

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_LINETRIGGERMODE, .cell = Cell::lineTriggerMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::LineTriggerMode, .apply = Apply::Function, .applyFunction = applyMode,
     .load = &kModeLoad, .presence = kLineOnly},
    {.id = SdkId::FG_LINETRIGGERINSRC, .cell = Cell::lineTriggerInSrc, .check = Check::Allowed,
     .allowed = AllowedValueSet::TriggerInputSource, .apply = Apply::Function,
     .applyFunction = line::writeTriggerInput<Zo::Trigger_Trigger_LineTrgInSourceA, 0,
                                              Zo::Trigger_InputSignal_LineTrgInSourceA_Input_Select>,
     .presence = kLineOnly},
    {.id = SdkId::FG_LINETRIGGERINPOLARITY, .cell = Cell::lineTriggerInPolarity, .check = Check::Allowed,
     .allowed = AllowedValueSet::InputPolarity, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_Trigger_LineTrgInPolarity, .presence = kLineOnly},
    inRange(limits::kDebouncing, {.id = SdkId::FG_LINETRIGGERDEBOUNCING, .form = ValueForm::Double,
     .cell = Cell::lineTriggerDebouncing, .apply = Apply::Function, .applyFunction = applyDebouncing,
     .presence = kLineOnly}),
    inRange(limits::kLineDownscale, {.id = SdkId::FG_LINE_DOWNSCALE, .cell = Cell::lineDownscale,
     .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_LineTrgDownscaler, .presence = kLineOnly}),
    inRange(limits::kLineDownscale, {.id = SdkId::FG_LINE_DOWNSCALEINIT, .cell = Cell::lineDownscaleInit,
     .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_LineTrgPhase, .presence = kLineOnly}),
    // The row holds the longest period; the apply step holds the delay to the camera's own.
    {.id = SdkId::FG_LINETRIGGERDELAY, .form = ValueForm::Double, .cell = Cell::lineTriggerDelay,
     .check = Check::DoubleRange, .realMinimum = 0.0, .realMaximum = limits::kLinePeriod.maximum,
     .apply = Apply::Function, .applyFunction = applyDelay, .load = &kDelayLoad, .presence = kLineOnly},
};

constexpr UpdaterBinding kUpdaters[] = {
    {Updater::LineExposure, updateExposureMaximum},
    {Updater::LineTriggerDelay, updateDelayMaximum},
};

}  // namespace

double line::exposureBound(const CameraContext& context) {
    const LineTriggerMode* mode = modeOf(static_cast<int32_t>(context.camera.cache.lineTriggerMode));
    if (mode == nullptr || !mode->grabberControlled) return kExposureCeiling;
    return std::min(context.camera.cache.linePeriod, kExposureCeiling);
}

std::span<const ParameterRow> lineTriggerRows() { return kRows; }

std::span<const UpdaterBinding> lineTriggerUpdaters() { return kUpdaters; }

}  // namespace veko::handlers
