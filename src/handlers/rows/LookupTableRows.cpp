// Lookup tables and the processing that computes them.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

// The four value rows name a cell and also Get::Pending, so the default read from the cell is not
// what they select. The implementation type and the two bit widths are read-only and name no cell
// at all. Only enable and type are held to an allowed set. The gain row holds no upper bound:
// processingGainMaximum takes that from the variant's table entries, for example 1024.0 for a
// table of 1024.
constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_LUT_ENABLE, .cell = Cell::lutEnable, .check = Check::Allowed, .allowed = AllowedValueSet::OnOff},
    {.id = SdkId::FG_LUT_TYPE, .cell = Cell::lutType, .check = Check::Allowed, .allowed = AllowedValueSet::LutType},
    {.id = SdkId::FG_LUT_IMPLEMENTATION_TYPE, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_LUT_IN_BITS, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_LUT_OUT_BITS, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_LUT_VALUE, .form = ValueForm::LutRecord, .cell = Cell::lutValue, .get = Get::Pending},
    {.id = SdkId::FG_LUT_VALUE_RED, .form = ValueForm::LutRecord, .cell = Cell::lutValueRed, .get = Get::Pending},
    {.id = SdkId::FG_LUT_VALUE_GREEN, .form = ValueForm::LutRecord, .cell = Cell::lutValueGreen, .get = Get::Pending},
    {.id = SdkId::FG_LUT_VALUE_BLUE, .form = ValueForm::LutRecord, .cell = Cell::lutValueBlue, .get = Get::Pending},
    {.id = SdkId::FG_LUT_CUSTOM_FILE, .form = ValueForm::Text, .cell = Cell::lutCustomFile},
    {.id = SdkId::FG_LUT_SAVE_FILE, .form = ValueForm::Text, .cell = Cell::lutSaveFile},
    {.id = SdkId::FG_PROCESSING_OFFSET, .form = ValueForm::Double, .cell = Cell::processingOffset},
    {.id = SdkId::FG_PROCESSING_GAIN, .form = ValueForm::Double, .cell = Cell::processingGain},
    {.id = SdkId::FG_PROCESSING_GAMMA, .form = ValueForm::Double, .cell = Cell::processingGamma},
    {.id = SdkId::FG_PROCESSING_INVERT, .cell = Cell::processingInvert},
};

}  // namespace

// Declared in LutOperations.h rather than in a header included here, so a change of signature has
// to be made in both places.
std::span<const ParameterRow> lookupTableRows() { return kRows; }

}  // namespace veko::handlers
