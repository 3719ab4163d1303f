#include "handlers/line/trigger/ImageTrigger.h"

#include <cstring>

#include "handlers/CameraDesign.h"
#include "handlers/Updaters.h"
#include "handlers/area/triggerinput/TriggerCodes.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::handlers {
namespace line {
namespace {

namespace limits = parameters::limits;

using design::Zo;
using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr int32_t kValue = FG_ERR_VALUE;
constexpr auto kFullAccess = static_cast<int32_t>(Access::Full);
constexpr auto kReadOnly = static_cast<int32_t>(Access::ReadOnly);

constexpr int32_t id(SdkId sdk) { return static_cast<int32_t>(sdk); }

// The lines of one frame in a mode.
enum class FrameLength : uint8_t { Height, AsyncHeight, Gate };
constexpr uint32_t kGateLength = 0x7FFFFF;  // longer than any gate: the gate ends the frame

// Each mode as the design takes it: its own mode (0 free run, 1 triggered, 2 gated), the
// multi-buffer gate switch and the frame length.
struct ModeRow {
    int32_t value;
    uint32_t designMode;
    uint32_t maxGatedHeight;
    FrameLength length;
};

constexpr ModeRow kModes[] = {
    {0, 0, 0, FrameLength::Height},       // FREE_RUN
    {2, 1, 0, FrameLength::Height},       // ASYNC_TRIGGER
    {8, 1, 0, FrameLength::AsyncHeight},  // ASYNC_TRIGGER_MULTIFRAME
    {5, 2, 0, FrameLength::Height},       // ASYNC_GATED
    {6, 2, 1, FrameLength::Gate},         // ASYNC_GATED_MULTIFRAME
};

const ModeRow* findMode(int32_t value) {
    for (const ModeRow& row : kModes)
        if (row.value == value) return &row;
    return nullptr;
}

// What only an external trigger or gate uses; free run reports it read only.
constexpr SdkId kInputParameters[] = {SdkId::FG_IMGTRIGGERINSRC, SdkId::FG_IMGTRIGGERINPOLARITY,
                                      SdkId::FG_IMGTRIGGERGATEDELAY, SdkId::FG_IMGTRIGGERDEBOUNCING};

// The length is written at offset 0, so that no window in between joins the new length to the
// old offset.
void writeFrameWindow(const CameraContext& context, int32_t yOffset, uint32_t length) {
    writeDesignWord(context, Zo::Trigger_Trigger_YOffset, 0);
    writeDesignWord(context, Zo::Trigger_Trigger_YLength, length);
    writeDesignWord(context, Zo::Trigger_Trigger_YOffset, static_cast<uint32_t>(yOffset));
}

// The design's image-trigger sources: the input select (GPIs, front GPIs) or the camera's own
// software trigger.
constexpr uint32_t kSourceInput = 2;
constexpr uint32_t kSourceSoftware = 4;

// --- setters ---------------------------------------------------------------------------

// Access flags first: they describe the requested mode even when a write below fails.
void applyMode(CameraContext& context, const SetValue& value, uint32_t) {
    const ModeRow* mode = findMode(value.integer);
    if (mode == nullptr) throw kValue;
    const int32_t inputs = mode->designMode == 0 ? kReadOnly : kFullAccess;
    for (SdkId input : kInputParameters) writeAccess(context, id(input), inputs);
    writeAccess(context, id(SdkId::FG_IMGTRIGGER_ASYNC_HEIGHT),
                mode->length == FrameLength::AsyncHeight ? kFullAccess : kReadOnly);
    writeDesignWord(context, Zo::Trigger_Trigger_ImgTriggerMode, mode->designMode);
    writeDesignWord(context, Zo::Trigger_Trigger_MaxGatedHeight, mode->maxGatedHeight);
    const SdkParameterCache& cache = context.camera.cache;
    applyImageHeightWindow(context, static_cast<int32_t>(cache.yOffset), static_cast<int32_t>(cache.height),
                           value.integer);
}

void applyInputSource(CameraContext& context, const SetValue& value, uint32_t) {
    const bool software = value.integer == parameters::kTriggerInputSoftware;
    writeDesignWord(context, Zo::Trigger_Trigger_ImgTrgInSource, software ? kSourceSoftware : kSourceInput);
    writeDesignWord(context, Zo::Trigger_InputSignal_ImgTrgInSource_Input_Select,
                    software ? 0 : area::triggerInputSelectValue(value.integer));
}

// Only the multi-buffer trigger mode frames by this height; in the others it waits in the
// cache for the switch to that mode. The image height stays as it is.
void applyAsyncHeight(CameraContext& context, const SetValue& value, uint32_t) {
    const SdkParameterCache& cache = context.camera.cache;
    const ModeRow* mode = findMode(static_cast<int32_t>(cache.imgTriggerMode));
    if (mode == nullptr || mode->length != FrameLength::AsyncHeight) return;
    writeFrameWindow(context, static_cast<int32_t>(cache.yOffset), static_cast<uint32_t>(value.integer));
}

// --- getters ---------------------------------------------------------------------------

void getBusy(CameraContext& context, void* out, uint32_t, int32_t) {
    const uint32_t busy = readDesignWord(context, Zo::Trigger_Trigger_ImgTrgIsBusy);
    std::memcpy(out, &busy, sizeof busy);
}

// --- rows ------------------------------------------------------------------------------

constexpr uint32_t kLine = parameters::presence::LineOnly;

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_IMGTRIGGERMODE, .cell = Cell::imgTriggerMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::ImageTriggerMode, .apply = Apply::Function, .applyFunction = applyMode,
     .presence = kLine},
    {.id = SdkId::FG_IMGTRIGGERON, .cell = Cell::imgTriggerOn, .check = Check::Allowed,
     .allowed = AllowedValueSet::OnOff, .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_ImgTriggerEnable,
     .presence = kLine},
    {.id = SdkId::FG_IMGTRIGGERINSRC, .cell = Cell::imgTriggerInSrc, .check = Check::Allowed,
     .allowed = AllowedValueSet::ImageTriggerInput, .apply = Apply::Function, .applyFunction = applyInputSource,
     .presence = kLine},
    {.id = SdkId::FG_IMGTRIGGERINPOLARITY, .cell = Cell::imgTriggerInPolarity, .check = Check::Allowed,
     .allowed = AllowedValueSet::InputPolarity, .apply = Apply::DesignWrite,
     .zo = Zo::Trigger_Trigger_ImgTrgInPolarity, .presence = kLine},
    inRange(limits::kGateDelay, {.id = SdkId::FG_IMGTRIGGERGATEDELAY, .cell = Cell::imgTriggerGateDelay,
     .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_ImgTrgDelay, .presence = kLine}),
    inRange(limits::kDebouncing, {.id = SdkId::FG_IMGTRIGGERDEBOUNCING, .form = ValueForm::Double,
     .cell = Cell::imgTriggerDebouncing, .apply = Apply::DesignWrite, .zo = Zo::Trigger_Trigger_ImgTrgDebouncingTime,
     .presence = kLine}),
    inRange(limits::kAsyncImageHeight, {.id = SdkId::FG_IMGTRIGGER_ASYNC_HEIGHT, .cell = Cell::imgTriggerAsyncHeight,
     .apply = Apply::Function, .applyFunction = applyAsyncHeight, .presence = kLine}),
    {.id = SdkId::FG_IMGTRIGGER_IS_BUSY, .settable = false, .get = Get::Function, .getFunction = getBusy,
     .presence = kLine},
};

}  // namespace

void applyImageHeightWindow(const CameraContext& context, int32_t yOffset, int32_t height, int32_t mode) {
    const ModeRow* row = findMode(mode);
    if (row == nullptr) throw kValue;
    uint32_t length = static_cast<uint32_t>(height);
    if (row->length == FrameLength::AsyncHeight) length = context.camera.cache.imgTriggerAsyncHeight;
    else if (row->length == FrameLength::Gate) length = kGateLength;
    writeFrameWindow(context, yOffset, length);
    writeDesignWord(context, Zo::ImageHeight_ImageHeight, static_cast<uint32_t>(height));
}

}  // namespace line

std::span<const ParameterRow> imageTriggerRows() { return line::kRows; }

}  // namespace veko::handlers
