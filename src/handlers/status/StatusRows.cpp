// Status, identity, board and system-monitor readings, and the ids the runtime answers.
// Every row here is read-only; the getters live in handlers/status.
#include "handlers/ParameterRow.h"
#include "handlers/status/StatusReadings.h"

namespace veko::handlers {
namespace {

using parameters::SdkId;
using design::Zo;
using namespace status;

// Used as the kType argument of getDesignValue, where it tells the design read to deliver a 32-bit
// value into the caller's output. The rows that use it leave form at its default, so a row moved
// to another width needs both its template argument and its form changed.
constexpr int32_t kUInt32 = FG_VALUE_TYPE_UINT32;
// Goes together with ValueForm::Double in the rows below: the template argument decides what the
// design read writes, and the form declares what the row holds. Keep the two in step, since the
// getter ignores the type passed at call time and always reads with its template argument. The
// 64-bit FPGA DNA row follows the same pattern, with FG_VALUE_TYPE_UINT64 beside
// ValueForm::UInt64.
constexpr int32_t kDouble = FG_VALUE_TYPE_DOUBLE;

// A row with Get::Function names its getter: textFunction when the form is Text, getFunction
// otherwise. Rows with Get::Pending name none, because their answer does not come from a getter in
// this table. Designated initializers must follow the member order of ParameterRow, so keep id,
// settable, form, get and then the function. Fill level and overflow read the same design flag
// differently: the overflow row passes it on raw, while getFillLevel turns a flag of 1 into a
// level of 100. The channel rows need the call's type, which selects a block or a single element.
constexpr ParameterRow kRows[] = {
    // Answered by the dispatcher from the description maps; refused as read-only.
    {.id = static_cast<SdkId>(parameters::kParamDescrId), .settable = false, .form = ValueForm::Text,
     .get = Get::Pending},
    {.id = SdkId::FG_APPLET_VERSION, .settable = false, .get = Get::Function, .getFunction = getConstant<2>},
    {.id = SdkId::FG_APPLET_REVISION, .settable = false, .get = Get::Function, .getFunction = getConstant<1>},
    {.id = SdkId::FG_APPLET_ID, .settable = false, .form = ValueForm::Text, .get = Get::Function,
     .textFunction = appletIdText},
    {.id = SdkId::FG_APPLET_BUILD_TIME, .settable = false, .form = ValueForm::Text, .get = Get::Function,
     .textFunction = buildTimeText},
    {.id = SdkId::FG_HAP_FILE, .settable = false, .form = ValueForm::Text, .get = Get::Function,
     .textFunction = hapFileText},
    {.id = SdkId::FG_DMASTATUS, .settable = false, .get = Get::Function, .getFunction = getDmaStatus},
    {.id = SdkId::FG_CAMSTATUS, .settable = false, .get = Get::Function, .getFunction = getCameraStatus},
    {.id = SdkId::FG_CAMSTATUS_EXTENDED, .settable = false, .get = Get::Function,
     .getFunction = getExtendedCameraStatus},
    {.id = SdkId::FG_SYSTEMMONITOR_FPGA_TEMPERATURE, .settable = false, .form = ValueForm::Double, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_FpgaTemperature, kDouble>},
    {.id = SdkId::FG_SYSTEMMONITOR_FPGA_VCC_INT, .settable = false, .form = ValueForm::Double, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_FpgaVccInt, kDouble>},
    {.id = SdkId::FG_SYSTEMMONITOR_FPGA_VCC_AUX, .settable = false, .form = ValueForm::Double, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_FpgaVccAux, kDouble>},
    {.id = SdkId::FG_SYSTEMMONITOR_FPGA_VCC_BRAM, .settable = false, .form = ValueForm::Double, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_FpgaVccBram, kDouble>},
    {.id = SdkId::FG_SYSTEMMONITOR_CURRENT_LINK_WIDTH, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_PcieCurrentLinkWidth, kUInt32>},
    {.id = SdkId::FG_SYSTEMMONITOR_CURRENT_LINK_SPEED, .settable = false, .form = ValueForm::Double, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_PcieCurrentLinkSpeed, kDouble>},
    {.id = SdkId::FG_SYSTEMMONITOR_PCIE_LINK_GEN2_CAPABLE, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_PcieLinkGen2Capable, kUInt32>},
    {.id = SdkId::FG_SYSTEMMONITOR_PCIE_LINK_PARTNER_GEN2_CAPABLE, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_PcieLinkPartnerGen2Capable, kUInt32>},
    {.id = SdkId::FG_SYSTEMMONITOR_PCIE_TRAINED_PAYLOAD_SIZE, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_PcieTrainedPayloadSize, kUInt32>},
    {.id = SdkId::FG_SYSTEMMONITOR_EXTENSION_CONNECTOR_PRESENT, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_ExtensionConnectorPresent, kUInt32>},
    {.id = SdkId::FG_ALTERNATIVE_BOARD_DETECTION, .settable = false, .get = Get::Function,
     .getFunction = getAlternativeBoardDetection},
    {.id = SdkId::FG_SYSTEMMONITOR_FPGA_DNA, .settable = false, .form = ValueForm::UInt64, .get = Get::Function,
     .getFunction = getDesignValue<Zo::BoardStatus_FpgaDNA, FG_VALUE_TYPE_UINT64>},
    {.id = SdkId::FG_SYSTEMMONITOR_CHANNEL_CURRENT, .settable = false, .get = Get::Function,
     .getFunction = getChannelCurrent},
    {.id = SdkId::FG_SYSTEMMONITOR_CHANNEL_VOLTAGE, .settable = false, .get = Get::Function,
     .getFunction = getChannelVoltage},
    {.id = SdkId::FG_SYSTEMMONITOR_CHANNEL_STATE, .settable = false, .get = Get::Function,
     .getFunction = getChannelState},
    {.id = SdkId::FG_TRANSFER_LEN, .settable = false, .form = ValueForm::Runtime, .get = Get::Pending},
    {.id = SdkId::FG_NR_OF_PROCESSES, .settable = false, .form = ValueForm::Runtime, .get = Get::Pending},
    {.id = SdkId::FG_NR_OF_DMAS, .settable = false, .form = ValueForm::Runtime, .get = Get::Pending},
    {.id = SdkId::FG_NR_OF_CAMS, .settable = false, .form = ValueForm::Runtime, .get = Get::Pending},
    {.id = SdkId::FG_DMA_PORT, .settable = false, .form = ValueForm::Runtime, .get = Get::Pending},
    {.id = SdkId::FG_CAM_PORT, .settable = false, .form = ValueForm::Runtime, .get = Get::Pending},
    {.id = SdkId::FG_APC_STOP_TIMEOUT, .settable = false, .form = ValueForm::Runtime, .get = Get::Pending},
    {.id = SdkId::FG_FILLLEVEL, .settable = false, .get = Get::Function, .getFunction = getFillLevel},
    {.id = SdkId::FG_OVERFLOW, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::Overflow_OverflowOccurred, kUInt32>},
    {.id = SdkId::FG_PIXELDEPTH, .settable = false, .get = Get::Function, .getFunction = getPixelDepth},
    {.id = SdkId::FG_GPI, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::Trigger_TriggerInput_InputStatus_Status, kUInt32>},
    {.id = SdkId::FG_FRONT_GPI, .settable = false, .get = Get::Function,
     .getFunction = getDesignValue<Zo::Trigger_TriggerInput_InputStatusFrontGPI_Status, kUInt32>},
    {.id = SdkId::FG_SOFTWARETRIGGER_IS_BUSY, .settable = false, .get = Get::Function,
     .getFunction = getSoftwareTriggerBusy},
    {.id = SdkId::FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL, .settable = false, .get = Get::Function,
     .getFunction = getSoftwareTriggerQueueLevel},
    {.id = SdkId::FG_MISSING_CAMERA_FRAME_RESPONSE, .settable = false, .get = Get::Function,
     .getFunction = getMissingFrameResponse},
};

}  // namespace

// The span refers to a constexpr array with static storage, so it stays valid for the whole
// program and callers neither copy nor free the rows. Its length is deduced from the array, so a
// new row is included without a count to update. The array itself has internal linkage, which
// leaves this function as the way for other code to reach it.
std::span<const ParameterRow> statusRows() { return kRows; }

}  // namespace veko::handlers
