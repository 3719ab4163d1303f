// Camera link and runtime: the acquisition timeout and the CoaXPress trigger packet mode.
#include "handlers/ParameterRow.h"
#include "handlers/camera/CameraLinkRows.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr ParameterRow kRows[] = {
    // The runtime's own parameter, with the camera as DMA index; reads answer from the cell.
    inRange(limits::kTimeout, {.id = SdkId::FG_TIMEOUT, .cell = Cell::timeout, .apply = Apply::RuntimeParameter,
     .runtimeId = 600}),
    {.id = SdkId::FG_CXP_TRIGGER_PACKET_MODE, .cell = Cell::cxpTriggerPacketMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::CxpTriggerPacketMode, .apply = Apply::DesignWrite,
     .zo = design::Zo::Camera_Camera_TxTriggerPacketMode},
};

}  // namespace

std::span<const ParameterRow> cameraLinkRows() { return kRows; }

}  // namespace veko::handlers
