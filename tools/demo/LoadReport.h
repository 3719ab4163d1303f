// What a configuration load kept, told from the plug-in's own answers: the file loaded against
// the object's state before and after the load (its own saves), port by port and key by key,
// with the codes of the load's level-2 records where the dispatcher keeps them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veko/fg_value_record.h"

namespace veko::demo {

// One port section of a configuration file: every key with the value a load reads for it (its
// first line), in file order.
struct Section {
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;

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

// Why a load refuses the file named `name` whole, as far as its text shows it, in the order the
// plug-in checks: its last line cut short, a head key missing, the head naming another
// deliverable than the one started, a port section lacking a key a load reads that the
// object's own save (`saved`) holds. Empty when the text shows none of them.
std::string wholeRefusal(std::string_view text, const std::string& name, const std::string& deliverable,
                         const Sections& file, const Sections& saved);

// Whether two values of a file are the same: the same text, or the same number however written.
bool sameValue(std::string_view a, std::string_view b);

struct Finding {
    enum class Verdict { Refused, Adjusted, Overridden, Unreached, Unrestored, NotLoaded };
    Verdict verdict = Verdict::Refused;
    int32_t port = 0;
    std::string key;
    std::string fileValue;              // the value the file holds
    std::string kept;                   // the object's value after the load; empty when unknown
    std::optional<int32_t> code;        // from the load's record, where there is one
    bool apart = false;                 // the setter's earlier writes stay on the board
    std::string call;                   // Unreached, Unrestored: the runtime export that kept failing
};

// Every key of the file whose value the object does not hold after the load, and every record
// of the load, port by port in the order of the object's save. A differing key without a record
// was not loaded when a load does not read it, else refused when the object holds its value
// before the load, else adjusted.
std::vector<Finding> compareLoad(const Sections& file, const Sections& before, const Sections& after,
                                 const std::vector<record::ValueRecord>& records);

}  // namespace veko::demo
