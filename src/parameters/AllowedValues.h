// Allowed values of the enumerated SDK parameters of the area-scan deliverables: the
// setters accept only a row's value, and the parameter-information tree lists the rows
// as enumeration entries.
#pragma once

#include <cstdint>
#include <span>

#include "variants/VariantDescriptor.h"

namespace veko::parameters {

struct AllowedValueRow {
    const char* text;   // display text ("Standard")
    int32_t value;      // SDK value
    const char* name;   // enumeration name ("FG_STANDARD")
};

using AllowedValues = std::span<const AllowedValueRow>;

enum class AllowedValueSet : int32_t {
    YesNo,
    OnOff,
    Apply,
    PixelFormat,           // by colour
    CxpTriggerPacketMode,
    DebugWriteFlag,
    VantagePoint,
    Format,                // by colour
    BitAlignment,
    SimulatorEnable,
    SimulatorPattern,
    SimulatorSelectMode,
    SimulatorTriggerMode,
    LutType,
    LutImplementation,
    AreaTriggerMode,       // camera 0 has no ATM_SYNCHRONIZED
    TriggerState,
    TriggerInputSource,
    Polarity,
    BusyFlag,
    OutputSource,          // by number of cameras
    PulseGenerator,
};

// The rows of a set for a deliverable and one of its camera processes, in table order.
AllowedValues allowedValues(AllowedValueSet set, const VariantDescriptor& variant, int32_t camera);

// True when some row carries the value (texts play no part).
bool isAllowedValue(AllowedValues rows, int32_t value);

}  // namespace veko::parameters
