#include "parameters/info/LineScanParameterTree.h"

#include <iterator>
#include <limits>

#include "parameters/info/ParameterTree.h"

namespace veko::parameters {
namespace {

using enum SdkId;
using enum Access;
using enum Visibility;
using namespace treerows;
using V = AllowedValueSet;

// Categories of one port; a row names its parent by this index.
namespace cat {
enum : CategoryIndex {
    CoaXPress, SensorGeometry, Roi, DigitalIo, Camera, Gpo, Gpi, EventSource,
    LineTrigger, LineTriggerInput, Downscale, ShaftEncoder, ExSyncOutput,
    ImageTrigger, ImageTriggerInput, Flash, SoftwareTrigger, SignalAnalyzer,
    Overflow, ImageSelector, WhiteBalance, LookupTable, AppletProperties, Processing, OutputFormat,
    CameraSimulator, Miscellaneous, Debug, DebugInput, DebugOutput, Count
};
}  // namespace cat

constexpr CategoryDef kLineScanCategories[] = {
    {"CoaXPress", kTopLevel, false},
    {"Sensor Geometry", kTopLevel, false},
    {"ROI", kTopLevel, false},
    {"Digital I/O", kTopLevel, false},
    {"Camera", cat::DigitalIo, false},
    {"GPO", cat::DigitalIo, false},
    {"GPI", cat::DigitalIo, false},
    {"Event Source", cat::DigitalIo, false},
    {"Line Trigger / ExSync", kTopLevel, false},
    {"Line Trigger Input", cat::LineTrigger, false},
    {"Downscale", cat::LineTriggerInput, false},
    {"Shaft Encoder A/B Filter", cat::LineTrigger, false},
    {"ExSync Output", cat::LineTrigger, false},
    {"Image Trigger / Flash", kTopLevel, false},
    {"Image Trigger Input", cat::ImageTrigger, false},
    {"Flash", cat::ImageTriggerInput, false},
    {"Software Trigger", cat::ImageTriggerInput, false},
    {"Signal Analyzer", kTopLevel, false},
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
static_assert(std::size(kLineScanCategories) == cat::Count);

// Limits that come from the deliverable record rather than from the row.
enum class Ref : uint8_t {
    None, WidthMin, WidthMax, WidthIncrement, XOffsetMax, HeightMin, HeightMax, YOffsetMax, LutEntries, LutMax, GainMax
};

RowNumber resolve(uint8_t ref, const VariantDescriptor& variant) {
    const GeometryLimits& limits = variant.geometry;
    switch (static_cast<Ref>(ref)) {
        case Ref::None: break;
        case Ref::WidthMin: return integerNumber(limits.sensorWidthMinimum);
        case Ref::WidthMax: return integerNumber(limits.sensorWidthMaximum);
        case Ref::WidthIncrement: return integerNumber(limits.widthIncrement);
        // The offset leaves room for the least width.
        case Ref::XOffsetMax: return integerNumber(limits.sensorWidthMaximum - limits.sensorWidthMinimum);
        case Ref::HeightMin: return integerNumber(limits.heightMinimum);
        case Ref::HeightMax: return integerNumber(limits.heightMaximum);
        case Ref::YOffsetMax: return integerNumber(limits.heightMaximum - limits.heightMinimum);
        case Ref::LutEntries: return integerNumber(variant.lut.entries);
        case Ref::LutMax: return integerNumber(variant.lut.maxValue);
        case Ref::GainMax: return integerNumber(variant.lut.entries);
    }
    return integerNumber(0);
}

constexpr RowNumber R(Ref r) { return referenceNumber(static_cast<uint8_t>(r)); }
constexpr RowNumber kEpsilon = D(std::numeric_limits<double>::epsilon());
constexpr RowNumber kGainMax = D(4095.0 / 1024);
constexpr RowNumber kGainStep = D(1.0 / 1024);
// The line trigger counts in ticks of 8 ns; every time limit is a whole number of ticks.
constexpr RowNumber kTick = D(0.008);
constexpr RowNumber kAnalyzerPeriodMax = D(34359738.36);  // 4294967295 ticks

// One port in creation order; categories are created right before their first child.
constexpr TreeRow kLineScanRows[] = {
    // Frame, geometry and I/O
    enumeration(cat::CoaXPress, "Pixel Format", FG_PIXELFORMAT, Full, V::PixelFormat),
    enumeration(cat::CoaXPress, "CXP Trigger Packet Mode", FG_CXP_TRIGGER_PACKET_MODE, Full, V::CxpTriggerPacketMode),
    enumeration(cat::SensorGeometry, "Vantage Point", FG_VANTAGEPOINT, ReadWrite, V::VantagePoint),
    integer(cat::SensorGeometry, "Sensor Width", FG_SENSORWIDTH, ReadWrite, Expert, R(Ref::WidthMin),
            R(Ref::WidthMax), I(1), "pixel"),
    integer(cat::SensorGeometry, "Sensor Height", FG_SENSORHEIGHT, ReadWrite, Expert, R(Ref::HeightMin),
            R(Ref::HeightMax), I(1), "pixel"),
    integer(cat::Roi, "Width", FG_WIDTH, ReadWrite, Expert, R(Ref::WidthMin), R(Ref::WidthMax), R(Ref::WidthIncrement),
            "pixel"),
    integer(cat::Roi, "Height", FG_HEIGHT, ReadWrite, Expert, R(Ref::HeightMin), R(Ref::HeightMax), I(1), "pixel"),
    integer(cat::Roi, "XOffset", FG_XOFFSET, ReadWrite, Expert, I(0), R(Ref::XOffsetMax), R(Ref::WidthIncrement),
            "pixel"),
    integer(cat::Roi, "YOffset", FG_YOFFSET, ReadWrite, Expert, I(0), R(Ref::YOffsetMax), I(1), "pixel"),
    enumeration(cat::Camera, "Camera Trigger Source", FG_TRIGGERCAMERA_SOURCE, Full, V::SignalSource),
    enumeration(cat::Camera, "Camera Trigger Output Polarity", FG_TRIGGERCAMERA_POLARITY, Full, V::SignalPolarity),
    // Each output's source, then its polarity.
    repeated(enumeration(cat::Gpo, "GPO {k} Source", FG_TRIGGEROUT_GPO_0_SOURCE, Full, V::SignalSource), 8, 2, 1),
    enumeration(cat::Gpo, "GPO {k} Polarity", FG_TRIGGEROUT_GPO_0_POLARITY, Full, V::SignalPolarity),
    repeated(enumeration(cat::Gpo, "Front GPO {k} Source", FG_TRIGGEROUT_FRONT_GPO_0_SOURCE, Full, V::SignalSource),
             2, 2, 1),
    enumeration(cat::Gpo, "Front GPO {k} Polarity", FG_TRIGGEROUT_FRONT_GPO_0_POLARITY, Full, V::SignalPolarity),
    signedInteger(cat::Gpo, "Legacy Digital Output", FG_DIGIO_OUTPUT, Full, Basic, I(-1), I(3), I(1)),
    integer(cat::Gpi, "Digital Input", FG_DIGIO_INPUT, ReadOnly, Basic, I(0), I(4095), I(1)),
    repeated(enumeration(cat::EventSource, "Custom Signal Event {k} Source", FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, Full,
                         V::ExtendedSignalSource),
             2, 2),
    enumeration(cat::EventSource, "Custom Signal Event {k} Polarity", FG_CUSTOM_SIGNAL_EVENT_0_POLARITY, Full,
                V::SignalPolarity),

    // Trigger
    integer(cat::Downscale, "Downscale", FG_LINE_DOWNSCALE, ReadWrite, Basic, I(1), I(255), I(1), "pulses"),
    integer(cat::Downscale, "Phase", FG_LINE_DOWNSCALEINIT, ReadWrite, Basic, I(1), I(255), I(1), "pulses"),
    enumeration(cat::LineTriggerInput, "Source A", FG_LINETRIGGERINSRC, Full, V::TriggerInputSource),
    enumeration(cat::LineTriggerInput, "Input Polarity", FG_LINETRIGGERINPOLARITY, Full, V::InputPolarity),
    real(cat::LineTriggerInput, "Debouncing Time", FG_LINETRIGGERDEBOUNCING, Full, Basic, kTick, D(30.0), kTick,
         kMicroseconds),
    enumeration(cat::ShaftEncoder, "Enable", FG_SHAFTENCODERON, Full, V::OnOff),
    enumeration(cat::ShaftEncoder, "Shaft Encoder Mode", FG_SHAFTENCODERMODE, Full, V::ShaftEncoderMode),
    enumeration(cat::ShaftEncoder, "Source B", FG_SHAFTENCODERINSRC, Full, V::TriggerInputSource),
    enumeration(cat::ShaftEncoder, "Leading Signal", FG_SHAFTENCODERLEADING, Full, V::ShaftEncoderLeading),
    enumeration(cat::ShaftEncoder, "Compensation Enable", FG_SHAFTENCODER_COMPENSATION_ENABLE, Full, V::OnOff),
    integer(cat::ShaftEncoder, "Compensation Count", FG_SHAFTENCODER_COMPENSATION_COUNT, Full, Basic, I(0),
            I(1048575), I(1), "pulses"),
    real(cat::ExSyncOutput, "Period", FG_LINEPERIODE, Full, Basic, D(0.512), D(2097.144), kTick, kMicroseconds),
    // Starts below the delay's maximum; the exposure updater moves it with the period.
    real(cat::ExSyncOutput, "Exposure Time", FG_LINEEXPOSURE, Full, Expert, D(0.512), D(1048.0), kTick,
         kMicroseconds),
    enumeration(cat::ExSyncOutput, "Polarity", FG_EXSYNCPOLARITY, Full, V::SignalPolarity),
    real(cat::ExSyncOutput, "Delay->Exsync", FG_LINETRIGGERDELAY, Full, Expert, D(0.0), D(1048.568), kTick,
         kMicroseconds),
    enumeration(cat::LineTrigger, "Line Trigger Mode", FG_LINETRIGGERMODE, ReadWrite, V::LineTriggerMode),
    enumeration(cat::LineTrigger, "Exsync Enable", FG_EXSYNCON, Full, V::OnOff),
    enumeration(cat::Flash, "Flash Polarity", FG_FLASH_POLARITY, Full, V::SignalPolarity),
    enumeration(cat::SoftwareTrigger, "Software Trigger Pulse", FG_SENDSOFTWARETRIGGER, Full, V::Apply),
    enumeration(cat::SoftwareTrigger, "Software Trigger State", FG_SETSOFTWARETRIGGER, Full, V::SignalPolarity),
    enumeration(cat::ImageTriggerInput, "Source", FG_IMGTRIGGERINSRC, Full, V::ImageTriggerInput),
    enumeration(cat::ImageTriggerInput, "Polarity", FG_IMGTRIGGERINPOLARITY, Full, V::InputPolarity),
    integer(cat::ImageTriggerInput, "Gate Delay", FG_IMGTRIGGERGATEDELAY, ReadWrite, Basic, I(0), I(65535), I(1),
            "lines"),
    real(cat::ImageTriggerInput, "Debouncing Time", FG_IMGTRIGGERDEBOUNCING, Full, Basic, kTick, D(30.0), kTick,
         kMicroseconds),
    integer(cat::ImageTriggerInput, "Flash Delay->Image Trigger", FG_STROBEPULSEDELAY, ReadWrite, Basic, I(0),
            I(65535), I(1), "lines"),
    enumeration(cat::ImageTrigger, "Mode", FG_IMGTRIGGERMODE, ReadWrite, V::ImageTriggerMode),
    enumeration(cat::ImageTrigger, "Image Trigger Enable", FG_IMGTRIGGERON, Full, V::OnOff),
    enumeration(cat::ImageTrigger, "Flash Enable", FG_FLASHON, Full, V::OnOff),
    integer(cat::ImageTrigger, "Async Image Trigger Height", FG_IMGTRIGGER_ASYNC_HEIGHT, ReadWrite, Basic, I(1),
            I(16777216), I(1), "lines"),
    enumeration(cat::ImageTrigger, "Image Trigger is Busy", FG_IMGTRIGGER_IS_BUSY, ReadOnly, V::BusyFlag),
    // Analyzer 0 and 1 (ids 10 apart); the difference row comes before the clear row.
    repeated(enumeration(cat::SignalAnalyzer, "Signal Analyzer {k} Source", FG_SIGNAL_ANALYZER_0_SOURCE, Full,
                         V::ExtendedSignalSource),
             2, 6, 10),
    enumeration(cat::SignalAnalyzer, "Signal Analyzer {k} Polarity", FG_SIGNAL_ANALYZER_0_POLARITY, Full,
                V::SignalPolarity),
    real(cat::SignalAnalyzer, "Signal Analyzer {k} Current Period", FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT, ReadOnly,
         Basic, kTick, kAnalyzerPeriodMax, kTick, kMicroseconds),
    real(cat::SignalAnalyzer, "Signal Analyzer {k} Max Period", FG_SIGNAL_ANALYZER_0_PERIOD_MAX, ReadOnly, Basic,
         kTick, kAnalyzerPeriodMax, kTick, kMicroseconds),
    real(cat::SignalAnalyzer, "Signal Analyzer {k} Min Period", FG_SIGNAL_ANALYZER_0_PERIOD_MIN, ReadOnly, Basic,
         kTick, kAnalyzerPeriodMax, kTick, kMicroseconds),
    integer(cat::SignalAnalyzer, "Signal Analyzer {k} Pulse Count", FG_SIGNAL_ANALYZER_0_PULSE_COUNT, ReadOnly, Basic,
            I(0), I(4294967295), I(1), kMicroseconds),
    signed64(cat::SignalAnalyzer, "Signal Analyzer Pulse Count Difference", FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE,
             ReadOnly, Basic, I(-4294967296), I(4294967295), I(1), kMicroseconds),
    enumeration(cat::SignalAnalyzer, "Signal Analyzer Clear", FG_SIGNAL_ANALYZER_CLEAR, Full, V::Apply),

    // Image, processing and debug
    integer(cat::Overflow, "Buffer fill level", FG_FILLLEVEL, ReadOnly, Basic, I(0), I(100), I(1), "%"),
    integer(cat::Overflow, "Buffer overflow", FG_OVERFLOW, ReadOnly, Basic, I(0), I(1), I(1)),
    integer(cat::ImageSelector, "Image select period", FG_IMG_SELECT_PERIOD, Full, Basic, I(1), I(256), I(1), "image"),
    integer(cat::ImageSelector, "Image select", FG_IMG_SELECT, Full, Basic, I(0), I(255), I(1), "image"),
    real(cat::WhiteBalance, "Red Gain", FG_SCALINGFACTOR_RED, Full, Basic, I(0), kGainMax, kGainStep),
    real(cat::WhiteBalance, "Blue Gain", FG_SCALINGFACTOR_BLUE, Full, Basic, I(0), kGainMax, kGainStep),
    real(cat::WhiteBalance, "Green Gain", FG_SCALINGFACTOR_GREEN, Full, Basic, I(0), kGainMax, kGainStep),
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
    integer(cat::CameraSimulator, "Active Parts", FG_CAMERASIMULATOR_ACTIVE, ReadOnly, Basic, I(1), I(2000), I(1),
            "pixel"),
    integer(cat::CameraSimulator, "Passive Parts", FG_CAMERASIMULATOR_PASSIVE, ReadOnly, Basic, I(1), I(2000), I(1),
            "pixel"),
    enumeration(cat::DebugInput, "Debug Input Mode", FG_DEBUGINENABLE, Full, V::OnOff),
    text(cat::DebugInput, "Debug File", FG_DEBUGFILE, Full, ""),
    enumeration(cat::DebugInput, "Debug Insert Image", FG_DEBUGINSERT, Full, V::Apply),
    uint64(cat::DebugInput, "Debug Write Pixel", FG_DEBUGWRITEPIXEL, Full, Expert, I(0), I(144115188075855871), I(1)),
    enumeration(cat::DebugInput, "Debug Write Flag", FG_DEBUGWRITEFLAG, Full, V::DebugWriteFlag),
    enumeration(cat::DebugInput, "Debug Write Ready", FG_DEBUGREADY, ReadOnly, V::YesNo),
    enumeration(cat::DebugOutput, "Debug Output Mode", FG_DEBUGOUTENABLE, Full, V::OnOff),
    integer(cat::DebugOutput, "Debug Output XPosition", FG_DEBUGOUTXPOS, ReadOnly, Basic, R(Ref::WidthMin),
            R(Ref::WidthMax), I(1), "pixel"),
    integer(cat::DebugOutput, "Debug Output YPosition", FG_DEBUGOUTYPOS, ReadOnly, Basic, R(Ref::HeightMin),
            R(Ref::HeightMax), I(1), "pixel"),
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
static_assert(int32_t(FG_TRIGGEROUT_GPO_7_SOURCE) == int32_t(FG_TRIGGEROUT_GPO_0_SOURCE) + 7);
static_assert(int32_t(FG_TRIGGEROUT_GPO_7_POLARITY) == int32_t(FG_TRIGGEROUT_GPO_0_POLARITY) + 7);
static_assert(int32_t(FG_TRIGGEROUT_FRONT_GPO_1_SOURCE) == int32_t(FG_TRIGGEROUT_FRONT_GPO_0_SOURCE) + 1);
static_assert(int32_t(FG_TRIGGEROUT_FRONT_GPO_1_POLARITY) == int32_t(FG_TRIGGEROUT_FRONT_GPO_0_POLARITY) + 1);
static_assert(int32_t(FG_CUSTOM_SIGNAL_EVENT_1_POLARITY) == int32_t(FG_CUSTOM_SIGNAL_EVENT_0_SOURCE) + 3);
static_assert(int32_t(FG_SIGNAL_ANALYZER_1_PULSE_COUNT) == int32_t(FG_SIGNAL_ANALYZER_0_SOURCE) + 10 + 5);

constexpr TreeTable kLineScanTable{kLineScanCategories, kLineScanRows, resolve};

}  // namespace

void buildLineScanPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port,
                       ParameterInfoIndex& index) {
    buildPort(registry, kLineScanTable, variant, port, index);
}

}  // namespace veko::parameters
