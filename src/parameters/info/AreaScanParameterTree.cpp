#include "parameters/info/AreaScanParameterTree.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "parameters/AllowedValues.h"
#include "parameters/SdkParameters.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::parameters {
namespace {

// Categories of one port; a row names its parent by this id.
enum class Cat : uint8_t {
    CoaXPress, SensorGeometry, Roi, Trigger, TriggerInput, External, SoftwareTrigger, TriggerInputStatistics,
    Sequencer, Queue, PulseFormGenerator, CameraOutSignalMapping, DigitalOutput, DigitalOutputStatistics,
    OutputEvent, Overflow, ImageSelector, WhiteBalance, LookupTable, AppletProperties, Processing, OutputFormat,
    CameraSimulator, Miscellaneous, Debug, DebugInput, DebugOutput, None
};

struct CategoryDef {
    const char* name;  // "{k}" takes the repeat index of a per-index category
    Cat parent;
    bool perIndex;
};

constexpr CategoryDef kCategories[] = {
    {"CoaXPress", Cat::None, false},
    {"Sensor Geometry", Cat::None, false},
    {"ROI", Cat::None, false},
    {"Trigger", Cat::None, false},
    {"Trigger Input", Cat::Trigger, false},
    {"External", Cat::TriggerInput, false},
    {"Software Trigger", Cat::TriggerInput, false},
    {"Statistics", Cat::TriggerInput, false},
    {"Sequencer", Cat::Trigger, false},
    {"Queue", Cat::Trigger, false},
    {"Pulse Form Generator {k}", Cat::Trigger, true},
    {"Camera Out Signal Mapping", Cat::Trigger, false},
    {"Digital Output", Cat::Trigger, false},
    {"Statistics", Cat::DigitalOutput, false},
    {"Output Event", Cat::Trigger, false},
    {"Overflow", Cat::None, false},
    {"Image Selector", Cat::None, false},
    {"White Balance", Cat::None, false},
    {"Lookup Table", Cat::None, false},
    {"Applet Properties", Cat::LookupTable, false},
    {"Processing", Cat::None, false},
    {"Output Format", Cat::None, false},
    {"Camera Simulator", Cat::None, false},
    {"Miscellaneous", Cat::None, false},
    {"Debug", Cat::Miscellaneous, false},
    {"Input", Cat::Debug, false},
    {"Output", Cat::Debug, false},
};
static_assert(std::size(kCategories) == static_cast<size_t>(Cat::None));

// Limits that come from the deliverable rather than from the row.
enum class Ref : uint8_t {
    None, SensorWidthMin, SensorWidthMax, WidthIncrement, XOffsetMax, HeightMin, LutEntries, LutMax, GainMax,
    TriggerClock, TriggerStep, FramesPerSecondMin, FramesPerSecondMax
};

struct Num {
    Ref ref;
    int64_t integer;
    double real;
};

constexpr Num I(int64_t v) { return {Ref::None, v, static_cast<double>(v)}; }
constexpr Num D(double v) { return {Ref::None, 0, v}; }
constexpr Num R(Ref r) { return {r, 0, 0}; }
constexpr Num kEpsilon = D(std::numeric_limits<double>::epsilon());
constexpr Num kNone = I(0);

enum class Kind : uint8_t { Int, Enum, String, Double, IntArray, DoubleArray, UInt64 };

struct TreeRow {
    Cat parent;
    const char* name;     // "{k}" takes the repeat index, "{gpo}" marks back-connector GPOs 4..7
    const char* sdkName;  // "{k}" likewise
    Kind kind;
    int32_t access;
    int32_t visibility;
    Num minimum;
    Num maximum;
    Num step;  // increment; element count of an array
    const char* text = nullptr;  // unit; file filter of a string
    AllowedValueSet values = AllowedValueSet::YesNo;
    uint8_t repeat = 0;     // this row starts a block repeated for index 0..repeat-1
    uint8_t blockRows = 1;  // rows in that block
};

constexpr TreeRow num(Kind kind, Cat p, const char* n, const char* s, int32_t a, int32_t v, Num mn, Num mx, Num st,
                      const char* unit = nullptr) {
    return {p, n, s, kind, a, v, mn, mx, st, unit};
}
constexpr TreeRow integer(Cat p, const char* n, const char* s, int32_t a, int32_t v, Num mn, Num mx, Num st,
                          const char* unit = nullptr) {
    return num(Kind::Int, p, n, s, a, v, mn, mx, st, unit);
}
constexpr TreeRow real(Cat p, const char* n, const char* s, int32_t a, int32_t v, Num mn, Num mx, Num st,
                       const char* unit = nullptr) {
    return num(Kind::Double, p, n, s, a, v, mn, mx, st, unit);
}
constexpr TreeRow enumeration(Cat p, const char* n, const char* s, int32_t a, AllowedValueSet values) {
    return {p, n, s, Kind::Enum, a, 1, kNone, kNone, kNone, nullptr, values};
}
constexpr TreeRow text(Cat p, const char* n, const char* s, int32_t a, const char* filter) {
    return {p, n, s, Kind::String, a, 1, kNone, kNone, kNone, filter};
}
constexpr TreeRow repeated(TreeRow row, uint8_t times, uint8_t blockRows = 1) {
    row.repeat = times;
    row.blockRows = blockRows;
    return row;
}

using V = AllowedValueSet;
constexpr const char* kMicroseconds = "\xB5s";  // micro sign in Latin-1

// One port in creation order; categories are created right before their first child.
constexpr TreeRow kRows[] = {
    enumeration(Cat::CoaXPress, "Pixel Format", "FG_PIXELFORMAT", 7, V::PixelFormat),
    enumeration(Cat::CoaXPress, "CXP Trigger Packet Mode", "FG_CXP_TRIGGER_PACKET_MODE", 7, V::CxpTriggerPacketMode),
    enumeration(Cat::SensorGeometry, "Vantage Point", "FG_VANTAGEPOINT", 3, V::VantagePoint),
    integer(Cat::SensorGeometry, "Sensor Width", "FG_SENSORWIDTH", 3, 2, R(Ref::SensorWidthMin),
            R(Ref::SensorWidthMax), I(1), "pixel"),
    integer(Cat::SensorGeometry, "Sensor Height", "FG_SENSORHEIGHT", 3, 2, R(Ref::HeightMin), I(65535), I(1),
            "pixel"),
    integer(Cat::Roi, "Width", "FG_WIDTH", 3, 2, R(Ref::SensorWidthMin), R(Ref::SensorWidthMax),
            R(Ref::WidthIncrement), "pixel"),
    integer(Cat::Roi, "Height", "FG_HEIGHT", 3, 2, R(Ref::HeightMin), I(65535), I(1), "pixel"),
    integer(Cat::Roi, "XOffset", "FG_XOFFSET", 3, 2, I(0), R(Ref::XOffsetMax), R(Ref::WidthIncrement), "pixel"),
    integer(Cat::Roi, "YOffset", "FG_YOFFSET", 3, 2, I(0), I(65534), I(1), "pixel"),
    real(Cat::External, "Input Debounce", "FG_TRIGGERIN_DEBOUNCE", 7, 1, D(0.048), D(1.512), D(0.024),
         kMicroseconds),
    integer(Cat::External, "Digital Input at GPI", "FG_GPI", 1, 1, I(0), I(255), I(1)),
    integer(Cat::External, "Digital Input at Front GPI", "FG_FRONT_GPI", 1, 1, I(0), I(15), I(1)),
    enumeration(Cat::External, "Source", "FG_TRIGGERIN_SRC", 7, V::TriggerInputSource),
    enumeration(Cat::External, "Polarity", "FG_TRIGGERIN_POLARITY", 7, V::Polarity),
    integer(Cat::External, "Input Downscale", "FG_TRIGGERIN_DOWNSCALE", 7, 2, I(1), I(2147483647), I(1)),
    integer(Cat::External, "Downscale Phase", "FG_TRIGGERIN_DOWNSCALE_PHASE", 7, 2, I(0), I(4294967294), I(1)),
    integer(Cat::SoftwareTrigger, "Send Pulses", "FG_SENDSOFTWARETRIGGER", 7, 2, I(1), I(1), I(1), "pulses"),
    enumeration(Cat::SoftwareTrigger, "Software Trigger Busy", "FG_SOFTWARETRIGGER_IS_BUSY", 1, V::BusyFlag),
    integer(Cat::SoftwareTrigger, "Software Trigger Queue Filllevel", "FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL", 1, 2,
            I(0), I(2040), I(1), "pulses"),
    enumeration(Cat::TriggerInputStatistics, "Statistics Source", "FG_TRIGGERIN_STATS_SOURCE", 7,
                V::TriggerInputSource),
    enumeration(Cat::TriggerInputStatistics, "Statistics Polarity", "FG_TRIGGERIN_STATS_POLARITY", 7, V::Polarity),
    integer(Cat::TriggerInputStatistics, "Input Pulses", "FG_TRIGGERIN_STATS_PULSECOUNT", 1, 1, I(0), I(65535), I(1),
            "pulses"),
    enumeration(Cat::TriggerInputStatistics, "Clear Pulse Count", "FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR", 7, V::Apply),
    real(Cat::TriggerInputStatistics, "Current Frequency", "FG_TRIGGERIN_STATS_FREQUENCY", 1, 1, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    real(Cat::TriggerInputStatistics, "Minimum Frequency", "FG_TRIGGERIN_STATS_MINFREQUENCY", 1, 1, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    real(Cat::TriggerInputStatistics, "Maximum Frequency", "FG_TRIGGERIN_STATS_MAXFREQUENCY", 1, 1, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    enumeration(Cat::TriggerInputStatistics, "Clear MinMax Frequency", "FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR", 7,
                V::Apply),
    integer(Cat::Sequencer, "Upscale Trigger Pulses", "FG_TRIGGER_MULTIPLY_PULSES", 7, 1, I(1), I(65535), I(1)),
    enumeration(Cat::Queue, "Queue Mode", "FG_TRIGGERQUEUE_MODE", 7, V::OnOff),
    integer(Cat::Queue, "Filllevel", "FG_TRIGGERQUEUE_FILLLEVEL", 1, 1, I(0), I(2040), I(1), "pulses"),
    integer(Cat::Queue, "Queue Fill Level Event On Threshold", "FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD", 7, 1,
            I(2), I(2047), I(1), "pulses"),
    integer(Cat::Queue, "Queue Fill Level Event Off Threshold", "FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD", 7,
            1, I(2), I(2047), I(1), "pulses"),
    repeated(integer(Cat::PulseFormGenerator, "Downscale", "FG_TRIGGER_PULSEFORMGEN{k}_DOWNSCALE", 7, 2, I(1), I(7),
                     I(1)),
             4, 4),
    integer(Cat::PulseFormGenerator, "Phase", "FG_TRIGGER_PULSEFORMGEN{k}_DOWNSCALE_PHASE", 7, 2, I(0), I(6), I(1)),
    real(Cat::PulseFormGenerator, "Delay", "FG_TRIGGER_PULSEFORMGEN{k}_DELAY", 7, 1, I(0), I(34000000),
         R(Ref::TriggerStep), kMicroseconds),
    real(Cat::PulseFormGenerator, "Signal Width", "FG_TRIGGER_PULSEFORMGEN{k}_WIDTH", 7, 1, I(1), I(68000000),
         R(Ref::TriggerStep), kMicroseconds),
    enumeration(Cat::CameraOutSignalMapping, "Camera Trigger Out Mapping", "FG_TRIGGERCAMERA_OUT_SELECT", 7,
                V::OutputSource),
    repeated(enumeration(Cat::CameraOutSignalMapping, "Camera GPO{k} Mapping", "FG_TRIGGERCAMERA_GPO{k}", 7,
                         V::OutputSource),
             8),
    enumeration(Cat::DigitalOutputStatistics, "Trigger Exceeded Period Limits", "FG_TRIGGER_EXCEEDED_PERIOD_LIMITS",
                1, V::YesNo),
    enumeration(Cat::DigitalOutputStatistics, "Clear Exceeded Period Limits Register",
                "FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR", 7, V::Apply),
    enumeration(Cat::DigitalOutputStatistics, "Source", "FG_TRIGGEROUT_STATS_SOURCE", 7, V::PulseGenerator),
    integer(Cat::DigitalOutputStatistics, "Pulse Count", "FG_TRIGGEROUT_STATS_PULSECOUNT", 1, 1, I(0), I(65535),
            I(1), "pulses"),
    enumeration(Cat::DigitalOutputStatistics, "Clear pulse counter", "FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR", 7,
                V::Apply),
    enumeration(Cat::DigitalOutputStatistics, "Missing Camera Frame Response", "FG_MISSING_CAMERA_FRAME_RESPONSE", 1,
                V::YesNo),
    enumeration(Cat::DigitalOutputStatistics, "Clear Frame Response Register",
                "FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR", 7, V::Apply),
    repeated(enumeration(Cat::DigitalOutput, "Output GPO {k}{gpo}", "FG_TRIGGEROUT_SELECT_GPO_{k}", 7,
                         V::OutputSource),
             8),
    repeated(enumeration(Cat::DigitalOutput, "Output Front GPO {k}", "FG_TRIGGEROUT_SELECT_FRONT_GPO_{k}", 7,
                         V::OutputSource),
             2),
    enumeration(Cat::OutputEvent, "Output Event Select", "FG_TRIGGER_OUTPUT_EVENT_SELECT", 7, V::PulseGenerator),
    enumeration(Cat::Trigger, "Area Trigger Mode", "FG_AREATRIGGERMODE", 7, V::AreaTriggerMode),
    enumeration(Cat::Trigger, "Trigger State", "FG_TRIGGERSTATE", 7, V::TriggerState),
    real(Cat::Trigger, "Frames/Sec", "FG_TRIGGER_FRAMESPERSECOND", 7, 2, R(Ref::FramesPerSecondMin),
         R(Ref::FramesPerSecondMax), kEpsilon, "Hz"),
    integer(Cat::Overflow, "Buffer fill level", "FG_FILLLEVEL", 1, 1, I(0), I(100), I(1), "%"),
    integer(Cat::Overflow, "Buffer overflow", "FG_OVERFLOW", 1, 1, I(0), I(1), I(1)),
    integer(Cat::ImageSelector, "Image select period", "FG_IMG_SELECT_PERIOD", 7, 1, I(1), I(256), I(1), "image"),
    integer(Cat::ImageSelector, "Image select", "FG_IMG_SELECT", 7, 1, I(0), I(255), I(1), "image"),
    real(Cat::WhiteBalance, "Green Gain", "FG_SCALINGFACTOR_GREEN", 7, 1, I(0), D(4095.0 / 1024), D(1.0 / 1024)),
    real(Cat::WhiteBalance, "Red Gain", "FG_SCALINGFACTOR_RED", 7, 1, I(0), D(4095.0 / 1024), D(1.0 / 1024)),
    real(Cat::WhiteBalance, "Blue Gain", "FG_SCALINGFACTOR_BLUE", 7, 1, I(0), D(4095.0 / 1024), D(1.0 / 1024)),
    enumeration(Cat::AppletProperties, "LUT Implementation Type", "FG_LUT_IMPLEMENTATION_TYPE", 1,
                V::LutImplementation),
    integer(Cat::AppletProperties, "LUT In Bits", "FG_LUT_IN_BITS", 1, 1, I(0), I(0), I(0), "bit"),
    integer(Cat::AppletProperties, "LUT Out Bits", "FG_LUT_OUT_BITS", 1, 1, I(0), I(0), I(0), "bit"),
    enumeration(Cat::LookupTable, "Enabled", "FG_LUT_ENABLE", 7, V::OnOff),
    enumeration(Cat::LookupTable, "Type", "FG_LUT_TYPE", 7, V::LutType),
    num(Kind::IntArray, Cat::LookupTable, "Red LUT Values", "FG_LUT_VALUE_RED", 7, 1, I(0), R(Ref::LutMax),
        R(Ref::LutEntries)),
    num(Kind::IntArray, Cat::LookupTable, "Green LUT Values", "FG_LUT_VALUE_GREEN", 7, 1, I(0), R(Ref::LutMax),
        R(Ref::LutEntries)),
    num(Kind::IntArray, Cat::LookupTable, "Blue LUT Values", "FG_LUT_VALUE_BLUE", 7, 1, I(0), R(Ref::LutMax),
        R(Ref::LutEntries)),
    num(Kind::IntArray, Cat::LookupTable, "LUT Values", "FG_LUT_VALUE", 7, 1, I(0), R(Ref::LutMax),
        R(Ref::LutEntries)),
    text(Cat::LookupTable, "Load File", "FG_LUT_CUSTOM_FILE", 7, "*.lut"),
    text(Cat::LookupTable, "Save File", "FG_LUT_SAVE_FILE", 7, "*.lut"),
    real(Cat::Processing, "Offset", "FG_PROCESSING_OFFSET", 7, 1, I(-1), I(1), kEpsilon),
    real(Cat::Processing, "Gain", "FG_PROCESSING_GAIN", 7, 1, I(0), R(Ref::GainMax), kEpsilon),
    real(Cat::Processing, "Gamma", "FG_PROCESSING_GAMMA", 7, 1, I(-1000), I(1000), kEpsilon),
    enumeration(Cat::Processing, "Invert", "FG_PROCESSING_INVERT", 7, V::OnOff),
    enumeration(Cat::OutputFormat, "Output Format", "FG_FORMAT", 3, V::Format),
    enumeration(Cat::OutputFormat, "Alignment", "FG_BITALIGNMENT", 7, V::BitAlignment),
    integer(Cat::OutputFormat, "Pixel Depth", "FG_PIXELDEPTH", 1, 1, I(0), I(128), I(1), "bit"),
    integer(Cat::OutputFormat, "Bit Shift Right", "FG_CUSTOM_BIT_SHIFT_RIGHT", 7, 2, I(0), I(15), I(1), "bit"),
    enumeration(Cat::CameraSimulator, "Image Source", "FG_CAMERASIMULATOR_ENABLE", 7, V::SimulatorEnable),
    integer(Cat::CameraSimulator, "Width", "FG_CAMERASIMULATOR_WIDTH", 7, 2, I(1), I(131088), I(1), "pixel"),
    integer(Cat::CameraSimulator, "Line Gap", "FG_CAMERASIMULATOR_LINE_GAP", 7, 2, I(0), I(131088), I(1), "pixel"),
    integer(Cat::CameraSimulator, "Height", "FG_CAMERASIMULATOR_HEIGHT", 7, 2, I(1), I(65536), I(1), "pixel"),
    integer(Cat::CameraSimulator, "Frame Gap", "FG_CAMERASIMULATOR_FRAME_GAP", 7, 2, I(0), I(65536), I(1), "pixel"),
    enumeration(Cat::CameraSimulator, "Pattern", "FG_CAMERASIMULATOR_PATTERN", 7, V::SimulatorPattern),
    integer(Cat::CameraSimulator, "Pattern Offset", "FG_CAMERASIMULATOR_PATTERN_OFFSET", 7, 2, I(0), I(255), I(1),
            "pixel value"),
    enumeration(Cat::CameraSimulator, "Roll", "FG_CAMERASIMULATOR_ROLL", 7, V::OnOff),
    enumeration(Cat::CameraSimulator, "Speed Mode", "FG_CAMERASIMULATOR_SELECT_MODE", 7, V::SimulatorSelectMode),
    real(Cat::CameraSimulator, "Pixel Frequency", "FG_CAMERASIMULATOR_PIXEL_FREQUENCY", 7, 2, I(0), I(4000),
         kEpsilon, "MHz"),
    real(Cat::CameraSimulator, "Line Rate", "FG_CAMERASIMULATOR_LINERATE", 7, 2, D(0.1), I(10000000), kEpsilon,
         "Hz"),
    real(Cat::CameraSimulator, "Framerate", "FG_CAMERASIMULATOR_FRAMERATE", 7, 2, D(0.1), I(10000000), kEpsilon,
         "Hz"),
    enumeration(Cat::CameraSimulator, "Trigger Mode", "FG_CAMERASIMULATOR_TRIGGER_MODE", 7,
                V::SimulatorTriggerMode),
    integer(Cat::CameraSimulator, "Active Parts", "FG_CAMERASIMULATOR_ACTIVE", 1, 1, R(Ref::HeightMin), I(2000),
            I(1), "pixel"),
    integer(Cat::CameraSimulator, "Passive Parts", "FG_CAMERASIMULATOR_PASSIVE", 1, 1, R(Ref::HeightMin), I(2000),
            I(1), "pixel"),
    enumeration(Cat::DebugInput, "Debug Input Mode", "FG_DEBUGINENABLE", 7, V::OnOff),
    text(Cat::DebugInput, "Debug File", "FG_DEBUGFILE", 7, ""),
    enumeration(Cat::DebugInput, "Debug Insert Image", "FG_DEBUGINSERT", 7, V::Apply),
    num(Kind::UInt64, Cat::DebugInput, "Debug Write Pixel", "FG_DEBUGWRITEPIXEL", 7, 2, I(0),
        I(144115188075855871), I(1)),
    enumeration(Cat::DebugInput, "Debug Write Flag", "FG_DEBUGWRITEFLAG", 7, V::DebugWriteFlag),
    enumeration(Cat::DebugInput, "Debug Write Ready", "FG_DEBUGREADY", 1, V::YesNo),
    enumeration(Cat::DebugOutput, "Debug Output Mode", "FG_DEBUGOUTENABLE", 7, V::OnOff),
    integer(Cat::DebugOutput, "Debug Output XPosition", "FG_DEBUGOUTXPOS", 1, 1, R(Ref::SensorWidthMin),
            R(Ref::SensorWidthMax), I(1), "pixel"),
    integer(Cat::DebugOutput, "Debug Output YPosition", "FG_DEBUGOUTYPOS", 1, 1, R(Ref::HeightMin), I(65535), I(1),
            "pixel"),
    integer(Cat::DebugOutput, "Debug Output Pixel", "FG_DEBUGOUTPIXEL", 1, 2, I(0), I(4294967295), I(1), "pixel"),
    integer(Cat::Debug, "Debug Source", "FG_DEBUGSOURCE", 7, 2, I(0), I(10), I(1)),
    text(Cat::Debug, "Debug Source Name", "FG_DEBUGSOURCENAME", 1, ""),
    text(Cat::Debug, "Debug Save Config", "FG_DEBUGSAVECONFIG", 7, "*.qvh"),
    integer(Cat::Miscellaneous, "Timeout", "FG_TIMEOUT", 7, 1, I(2), I(2147483646), I(1), "seconds"),
    integer(Cat::Miscellaneous, "Applet version", "FG_APPLET_VERSION", 1, 1, I(0), I(0), I(0)),
    integer(Cat::Miscellaneous, "Applet revision", "FG_APPLET_REVISION", 1, 1, I(0), I(0), I(0)),
    text(Cat::Miscellaneous, "Applet Id", "FG_APPLET_ID", 1, ""),
    text(Cat::Miscellaneous, "Build Time", "FG_APPLET_BUILD_TIME", 1, ""),
    text(Cat::Miscellaneous, "HAP file", "FG_HAP_FILE", 1, "*.hap"),
    integer(Cat::Miscellaneous, "DMA Status", "FG_DMASTATUS", 1, 1, I(0), I(0), I(0)),
    integer(Cat::Miscellaneous, "Camera Status", "FG_CAMSTATUS", 1, 1, I(0), I(1), I(1)),
    integer(Cat::Miscellaneous, "Camera Status Extended", "FG_CAMSTATUS_EXTENDED", 1, 1, I(0), I(255), I(1)),
    real(Cat::Miscellaneous, "FGPA Temperature", "FG_SYSTEMMONITOR_FPGA_TEMPERATURE", 1, 1, I(0), I(1000), I(0),
         "Celsius"),
    real(Cat::Miscellaneous, "FGPA Vcc Int", "FG_SYSTEMMONITOR_FPGA_VCC_INT", 1, 1, I(-1000), I(1000), I(0), "V"),
    real(Cat::Miscellaneous, "FGPA Vcc Aux", "FG_SYSTEMMONITOR_FPGA_VCC_AUX", 1, 1, I(-1000), I(1000), I(0), "V"),
    real(Cat::Miscellaneous, "FGPA Vcc BRAM", "FG_SYSTEMMONITOR_FPGA_VCC_BRAM", 1, 1, I(-1000), I(1000), I(0), "V"),
    integer(Cat::Miscellaneous, "Current Link Width", "FG_SYSTEMMONITOR_CURRENT_LINK_WIDTH", 1, 1, I(0), I(15), I(0),
            "lanes"),
    real(Cat::Miscellaneous, "Current Link Speed", "FG_SYSTEMMONITOR_CURRENT_LINK_SPEED", 1, 1, I(0), I(1000), I(0),
         "GB/s"),
    enumeration(Cat::Miscellaneous, "PCIe Link Gen 2 Capable", "FG_SYSTEMMONITOR_PCIE_LINK_GEN2_CAPABLE", 1,
                V::YesNo),
    enumeration(Cat::Miscellaneous, "PCIe Link Partner Gen 2 Capable",
                "FG_SYSTEMMONITOR_PCIE_LINK_PARTNER_GEN2_CAPABLE", 1, V::YesNo),
    integer(Cat::Miscellaneous, "PCIe Trained Payload Size", "FG_SYSTEMMONITOR_PCIE_TRAINED_PAYLOAD_SIZE", 1, 1,
            I(0), I(15), I(0), "byte"),
    enumeration(Cat::Miscellaneous, "Extension Connector Present", "FG_SYSTEMMONITOR_EXTENSION_CONNECTOR_PRESENT", 1,
                V::YesNo),
    enumeration(Cat::Miscellaneous, "Alternative Board Detection", "FG_ALTERNATIVE_BOARD_DETECTION", 1, V::OnOff),
    num(Kind::UInt64, Cat::Miscellaneous, "FPGA DNA", "FG_SYSTEMMONITOR_FPGA_DNA", 1, 1, I(0),
        I(144115188075855871), I(0)),
    num(Kind::DoubleArray, Cat::Miscellaneous, "Channel Current", "FG_SYSTEMMONITOR_CHANNEL_CURRENT", 1, 1,
        I(-100000), I(100000), I(4), "A"),
    num(Kind::DoubleArray, Cat::Miscellaneous, "Channel Voltage", "FG_SYSTEMMONITOR_CHANNEL_VOLTAGE", 1, 1,
        I(-100000), I(100000), I(4), "V"),
    num(Kind::IntArray, Cat::Miscellaneous, "Channel State", "FG_SYSTEMMONITOR_CHANNEL_STATE", 1, 1, I(0),
        I(100000), I(4)),
};

// A row of the table as one port of one deliverable creates it.
struct PortRow {
    const TreeRow* row;
    int32_t index;  // repeat index, 0 for single rows
    std::string name;
    const SdkParameterRow* sdk;
};

std::string expand(const char* pattern, int32_t index) {
    std::string out(pattern);
    const std::string number = std::to_string(index);
    for (size_t at; (at = out.find("{k}")) != std::string::npos;) out.replace(at, 3, number);
    if (const size_t at = out.find("{gpo}"); at != std::string::npos)
        out.replace(at, 5, index >= 4 ? " (not available on Pellucor)" : "");
    return out;
}

// Expands the repeated blocks and drops the rows the deliverable does not have.
std::vector<PortRow> portRows(const VariantDescriptor& variant) {
    std::vector<PortRow> rows;
    const size_t count = std::size(kRows);
    for (size_t r = 0; r < count;) {
        const TreeRow& first = kRows[r];
        const size_t block = first.repeat > 0 ? first.blockRows : 1;
        const int32_t times = first.repeat > 0 ? first.repeat : 1;
        for (int32_t k = 0; k < times; ++k) {
            for (size_t b = r; b < r + block && b < count; ++b) {
                const SdkParameterRow* sdk = findSdkParameter(expand(kRows[b].sdkName, k).c_str());
                if (sdk != nullptr && isPresentIn(*sdk, variant))
                    rows.push_back({&kRows[b], k, expand(kRows[b].name, k), sdk});
            }
        }
        r += block;
    }
    if (variant.colour == Colour::Rgb) {
        // The RGB deliverables create the gains as red, blue, green.
        auto green = std::find_if(rows.begin(), rows.end(), [](const PortRow& row) {
            return row.sdk->id == static_cast<int32_t>(SdkId::FG_SCALINGFACTOR_GREEN);
        });
        if (rows.end() - green >= 3) std::rotate(green, green + 1, green + 3);
    }
    return rows;
}

class PortBuilder {
public:
    PortBuilder(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port)
        : registry_(registry), variant_(variant), port_(port),
          limits_(variant.geometry) {}

    ParameterInfoNode* create(const PortRow& pr) {
        const TreeRow& row = *pr.row;
        ParameterInfoNode* parent = category(row.parent, pr.index);
        const char* name = pr.name.c_str();
        const char* sdkName = pr.sdk->name;
        const int32_t id = pr.sdk->id;
        // Every parameter of the tree carries a unit text, empty where it has none.
        const char* unit = row.kind == Kind::String || row.text == nullptr ? "" : row.text;
        switch (row.kind) {
            case Kind::Int:
                return registry_.addIntParameter(parent, name, sdkName, asInt32(row.minimum), asInt32(row.maximum),
                                                 asInt32(row.step), row.access, row.visibility, 1, unit, id, port_);
            case Kind::Double:
                return registry_.addDoubleParameter(parent, name, sdkName, asDouble(row.minimum), asDouble(row.maximum),
                                                    asDouble(row.step), row.access, row.visibility, 1, unit, id,
                                                    port_);
            case Kind::UInt64:
                return registry_.addUInt64Parameter(parent, name, sdkName, asUInt64(row.minimum), asUInt64(row.maximum),
                                                    asUInt64(row.step), row.access, row.visibility, 1, unit, id,
                                                    port_);
            case Kind::IntArray:
                return registry_.addIntArrayParameter(parent, name, sdkName, asInt32(row.step), asInt32(row.minimum),
                                                      asInt32(row.maximum), row.access, row.visibility, 1, unit,
                                                      id, port_);
            case Kind::DoubleArray:
                return registry_.addDoubleArrayParameter(parent, name, sdkName, asInt32(row.step), asDouble(row.minimum),
                                                         asDouble(row.maximum), row.access, row.visibility, 1, unit,
                                                         id, port_);
            case Kind::String:
                return registry_.addStringParameter(parent, name, sdkName, row.text, row.access, row.visibility, 1,
                                                    unit, id, port_);
            case Kind::Enum: return createEnum(parent, row, name, sdkName, unit, id);
        }
        return nullptr;
    }

private:
    ParameterInfoNode* createEnum(ParameterInfoNode* parent, const TreeRow& row, const char* name,
                                  const char* sdkName, const char* unit, int32_t id) {
        const AllowedValues values = allowedValues(row.values, variant_, port_);
        ParameterInfoNode* node = registry_.addEnumParameter(parent, name, sdkName, static_cast<int32_t>(values.size()),
                                                             row.access, row.visibility, 1, unit, id, port_);
        for (size_t i = 0; i < values.size(); ++i) {
            // Entry names are at most 255 characters.
            const std::string entry = std::string(values[i].text).substr(0, 255);
            registry_.setEnumEntry(node, static_cast<int32_t>(i), entry.c_str(), values[i].value, values[i].name);
        }
        return node;
    }

    // The category of a row, created with its parents on first use.
    ParameterInfoNode* category(Cat cat, int32_t index) {
        const CategoryDef& def = kCategories[static_cast<size_t>(cat)];
        const int32_t instance = def.perIndex ? index : 0;
        for (const auto& [key, node] : categories_)
            if (key.first == cat && key.second == instance) return node;
        ParameterInfoNode* parent = def.parent == Cat::None ? nullptr : category(def.parent, index);
        ParameterInfoNode* node = registry_.addCategory(port_, parent, expand(def.name, instance).c_str());
        categories_.push_back({{cat, instance}, node});
        return node;
    }

    Num resolve(Num n) const {
        const double period = variant_.triggerPeriodNs;
        switch (n.ref) {
            case Ref::None: return n;
            case Ref::SensorWidthMin: return I(limits_.sensorWidthMinimum);
            case Ref::SensorWidthMax: return I(limits_.sensorWidthMaximum);
            case Ref::WidthIncrement: return I(limits_.widthIncrement);
            case Ref::XOffsetMax: return I(limits_.sensorWidthMaximum - limits_.sensorWidthMinimum);
            case Ref::HeightMin: return I(limits_.heightMinimum);
            case Ref::LutEntries: return I(variant_.lut.entries);
            case Ref::LutMax: return I(variant_.lut.maxValue);
            case Ref::GainMax: return I(variant_.lut.entries);
            case Ref::TriggerClock: return D(1e9 / period);
            case Ref::TriggerStep: return D(period / 1000);
            // Frequencies of the longest (2^32 periods) and shortest (10 periods) generator period.
            case Ref::FramesPerSecondMin: return D(1.0 / ((4294967296.0 * period) * 1e-9));
            case Ref::FramesPerSecondMax: return D(1.0 / ((10 * period) * 1e-9));
        }
        return n;
    }
    // 32-bit limits are stored as their low 32 bits (4294967294 reads back unsigned).
    int32_t asInt32(Num n) const { return static_cast<int32_t>(static_cast<uint32_t>(resolve(n).integer)); }
    uint64_t asUInt64(Num n) const { return static_cast<uint64_t>(resolve(n).integer); }
    double asDouble(Num n) const { return resolve(n).real; }

    ParameterInfoRegistry& registry_;
    const VariantDescriptor& variant_;
    int32_t port_;
    const GeometryLimits& limits_;
    std::vector<std::pair<std::pair<Cat, int32_t>, ParameterInfoNode*>> categories_;
};

}  // namespace

void buildAreaScanPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port,
                       ParameterInfoIndex& index) {
    PortBuilder builder(registry, variant, port);
    for (const PortRow& row : portRows(variant)) {
        ParameterInfoNode* node = builder.create(row);
        if (node != nullptr) index[port][row.sdk->id] = node;
    }
}

}  // namespace veko::parameters
