// Trigger inputs, input statistics, the input downscaler, camera and board outputs.
// The apply steps live with the area trigger unit (handlers/area/triggerinput).
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"
#include "handlers/area/triggerinput/TriggerInputHandlers.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using parameters::AllowedValueSet;
using parameters::SdkId;
using design::Zo;

// The clears are actions: set through the dispatcher (and the defaults pass), never saved.
// The debounce range is checked by its apply step, which also takes what a read reports.
constexpr ParameterRow kFamilyRows[] = {
    {.id = SdkId::FG_TRIGGERIN_DEBOUNCE, .form = ValueForm::Double, .cell = Cell::triggerInDebounce,
     .apply = Apply::Function, .applyFunction = area::applyTriggerInputDebounce, .get = Get::Function,
     .boardWide = true, .getFunction = area::getTriggerInputDebounce},
    {.id = SdkId::FG_TRIGGERIN_SRC, .cell = Cell::triggerInSrc, .check = Check::Allowed,
     .allowed = AllowedValueSet::TriggerInputSource, .apply = Apply::Function,
     .applyFunction = area::applyTriggerInputSource},
    {.id = SdkId::FG_TRIGGERIN_POLARITY, .cell = Cell::triggerInPolarity, .check = Check::Allowed,
     .allowed = AllowedValueSet::Polarity, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_TriggerCam_InputSelect_Polarity_Invert},
    inRange(limits::kTriggerInDownscaler.downscale, {.id = SdkId::FG_TRIGGERIN_DOWNSCALE,
     .cell = Cell::triggerInDownscale, .apply = Apply::Function, .applyFunction = area::applyTriggerInputDownscale}),
    {.id = SdkId::FG_TRIGGERIN_DOWNSCALE_PHASE, .cell = Cell::triggerInDownscalePhase, .apply = Apply::Function,
     .applyFunction = area::applyTriggerInputDownscalePhase},
    {.id = SdkId::FG_TRIGGERIN_STATS_SOURCE, .cell = Cell::triggerInStatsSource, .check = Check::Allowed,
     .allowed = AllowedValueSet::TriggerInputSource, .apply = Apply::Function,
     .applyFunction = area::applyTriggerInputStatsSource},
    {.id = SdkId::FG_TRIGGERIN_STATS_POLARITY, .cell = Cell::triggerInStatsPolarity, .check = Check::Allowed,
     .allowed = AllowedValueSet::Polarity, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_TriggerCam_StatisticsSelect_Polarity_Invert},
    {.id = SdkId::FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, .cell = Cell::triggerInStatsPulseCountClear,
     .check = Check::Allowed, .allowed = AllowedValueSet::Apply, .apply = Apply::Function,
     .applyFunction = area::applyInputPulseCountClear},
    {.id = SdkId::FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, .cell = Cell::triggerInStatsMinMaxFrequencyClear,
     .check = Check::Allowed, .allowed = AllowedValueSet::Apply, .apply = Apply::Function,
     .applyFunction = area::applyInputMinMaxClear},
    {.id = SdkId::FG_TRIGGERCAMERA_GPO0, .count = 8, .idStep = 1, .cell = Cell::triggerCameraGpo,
     .check = Check::Allowed, .allowed = AllowedValueSet::OutputSource, .apply = Apply::Function,
     .applyFunction = area::applyCameraOutput},
    // GPO 0..7 and front GPO 0, 1: the camera's cell keeps its own request, reads answer the board's.
    {.id = SdkId::FG_TRIGGEROUT_SELECT_GPO_0, .count = 10, .idStep = 1, .cell = Cell::triggerOutSelect,
     .check = Check::Allowed, .allowed = AllowedValueSet::OutputSource, .apply = Apply::Function,
     .applyFunction = area::applyBoardOutput, .get = Get::BoardCell, .boardWide = true},
    {.id = SdkId::FG_TRIGGEROUT_STATS_SOURCE, .cell = Cell::triggerOutStatsSource, .check = Check::Allowed,
     .allowed = AllowedValueSet::PulseGenerator, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_TriggerCam_OutputStatistics_Select_Select},
    {.id = SdkId::FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, .cell = Cell::triggerOutStatsPulseCountClear,
     .check = Check::Allowed, .allowed = AllowedValueSet::Apply, .apply = Apply::Function,
     .applyFunction = area::applyOutputPulseCountClear},
    {.id = SdkId::FG_TRIGGER_OUTPUT_EVENT_SELECT, .cell = Cell::triggerOutputEventSelect, .check = Check::Allowed,
     .allowed = AllowedValueSet::PulseGenerator, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_TriggerCam_OutputEvent_Select_Select},
};
// Only the area trigger unit has these.
constexpr auto kRows = onlyIn(parameters::presence::AreaSensor, kFamilyRows);

// Each half of the downscaler pair has its own updater, and each works from the other half's cell:
// the cached phase gives the minimum of FG_TRIGGERIN_DOWNSCALE, the cached downscale gives the
// maximum of FG_TRIGGERIN_DOWNSCALE_PHASE. After a change of one half it is therefore the other
// half's published limit that goes stale. Both updaters take their limit from the same pair of
// ranges the apply steps check against, which keeps limit and check in agreement. The rows above
// do not name these functions; this table is where enumerator and function meet.
constexpr UpdaterBinding kUpdaters[] = {
    {Updater::TriggerInDownscale, area::updateTriggerInputDownscale},
    {Updater::TriggerInDownscalePhase, area::updateTriggerInputDownscalePhase},
};

}  // namespace

// Hands out kRows and not kFamilyRows, as only kRows carries the restriction to the area sensor.
// The span copies nothing; the table is a constant in static storage, so the view stays valid for
// the whole run. Its size counts rows, not parameters: the camera output row spans 8 consecutive
// ids and the board output row 10, whose index 9 applyBoardOutput turns into front output 1 (9 -
// 8).
std::span<const ParameterRow> triggerInputRows() { return kRows; }

// The bindings go out as they stand, without a presence mark like the one on the rows. The
// updaters read the partner cell at the moment they run, so that cell must hold its new value
// before the updater depending on it is called; otherwise the limit written is still that of the
// old value.
std::span<const UpdaterBinding> triggerInputUpdaters() { return kUpdaters; }

}  // namespace veko::handlers
