// Trigger status and statistics readings.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERIN_STATS_PULSECOUNT, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERIN_STATS_FREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERIN_STATS_MINFREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERIN_STATS_MAXFREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGERQUEUE_FILLLEVEL, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_TRIGGEROUT_STATS_PULSECOUNT, .settable = false, .get = Get::Pending},
};

}  // namespace

std::span<const ParameterRow> triggerStatusRows() { return kRows; }

}  // namespace veko::handlers
