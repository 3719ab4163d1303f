/*
 * Checks the array records and the functions that copy between caller memory and a shadow table,
 * with plain vectors and arrays standing in as tables. A record names the entry or range, and a
 * store and a load take the same record, so most cases store, inspect the table, then load back.
 * The plain forms skip what they cannot copy; the checked forms also take the table's size into
 * account and answer 0 or -2070.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <vector>

#include "design/ShadowTable.h"

namespace veko::design {
namespace {

TEST(ArrayRecords, LayoutsAreFixedToTheByte) {
    EXPECT_EQ(sizeof(ArrayElementRecord), 8u);
    EXPECT_EQ(offsetof(ArrayElementRecord, value), 0u);
    EXPECT_EQ(sizeof(ArrayElement64Record), 16u);
    EXPECT_EQ(offsetof(ArrayElement64Record, index), 8u);
    // With values at 16, a size of 24 leaves eight bytes for the pointer, so this layout holds
    // only where pointers are 64 bits wide.
    EXPECT_EQ(sizeof(ArrayBlockRecord), 24u);
    EXPECT_EQ(offsetof(ArrayBlockRecord, count), 8u);
    EXPECT_EQ(offsetof(ArrayBlockRecord, values), 16u);
}

TEST(ShadowElements, StoreAndLoadTouchOnlyTheNamedEntry) {
    // The filler 7 makes stray writes countable: a null record must leave 4096 sevens, one stored
    // element exactly 4095.
    std::vector<uint32_t> table(4096, 7);
    storeArrayElement(table.data(), nullptr);
    EXPECT_EQ(std::count(table.begin(), table.end(), 7u), 4096);

    const ArrayElementRecord last{0x3fff, 4095};
    storeArrayElement(table.data(), &last);
    EXPECT_EQ(table[4095], 0x3fffu);
    EXPECT_EQ(std::count(table.begin(), table.end(), 7u), 4095);

    // For a load the index is input and the value output; starting at 0 shows that the value
    // really came from the table.
    ArrayElementRecord read{0, 4095};
    loadArrayElement(table.data(), &read);
    EXPECT_EQ(read.value, 0x3fffu);
    EXPECT_EQ(read.index, 4095u);
    loadArrayElement(table.data(), nullptr);

    std::array<uint64_t, 4> wide{};
    // The two 32-bit halves differ, so a truncated or swapped copy would not compare equal.
    const ArrayElement64Record element{0x0123456789abcdefull, 2, 0};
    storeArrayElement64(wide.data(), &element);
    ArrayElement64Record back{0, 2, 0};
    loadArrayElement64(wide.data(), &back);
    EXPECT_EQ(back.value, element.value);
    EXPECT_EQ(wide[1], 0u);
}

TEST(ShadowBlocks, StoreCopiesExactlyTheRange) {
    std::vector<uint32_t> table(16, 0);
    std::array<uint32_t, 3> values{7, 8, 9};
    ArrayBlockRecord block{FG_VALUE_TYPE_UINT32, 10, 3, 0, values.data()};
    storeArrayBlock(table.data(), &block);
    std::vector<uint32_t> expected(16, 0);
    expected[10] = 7, expected[11] = 8, expected[12] = 9;
    EXPECT_EQ(table, expected);

    std::array<uint32_t, 3> out{};
    // Only the buffer changes; start and count still select entries 10 to 12, the last being 10 +
    // 3 - 1.
    block.values = out.data();
    loadArrayBlock(table.data(), &block);
    EXPECT_EQ(out, values);
    EXPECT_EQ(blockLastIndex(block), 12u);
}

TEST(ShadowBlocks, CountZeroNullRecordAndForeignElementTypesCopyNothing) {
    std::vector<uint32_t> table(16, 5);
    ArrayBlockRecord empty{FG_VALUE_TYPE_UINT32, 3, 0, 0, nullptr};  // values never read
    storeArrayBlock(table.data(), &empty);
    loadArrayBlock(table.data(), &empty);
    storeArrayBlock(table.data(), nullptr);
    // Table and buffer hold different values, so a copy in either direction would show.
    for (int32_t type : {0, 6, 22, int32_t{FG_VALUE_TYPE_ARRAY_BLOCK}, int32_t{FG_VALUE_TYPE_ARRAY_ELEMENT}, -1}) {
        std::array<uint32_t, 2> values{1, 2};
        ArrayBlockRecord block{type, 0, 2, 0, values.data()};
        storeArrayBlock(table.data(), &block);
        loadArrayBlock(table.data(), &block);
        EXPECT_EQ(values, (std::array<uint32_t, 2>{1, 2})) << type;
    }
    EXPECT_EQ(table, std::vector<uint32_t>(16, 5));
}

TEST(ShadowBlocks, SixtyFourBitElementsKeepTheirBits) {
    std::array<uint64_t, 8> table{};
    std::array<double, 2> values{1.5, -0.25};
    ArrayBlockRecord block{FG_VALUE_TYPE_DOUBLE, 5, 2, 0, values.data()};
    storeArrayBlock(table.data(), &block);
    // Compares raw bits: a numeric conversion to an integer would leave 1 here instead.
    EXPECT_EQ(table[5], std::bit_cast<uint64_t>(1.5));
    std::array<double, 2> back{};
    block.values = back.data();
    loadArrayBlock(table.data(), &block);
    EXPECT_EQ(back, values);
    EXPECT_EQ(table[4], 0u);
    EXPECT_EQ(table[7], 0u);
}

// The checked forms that take records from outside.
TEST(ShadowBlocks, CheckedFormsRefuseWhatThePlainFormsWouldMisuse) {
    std::vector<uint32_t> table(16, 5);
    std::array<uint32_t, 4> values{1, 2, 3, 4};
    struct Case {
        int32_t type;
        uint32_t start, count;
        void* values;
        int32_t expected;
    } cases[] = {
        {FG_VALUE_TYPE_UINT32, 12, 4, values.data(), 0},
        {FG_VALUE_TYPE_INT32, 0, 0, nullptr, 0},
        {FG_VALUE_TYPE_ARRAY_ELEMENT, 0, 4, values.data(), -2070},  // copies nothing: not a success
        {FG_VALUE_TYPE_DOUBLE, 0, 2, values.data(), -2070},         // 64-bit elements in a 32-bit table
        {FG_VALUE_TYPE_UINT32, 0, 4, nullptr, -2070},
        {FG_VALUE_TYPE_UINT32, 13, 4, values.data(), -2070},
        {FG_VALUE_TYPE_UINT32, 0xffffffffu, 2, values.data(), -2070},
    };
    // A range may end exactly at the table's end (12 + 4 = 16) but not past it (13 + 4 = 17).
    // Start 0xffffffff with count 2 wraps to 1 in 32-bit arithmetic, yet must still be refused.
    for (const Case& c : cases) {
        // A fresh copy keeps an accepted store from reaching later cases and leaves the original
        // to compare refusals against.
        std::vector<uint32_t> copy = table;
        ArrayBlockRecord block{c.type, c.start, c.count, 0, c.values};
        EXPECT_EQ(storeArrayBlockChecked(copy, &block), c.expected) << c.type << " " << c.start;
        EXPECT_EQ(loadArrayBlockChecked(copy, &block), c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(copy, table);
        }
    }
    EXPECT_EQ(storeArrayBlockChecked(table, nullptr), -2070);
    EXPECT_EQ(loadArrayBlockChecked(table, nullptr), -2070);
}

}  // namespace
}  // namespace veko::design
