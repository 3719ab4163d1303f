#include "applet/SensorFamily.h"

#include "handlers/FamilyTopics.h"
#include "handlers/area/TriggerReset.h"
#include "parameters/info/AreaScanParameterTree.h"
#include "parameters/info/LineScanParameterTree.h"

namespace veko {
namespace {

// The area trigger unit is left in its start state after each camera's metadata; the line
// trigger module has no such step, and its metadata pass writes nothing to the design.
const SensorFamily kAreaScan{handlers::areaScanTopics(), dispatch::areaScanDefaults(), dispatch::kAreaScanKeyRows,
                             parameters::buildAreaScanPort, resetTriggerAfterMetadata, true};
const SensorFamily kLineScan{handlers::lineScanTopics(), dispatch::lineScanDefaults(), dispatch::kLineScanKeyRows,
                             parameters::buildLineScanPort, nullptr, false};

}  // namespace

const SensorFamily& sensorFamily(const VariantDescriptor& variant) {
    return variant.sensor == Sensor::Line ? kLineScan : kAreaScan;
}

}  // namespace veko
