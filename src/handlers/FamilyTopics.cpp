/*
 * Lists, for each sensor family, the functions that supply its parameter rows, and hands the lists
 * out as spans. Nothing is called here: the entries are function pointers, and moving one moves
 * its rows in the table.
 */
#include "handlers/FamilyTopics.h"

#include "handlers/area/trigger/TriggerRows.h"
#include "handlers/area/triggerinput/TriggerInputHandlers.h"
#include "handlers/camera/CameraLinkRows.h"
#include "handlers/debug/DebugModules.h"
#include "handlers/imagepath/ImagePathRows.h"
#include "handlers/line/io/SignalRouting.h"
#include "handlers/line/trigger/ImageTrigger.h"
#include "handlers/line/trigger/LineTriggerRows.h"
#include "handlers/line/trigger/SoftwareTrigger.h"
#include "handlers/lut/LutOperations.h"
#include "handlers/simulator/SimulatorOperations.h"
#include "handlers/status/StatusReadings.h"

namespace veko::handlers {
namespace {

// The four trigger entries sit between the simulator and the lookup tables; the seven others also
// open the line-scan list.
constexpr RowsFunction kAreaScan[] = {
    cameraLinkRows,   imageSelectorRows,    imagePathRows,   simulatorRows,      triggerInputRows, triggerGeneratorRows,
    triggerModeRows,  triggerStatusRows,    lookupTableRows, debugRows,          statusRows,
};

// The features both families share come first, in the area order.
constexpr RowsFunction kLineScan[] = {
    cameraLinkRows, imageSelectorRows, imagePathRows, simulatorRows, lookupTableRows, debugRows, statusRows,
    lineTriggerRows, shaftEncoderRows, exsyncFlashRows, imageTriggerRows, softwareTriggerRows,
    line::signalRoutingRows,
};

}  // namespace

// The span views a constant array of static storage, so it stays valid after the call and its
// length follows the array.
std::span<const RowsFunction> areaScanTopics() { return kAreaScan; }
std::span<const RowsFunction> lineScanTopics() { return kLineScan; }

}  // namespace veko::handlers
