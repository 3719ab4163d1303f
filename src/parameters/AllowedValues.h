// Allowed values of the enumerated SDK parameters: the setters accept only a row's value,
// and the parameter-information tree lists the rows as enumeration entries.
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

// FG_LUT_TYPE: the tables are loaded from a file, or computed from the processing values.
inline constexpr int32_t kLutTypeCustom = 0;
inline constexpr int32_t kLutTypeProcessing = 3;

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

    // Line scan. Its tables that equal an area set are that set: onOffRows OnOff, yesNoRows
    // YesNo, applyRows Apply, pixelFormatRows PixelFormat, outputFormatRows Format,
    // cxpTriggerPacketModeRows CxpTriggerPacketMode, vantagePointRows VantagePoint,
    // bitAlignmentRows BitAlignment, imageSourceRows SimulatorEnable, simulatorPatternRows
    // SimulatorPattern, simulatorSpeedModeRows SimulatorSelectMode, simulatorTriggerModeRows
    // SimulatorTriggerMode, lutTypeRows LutType, lutImplementationRows LutImplementation,
    // debugWriteFlagRows DebugWriteFlag, busyFlagRows BusyFlag, and triggerInputRows
    // (lineTriggerInputValues, the first twelve rows of imageTriggerInputRows) TriggerInputSource.
    LineTriggerMode,       // lineTriggerModeRows
    ImageTriggerInput,     // imageTriggerInputRows: triggerInputRows, then the software trigger -1
    InputPolarity,         // inputPolarityRows: HIGH_ON_ZERO_LOW 1, HIGH_ON_ZERO_HIGH 0
    SignalPolarity,        // polarityRows of the line-scan tree (signalPolarityValues): FG_LOW 0, FG_HIGH 1
    ShaftEncoderMode,      // shaftEncoderModeRows (encoderFilterValues)
    ShaftEncoderLeading,   // shaftEncoderLeadingRows (encoderLeadValues)
    ImageTriggerMode,      // imageTriggerModeRows
    SignalSource,          // signalSourceRows (outputSourceValues): 34, 24 or 19 rows by number of cameras
    ExtendedSignalSource,  // extendedSignalSourceRows (eventSourceValues): 50, 32 or 23 rows
};

// Signal-source codes of the line-scan designs, shared by the setters, the tables above and the
// initial output settings: camera n's signals from 2000 + 10n, its transfer signals from
// 2100 + 10n, GPI k 1001 + 10k, front GPI k 1081 + 10k.
enum class CameraSignal : int32_t { Exsync = 0, Exsync2 = 1, Flash = 2, Lval = 7, Fval = 8 };
enum class TransferSignal : int32_t { LineStart = 0, LineEnd = 1, FrameStart = 2, FrameEnd = 3 };
constexpr int32_t kSignalGnd = 4;
constexpr int32_t kSignalVcc = 5;
constexpr int32_t kGpiCount = 8;
constexpr int32_t kFrontGpiCount = 4;
constexpr int32_t signalCode(int32_t camera, CameraSignal signal) {
    return 2000 + 10 * camera + static_cast<int32_t>(signal);
}
constexpr int32_t signalCode(int32_t camera, TransferSignal signal) {
    return 2100 + 10 * camera + static_cast<int32_t>(signal);
}
constexpr int32_t gpiSignalCode(int32_t input) { return 1001 + 10 * input; }
constexpr int32_t frontGpiSignalCode(int32_t input) { return 1081 + 10 * input; }

// Trigger-input codes (not signal-source codes): GPI k is k, front GPI k is 16 + k.
constexpr int32_t kTriggerInputSoftware = -1;

// The rows of a set for a deliverable and one of its camera processes, in table order.
AllowedValues allowedValues(AllowedValueSet set, const VariantDescriptor& variant, int32_t camera);

// True when some row carries the value (texts play no part).
bool isAllowedValue(AllowedValues rows, int32_t value);

}  // namespace veko::parameters
