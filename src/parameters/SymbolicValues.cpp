/*
 * Maps symbolic value names to their numbers for one deliverable. The sensor type picks a list of
 * allowed-value sets, whose rows are poured into one map on the first request for a variant id.
 * Later lookups read that finished table without building again, and the length of its longest
 * name limits how much of the caller's text is examined.
 */
#include "parameters/SymbolicValues.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <span>
#include <string_view>

#include "parameters/AllowedValues.h"
#include "veko/fg_types.h"

namespace veko::parameters {
namespace {

// Gives one slot per id as long as Tumbrik stays the highest enumerator; an id added after it has
// to be named here instead.
constexpr size_t kVariantIds = static_cast<size_t>(VariantId::Tumbrik) + 1;

// The sets a sensor type's table is filled from, in fill order.
constexpr AllowedValueSet kAreaSets[] = {
    AllowedValueSet::YesNo,
    AllowedValueSet::OnOff,
    AllowedValueSet::Apply,
    AllowedValueSet::PixelFormat,
    AllowedValueSet::CxpTriggerPacketMode,
    AllowedValueSet::DebugWriteFlag,
    AllowedValueSet::VantagePoint,
    AllowedValueSet::Format,
    AllowedValueSet::BitAlignment,
    AllowedValueSet::SimulatorEnable,
    AllowedValueSet::SimulatorPattern,
    AllowedValueSet::SimulatorSelectMode,
    AllowedValueSet::SimulatorTriggerMode,
    AllowedValueSet::LutType,
    AllowedValueSet::LutImplementation,
    AllowedValueSet::AreaTriggerMode,
    AllowedValueSet::TriggerState,
    AllowedValueSet::TriggerInputSource,
    AllowedValueSet::Polarity,
    AllowedValueSet::BusyFlag,
    AllowedValueSet::OutputSource,
    AllowedValueSet::PulseGenerator,
};
constexpr AllowedValueSet kLineSets[] = {
    AllowedValueSet::YesNo,
    AllowedValueSet::OnOff,
    AllowedValueSet::PixelFormat,
    AllowedValueSet::CxpTriggerPacketMode,
    AllowedValueSet::Apply,
    AllowedValueSet::DebugWriteFlag,
    AllowedValueSet::VantagePoint,
    AllowedValueSet::Format,
    AllowedValueSet::BitAlignment,
    AllowedValueSet::SimulatorEnable,
    AllowedValueSet::SimulatorPattern,
    AllowedValueSet::SimulatorSelectMode,
    AllowedValueSet::SimulatorTriggerMode,
    AllowedValueSet::LutType,
    AllowedValueSet::LutImplementation,
    AllowedValueSet::LineTriggerMode,
    AllowedValueSet::TriggerInputSource,
    AllowedValueSet::InputPolarity,
    AllowedValueSet::ShaftEncoderMode,
    AllowedValueSet::ShaftEncoderLeading,
    AllowedValueSet::SignalPolarity,
    AllowedValueSet::ImageTriggerMode,
    AllowedValueSet::BusyFlag,
    AllowedValueSet::ImageTriggerInput,
    AllowedValueSet::SignalSource,
    AllowedValueSet::ExtendedSignalSource,
};

// Any sensor other than Line gets the area sets.
std::span<const AllowedValueSet> setsOf(Sensor sensor) {
    if (sensor == Sensor::Line) return kLineSets;
    return kAreaSets;
}

SymbolicValueTable buildTable(const VariantDescriptor& variant) {
    SymbolicValueTable table;
    // Area sets differ by camera (camera 0 has no synchronized trigger mode); line sets do not.
    const int32_t cameras = variant.sensor == Sensor::Line ? 1 : variant.cameraProcesses;
    // The camera loop runs inside each set, so the rows of one set for all cameras come before the
    // next set. With an area variant of zero camera processes nothing is filled and each lookup
    // fails.
    for (AllowedValueSet set : setsOf(variant.sensor))
        for (int32_t camera = 0; camera < cameras; ++camera)
            for (const AllowedValueRow& row : allowedValues(set, variant, camera)) {
                // emplace leaves an existing entry alone, so the first value stored for a name
                // stays.
                table.values.emplace(row.name, row.value);  // a name met again carries the same value
                table.longestName = std::max(table.longestName, std::strlen(row.name));
                ++table.rows;
            }
    return table;
}

}  // namespace

const SymbolicValueTable& symbolicValueTable(const VariantDescriptor& variant) {
    // A once_flag can be neither copied nor moved, so flag and table sit together in a fixed
    // array. Its static lifetime keeps the returned references valid between calls.
    struct Slot {
        std::once_flag once;
        SymbolicValueTable table;
    };
    static std::array<Slot, kVariantIds> slots;
    Slot& slot = slots[static_cast<size_t>(variant.id) % kVariantIds];
    // The descriptor of the first call for a slot makes the table; later calls with the same id
    // only read it.
    std::call_once(slot.once, [&] { slot.table = buildTable(variant); });
    return slot.table;
}

int32_t lookupSymbolicValue(const VariantDescriptor& variant, const char* name) {
    // The table is needed before the text is measured, because its longest name sets the limit.
    const SymbolicValueTable& table = symbolicValueTable(variant);
    // A text longer than every name cannot match; never read past that.
    const std::string_view key(name, strnlen(name, table.longestName + 1));
    // With a longest name of 10, at most 11 characters enter the key. A text of 40 characters
    // therefore becomes an 11-character key, which equals no stored name.
    auto it = table.values.find(key);
    return it == table.values.end() ? FG_ERR_INVALID : it->second;
}

}  // namespace veko::parameters
