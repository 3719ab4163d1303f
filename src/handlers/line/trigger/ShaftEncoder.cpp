#include "handlers/line/trigger/LineTriggerRows.h"
#include "handlers/line/trigger/ShaftEncoder.h"

#include <cstring>

#include "handlers/CameraDesign.h"
#include "handlers/Updaters.h"
#include "handlers/line/trigger/LineTriggerWrites.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using design::Zo;
using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr auto kReadOnly = static_cast<int32_t>(Access::ReadOnly);

constexpr int32_t id(SdkId sdk) { return static_cast<int32_t>(sdk); }

// The settings that apply only while the encoder is on, in the order their access is set.
constexpr SdkId kEncoderSettings[] = {
    SdkId::FG_SHAFTENCODERMODE, SdkId::FG_SHAFTENCODERINSRC, SdkId::FG_SHAFTENCODERLEADING,
    SdkId::FG_SHAFTENCODER_COMPENSATION_ENABLE, SdkId::FG_SHAFTENCODER_COMPENSATION_COUNT,
};

// Off, the A/B mode is 0 and the settings read only. On, the kept filter mode goes to the design
// and the settings become as writable as the line trigger mode has made the switch itself.
void applyEncoderOn(CameraContext& context, const SetValue& value, uint32_t) {
    const bool on = value.integer == 1;
    const uint32_t mode = on ? context.camera.cache.shaftEncoderMode : 0u;
    const int32_t access = on ? readAccess(context, id(SdkId::FG_SHAFTENCODERON), kReadOnly) : kReadOnly;
    writeDesignWord(context, Zo::Trigger_Trigger_EncoderABMode, mode);
    line::setEncoderSettingsAccess(context, access);
}

// While the encoder is off the mode is only kept; switching it on applies it.
void applyEncoderMode(CameraContext& context, const SetValue& value, uint32_t) {
    if (context.camera.cache.shaftEncoderOn != 0)
        writeDesignWord(context, Zo::Trigger_Trigger_EncoderABMode, static_cast<uint32_t>(value.integer));
}

// The count answered is the one the design holds now, not the one last set.
void getCompensationCount(CameraContext& context, void* out, uint32_t, int32_t) {
    const uint32_t count = readDesignWord(context, Zo::Trigger_Trigger_EncoderCompensationCount);
    std::memcpy(out, &count, sizeof count);
}

constexpr uint32_t kLineOnly = parameters::presence::LineOnly;

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_SHAFTENCODERON, .cell = Cell::shaftEncoderOn, .check = Check::Allowed,
     .allowed = AllowedValueSet::OnOff, .apply = Apply::Function, .applyFunction = applyEncoderOn,
     .presence = kLineOnly},
    {.id = SdkId::FG_SHAFTENCODERMODE, .cell = Cell::shaftEncoderMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::ShaftEncoderMode, .apply = Apply::Function, .applyFunction = applyEncoderMode,
     .presence = kLineOnly},
    {.id = SdkId::FG_SHAFTENCODERINSRC, .cell = Cell::shaftEncoderInSrc, .check = Check::Allowed,
     .allowed = AllowedValueSet::TriggerInputSource, .apply = Apply::Function,
     .applyFunction = line::writeTriggerInput<Zo::Trigger_Trigger_LineTrgInSourceB, 1,
                                              Zo::Trigger_InputSignal_LineTrgInSourceB_Input_Select>,
     .presence = kLineOnly},
    {.id = SdkId::FG_SHAFTENCODERLEADING, .cell = Cell::shaftEncoderLeading, .check = Check::Allowed,
     .allowed = AllowedValueSet::ShaftEncoderLeading, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_Trigger_EncoderABLead, .presence = kLineOnly},
    {.id = SdkId::FG_SHAFTENCODER_COMPENSATION_ENABLE, .cell = Cell::shaftEncoderCompensationEnable,
     .check = Check::Allowed, .allowed = AllowedValueSet::OnOff, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_Trigger_EncoderCompensation, .presence = kLineOnly},
    inRange(limits::kShaftEncoderCompensation, {.id = SdkId::FG_SHAFTENCODER_COMPENSATION_COUNT,
     .cell = Cell::shaftEncoderCompensationCount, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_Trigger_EncoderCompensationCount, .get = Get::Function, .getFunction = getCompensationCount,
     .presence = kLineOnly}),
};

}  // namespace

void line::setEncoderSettingsAccess(const CameraContext& context, int32_t access) {
    for (SdkId setting : kEncoderSettings) writeAccess(context, id(setting), access);
}

std::span<const ParameterRow> shaftEncoderRows() { return kRows; }

}  // namespace veko::handlers
