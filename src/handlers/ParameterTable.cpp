/*
 * Builds one deliverable's lookup from SDK id to parameter entry. Rows are filtered by presence,
 * split into one entry per group member and filed in pages of 256 ids. Entries point at the rows
 * rather than copying them, so the rows must outlive the table. An entry's position also picks its
 * node in a camera's node list.
 */
#include "handlers/ParameterTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace veko::handlers {

ParameterTable::ParameterTable(const VariantDescriptor& variant, std::span<const RowsFunction> topics)
    : pages_(kIdLimit >> kPageBits, 0) {
    for (const RowsFunction rows : topics) {
        for (const ParameterRow& row : rows()) add(variant, row);
    }
}

void ParameterTable::add(const VariantDescriptor& variant, const ParameterRow& row) {
    if (!parameters::isPresentIn({nullptr, static_cast<int32_t>(row.id), row.presence}, variant)) return;
    for (uint32_t index = 0; index < row.count; ++index) {
        const int32_t id = row.idOf(index);
        const parameters::SdkParameterRow* sdk = parameters::findSdkParameter(id, variant.sensor);
        // This id needs only its row's presence: it is entered without a look at the SDK list's
        // result, and runs no updaters.
        if (id == parameters::kParamDescrId) {
            add({&row, index, id, "FG_PARAM_DESCR", -1});
        } else if (sdk != nullptr && parameters::isPresentIn(*sdk, variant)) {
            add({&row, index, id, sdk->name, runOrderOf(id)});
        }
    }
}

void ParameterTable::add(const TableEntry& entry) {
    if (entry.id < 0 || entry.id >= kIdLimit) return;
    if (find(entry.id) >= 0) throw std::logic_error(std::string("a second row for SDK parameter ") + entry.name);
    uint16_t& page = pages_[static_cast<size_t>(entry.id) >> kPageBits];
    if (page == 0) {
        slots_.resize(slots_.size() + kPageSize, -1);
        // If id 1000 comes first, it falls in page 3 at offset 232: slots_ grows to 256, the page
        // holds 1, and the slot is 0 * 256 + 232.
        page = static_cast<uint16_t>(slots_.size() / kPageSize);
    }
    slots_[(page - 1u) * kPageSize + (static_cast<size_t>(entry.id) & (kPageSize - 1))] =
        static_cast<int16_t>(entries_.size());
    entries_.push_back(entry);
}

}  // namespace veko::handlers
