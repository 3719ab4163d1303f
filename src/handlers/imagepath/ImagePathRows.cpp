// Image path: sensor geometry, region of interest, pixel and output formats, white balance.
// The geometry setters test a value against the deliverable's limits, the other cached
// values and the frame buffer, then program the whole buffer (and, in Bayer deliverables,
// the Bayer start) from the cache. Their tests run in the apply step before any write: a
// refusal restores the cell and runs no updater, as a refusal before the store would.
#include "handlers/ParameterRow.h"
#include "handlers/imagepath/ImagePathRows.h"
#include "handlers/Updaters.h"
#include "handlers/imagepath/ImageGeometry.h"
#include "handlers/imagepath/OutputFormat.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;
using namespace imagepath;

constexpr int32_t sdk(SdkId id) { return static_cast<int32_t>(id); }

bool isBayer(const CameraContext& context) { return context.variant.colour == Colour::Bayer; }

uint32_t cachedBitsPerPixel(const CameraContext& context) {
    return bitsPerPixel(static_cast<int32_t>(context.camera.cache.pixelFormat));
}

uint32_t unsignedOf(int32_t value) { return static_cast<uint32_t>(value); }

// The nine buffer writes from the cache, then the Bayer start from the applied phase.
void applyGeometry(CameraContext& context, int32_t previousVantagePoint) {
    const Geometry g = geometryOf(context.camera.cache);
    uint32_t bits = 0;
    bool three = false;
    pixelFormatBitDepth(static_cast<int32_t>(context.camera.cache.pixelFormat), bits, three);
    applyBufferGeometry(context, g, previousVantagePoint, bits);
    if (isBayer(context)) applyBayerInit(context, context.camera.applied.bayerPhase, g.vantagePoint);
}

void setVantagePoint(CameraContext& context, const SetValue& value, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    testRegionX(context, g);
    testRegionY(context, g);
    // The replaced vantage point orders the height around the mirror flags.
    applyGeometry(context, static_cast<int32_t>(static_cast<uint32_t>(value.previous)));
}

void setSensorWidth(CameraContext& context, const SetValue&, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    if (g.sensorWidth < unsignedOf(context.variant.geometry.sensorWidthMinimum)) throw kValueError;
    if (g.sensorWidth > sensorWidthLimit(context, g, cachedBitsPerPixel(context))) throw kValueError;
    testRegionX(context, g);
    applyGeometry(context, g.vantagePoint);
}

void setSensorHeight(CameraContext& context, const SetValue&, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    if (g.sensorHeight < unsignedOf(context.variant.geometry.heightMinimum)) throw kValueError;
    if (g.sensorHeight > sensorHeightLimit(context, g, cachedBitsPerPixel(context))) throw kValueError;
    testRegionY(context, g);
    applyGeometry(context, g.vantagePoint);
}

bool misaligned(const CameraContext& context, uint32_t value) {
    const uint32_t step = unsignedOf(context.variant.geometry.widthIncrement);
    return step != 0 && value % step != 0;
}

void setWidth(CameraContext& context, const SetValue&, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    if (g.width < unsignedOf(context.variant.geometry.sensorWidthMinimum)) throw kValueError;
    if (uint64_t{g.xOffset} + g.width > extentX(context, g, cachedBitsPerPixel(context))) throw kValueError;
    if (misaligned(context, g.width)) throw kAlignmentError;
    applyGeometry(context, g.vantagePoint);
}

void setHeight(CameraContext& context, const SetValue&, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    if (g.height < unsignedOf(context.variant.geometry.heightMinimum)) throw kValueError;
    if (uint64_t{g.yOffset} + g.height > extentY(context, g)) throw kValueError;
    applyGeometry(context, g.vantagePoint);
}

void setXOffset(CameraContext& context, const SetValue&, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    if (uint64_t{g.width} + g.xOffset > extentX(context, g, cachedBitsPerPixel(context))) throw kValueError;
    if (misaligned(context, g.xOffset)) throw kAlignmentError;
    applyGeometry(context, g.vantagePoint);
}

void setYOffset(CameraContext& context, const SetValue&, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    if (uint64_t{g.height} + g.yOffset > extentY(context, g)) throw kValueError;
    applyGeometry(context, g.vantagePoint);
}

template <design::Zo kCoefficient>
void setWhiteBalance(CameraContext& context, const SetValue& value, uint32_t) {
    context.design.writeZo(context.design.cell(kCoefficient, context.camera.index), &value.real,
                           static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_DOUBLE, true);
}

