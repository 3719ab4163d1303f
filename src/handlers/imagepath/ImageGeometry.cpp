/*
 * Checks a camera's sensor size and region of interest against the sensor's limits, the vantage
 * point and the frame memory, then writes the whole buffer register set. A setter runs when its
 * new value is already in the cache: it takes a Geometry snapshot, tests it, and writes after the
 * tests pass, with a refusal thrown as an int. The limit updaters take a fresh snapshot and go
 * through the same extent and limit functions, so a published maximum agrees with what the
 * matching setter accepts. In Bayer deliverables the applied Bayer phase is shared state: the
 * pixel format sets it, and every later geometry change recomputes the Bayer start from it.
 */
#include "handlers/CameraDesign.h"
#include "handlers/imagepath/ImageGeometry.h"

#include <algorithm>
#include <limits>

#include "handlers/Updaters.h"
#include "handlers/line/trigger/ImageTrigger.h"

namespace veko::handlers::imagepath {
namespace {

using design::Zo;
using parameters::SdkId;

uint32_t readUnsigned(const CameraContext& context, Zo kind) { return readDesignWord(context, kind); }
void writeUnsigned(const CameraContext& context, Zo kind, uint32_t value) { writeDesignWord(context, kind, value); }
void writeSigned(const CameraContext& context, Zo kind, int32_t value) { writeDesignSignedWord(context, kind, value); }

// Limits arrive signed while cached sizes are unsigned, so a limit has to be non-negative: -1
// would become 4294967295 and bound nothing.
uint32_t unsignedOf(int32_t value) { return static_cast<uint32_t>(value); }

// Line scan: the image trigger's frame window follows the height and the y offset.
void applyLineFrameWindow(CameraContext& context) {
    const SdkParameterCache& cache = context.camera.cache;
    line::applyImageHeightWindow(context, static_cast<int32_t>(cache.yOffset), static_cast<int32_t>(cache.height),
                                 static_cast<int32_t>(cache.imgTriggerMode));
}

// With no vertical window, applyVerticalGeometry ends after the buffer writes.
constexpr GeometryFamily kAreaScanGeometry{.boundsVerticalSum = true, .readsFrameBoundAlways = false,
                                           .verticalWindow = nullptr,
                                           .discardSwitchesOnCameraPort = false};
constexpr GeometryFamily kLineScanGeometry{.boundsVerticalSum = false, .readsFrameBoundAlways = true,
                                           .verticalWindow = applyLineFrameWindow,
                                           .discardSwitchesOnCameraPort = true};

// Whether y offset and height share the vertical extent.
bool sharesExtentY(const CameraContext& context, const Geometry& g) {
    // At vantage points 2 and 3 the two share the sensor height in every family. At 0 and 1 the
    // family decides, so a line image may use the full height maximum whatever its y offset.
    return mirroredY(g.vantagePoint) || geometryFamily(context.variant).boundsVerticalSum;
}

}  // namespace

// Any sensor other than Line gets the area record. Both records have static lifetime, so the
// reference stays valid.
const GeometryFamily& geometryFamily(const VariantDescriptor& variant) {
    return variant.sensor == Sensor::Line ? kLineScanGeometry : kAreaScanGeometry;
}

// Example: 0x402 splits into kind 4, arrangement 0, depth 2, which gives 10 bits and three
// components; 0x312 gives 10 bits and one component.
void pixelFormatBitDepth(int32_t code, uint32_t& bits, bool& threeComponents) {
    const int32_t depth = code & 0xf;
    const int32_t arrangement = (code >> 4) & 0xf;
    // Not masked, so a code with any bit set above the kind matches no row of the table.
    const int32_t kind = code >> 8;
    // Kind 3 needs an arrangement of 1 to 4 and stops at depth 4, which is 14 bits; the other two
    // kinds need arrangement 0 and reach 16 bits.
    const bool listed = (kind == 1 && arrangement == 0 && depth >= 1 && depth <= 5) ||
                        (kind == 3 && arrangement >= 1 && arrangement <= 4 && depth >= 1 && depth <= 4) ||
                        (kind == 4 && arrangement == 0 && depth >= 1 && depth <= 5);
    if (!listed) return;
    bits = static_cast<uint32_t>(6 + 2 * depth);
    threeComponents = kind == 4;
}

// 0x402 gives 3 * 10 = 30 and 0x101 gives 8. The 0 of an unlisted code is a zero divisor for the
// frame bound, which refuses it with kValueError.
uint32_t bitsPerPixel(int32_t code) {
    uint32_t bits = 0;
    bool three = false;
    pixelFormatBitDepth(code, bits, three);
    return three ? 3 * bits : bits;
}

// Looks at the low four bits alone, so it is looser than pixelFormatBitDepth: 0x315 gives 16 here
// although the table does not list it.
uint32_t depthOfCode(int32_t code) {
    const int32_t field = code & 0xf;
    return field >= 1 && field <= 5 ? static_cast<uint32_t>(6 + 2 * field) : 0;
}

// The numbering lets bayerStartValue work by XOR: moving the pattern one column flips bit 0 (GR 3
// becomes RG 2), and moving it one row flips bit 1 (GR 3 becomes BG 1).
int32_t bayerPhaseOfCode(int32_t code) {
    switch ((code >> 4) & 0xf) {
        case 1: return 3;  // GR
        case 2: return 2;  // RG
        case 3: return 0;  // GB
        case 4: return 1;  // BG
        default: return -1;
    }
}

// Example: address width 20, data width 64, 2 banks, 8 bits per pixel and length 1024 give a
// capacity of 2^26 bits, 8388608 pixels, and over a padded length of 1087 a bound of 7717.
uint32_t frameBufferBound(uint32_t addressWidth, uint32_t dataWidth, uint32_t banks, uint32_t bitsPerPixel,
                          uint32_t length) {
    // 64 bits: the padded length never wraps to a small divisor; below 1 it is no divisor.
    const uint64_t sum = uint64_t{length} + dataWidth;
    // An address width of 0 would make the shift count below wrap to 4294967295, and a sum of 0 or
    // 1 would leave a wrapped or zero padded length. A data width of 0 with a length of 2 or more
    // passes and gives a bound of 0.
    if (bitsPerPixel == 0 || sum <= 1 || addressWidth == 0 || addressWidth >= 64) throw kValueError;
    const uint64_t padded = sum - 1;
    // Up to 2^62 * (2^32 - 1) * banks: wider than 64 bits.
    const unsigned __int128 capacity = (static_cast<unsigned __int128>(1) << (addressWidth - 1)) * dataWidth * banks;
    // Two truncating divisions give the same result as one division by the product, without having
    // to form that product.
    const unsigned __int128 bound = capacity / bitsPerPixel / padded;
    // Saturates before narrowing; a plain cast would keep the low 32 bits and could turn a huge
    // bound into a tiny one.
    return bound > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(bound);
}

// The initialiser is positional and six of the fields have the same type, so its order must follow
// Geometry's declaration: a swap would still compile.
Geometry geometryOf(const SdkParameterCache& cache) {
    return {cache.sensorWidth, cache.sensorHeight, cache.width,  cache.height,
            cache.xOffset,     cache.yOffset,      static_cast<int32_t>(cache.vantagePoint)};
}

// A mirrored axis is counted from the far edge of the sensor, and the mirroring itself flips the
// phase once more. Example for phase 3 and x offset 1: vantage point 0 gives 3 ^ 1 = 2. Vantage
// point 1 with sensor width 4096 and width 1024 starts at column 3071, also odd, so the two flips
// cancel and the result is 3.
int32_t bayerStartValue(int32_t phase, const Geometry& g) {
    const int32_t vp = g.vantagePoint;
    // Only the lowest bit of each difference matters: 32-bit wrap-around is harmless.
    const uint32_t cx = (mirroredX(vp) ? g.sensorWidth - g.width - g.xOffset : g.xOffset) & 1u;
    const uint32_t cy = (mirroredY(vp) ? g.sensorHeight - g.height - g.yOffset : g.yOffset) & 1u;
    const int32_t q = phase ^ (mirroredX(vp) ? 1 : 0) ^ (mirroredY(vp) ? 2 : 0);
    return q ^ static_cast<int32_t>(cx) ^ static_cast<int32_t>(2 * cy);
}

// The bound is symmetric despite the name: callers pass a sensor height to bound a width, and a
// sensor width to bound a height.
uint32_t maxHeightFromFrameBuffer(const CameraContext& context, uint32_t length, uint32_t bitsPerPixel) {
    if (bitsPerPixel == 0) throw kValueError;  // before any read
    const uint32_t addressWidth = readUnsigned(context, Zo::Buffer_0_DRAM_RamAddressWidth);
    const uint32_t dataWidth = readUnsigned(context, Zo::Buffer_0_DRAM_RamDataWidth);
    return frameBufferBound(addressWidth, dataWidth, unsignedOf(context.variant.memoryBanks), bitsPerPixel, length);
}

uint32_t linkPixelParallelism(const CameraContext& context) {
    const uint32_t p = readUnsigned(context, Zo::Buffer_0_LinkPixelSpace_Parallelism);
    // sensorWidthLimit divides by this value.
    if (p == 0) throw kValueError;
    return p;
}

// The bound depends on the other sensor size and on the pixel depth, so a change of either moves
// this limit.
uint32_t sensorWidthLimit(const CameraContext& context, const Geometry& g, uint32_t bpp) {
    const GeometryLimits& limits = context.variant.geometry;
    uint32_t limit = unsignedOf(mirroredX(g.vantagePoint) ? limits.mirroredWidthMaximum : limits.sensorWidthMaximum);
    // In a family that reads always, both reads run for their possible throw even when the result
    // is then ignored.
    if (mirroredY(g.vantagePoint) || geometryFamily(context.variant).readsFrameBoundAlways) {
        const uint32_t bound = maxHeightFromFrameBuffer(context, g.sensorHeight, bpp);
        const uint32_t p = linkPixelParallelism(context);
        // Integer division rounds down to a multiple: a bound of 1003 with parallelism 8 gives 125
        // * 8 = 1000.
        if (mirroredY(g.vantagePoint)) limit = std::min(limit, bound / p * p);
    }
    return limit;
}

uint32_t sensorHeightLimit(const CameraContext& context, const Geometry& g, uint32_t bpp) {
    const uint32_t maximum = unsignedOf(context.variant.geometry.heightMaximum);
    if (!mirroredY(g.vantagePoint) && !geometryFamily(context.variant).readsFrameBoundAlways) return maximum;
    // Unlike the width, the height bound is not rounded to the link parallelism.
    const uint32_t bound = maxHeightFromFrameBuffer(context, g.sensorWidth, bpp);
    return mirroredY(g.vantagePoint) ? std::min(bound, maximum) : maximum;
}

uint32_t extentX(const CameraContext& context, const Geometry& g, uint32_t bpp) {
    const uint32_t h = unsignedOf(context.variant.geometry.sensorWidthMaximum);
    // Takes vantage points 1 and 3, so the frame bound below is left for 2 alone, and a view
    // mirrored in x reads no register here.
    if (mirroredX(g.vantagePoint)) return g.sensorWidth;
    if (g.vantagePoint == 2) return std::min(maxHeightFromFrameBuffer(context, g.sensorHeight, bpp), h);
    return h;
}

uint32_t extentY(const CameraContext& context, const Geometry& g) {
    return mirroredY(g.vantagePoint) ? g.sensorHeight : unsignedOf(context.variant.geometry.heightMaximum);
}

int64_t heightLimit(const CameraContext& context, const Geometry& g) {
    // Widened before the subtraction: an extent of 4096 with a y offset of 4200 gives -104, where
    // 32-bit unsigned arithmetic would give a huge maximum.
    return int64_t{extentY(context, g)} - (sharesExtentY(context, g) ? g.yOffset : 0);
}

int64_t yOffsetLimit(const CameraContext& context, const Geometry& g) {
    return int64_t{extentY(context, g)} - (sharesExtentY(context, g) ? g.height : 0);
}

// Compares with the sensor's own maximum at vantage point 2, where extentX would use the frame
// bound, so the test needs neither a register read nor the pixel format.
void testRegionX(const CameraContext& context, const Geometry& g) {
    const uint32_t limit =
        mirroredX(g.vantagePoint) ? g.sensorWidth : unsignedOf(context.variant.geometry.sensorWidthMaximum);
    // The sum is 64 bits wide; in 32 bits an offset of 4294967295 plus a width of 1 would wrap to
    // 0 and pass.
    if (uint64_t{g.xOffset} + g.width > limit) throw kValueError;
}

void testRegionY(const CameraContext& context, const Geometry& g) {
    // Where the two values do not share the extent nothing is tested here, not even each value
    // alone.
    if (sharesExtentY(context, g) && uint64_t{g.yOffset} + g.height > extentY(context, g)) throw kValueError;
}

void applyBufferGeometry(const CameraContext& context, const Geometry& g, int32_t previousVantagePoint,
                         uint32_t bitDepth) {
    const bool mx = mirroredX(g.vantagePoint);
    const bool my = mirroredY(g.vantagePoint);
    // The design's register is 32 bits wide; the sum is what it receives.
    writeUnsigned(context, Zo::Buffer_0_SensorWidth, mx ? g.sensorWidth : g.xOffset + g.width);
    // Without a vertical mirror the design gets a sensor height of 1, not the cached one.
    const uint32_t height = my ? g.sensorHeight : 1;
    // Going from vantage point 0 to 2 with a sensor height of 3000 writes 3000 and then sets the
    // mirror; going back clears the mirror and then writes 1. Setters that leave the vantage point
    // alone pass the current one as the previous.
    if (previousVantagePoint == 0 || previousVantagePoint == 1) {
        writeUnsigned(context, Zo::Buffer_0_SensorHeight, height);
        writeUnsigned(context, Zo::Buffer_0_XMirror, mx ? 1 : 0);
        writeSigned(context, Zo::Buffer_0_YMirror, my ? 1 : 0);
    } else {
        writeUnsigned(context, Zo::Buffer_0_XMirror, mx ? 1 : 0);
        writeSigned(context, Zo::Buffer_0_YMirror, my ? 1 : 0);
        writeUnsigned(context, Zo::Buffer_0_SensorHeight, height);
    }
    // This is the depth of one component, not the bits per pixel: a 10-bit RGB format writes 10,
    // not 30.
    writeUnsigned(context, Zo::Buffer_0_PixelFormat, bitDepth);
    writeUnsigned(context, Zo::Buffer_0_XLength, g.width);
    writeUnsigned(context, Zo::Buffer_0_XOffset, g.xOffset);
    writeUnsigned(context, Zo::Buffer_0_YLength, g.height);
    // A negative cell means the design has no such register, so the write is skipped rather than
    // attempted.
    if (context.design.cell(Zo::Buffer_0_YOffset, context.camera.index) >= 0)
        writeUnsigned(context, Zo::Buffer_0_YOffset, g.yOffset);
}

void applyBayerInit(CameraContext& context, int32_t phase, int32_t vantagePoint) {
    Geometry g = geometryOf(context.camera.cache);
    // The caller's vantage point replaces the cached one; size and offsets still come from the
    // cache.
    g.vantagePoint = vantagePoint;
    const int32_t start = bayerStartValue(phase, g);
    // Stored before the writes, so a write that throws leaves the new phase behind; a caller that
    // changes the phase has to restore it.
    context.camera.applied.bayerPhase = phase;
    writeSigned(context, Zo::Bayer_White_BayerInit, start);
    writeSigned(context, Zo::Bayer_Bayer_BayerInit, start);
}

namespace {

uint32_t cachedBitsPerPixel(const CameraContext& context) {
    return bitsPerPixel(static_cast<int32_t>(context.camera.cache.pixelFormat));
}

// The buffer writes from the cache, then the Bayer start from the applied phase.
void applyGeometry(CameraContext& context, int32_t previousVantagePoint) {
    const Geometry g = geometryOf(context.camera.cache);
    uint32_t bits = 0;
    bool three = false;
    pixelFormatBitDepth(static_cast<int32_t>(context.camera.cache.pixelFormat), bits, three);
    applyBufferGeometry(context, g, previousVantagePoint, bits);
    // Offsets, sizes and mirrors all enter the start value, so it is recomputed after every
    // geometry change, from the last applied phase rather than from the cached pixel format.
    if (context.variant.colour == Colour::Bayer)
        applyBayerInit(context, context.camera.applied.bayerPhase, g.vantagePoint);
}

// The buffer, then the vertical window the family cuts outside it.
void applyVerticalGeometry(CameraContext& context) {
    // The vantage point has not changed here, so it also serves as the previous one.
    applyGeometry(context, static_cast<int32_t>(context.camera.cache.vantagePoint));
    if (const VerticalWindow window = geometryFamily(context.variant).verticalWindow) window(context);
}

bool misaligned(const CameraContext& context, uint32_t value) {
    // A step of 0 means no alignment rule, and the test keeps it out of the modulo. With a step of
    // 16, 1000 is misaligned (remainder 8) and 1008 is not.
    const uint32_t step = unsignedOf(context.variant.geometry.widthIncrement);
    return step != 0 && value % step != 0;
}

// RGB and gray pixel formats: the code's second byte names the colour (4 RGB, 1 gray), its
// low four bits the depth.
void testPixelFormatFamily(const CameraContext& context, int32_t code) {
    const Colour colour = context.variant.colour;
    if (colour == Colour::Bayer) return;
    const int32_t family = colour == Colour::Rgb ? 4 : 1;
    if (((code >> 8) & 0xff) != family || depthOfCode(code) == 0) throw kFamilyError;
}

}  // namespace

void applyPixelFormatSetter(CameraContext& context, const SetValue& value, uint32_t) {
    const int32_t code = value.integer;
    // Runs before any write, so a format of the wrong colour leaves the registers and the applied
    // phase untouched.
    testPixelFormatFamily(context, code);
    const uint32_t depth = depthOfCode(code);
    writeUnsigned(context, Zo::Buffer_0_PixelFormat, depth);
    const Geometry g = geometryOf(context.camera.cache);
    uint32_t bits = 0;
    bool three = false;
    // For a code in the table this equals the depth already written, so the buffer writes below
    // repeat the same value in the pixel format register.
    pixelFormatBitDepth(code, bits, three);
    if (context.variant.colour != Colour::Bayer) {
        applyBufferGeometry(context, g, g.vantagePoint, bits);
        return;
    }
    // The applied phase follows the cell: a failure puts both back.
    const int32_t appliedPhase = context.camera.applied.bayerPhase;
    // The phase has to be put back even when the very first Bayer write fails, because
    // applyBayerInit stores it before writing.
    try {
        applyBayerInit(context, bayerPhaseOfCode(code), g.vantagePoint);
        applyBufferGeometry(context, g, g.vantagePoint, bits);
    } catch (int) {
        context.camera.applied.bayerPhase = appliedPhase;
        throw;
    }
}

void setVantagePoint(CameraContext& context, const SetValue& value, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    // The cache already holds the new vantage point, so the unchanged region is judged under the
    // new mirroring: x offset 0 and width 4096 on a sensor width of 2048 can pass at vantage point
    // 0 but is refused at 1. The sensor sizes themselves are not tested again.
    testRegionX(context, g);
    testRegionY(context, g);
    // The replaced vantage point orders the height around the mirror flags.
    applyGeometry(context, static_cast<int32_t>(static_cast<uint32_t>(value.previous)));
}

namespace {

using SizeLimit = uint32_t (*)(const CameraContext& context, const Geometry& g, uint32_t bitsPerPixel);
using RegionTest = void (*)(const CameraContext& context, const Geometry& g);

// A sensor size: its least value, its limit, then the region within the new size.
void applySensorSize(CameraContext& context, uint32_t Geometry::*size, int32_t GeometryLimits::*minimum,
                     SizeLimit limit, RegionTest testRegion) {
    // The member pointers select which size is tested; the snapshot already contains its new
    // value.
    const Geometry g = geometryOf(context.camera.cache);
    if (g.*size < unsignedOf(context.variant.geometry.*minimum)) throw kValueError;
    if (g.*size > limit(context, g, cachedBitsPerPixel(context))) throw kValueError;
    // Shrinking a mirrored sensor below its region is refused: x offset 512 plus width 1024 needs
    // 1536, so a sensor width of 1500 throws.
    testRegion(context, g);
    applyGeometry(context, g.vantagePoint);
}

// Width or x offset: x offset + width within the horizontal extent, then the value's step.
void applyRegionX(CameraContext& context, uint32_t Geometry::*value) {
    const Geometry g = geometryOf(context.camera.cache);
    // The range is tested before the step, so a value that breaks both rules reports kValueError.
    if (uint64_t{g.xOffset} + g.width > extentX(context, g, cachedBitsPerPixel(context))) throw kValueError;
    // Tests the value being set and not its partner, so a misaligned width does not block a new x
    // offset.
    if (misaligned(context, g.*value)) throw kAlignmentError;
    applyGeometry(context, g.vantagePoint);
}

// Height or y offset within the vertical extent, beside the other where the two share it.
void applyRegionY(CameraContext& context, uint32_t Geometry::*value, uint32_t Geometry::*other) {
    const Geometry g = geometryOf(context.camera.cache);
    // Held in 64 bits so that the sum below cannot wrap; 0 leaves the value to be bounded by the
    // extent alone.
    const uint64_t beside = sharesExtentY(context, g) ? g.*other : 0;
    if (beside + g.*value > extentY(context, g)) throw kValueError;
    applyVerticalGeometry(context);
}

}  // namespace

void setSensorWidth(CameraContext& context, const SetValue&, uint32_t) {
    applySensorSize(context, &Geometry::sensorWidth, &GeometryLimits::sensorWidthMinimum, sensorWidthLimit,
                    testRegionX);
}

void setSensorHeight(CameraContext& context, const SetValue&, uint32_t) {
    applySensorSize(context, &Geometry::sensorHeight, &GeometryLimits::heightMinimum, sensorHeightLimit, testRegionY);
}

void setWidth(CameraContext& context, const SetValue&, uint32_t) {
    // Tested here and not in applyRegionX, which also serves the x offset, where 0 is valid. The
    // sensor width's minimum doubles as the minimum of the width.
    if (context.camera.cache.width < unsignedOf(context.variant.geometry.sensorWidthMinimum)) throw kValueError;
    applyRegionX(context, &Geometry::width);
}

void setXOffset(CameraContext& context, const SetValue&, uint32_t) { applyRegionX(context, &Geometry::xOffset); }

void setHeight(CameraContext& context, const SetValue&, uint32_t) {
    // As with the width, the minimum stays out of the shared step because a y offset has none.
    if (context.camera.cache.height < unsignedOf(context.variant.geometry.heightMinimum)) throw kValueError;
    applyRegionY(context, &Geometry::height, &Geometry::yOffset);
}

void setYOffset(CameraContext& context, const SetValue&, uint32_t) {
    applyRegionY(context, &Geometry::yOffset, &Geometry::height);
}

namespace {

int32_t sdk(SdkId id) { return static_cast<int32_t>(id); }

// The maximum of `id` as the cache gives it. A deeper pixel format may lower a bound below the
// stored region (its setter does not test the region), so a difference can fall below the
// minimum; the node then publishes the minimum.
template <int64_t (*kLimit)(const CameraContext&, const Geometry&)>
void updateMaximum(CameraContext& context, SdkId id) {
    // The limit is passed on signed, so a negative difference can still be recognised as below the
    // minimum.
    writeIntMaximumAtLeastMinimum(context, sdk(id), kLimit(context, geometryOf(context.camera.cache)));
}

// The sensor-size limits also need the bits per pixel; these wrappers supply them from the cache
// to fit the template's signature.
int64_t sensorWidthMaximum(const CameraContext& context, const Geometry& g) {
    return sensorWidthLimit(context, g, cachedBitsPerPixel(context));
}
int64_t sensorHeightMaximum(const CameraContext& context, const Geometry& g) {
    return sensorHeightLimit(context, g, cachedBitsPerPixel(context));
}
int64_t widthMaximum(const CameraContext& context, const Geometry& g) {
    // Not rounded down to the width step, so the published maximum may itself be a value that
    // setWidth refuses as misaligned.
    return int64_t{extentX(context, g, cachedBitsPerPixel(context))} - g.xOffset;
}
int64_t xOffsetMaximum(const CameraContext& context, const Geometry& g) {
    return int64_t{extentX(context, g, cachedBitsPerPixel(context))} - g.width;
}

}  // namespace

void updateSensorWidth(CameraContext& context, uint32_t) {
    updateMaximum<sensorWidthMaximum>(context, SdkId::FG_SENSORWIDTH);
}
void updateSensorHeight(CameraContext& context, uint32_t) {
    updateMaximum<sensorHeightMaximum>(context, SdkId::FG_SENSORHEIGHT);
}
void updateWidth(CameraContext& context, uint32_t) { updateMaximum<widthMaximum>(context, SdkId::FG_WIDTH); }
// The two vertical maxima need no wrapper: they depend on the cache and the variant alone, so they
// read no register and do not move with the pixel format.
void updateHeight(CameraContext& context, uint32_t) { updateMaximum<heightLimit>(context, SdkId::FG_HEIGHT); }
void updateXOffset(CameraContext& context, uint32_t) { updateMaximum<xOffsetMaximum>(context, SdkId::FG_XOFFSET); }
void updateYOffset(CameraContext& context, uint32_t) { updateMaximum<yOffsetLimit>(context, SdkId::FG_YOFFSET); }

}  // namespace veko::handlers::imagepath
