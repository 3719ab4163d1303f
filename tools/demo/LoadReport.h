// What a configuration load kept, told from the plug-in's own answers: the file loaded against
// the object's state before and after the load (its own saves), port by port and key by key,
// with the load's records where the dispatcher keeps them (codes, causes, what it did not read).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veko/fg_value_record.h"

namespace veko::demo {

// One port section of a configuration file: every key with the value a load reads for it (its
// first line), in file order, and the later lines of a key, which a load does not read.
struct Section {
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;
    std::vector<std::pair<std::string, std::string>> repeated;

    const std::string* find(const std::string& key) const;
    void add(const std::string& key, std::string value);
};
using Sections = std::vector<Section>;  // by port

// The sections of ports 0 to ports-1 of a file's text, as the plug-in's reader takes them: a
// section from the first line that opens it (record::opensSection) to the next line that
// starts with '['; a key's value after its '=' up to the next quote, '=' or ';'.
Sections readSections(std::string_view text, int32_t ports);

// Whether a load reads a key of a port section (the key tables' load passes, through the
// public header): a key saved only for the file's reader keeps the object's value.
bool loadReads(std::string_view key);

// Whether every port reads one value of the key's parameter, whichever port set it last (the
// parameter rows, through the public header).
bool boardWide(std::string_view key);

// What a load did not read, as far as the file's text shows it, as the load's level-4 records
// say it: a key the object's own save (`saved`) lacks that is not one a load leaves, a key's
// later line in its section, and a section of a port past the plug-in's `ports` (A to Z).
std::vector<record::ValueRecord> unreadInText(std::string_view text, int32_t ports, const Sections& file,
                                              const Sections& saved);

// Why a load refuses the file named `name` whole, as far as its text shows it, in the order the
// plug-in checks: its last line cut short, a head key missing, the head naming another
// deliverable than the one started, a port section lacking a key a load reads that the
// object's own save (`saved`) holds. Empty when the text shows none of them.
std::string wholeRefusal(std::string_view text, const std::string& name, const std::string& deliverable,
                         const Sections& file, const Sections& saved);

// Whether two values of a file are the same: the same text, or the same number however written.
bool sameValue(std::string_view a, std::string_view b);

// What became of one key of one port section (or of a section, key empty: a port the plug-in
// lacks): the verdict of its first record, or of the values where it has none.
struct Finding {
    enum class Verdict { Refused, Adjusted, Overridden, Unreached, Unrestored, NotLoaded, Interrupted, Skipped };
    Verdict verdict = Verdict::Refused;
    int32_t port = 0;
    std::string key{};
    std::string fileValue{};        // the value the file holds
    std::string kept{};             // the object's value after the load; empty when unknown
    std::optional<int32_t> code{};  // from the load's record, where there is one
    bool apart = false;             // the setter's earlier writes stay on the board
    std::string call{};             // Unreached, Unrestored: the runtime export that kept failing
    std::string parameter{};        // Unreached, Unrestored: the design parameter it named
    std::string by{};               // Overridden: the key that replaced the value (empty: unknown)
    int32_t byPort = 0;             // and its section
    record::Cause cause = record::Cause::OutOfMemory;  // Interrupted
    record::Skip skip = record::Skip::UnknownKey;       // Skipped
    // The key's other records, in the order the load wrote them: what else befell it (not put
    // back, its section ended, a later line not read).
    std::vector<record::ValueRecord> also{};
};

// Every key of the file whose value the object does not hold after the load, and every key of a
// record of the load, port by port: first the keys in the order of the object's save, then the
// rest in the order of the records. A key's records make one finding. A differing key without
// a record was not loaded when a load does not read it, not taken when it is board-wide (another
// section's or key's value replaced it), else refused when the object holds its value before the
// load, else adjusted.
std::vector<Finding> compareLoad(const Sections& file, const Sections& before, const Sections& after,
                                 const std::vector<record::ValueRecord>& records);

// A file's value of a key on a port as a reader expects it; withSymbol adds an entry's symbol.
using ShownValue = std::function<std::string(int32_t port, const std::string& key, const std::string& raw, bool withSymbol)>;

// The line of a finding, its other records after its verdict:
// "port 0: FG_WIDTH=1022 refused (-7080 FG_ERR_ALIGNMENT), keeps 512; not put back on the board (...)".
std::string tell(const Finding& finding, const ShownValue& shown);

}  // namespace veko::demo
