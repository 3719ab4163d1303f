// The port sections of a configuration file: one key table per deliverable drives the
// writer and the load.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "handlers/ParameterRow.h"
#include "dispatch/ConfigurationKeys.h"
#include "handlers/ParameterTable.h"
#include "handlers/PortMark.h"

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
    // Derived from the rows' load declarations (handlers::LoadHook):
    int16_t readIndex = -1;      // its place among the keys a load reads
    int16_t applier = -1;        // a stored-only key: the readIndex of the key whose setter applies it
    bool bound = false;          // a loaded key declares it a bound: held loosest, set last
    uint8_t boundRank = 0;       // bounds set last in rank order: one bounded by another first
    bool savedFromCell = false;  // saved as its cell holds it, not as it reads
    int16_t clusterMaster = -1;            // a cluster's member: its master's readIndex
    std::vector<int16_t> clusterReads{};   // a cluster's master: its members, by readIndex
};

// The deliverable's keys of its family's key table, built once per object.
struct ConfigurationKeys {
    std::vector<ConfigurationKey> inFileOrder;  // the same for every port
    std::vector<uint16_t> byName;              // positions in inFileOrder, ordered by name
    // Load declarations that do not fit the keys' passes ("KEY: what"); none in a sound table.
    std::vector<std::string> faults;
    // The names of the other sensor family's keys: a line of one is not read, and said so.
    std::span<const std::string_view> otherFamily;
    // A load's mark of the port it loads, kept here so that its room is reused.
    mutable handlers::PortMark mark;

    // The position of the key `name`, tried at `expected` first (a saved file holds the keys
    // in file order); npos for a name that is no key.
    size_t position(std::string_view name, size_t expected) const;
};

ConfigurationKeys configurationKeys(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                    std::span<const ConfigurationKeyRow> rows);

using handlers::ContextOf;

// Writes one section per camera; a key another applies is written as its cell holds it. 0, or
// FG_ERR_CONFIG_IO when a key that a load reads cannot be written (its getter failed, or its
// text cannot stand on a line, each such text said at level 2): such a file would not load, so
// the caller keeps the previous one. A key that no load reads is left out then.
int32_t writeConfigurationSections(Fg_ConfigFileParser& parser, std::span<const ConfigurationKey> keys,
                                   std::span<CameraProcess> cameras, const ContextOf& contextOf,
                                   tools::logging::Logger* logger = nullptr);

// Loads the sections of the cameras, port after port, as drawn at the top of
// ConfigurationFile.cpp. A section that refuses values leaves its port as a load of the section
// would whose refused keys held their values before it; each refusal is said at level 2. False
// when a key of any section is missing or unreadable (nothing applied then), or when a failed
// runtime access still stood after its tries: that section is put back as it was before it,
// said at level 2, and the other sections load.
bool applyConfigurationSections(Fg_ConfigFileParser& parser, const ConfigurationKeys& keys,
                                std::span<CameraProcess> cameras, const ContextOf& contextOf,
                                tools::logging::Logger* logger);

}  // namespace veko::dispatch
