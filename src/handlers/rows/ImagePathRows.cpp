// Image path: sensor geometry, region of interest, pixel and output formats, white balance.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

// Designated initialisers must follow the member order of ParameterRow, so a new row keeps id,
// form, cell, check and allowed in that sequence; a member left out takes its default. Only pixel
// format, vantage point, format and bit alignment name an allowed set here. Geometry, shift and
// scaling rows carry no check of their own.
constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_PIXELFORMAT, .cell = Cell::pixelFormat, .check = Check::Allowed, .allowed = AllowedValueSet::PixelFormat},
    {.id = SdkId::FG_VANTAGEPOINT, .cell = Cell::vantagePoint, .check = Check::Allowed, .allowed = AllowedValueSet::VantagePoint},
    {.id = SdkId::FG_SENSORWIDTH, .cell = Cell::sensorWidth},
    {.id = SdkId::FG_SENSORHEIGHT, .cell = Cell::sensorHeight},
    {.id = SdkId::FG_WIDTH, .cell = Cell::width},
    {.id = SdkId::FG_HEIGHT, .cell = Cell::height},
    {.id = SdkId::FG_XOFFSET, .cell = Cell::xOffset},
    {.id = SdkId::FG_YOFFSET, .cell = Cell::yOffset},
    {.id = SdkId::FG_FORMAT, .cell = Cell::format, .check = Check::Allowed, .allowed = AllowedValueSet::Format},
    {.id = SdkId::FG_BITALIGNMENT, .cell = Cell::bitAlignment, .check = Check::Allowed, .allowed = AllowedValueSet::BitAlignment},
    {.id = SdkId::FG_CUSTOM_BIT_SHIFT_RIGHT, .cell = Cell::customBitShiftRight},
    {.id = SdkId::FG_SCALINGFACTOR_GREEN, .form = ValueForm::Double, .cell = Cell::scalingFactorGreen},
    {.id = SdkId::FG_SCALINGFACTOR_RED, .form = ValueForm::Double, .cell = Cell::scalingFactorRed},
    {.id = SdkId::FG_SCALINGFACTOR_BLUE, .form = ValueForm::Double, .cell = Cell::scalingFactorBlue},
};

}  // namespace

// The span views a constexpr array with static storage, so it stays valid for the whole run and
// its length follows the array.
std::span<const ParameterRow> imagePathRows() { return kRows; }

// An empty span: a caller that walks the bindings gets no entries from this feature.
std::span<const UpdaterBinding> imagePathUpdaters() { return {}; }

}  // namespace veko::handlers
