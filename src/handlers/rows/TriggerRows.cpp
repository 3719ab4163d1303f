// Trigger unit: inputs, statistics, generator, pulse-form generators, outputs, modes.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

// These 36 rows are the same ones that the trigger mode, status, input and generator tables hold
// between them, so a change to an id, form, cell or getter here has to be made in the matching
// table too. Rows with a count stand for several ids: 30 single rows, four pulse-form rows of 4,
// one of 8 and one of 10 give 30 + 16 + 8 + 10 = 64 ids. Readings such as pulse counts,
// frequencies and the fill level are read-only and name no cell; where a reading can be cleared, a
// separate settable row with its own id does it.
constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_AREATRIGGERMODE, .cell = Cell::areaTriggerMode, .check = Check::Allowed, .allowed = AllowedValueSet::AreaTriggerMode},
    {.id = SdkId::FG_TRIGGERSTATE, .cell = Cell::triggerState, .check = Check::Allowed, .allowed = AllowedValueSet::TriggerState},
    {.id = SdkId::FG_TRIGGER_FRAMESPERSECOND, .form = ValueForm::Double, .cell = Cell::triggerFramesPerSecond},
    {.id = SdkId::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, .cell = Cell::triggerExceededPeriodLimitsClear},
    {.id = SdkId::FG_TRIGGERIN_DEBOUNCE, .form = ValueForm::Double, .cell = Cell::triggerInDebounce},
    {.id = SdkId::FG_TRIGGERIN_SRC, .cell = Cell::triggerInSrc},
    {.id = SdkId::FG_TRIGGERIN_POLARITY, .cell = Cell::triggerInPolarity},
    {.id = SdkId::FG_TRIGGERIN_DOWNSCALE, .cell = Cell::triggerInDownscale},
    {.id = SdkId::FG_TRIGGERIN_DOWNSCALE_PHASE, .cell = Cell::triggerInDownscalePhase},
    {.id = SdkId::FG_SENDSOFTWARETRIGGER, .cell = Cell::sendSoftwareTrigger},
    {.id = SdkId::FG_TRIGGERIN_STATS_SOURCE, .cell = Cell::triggerInStatsSource},
    {.id = SdkId::FG_TRIGGERIN_STATS_POLARITY, .cell = Cell::triggerInStatsPolarity},
    {.id = SdkId::FG_TRIGGERIN_STATS_PULSECOUNT, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, .cell = Cell::triggerInStatsPulseCountClear},
    {.id = SdkId::FG_TRIGGERIN_STATS_FREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERIN_STATS_MINFREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERIN_STATS_MAXFREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, .cell = Cell::triggerInStatsMinMaxFrequencyClear},
    {.id = SdkId::FG_TRIGGER_MULTIPLY_PULSES, .cell = Cell::triggerMultiplyPulses},
    {.id = SdkId::FG_TRIGGERQUEUE_MODE, .cell = Cell::triggerQueueMode},
    {.id = SdkId::FG_TRIGGERQUEUE_FILLLEVEL, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, .cell = Cell::triggerQueueFillLevelEventOnThreshold},
    {.id = SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, .cell = Cell::triggerQueueFillLevelEventOffThreshold},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, .count = 4, .idStep = 4, .cell = Cell::pulseFormGeneratorDownscale},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, .count = 4, .idStep = 4, .cell = Cell::pulseFormGeneratorDownscalePhase},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, .count = 4, .idStep = 4, .form = ValueForm::Double, .cell = Cell::pulseFormGeneratorDelay},
    {.id = SdkId::FG_TRIGGER_PULSEFORMGEN0_WIDTH, .count = 4, .idStep = 4, .form = ValueForm::Double, .cell = Cell::pulseFormGeneratorWidth},
    {.id = SdkId::FG_TRIGGERCAMERA_OUT_SELECT, .cell = Cell::triggerCameraOutSelect},
    {.id = SdkId::FG_TRIGGERCAMERA_GPO0, .count = 8, .idStep = 1, .cell = Cell::triggerCameraGpo},
    {.id = SdkId::FG_TRIGGEROUT_SELECT_GPO_0, .count = 10, .idStep = 1, .cell = Cell::triggerOutSelect, .get = Get::BoardCell},
    {.id = SdkId::FG_TRIGGEROUT_STATS_SOURCE, .cell = Cell::triggerOutStatsSource},
    {.id = SdkId::FG_TRIGGEROUT_STATS_PULSECOUNT, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, .cell = Cell::triggerOutStatsPulseCountClear},
    {.id = SdkId::FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR, .cell = Cell::missingCameraFrameResponseClear},
    {.id = SdkId::FG_TRIGGER_OUTPUT_EVENT_SELECT, .cell = Cell::triggerOutputEventSelect},
};

}  // namespace

// Gives the whole trigger unit as one list, with the same ids as triggerModeRows,
// triggerStatusRows, triggerInputRows and triggerGeneratorRows together. A lookup that joined this
// list with those four would meet each id twice, so a caller needs one grouping or the other. The
// array is static and the view stays valid after the call.
std::span<const ParameterRow> triggerRows() { return kRows; }

// Empty like the input and generator updaters, so the whole list and the split ones agree in
// adding no bindings.
std::span<const UpdaterBinding> triggerUpdaters() { return {}; }

}  // namespace veko::handlers
