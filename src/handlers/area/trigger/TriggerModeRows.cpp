// Trigger mode and state of the area trigger unit: each change runs the camera's trigger
// mode and state machine from the pair the trigger block was last given to the new one.
#include "handlers/ParameterRow.h"
#include "handlers/area/trigger/TriggerRows.h"
#include "handlers/area/trigger/TriggerGenerator.h"
#include "handlers/area/trigger/TriggerModeSwitch.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

// The procedure has stored the new value already; the pair it replaces is the applied one.
void applyMode(CameraContext& context, const SetValue& value, uint32_t) {
    AppliedValues& applied = context.camera.applied;
    const auto mode = static_cast<uint32_t>(value.integer);
    trigger::switchTriggerMode(context, applied.areaTriggerMode, applied.triggerState, mode, applied.triggerState);
    applied.areaTriggerMode = mode;
}

void applyState(CameraContext& context, const SetValue& value, uint32_t) {
    AppliedValues& applied = context.camera.applied;
    const auto state = static_cast<uint32_t>(value.integer);
    trigger::switchTriggerMode(context, applied.areaTriggerMode, applied.triggerState, applied.areaTriggerMode, state);
    applied.triggerState = state;
}

constexpr ParameterRow kFamilyRows[] = {
    {.id = SdkId::FG_AREATRIGGERMODE, .cell = Cell::areaTriggerMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::AreaTriggerMode, .apply = Apply::Function, .applyFunction = applyMode,
     .config = config::Saved | config::Pass2},
    {.id = SdkId::FG_TRIGGERSTATE, .cell = Cell::triggerState, .check = Check::Allowed,
     .allowed = AllowedValueSet::TriggerState, .apply = Apply::Function, .applyFunction = applyState,
     .config = config::Saved | config::Pass2},
};
// Only the area trigger unit has these.
constexpr auto kRows = onlyIn(parameters::presence::AreaSensor, kFamilyRows);

}  // namespace

std::span<const ParameterRow> triggerModeRows() { return kRows; }

}  // namespace veko::handlers
