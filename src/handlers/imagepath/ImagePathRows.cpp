// Image path: sensor geometry, region of interest, pixel and output formats, white balance.
// The geometry setters (ImageGeometry) test a value against the deliverable's limits, the
// other cached values and the frame buffer, then program the whole buffer from the cache.
// Their tests run in the apply step before any write: a refusal restores the cell and runs
// no updater, as a refusal before the store would.
#include "handlers/ParameterRow.h"
#include "handlers/imagepath/ImagePathRows.h"
#include "handlers/Updaters.h"
#include "handlers/imagepath/ImageGeometry.h"
#include "handlers/imagepath/OutputFormat.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using parameters::AllowedValueSet;
using parameters::SdkId;
using namespace imagepath;

template <design::Zo kCoefficient>
void setWhiteBalance(CameraContext& context, const SetValue& value, uint32_t) {
    context.design.writeZo(context.design.cell(kCoefficient, context.camera.index), &value.real,
                           static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_DOUBLE, true);
}

// A vantage point turned or a deeper pixel format set later leaves the sizes and the region
// set under the one in force then: unmirrored and the shallowest format bound them least.
SetValue unmirrored(const CameraContext&) { return {}; }
constexpr LoadHook kVantagePointLoad{.loosest = unmirrored};
SetValue shallowestFormat(const CameraContext& context) {
    SetValue value;
    value.integer = static_cast<int32_t>(startPixelFormat(context.variant.colour));
    return value;
}
constexpr LoadHook kPixelFormatLoad{.loosest = shallowestFormat};

constexpr SdkId kGeometryBounds[] = {SdkId::FG_VANTAGEPOINT, SdkId::FG_PIXELFORMAT};
constexpr LoadHook kGeometryLoad{.boundedBy = kGeometryBounds};

// Mirrored, a wider sensor lowers the frame buffer's bound of the height and leaves a taller
// one: the narrowest bounds it least.
SetValue narrowestSensor(const CameraContext& context) {
    SetValue value;
    value.integer = context.variant.geometry.sensorWidthMinimum;
    return value;
}
constexpr LoadHook kSensorWidthLoad{.boundedBy = kGeometryBounds, .loosest = narrowestSensor};
constexpr SdkId kSensorHeightBounds[] = {SdkId::FG_VANTAGEPOINT, SdkId::FG_PIXELFORMAT, SdkId::FG_SENSORWIDTH};
constexpr LoadHook kSensorHeightLoad{.boundedBy = kSensorHeightBounds};

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_PIXELFORMAT, .cell = Cell::pixelFormat, .check = Check::Allowed,
     .allowed = AllowedValueSet::PixelFormat, .apply = Apply::Function, .applyFunction = applyPixelFormatSetter,
     .load = &kPixelFormatLoad},
    {.id = SdkId::FG_VANTAGEPOINT, .cell = Cell::vantagePoint, .check = Check::Allowed,
     .allowed = AllowedValueSet::VantagePoint, .apply = Apply::Function, .applyFunction = setVantagePoint,
     .load = &kVantagePointLoad},
    {.id = SdkId::FG_SENSORWIDTH, .cell = Cell::sensorWidth, .apply = Apply::Function,
     .applyFunction = setSensorWidth, .load = &kSensorWidthLoad},
    {.id = SdkId::FG_SENSORHEIGHT, .cell = Cell::sensorHeight, .apply = Apply::Function,
     .applyFunction = setSensorHeight, .load = &kSensorHeightLoad},
    {.id = SdkId::FG_WIDTH, .cell = Cell::width, .apply = Apply::Function, .applyFunction = setWidth,
     .load = &kGeometryLoad},
    {.id = SdkId::FG_HEIGHT, .cell = Cell::height, .apply = Apply::Function, .applyFunction = setHeight,
     .load = &kGeometryLoad},
    {.id = SdkId::FG_XOFFSET, .cell = Cell::xOffset, .apply = Apply::Function, .applyFunction = setXOffset,
     .load = &kGeometryLoad},
    {.id = SdkId::FG_YOFFSET, .cell = Cell::yOffset, .apply = Apply::Function, .applyFunction = setYOffset,
     .load = &kGeometryLoad},
    kFormatRow,
    kBitAlignmentRow,
    kCustomBitShiftRow,
    inRange(limits::kWhiteBalanceGain, {.id = SdkId::FG_SCALINGFACTOR_GREEN, .form = ValueForm::Double,
     .cell = Cell::scalingFactorGreen, .apply = Apply::Function,
     .applyFunction = setWhiteBalance<design::Zo::White_GreenCoefficient>}),
    inRange(limits::kWhiteBalanceGain, {.id = SdkId::FG_SCALINGFACTOR_RED, .form = ValueForm::Double,
     .cell = Cell::scalingFactorRed, .apply = Apply::Function,
     .applyFunction = setWhiteBalance<design::Zo::White_RedCoefficient>}),
    inRange(limits::kWhiteBalanceGain, {.id = SdkId::FG_SCALINGFACTOR_BLUE, .form = ValueForm::Double,
     .cell = Cell::scalingFactorBlue, .apply = Apply::Function,
     .applyFunction = setWhiteBalance<design::Zo::White_BlueCoefficient>}),
};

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
