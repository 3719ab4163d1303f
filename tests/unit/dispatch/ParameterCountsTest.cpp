// The counts of every deliverable, as the system's description gives them, against what the
// rows make of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/Deliverables.h"
#include "support/Families.h"
#include "dispatch/DefaultsPass.h"
#include "handlers/ParameterTable.h"
#include "handlers/SdkParameterCache.h"

namespace veko {
namespace {

// In every area-scan row cells equals settable, because each settable parameter owns one cache
// cell, and ids exceeds settable by 56.
struct Counts {
    VariantId id;
    size_t cells;     // cache cells of one camera process
    size_t ids;       // ids of one process's block
    size_t settable;  // of them settable; the rest read-only
    size_t defaults;  // calls of the defaults pass per process
};

constexpr Counts kCounts[] = {
    {VariantId::Tovika, 107, 163, 107, 79}, {VariantId::Melrun, 107, 163, 107, 79},
    {VariantId::Pashel, 102, 158, 102, 76}, {VariantId::Zumbrel, 106, 162, 106, 78},
    {VariantId::Ostavin, 107, 163, 107, 79}, {VariantId::Jerrik, 102, 158, 102, 76},
    {VariantId::Nobrath, 106, 162, 106, 78}, {VariantId::Ivotek, 107, 163, 107, 79},
    {VariantId::Yarrowin, 101, 157, 101, 75},
};

// Whether an id can be set is a property of its row, and several entries may share a row, so
// entries are counted here rather than distinct rows.
size_t settableCount(const handlers::ParameterTable& table) {
    return static_cast<size_t>(std::count_if(table.entries().begin(), table.entries().end(),
                                             [](const handlers::TableEntry& e) { return e.row->settable; }));
}

// Adds each cell's element count, so an indexed cell weighs as much as the number of ids it
// serves. That makes the sum comparable with the settable ids of the table.
size_t presentCells(const VariantDescriptor& variant) {
    size_t cells = 0;
    for (const CellInfo& cell : cacheCells())
        if (isPresentIn(cell, variant)) cells += cell.count;
    return cells;
}

// Takes the cell count from the cell list, the id counts from the parameter table and the call
// count from the defaults pass. A parameter added in only one of these places breaks one
// expectation while the others still hold.
TEST(ParameterCounts, PerDeliverable) {
    for (const Counts& row : kCounts) {
        const VariantDescriptor& variant = *findVariant(row.id);
        SCOPED_TRACE(variant.name);
        const handlers::ParameterTable table(variant, test::topicsOf(variant));
        EXPECT_EQ(presentCells(variant), row.cells);
        EXPECT_EQ(table.entries().size(), row.ids);
        EXPECT_EQ(settableCount(table), row.settable);
        // The read-only remainder is the same for each area-scan deliverable: 163 - 107 for
        // Tovika, 158 - 102 for Pashel and 157 - 101 for Yarrowin all give 56.
        EXPECT_EQ(table.entries().size() - settableCount(table), 56u);
        // Fewer calls than settable ids are expected: with 79 calls for Tovika's 107 settable ids,
        // at least 28 of them get no call and keep the start value of their cell.
        EXPECT_EQ(dispatch::defaultCalls(variant, table, test::defaultsOf(variant)).size(), row.defaults);
    }
}

// The line-scan deliverables: their cells (shadows included), their ids (the description
// parameter among them), the settable ones and the calls of their defaults pass.
constexpr Counts kLineCounts[] = {
    {VariantId::Korvid, 111, 166, 111, 87}, {VariantId::Hennox, 106, 161, 106, 84},
    {VariantId::Wendral, 111, 166, 111, 87}, {VariantId::Fuxley, 106, 161, 106, 84},
    {VariantId::Eldmoor, 111, 166, 111, 87}, {VariantId::Tumbrik, 105, 160, 105, 83},
};

// The read-only remainder is not asserted on its own here, but the rows fix it at 55 (166 - 111,
// 161 - 106, 160 - 105), one less than for the area-scan deliverables.
TEST(ParameterCounts, PerLineScanDeliverable) {
    for (const Counts& row : kLineCounts) {
        const VariantDescriptor& variant = *findVariant(row.id);
        SCOPED_TRACE(variant.name);
        const handlers::ParameterTable table(variant, test::topicsOf(variant));
        EXPECT_EQ(presentCells(variant), row.cells);
        EXPECT_EQ(table.entries().size(), row.ids);
        EXPECT_EQ(settableCount(table), row.settable);
        EXPECT_EQ(dispatch::defaultCalls(variant, table, test::defaultsOf(variant)).size(), row.defaults);
    }
}

// Every settable parameter has its own cell, and every cell serves one settable parameter.
TEST(ParameterCounts, SettableParametersAndCellsMatchOneToOne) {
    for (const VariantDescriptor& variant : areaScanVariants()) {
        SCOPED_TRACE(variant.name);
        const handlers::ParameterTable table(variant, test::topicsOf(variant));
        // The key needs the index as well as the cell, since the elements of an indexed parameter
        // share one Cell value and differ only in their index.
        std::set<std::pair<Cell, uint32_t>> cells;
        for (const handlers::TableEntry& entry : table.entries()) {
            EXPECT_EQ(entry.row->settable, entry.row->cell != Cell::None) << entry.name;
            // Looks the id up and goes back through the position found, so two entries with the
            // same id, or a lookup that lands on a neighbour, would show here.
            EXPECT_EQ(table.entry(table.find(entry.id)).id, entry.id);
            // Read-only entries all carry Cell::None and would collide with each other in the set.
            if (entry.row->cell == Cell::None) continue;
            EXPECT_TRUE(cells.insert({entry.row->cell, entry.index}).second) << entry.name;
            // The cell's first id is compared with the id of the row, not of the entry, because
            // later elements of an indexed parameter have ids of their own.
            EXPECT_EQ(cellInfo(entry.row->cell).firstId, entry.row->id) << entry.name;
        }
        // The insertions above rule out two parameters on one cell element; the equal count rules
        // out a present element that no parameter serves.
        EXPECT_EQ(cells.size(), presentCells(variant));
    }
}

// A negative result of find means unknown, and zero or above is a position in the table. The ids
// tried include zero, negatives and both ends of the int32_t range.
TEST(ParameterCounts, IdsOutsideTheTableAreNotFound) {
    const handlers::ParameterTable table(*findVariant(VariantId::Zumbrel), test::topicsOf(*findVariant(VariantId::Zumbrel)));
    for (int32_t id : {0, -1, 1, 99, 200222, 12030, 300001, 1000000, 2000001, 1 << 20, INT32_MIN, INT32_MAX})
        EXPECT_LT(table.find(id), 0) << id;
    EXPECT_GE(table.find(100), 0);
    EXPECT_GE(table.find(24114), 0);  // the description parameter, read-only
}

// Start values of the cells by family; the defaults pass gives the same values where it
// sets a cell, so the cache reads alike after a start with or without it.
TEST(ParameterCounts, CellStartValuesByFamily) {
    struct Family {
        VariantId id;
        uint32_t pixelFormat, format, gpo1, front1;
        size_t redEntries, grayEntries;
    };
    // Each of these designs fills just one kind of lookup table: Tovika has 4096 red entries and
    // no gray ones, Jerrik 16384 gray entries and no red ones.
    const Family families[] = {
        {VariantId::Tovika, 785, 2, 64, 64, 4096, 0},   {VariantId::Melrun, 1025, 2, 64, 64, 16384, 0},
        {VariantId::Jerrik, 257, 3, 61, 64, 0, 16384},  {VariantId::Nobrath, 785, 2, 61, 61, 16384, 0},
        {VariantId::Yarrowin, 257, 3, 61, 61, 0, 65536},
    };
    for (const Family& f : families) {
        const VariantDescriptor& variant = *findVariant(f.id);
        SCOPED_TRACE(variant.name);
        // Built from the variant alone with no defaults pass run, so the values below are the ones
        // construction gives.
        const SdkParameterCache cache(variant);
        EXPECT_EQ(cache.pixelFormat, f.pixelFormat);
        EXPECT_EQ(cache.format, f.format);
        EXPECT_EQ(cache.triggerOutSelect[1], f.gpo1);
        EXPECT_EQ(cache.triggerOutSelect[9], f.front1);
        EXPECT_EQ(cache.lutValueRed.size(), f.redEntries);
        EXPECT_EQ(cache.lutValue.size(), f.grayEntries);
        // From here on the expected values do not depend on the family.
        EXPECT_EQ(cache.timeout, 1000000u);
        EXPECT_EQ(cache.imgSelectPeriod, 1u);
        EXPECT_EQ(cache.triggerCameraGpo[7], 4u);
        EXPECT_EQ(cache.pulseFormGeneratorDownscale[3], 1u);
        EXPECT_EQ(cache.pulseFormGeneratorWidth[2], 4.0);
        EXPECT_EQ(cache.cameraSimulatorLineRate, 10240.0);
        EXPECT_EQ(cache.debugInsert, 1u);
        EXPECT_TRUE(cache.debugFile.empty());
    }
}

TEST(DefaultsPass, OrderOfTheWhiteBalanceGainsFollowsTheColour) {
    // Filters the calls of the defaults pass down to the three gains and keeps their order, which
    // is what the expectations compare.
    auto gains = [](VariantId id) {
        const VariantDescriptor& variant = *findVariant(id);
        const handlers::ParameterTable table(variant, test::topicsOf(variant));
        std::vector<parameters::SdkId> order;
        for (const dispatch::DefaultCall& call : dispatch::defaultCalls(variant, table, test::defaultsOf(variant)))
            if (call.id == parameters::SdkId::FG_SCALINGFACTOR_RED || call.id == parameters::SdkId::FG_SCALINGFACTOR_GREEN ||
                call.id == parameters::SdkId::FG_SCALINGFACTOR_BLUE)
                order.push_back(call.id);
        return order;
    };
    using parameters::SdkId;
    EXPECT_EQ(gains(VariantId::Tovika), (std::vector{SdkId::FG_SCALINGFACTOR_GREEN, SdkId::FG_SCALINGFACTOR_RED,
                                                     SdkId::FG_SCALINGFACTOR_BLUE}));
    EXPECT_EQ(gains(VariantId::Ivotek), (std::vector{SdkId::FG_SCALINGFACTOR_RED, SdkId::FG_SCALINGFACTOR_BLUE,
                                                     SdkId::FG_SCALINGFACTOR_GREEN}));
    EXPECT_TRUE(gains(VariantId::Pashel).empty());
    // The list begins with the timeout and ends with the output-event selection.
    const handlers::ParameterTable table(*findVariant(VariantId::Tovika), test::topicsOf(*findVariant(VariantId::Tovika)));
    const auto calls = dispatch::defaultCalls(*findVariant(VariantId::Tovika), table, test::defaultsOf(*findVariant(VariantId::Tovika)));
    EXPECT_EQ(calls.front().id, SdkId::FG_TIMEOUT);
    // Pins the middle of the list by position: a call added or removed among the first 37 shifts
    // this one, even when both ends stay right.
    EXPECT_EQ(calls[37].id, SdkId::FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR);
    EXPECT_EQ(calls.back().id, SdkId::FG_TRIGGER_OUTPUT_EVENT_SELECT);
}

}  // namespace
}  // namespace veko
