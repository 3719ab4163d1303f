#include "parameters/info/AreaScanParameterTree.h"

#include <iterator>
#include <limits>

#include "parameters/info/ParameterTree.h"

namespace veko::parameters {
namespace {

using enum SdkId;
using enum Access;
using enum Visibility;
using V = AllowedValueSet;

// Categories of one port; a row names its parent by this index.
namespace cat {
enum : CategoryIndex {
    CoaXPress, SensorGeometry, Roi, Trigger, TriggerInput, External, SoftwareTrigger, TriggerInputStatistics,
    Sequencer, Queue, PulseFormGenerator, CameraOutSignalMapping, DigitalOutput, DigitalOutputStatistics,
    OutputEvent, Overflow, ImageSelector, WhiteBalance, LookupTable, AppletProperties, Processing, OutputFormat,
    CameraSimulator, Miscellaneous, Debug, DebugInput, DebugOutput, Count
};
}  // namespace cat

constexpr CategoryDef kAreaScanCategories[] = {
    {"CoaXPress", kTopLevel, false},
    {"Sensor Geometry", kTopLevel, false},
    {"ROI", kTopLevel, false},
    {"Trigger", kTopLevel, false},
    {"Trigger Input", cat::Trigger, false},
    {"External", cat::TriggerInput, false},
    {"Software Trigger", cat::TriggerInput, false},
    {"Statistics", cat::TriggerInput, false},
    {"Sequencer", cat::Trigger, false},
    {"Queue", cat::Trigger, false},
    {"Pulse Form Generator {k}", cat::Trigger, true},
    {"Camera Out Signal Mapping", cat::Trigger, false},
    {"Digital Output", cat::Trigger, false},
    {"Statistics", cat::DigitalOutput, false},
    {"Output Event", cat::Trigger, false},
    {"Overflow", kTopLevel, false},
    {"Image Selector", kTopLevel, false},
    {"White Balance", kTopLevel, false},
    {"Lookup Table", kTopLevel, false},
    {"Applet Properties", cat::LookupTable, false},
    {"Processing", kTopLevel, false},
    {"Output Format", kTopLevel, false},
    {"Camera Simulator", kTopLevel, false},
    {"Miscellaneous", kTopLevel, false},
    {"Debug", cat::Miscellaneous, false},
    {"Input", cat::Debug, false},
    {"Output", cat::Debug, false},
};
static_assert(std::size(kAreaScanCategories) == cat::Count);

// Limits that come from the deliverable rather than from the row.
enum class Ref : uint8_t {
    None, SensorWidthMin, SensorWidthMax, WidthIncrement, XOffsetMax, HeightMin, LutEntries, LutMax, GainMax,
    TriggerClock, TriggerStep, FramesPerSecondMin, FramesPerSecondMax
};

RowNumber resolve(uint8_t ref, const VariantDescriptor& variant) {
    const GeometryLimits& limits = variant.geometry;
    const double period = variant.triggerPeriodNs;
    switch (static_cast<Ref>(ref)) {
        case Ref::None: break;
        case Ref::SensorWidthMin: return integerNumber(limits.sensorWidthMinimum);
        case Ref::SensorWidthMax: return integerNumber(limits.sensorWidthMaximum);
        case Ref::WidthIncrement: return integerNumber(limits.widthIncrement);
        case Ref::XOffsetMax: return integerNumber(limits.sensorWidthMaximum - limits.sensorWidthMinimum);
        case Ref::HeightMin: return integerNumber(limits.heightMinimum);
        case Ref::LutEntries: return integerNumber(variant.lut.entries);
        case Ref::LutMax: return integerNumber(variant.lut.maxValue);
        case Ref::GainMax: return integerNumber(variant.lut.entries);
        case Ref::TriggerClock: return realNumber(1e9 / period);
        case Ref::TriggerStep: return realNumber(period / 1000);
        // Frequencies of the longest (2^32 periods) and shortest (10 periods) generator period.
        case Ref::FramesPerSecondMin: return realNumber(1.0 / ((4294967296.0 * period) * 1e-9));
        case Ref::FramesPerSecondMax: return realNumber(1.0 / ((10 * period) * 1e-9));
    }
    return integerNumber(0);
}

constexpr RowNumber I(int64_t v) { return integerNumber(v); }
constexpr RowNumber D(double v) { return realNumber(v); }
constexpr RowNumber R(Ref r) { return referenceNumber(static_cast<uint8_t>(r)); }
constexpr RowNumber kEpsilon = D(std::numeric_limits<double>::epsilon());
constexpr RowNumber kNone = I(0);
constexpr RowNumber kGainMax = D(4095.0 / 1024);
constexpr RowNumber kGainStep = D(1.0 / 1024);

constexpr TreeRow number(ParameterInfoNodeType type, CategoryIndex p, const char* n, SdkId id, Access a,
                         Visibility v, RowNumber mn, RowNumber mx, RowNumber st, const char* unit) {
    return {p, n, id, type, a, v, mn, mx, st, unit};
}
constexpr TreeRow integer(CategoryIndex p, const char* n, SdkId id, Access a, Visibility v, RowNumber mn,
                          RowNumber mx, RowNumber st, const char* unit = nullptr) {
    return number(PARAMETER_INFO_INT, p, n, id, a, v, mn, mx, st, unit);
}
constexpr TreeRow real(CategoryIndex p, const char* n, SdkId id, Access a, Visibility v, RowNumber mn, RowNumber mx,
                       RowNumber st, const char* unit = nullptr) {
    return number(PARAMETER_INFO_DOUBLE, p, n, id, a, v, mn, mx, st, unit);
}
constexpr TreeRow uint64(CategoryIndex p, const char* n, SdkId id, Access a, Visibility v, RowNumber mn,
                         RowNumber mx, RowNumber st) {
    return number(PARAMETER_INFO_UINT64, p, n, id, a, v, mn, mx, st, nullptr);
}
constexpr TreeRow intArray(CategoryIndex p, const char* n, SdkId id, Access a, Visibility v, RowNumber mn,
                           RowNumber mx, RowNumber elements) {
    return number(PARAMETER_INFO_INT_ARRAY, p, n, id, a, v, mn, mx, elements, nullptr);
}
constexpr TreeRow realArray(CategoryIndex p, const char* n, SdkId id, Access a, Visibility v, RowNumber mn,
                            RowNumber mx, RowNumber elements, const char* unit) {
    return number(PARAMETER_INFO_DOUBLE_ARRAY, p, n, id, a, v, mn, mx, elements, unit);
}
constexpr TreeRow enumeration(CategoryIndex p, const char* n, SdkId id, Access a, AllowedValueSet values) {
    return {p, n, id, PARAMETER_INFO_ENUM, a, Basic, kNone, kNone, kNone, nullptr, values};
}
constexpr TreeRow text(CategoryIndex p, const char* n, SdkId id, Access a, const char* filter) {
    return {p, n, id, PARAMETER_INFO_STRING, a, Basic, kNone, kNone, kNone, filter};
}
// A row only some deliverables have, whatever the SDK parameter's own presence.
constexpr TreeRow only(uint32_t where, TreeRow row) {
    row.presence = where;
    return row;
}

constexpr const char* kMicroseconds = "\xB5s";  // micro sign in Latin-1

// One port in creation order; categories are created right before their first child.
constexpr TreeRow kAreaScanRows[] = {
    enumeration(cat::CoaXPress, "Pixel Format", FG_PIXELFORMAT, Full, V::PixelFormat),
    enumeration(cat::CoaXPress, "CXP Trigger Packet Mode", FG_CXP_TRIGGER_PACKET_MODE, Full, V::CxpTriggerPacketMode),
    enumeration(cat::SensorGeometry, "Vantage Point", FG_VANTAGEPOINT, ReadWrite, V::VantagePoint),
    integer(cat::SensorGeometry, "Sensor Width", FG_SENSORWIDTH, ReadWrite, Expert, R(Ref::SensorWidthMin),
            R(Ref::SensorWidthMax), I(1), "pixel"),
    integer(cat::SensorGeometry, "Sensor Height", FG_SENSORHEIGHT, ReadWrite, Expert, R(Ref::HeightMin), I(65535), I(1),
            "pixel"),
    integer(cat::Roi, "Width", FG_WIDTH, ReadWrite, Expert, R(Ref::SensorWidthMin), R(Ref::SensorWidthMax),
            R(Ref::WidthIncrement), "pixel"),
    integer(cat::Roi, "Height", FG_HEIGHT, ReadWrite, Expert, R(Ref::HeightMin), I(65535), I(1), "pixel"),
    integer(cat::Roi, "XOffset", FG_XOFFSET, ReadWrite, Expert, I(0), R(Ref::XOffsetMax), R(Ref::WidthIncrement),
            "pixel"),
    integer(cat::Roi, "YOffset", FG_YOFFSET, ReadWrite, Expert, I(0), I(65534), I(1), "pixel"),
    real(cat::External, "Input Debounce", FG_TRIGGERIN_DEBOUNCE, Full, Basic, D(0.048), D(1.512), D(0.024),
         kMicroseconds),
    integer(cat::External, "Digital Input at GPI", FG_GPI, ReadOnly, Basic, I(0), I(255), I(1)),
    integer(cat::External, "Digital Input at Front GPI", FG_FRONT_GPI, ReadOnly, Basic, I(0), I(15), I(1)),
    enumeration(cat::External, "Source", FG_TRIGGERIN_SRC, Full, V::TriggerInputSource),
    enumeration(cat::External, "Polarity", FG_TRIGGERIN_POLARITY, Full, V::Polarity),
    integer(cat::External, "Input Downscale", FG_TRIGGERIN_DOWNSCALE, Full, Expert, I(1), I(2147483647), I(1)),
    integer(cat::External, "Downscale Phase", FG_TRIGGERIN_DOWNSCALE_PHASE, Full, Expert, I(0), I(4294967294), I(1)),
    integer(cat::SoftwareTrigger, "Send Pulses", FG_SENDSOFTWARETRIGGER, Full, Expert, I(1), I(1), I(1), "pulses"),
    enumeration(cat::SoftwareTrigger, "Software Trigger Busy", FG_SOFTWARETRIGGER_IS_BUSY, ReadOnly, V::BusyFlag),
    integer(cat::SoftwareTrigger, "Software Trigger Queue Filllevel", FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL, ReadOnly,
            Expert, I(0), I(2040), I(1), "pulses"),
    enumeration(cat::TriggerInputStatistics, "Statistics Source", FG_TRIGGERIN_STATS_SOURCE, Full,
                V::TriggerInputSource),
    enumeration(cat::TriggerInputStatistics, "Statistics Polarity", FG_TRIGGERIN_STATS_POLARITY, Full, V::Polarity),
    integer(cat::TriggerInputStatistics, "Input Pulses", FG_TRIGGERIN_STATS_PULSECOUNT, ReadOnly, Basic, I(0), I(65535),
            I(1), "pulses"),
    enumeration(cat::TriggerInputStatistics, "Clear Pulse Count", FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, Full, V::Apply),
    real(cat::TriggerInputStatistics, "Current Frequency", FG_TRIGGERIN_STATS_FREQUENCY, ReadOnly, Basic, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    real(cat::TriggerInputStatistics, "Minimum Frequency", FG_TRIGGERIN_STATS_MINFREQUENCY, ReadOnly, Basic, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    real(cat::TriggerInputStatistics, "Maximum Frequency", FG_TRIGGERIN_STATS_MAXFREQUENCY, ReadOnly, Basic, I(0),
         R(Ref::TriggerClock), kEpsilon, "Hz"),
    enumeration(cat::TriggerInputStatistics, "Clear MinMax Frequency", FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, Full,
                V::Apply),
    integer(cat::Sequencer, "Upscale Trigger Pulses", FG_TRIGGER_MULTIPLY_PULSES, Full, Basic, I(1), I(65535), I(1)),
    enumeration(cat::Queue, "Queue Mode", FG_TRIGGERQUEUE_MODE, Full, V::OnOff),
    integer(cat::Queue, "Filllevel", FG_TRIGGERQUEUE_FILLLEVEL, ReadOnly, Basic, I(0), I(2040), I(1), "pulses"),
    integer(cat::Queue, "Queue Fill Level Event On Threshold", FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, Full,
            Basic, I(2), I(2047), I(1), "pulses"),
    integer(cat::Queue, "Queue Fill Level Event Off Threshold", FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, Full,
            Basic, I(2), I(2047), I(1), "pulses"),
    repeated(integer(cat::PulseFormGenerator, "Downscale", FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, Full, Expert, I(1), I(7),
                     I(1)),
             4, 4),
    integer(cat::PulseFormGenerator, "Phase", FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, Full, Expert, I(0), I(6), I(1)),
    real(cat::PulseFormGenerator, "Delay", FG_TRIGGER_PULSEFORMGEN0_DELAY, Full, Basic, I(0), I(34000000),
         R(Ref::TriggerStep), kMicroseconds),
    real(cat::PulseFormGenerator, "Signal Width", FG_TRIGGER_PULSEFORMGEN0_WIDTH, Full, Basic, I(1), I(68000000),
         R(Ref::TriggerStep), kMicroseconds),
    enumeration(cat::CameraOutSignalMapping, "Camera Trigger Out Mapping", FG_TRIGGERCAMERA_OUT_SELECT, Full,
                V::OutputSource),
    repeated(enumeration(cat::CameraOutSignalMapping, "Camera GPO{k} Mapping", FG_TRIGGERCAMERA_GPO0, Full,
                         V::OutputSource),
             8),
    enumeration(cat::DigitalOutputStatistics, "Trigger Exceeded Period Limits", FG_TRIGGER_EXCEEDED_PERIOD_LIMITS,
                ReadOnly, V::YesNo),
    enumeration(cat::DigitalOutputStatistics, "Clear Exceeded Period Limits Register",
                FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, Full, V::Apply),
    enumeration(cat::DigitalOutputStatistics, "Source", FG_TRIGGEROUT_STATS_SOURCE, Full, V::PulseGenerator),
    integer(cat::DigitalOutputStatistics, "Pulse Count", FG_TRIGGEROUT_STATS_PULSECOUNT, ReadOnly, Basic, I(0),
            I(65535), I(1), "pulses"),
    enumeration(cat::DigitalOutputStatistics, "Clear pulse counter", FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, Full,
                V::Apply),
    enumeration(cat::DigitalOutputStatistics, "Missing Camera Frame Response", FG_MISSING_CAMERA_FRAME_RESPONSE,
                ReadOnly, V::YesNo),
    enumeration(cat::DigitalOutputStatistics, "Clear Frame Response Register", FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR,
                Full, V::Apply),
    repeated(enumeration(cat::DigitalOutput, "Output GPO {k}{gpo}", FG_TRIGGEROUT_SELECT_GPO_0, Full,
                         V::OutputSource),
             8),
    repeated(enumeration(cat::DigitalOutput, "Output Front GPO {k}", FG_TRIGGEROUT_SELECT_FRONT_GPO_0, Full,
                         V::OutputSource),
             2),
    enumeration(cat::OutputEvent, "Output Event Select", FG_TRIGGER_OUTPUT_EVENT_SELECT, Full, V::PulseGenerator),
    enumeration(cat::Trigger, "Area Trigger Mode", FG_AREATRIGGERMODE, Full, V::AreaTriggerMode),
    enumeration(cat::Trigger, "Trigger State", FG_TRIGGERSTATE, Full, V::TriggerState),
    real(cat::Trigger, "Frames/Sec", FG_TRIGGER_FRAMESPERSECOND, Full, Expert, R(Ref::FramesPerSecondMin),
         R(Ref::FramesPerSecondMax), kEpsilon, "Hz"),
    integer(cat::Overflow, "Buffer fill level", FG_FILLLEVEL, ReadOnly, Basic, I(0), I(100), I(1), "%"),
    integer(cat::Overflow, "Buffer overflow", FG_OVERFLOW, ReadOnly, Basic, I(0), I(1), I(1)),
    integer(cat::ImageSelector, "Image select period", FG_IMG_SELECT_PERIOD, Full, Basic, I(1), I(256), I(1), "image"),
    integer(cat::ImageSelector, "Image select", FG_IMG_SELECT, Full, Basic, I(0), I(255), I(1), "image"),
    only(presence::Bayer, real(cat::WhiteBalance, "Green Gain", FG_SCALINGFACTOR_GREEN, Full, Basic, I(0), kGainMax,
                               kGainStep)),
    real(cat::WhiteBalance, "Red Gain", FG_SCALINGFACTOR_RED, Full, Basic, I(0), kGainMax, kGainStep),
    real(cat::WhiteBalance, "Blue Gain", FG_SCALINGFACTOR_BLUE, Full, Basic, I(0), kGainMax, kGainStep),
    // The RGB deliverables create the gains as red, blue, green.
    only(presence::Rgb, real(cat::WhiteBalance, "Green Gain", FG_SCALINGFACTOR_GREEN, Full, Basic, I(0), kGainMax,
                             kGainStep)),
    enumeration(cat::AppletProperties, "LUT Implementation Type", FG_LUT_IMPLEMENTATION_TYPE, ReadOnly,
                V::LutImplementation),
    integer(cat::AppletProperties, "LUT In Bits", FG_LUT_IN_BITS, ReadOnly, Basic, I(0), I(0), I(0), "bit"),
    integer(cat::AppletProperties, "LUT Out Bits", FG_LUT_OUT_BITS, ReadOnly, Basic, I(0), I(0), I(0), "bit"),
    enumeration(cat::LookupTable, "Enabled", FG_LUT_ENABLE, Full, V::OnOff),
    enumeration(cat::LookupTable, "Type", FG_LUT_TYPE, Full, V::LutType),
    intArray(cat::LookupTable, "Red LUT Values", FG_LUT_VALUE_RED, Full, Basic, I(0), R(Ref::LutMax),
             R(Ref::LutEntries)),
    intArray(cat::LookupTable, "Green LUT Values", FG_LUT_VALUE_GREEN, Full, Basic, I(0), R(Ref::LutMax),
             R(Ref::LutEntries)),
    intArray(cat::LookupTable, "Blue LUT Values", FG_LUT_VALUE_BLUE, Full, Basic, I(0), R(Ref::LutMax),
             R(Ref::LutEntries)),
    intArray(cat::LookupTable, "LUT Values", FG_LUT_VALUE, Full, Basic, I(0), R(Ref::LutMax), R(Ref::LutEntries)),
    text(cat::LookupTable, "Load File", FG_LUT_CUSTOM_FILE, Full, "*.lut"),
    text(cat::LookupTable, "Save File", FG_LUT_SAVE_FILE, Full, "*.lut"),
    real(cat::Processing, "Offset", FG_PROCESSING_OFFSET, Full, Basic, I(-1), I(1), kEpsilon),
    real(cat::Processing, "Gain", FG_PROCESSING_GAIN, Full, Basic, I(0), R(Ref::GainMax), kEpsilon),
    real(cat::Processing, "Gamma", FG_PROCESSING_GAMMA, Full, Basic, I(-1000), I(1000), kEpsilon),
    enumeration(cat::Processing, "Invert", FG_PROCESSING_INVERT, Full, V::OnOff),
    enumeration(cat::OutputFormat, "Output Format", FG_FORMAT, ReadWrite, V::Format),
    enumeration(cat::OutputFormat, "Alignment", FG_BITALIGNMENT, Full, V::BitAlignment),
    integer(cat::OutputFormat, "Pixel Depth", FG_PIXELDEPTH, ReadOnly, Basic, I(0), I(128), I(1), "bit"),
    integer(cat::OutputFormat, "Bit Shift Right", FG_CUSTOM_BIT_SHIFT_RIGHT, Full, Expert, I(0), I(15), I(1), "bit"),
    enumeration(cat::CameraSimulator, "Image Source", FG_CAMERASIMULATOR_ENABLE, Full, V::SimulatorEnable),
    integer(cat::CameraSimulator, "Width", FG_CAMERASIMULATOR_WIDTH, Full, Expert, I(1), I(131088), I(1), "pixel"),
    integer(cat::CameraSimulator, "Line Gap", FG_CAMERASIMULATOR_LINE_GAP, Full, Expert, I(0), I(131088), I(1),
            "pixel"),
    integer(cat::CameraSimulator, "Height", FG_CAMERASIMULATOR_HEIGHT, Full, Expert, I(1), I(65536), I(1), "pixel"),
    integer(cat::CameraSimulator, "Frame Gap", FG_CAMERASIMULATOR_FRAME_GAP, Full, Expert, I(0), I(65536), I(1),
            "pixel"),
    enumeration(cat::CameraSimulator, "Pattern", FG_CAMERASIMULATOR_PATTERN, Full, V::SimulatorPattern),
    integer(cat::CameraSimulator, "Pattern Offset", FG_CAMERASIMULATOR_PATTERN_OFFSET, Full, Expert, I(0), I(255), I(1),
            "pixel value"),
    enumeration(cat::CameraSimulator, "Roll", FG_CAMERASIMULATOR_ROLL, Full, V::OnOff),
    enumeration(cat::CameraSimulator, "Speed Mode", FG_CAMERASIMULATOR_SELECT_MODE, Full, V::SimulatorSelectMode),
    real(cat::CameraSimulator, "Pixel Frequency", FG_CAMERASIMULATOR_PIXEL_FREQUENCY, Full, Expert, I(0), I(4000),
         kEpsilon, "MHz"),
    real(cat::CameraSimulator, "Line Rate", FG_CAMERASIMULATOR_LINERATE, Full, Expert, D(0.1), I(10000000), kEpsilon,
         "Hz"),
    real(cat::CameraSimulator, "Framerate", FG_CAMERASIMULATOR_FRAMERATE, Full, Expert, D(0.1), I(10000000), kEpsilon,
         "Hz"),
    enumeration(cat::CameraSimulator, "Trigger Mode", FG_CAMERASIMULATOR_TRIGGER_MODE, Full, V::SimulatorTriggerMode),
    integer(cat::CameraSimulator, "Active Parts", FG_CAMERASIMULATOR_ACTIVE, ReadOnly, Basic, R(Ref::HeightMin),
            I(2000), I(1), "pixel"),
    integer(cat::CameraSimulator, "Passive Parts", FG_CAMERASIMULATOR_PASSIVE, ReadOnly, Basic, R(Ref::HeightMin),
            I(2000), I(1), "pixel"),
    enumeration(cat::DebugInput, "Debug Input Mode", FG_DEBUGINENABLE, Full, V::OnOff),
    text(cat::DebugInput, "Debug File", FG_DEBUGFILE, Full, ""),
    enumeration(cat::DebugInput, "Debug Insert Image", FG_DEBUGINSERT, Full, V::Apply),
    uint64(cat::DebugInput, "Debug Write Pixel", FG_DEBUGWRITEPIXEL, Full, Expert, I(0), I(144115188075855871), I(1)),
    enumeration(cat::DebugInput, "Debug Write Flag", FG_DEBUGWRITEFLAG, Full, V::DebugWriteFlag),
    enumeration(cat::DebugInput, "Debug Write Ready", FG_DEBUGREADY, ReadOnly, V::YesNo),
    enumeration(cat::DebugOutput, "Debug Output Mode", FG_DEBUGOUTENABLE, Full, V::OnOff),
    integer(cat::DebugOutput, "Debug Output XPosition", FG_DEBUGOUTXPOS, ReadOnly, Basic, R(Ref::SensorWidthMin),
            R(Ref::SensorWidthMax), I(1), "pixel"),
    integer(cat::DebugOutput, "Debug Output YPosition", FG_DEBUGOUTYPOS, ReadOnly, Basic, R(Ref::HeightMin), I(65535),
            I(1), "pixel"),
    integer(cat::DebugOutput, "Debug Output Pixel", FG_DEBUGOUTPIXEL, ReadOnly, Expert, I(0), I(4294967295), I(1),
            "pixel"),
    integer(cat::Debug, "Debug Source", FG_DEBUGSOURCE, Full, Expert, I(0), I(10), I(1)),
    text(cat::Debug, "Debug Source Name", FG_DEBUGSOURCENAME, ReadOnly, ""),
    text(cat::Debug, "Debug Save Config", FG_DEBUGSAVECONFIG, Full, "*.qvh"),
    integer(cat::Miscellaneous, "Timeout", FG_TIMEOUT, Full, Basic, I(2), I(2147483646), I(1), "seconds"),
    integer(cat::Miscellaneous, "Applet version", FG_APPLET_VERSION, ReadOnly, Basic, I(0), I(0), I(0)),
    integer(cat::Miscellaneous, "Applet revision", FG_APPLET_REVISION, ReadOnly, Basic, I(0), I(0), I(0)),
    text(cat::Miscellaneous, "Applet Id", FG_APPLET_ID, ReadOnly, ""),
    text(cat::Miscellaneous, "Build Time", FG_APPLET_BUILD_TIME, ReadOnly, ""),
    text(cat::Miscellaneous, "HAP file", FG_HAP_FILE, ReadOnly, "*.hap"),
    integer(cat::Miscellaneous, "DMA Status", FG_DMASTATUS, ReadOnly, Basic, I(0), I(0), I(0)),
    integer(cat::Miscellaneous, "Camera Status", FG_CAMSTATUS, ReadOnly, Basic, I(0), I(1), I(1)),
    integer(cat::Miscellaneous, "Camera Status Extended", FG_CAMSTATUS_EXTENDED, ReadOnly, Basic, I(0), I(255), I(1)),
    real(cat::Miscellaneous, "FGPA Temperature", FG_SYSTEMMONITOR_FPGA_TEMPERATURE, ReadOnly, Basic, I(0), I(1000),
         I(0), "Celsius"),
    real(cat::Miscellaneous, "FGPA Vcc Int", FG_SYSTEMMONITOR_FPGA_VCC_INT, ReadOnly, Basic, I(-1000), I(1000), I(0),
         "V"),
    real(cat::Miscellaneous, "FGPA Vcc Aux", FG_SYSTEMMONITOR_FPGA_VCC_AUX, ReadOnly, Basic, I(-1000), I(1000), I(0),
         "V"),
    real(cat::Miscellaneous, "FGPA Vcc BRAM", FG_SYSTEMMONITOR_FPGA_VCC_BRAM, ReadOnly, Basic, I(-1000), I(1000), I(0),
         "V"),
    integer(cat::Miscellaneous, "Current Link Width", FG_SYSTEMMONITOR_CURRENT_LINK_WIDTH, ReadOnly, Basic, I(0), I(15),
            I(0), "lanes"),
    real(cat::Miscellaneous, "Current Link Speed", FG_SYSTEMMONITOR_CURRENT_LINK_SPEED, ReadOnly, Basic, I(0), I(1000),
         I(0), "GB/s"),
    enumeration(cat::Miscellaneous, "PCIe Link Gen 2 Capable", FG_SYSTEMMONITOR_PCIE_LINK_GEN2_CAPABLE, ReadOnly,
                V::YesNo),
    enumeration(cat::Miscellaneous, "PCIe Link Partner Gen 2 Capable", FG_SYSTEMMONITOR_PCIE_LINK_PARTNER_GEN2_CAPABLE,
                ReadOnly, V::YesNo),
    integer(cat::Miscellaneous, "PCIe Trained Payload Size", FG_SYSTEMMONITOR_PCIE_TRAINED_PAYLOAD_SIZE, ReadOnly,
            Basic, I(0), I(15), I(0), "byte"),
    enumeration(cat::Miscellaneous, "Extension Connector Present", FG_SYSTEMMONITOR_EXTENSION_CONNECTOR_PRESENT,
                ReadOnly, V::YesNo),
    enumeration(cat::Miscellaneous, "Alternative Board Detection", FG_ALTERNATIVE_BOARD_DETECTION, ReadOnly, V::OnOff),
    uint64(cat::Miscellaneous, "FPGA DNA", FG_SYSTEMMONITOR_FPGA_DNA, ReadOnly, Basic, I(0), I(144115188075855871),
           I(0)),
    realArray(cat::Miscellaneous, "Channel Current", FG_SYSTEMMONITOR_CHANNEL_CURRENT, ReadOnly, Basic, I(-100000),
              I(100000), I(4), "A"),
    realArray(cat::Miscellaneous, "Channel Voltage", FG_SYSTEMMONITOR_CHANNEL_VOLTAGE, ReadOnly, Basic, I(-100000),
              I(100000), I(4), "V"),
    intArray(cat::Miscellaneous, "Channel State", FG_SYSTEMMONITOR_CHANNEL_STATE, ReadOnly, Basic, I(0), I(100000),
             I(4)),
};

// Repeated blocks take their ids index after index.
static_assert(int32_t(FG_TRIGGER_PULSEFORMGEN3_WIDTH) == int32_t(FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE) + 3 * 4 + 3);
static_assert(int32_t(FG_TRIGGERCAMERA_GPO7) == int32_t(FG_TRIGGERCAMERA_GPO0) + 7);
static_assert(int32_t(FG_TRIGGEROUT_SELECT_GPO_7) == int32_t(FG_TRIGGEROUT_SELECT_GPO_0) + 7);
static_assert(int32_t(FG_TRIGGEROUT_SELECT_FRONT_GPO_1) == int32_t(FG_TRIGGEROUT_SELECT_FRONT_GPO_0) + 1);

constexpr TreeTable kAreaScanTable{kAreaScanCategories, kAreaScanRows, resolve};

}  // namespace

void buildAreaScanPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port,
                       ParameterInfoIndex& index) {
    buildPort(registry, kAreaScanTable, variant, port, index);
}

}  // namespace veko::parameters
