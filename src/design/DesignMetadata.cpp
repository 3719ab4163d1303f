#include "design/DesignMetadata.h"

#include "parameters/info/ParameterInfoRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace veko::design {
namespace {

constexpr int32_t kUnusable = FG_ERR_RUNTIME_MISSING;  // thrown: the metadata cannot be used
constexpr int32_t kPixelFrequencySdkId = 30106;  // FG_CAMERASIMULATOR_PIXEL_FREQUENCY

constexpr OutputFormatRow kOutputFormats[] = {
    {"FG_GRAY", 3, 8},      {"FG_GRAY10", 21, 10},  {"FG_GRAY12", 22, 12},  {"FG_GRAY14", 23, 14},
    {"FG_GRAY16", 1, 16},   {"FG_COL24", 2, 8},     {"FG_COL30", 5, 10},    {"FG_COL36", 7, 12},
    {"FG_COL42", 9, 14},    {"FG_COL48", 6, 16},    {"FG_RGBX32", 408, 8},  {"FG_RGBX40", 410, 10},
    {"FG_RGBX48", 412, 12}, {"FG_RGBX56", 414, 14}, {"FG_RGBX64", 416, 16},
};

// One step of the double format below 1e9 and below 1000.0: what the RGB simulators reach.
constexpr double kBelowGiga = 999999999.9999999;
constexpr double kBelowThousand = 999.9999999999999;

constexpr std::array<uint32_t, 10> kFourCameraSelections{60, 64, 76, 80, 5, 5, 5, 5, 60, 64};
constexpr std::array<uint32_t, 10> kTwoCameraSelections{60, 61, 5, 5, 6, 7, 5, 5, 60, 64};
constexpr std::array<uint32_t, 10> kOneCameraSelections{60, 61, 5, 5, 5, 5, 5, 5, 60, 61};

constexpr MetadataStartValues kStartValues[] = {
    {VariantId::Tovika, 1.28e9, 1280.0, kFourCameraSelections},
    {VariantId::Melrun, kBelowGiga, kBelowThousand, kFourCameraSelections},
    {VariantId::Pashel, kBelowGiga, kBelowThousand, kFourCameraSelections},
    {VariantId::Zumbrel, 1.5e9, 1500.0, kTwoCameraSelections},
    {VariantId::Ostavin, kBelowGiga, kBelowThousand, kTwoCameraSelections},
    {VariantId::Jerrik, 1.5e9, 1500.0, kTwoCameraSelections},
    {VariantId::Nobrath, 2.5e9, 2500.0, kOneCameraSelections},
    {VariantId::Ivotek, kBelowGiga, kBelowThousand, kOneCameraSelections},
    {VariantId::Yarrowin, 2.5e9, 2500.0, kOneCameraSelections},
};

char first(std::string_view text) { return text.empty() ? '\0' : text[0]; }

int32_t digit(char c) {
    if (c < '0' || c > '9') throw kUnusable;
    return c - '0';
}

// Reads one text design parameter of a camera process; -2031 when the read fails.
class MetadataReader {
public:
    MetadataReader(const DesignRuntime& runtime, int32_t process)
        : runtime_(runtime), port_(static_cast<uint32_t>(process)),
          prefix_("Device1_Process" + std::to_string(process) + "_") {}

    // The text of prefix + name (+ the index digit when index >= 0).
    std::string_view read(const char* name, int32_t index = -1) {
        const int32_t id = idOf(name, index);
        buffer_.front() = '\0';
        if (runtime_.getParameterWithType(id, buffer_.data(), port_, FG_VALUE_TYPE_STRING) != 0) throw kUnusable;
        buffer_.back() = '\0';
        return std::string_view(buffer_.data());
    }

