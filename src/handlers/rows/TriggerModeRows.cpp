// Trigger mode and state of the area trigger unit.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_AREATRIGGERMODE, .cell = Cell::areaTriggerMode, .check = Check::Allowed, .allowed = AllowedValueSet::AreaTriggerMode},
    {.id = SdkId::FG_TRIGGERSTATE, .cell = Cell::triggerState, .check = Check::Allowed, .allowed = AllowedValueSet::TriggerState},
};

}  // namespace

std::span<const ParameterRow> triggerModeRows() { return kRows; }

}  // namespace veko::handlers
