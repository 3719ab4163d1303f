// The design parameters of a deliverable's image: every name of its list with the
// design's value type, the lookup tables as arrays, status values with plausible
// readings, and the texts in which each camera process describes its debug modules
// and output formats.
#include <string>

#include "Contributions.h"
#include "design/DesignParameters.h"
#include "veko/fg_types.h"

namespace veko::imagegen {
namespace {

using design::Zo;

// Readings of the status values; every other parameter starts at zero.
struct Reading {
    Zo kind;
    const char* text;
};

constexpr Reading kReadings[] = {
    {Zo::Buffer_0_DRAM_RamAddressWidth, "27"},
    {Zo::Buffer_0_DRAM_RamDataWidth, "512"},
    {Zo::Buffer_0_LinkPixelSpace_Parallelism, "8"},
    {Zo::AppletProperties_BuildTime, "2024-05-14 10:31:07"},
    {Zo::BoardStatus_FpgaTemperature, "48.5"},
    {Zo::BoardStatus_FpgaVccInt, "0.95"},
    {Zo::BoardStatus_FpgaVccAux, "1.8"},
    {Zo::BoardStatus_FpgaVccBram, "0.95"},
    {Zo::BoardStatus_PcieCurrentLinkWidth, "8"},
    {Zo::BoardStatus_PcieCurrentLinkSpeed, "5.0"},
    {Zo::BoardStatus_PcieLinkGen2Capable, "1"},
    {Zo::BoardStatus_PcieLinkPartnerGen2Capable, "1"},
    {Zo::BoardStatus_PcieTrainedPayloadSize, "256"},
    {Zo::BoardStatus_ExtensionConnectorPresent, "1"},
    {Zo::BoardStatus_FpgaDNA, "0x0123456789abcdef"},
    // A software trigger waits for its generator to report it may fire.
    {Zo::Trigger_TriggerCam_Generators_Generator_MaximumReached_Status, "1"},
    // The camera simulator's timing as the design comes up, before the defaults pass sets it.
    {Zo::CameraSimulator_PixelFrequency_ActivePixel_Number, "63"},
    {Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth, "2000"},
};

std::string readingOf(const VariantDescriptor& variant, uint16_t kind) {
    if (kind == static_cast<uint16_t>(Zo::AppletProperties_AppletUid)) return std::string("VEKO-") + variant.name;
    for (const Reading& r : kReadings)
        if (static_cast<uint16_t>(r.kind) == kind) return r.text;
    return {};
}

// A debug module of every camera process and the parameters its path gives.
struct DebugModule {
    const char* name;
    const char* type;
    const char* path;
    bool monitor;
};

constexpr DebugModule kDebugModules[] = {
    {"Inject Before Lut", "Inject", "Debug_InjectBeforeLut", false},
    {"Monitor At Output", "InjectMonitor", "Debug_MonitorAtOutput", true},
};

constexpr const char* kColourFormats[] = {"FG_COL24", "FG_COL30", "FG_COL36", "FG_COL42", "FG_COL48"};
constexpr const char* kGrayFormats[] = {"FG_GRAY", "FG_GRAY10", "FG_GRAY12", "FG_GRAY14", "FG_GRAY16"};

class Parameters {
public:
    explicit Parameters(vsim::DesignImage& image) : image_(image) {}

