#include "dispatch/ConfigurationFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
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

// What a text line can carry: the value runs up to the next quote or equals sign, a line
// ends at the first line feed or NUL, and the load reads at most kTextLimit characters.
bool writableText(std::string_view text) {
    if (text.size() > kTextLimit || text == ";") return false;
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\'' || c == '=' || c == '\n' || c == '\r' || c == '\0'; });
}

// A value of the file for one key, in the row's form; `code` is 0 when the text is the
// key's number entirely, else the refusal of the first pass.
struct FileValue {
    SetValue value;
    std::string_view text;  // in the file read
    std::string ownText;    // a text row's value, ended by a NUL for its setter
    int32_t code = 0;
};

// A negative number fits an integer key only where the row's own check admits one; the
// sizes, offsets and counts without a check are unsigned.
bool takesNegative(const ParameterRow& row) {
    switch (row.check) {
        case handlers::Check::Range: return row.minimum < 0;
        case handlers::Check::Allowed: return true;  // the allowed rows decide
        default: return false;
    }
}

// The value of the section's first line of each key, by key position; a key without a line
// stays empty. One walk of the section: a line in file order costs one comparison.
void findValues(Fg_ConfigFileParser& parser, const ConfigurationKeys& keys, int32_t port,
                std::vector<std::optional<std::string_view>>& values) {
    values.assign(keys.inFileOrder.size(), std::nullopt);
    size_t expected = 0;
    parser.forEachKeyLine(Fg_ConfigFileParser::portSectionName(port), [&](const Fg_ConfigFileParser::KeyLine& line) {
        const size_t at = keys.position(line.key, expected);
        if (at == std::string_view::npos) return;
        expected = at + 1;
        if (!values[at]) values[at] = line.value;
    });
}

// False when the key is missing, longer than any text the load takes, or (for a number)
// says "Error": such a file is refused. A value that is not entirely a number is read with
// a code instead.
bool readValue(std::optional<std::string_view> found, const handlers::TableEntry& entry, FileValue& read) {
    read = FileValue{};
    if (!found || found->size() > kTextLimit) return false;
    read.text = *found;
    switch (entry.row->form) {
        case ValueForm::Double:
            read.value.type = FG_VALUE_TYPE_DOUBLE;
            if (read.text.find("Error") != std::string_view::npos) return false;
            if (Fg_ConfigFileParser::wholeDouble(read.text, &read.value.real) != 0) read.code = FG_ERR_VALUE;
            return true;
        case ValueForm::Text:
            read.value.type = FG_VALUE_TYPE_STRING;
            // An empty text is written as its two quotes, which the line reader takes for ";".
            if (read.text == ";") read.text = {};
            read.ownText = read.text;
            return true;
        default:
            read.value.type = FG_VALUE_TYPE_INT32;
            if (read.text.find("Error") != std::string_view::npos) return false;
            if (Fg_ConfigFileParser::wholeInt32(read.text, takesNegative(*entry.row), &read.value.integer) != 0)
                read.code = FG_ERR_VALUE;
            return true;
    }
}

void logLine(tools::logging::Logger* logger, const char* what, const handlers::TableEntry& entry, int32_t port) {
    if (logger == nullptr || !logger->isEnabled(4)) return;
    tools::logging::logMessage(logger, 4,
                               std::string("configuration load: ") + what + " " + entry.name + " of port " +
                                   std::to_string(port));
}

// A key the file lacks (or cannot be read) refuses the whole file: said at level 2.
bool refuseMissingKey(tools::logging::Logger* logger, const handlers::TableEntry& entry, int32_t port) {
    if (logger != nullptr && logger->isEnabled(2))
        tools::logging::logMessage(logger, 2, std::string("configuration file refused: no readable key '") +
                                                  entry.name + "' for port " + std::to_string(port));
    return false;
}

// The warning of a value the load did not apply: key, section, value and code.
constexpr uint32_t kRefusalLevel = 2;
void logRefusal(tools::logging::Logger* logger, const handlers::TableEntry& entry, int32_t port,
                std::string_view text, int32_t code) {
    if (logger == nullptr || !logger->isEnabled(kRefusalLevel)) return;
    tools::logging::logMessage(logger, kRefusalLevel,
                               std::string("configuration load: ") + entry.name + "=" + std::string(text) + " in " +
                                   Fg_ConfigFileParser::portSectionName(port) + " refused with " +
                                   std::to_string(code) + ", the value before the load kept");
}

