/*
 * Moves 32-bit or 64-bit values between a caller's record and a table, one element or a whole
 * block at a time. Block copies in both directions run through one loop, which takes its element
 * width from the record's type code. The checked forms judge the entire record first and then hand
 * it to the plain copy, so a refusal comes before the first byte moves. No state is kept between
 * calls.
 */
#include "design/ShadowTable.h"

#include <cstring>

namespace veko::design {
namespace {

enum class Direction { Store, Load };

// One loop serves both directions: element i of values <-> table entry startIndex + i.
void copyBlock(unsigned char* table, const ArrayBlockRecord& record, Direction direction) {
    const uint32_t width = blockElementWidth(record.elementType);
    if (width == 0) return;
    auto* values = static_cast<unsigned char*>(record.values);
    for (uint32_t i = 0; i < record.count; ++i) {
        // Byte offset of the entry: startIndex 10, i 2 and width 4 give 12 * 4 = 48.
        unsigned char* entry = table + static_cast<size_t>(record.startIndex + i) * width;
        unsigned char* element = values + static_cast<size_t>(i) * width;
        if (direction == Direction::Store) std::memcpy(entry, element, width);
        else std::memcpy(element, entry, width);
    }
}

int32_t checkBlock(size_t entries, const ArrayBlockRecord* record) {
    // An 8-byte type would reach twice as many bytes as the entry count checked below allows for.
    if (record == nullptr || blockElementWidth(record->elementType) != 4) return FG_ERR_INVALID;
    if (record->count > 0 && record->values == nullptr) return FG_ERR_INVALID;
    // Summed in 64 bits because startIndex 4294967295 with count 2 would wrap to 1 in 32 bits and
    // pass. An empty block at startIndex == entries is accepted.
    if (static_cast<uint64_t>(record->startIndex) + record->count > entries) return FG_ERR_INVALID;
    return 0;
}

}  // namespace

void storeArrayElement(uint32_t* table, const ArrayElementRecord* record) {
    if (record != nullptr) table[record->index] = record->value;
}

void loadArrayElement(const uint32_t* table, ArrayElementRecord* record) {
    if (record != nullptr) record->value = table[record->index];
}

void storeArrayBlock(void* table, const ArrayBlockRecord* record) {
    if (record != nullptr) copyBlock(static_cast<unsigned char*>(table), *record, Direction::Store);
}

// The record is const, yet the memory its values pointer names is written.
void loadArrayBlock(const void* table, const ArrayBlockRecord* record) {
    // The table is only read; the shared loop takes it mutable.
    if (record != nullptr)
        copyBlock(static_cast<unsigned char*>(const_cast<void*>(table)), *record, Direction::Load);
}

void storeArrayElement64(uint64_t* table, const ArrayElement64Record* record) {
    if (record != nullptr) table[record->index] = record->value;
}

void loadArrayElement64(const uint64_t* table, ArrayElement64Record* record) {
    if (record != nullptr) record->value = table[record->index];
}

int32_t storeArrayBlockChecked(std::span<uint32_t> table, const ArrayBlockRecord* record) {
    const int32_t status = checkBlock(table.size(), record);
    if (status == 0) storeArrayBlock(table.data(), record);
    return status;
}

int32_t loadArrayBlockChecked(std::span<const uint32_t> table, const ArrayBlockRecord* record) {
    const int32_t status = checkBlock(table.size(), record);
    if (status == 0) loadArrayBlock(table.data(), record);
    return status;
}

}  // namespace veko::design
