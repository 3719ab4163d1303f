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

// A line as the design takes it: width and gap rounded up to multiples of P. -6000 for a
// sum above 131088 or a width of 0.
struct Line {
    uint32_t width;
    uint32_t gap;
};
Line lineOf(const CameraContext& context, uint32_t width, uint32_t gap);
// -6000 for a height and gap above 65536 or a height of 0.
void checkFrame(uint32_t height, uint32_t gap);

// Writes the line of lineOf (size := (w + g) / P, then gap parameter := w / P); nothing
// changes when it throws. The applied width and gap are taken back when a write fails.
void setWidthAndLineGap(const CameraContext& context, uint32_t width, uint32_t gap);
// Writes height + gap, then the height, checked by checkFrame; the applied values are taken
// back when a write fails.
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
// pixelRate / ((width + P) x lines): the highest rate of `lines` lines of that width.
double highestRate(const CameraContext& context, uint64_t width, uint64_t lines);
// That of the applied width, for a line and for the cached height.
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