// The code of the setter: 0 when it took the value.
int32_t runLoadedSetter(CameraContext& context, const handlers::TableEntry& entry, const SetValue& value) {
    try {
        handlers::runSetter(context, *entry.row, entry.index, value, true);
        return 0;
    } catch (int code) {
        return code != 0 ? code : FG_ERR_VALUE;
    }
}

// A value of the file the row's own load step adjusts or refuses.
bool acceptedOnLoad(const CameraContext& context, const handlers::TableEntry& entry, SetValue& value) {
    const handlers::LoadHook* hook = entry.row->load;
    return hook == nullptr || hook->accept == nullptr || hook->accept(context, value);
}

// One key of a port while the port loads.
struct LoadedKey {
    const ConfigurationKey* key = nullptr;
    FileValue read;
    void* cell = nullptr;  // the key's cell, when it has one
    handlers::SavedCell before;  // what the cell held before the load
    int32_t code = 0;      // the last refusal, 0 while the value holds
    bool setter = false;   // its setter runs in pass 2
    bool lifted = false;   // its setter runs last, its cell holds the lifted value until then
};

// A number as its cell keeps it.
handlers::SavedCell savedNumber(const CellInfo& info, const SetValue& value) {
    handlers::SavedCell saved;
    if (info.storage == CellStorage::Double) std::memcpy(&saved.bits, &value.real, sizeof(double));
    else saved.bits = static_cast<uint32_t>(value.integer);
    return saved;
}

const handlers::LoadHook* hookOf(const LoadedKey& loaded) { return loaded.key->entry->row->load; }

// A key whose value holds and whose setter lets its cell bound the others' setters.
bool liftable(const LoadedKey& loaded) {
    const handlers::LoadHook* hook = hookOf(loaded);
    if (hook == nullptr || hook->lifted == nullptr || loaded.cell == nullptr || !loaded.setter) return false;
    const CellStorage storage = cellInfo(loaded.key->entry->row->cell).storage;
    return storage == CellStorage::Int32 || storage == CellStorage::UInt64 || storage == CellStorage::Double;
}

// Puts the lifted values into the cells of the lifted keys that still hold; `held` gets what
// they held, the values their setters take last.
void liftCells(CameraContext& context, std::span<LoadedKey> loadedKeys, std::vector<SetValue>& held) {
    held.assign(loadedKeys.size(), SetValue{});
    for (size_t k = 0; k < loadedKeys.size(); ++k) {
        LoadedKey& loaded = loadedKeys[k];
        if (!loaded.lifted || loaded.code != 0) continue;
        const CellInfo& info = cellInfo(loaded.key->entry->row->cell);
        held[k] = handlers::cellValue(info, loaded.cell);
        handlers::restoreCell(info, loaded.cell, savedNumber(info, hookOf(loaded)->lifted(context)));
    }
}

// Puts the value before the load back and warns; true when the cell changed.
bool restoreBeforeLoad(LoadedKey& loaded, int32_t port, tools::logging::Logger* logger) {
    logRefusal(logger, *loaded.key->entry, port, loaded.read.text, loaded.code);
    if (loaded.cell == nullptr) return false;
    const CellInfo& info = cellInfo(loaded.key->entry->row->cell);
    handlers::SavedCell now;
    handlers::saveCell(info, loaded.cell, now);
    if (now.bits == loaded.before.bits && now.text == loaded.before.text) return false;
    handlers::restoreCell(info, loaded.cell, loaded.before);
    return true;
}

// Pass 1 stores what passes the parameter's own check.
void storeValue(CameraContext& context, LoadedKey& loaded, tools::logging::Logger* logger, int32_t port) {
    const handlers::TableEntry& entry = *loaded.key->entry;
    if (loaded.read.code == 0) {
        loaded.read.code = handlers::validate(context, *entry.row, loaded.read.value);
    }
    if (loaded.cell == nullptr || loaded.read.code != 0) {
        logLine(logger, "kept the cached value of", entry, port);
        return;
    }
    const CellInfo& info = cellInfo(entry.row->cell);
    // The file's value, put in as a saved value is put back.
    handlers::SavedCell stored;
    switch (info.storage) {
        case CellStorage::Int32:
        case CellStorage::UInt64:
        case CellStorage::Double: stored = savedNumber(info, loaded.read.value); break;
        case CellStorage::Text: stored.text = loaded.read.ownText; break;
        case CellStorage::Lut: return;
    }
    handlers::restoreCell(info, loaded.cell, stored);
}

