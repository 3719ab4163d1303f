/*
 * Reads the debug modules and output formats that each camera process describes in text parameters
 * of the design. For every camera a reader builds the parameter names and fetches the texts
 * through one shared buffer, and the two parsing functions turn them into records. Malformed text
 * or a failed read throws an integer code, which ends the whole pass and becomes the status of the
 * result. Records completed before that point are kept.
 */
#include "design/DesignMetadata.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace veko::design {
namespace {

constexpr int32_t kUnusable = FG_ERR_RUNTIME_MISSING;  // thrown: the metadata cannot be used

constexpr OutputFormatRow kOutputFormats[] = {
    {"FG_GRAY", 3, 8},      {"FG_GRAY10", 21, 10},  {"FG_GRAY12", 22, 12},  {"FG_GRAY14", 23, 14},
    {"FG_GRAY16", 1, 16},   {"FG_COL24", 2, 8},     {"FG_COL30", 5, 10},    {"FG_COL36", 7, 12},
    {"FG_COL42", 9, 14},    {"FG_COL48", 6, 16},    {"FG_RGBX32", 408, 8},  {"FG_RGBX40", 410, 10},
    {"FG_RGBX48", 412, 12}, {"FG_RGBX56", 414, 14}, {"FG_RGBX64", 416, 16},
};

// Empty text yields a NUL character, which digit refuses and which the input flag test treats as
// not enabled.
char first(std::string_view text) { return text.empty() ? '\0' : text[0]; }

// Counts are a single decimal digit, so they range from 0 to 9.
int32_t digit(char c) {
    if (c < '0' || c > '9') throw kUnusable;
    return c - '0';
}

// Reads one text design parameter of a camera process; -2031 when the read fails.
class MetadataReader {
public:
    // buffer: kMetadataTextBuffer bytes, shared by the readers of one pass.
    MetadataReader(const DesignRuntime& runtime, int32_t process, char* buffer)
        : runtime_(runtime), port_(static_cast<uint32_t>(process)),
          prefix_("Device1_Process" + std::to_string(process) + "_"), buffer_(buffer) {}

    // The text of prefix + name (+ the index digit when index >= 0).
    std::string_view read(const char* name, int32_t index = -1) {
        const int32_t id = idOf(name, index);
        // Cleared first, so a read that succeeds without writing anything gives an empty text and
        // not the previous one.
        buffer_[0] = '\0';
        if (runtime_.getParameterWithType(id, buffer_, port_, FG_VALUE_TYPE_STRING) != 0) throw kUnusable;
        buffer_[kMetadataTextBuffer - 1] = '\0';
        // The view points into the shared buffer and holds only until the next read. Callers must
        // parse or copy it before then.
        return std::string_view(buffer_);
    }

    int32_t idOf(const char* name, int32_t index) const {
        // For process 2, the name Debug_Name with index 3 becomes Device1_Process2_Debug_Name3.
        // Only one digit is appended, which suffices because counts stop at 9 and the highest
        // index is therefore 8.
        std::string full = prefix_ + name;
        if (index >= 0) full += static_cast<char>('0' + index);
        return runtime_.parameterIdByName(full.c_str());
    }

private:
    const DesignRuntime& runtime_;
    uint32_t port_;
    std::string prefix_;
    char* buffer_;
};

// A whole text into a 128-character field; a longer one is refused, not cut.
void storeText(char (&field)[kMetadataTextRoom], std::string_view text) {
    // The limit leaves one place for the NUL, so 127 characters fit and 128 are refused.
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
        // The type is compared before the path is read, since that read overwrites the buffer
        // behind this view.
        const std::string_view type = reader.read("Debug_Type", i);
        if (type == "Inject") entry.kind = 0;
        else if (type == "InjectMonitor") entry.kind = 1;
        else throw kUnusable;
        storeText(entry.path, reader.read("Debug_Path", i));
        // Raised only once the entry is complete. If entry 2 fails, count stays 2 and covers
        // entries 0 and 1.
        modules.count = i + 1;
    }
}

void readOutputFormats(MetadataReader& reader, OutputFormatInputs& formats) {
    formats = OutputFormatInputs{};
    const int32_t count = digit(first(reader.read("OutputFormat_FG_FORMAT_NoOfInputs")));
    const std::string_view maxBits = reader.read("OutputFormat_FG_FORMAT_MaxBits");
    if (maxBits.size() < 2) throw kUnusable;
    // Takes exactly the first two characters, so 08 gives 8 and 12 gives 12, while a lone 8 has
    // been refused above. Both are used before the loop's first read replaces the text.
    formats.maxBits = 10 * digit(maxBits[0]) + digit(maxBits[1]);
    for (int32_t i = 0; i < count; ++i) {
        OutputFormatInput& input = formats.inputs[static_cast<size_t>(i)];
        // The row lies in the constant table and not in the buffer, so it stays valid across the
        // next read. FG_GRAY12, for example, gives code 22 and 12 bits.
        const OutputFormatRow* row = findOutputFormat(reader.read("OutputFormat_FG_FORMAT_Input", i));
        if (row == nullptr) throw kUnusable;
        input.formatCode = row->formatCode;
        input.bits = row->bits;
        input.enabled = first(reader.read("OutputFormat_FG_FORMAT_InputFlag", i)) == '1';
        if (input.enabled) {
            // The input number sits in the middle of this name, so it is built here and looked up
            // with index -1, which appends no digit. The id is looked up for enabled inputs only.
            const std::string trash =
                "OutputFormat_Convert" + std::to_string(i) + "_VirtualTrash_EnableTrash_Value";
            input.trashEnableId = reader.idOf(trash.c_str(), -1);
        }
        formats.count = i + 1;
    }
}

}  // namespace

const OutputFormatRow* findOutputFormat(std::string_view text) {
    for (const OutputFormatRow& row : kOutputFormats)
        if (text == row.text) return &row;
    return nullptr;
}

DesignMetadata readDesignMetadata(const DesignRuntime& runtime, const VariantDescriptor& variant,
                                  const std::function<void(int32_t camera)>& afterCamera) {
    DesignMetadata result;
    const auto processes = static_cast<size_t>(std::max(variant.cameraProcesses, 0));
    // Sized for every camera before the first read, so cameras the pass never reaches still have
    // default records.
    result.debugModules.assign(processes, DebugModules{});
    result.outputFormatInputs.assign(processes, OutputFormatInputs{});
    if (processes == 0) return result;
    // Not zero-filled: the runtime writes each text before it is read, and the reader
    // terminates the buffer itself.
    const std::unique_ptr<char[]> buffer(new char[kMetadataTextBuffer]);
    try {
        for (size_t n = 0; n < processes; ++n) {
            const auto process = static_cast<int32_t>(n);
            MetadataReader reader(runtime, process, buffer.get());
            readDebugModules(reader, result.debugModules[n]);
            readOutputFormats(reader, result.outputFormatInputs[n]);
            // The two counters differ when the callback fails. If it throws for camera 1,
            // camerasRead is 2 and camerasDone is 1.
            result.camerasRead = process + 1;
            if (afterCamera) afterCamera(process);
            result.camerasDone = process + 1;
        }
    } catch (int code) {
        // Only integer codes end up in the status. Other exceptions leave the function, and the
        // partial result is lost with them.
        result.status = code;
    }
    return result;
}

}  // namespace veko::design
