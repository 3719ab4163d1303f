#include "dispatch/ConfigurationFile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "handlers/ParameterProcedure.h"
#include "handlers/SdkParameterCache.h"
#include "logging/Logger.h"
#include "services/ConfigFileParser.h"

namespace veko::dispatch {
namespace {

using handlers::CameraContext;
using handlers::ParameterRow;
using handlers::SetValue;
using handlers::ValueForm;
using parameters::SdkId;

constexpr bool reads(uint8_t config) { return (config & (keypass::Pass1 | keypass::Pass2)) != 0; }

// The longest text a file carries: as long as the design's own texts can be.
constexpr size_t kTextLimit = size_t{1} << 20;

// A read of a text: the parser answers "Error" for a value longer than the buffer, so a
// second read with room for the longest text takes any text the writer wrote.
bool readText(Fg_ConfigFileParser& parser, int32_t port, const char* key, std::string& text) {
    text.assign(1024, '\0');
    if (parser.parsePortKey(port, key, text.data(), text.size()) != 0) {
        text.assign(kTextLimit + 1, '\0');
        if (parser.parsePortKey(port, key, text.data(), text.size()) != 0) return false;
    }
    text.resize(std::strlen(text.c_str()));
    return true;
}

// What a text line can carry: the value runs up to the next quote or equals sign, a line
// ends at the first line feed or NUL, and the load reads at most kTextLimit characters.
bool writableText(std::string_view text) {
    return text.size() <= kTextLimit && text.find_first_of(std::string_view("'=\n\r\0", 5)) == std::string_view::npos && text != ";";
}

// A value of the file for one key, in the row's form.
struct FileValue {
    SetValue value;
    std::string text;
};

bool readValue(Fg_ConfigFileParser& parser, int32_t port, const handlers::TableEntry& entry, FileValue& read) {
    read = FileValue{};
    switch (entry.row->form) {
        case ValueForm::Double:
            read.value.type = FG_VALUE_TYPE_DOUBLE;
            return parser.parsePortDoubleKey(port, entry.name, &read.value.real) == 0;
        case ValueForm::Text:
            read.value.type = FG_VALUE_TYPE_STRING;
            if (!readText(parser, port, entry.name, read.text)) return false;
            // An empty text is written as its two quotes, which the line reader takes for ";".
            if (read.text == ";") read.text.clear();
            read.value.text = read.text.c_str();
            return true;
        default:
            read.value.type = FG_VALUE_TYPE_INT32;
            return parser.parsePortIntKey(port, entry.name, &read.value.integer) == 0;
    }
}

void logLine(tools::logging::Logger* logger, const char* what, const handlers::TableEntry& entry, int32_t port) {
    if (logger == nullptr || !logger->isEnabled(4)) return;
    tools::logging::logMessage(logger, 4,
                               std::string("configuration load: ") + what + " " + entry.name + " of port " +
                                   std::to_string(port));
}

// Pass 1: the value goes into the cell when it passes the parameter's own check.
void storeValue(CameraContext& context, const handlers::TableEntry& entry, const FileValue& read,
                tools::logging::Logger* logger, int32_t port) {
    const ParameterRow& row = *entry.row;
    void* cell = cellAddress(context.camera.cache, row.cell, entry.index);
    if (cell == nullptr || handlers::validate(context, row, read.value) != 0) {
        logLine(logger, "kept the cached value of", entry, port);
        return;
    }
    switch (cellInfo(row.cell).storage) {
        case CellStorage::Int32: {
            const auto bits = static_cast<uint32_t>(read.value.integer);
            std::memcpy(cell, &bits, sizeof bits);
            break;
        }
        case CellStorage::Double: std::memcpy(cell, &read.value.real, sizeof(double)); break;
        case CellStorage::UInt64: {
            const auto bits = static_cast<uint64_t>(static_cast<uint32_t>(read.value.integer));
            std::memcpy(cell, &bits, sizeof bits);
            break;
        }
        case CellStorage::Text: static_cast<std::string*>(cell)->assign(read.text); break;
        case CellStorage::Lut: break;
    }
}

// True when the setter took the value.
bool runLoadedSetter(CameraContext& context, const handlers::TableEntry& entry, const FileValue& read) {
    try {
        handlers::runSetter(context, *entry.row, entry.index, read.value, true);
        return true;
    } catch (int) {
        return false;
    }
}

bool setsInPass2(const CameraContext& context, const ConfigurationKey& key) {
    if ((key.config & keypass::Pass2) != 0) return true;
    const handlers::LoadHook* hook = key.entry->row->load;
    return hook != nullptr && hook->setsAfterStore != nullptr && hook->setsAfterStore(context);
}

// A value of the file the row's own load step adjusts or refuses.
bool acceptedOnLoad(const CameraContext& context, const handlers::TableEntry& entry, SetValue& value) {
    const handlers::LoadHook* hook = entry.row->load;
    return hook == nullptr || hook->accept == nullptr || hook->accept(context, value);
}

}  // namespace

std::vector<ConfigurationKey> configurationKeys(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                                std::span<const ConfigurationKeyRow> rows) {
    std::vector<ConfigurationKey> keys;
    for (const ConfigurationKeyRow& row : rows) {
        if (!parameters::isPresentIn({nullptr, static_cast<int32_t>(row.id), row.presence}, variant)) continue;
        const int32_t found = table.find(static_cast<int32_t>(row.id));
        if (found < 0) continue;
        keys.push_back({&table.entry(found), row.passes});
    }
    return keys;
}

int32_t writeConfigurationSections(Fg_ConfigFileParser& parser, std::span<const ConfigurationKey> keys,
                                   std::span<CameraProcess> cameras, const ContextOf& contextOf) {
    for (CameraProcess& camera : cameras) {
        CameraContext context = contextOf(camera);
        parser.writeConfigFilePortSection(camera.index);
        for (const ConfigurationKey& key : keys) {
            const handlers::TableEntry& entry = *key.entry;
            try {
                switch (entry.row->form) {
                    case ValueForm::Double: {
                        double value = 0.0;
                        handlers::runGetter(context, *entry.row, entry.index, &value, FG_VALUE_TYPE_DOUBLE);
                        parser.wrtiteConfigFileDoubleKey(entry.name, value);
                        break;
                    }
                    case ValueForm::UInt64: {
                        // Written signed: the pulse-count difference is a signed count.
                        int64_t value = 0;
                        handlers::runGetter(context, *entry.row, entry.index, &value, FG_VALUE_TYPE_INT64);
                        parser.writeConfigFileUInt64Key(entry.name, value);
                        break;
                    }
                    case ValueForm::Text: {
                        const std::string text(handlers::getText(context, *entry.row, entry.index));
                        if (!writableText(text)) throw static_cast<int>(FG_ERR_CONFIG_IO);
                        parser.writeConfigFile(entry.name, text.c_str());
                        break;
                    }
                    default: {
                        int32_t value = 0;
                        handlers::runGetter(context, *entry.row, entry.index, &value, FG_VALUE_TYPE_INT32);
                        parser.writeConfigFileIntKey(entry.name, value);
                        break;
                    }
                }
            } catch (int) {
                // A file without a key the load reads would be refused by that load.
                if (reads(key.config)) return FG_ERR_CONFIG_IO;
            }
        }
    }
    return 0;
}

bool applyConfigurationSections(Fg_ConfigFileParser& parser, std::span<const ConfigurationKey> keys,
                                std::span<CameraProcess> cameras, const ContextOf& contextOf,
                                tools::logging::Logger* logger) {
    FileValue read;
    std::vector<std::pair<const handlers::TableEntry*, FileValue>> refused;
    try {
        for (CameraProcess& camera : cameras) {
            CameraContext context = contextOf(camera);
            const int32_t port = camera.index;
            for (const ConfigurationKey& key : keys) {
                if ((key.config & keypass::Pass1) == 0) continue;
                if (!readValue(parser, port, *key.entry, read)) return false;
                if (!acceptedOnLoad(context, *key.entry, read.value)) {
                    logLine(logger, "kept the cached value of", *key.entry, port);
                    continue;
                }
                storeValue(context, *key.entry, read, logger, port);
            }
            refused.clear();
            for (const ConfigurationKey& key : keys) {
                if (!reads(key.config)) continue;
                if (!setsInPass2(context, key)) continue;
                if (!readValue(parser, port, *key.entry, read)) return false;
                acceptedOnLoad(context, *key.entry, read.value);
                if (!runLoadedSetter(context, *key.entry, read)) refused.emplace_back(key.entry, std::move(read));
            }
            // Checks against values later in the list (delays and widths for the rates and
            // downscales) see the file's values now.
            for (auto& [entry, value] : refused) {
                if (entry->row->form == ValueForm::Text) value.value.text = value.text.c_str();
                if (!runLoadedSetter(context, *entry, value)) logLine(logger, "the setter refused", *entry, port);
            }
        }
    } catch (int) {
        return false;
    }
    return true;
}

}  // namespace veko::dispatch