// Applies one port: pass 1, pass 2, the retry of what was refused; then every value still
// refused gets its value before the load back, and the setters run again from the cells
// until no cell changes, so that each cell holds what its feature wrote last.
void applyPort(CameraContext& context, std::span<LoadedKey> loadedKeys, tools::logging::Logger* logger) {
    const int32_t port = context.camera.index;
    for (LoadedKey& loaded : loadedKeys) {
        const handlers::TableEntry& entry = *loaded.key->entry;
        loaded.cell = entry.row->cell == Cell::None ? nullptr : cellAddress(context.camera.cache, entry.row->cell, entry.index);
        if (loaded.cell != nullptr && cellInfo(entry.row->cell).storage == CellStorage::Lut) loaded.cell = nullptr;
        if (loaded.cell != nullptr) handlers::saveCell(cellInfo(entry.row->cell), loaded.cell, loaded.before);
        // The row's own load step adjusts the value (a limit written rounded) or refuses it.
        if (!acceptedOnLoad(context, entry, loaded.read.value) && loaded.read.code == 0) loaded.read.code = FG_ERR_VALUE;
    }
    for (LoadedKey& loaded : loadedKeys)
        if ((loaded.key->config & keypass::Pass1) != 0) storeValue(context, loaded, logger, port);
    std::vector<SetValue> held;
    for (LoadedKey& loaded : loadedKeys) {
        loaded.setter = (loaded.key->config & keypass::Pass2) != 0;
        loaded.lifted = loaded.read.code == 0 && (loaded.key->config & keypass::Pass1) != 0 && liftable(loaded);
    }
    liftCells(context, loadedKeys, held);
    std::vector<LoadedKey*> refused;
    for (LoadedKey& loaded : loadedKeys) {
        if (!loaded.setter) {
            loaded.code = loaded.read.code;
            continue;
        }
        if (loaded.lifted) continue;
        // A value the first pass refused never reaches its setter.
        if (loaded.read.code == 0) loaded.code = runLoadedSetter(context, *loaded.key->entry, loaded.read.value);
        else loaded.code = loaded.read.code;
        if (loaded.code != 0 && loaded.read.code == 0) refused.push_back(&loaded);
    }
    // Checks against values later in the list (delays and widths for the rates and
    // downscales) see the file's values now.
    for (LoadedKey* loaded : refused) {
        loaded->code = runLoadedSetter(context, *loaded->key->entry, loaded->read.value);
        if (loaded->code != 0) logLine(logger, "the setter refused", *loaded->key->entry, port);
    }
    // The lifted settings take the file's values last: a bound lowered after the values it
    // bounds were set leaves them as the setters do.
    for (LoadedKey& loaded : loadedKeys) {
        if (!loaded.lifted) continue;
        loaded.code = runLoadedSetter(context, *loaded.key->entry, loaded.read.value);
        if (loaded.code != 0) logLine(logger, "the setter refused", *loaded.key->entry, port);
    }
    // A stored-only key whose setter would refuse its value now that the others are in place.
    for (LoadedKey& loaded : loadedKeys) {
        const handlers::LoadHook* hook = hookOf(loaded);
        if (loaded.setter || loaded.code != 0 || hook == nullptr || hook->refusal == nullptr) continue;
        loaded.code = hook->refusal(context, loaded.read.value);
    }
    bool changed = false;
    for (LoadedKey& loaded : loadedKeys)
        if (loaded.code != 0) changed |= restoreBeforeLoad(loaded, port, logger);
    const auto rerun = [&](LoadedKey& loaded, const SetValue* value) {
        const CellInfo& info = cellInfo(loaded.key->entry->row->cell);
        handlers::SavedCell text;  // a text is handed over as a copy, not from the cell it replaces
        SetValue fromCell;
        if (value == nullptr) {
            handlers::saveCell(info, loaded.cell, text);
            fromCell = handlers::cellValue(info, loaded.cell);
            if (info.storage == CellStorage::Text) fromCell.text = text.text.c_str();
            value = &fromCell;
        }
        const int32_t code = runLoadedSetter(context, *loaded.key->entry, *value);
        if (code == 0 || loaded.code != 0) return false;
        loaded.code = code;
        return restoreBeforeLoad(loaded, port, logger);
    };
    // Each round puts at least one more cell back to its value before the load, so the
    // rounds end; in practice one round settles a file. The lifted settings that hold are
    // lifted again for each round and set last, as in the passes.
    for (size_t round = 0; changed && round <= loadedKeys.size(); ++round) {
        changed = false;
        liftCells(context, loadedKeys, held);
        for (LoadedKey& loaded : loadedKeys) {
            const bool driverRefused = loaded.code != 0 && hookOf(loaded) != nullptr && hookOf(loaded)->drivesOtherKeys;
            if (loaded.setter && loaded.cell != nullptr && !(loaded.lifted && loaded.code == 0) && !driverRefused)
                changed |= rerun(loaded, nullptr);
        }
        for (size_t k = 0; k < loadedKeys.size(); ++k)
            if (loadedKeys[k].lifted && loadedKeys[k].code == 0) changed |= rerun(loadedKeys[k], &held[k]);
    }
}

}  // namespace

