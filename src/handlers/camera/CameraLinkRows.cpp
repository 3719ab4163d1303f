// Camera link and runtime: the acquisition timeout and the CoaXPress trigger packet mode.
#include "handlers/ParameterRow.h"
#include "handlers/camera/CameraLinkRows.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr ParameterRow kRows[] = {
    // The runtime's own parameter, with the camera as DMA index; reads answer from the cell.
    {.id = SdkId::FG_TIMEOUT, .cell = Cell::timeout, .check = Check::Range, .minimum = 2, .maximum = 2147483646,
     .apply = Apply::RuntimeParameter, .runtimeId = 600, .config = config::Loaded},
    {.id = SdkId::FG_CXP_TRIGGER_PACKET_MODE, .cell = Cell::cxpTriggerPacketMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::CxpTriggerPacketMode, .apply = Apply::DesignWrite,
     .zo = design::Zo::Camera_Camera_TxTriggerPacketMode, .config = config::Loaded},
};

}  // namespace

std::span<const ParameterRow> cameraLinkRows() { return kRows; }

}  // namespace veko::handlers
