// The frame window of a line-scan camera: the lines its image trigger takes from the stream
// and the image height the design reports.
#pragma once

#include "handlers/ParameterRow.h"

namespace veko::handlers::line {

// Writes the trigger's window (y offset 0, the frame length, then the y offset) and the image
// height from the cached FG_YOFFSET, FG_HEIGHT, FG_IMGTRIGGERMODE and, for the multi-buffer
// trigger, FG_IMGTRIGGER_ASYNC_HEIGHT. A mode outside the table is -6000 before any write;
// a failed write throws the runtime's code and skips the rest.
void applyFrameWindow(CameraContext& context);

}  // namespace veko::handlers::line
