// Trigger generator, pulse-form generators, queue, control sequences and the software trigger.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

// The pulse-form rows each stand for four ids spaced 4 apart: a base id b covers b, b + 4, b + 8
// and b + 12, one per generator. Count and step must match the numbering in SdkId, or a row would
// answer for another parameter's id. Delay and width are Double, while the downscale and its phase
// keep the default form. The clear rows and the software trigger are settable and name cells like
// ordinary values.
constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_TRIGGER_FRAMESPERSECOND, .form = ValueForm::Double, .cell = Cell::triggerFramesPerSecond},
    {.id = SdkId::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, .cell = Cell::triggerExceededPeriodLimitsClear},
    {.id = SdkId::FG_SENDSOFTWARETRIGGER, .cell = Cell::sendSoftwareTrigger},
    {.id = SdkId::FG_TRIGGER_MULTIPLY_PULSES, .cell = Cell::triggerMultiplyPulses},
    {.id = SdkId::FG_TRIGGERQUEUE_MODE, .cell = Cell::triggerQueueMode},
    {.id = SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, .cell = Cell::triggerQueueFillLevelEventOnThreshold},
    {.id = SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, .cell = Cell::triggerQueueFillLevelEventOffThreshold},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, .count = 4, .idStep = 4, .cell = Cell::pulseFormGeneratorDownscale},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, .count = 4, .idStep = 4, .cell = Cell::pulseFormGeneratorDownscalePhase},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, .count = 4, .idStep = 4, .form = ValueForm::Double, .cell = Cell::pulseFormGeneratorDelay},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_WIDTH, .count = 4, .idStep = 4, .form = ValueForm::Double, .cell = Cell::pulseFormGeneratorWidth},
    {.id = SdkId::FG_TRIGGERCAMERA_OUT_SELECT, .cell = Cell::triggerCameraOutSelect},
    {.id = SdkId::FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR, .cell = Cell::missingCameraFrameResponseClear},
};

}  // namespace

// The length comes from the array, so a row added above is included without any count to adjust.
std::span<const ParameterRow> triggerGeneratorRows() { return kRows; }

// Returns zero bindings, which a range loop over the result simply passes by.
std::span<const UpdaterBinding> triggerGeneratorUpdaters() { return {}; }

}  // namespace veko::handlers
