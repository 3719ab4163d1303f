/*
 * Checks the parameter lists of the line-scan deliverables: which name stands at which cell, how
 * many names each module has, and how a kind, camera and index lead back to a cell. A list runs
 * through the cameras' image paths, the board names, the camera settings and the trigger process,
 * and the layout tests compute the run boundaries from that order. Further tests cover the common
 * entry point, first use from several threads, and the directions and value types of the kinds.
 * The lists are reached through const references, so the tests do not depend on one another's
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "design/DesignParameters.h"
#include "support/Deliverables.h"
#include "unit/design/NameListTesting.h"

namespace veko::design {
namespace {

using testing::contains;
using testing::readLines;

const DesignParameterList& lineScanListOf(VariantId id) { return designParameters(id); }

// Accessor members of the line-scan cells: two for a parameter both written and read.
size_t lineScanAccessorMembers(const DesignParameterList& list) {
    // Cells whose kind has no line-scan accessor add nothing, so the sum is not the list size:
    // Korvid has 362 cells but 216 members.
    size_t members = 0;
    for (size_t cell = 0; cell < list.size(); ++cell)
        if (isLineScanAccessorKind(list.kindIndex(cell)))
            members += list.kind(cell).direction == ZoDirection::ReadWrite ? 2 : 1;
    return members;
}

// Camera processes count from 0 and the trigger process follows the last of them. With Korvid's
// four cameras, process(3) is the last camera and process(4) the trigger; the board names use
// process 0.
std::string process(int32_t number) { return "Device1_Process" + std::to_string(number) + "_"; }

TEST(LineScanNames, KorvidMatchesTheHandWrittenListCellByCell) {
    const auto expected = readLines(VEKO_FIXTURES_DIR "/design/korvid-names.txt");
    // readLines returns an empty list for a file it cannot open, so this count also stops the test
    // when the fixture is missing. It drops blank lines, which therefore do not shift the cell
    // numbers.
    ASSERT_EQ(expected.size(), 362u);
    const DesignParameterList& korvid = lineScanListOf(VariantId::Korvid);
    ASSERT_EQ(korvid.size(), expected.size());
    for (size_t cell = 0; cell < expected.size(); ++cell) EXPECT_EQ(korvid.name(cell), expected[cell]) << "cell " << cell;
}

// Per deliverable: cells, trigger process, names of one camera's image path and settings
// run, and the first cell of each run.
struct Runs {
    VariantId id;
    size_t cells;
    // Also the number of cameras, because the trigger process is numbered right after camera
    // processes 0 to n - 1.
    int32_t triggerProcess;
    // Both are counts for one camera. The debounce prescaler that all cameras share lies inside
    // the settings run but is not counted here.
    size_t imagePath, settings;
};

// Colour adds two lookup tables to the image path (23 against 21) and three white balance
// coefficients to the settings (52 against 49). Each memory bank after the first adds one fill
// level to the settings, and Tumbrik has no lookup-table enable, hence its 49 + 3 - 1 = 51.
constexpr Runs kRuns[] = {
    {VariantId::Korvid, 362, 4, 23, 52}, {VariantId::Hennox, 342, 4, 21, 49}, {VariantId::Wendral, 208, 2, 23, 52},
    {VariantId::Fuxley, 200, 2, 21, 50}, {VariantId::Eldmoor, 134, 1, 23, 55}, {VariantId::Tumbrik, 128, 1, 21, 51},
};

TEST(LineScanNames, CellCountsRunsAndUniquenessPerDeliverable) {
    for (const Runs& row : kRuns) {
        const DesignParameterList& list = lineScanListOf(row.id);
        SCOPED_TRACE(findVariant(row.id)->name);
        const auto n = static_cast<size_t>(row.triggerProcess);
        ASSERT_EQ(list.cameras(), row.triggerProcess);
        ASSERT_EQ(list.size(), row.cells);
        // The constants are 14 board names, the one shared debounce prescaler, and a trigger run
        // of two names per camera plus 39. For Korvid that is 4 * (23 + 52) + 14 + 1 + 8 + 39 =
        // 362.
        ASSERT_EQ(row.cells, n * (row.imagePath + row.settings) + 14 + 1 + 2 * n + 39);

        // For Korvid the board names start at 4 * 23 = 92, the settings at 92 + 14 = 106 and the
        // trigger run at 106 + 4 * 52 + 1 = 315. The names on both sides of each boundary are
        // checked below, so a run that is one cell too long or too short shows up where it
        // happens.
        const size_t board = n * row.imagePath;
        const size_t settings = board + 14;
        const size_t trigger = settings + n * row.settings + 1;
        EXPECT_EQ(list.name(0), "Device1_Process0_Buffer_0_SensorWidth");
        EXPECT_EQ(list.name(board - 1), process(row.triggerProcess - 1) + "ImageHeight_ImageHeight");
        EXPECT_EQ(list.name(board), "Device1_Process0_AppletProperties_AppletUid");
        EXPECT_EQ(list.name(settings - 1), "Device1_Process0_BoardStatus_FpgaDNA");
        EXPECT_EQ(list.name(settings), "Device1_Process0_Camera_Camera_TxTriggerPacketMode");
        EXPECT_EQ(list.name(trigger - 1), process(row.triggerProcess - 1) + "Trigger_Trigger_SoftwareTrgInput");
        EXPECT_EQ(list.name(trigger),
                  process(row.triggerProcess) + "Trigger_OutputMapping_CamTrigger0_SelectTrigger_SelectSignal_Select");
        EXPECT_EQ(list.names().back(),
                  process(row.triggerProcess) + "Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert");

        // The trigger process: its whole run and the one name in the settings run.
        const std::string triggerPrefix = process(row.triggerProcess);
        const auto inTrigger = std::count_if(list.names().begin(), list.names().end(), [&](const std::string& name) {
            return name.rfind(triggerPrefix, 0) == 0;
        });
        // One more than the trigger run holds: Korvid has 47 names from cell 315 on, and the
        // debounce prescaler at cell 207 makes 48.
        EXPECT_EQ(static_cast<size_t>(inTrigger), 2 * n + 40);
        for (size_t cell = trigger; cell < list.size(); ++cell) EXPECT_EQ(list.name(cell).rfind(triggerPrefix, 0), 0u);
        const int32_t debounce = list.cell(Zo::Trigger_Inputs_Debounce8_Prescale_Period, 0);
        EXPECT_EQ(list.name(static_cast<size_t>(debounce)), triggerPrefix + "Trigger_Inputs_Debounce8_Prescale_Period");
        // The shared cell directly follows camera 0's debouncing time, in the middle of the
        // settings run, so the settings after it stand one cell further on.
        EXPECT_EQ(list.name(static_cast<size_t>(debounce) - 1), "Device1_Process0_Trigger_Trigger_LineTrgDebouncingTime");

        // A set drops duplicates, so equal sizes mean that no name occurs twice.
        EXPECT_EQ(std::set<std::string>(list.names().begin(), list.names().end()).size(), list.size());
        for (const std::string& name : list.names()) {
            EXPECT_EQ(name.rfind("Device1_Process", 0), 0u) << name;
            // A brace in a finished name would be a pattern placeholder that was never filled in.
            EXPECT_EQ(name.find_first_of("{}"), std::string::npos) << name;
        }
    }
}

// The module a name is counted by: the first level of its suffix, two for the trigger.
std::string moduleOf(const std::string& name) {
    // The search starts behind "Device1_Process", so the first underscore found is the one after
    // the process number, however many digits that has. In
    // "Device1_Process4_Trigger_Inputs_InputStatus_Status" the suffix starts at 17 and first is
    // 24; the next underscore is at 31, which gives "Trigger_Inputs".
    const size_t suffix = name.find('_', std::string("Device1_Process").size()) + 1;
    const size_t first = name.find('_', suffix);
    std::string module = name.substr(suffix, first - suffix);
    if (module == "Trigger") module = name.substr(suffix, name.find('_', first + 1) - suffix);
    // The first level alone would read "Buffer", because the 0 is a level of its own; the table
    // lists it as "Buffer_0".
    if (module == "Buffer") module = "Buffer_0";
    return module;
}

TEST(LineScanNames, NamesPerModule) {
    const VariantId order[] = {VariantId::Korvid, VariantId::Hennox, VariantId::Wendral,
                               VariantId::Fuxley, VariantId::Eldmoor, VariantId::Tumbrik};
    // The columns follow order[], so both must be changed together. Most rows grow with the camera
    // count, while the board and some trigger rows stay fixed; Trigger_OutputMapping is a mix, 20
    // names plus two per camera, hence 28, 24 and 22.
    const std::map<std::string, std::array<size_t, 6>> table = {
        {"Buffer_0", {48, 48, 24, 26, 15, 15}},
        {"OutputFormat", {8, 8, 4, 4, 2, 2}},
        {"CameraSimulator", {60, 60, 30, 30, 15, 15}},
        {"LookupTable", {16, 8, 8, 4, 4, 1}},
        {"WhiteBalance", {12, 0, 6, 0, 3, 0}},
        {"ImageSelector", {8, 8, 4, 4, 2, 2}},
        {"ImageHeight", {4, 4, 2, 2, 1, 1}},
        {"Camera", {4, 4, 2, 2, 1, 1}},
        {"Overflow", {4, 4, 2, 2, 1, 1}},
        {"Trigger_Trigger", {124, 124, 62, 62, 31, 31}},
        {"Trigger_InputSignal", {12, 12, 6, 6, 3, 3}},
        {"AppletProperties", {2, 2, 2, 2, 2, 2}},
        {"BoardStatus", {12, 12, 12, 12, 12, 12}},
        {"Trigger_OutputMapping", {28, 28, 24, 24, 22, 22}},
        {"Trigger_Inputs", {2, 2, 2, 2, 2, 2}},
        {"Trigger_Analyzer", {14, 14, 14, 14, 14, 14}},
        {"Trigger_Events", {4, 4, 4, 4, 4, 4}},
    };
    for (size_t column = 0; column < std::size(order); ++column) {
        SCOPED_TRACE(findVariant(order[column])->name);
        std::map<std::string, size_t> counted;
        for (const std::string& name : lineScanListOf(order[column]).names()) ++counted[moduleOf(name)];
        for (const auto& [module, counts] : table) {
            // Indexing adds a zero entry for a module that the list lacks, which is how the gray
            // variants match their 0 for WhiteBalance. Erasing it afterwards leaves in the map
            // only modules that the table does not name.
            EXPECT_EQ(counted[module], counts[column]) << module;
            counted.erase(module);
        }
        for (const auto& [module, count] : counted) EXPECT_EQ(count, 0u) << "module outside the table: " << module;
    }
}

TEST(LineScanNames, SpotCells) {
    // Many of these cells sit at the edge of a run: Korvid 91, 314 and 361 end the image paths,
    // the settings and the trigger run, Wendral 165 starts its trigger run, and Hennox 20 and 21
    // are the step from camera 0 to camera 1.
    const struct {
        VariantId id;
        size_t cell;
        const char* name;
    } spots[] = {
        {VariantId::Korvid, 0, "Device1_Process0_Buffer_0_SensorWidth"},
        {VariantId::Korvid, 91, "Device1_Process3_ImageHeight_ImageHeight"},
        {VariantId::Korvid, 194, "Device1_Process0_Trigger_Trigger_LineTrgInSourceA"},
        {VariantId::Korvid, 201, "Device1_Process3_Trigger_InputSignal_LineTrgInSourceA_Input_Select"},
        {VariantId::Korvid, 207, "Device1_Process4_Trigger_Inputs_Debounce8_Prescale_Period"},
        {VariantId::Korvid, 314, "Device1_Process3_Trigger_Trigger_SoftwareTrgInput"},
        {VariantId::Korvid, 343, "Device1_Process4_Trigger_Inputs_InputStatus_Status"},
        {VariantId::Korvid, 361, "Device1_Process4_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert"},
        {VariantId::Hennox, 17, "Device1_Process0_LookupTable_LookupTable_LUTcontent"},
        {VariantId::Hennox, 20, "Device1_Process0_ImageHeight_ImageHeight"},
        {VariantId::Hennox, 21, "Device1_Process1_Buffer_0_SensorWidth"},
        {VariantId::Eldmoor, 66, "Device1_Process1_Trigger_Inputs_Debounce8_Prescale_Period"},
        {VariantId::Wendral, 165, "Device1_Process2_Trigger_OutputMapping_CamTrigger0_SelectTrigger_SelectSignal_Select"},
    };
    for (const auto& spot : spots)
        EXPECT_EQ(lineScanListOf(spot.id).name(spot.cell), spot.name) << findVariant(spot.id)->name << " cell " << spot.cell;
}

TEST(LineScanNames, MemoryBanksLookupTablesAndColourFollowTheRecord) {
    // Two banks: widths of bank 0 only, one fill level per bank, right after the overflow.
    const DesignParameterList& fuxley = lineScanListOf(VariantId::Fuxley);
    const auto overflow = static_cast<size_t>(fuxley.cell(Zo::Overflow_OverflowOccurred, 1));
    EXPECT_EQ(std::vector<std::string>(fuxley.names().begin() + overflow, fuxley.names().begin() + overflow + 3),
              (std::vector<std::string>{"Device1_Process1_Overflow_OverflowOccurred",
                                        "Device1_Process1_Buffer_0_DRAM_DRAM_A_0_FillLevel",
                                        "Device1_Process1_Buffer_0_DRAM_DRAM_A_1_FillLevel"}));
    EXPECT_TRUE(contains(fuxley, "Device1_Process0_Buffer_0_DRAM_DRAM_A_0_RamAddressWidth"));
    EXPECT_TRUE(contains(fuxley, "Device1_Process1_Buffer_0_DRAM_DRAM_A_0_RamDataWidth"));
    EXPECT_FALSE(contains(fuxley, "Device1_Process0_Buffer_0_DRAM_DRAM_A_1_RamAddressWidth"));
    // With several banks each fill level carries its bank number, and the name without a number
    // must be absent; Wendral below has that plain form.
    EXPECT_FALSE(contains(fuxley, "Device1_Process0_Buffer_0_DRAM_FillLevel"));
    EXPECT_TRUE(contains(lineScanListOf(VariantId::Tumbrik), "Device1_Process0_Buffer_0_DRAM_DRAM_A_3_FillLevel"));
    EXPECT_TRUE(contains(lineScanListOf(VariantId::Wendral), "Device1_Process1_Buffer_0_DRAM_FillLevel"));

    // Tumbrik: no lookup-table enable, trigger process 1.
    const DesignParameterList& tumbrik = lineScanListOf(VariantId::Tumbrik);
    // A kind that the variant lacks gives -1, so a result must be checked before it is used as an
    // index.
    EXPECT_EQ(tumbrik.cell(Zo::LookupTable_EnableLUT_Value, 0), -1);
    for (const std::string& name : tumbrik.names()) EXPECT_EQ(name.find("EnableLUT"), std::string::npos) << name;
    EXPECT_TRUE(contains(tumbrik, "Device1_Process1_Trigger_OutputMapping_CamTrigger0_SelectTrigger_Polarity_Invert"));
    EXPECT_FALSE(contains(tumbrik, "Device1_Process1_Trigger_OutputMapping_CamTrigger1_SelectTrigger_Polarity_Invert"));
    EXPECT_GE(lineScanListOf(VariantId::Fuxley).cell(Zo::LookupTable_EnableLUT_Value, 1), 0);

    // RGB: red, blue, green, then the lookup-table enable; gray: neither white balance nor colour tables.
    const DesignParameterList& wendral = lineScanListOf(VariantId::Wendral);
    // Here the cells are grouped by kind: red of camera 1 comes before blue of camera 0. The image
    // path is grouped by camera instead, all of process 0 before process 1.
    EXPECT_LT(wendral.cell(Zo::White_RedCoefficient, 1), wendral.cell(Zo::White_BlueCoefficient, 0));
    EXPECT_LT(wendral.cell(Zo::White_BlueCoefficient, 1), wendral.cell(Zo::White_GreenCoefficient, 0));
    EXPECT_LT(wendral.cell(Zo::White_GreenCoefficient, 1), wendral.cell(Zo::LookupTable_EnableLUT_Value, 0));
    EXPECT_EQ(wendral.name(static_cast<size_t>(wendral.cell(Zo::LookupTable_LUTcontent, 1, 2))),
              "Device1_Process1_LookupTable_B_LUTcontent");
    const DesignParameterList& hennox = lineScanListOf(VariantId::Hennox);
    EXPECT_EQ(hennox.cell(Zo::White_RedCoefficient, 0), -1);
    // Index 1 would be a second colour table; a gray variant has just the table at index 0.
    EXPECT_EQ(hennox.cell(Zo::LookupTable_LUTcontent, 0, 1), -1);
    // No area-only name in a line list.
    for (const VariantDescriptor& v : lineScanVariants())
        for (const std::string& name : lineScanListOf(v.id).names())
            EXPECT_TRUE(name.find("TriggerCam") == std::string::npos && name.find("Buffer_0_YOffset") == std::string::npos &&
                        name.find("Bayer") == std::string::npos)
                << name;
}

TEST(LineScanCells, EveryCellIsFoundByItsKindCameraAndIndex) {
    for (const VariantDescriptor& v : lineScanVariants()) {
        const DesignParameterList& list = lineScanListOf(v.id);
        // Going from a cell to its kind, camera and index and back must end at the same cell. Two
        // cells sharing all three values would fail here, since a lookup can return only one of
        // them.
        for (size_t cell = 0; cell < list.size(); ++cell)
            ASSERT_EQ(list.cell(list.kindIndex(cell), list.camera(cell), list.index(cell)), static_cast<int32_t>(cell))
                << v.name << " " << list.name(cell);
    }
    const DesignParameterList& korvid = lineScanListOf(VariantId::Korvid);
    // A trigger-process parameter of the whole unit is one cell for every camera.
    EXPECT_EQ(korvid.cell(Zo::Trigger_OutputMapping_SelectGPO_Select_Polarity_Invert, 3, 7),
              korvid.cell(Zo::Trigger_OutputMapping_SelectGPO_Select_Polarity_Invert, 0, 7));
    // The outputs are indexed 0 to 7, so 8 is the first index outside the run and must not spill
    // into the next kind's cells.
    EXPECT_EQ(korvid.cell(Zo::Trigger_OutputMapping_SelectGPO_Select_Polarity_Invert, 0, 8), -1);
    EXPECT_EQ(korvid.cell(Zo::Trigger_Analyzer_Analyzer_PeriodMin, 0, 2), -1);
    EXPECT_EQ(korvid.name(static_cast<size_t>(korvid.cell(Zo::Trigger_OutputMapping_CamTrigger_SelectTrigger_Polarity_Invert, 2))),
              "Device1_Process4_Trigger_OutputMapping_CamTrigger2_SelectTrigger_Polarity_Invert");
    EXPECT_EQ(lineScanListOf(VariantId::Wendral).cell(Zo::Trigger_Trigger_ExsyncPeriod, 2), -1);  // no third camera
    // An area list has no line kind, a line list no area-only kind.
    EXPECT_EQ(designParameters(VariantId::Melrun).cell(Zo::Trigger_Trigger_ExsyncPeriod, 0), -1);
    EXPECT_EQ(korvid.cell(Zo::Buffer_0_YOffset, 0), -1);
}

TEST(LineScanCells, OneEntryPointForEveryDeliverable) {
    for (const VariantDescriptor& v : allVariants()) {
        EXPECT_NE(designParameters(v.id).size(), 0u) << v.name;
        ASSERT_NE(designNameSettings(v.id), nullptr);
        EXPECT_EQ(designNameSettings(v.id)->cameras, v.cameraProcesses);
    }
    // An unknown id gets one shared fallback list by reference, recognised by its address, so
    // callers need no null check. The settings lookup returns a null pointer instead, which its
    // callers must test for.
    EXPECT_EQ(&designParameters(static_cast<VariantId>(15)), &noDesignParameters());
    EXPECT_EQ(&designParameters(static_cast<VariantId>(-1)), &noDesignParameters());
    EXPECT_EQ(designNameSettings(static_cast<VariantId>(99)), nullptr);
}

TEST(LineScanCells, ListsAreBuiltOnceWhenAskedFromSeveralThreads) {
    // Sized before the threads start, so each thread writes its own slot and the vector never
    // reallocates; no lock is needed.
    std::vector<const DesignParameterList*> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = &designParameters(t % 2 ? VariantId::Eldmoor : VariantId::Hennox); });
    // Joining first makes the threads' writes visible before the slots are read.
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < seen.size(); ++t) {
        // Slots 0 and 1 are the references: even threads asked for Hennox (342 cells), odd ones
        // for Eldmoor (134). Equal addresses mean that no thread was given a list of its own.
        EXPECT_EQ(seen[t], seen[t % 2]);
        EXPECT_EQ(seen[t]->size(), t % 2 ? 134u : 342u);
    }
}

TEST(LineScanKinds, EachNameHasOneKindAndAreaKindsKeepTheirPlace) {
    // A kind names the same parameter in both sensor types: no pattern twice.
    std::set<std::string> patterns;
    for (const ZoKind& kind : zoKinds()) EXPECT_TRUE(patterns.insert(kind.pattern).second) << kind.pattern;
    // The common table is the area kinds followed by the line-only kinds, so a Zo value serves
    // directly as an index into it.
    EXPECT_EQ(zoKinds().size(), areaScanZoKinds().size() + lineScanOnlyZoKinds().size());
    EXPECT_EQ(areaScanZoKinds().size(), kAreaScanKindCount);
    // The first line-only kind must sit right behind the area kinds. An area kind added to the
    // enum without raising the count would break this.
    EXPECT_EQ(static_cast<size_t>(Zo::Trigger_Trigger_YOffset), kAreaScanKindCount);
    // Comparing the ids at two positions shows that enum and table agree; an entry added to only
    // one of them would shift those after it.
    EXPECT_STREQ(zoKinds()[static_cast<size_t>(Zo::Trigger_TriggerCam_OutputEvent_Select_Select)].id,
                 "Trigger_TriggerCam_OutputEvent_Select_Select");
    EXPECT_STREQ(zoKinds()[static_cast<size_t>(Zo::Trigger_Events_SelectCustomSignalEvent_Polarity_Invert)].id,
                 "Trigger_Events_SelectCustomSignalEvent_Polarity_Invert");
}

// Accessor members of the line-scan design (a writer and a reader count as two),
// writers and readers among them.
TEST(LineScanAccessorMembers, CountsPerDeliverable) {
    const struct {
        VariantId id;
        size_t members, writers, readers;
    } table[] = {
        {VariantId::Korvid, 216, 198, 18}, {VariantId::Hennox, 196, 178, 18}, {VariantId::Wendral, 128, 114, 14},
        {VariantId::Fuxley, 118, 104, 14}, {VariantId::Eldmoor, 84, 72, 12},  {VariantId::Tumbrik, 79, 67, 12},
    };
    for (const auto& row : table) {
        const DesignParameterList& list = lineScanListOf(row.id);
        SCOPED_TRACE(findVariant(row.id)->name);
        EXPECT_EQ(lineScanAccessorMembers(list), row.members);
        size_t writers = 0, readers = 0;
        for (size_t cell = 0; cell < list.size(); ++cell) {
            if (!isLineScanAccessorKind(list.kindIndex(cell))) continue;
            // A ReadWrite cell passes both tests and is counted once on each side, in step with
            // the two that lineScanAccessorMembers adds for it.
            writers += list.kind(cell).direction != ZoDirection::Read;
            readers += list.kind(cell).direction != ZoDirection::Write;
        }
        EXPECT_EQ(writers, row.writers);
        EXPECT_EQ(readers, row.readers);
    }
    // A kind can have cells in a line-scan list and still have no accessor.
    EXPECT_FALSE(isLineScanAccessorKind(static_cast<uint16_t>(Zo::Buffer_0_DRAM_FillLevel)));
    // The index just past the last kind must be answered with false and not read beyond the table.
    EXPECT_FALSE(isLineScanAccessorKind(static_cast<uint16_t>(zoKinds().size())));
}

// Directions and value types of the line-only kinds as the callers use them.
TEST(LineScanKinds, DirectionsAndValueTypes) {
    const struct {
        Zo kind;
        ZoDirection direction;
        int32_t valueType;
    } table[] = {
        {Zo::Trigger_Trigger_EncoderCompensationCount, ZoDirection::ReadWrite, 2},
        {Zo::Trigger_Trigger_ImgTrgIsBusy, ZoDirection::Read, 2},
        {Zo::Trigger_Trigger_LineTrgDebouncingTime, ZoDirection::Write, 5},
        {Zo::Trigger_Trigger_ImgTrgDebouncingTime, ZoDirection::Write, 5},
        {Zo::Trigger_Trigger_ExsyncPeriod, ZoDirection::Write, 5},
        {Zo::Trigger_Trigger_Exsync2Delay, ZoDirection::Write, 5},
        {Zo::Trigger_Trigger_ImgTrgDelay, ZoDirection::Write, 2},
        {Zo::ImageHeight_ImageHeight, ZoDirection::Write, 2},
        {Zo::Trigger_Inputs_Debounce8_Prescale_Period, ZoDirection::Write, 2},
        {Zo::Trigger_Inputs_InputStatus_Status, ZoDirection::Read, 2},
        {Zo::Trigger_Analyzer_Analyzer_PeriodCurrent, ZoDirection::Read, 5},
        {Zo::Trigger_Analyzer_Analyzer_PulseCountSignal_Status, ZoDirection::Read, 2},
        {Zo::Trigger_Analyzer_Difference_Status, ZoDirection::Read, 3},
        {Zo::Trigger_Analyzer_Clear_Value, ZoDirection::Write, 2},
        {Zo::LookupTable_LUTcontent, ZoDirection::Write, 0x1000},
        {Zo::White_GreenCoefficient, ZoDirection::Write, 5},
    };
    for (const auto& row : table) {
        // The enum value is the index, so a kind out of place would be compared with another
        // kind's direction and type; the printed id shows which entry was really read.
        const ZoKind& kind = zoKinds()[static_cast<size_t>(row.kind)];
        EXPECT_EQ(kind.direction, row.direction) << kind.id;
        EXPECT_EQ(kind.valueType, row.valueType) << kind.id;
    }
}

}  // namespace
}  // namespace veko::design
