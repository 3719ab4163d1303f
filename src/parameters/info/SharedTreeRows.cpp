/*
 * Supplies the rows both sensor families share and puts a family's own rows between them. The
 * shared rows are constant tables that name their category by position and may hold a reference
 * where a limit depends on the deliverable. buildFamilyPort lines up frame rows, family rows and
 * image rows and hands them to buildPort, which calls resolve for each reference while it creates
 * the nodes. Creation order follows the table order, so moving a row or a table changes the order
 * in which nodes enter the port's tree.
 */
#include "parameters/info/SharedTreeRows.h"

#include <iterator>

namespace veko::parameters {
namespace {

using namespace treerows;

// Limits that come from the deliverable record rather than from the row.
enum class Ref : uint8_t {
    // None must stay first: its value 0 is what marks a RowNumber as a literal, so a real limit
    // placed there would never reach resolve. The order of the others is free, since tables and
    // resolver both go by the enumerator.
    None, WidthMin, WidthMax, WidthIncrement, XOffsetMax, HeightMin, HeightMax, YOffsetMax, LutEntries, LutMax, GainMax
};

// Called through the table's LimitResolver pointer while a node is being created. Each result
// comes from integerNumber, which fills the integer and the real member alike, so one reference
// can serve an integer row or a real row; the gain maximum, for example, is used by a real row.
RowNumber resolve(uint8_t ref, const VariantDescriptor& variant) {
    // With a sensor width range of 64 to 8192 the greatest x offset is 8192 - 64 = 8128, where the
    // narrowest image still ends at the sensor's edge. With a maximum height of 4096 the greatest
    // y offset is 4095, even if the least height is more than one line.
    const GeometryLimits& limits = variant.geometry;
    // There is no default label, so a compiler that checks switches over enumerations can report a
    // new Ref that has no case here.
    switch (static_cast<Ref>(ref)) {
        case Ref::None: break;
        // The sensor width, the ROI width and the debug output x position all take their minimum
        // from this one number, so a change in the record moves the three together.
        case Ref::WidthMin: return integerNumber(limits.sensorWidthMinimum);
        case Ref::WidthMax: return integerNumber(limits.sensorWidthMaximum);
        // Used as the step of the ROI width and of the x offset, while the sensor width itself
        // steps by 1.
        case Ref::WidthIncrement: return integerNumber(limits.widthIncrement);
        // The offset leaves room for the least width.
        case Ref::XOffsetMax: return integerNumber(limits.sensorWidthMaximum - limits.sensorWidthMinimum);
        // Also the minimum of the simulator's active and passive parts, whose maximum is a fixed
        // 2000 in their rows.
        case Ref::HeightMin: return integerNumber(limits.heightMinimum);
        case Ref::HeightMax: return integerNumber(limits.heightMaximum);
        // The offset leaves room for one line, whatever the least height.
        case Ref::YOffsetMax: return integerNumber(limits.heightMaximum - 1);
        // Goes into the step column of the lookup table arrays, where it becomes the element count
        // of the node.
        case Ref::LutEntries: return integerNumber(variant.lut.entries);
        // The largest value a single lookup table element may hold, not the number of elements.
        case Ref::LutMax: return integerNumber(variant.lut.maxValue);
        // The upper end of the processing gain equals the number of table entries: 1024 entries
        // give a gain range of 0 to 1024. It has a reference of its own, so the gain limit can
        // change without touching the array sizes.
        case Ref::GainMax: return integerNumber(variant.lut.entries);
    }
    // Reached for None and for a number outside the enumeration; the limit then reads as 0 in
    // integer and real rows alike.
    return integerNumber(0);
}

// Wraps a Ref for use in a row. The rows are compile-time constants while the deliverable is known
// only at run time, so the row keeps just the reference, with 0 in both number members until
// resolve replaces it.
constexpr RowNumber R(Ref r) { return referenceNumber(static_cast<uint8_t>(r)); }
// 1/1024 is 0.0009765625, a power of two that a double holds exactly, so multiples of the step
// carry no rounding error. It has only a real value; an integer row would read its step as 0.
constexpr RowNumber kGainStep = D(1.0 / 1024);

// Categories of both shared runs of rows; each run creates those its rows name, and no
// category takes rows of both.
namespace cat {
// Each enumerator is the position of its entry in kSharedCategories, so a new category goes into
// both lists at the same place. The enumeration is unscoped so that a row can use its names
// directly as a CategoryIndex. Count stays last and names no category.
enum : CategoryIndex {
    CoaXPress, SensorGeometry, Roi, Overflow, ImageSelector, WhiteBalance, LookupTable, AppletProperties, Processing,
    OutputFormat, CameraSimulator, Miscellaneous, Debug, DebugInput, DebugOutput, Count
};
}  // namespace cat

// Parents are found by position and created on demand. The first debug input row thus creates
// Miscellaneous, then Debug, then Input, although no row directly under Miscellaneous has been
// reached yet; the first Applet Properties row likewise creates Lookup Table first. An entry that
// no created row needs gets no node. None of the entries is per index, so a run creates each of
// them at most once.
constexpr CategoryDef kSharedCategories[] = {
    {"CoaXPress", kTopLevel, false},
    {"Sensor Geometry", kTopLevel, false},
    {"ROI", kTopLevel, false},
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
// Catches an entry added to one list only. It compares the counts, not the order: two swapped
// entries still compile and would put rows under the wrong category.
static_assert(std::size(kSharedCategories) == cat::Count);

// The first rows of a port.
constexpr TreeRow kFrameRows[] = {
    enumeration(cat::CoaXPress, "Pixel Format", FG_PIXELFORMAT, Full, V::PixelFormat),
    enumeration(cat::CoaXPress, "CXP Trigger Packet Mode", FG_CXP_TRIGGER_PACKET_MODE, Full, V::CxpTriggerPacketMode),
    enumeration(cat::SensorGeometry, "Vantage Point", FG_VANTAGEPOINT, ReadWrite, V::VantagePoint),
    integer(cat::SensorGeometry, "Sensor Width", FG_SENSORWIDTH, ReadWrite, Expert, R(Ref::WidthMin),
            R(Ref::WidthMax), I(1), "pixel"),
    integer(cat::SensorGeometry, "Sensor Height", FG_SENSORHEIGHT, ReadWrite, Expert, R(Ref::HeightMin),
            R(Ref::HeightMax), I(1), "pixel"),
    integer(cat::Roi, "Width", FG_WIDTH, ReadWrite, Expert, R(Ref::WidthMin), R(Ref::WidthMax),
            R(Ref::WidthIncrement), "pixel"),
    integer(cat::Roi, "Height", FG_HEIGHT, ReadWrite, Expert, R(Ref::HeightMin), R(Ref::HeightMax), I(1), "pixel"),
    integer(cat::Roi, "XOffset", FG_XOFFSET, ReadWrite, Expert, I(0), R(Ref::XOffsetMax), R(Ref::WidthIncrement),
            "pixel"),
    integer(cat::Roi, "YOffset", FG_YOFFSET, ReadWrite, Expert, I(0), R(Ref::YOffsetMax), I(1), "pixel"),
};

// The last rows of a port.
constexpr TreeRow kImageRows[] = {
    integer(cat::Overflow, "Buffer fill level", FG_FILLLEVEL, ReadOnly, Basic, I(0), I(100), I(1), "%"),
    integer(cat::Overflow, "Buffer overflow", FG_OVERFLOW, ReadOnly, Basic, I(0), I(1), I(1)),
    integer(cat::ImageSelector, "Image select period", FG_IMG_SELECT_PERIOD, Full, Basic,
            limits::kImageSelectPeriod, I(1),
            "image"),
    integer(cat::ImageSelector, "Image select", FG_IMG_SELECT, Full, Basic, limits::kImageSelect, I(1), "image"),
    only(presence::Bayer, real(cat::WhiteBalance, "Green Gain", FG_SCALINGFACTOR_GREEN, Full, Basic,
                               limits::kWhiteBalanceGain, kGainStep)),
    real(cat::WhiteBalance, "Red Gain", FG_SCALINGFACTOR_RED, Full, Basic, limits::kWhiteBalanceGain, kGainStep),
    real(cat::WhiteBalance, "Blue Gain", FG_SCALINGFACTOR_BLUE, Full, Basic, limits::kWhiteBalanceGain, kGainStep),
    // The RGB deliverables create the gains as red, blue, green.
    only(presence::Rgb, real(cat::WhiteBalance, "Green Gain", FG_SCALINGFACTOR_GREEN, Full, Basic,
                             limits::kWhiteBalanceGain, kGainStep)),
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
    real(cat::Processing, "Offset", FG_PROCESSING_OFFSET, Full, Basic, limits::kProcessingOffset, kEpsilon),
    real(cat::Processing, "Gain", FG_PROCESSING_GAIN, Full, Basic, I(0), R(Ref::GainMax), kEpsilon),
    real(cat::Processing, "Gamma", FG_PROCESSING_GAMMA, Full, Basic, limits::kProcessingGamma, kEpsilon),
    enumeration(cat::Processing, "Invert", FG_PROCESSING_INVERT, Full, V::OnOff),
    enumeration(cat::OutputFormat, "Output Format", FG_FORMAT, ReadWrite, V::Format),
    enumeration(cat::OutputFormat, "Alignment", FG_BITALIGNMENT, Full, V::BitAlignment),
    integer(cat::OutputFormat, "Pixel Depth", FG_PIXELDEPTH, ReadOnly, Basic, I(0), I(128), I(1), "bit"),
    integer(cat::OutputFormat, "Bit Shift Right", FG_CUSTOM_BIT_SHIFT_RIGHT, Full, Expert, I(0), I(15), I(1), "bit"),
    enumeration(cat::CameraSimulator, "Image Source", FG_CAMERASIMULATOR_ENABLE, Full, V::SimulatorEnable),
    integer(cat::CameraSimulator, "Width", FG_CAMERASIMULATOR_WIDTH, Full, Expert, limits::kSimulatorLine, I(1),
            "pixel"),
    integer(cat::CameraSimulator, "Line Gap", FG_CAMERASIMULATOR_LINE_GAP, Full, Expert,
            limits::kSimulatorLineGap, I(1), "pixel"),
    integer(cat::CameraSimulator, "Height", FG_CAMERASIMULATOR_HEIGHT, Full, Expert, limits::kSimulatorFrame, I(1),
            "pixel"),
    integer(cat::CameraSimulator, "Frame Gap", FG_CAMERASIMULATOR_FRAME_GAP, Full, Expert,
            limits::kSimulatorFrameGap, I(1), "pixel"),
    enumeration(cat::CameraSimulator, "Pattern", FG_CAMERASIMULATOR_PATTERN, Full, V::SimulatorPattern),
    integer(cat::CameraSimulator, "Pattern Offset", FG_CAMERASIMULATOR_PATTERN_OFFSET, Full, Expert,
            limits::kSimulatorPatternOffset, I(1), "pixel value"),
    enumeration(cat::CameraSimulator, "Roll", FG_CAMERASIMULATOR_ROLL, Full, V::OnOff),
    enumeration(cat::CameraSimulator, "Speed Mode", FG_CAMERASIMULATOR_SELECT_MODE, Full, V::SimulatorSelectMode),
    real(cat::CameraSimulator, "Pixel Frequency", FG_CAMERASIMULATOR_PIXEL_FREQUENCY, Full, Expert,
         limits::kSimulatorPixelFrequency, kEpsilon, "MHz"),
    real(cat::CameraSimulator, "Line Rate", FG_CAMERASIMULATOR_LINERATE, Full, Expert, limits::kSimulatorRate,
         kEpsilon, "Hz"),
    real(cat::CameraSimulator, "Framerate", FG_CAMERASIMULATOR_FRAMERATE, Full, Expert, limits::kSimulatorRate,
         kEpsilon, "Hz"),
    enumeration(cat::CameraSimulator, "Trigger Mode", FG_CAMERASIMULATOR_TRIGGER_MODE, Full,
                V::SimulatorTriggerMode),
    integer(cat::CameraSimulator, "Active Parts", FG_CAMERASIMULATOR_ACTIVE, ReadOnly, Basic, R(Ref::HeightMin),
            I(2000), I(1), "pixel"),
    integer(cat::CameraSimulator, "Passive Parts", FG_CAMERASIMULATOR_PASSIVE, ReadOnly, Basic, R(Ref::HeightMin),
            I(2000), I(1), "pixel"),
    enumeration(cat::DebugInput, "Debug Input Mode", FG_DEBUGINENABLE, Full, V::OnOff),
    text(cat::DebugInput, "Debug File", FG_DEBUGFILE, Full, ""),
    enumeration(cat::DebugInput, "Debug Insert Image", FG_DEBUGINSERT, Full, V::Apply),
    uint64(cat::DebugInput, "Debug Write Pixel", FG_DEBUGWRITEPIXEL, Full, Expert, I(0), I(144115188075855871),
           I(1)),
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
    integer(cat::Miscellaneous, "Timeout", FG_TIMEOUT, Full, Basic, limits::kTimeout, I(1), "seconds"),
    integer(cat::Miscellaneous, "Applet version", FG_APPLET_VERSION, ReadOnly, Basic, I(0), I(0), I(0)),
    integer(cat::Miscellaneous, "Applet revision", FG_APPLET_REVISION, ReadOnly, Basic, I(0), I(0), I(0)),
    text(cat::Miscellaneous, "Applet Id", FG_APPLET_ID, ReadOnly, ""),
    text(cat::Miscellaneous, "Build Time", FG_APPLET_BUILD_TIME, ReadOnly, ""),
    text(cat::Miscellaneous, "HAP file", FG_HAP_FILE, ReadOnly, "*.hap"),
    integer(cat::Miscellaneous, "DMA Status", FG_DMASTATUS, ReadOnly, Basic, I(0), I(0), I(0)),
    integer(cat::Miscellaneous, "Camera Status", FG_CAMSTATUS, ReadOnly, Basic, I(0), I(1), I(1)),
    integer(cat::Miscellaneous, "Camera Status Extended", FG_CAMSTATUS_EXTENDED, ReadOnly, Basic, I(0), I(255),
            I(1)),
    real(cat::Miscellaneous, "FGPA Temperature", FG_SYSTEMMONITOR_FPGA_TEMPERATURE, ReadOnly, Basic, I(0), I(1000),
         I(0), "Celsius"),
    real(cat::Miscellaneous, "FGPA Vcc Int", FG_SYSTEMMONITOR_FPGA_VCC_INT, ReadOnly, Basic, I(-1000), I(1000),
         I(0), "V"),
    real(cat::Miscellaneous, "FGPA Vcc Aux", FG_SYSTEMMONITOR_FPGA_VCC_AUX, ReadOnly, Basic, I(-1000), I(1000),
         I(0), "V"),
    real(cat::Miscellaneous, "FGPA Vcc BRAM", FG_SYSTEMMONITOR_FPGA_VCC_BRAM, ReadOnly, Basic, I(-1000), I(1000),
         I(0), "V"),
    integer(cat::Miscellaneous, "Current Link Width", FG_SYSTEMMONITOR_CURRENT_LINK_WIDTH, ReadOnly, Basic, I(0),
            I(15), I(0), "lanes"),
    real(cat::Miscellaneous, "Current Link Speed", FG_SYSTEMMONITOR_CURRENT_LINK_SPEED, ReadOnly, Basic, I(0),
         I(1000), I(0), "GB/s"),
    enumeration(cat::Miscellaneous, "PCIe Link Gen 2 Capable", FG_SYSTEMMONITOR_PCIE_LINK_GEN2_CAPABLE, ReadOnly,
                V::YesNo),
    enumeration(cat::Miscellaneous, "PCIe Link Partner Gen 2 Capable",
                FG_SYSTEMMONITOR_PCIE_LINK_PARTNER_GEN2_CAPABLE, ReadOnly, V::YesNo),
    integer(cat::Miscellaneous, "PCIe Trained Payload Size", FG_SYSTEMMONITOR_PCIE_TRAINED_PAYLOAD_SIZE, ReadOnly,
            Basic, I(0), I(15), I(0), "byte"),
    enumeration(cat::Miscellaneous, "Extension Connector Present", FG_SYSTEMMONITOR_EXTENSION_CONNECTOR_PRESENT,
                ReadOnly, V::YesNo),
    enumeration(cat::Miscellaneous, "Alternative Board Detection", FG_ALTERNATIVE_BOARD_DETECTION, ReadOnly,
                V::OnOff),
    uint64(cat::Miscellaneous, "FPGA DNA", FG_SYSTEMMONITOR_FPGA_DNA, ReadOnly, Basic, I(0),
           I(144115188075855871), I(0)),
    realArray(cat::Miscellaneous, "Channel Current", FG_SYSTEMMONITOR_CHANNEL_CURRENT, ReadOnly, Basic,
              I(-100000), I(100000), I(4), "A"),
    realArray(cat::Miscellaneous, "Channel Voltage", FG_SYSTEMMONITOR_CHANNEL_VOLTAGE, ReadOnly, Basic,
              I(-100000), I(100000), I(4), "V"),
    intArray(cat::Miscellaneous, "Channel State", FG_SYSTEMMONITOR_CHANNEL_STATE, ReadOnly, Basic, I(0), I(100000),
             I(4)),
};

}  // namespace

// Builds the complete tree of one port from the shared rows and the given family rows. The family
// table brings its own categories and resolver, so its category positions and reference numbers
// are independent of those used here. The port must still accept nodes: the registry refuses them
// once it is finished, and then nothing is entered in the index. Existing nodes are not removed
// first, so a second call without a reset would add a second set and point the index at it.
void buildFamilyPort(ParameterInfoRegistry& registry, const TreeTable& familyRows, const VariantDescriptor& variant,
                     int32_t port, ParameterInfoIndex& index) {
    // The shared categories are listed twice, and each pass keeps its own cache; this creates no
    // duplicates only because the two runs use different categories. A new image row under ROI,
    // for instance, would produce a second ROI node. The green gain has two rows with one SDK id,
    // each filtered by its presence mask: one comes before red, the other after blue. If a
    // deliverable matched both, it would get two nodes and the index would hold the later one.
    const TreeTable tables[] = {
        {kSharedCategories, kFrameRows, resolve},
        familyRows,
        {kSharedCategories, kImageRows, resolve},
    };
    // The tables are only views and are needed just for this call. The registry copies the texts,
    // and the index receives pointers to the registry's nodes, so nothing refers to this local
    // array afterwards.
    buildPort(registry, tables, variant, port, index);
}

}  // namespace veko::parameters
