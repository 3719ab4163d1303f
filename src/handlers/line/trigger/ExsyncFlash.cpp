// ExSync and flash outputs of a line-scan camera process: the ExSync enable, line period,
// exposure and polarity, and the flash enable, polarity and delay. A new period or exposure
// moves the published maxima of the exposure and the line trigger delay (the line trigger's
// updaters); the values already kept stay as they are.
#include "handlers/line/trigger/LineTriggerRows.h"
#include "handlers/CameraDesign.h"
#include "handlers/line/trigger/LineTrigger.h"
#include "handlers/line/trigger/LineTriggerWrites.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using design::Zo;
using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr int32_t kValue = FG_ERR_VALUE;

// The row holds the exposure's widest range; the camera's mode and period may narrow it.
void applyExposure(CameraContext& context, const SetValue& value, uint32_t) {
    if (value.real > line::exposureBound(context)) throw kValue;
    writeDesignReal(context, Zo::Trigger_Trigger_ExsyncExposure, value.real);
}

constexpr uint32_t kLineOnly = parameters::presence::LineOnly;

// A shorter period leaves the exposure and the trigger delay set under a longer one.
SetValue longestPeriod(const CameraContext&) {
    SetValue value;
    value.real = limits::kLinePeriod.maximum;
    return value;
}
constexpr LoadHook kPeriodLoad{.loosest = longestPeriod};

// The period bounds the exposure in the grabber-controlled trigger modes.
constexpr SdkId kExposureBounds[] = {SdkId::FG_LINEPERIODE, SdkId::FG_LINETRIGGERMODE};
constexpr LoadHook kExposureLoad{.boundedBy = kExposureBounds};

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_EXSYNCON, .cell = Cell::exsyncOn, .check = Check::Allowed, .allowed = AllowedValueSet::OnOff,
     .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_ExsyncEnable, .presence = kLineOnly},
    inRange(limits::kLinePeriod, {.id = SdkId::FG_LINEPERIODE, .form = ValueForm::Double, .cell = Cell::linePeriod,
     .apply = Apply::Function, .applyFunction = line::writeReal<Zo::Trigger_Trigger_ExsyncPeriod>,
     .load = &kPeriodLoad, .presence = kLineOnly}),
    inRange(limits::kLineExposure, {.id = SdkId::FG_LINEEXPOSURE, .form = ValueForm::Double,
     .cell = Cell::lineExposure, .apply = Apply::Function, .applyFunction = applyExposure, .load = &kExposureLoad,
     .presence = kLineOnly}),
    {.id = SdkId::FG_EXSYNCPOLARITY, .cell = Cell::exsyncPolarity, .check = Check::Allowed,
     .allowed = AllowedValueSet::SignalPolarity, .apply = Apply::Function,
     .applyFunction = line::writeInvertedPolarity<Zo::Trigger_Trigger_ExsyncPolarity>, .presence = kLineOnly},
    {.id = SdkId::FG_FLASHON, .cell = Cell::flashOn, .check = Check::Allowed, .allowed = AllowedValueSet::OnOff,
     .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_FlashEnable, .presence = kLineOnly},
    {.id = SdkId::FG_FLASH_POLARITY, .cell = Cell::flashPolarity, .check = Check::Allowed,
     .allowed = AllowedValueSet::SignalPolarity, .apply = Apply::Function,
     .applyFunction = line::writeInvertedPolarity<Zo::Trigger_Trigger_FlashPolarity>, .presence = kLineOnly},
    inRange(limits::kStrobePulseDelay, {.id = SdkId::FG_STROBEPULSEDELAY, .cell = Cell::strobePulseDelay,
     .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_FlashDelay, .presence = kLineOnly}),
};

}  // namespace

std::span<const ParameterRow> exsyncFlashRows() { return kRows; }

}  // namespace veko::handlers
