// Debug modules: image injection, output monitoring, debug source and configuration.
// Every parameter but FG_DEBUGSAVECONFIG acts on the module FG_DEBUGSOURCE selects.
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"
#include "handlers/debug/DebugModules.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

// The module's state (modes, readiness, monitor readings, file) is read from the design at
// every get; only the last insert, write-pixel and write-flag values answer from the cell.
constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_DEBUGSOURCE, .cell = Cell::debugSource, .apply = Apply::Function,
     .applyFunction = debug::applySource, .config = config::Saved},
    {.id = SdkId::FG_DEBUGSOURCENAME, .settable = false, .form = ValueForm::Text, .get = Get::Function,
     .textFunction = debug::sourceName},
    {.id = SdkId::FG_DEBUGINENABLE, .cell = Cell::debugInEnable, .check = Check::Allowed,
     .allowed = AllowedValueSet::OnOff, .apply = Apply::Function, .applyFunction = debug::applyInEnable,
     .get = Get::Function, .getFunction = debug::getInEnable, .config = config::Saved},
    {.id = SdkId::FG_DEBUGFILE, .form = ValueForm::Text, .cell = Cell::debugFile, .apply = Apply::Function,
     .applyFunction = debug::applyFile, .get = Get::Function, .textFunction = debug::fileText,
     .config = config::Loaded},
    {.id = SdkId::FG_DEBUGINSERT, .cell = Cell::debugInsert, .check = Check::Allowed, .allowed = AllowedValueSet::Apply,
     .apply = Apply::Function, .applyFunction = debug::applyInsert},
    // The 2^57 - 1 bound is checked by the apply step, before any write.
    {.id = SdkId::FG_DEBUGWRITEPIXEL, .form = ValueForm::UInt64, .cell = Cell::debugWritePixel,
     .apply = Apply::Function, .applyFunction = debug::applyWritePixel},
    {.id = SdkId::FG_DEBUGWRITEFLAG, .cell = Cell::debugWriteFlag, .check = Check::Allowed,
     .allowed = AllowedValueSet::DebugWriteFlag, .apply = Apply::Function, .applyFunction = debug::applyWriteFlag},
    {.id = SdkId::FG_DEBUGOUTENABLE, .cell = Cell::debugOutEnable, .check = Check::Allowed,
     .allowed = AllowedValueSet::OnOff, .apply = Apply::Function, .applyFunction = debug::applyOutEnable,
     .get = Get::Function, .getFunction = debug::getOutEnable, .config = config::Saved},
    {.id = SdkId::FG_DEBUGOUTXPOS, .settable = false, .get = Get::Function, .getFunction = debug::getOutXPosition},
    {.id = SdkId::FG_DEBUGOUTYPOS, .settable = false, .get = Get::Function, .getFunction = debug::getOutYPosition},
    {.id = SdkId::FG_DEBUGOUTPIXEL, .settable = false, .get = Get::Function, .getFunction = debug::getOutPixel},
    {.id = SdkId::FG_DEBUGREADY, .settable = false, .get = Get::Function, .getFunction = debug::getReady},
    {.id = SdkId::FG_DEBUGSAVECONFIG, .form = ValueForm::Text, .cell = Cell::debugSaveConfigFile,
     .apply = Apply::Function, .applyFunction = debug::applySaveConfig},
};

constexpr UpdaterBinding kUpdaters[] = {
    {Updater::DebugOutPixel, debug::updateOutPixelMaximum},
};

}  // namespace

std::span<const ParameterRow> debugRows() { return kRows; }

std::span<const UpdaterBinding> debugUpdaters() { return kUpdaters; }

}  // namespace veko::handlers
