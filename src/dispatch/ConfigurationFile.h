// The port sections of a configuration file: one key table per deliverable drives the
// writer and both passes of the load.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "handlers/ParameterRow.h"
#include "dispatch/ConfigurationKeys.h"
#include "handlers/ParameterTable.h"

class Fg_ConfigFileParser;

namespace veko::tools::logging {
class Logger;
}

namespace veko::dispatch {

// One key line of a port section.
struct ConfigurationKey {
    const handlers::TableEntry* entry;
    uint8_t config;         // keypass bits of its key
    std::string_view name;  // the entry's name
};

// The deliverable's keys of its family's key table, built once per object.
struct ConfigurationKeys {
    std::vector<ConfigurationKey> inFileOrder;  // the same for every port
    std::vector<uint16_t> byName;              // positions in inFileOrder, ordered by name

    // The position of the key `name`, tried at `expected` first (a saved file holds the keys
    // in file order); npos for a name that is no key.
    size_t position(std::string_view name, size_t expected) const;
};

ConfigurationKeys configurationKeys(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                    std::span<const ConfigurationKeyRow> rows);

using handlers::ContextOf;

// Writes one section per camera. 0, or FG_ERR_CONFIG_IO when the getter of a key that a
// load reads failed: such a file would not load, so the caller keeps the previous one.
// A key that no load reads is left out when its getter fails.
int32_t writeConfigurationSections(Fg_ConfigFileParser& parser, std::span<const ConfigurationKey> keys,
                                   std::span<CameraProcess> cameras, const ContextOf& contextOf);

// Loads the sections of the cameras: pass 1 stores the values that pass their parameter's
// own check, pass 2 runs the setters (those that refused once more at the port's end).
// False when a key is missing; nothing is undone then.
bool applyConfigurationSections(Fg_ConfigFileParser& parser, const ConfigurationKeys& keys,
                                std::span<CameraProcess> cameras, const ContextOf& contextOf,
                                tools::logging::Logger* logger);

}  // namespace veko::dispatch
