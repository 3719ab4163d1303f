#include "handlers/line/trigger/SoftwareTrigger.h"

namespace veko::handlers {
namespace {

using design::Zo;
using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr uint32_t kLine = parameters::presence::LineOnly;

constexpr ParameterRow kRows[] = {
    // Each accepted call is one write, which the design turns into one pulse: no mode, source or
    // busy check, no count, no write back to 0. It reads back from the cell both families share.
    {.id = SdkId::FG_SENDSOFTWARETRIGGER, .cell = Cell::sendSoftwareTrigger, .check = Check::Allowed,
     .allowed = AllowedValueSet::Apply, .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_SoftwareTrgPulse,
     .presence = kLine},
    {.id = SdkId::FG_SETSOFTWARETRIGGER, .cell = Cell::setSoftwareTrigger, .check = Check::Allowed,
     .allowed = AllowedValueSet::SignalPolarity, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_Trigger_SoftwareTrgInput, .presence = kLine},
};

}  // namespace

std::span<const ParameterRow> softwareTriggerRows() { return kRows; }

}  // namespace veko::handlers
