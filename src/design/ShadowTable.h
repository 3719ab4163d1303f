// Copies between the array records of the value types and a table the applet keeps
// of its own (a lookup table's shadow): the six plain operations copy exactly what
// the record names and check nothing but a null record; the checked block forms
// are what the lookup-table handlers call on records that come from outside.
#pragma once

#include <cstdint>
#include <span>

#include "veko/fg_types.h"

namespace veko::design {

// Bytes per element of a block's element type: 4 for 1 and 2, 8 for 3, 4 and 5, 0 otherwise.
constexpr uint32_t blockElementWidth(int32_t elementType) {
    if (elementType == FG_VALUE_TYPE_INT32 || elementType == FG_VALUE_TYPE_UINT32) return 4;
    if (elementType >= FG_VALUE_TYPE_INT64 && elementType <= FG_VALUE_TYPE_DOUBLE) return 8;
    return 0;
}

// Last array position a block covers (startIndex + count - 1, unsigned 32-bit).
constexpr uint32_t blockLastIndex(const ArrayBlockRecord& record) { return record.startIndex + record.count - 1u; }

// Address of element i of the block's values, for 32-bit and for 64-bit elements.
inline uint32_t* blockElement32(const ArrayBlockRecord& record, uint32_t i) {
    return static_cast<uint32_t*>(record.values) + i;
}
inline uint64_t* blockElement64(const ArrayBlockRecord& record, uint32_t i) {
    return static_cast<uint64_t*>(record.values) + i;
}

// table[index] := value; a null record does nothing.
void storeArrayElement(uint32_t* table, const ArrayElementRecord* record);
// value := table[index]; index stays as it is.
void loadArrayElement(const uint32_t* table, ArrayElementRecord* record);
// table[startIndex + i] := values[i] in the element width of elementType; other types copy nothing.
void storeArrayBlock(void* table, const ArrayBlockRecord* record);
// values[i] := table[startIndex + i], the reverse copy.
void loadArrayBlock(const void* table, const ArrayBlockRecord* record);
void storeArrayElement64(uint64_t* table, const ArrayElement64Record* record);
void loadArrayElement64(const uint64_t* table, ArrayElement64Record* record);

// Block copies for a table of 32-bit entries: -2070, and nothing copied, for a null
// record, an element type other than 1 or 2, null values with a count above 0, or a
// range outside the table; 0 after the copy.
int32_t storeArrayBlockChecked(std::span<uint32_t> table, const ArrayBlockRecord* record);
int32_t loadArrayBlockChecked(std::span<const uint32_t> table, const ArrayBlockRecord* record);

}  // namespace veko::design