    int32_t idOf(const char* name, int32_t index) const {
        std::string full = prefix_ + name;
        if (index >= 0) full += static_cast<char>('0' + index);
        return runtime_.parameterIdByName(full.c_str());
    }

private:
    const DesignRuntime& runtime_;
    uint32_t port_;
    std::string prefix_;
    std::vector<char> buffer_ = std::vector<char>(kMetadataTextBuffer, '\0');
};

// A whole text into a 128-character field; a longer one is refused, not cut.
void storeText(char (&field)[kMetadataTextRoom], std::string_view text) {
    if (text.size() >= kMetadataTextRoom) throw kUnusable;
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
}

void readDebugModules(MetadataReader& reader, DebugModules& modules) {
    modules = DebugModules{};
    const int32_t count = digit(first(reader.read("Debug_Entries")));
    for (int32_t i = 0; i < count; ++i) {
        DebugModuleEntry& entry = modules.entries[static_cast<size_t>(i)];
        storeText(entry.name, reader.read("Debug_Name", i));
        const std::string_view type = reader.read("Debug_Type", i);
        if (type == "Inject") entry.kind = 0;
        else if (type == "InjectMonitor") entry.kind = 1;
        else throw kUnusable;
        storeText(entry.path, reader.read("Debug_Path", i));
        modules.count = i + 1;
    }
}

void readOutputFormats(MetadataReader& reader, OutputFormatInputs& formats) {
    formats = OutputFormatInputs{};
    const int32_t count = digit(first(reader.read("OutputFormat_FG_FORMAT_NoOfInputs")));
    const std::string_view maxBits = reader.read("OutputFormat_FG_FORMAT_MaxBits");
    if (maxBits.size() < 2) throw kUnusable;
    formats.maxBits = 10 * digit(maxBits[0]) + digit(maxBits[1]);
    for (int32_t i = 0; i < count; ++i) {
        OutputFormatInput& input = formats.inputs[static_cast<size_t>(i)];
        const OutputFormatRow* row = findOutputFormat(reader.read("OutputFormat_FG_FORMAT_Input", i));
        if (row == nullptr) throw kUnusable;
        input.formatCode = row->formatCode;
        input.bits = row->bits;
        input.enabled = first(reader.read("OutputFormat_FG_FORMAT_InputFlag", i)) == '1';
        if (input.enabled) {
            const std::string trash =
                "OutputFormat_Convert" + std::to_string(i) + "_VirtualTrash_EnableTrash_Value";
            input.trashEnableId = reader.idOf(trash.c_str(), -1);
        }
        formats.count = i + 1;
    }
}

void applyStartValues(const MetadataStartValues& values, bool bayer, int32_t process, const MetadataTargets& targets) {
    if (static_cast<size_t>(process) < targets.caches.size()) {
        SdkParameterCache& cache = targets.caches[static_cast<size_t>(process)];
        cache.cameraSimulatorWidth = 1024;
        cache.cameraSimulatorLineGap = 0;
        cache.cameraSimulatorFrameGap = 0;
        cache.cameraSimulatorFrameRate = 10.0;
        cache.cameraSimulatorMaxPixelRate = values.maxPixelRate;
        if (bayer) cache.bayerPhase = 2;
    }
    if (targets.infoNodes == nullptr) return;
    const auto port = targets.infoNodes->find(process);
    if (port == targets.infoNodes->end()) return;
    const auto node = port->second.find(kPixelFrequencySdkId);
    if (node == port->second.end() || node->second == nullptr || node->second->type != PARAMETER_INFO_DOUBLE) return;
    if (targets.registry != nullptr)
        targets.registry->setDoubleMaximum(node->second, values.pixelFrequencyMaximum);
    else
        node->second->u.floating.maximum = values.pixelFrequencyMaximum;
}

void applyOutputSelections(const MetadataStartValues& values, const MetadataTargets& targets) {
    if (targets.board == nullptr) return;
    std::copy_n(values.outputSelections.begin(), 8, targets.board->triggerOutSelectGpo.begin());
    std::copy_n(values.outputSelections.begin() + 8, 2, targets.board->triggerOutSelectFrontGpo.begin());
}

}  // namespace

const OutputFormatRow* findOutputFormat(std::string_view text) {
    for (const OutputFormatRow& row : kOutputFormats)
        if (text == row.text) return &row;
    return nullptr;
}

const MetadataStartValues* metadataStartValues(VariantId id) {
    for (const MetadataStartValues& values : kStartValues)
        if (values.id == id) return &values;
    return nullptr;
}

int32_t discoverDesignMetadata(const DesignRuntime& runtime, const VariantDescriptor& variant, DesignState& state,
                               const MetadataTargets& targets) {
    const MetadataStartValues* values = metadataStartValues(variant.id);
    if (values == nullptr) return kUnusable;
    const auto processes = std::min<size_t>({static_cast<size_t>(std::max(variant.cameraProcesses, 0)),
                                             state.debugModules.size(), state.outputFormatInputs.size()});
    try {
        for (size_t n = 0; n < processes; ++n) {
            const auto process = static_cast<int32_t>(n);
            MetadataReader reader(runtime, process);
            readDebugModules(reader, state.debugModules[n]);
            readOutputFormats(reader, state.outputFormatInputs[n]);
            applyStartValues(*values, variant.colour == Colour::Bayer, process, targets);
            if (targets.resetTrigger) targets.resetTrigger(process);
            if (n == 0) applyOutputSelections(*values, targets);
        }
    } catch (int code) {
        return code;
    }
    return 0;
}

}  // namespace veko::design
