// Apply steps, getters and limit updaters of the trigger inputs, the input statistics, the
// input downscaler and the trigger outputs of the area trigger unit. Each works on one
// camera process; the trigger unit's parameters carry the camera number as port.
#pragma once

#include <cstdint>

#include "handlers/ParameterRow.h"

namespace veko::handlers::area {

// FG_TRIGGERIN_SRC, FG_TRIGGERIN_STATS_SOURCE: the front inputs moved down to 8..11.
void applyTriggerInputSource(CameraContext& context, const SetValue& value, uint32_t index);
void applyTriggerInputStatsSource(CameraContext& context, const SetValue& value, uint32_t index);
// The two action parameters of the input statistics.
void applyInputPulseCountClear(CameraContext& context, const SetValue& value, uint32_t index);
void applyInputMinMaxClear(CameraContext& context, const SetValue& value, uint32_t index);
// The board-wide debounce period, in steps of three trigger-clock periods.
void applyTriggerInputDebounce(CameraContext& context, const SetValue& value, uint32_t index);
void getTriggerInputDebounce(CameraContext& context, void* out, uint32_t index, int32_t type);
// The input downscaler pair; each half is checked against the other's cell.
void applyTriggerInputDownscale(CameraContext& context, const SetValue& value, uint32_t index);
void applyTriggerInputDownscalePhase(CameraContext& context, const SetValue& value, uint32_t index);
void updateTriggerInputDownscale(CameraContext& context, uint32_t index);
void updateTriggerInputDownscalePhase(CameraContext& context, uint32_t index);

// FG_TRIGGERCAMERA_GPO<index>: the camera's own control output.
void applyCameraOutput(CameraContext& context, const SetValue& value, uint32_t index);
// FG_TRIGGEROUT_SELECT_GPO_<index> (index 0..7) and _FRONT_GPO_<index - 8>: board outputs.
void applyBoardOutput(CameraContext& context, const SetValue& value, uint32_t index);
void applyOutputPulseCountClear(CameraContext& context, const SetValue& value, uint32_t index);

}  // namespace veko::handlers::area

namespace veko::handlers {

// The feature's SDK parameter rows.
std::span<const ParameterRow> triggerInputRows();

}  // namespace veko::handlers
