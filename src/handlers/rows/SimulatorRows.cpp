// Camera simulator.
// Rows without an apply are not built yet: their setter answers -2130, their getter the cell.
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"

namespace veko::handlers {
namespace {

using parameters::AllowedValueSet;
using parameters::SdkId;

// Only the switches and selectors (enable, pattern, roll, select mode, trigger mode) are held to
// an allowed set. The sizes, gaps and rates carry no bound in their rows, because a row is
// constant while some limits depend on the variant: applyMetadataStartValues writes the
// pixel-frequency maximum into each camera's tree at start. Frequency and both rates are Double,
// so their ids must be accessed with that form. Active and passive are read-only, name no cell and
// use Get::Pending.
constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_CAMERASIMULATOR_ENABLE, .cell = Cell::cameraSimulatorEnable, .check = Check::Allowed, .allowed = AllowedValueSet::SimulatorEnable},
    {.id = SdkId::FG_CAMERASIMULATOR_WIDTH, .cell = Cell::cameraSimulatorWidth},
    {.id = SdkId::FG_CAMERASIMULATOR_LINE_GAP, .cell = Cell::cameraSimulatorLineGap},
    {.id = SdkId::FG_CAMERASIMULATOR_HEIGHT, .cell = Cell::cameraSimulatorHeight},
    {.id = SdkId::FG_CAMERASIMULATOR_FRAME_GAP, .cell = Cell::cameraSimulatorFrameGap},
    {.id = SdkId::FG_CAMERASIMULATOR_PATTERN, .cell = Cell::cameraSimulatorPattern, .check = Check::Allowed, .allowed = AllowedValueSet::SimulatorPattern},
    {.id = SdkId::FG_CAMERASIMULATOR_PATTERN_OFFSET, .cell = Cell::cameraSimulatorPatternOffset},
    {.id = SdkId::FG_CAMERASIMULATOR_ROLL, .cell = Cell::cameraSimulatorRoll, .check = Check::Allowed, .allowed = AllowedValueSet::OnOff},
    {.id = SdkId::FG_CAMERASIMULATOR_SELECT_MODE, .cell = Cell::cameraSimulatorSelectMode, .check = Check::Allowed, .allowed = AllowedValueSet::SimulatorSelectMode},
    {.id = SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, .form = ValueForm::Double, .cell = Cell::cameraSimulatorPixelFrequency},
    {.id = SdkId::FG_CAMERASIMULATOR_LINERATE, .form = ValueForm::Double, .cell = Cell::cameraSimulatorLineRate},
    {.id = SdkId::FG_CAMERASIMULATOR_FRAMERATE, .form = ValueForm::Double, .cell = Cell::cameraSimulatorFrameRate},
    {.id = SdkId::FG_CAMERASIMULATOR_TRIGGER_MODE, .cell = Cell::cameraSimulatorTriggerMode, .check = Check::Allowed, .allowed = AllowedValueSet::SimulatorTriggerMode},
    {.id = SdkId::FG_CAMERASIMULATOR_ACTIVE, .settable = false, .get = Get::Pending},
    {.id = SdkId::FG_CAMERASIMULATOR_PASSIVE, .settable = false, .get = Get::Pending},
};

}  // namespace

// Hands out a view of the static table without copying; callers cannot change a row through it, as
// the elements are const.
std::span<const ParameterRow> simulatorRows() { return kRows; }

// No bindings come from the simulator rows, so the result has size 0 and must not be indexed.
std::span<const UpdaterBinding> simulatorUpdaters() { return {}; }

}  // namespace veko::handlers
