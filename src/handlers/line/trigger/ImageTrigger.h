// The image trigger of a line-scan camera: how its endless stream of lines is cut into frames
// (free run, externally triggered, gated, and the multi-buffer form of the last two), and the
// frame window that follows from the mode and the camera's geometry.
#pragma once

#include <cstdint>
#include <span>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

// FG_IMGTRIGGERMODE, FG_IMGTRIGGERON, the image-trigger input (source, polarity, gate delay,
// debouncing), FG_IMGTRIGGER_ASYNC_HEIGHT and the busy reading; line-scan cameras only.
std::span<const ParameterRow> imageTriggerRows();

namespace line {

// Writes the camera's frame window and image height, on the camera's own port, as UInt32, in
// this order: Trigger_Trigger_YOffset 0, Trigger_Trigger_YLength (the mode's frame length),
// Trigger_Trigger_YOffset `yOffset`, ImageHeight_ImageHeight `height`.
//
// `mode` is the SDK value of FG_IMGTRIGGERMODE. The frame length is `height` in FREE_RUN (0),
// ASYNC_TRIGGER (2) and ASYNC_GATED (5), the camera's cached FG_IMGTRIGGER_ASYNC_HEIGHT in
// ASYNC_TRIGGER_MULTIFRAME (8) and 0x7FFFFF in ASYNC_GATED_MULTIFRAME (6), where the gate alone
// ends the frame.
//
// Callers pass the camera's cached FG_YOFFSET, FG_HEIGHT and FG_IMGTRIGGERMODE, with their own
// new value where they have just stored it. Failures are thrown as int and left to the caller,
// who restores its own cell: any other mode throws -6000 before anything is written; a failed
// write throws the runtime's code, skips the writes after it and leaves those before it.
void applyImageHeightWindow(const CameraContext& context, int32_t yOffset, int32_t height, int32_t mode);

}  // namespace line
}  // namespace veko::handlers