size_t ConfigurationKeys::position(std::string_view name, size_t expected) const {
    if (expected < inFileOrder.size() && inFileOrder[expected].name == name) return expected;
    const auto at = std::lower_bound(byName.begin(), byName.end(), name,
                                     [this](uint16_t key, std::string_view wanted) { return inFileOrder[key].name < wanted; });
    return at != byName.end() && inFileOrder[*at].name == name ? *at : std::string_view::npos;
}

ConfigurationKeys configurationKeys(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                    std::span<const ConfigurationKeyRow> rows) {
    ConfigurationKeys keys;
    for (const ConfigurationKeyRow& row : rows) {
        if (!parameters::isPresentIn({nullptr, static_cast<int32_t>(row.id), row.presence}, variant)) continue;
        const int32_t found = table.find(static_cast<int32_t>(row.id));
        if (found < 0) continue;
        const handlers::TableEntry& entry = table.entry(found);
        keys.inFileOrder.push_back({&entry, row.passes, entry.name});
    }
    keys.byName.resize(keys.inFileOrder.size());
    std::iota(keys.byName.begin(), keys.byName.end(), uint16_t{0});
    std::sort(keys.byName.begin(), keys.byName.end(),
              [&keys](uint16_t a, uint16_t b) { return keys.inFileOrder[a].name < keys.inFileOrder[b].name; });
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
                        const std::string_view text = handlers::getText(context, *entry.row, entry.index);
                        if (!writableText(text)) throw static_cast<int>(FG_ERR_CONFIG_IO);
                        parser.writeConfigFile(entry.name, text);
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

bool applyConfigurationSections(Fg_ConfigFileParser& parser, const ConfigurationKeys& keys,
                                std::span<CameraProcess> cameras, const ContextOf& contextOf,
                                tools::logging::Logger* logger) {
    // Every key of every section is read before anything is applied: a file that lacks
    // one is refused with the object as it was.
    size_t perPort = 0;
    for (const ConfigurationKey& key : keys.inFileOrder) perPort += reads(key.config) ? 1 : 0;
    std::vector<LoadedKey> loadedKeys;
    loadedKeys.reserve(perPort * cameras.size());
    std::vector<std::optional<std::string_view>> values;
    for (CameraProcess& camera : cameras) {
        findValues(parser, keys, camera.index, values);
        for (size_t k = 0; k < keys.inFileOrder.size(); ++k) {
            const ConfigurationKey& key = keys.inFileOrder[k];
            if (!reads(key.config)) continue;
            LoadedKey& loaded = loadedKeys.emplace_back();
            loaded.key = &key;
            if (!readValue(values[k], *key.entry, loaded.read)) return refuseMissingKey(logger, *key.entry, camera.index);
        }
    }
    // The texts point into their keys only now that the keys stay where they are.
    for (LoadedKey& loaded : loadedKeys)
        if (loaded.key->entry->row->form == ValueForm::Text) loaded.read.value.text = loaded.read.ownText.c_str();
    try {
        for (size_t c = 0; c < cameras.size(); ++c) {
            CameraContext context = contextOf(cameras[c]);
            applyPort(context, std::span(loadedKeys).subspan(c * perPort, perPort), logger);
        }
    } catch (int) {
        return false;
    }
    return true;
}

}  // namespace veko::dispatch