constexpr double kGainMaximum = 4095.0 / 1024;

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_PIXELFORMAT, .cell = Cell::pixelFormat, .check = Check::Allowed,
     .allowed = AllowedValueSet::PixelFormat, .apply = Apply::Function, .applyFunction = applyPixelFormatSetter,
     .config = config::Loaded},
    {.id = SdkId::FG_VANTAGEPOINT, .cell = Cell::vantagePoint, .check = Check::Allowed,
     .allowed = AllowedValueSet::VantagePoint, .apply = Apply::Function, .applyFunction = setVantagePoint,
     .config = config::Loaded},
    {.id = SdkId::FG_SENSORWIDTH, .cell = Cell::sensorWidth, .apply = Apply::Function,
     .applyFunction = setSensorWidth, .config = config::Loaded},
    {.id = SdkId::FG_SENSORHEIGHT, .cell = Cell::sensorHeight, .apply = Apply::Function,
     .applyFunction = setSensorHeight, .config = config::Loaded},
    {.id = SdkId::FG_WIDTH, .cell = Cell::width, .apply = Apply::Function, .applyFunction = setWidth,
     .config = config::Loaded},
    {.id = SdkId::FG_HEIGHT, .cell = Cell::height, .apply = Apply::Function, .applyFunction = setHeight,
     .config = config::Loaded},
    {.id = SdkId::FG_XOFFSET, .cell = Cell::xOffset, .apply = Apply::Function, .applyFunction = setXOffset,
     .config = config::Loaded},
    {.id = SdkId::FG_YOFFSET, .cell = Cell::yOffset, .apply = Apply::Function, .applyFunction = setYOffset,
     .config = config::Loaded},
    kFormatRow,
    kBitAlignmentRow,
    kCustomBitShiftRow,
    {.id = SdkId::FG_SCALINGFACTOR_GREEN, .form = ValueForm::Double, .cell = Cell::scalingFactorGreen,
     .check = Check::DoubleRange, .realMinimum = 0.0, .realMaximum = kGainMaximum, .apply = Apply::Function,
     .applyFunction = setWhiteBalance<design::Zo::White_GreenCoefficient>, .config = config::Loaded},
    {.id = SdkId::FG_SCALINGFACTOR_RED, .form = ValueForm::Double, .cell = Cell::scalingFactorRed,
     .check = Check::DoubleRange, .realMinimum = 0.0, .realMaximum = kGainMaximum, .apply = Apply::Function,
     .applyFunction = setWhiteBalance<design::Zo::White_RedCoefficient>, .config = config::Loaded},
    {.id = SdkId::FG_SCALINGFACTOR_BLUE, .form = ValueForm::Double, .cell = Cell::scalingFactorBlue,
     .check = Check::DoubleRange, .realMinimum = 0.0, .realMaximum = kGainMaximum, .apply = Apply::Function,
     .applyFunction = setWhiteBalance<design::Zo::White_BlueCoefficient>, .config = config::Loaded},
};

// The limit updaters of the geometry: each recomputes one maximum from the cache (a design
// read or a zero divisor inside throws, and the frame keeps the node as it was). The
// differences are written as they come out, negative ones included.
void updateSensorWidth(CameraContext& context, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    writeIntMaximum(context, sdk(SdkId::FG_SENSORWIDTH),
                    static_cast<int32_t>(sensorWidthLimit(context, g, cachedBitsPerPixel(context))));
}

void updateSensorHeight(CameraContext& context, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    writeIntMaximum(context, sdk(SdkId::FG_SENSORHEIGHT),
                    static_cast<int32_t>(sensorHeightLimit(context, g, cachedBitsPerPixel(context))));
}

void updateWidth(CameraContext& context, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    writeIntMaximum(context, sdk(SdkId::FG_WIDTH),
                    static_cast<int32_t>(extentX(context, g, cachedBitsPerPixel(context)) - g.xOffset));
}

void updateXOffset(CameraContext& context, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    writeIntMaximum(context, sdk(SdkId::FG_XOFFSET),
                    static_cast<int32_t>(extentX(context, g, cachedBitsPerPixel(context)) - g.width));
}

void updateHeight(CameraContext& context, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    writeIntMaximum(context, sdk(SdkId::FG_HEIGHT), static_cast<int32_t>(extentY(context, g) - g.yOffset));
}

void updateYOffset(CameraContext& context, uint32_t) {
    const Geometry g = geometryOf(context.camera.cache);
    writeIntMaximum(context, sdk(SdkId::FG_YOFFSET), static_cast<int32_t>(extentY(context, g) - g.height));
}

constexpr UpdaterBinding kUpdaters[] = {
    {Updater::SensorWidth, updateSensorWidth},   {Updater::SensorHeight, updateSensorHeight},
    {Updater::Width, updateWidth},               {Updater::Height, updateHeight},
    {Updater::XOffset, updateXOffset},           {Updater::YOffset, updateYOffset},
    {Updater::CustomBitShiftRight, updateCustomBitShiftRight},
};

}  // namespace

std::span<const ParameterRow> imagePathRows() { return kRows; }

std::span<const UpdaterBinding> imagePathUpdaters() { return kUpdaters; }

}  // namespace veko::handlers
