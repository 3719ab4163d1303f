// Trigger status and statistics readings.
// Every row here is read-only; the getters live in handlers/status.
#include "handlers/ParameterRow.h"
#include "handlers/area/trigger/TriggerRows.h"
#include "handlers/status/StatusReadings.h"

namespace veko::handlers {
namespace {

using parameters::SdkId;
using design::Zo;
using namespace status;

// The lowest frequency comes from the longest period, the highest from the shortest.
constexpr ParameterRow kFamilyRows[] = {
    {.id = SdkId::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS, .settable = false, .get = Get::Function,
     .getFunction = getExceededPeriodLimits},
    {.id = SdkId::FG_TRIGGERIN_STATS_PULSECOUNT, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::Trigger_TriggerCam_InputStatistics_ReadPulses_Status, FG_VALUE_TYPE_UINT32>},
    {.id = SdkId::FG_TRIGGERIN_STATS_FREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Function,
     .getFunction = getFrequency<Zo::Trigger_TriggerCam_InputStatistics_ReadPeriod_Status>},
    {.id = SdkId::FG_TRIGGERIN_STATS_MINFREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Function,
     .getFunction = getFrequency<Zo::Trigger_TriggerCam_InputStatistics_ReadMax_Status>},
    {.id = SdkId::FG_TRIGGERIN_STATS_MAXFREQUENCY, .settable = false, .form = ValueForm::Double, .get = Get::Function,
     .getFunction = getFrequency<Zo::Trigger_TriggerCam_InputStatistics_ReadMin_Status>},
    {.id = SdkId::FG_TRIGGERQUEUE_FILLLEVEL, .settable = false, .get = Get::Function,
     .getFunction = getTriggerQueueFillLevel},
    {.id = SdkId::FG_TRIGGEROUT_STATS_PULSECOUNT, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::Trigger_TriggerCam_OutputStatistics_ReadPulses_Status, FG_VALUE_TYPE_UINT32>},
};
// Only the area trigger unit has these.
constexpr auto kRows = onlyIn(parameters::presence::AreaSensor, kFamilyRows);

}  // namespace

std::span<const ParameterRow> triggerStatusRows() { return kRows; }

}  // namespace veko::handlers
