// Trigger inputs, input statistics, the input downscaler, camera and board outputs.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

// Two rows cover runs of consecutive ids: the camera outputs take b to b + 7 and the output
// selections b to b + 9, so a new id must not be placed inside either run. The output selections
// read through Get::BoardCell instead of the default, since that state belongs to the board and
// not to one camera. Only the debounce time is Double.
constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_TRIGGERIN_DEBOUNCE, .form = ValueForm::Double, .cell = Cell::triggerInDebounce},
    {.id = SdkId::FG_TRIGGERIN_SRC, .cell = Cell::triggerInSrc},
    {.id = SdkId::FG_TRIGGERIN_POLARITY, .cell = Cell::triggerInPolarity},
    {.id = SdkId::FG_TRIGGERIN_DOWNSCALE, .cell = Cell::triggerInDownscale},
    {.id = SdkId::FG_TRIGGERIN_DOWNSCALE_PHASE, .cell = Cell::triggerInDownscalePhase},
    {.id = SdkId::FG_TRIGGERIN_STATS_SOURCE, .cell = Cell::triggerInStatsSource},
    {.id = SdkId::FG_TRIGGERIN_STATS_POLARITY, .cell = Cell::triggerInStatsPolarity},
    {.id = SdkId::FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, .cell = Cell::triggerInStatsPulseCountClear},
    {.id = SdkId::FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, .cell = Cell::triggerInStatsMinMaxFrequencyClear},
    {.id = SdkId::FG_TRIGGERCAMERA_GPO0, .count = 8, .idStep = 1, .cell = Cell::triggerCameraGpo},
    {.id = SdkId::FG_TRIGGEROUT_SELECT_GPO_0, .count = 10, .idStep = 1, .cell = Cell::triggerOutSelect, .get = Get::BoardCell},
    {.id = SdkId::FG_TRIGGEROUT_STATS_SOURCE, .cell = Cell::triggerOutStatsSource},
    {.id = SdkId::FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, .cell = Cell::triggerOutStatsPulseCountClear},
    {.id = SdkId::FG_TRIGGER_OUTPUT_EVENT_SELECT, .cell = Cell::triggerOutputEventSelect},
};

}  // namespace

// The rows live as long as the program, so the view may be kept.
std::span<const ParameterRow> triggerInputRows() { return kRows; }

// The default-constructed span has no data and size 0.
std::span<const UpdaterBinding> triggerInputUpdaters() { return {}; }

}  // namespace veko::handlers
