// A deliverable's SDK parameters by id: every row its SDK list has, each member of a
// repeated group an entry of its own. Built once; a lookup is two array reads.
#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <vector>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

struct TableEntry {
    const ParameterRow* row;
    uint32_t index;       // member of the row's group
    int32_t id;
    const char* name;     // the SDK name, for log lines
    int16_t runOrder;     // the updaters its setter runs (-1: none)
};

class ParameterTable {
public:
    // The rows of the features in `topics` that the deliverable has; a second row for an id
    // is a fault of the tables and fails the build of the table (std::logic_error).
    ParameterTable(const VariantDescriptor& variant, std::span<const RowsFunction> topics);

    // The entry of an id, or -1 when the deliverable has no such parameter.
    int32_t find(int32_t id) const {
        if (id < 0 || id >= kIdLimit) return -1;
        const uint16_t page = pages_[static_cast<size_t>(id) >> kPageBits];
        if (page == 0) return -1;
        return slots_[(page - 1u) * kPageSize + (static_cast<size_t>(id) & (kPageSize - 1))];
    }
    const TableEntry& entry(int32_t entry) const { return entries_[static_cast<size_t>(entry)]; }
    const std::vector<TableEntry>& entries() const { return entries_; }

private:
    static constexpr int32_t kPageBits = 8;
    static constexpr size_t kPageSize = size_t{1} << kPageBits;
    static constexpr int32_t kIdLimit = 1 << 20;  // every fixed SDK id is below 1048576

    void add(const VariantDescriptor& variant, const ParameterRow& row);
    void add(const TableEntry& entry);

    std::vector<uint16_t> pages_;  // page number + 1 per 256 ids; 0: no id there
    std::vector<int16_t> slots_;   // entry per id of the used pages; -1: none
    std::vector<TableEntry> entries_;
};

// The run-order row of a setter id (-1 none), for the table's entries.
int16_t runOrderOf(int32_t setterId);
// Runs the updaters of a run-order row for a setter's member.
void runUpdaters(CameraContext& context, int16_t runOrder, int32_t setterId);

}  // namespace veko::handlers
