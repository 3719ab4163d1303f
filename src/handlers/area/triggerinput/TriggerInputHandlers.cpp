#include "handlers/CameraDesign.h"
#include "handlers/area/triggerinput/TriggerInputHandlers.h"

#include <cstring>

#include "handlers/Updaters.h"
#include "handlers/area/triggerinput/TriggerCodes.h"

namespace veko::handlers::area {
namespace {

using design::Zo;

constexpr int32_t kValue = FG_ERR_VALUE;
constexpr uint32_t kClearPulse = 2;  // the mode that clears a counter
constexpr const parameters::limits::DownscalePair& kPair = parameters::limits::kTriggerInDownscaler;
using parameters::limits::contains;


// One unsigned write of the camera's design parameter (or the unit's, for a shared one).
void write(const CameraContext& context, Zo kind, uint32_t value, uint32_t index = 0) {
    writeDesignWord(context, kind, value, static_cast<int32_t>(index));
}

uint32_t read(const CameraContext& context, Zo kind) { return readDesignWord(context, kind); }

}  // namespace

void applyTriggerInputSource(CameraContext& context, const SetValue& value, uint32_t) {
    write(context, Zo::Trigger_TriggerCam_InputSelect_Select_Value, triggerInputSelectValue(value.integer));
}

void applyTriggerInputStatsSource(CameraContext& context, const SetValue& value, uint32_t) {
    write(context, Zo::Trigger_TriggerCam_StatisticsSelect_Select_Value, triggerInputSelectValue(value.integer));
}

void applyInputPulseCountClear(CameraContext& context, const SetValue&, uint32_t) {
    write(context, Zo::Trigger_TriggerCam_InputStatistics_ClearPulses_Mode, kClearPulse);
}

// A change of the design bit is the clear request: read it, write its negation.
void applyInputMinMaxClear(CameraContext& context, const SetValue&, uint32_t) {
    const uint32_t bit = read(context, Zo::Trigger_TriggerCam_InputStatistics_ClearMinMax_Value);
    write(context, Zo::Trigger_TriggerCam_InputStatistics_ClearMinMax_Value, bit == 0 ? 1u : 0u);
}

// One parameter for the whole board: the last camera to set it decides.
void applyTriggerInputDebounce(CameraContext& context, const SetValue& value, uint32_t) {
    const double period = context.variant.triggerPeriodNs;
    if (!isDebounceAccepted(value.real, period)) throw kValue;
    write(context, Zo::Trigger_TriggerInput_Debounce8_Prescale_Period, debounceCount(value.real, period));
}

// Reports the board's setting, whichever camera made it.
void getTriggerInputDebounce(CameraContext& context, void* out, uint32_t, int32_t) {
    const double microseconds = debounceMicroseconds(read(context, Zo::Trigger_TriggerInput_Debounce8_Prescale_Period),
                                                     context.variant.triggerPeriodNs);
    std::memcpy(out, &microseconds, sizeof microseconds);
}

// Compared unsigned and without wrap-around: a negative value counts as a very large one,
// and a partner cell loaded unchecked from a file never lets a value through.
void applyTriggerInputDownscale(CameraContext& context, const SetValue& value, uint32_t) {
    const auto downscale = static_cast<uint32_t>(value.integer);
    if (!contains(kPair.downscaleAbove(context.camera.cache.triggerInDownscalePhase), downscale)) throw kValue;
    write(context, Zo::Trigger_TriggerCam_Downscale_Downscale_Downscale, downscale);
}

// The design numbers the selected pulse from 1.
void applyTriggerInputDownscalePhase(CameraContext& context, const SetValue& value, uint32_t) {
    const auto phase = static_cast<uint32_t>(value.integer);
    if (!contains(kPair.phaseBelow(context.camera.cache.triggerInDownscale), phase)) throw kValue;
    write(context, Zo::Trigger_TriggerCam_Downscale_Downscale_SelectedPulse, phase + 1);
}

void updateTriggerInputDownscale(CameraContext& context, uint32_t) {
    writeIntMinimum(context, static_cast<int32_t>(parameters::SdkId::FG_TRIGGERIN_DOWNSCALE),
                    static_cast<int32_t>(kPair.downscaleAbove(context.camera.cache.triggerInDownscalePhase).minimum));
}

void updateTriggerInputDownscalePhase(CameraContext& context, uint32_t) {
    writeIntMaximumAtLeastMinimum(context, static_cast<int32_t>(parameters::SdkId::FG_TRIGGERIN_DOWNSCALE_PHASE),
                                  kPair.phaseBelow(context.camera.cache.triggerInDownscale).maximum);
}

// Select first, then invert; camera-local generator codes select the camera's own.
void applyCameraOutput(CameraContext& context, const SetValue& value, uint32_t index) {
    const int32_t code = value.integer;
    write(context, Zo::Trigger_TriggerOutput_CameraControl_Select_Select_Select_Value,
          outputSourceSelectIndex(code, context.camera.index), index);
    write(context, Zo::Trigger_TriggerOutput_CameraControl_Select_Polarity_Invert, outputSourceInvert(code), index);
}

// The board cell keeps the board code of the last request from any camera; a request whose
// write fails puts back the code the design still follows (a select written before a
// failed invert stays in the design).
void applyBoardOutput(CameraContext& context, const SetValue& value, uint32_t index) {
    if (index >= context.board.triggerOutSelect.size()) throw int32_t{FG_ERR_INVALID};
    const int32_t board = toBoardPulseGenSource(value.integer, context.camera.index);
    const bool front = index >= 8;
    const uint32_t select = front ? index - 8 : index;
    uint32_t& cell = context.board.triggerOutSelect[index];
    const uint32_t previous = cell;
    cell = static_cast<uint32_t>(board);
    try {
        write(context,
              front ? Zo::Trigger_TriggerOutput_SelectFrontOutput_Select_Select_Select_Value
                    : Zo::Trigger_TriggerOutput_SelectOutput_Select_Select_Select_Value,
              outputSourceSelectIndex(board, context.camera.index), select);
        write(context,
              front ? Zo::Trigger_TriggerOutput_SelectFrontOutput_Select_Polarity_Invert
                    : Zo::Trigger_TriggerOutput_SelectOutput_Select_Polarity_Invert,
              outputSourceInvert(board), select);
    } catch (int32_t) {
        cell = previous;
        throw;
    }
}

void applyOutputPulseCountClear(CameraContext& context, const SetValue&, uint32_t) {
    write(context, Zo::Trigger_TriggerCam_OutputStatistics_ClearPulses_Mode, kClearPulse);
}

}  // namespace veko::handlers::area