    void add(std::string name, int32_t type, vsim::Access access, std::string initial = {}, uint32_t elements = 1) {
        while (vsim::isRuntimeOwnedId(nextId_)) ++nextId_;
        image_.parameters.push_back({std::move(name), nextId_++, type, elements, access, std::move(initial)});
    }
    void text(const std::string& prefix, const std::string& name, std::string value) {
        add(prefix + name, FG_VALUE_TYPE_STRING, vsim::Access::ReadOnly, std::move(value));
    }

private:
    vsim::DesignImage& image_;
    int32_t nextId_ = 1;
};

void addMetadata(const VariantDescriptor& variant, int32_t process, Parameters& out) {
    const std::string prefix = "Device1_Process" + std::to_string(process) + "_";
    out.text(prefix, "Debug_Entries", std::to_string(std::size(kDebugModules)));
    for (size_t i = 0; i < std::size(kDebugModules); ++i) {
        const DebugModule& m = kDebugModules[i];
        const std::string digit(1, static_cast<char>('0' + i));
        out.text(prefix, "Debug_Name" + digit, m.name);
        out.text(prefix, "Debug_Type" + digit, m.type);
        out.text(prefix, "Debug_Path" + digit, m.path);
        const std::string module = prefix + m.path;
        out.add(module + "_OperationMode", FG_VALUE_TYPE_UINT32, vsim::Access::ReadWrite);
        out.add(module + "_Insert", FG_VALUE_TYPE_UINT32, vsim::Access::ReadWrite);
        out.add(module + "_Inject_WritePixel", FG_VALUE_TYPE_UINT64, vsim::Access::ReadWrite);
        out.add(module + "_Inject_WriteFlag", FG_VALUE_TYPE_UINT32, vsim::Access::ReadWrite);
        out.add(module + "_Inject_ReadyForInjection", FG_VALUE_TYPE_UINT32, vsim::Access::ReadOnly, "1");
        out.add(module + "_DebugFile", FG_VALUE_TYPE_STRING, vsim::Access::ReadWrite);
        if (!m.monitor) continue;
        for (const char* reading : {"_XPosition", "_YPosition", "_PixelValue"})
            out.add(module + reading, FG_VALUE_TYPE_UINT32, vsim::Access::ReadOnly);
    }

    const auto& formats = variant.colour == Colour::Gray ? kGrayFormats : kColourFormats;
    out.text(prefix, "OutputFormat_FG_FORMAT_NoOfInputs", std::to_string(std::size(formats)));
    out.text(prefix, "OutputFormat_FG_FORMAT_MaxBits", variant.lut.maxValue > 0x3fff ? "16" : "14");
    for (size_t i = 0; i < std::size(formats); ++i) {
        out.text(prefix, "OutputFormat_FG_FORMAT_Input" + std::to_string(i), formats[i]);
        out.text(prefix, "OutputFormat_FG_FORMAT_InputFlag" + std::to_string(i), "1");
        out.add(prefix + "OutputFormat_Convert" + std::to_string(i) + "_VirtualTrash_EnableTrash_Value",
                FG_VALUE_TYPE_UINT32, vsim::Access::ReadWrite);
    }
}

}  // namespace

void contributeParameters(const VariantDescriptor& variant, vsim::DesignImage& image) {
    Parameters out(image);
    const design::DesignParameterList& list = design::designParameters(variant.id);
    for (size_t cell = 0; cell < list.size(); ++cell) {
        const design::ZoKind& kind = list.kind(cell);
        const bool array = kind.valueType == FG_VALUE_TYPE_ARRAY_BLOCK;
        // Parameters without a reader are still readable in the design: handlers read some in place.
        out.add(list.name(cell), kind.valueType,
                kind.direction == design::ZoDirection::Read ? vsim::Access::ReadOnly : vsim::Access::ReadWrite,
                readingOf(variant, list.kindIndex(cell)), array ? variant.lut.entries : 1);
    }
    for (int32_t process = 0; process < variant.cameraProcesses; ++process) addMetadata(variant, process, out);
    // Power over the board's four CoaXPress ports, looked up by name per port.
    for (int32_t port = 0; port < 4; ++port) {
        const std::string suffix = "Port_" + std::to_string(port);
        out.add("Device1_Process0_BoardStatus_PoCXPCurrent" + suffix, FG_VALUE_TYPE_DOUBLE, vsim::Access::ReadOnly, "0.21");
        out.add("Device1_Process0_BoardStatus_PoCXPVoltage" + suffix, FG_VALUE_TYPE_DOUBLE, vsim::Access::ReadOnly, "24.0");
        out.add("Device1_Process0_BoardStatus_PoCXPState" + suffix, FG_VALUE_TYPE_UINT32, vsim::Access::ReadOnly, "1");
    }
}

}  // namespace veko::imagegen
