#include "parameters/SymbolicValues.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string_view>

#include "parameters/AllowedValues.h"
#include "veko/fg_types.h"

namespace veko::parameters {
namespace {

constexpr size_t kVariantIds = static_cast<size_t>(VariantId::Tumbrik) + 1;

SymbolicValueTable buildTable(const VariantDescriptor& variant) {
    SymbolicValueTable table;
    for (int32_t set = 0; set <= static_cast<int32_t>(AllowedValueSet::PulseGenerator); ++set)
        for (int32_t camera = 0; camera < variant.cameraProcesses; ++camera)
            for (const AllowedValueRow& row : allowedValues(static_cast<AllowedValueSet>(set), variant, camera)) {
                table.values.emplace(row.name, row.value);
                table.longestName = std::max(table.longestName, std::strlen(row.name));
            }
    return table;
}

}  // namespace

const SymbolicValueTable& symbolicValueTable(const VariantDescriptor& variant) {
    struct Slot {
        std::once_flag once;
        SymbolicValueTable table;
    };
    static std::array<Slot, kVariantIds> slots;
    Slot& slot = slots[static_cast<size_t>(variant.id) % kVariantIds];
    std::call_once(slot.once, [&] { slot.table = buildTable(variant); });
    return slot.table;
}

int32_t lookupSymbolicValue(const VariantDescriptor& variant, const char* name) {
    const SymbolicValueTable& table = symbolicValueTable(variant);
    // A text longer than every name cannot match; never read past that.
    const std::string_view key(name, strnlen(name, table.longestName + 1));
    auto it = table.values.find(key);
    return it == table.values.end() ? FG_ERR_INVALID : it->second;
}

}  // namespace veko::parameters
