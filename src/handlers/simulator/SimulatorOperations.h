// The camera simulator of one camera process: its geometry writes, its clock and rates, and
// the limits that its setters enforce and its updaters publish. Written against the
// deliverable's P and T, so the line-scan handlers use them unchanged.
#pragma once

#include <cstdint>

#include "handlers/ParameterRow.h"
#include "handlers/simulator/SimulatorClock.h"

namespace veko::handlers::simulator {

// Select modes.
inline constexpr int32_t kPixelFrequencyMode = 0;
inline constexpr int32_t kLineRateMode = 1;
inline constexpr int32_t kFrameRateMode = 2;

// Rounds width and gap up to multiples of P and writes them (size := (w + g) / P, then gap
// parameter := w / P). -6000 for a sum above 131088 or a width of 0; nothing changes then.
// The applied width and gap are taken back when a write fails.
void setWidthAndLineGap(const CameraContext& context, uint32_t width, uint32_t gap);
// Writes height + gap, then the height. -6000 for a sum above 65536 or a height of 0; the
// applied values are taken back when a write fails.
void setHeightAndFrameGap(const CameraContext& context, uint32_t height, uint32_t gap);

// Pixel clock in MHz: the full clock for a non-zero flag, else the one the design's active
// tick count gives.
double pixelClock(const CameraContext& context, int32_t reportMaximum);
// Lines and frames per second as the simulator runs in `mode` (-2075 for another mode).
double lineRate(const CameraContext& context, int32_t mode);
double frameRate(const CameraContext& context, int32_t mode);

// The gaps that count in the cached select mode.
uint32_t effectiveLineGap(const CameraContext& context);
uint32_t effectiveFrameGap(const CameraContext& context);

// The limits of the mode-dependent sizes, as the setters check them and the updaters publish
// them: a size within its limit is one its setter takes.
int64_t widthLimit(const CameraContext& context);
int64_t lineGapLimit(const CameraContext& context);
int64_t heightLimit(const CameraContext& context);
int64_t frameGapLimit(const CameraContext& context);
// pixelRate / (width + P), and that over the cached height.
double lineRateMaximum(const CameraContext& context);
double frameRateMaximum(const CameraContext& context);

// One design parameter of this camera, unsigned 32-bit, with the camera as the port.
void writeDesign(const CameraContext& context, design::Zo kind, uint32_t value);
uint32_t readDesign(const CameraContext& context, design::Zo kind);

}  // namespace veko::handlers::simulator

namespace veko::handlers {

// The feature's SDK parameter rows.
std::span<const ParameterRow> simulatorRows();

}  // namespace veko::handlers
