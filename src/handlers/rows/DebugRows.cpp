// Debug modules: image injection, output monitoring, debug source and configuration.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_DEBUGSOURCE, .cell = Cell::debugSource},
    {.id = SdkId::FG_DEBUGSOURCENAME, .settable = false, .form = ValueForm::Text, .get = Get::Pending},
    {.id = SdkId::FG_DEBUGINENABLE, .cell = Cell::debugInEnable},
    {.id = SdkId::FG_DEBUGFILE, .form = ValueForm::Text, .cell = Cell::debugFile},
    {.id = SdkId::FG_DEBUGINSERT, .cell = Cell::debugInsert},
    {.id = SdkId::FG_DEBUGWRITEPIXEL, .form = ValueForm::UInt64, .cell = Cell::debugWritePixel},
    {.id = SdkId::FG_DEBUGWRITEFLAG, .cell = Cell::debugWriteFlag},
    {.id = SdkId::FG_DEBUGOUTENABLE, .cell = Cell::debugOutEnable},
    {.id = SdkId::FG_DEBUGOUTXPOS, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_DEBUGOUTYPOS, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_DEBUGOUTPIXEL, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_DEBUGREADY, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_DEBUGSAVECONFIG, .form = ValueForm::Text, .cell = Cell::debugSaveConfigFile},
};

}  // namespace

std::span<const ParameterRow> debugRows() { return kRows; }

std::span<const UpdaterBinding> debugUpdaters() { return {}; }

}  // namespace veko::handlers
