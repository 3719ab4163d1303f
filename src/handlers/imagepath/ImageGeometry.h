// Image buffer geometry of a camera process: pixel-format depth, the frame-buffer bound,
// the region-of-interest limits, the buffer writes, the Bayer start value, and the setters
// and limit updaters of the eight geometry parameters. Written against the camera context
// and the deliverable record, so that every sensor family with the same buffer module uses
// the same code; where the families' images differ, their geometry record says how.
#pragma once

#include <cstdint>

#include "handlers/ParameterRow.h"

namespace veko::handlers::imagepath {

constexpr int32_t kValueError = FG_ERR_VALUE;
constexpr int32_t kAlignmentError = FG_ERR_ALIGNMENT;
constexpr int32_t kFamilyError = FG_ERR_INVALID_SELECTION;  // -2075

// Writes the vertical window that a sensor family cuts outside the buffer, from the cached
// y offset and height (and whatever else of the cache the family's window depends on);
// throws the runtime's code.
using VerticalWindow = void (*)(CameraContext& context);

// How a sensor family's image differs around the shared buffer geometry.
struct GeometryFamily {
    // Without a vertical mirror, y offset + height is bounded by the height maximum (rows of
    // an area image); false: each of them is bounded alone (a line image is a count of lines
    // that the trigger cuts from the stream).
    bool boundsVerticalSum;
    // The sensor-size limits read the frame memory at every vantage point, so a failing
    // read refuses a sensor size even where the bound does not apply.
    bool readsFrameBoundAlways;
    // Run by FG_HEIGHT and FG_YOFFSET after the buffer; null for none.
    VerticalWindow verticalWindow;
    // The output-format discard switches are reached through the camera's own port (line
    // designs); false: through port 0 for every camera (area designs).
    bool discardSwitchesOnCameraPort;
};
const GeometryFamily& geometryFamily(const VariantDescriptor& variant);

// --- Pure arithmetic ---

// Bit depth per component and the three-component flag of a pixel-format code; any other
// code leaves both outputs as the caller set them.
void pixelFormatBitDepth(int32_t code, uint32_t& bits, bool& threeComponents);
// Bit depth times the component count; 0 for a code outside the table.
uint32_t bitsPerPixel(int32_t code);
// The depth field of a code (bits 0 to 3: 1 gives 8 ... 5 gives 16); 0 for another field.
uint32_t depthOfCode(int32_t code);
// Bayer phase of a code's arrangement (bits 4 to 7: GR 3, RG 2, GB 0, BG 1); -1 for none.
int32_t bayerPhaseOfCode(int32_t code);

constexpr bool mirroredX(int32_t vantagePoint) { return vantagePoint == 1 || vantagePoint == 3; }
constexpr bool mirroredY(int32_t vantagePoint) { return vantagePoint == 2 || vantagePoint == 3; }

// The largest extent of one dimension that half the frame memory holds when the other is
// `length`: 2^(aw-1) * dw * banks / bpp / (length + dw - 1), without wrap-around and
// saturated at 2^32 - 1. A zero divisor or an address width of 0 or 64 and more is -6000.
uint32_t frameBufferBound(uint32_t addressWidth, uint32_t dataWidth, uint32_t banks, uint32_t bitsPerPixel,
                          uint32_t length);

// The cached geometry of a camera process (all unsigned, as the setters compare them).
struct Geometry {
    uint32_t sensorWidth;
    uint32_t sensorHeight;
    uint32_t width;
    uint32_t height;
    uint32_t xOffset;
    uint32_t yOffset;
    int32_t vantagePoint;
};
Geometry geometryOf(const SdkParameterCache& cache);

// Start value of the Bayer stages for a phase seen from a vantage point through a region.
int32_t bayerStartValue(int32_t phase, const Geometry& g);

// --- Operations on a camera process (design reads and writes throw the runtime's code) ---

// The frame-buffer bound of the camera's own memory (its address and data widths, the
// deliverable's bank count).
uint32_t maxHeightFromFrameBuffer(const CameraContext& context, uint32_t length, uint32_t bitsPerPixel);
// The design's link pixel parallelism; 0 is -6000.
uint32_t linkPixelParallelism(const CameraContext& context);

// Largest sensor width: H, or M when mirrored in x; when mirrored in y at most the frame
// bound of the sensor height rounded down to the parallelism (read at every vantage point
// where the family says so).
uint32_t sensorWidthLimit(const CameraContext& context, const Geometry& g, uint32_t bitsPerPixel);
// Largest sensor height: the height maximum, at most the frame bound of the sensor width
// when mirrored in y (read at every vantage point where the family says so).
uint32_t sensorHeightLimit(const CameraContext& context, const Geometry& g, uint32_t bitsPerPixel);
// Horizontal extent: the sensor width when mirrored in x, the frame bound of the sensor
// height (at most H) for bottom-left, H for top-left.
uint32_t extentX(const CameraContext& context, const Geometry& g, uint32_t bitsPerPixel);
// Vertical extent: the sensor height when mirrored in y, else the height maximum.
uint32_t extentY(const CameraContext& context, const Geometry& g);
// Largest height beside the cached y offset, and largest y offset beside the cached height:
// the vertical extent less the other value where the two share it (always when mirrored
// in y), else the extent itself. Signed: a region past the extent gives less than zero.
int64_t heightLimit(const CameraContext& context, const Geometry& g);
int64_t yOffsetLimit(const CameraContext& context, const Geometry& g);

// The region tests after a store: x offset + width within the sensor width (mirrored in x)
// or H, y offset + height within the sensor height (mirrored in y) or, where the family
// bounds the sum, the height maximum.
void testRegionX(const CameraContext& context, const Geometry& g);
void testRegionY(const CameraContext& context, const Geometry& g);

// The buffer writes the camera's design has (the line-scan buffer has no y offset). The
// previous vantage point orders the sensor height around the mirrors: a vertical mirror is
// switched on only after the full height is in place, and off before the height drops to 1.
void applyBufferGeometry(const CameraContext& context, const Geometry& g, int32_t previousVantagePoint,
                         uint32_t bitDepth);
// Stores `phase` as the applied Bayer phase, then writes the start value to the white-balance
// and demosaic stages.
void applyBayerInit(CameraContext& context, int32_t phase, int32_t vantagePoint);

// The apply steps of the geometry setters (the new value is stored; a thrown code puts the
// cell back). Each tests the value against the limits of the other cached values and the
// region rules, then writes the whole buffer from the cache (and, in Bayer deliverables,
// the Bayer start); FG_HEIGHT and FG_YOFFSET then the family's vertical window.
// The pixel format writes its depth and, in Bayer deliverables, the start value of its
// arrangement before the buffer; a failure puts the applied Bayer phase back too. A format
// change tests no stored size: only the limits follow.
void applyPixelFormatSetter(CameraContext& context, const SetValue& value, uint32_t index);
void setVantagePoint(CameraContext& context, const SetValue& value, uint32_t index);
void setSensorWidth(CameraContext& context, const SetValue& value, uint32_t index);
void setSensorHeight(CameraContext& context, const SetValue& value, uint32_t index);
void setWidth(CameraContext& context, const SetValue& value, uint32_t index);
void setHeight(CameraContext& context, const SetValue& value, uint32_t index);
void setXOffset(CameraContext& context, const SetValue& value, uint32_t index);
void setYOffset(CameraContext& context, const SetValue& value, uint32_t index);

// The limit updaters: each writes one maximum computed from the cache into the camera's
// node (a design read or a zero divisor inside throws, and the frame keeps the node as it
// was). A maximum below the parameter's minimum, such as a difference with no room left,
// publishes the minimum.
void updateSensorWidth(CameraContext& context, uint32_t index);
void updateSensorHeight(CameraContext& context, uint32_t index);
void updateWidth(CameraContext& context, uint32_t index);
void updateHeight(CameraContext& context, uint32_t index);
void updateXOffset(CameraContext& context, uint32_t index);
void updateYOffset(CameraContext& context, uint32_t index);

}  // namespace veko::handlers::imagepath
