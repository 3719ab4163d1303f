/*
 * Pins the parameter name lists of the deliverables: their size and order, the directions of their
 * parameters and the places where their sections begin. A cell is a position in such a list, and
 * the tests go both ways between a cell and its triple of kind, camera and index. One list is
 * compared name by name with a fixture; the others are held by counts, section boundaries and spot
 * names. The lists are only read here, so no test depends on another having run first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "design/DesignParameters.h"
#include "support/Deliverables.h"
#include "unit/design/NameListTesting.h"

namespace veko::design {
namespace {

using testing::contains;
using testing::readLines;

// The list has to outlive the statement that asks for it: the tests keep it as a reference and
// loop directly over listOf(id).names().
const DesignParameterList& listOf(VariantId id) { return designParameters(id); }

TEST(DesignParameterNames, TovikaMatchesTheHandWrittenList) {
    const auto expected = readLines(VEKO_FIXTURES_DIR "/design/tovika_design_parameters.txt");
    // Stops here if the fixture is empty or has lost lines, before the comparison below prints two
    // long lists. That comparison covers order as well as content, so a swapped pair of names
    // fails too.
    ASSERT_EQ(expected.size(), 505u);
    EXPECT_EQ(listOf(VariantId::Tovika).names(), expected);
}

// Cells, writers, readers and parameters with both, per deliverable.
struct Counts {
    // A parameter with both directions is counted in writers, in readers and again in both, so
    // cells = writers + readers - both. For Tovika that is 440 + 110 - 45 = 505; a changed row
    // must still add up.
    VariantId id;
    size_t cells, writers, readers, both;
};

TEST(DesignParameterNames, CountsDirectionsAndUniquenessPerDeliverable) {
    const Counts table[] = {
        {VariantId::Tovika, 505, 440, 110, 45},  {VariantId::Melrun, 485, 420, 110, 45},
        {VariantId::Pashel, 465, 400, 110, 45},  {VariantId::Zumbrel, 265, 222, 66, 23},
        {VariantId::Ostavin, 261, 220, 64, 23},  {VariantId::Jerrik, 253, 210, 66, 23},
        {VariantId::Nobrath, 151, 121, 42, 12},  {VariantId::Ivotek, 152, 120, 44, 12},
        {VariantId::Yarrowin, 146, 114, 44, 12},
    };
    for (const Counts& row : table) {
        const DesignParameterList& list = listOf(row.id);
        const VariantDescriptor& variant = *findVariant(row.id);
        SCOPED_TRACE(variant.name);
        EXPECT_EQ(list.size(), row.cells);
        size_t writers = 0, readers = 0, both = 0;
        for (size_t cell = 0; cell < list.size(); ++cell) {
            const auto direction = list.kind(cell).direction;
            // Each comparison adds 0 or 1. Testing for "not Read" and "not Write" lets a ReadWrite
            // cell count on both sides.
            writers += direction != ZoDirection::Read;
            readers += direction != ZoDirection::Write;
            both += direction == ZoDirection::ReadWrite;
        }
        EXPECT_EQ(writers, row.writers);
        EXPECT_EQ(readers, row.readers);
        EXPECT_EQ(both, row.both);
        // A set drops duplicates, so equal sizes mean that no name occurs twice in the list.
        EXPECT_EQ(std::set<std::string>(list.names().begin(), list.names().end()).size(), list.size());
        for (const std::string& name : list.names()) {
            // rfind with position 0 can match only at the very start, which makes it a prefix
            // test. The next check fails on any brace left in a finished name.
            EXPECT_EQ(name.rfind("Device1_Process", 0), 0u) << name;
            EXPECT_EQ(name.find_first_of("{}"), std::string::npos) << name;
        }
    }
}

// Where each deliverable's four sections begin and end: image paths with trigger basics,
// board values, camera settings, trigger unit.
TEST(DesignParameterNames, SectionBoundariesPerDeliverable) {
    // a, c and d are the cell counts of the first, third and fourth section. The second, the board
    // values, has 14 cells in every deliverable and therefore no column. Tovika: 139 + 14 + 80 +
    // 272 = 505, the same total as in the counts table.
    struct Sections {
        VariantId id;
        size_t a, c, d;
        const char* lastOfC;
    } table[] = {
        {VariantId::Tovika, 139, 80, 272, "Device1_Process3_Bayer_White_BlueCoefficient"},
        {VariantId::Melrun, 119, 80, 272, "Device1_Process3_WhiteBalance_White_GreenCoefficient"},
        {VariantId::Pashel, 111, 68, 272, "Device1_Process3_LookupTable_EnableLUT_Value"},
        {VariantId::Zumbrel, 63, 40, 148, "Device1_Process1_Bayer_White_BlueCoefficient"},
        {VariantId::Ostavin, 59, 40, 148, "Device1_Process1_WhiteBalance_White_GreenCoefficient"},
        {VariantId::Jerrik, 55, 36, 148, "Device1_Process1_LookupTable_EnableLUT_Value"},
        {VariantId::Nobrath, 31, 20, 86, "Device1_Process0_Bayer_White_BlueCoefficient"},
        {VariantId::Ivotek, 29, 23, 86, "Device1_Process0_WhiteBalance_White_GreenCoefficient"},
        {VariantId::Yarrowin, 27, 19, 86, "Device1_Process0_ImageSelector_FG_IMG_SELECT_PHASE_Number"},
    };
    for (const Sections& row : table) {
        const DesignParameterList& list = listOf(row.id);
        const int32_t n = list.cameras();
        // Cameras take processes 0 to n - 1 and the trigger unit takes process n. With four
        // cameras the prefix is Device1_Process4_Trigger_ and the last camera inside it is
        // TriggerCam3.
        const std::string trigger = "Device1_Process" + std::to_string(n) + "_Trigger_";
        const std::string lastCamera = "TriggerCam" + std::to_string(n - 1);
        SCOPED_TRACE(findVariant(row.id)->name);
        // Must stop the test on a mismatch, because the positions below are computed from these
        // counts and could run past the end of a shorter list.
        ASSERT_EQ(list.size(), row.a + 14 + row.c + row.d);
        EXPECT_EQ(list.name(0), "Device1_Process0_Buffer_0_SensorWidth");
        // From here the first and last name of each section are checked in pairs across the
        // boundary. For Tovika the pairs are cells 138 and 139, 152 and 153, 232 and 233, and the
        // list ends at cell 504.
        EXPECT_EQ(list.name(row.a - 1), trigger + lastCamera + "_Generators_ClearDownscale_Mode");
        EXPECT_EQ(list.name(row.a), "Device1_Process0_AppletProperties_AppletUid");
        EXPECT_EQ(list.name(row.a + 13), "Device1_Process0_BoardStatus_FpgaDNA");
        EXPECT_EQ(list.name(row.a + 14), "Device1_Process0_Camera_Camera_TxTriggerPacketMode");
        EXPECT_EQ(list.name(row.a + 14 + row.c - 1), row.lastOfC);
        EXPECT_EQ(list.name(row.a + 14 + row.c), trigger + "TriggerCam0_Generators_Generator_MinimumPeriod_Number");
        EXPECT_EQ(list.names().back(), trigger + lastCamera + "_OutputEvent_Select_Select");
        // The trigger process holds the trigger unit and nothing else; no camera process holds any of it.
        for (const std::string& name : list.names())
            EXPECT_EQ(name.rfind(trigger, 0) == 0, name.find("_Trigger_") != std::string::npos) << name;
    }
}

TEST(DesignParameterNames, SpotNamesOfTheOtherDeliverables) {
    // The trigger process of a one-camera design is process 1.
    EXPECT_EQ(listOf(VariantId::Nobrath).name(23), "Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode");
    // With two or more cameras process 1 belongs to a camera and has buffers; here it is the
    // trigger process, so a buffer name under it would mean the numbering is off.
    for (const std::string& name : listOf(VariantId::Nobrath).names())
        EXPECT_EQ(name.find("Device1_Process1_Buffer"), std::string::npos);

    // Banked memory: widths of bank 0 only, a fill level per bank.
    const DesignParameterList& ivotek = listOf(VariantId::Ivotek);
    const int32_t overflow = ivotek.cell(Zo::Overflow_OverflowOccurred, 0);
    // A missing kind gives -1, which would put the iterators below in front of the list, so the
    // test has to end here in that case.
    ASSERT_GE(overflow, 0);
    const std::vector<std::string> group(ivotek.names().begin() + overflow, ivotek.names().begin() + overflow + 5);
    EXPECT_EQ(group, (std::vector<std::string>{"Device1_Process0_Overflow_OverflowOccurred",
                                               "Device1_Process0_Buffer_0_DRAM_DRAM_A_0_FillLevel",
                                               "Device1_Process0_Buffer_0_DRAM_DRAM_A_1_FillLevel",
                                               "Device1_Process0_Buffer_0_DRAM_DRAM_A_2_FillLevel",
                                               "Device1_Process0_Buffer_0_DRAM_DRAM_A_3_FillLevel"}));
    EXPECT_TRUE(contains(listOf(VariantId::Zumbrel), "Device1_Process1_Buffer_0_DRAM_DRAM_A_0_RamAddressWidth"));
    EXPECT_FALSE(contains(listOf(VariantId::Zumbrel), "Device1_Process1_Buffer_0_DRAM_DRAM_A_1_RamAddressWidth"));
    // Ostavin's names have no bank part: data width and fill level stand directly under DRAM.
    EXPECT_TRUE(contains(listOf(VariantId::Ostavin), "Device1_Process1_Buffer_0_DRAM_RamDataWidth"));
    EXPECT_TRUE(contains(listOf(VariantId::Ostavin), "Device1_Process1_Buffer_0_DRAM_FillLevel"));

    // White balance: green, red, blue in Bayer designs; red, blue, green in RGB designs.
    const auto first = [](VariantId id, Zo kind) { return listOf(id).cell(kind, 0); };
    // Cells are numbered in list order, so the smaller cell is the earlier name. Camera 0 stands
    // for the order within a design.
    EXPECT_LT(first(VariantId::Zumbrel, Zo::White_GreenCoefficient), first(VariantId::Zumbrel, Zo::White_RedCoefficient));
    EXPECT_LT(first(VariantId::Zumbrel, Zo::White_RedCoefficient), first(VariantId::Zumbrel, Zo::White_BlueCoefficient));
    EXPECT_LT(first(VariantId::Ostavin, Zo::White_RedCoefficient), first(VariantId::Ostavin, Zo::White_BlueCoefficient));
    EXPECT_LT(first(VariantId::Ostavin, Zo::White_BlueCoefficient), first(VariantId::Ostavin, Zo::White_GreenCoefficient));
    EXPECT_EQ(listOf(VariantId::Ostavin).name(first(VariantId::Ostavin, Zo::White_RedCoefficient)),
              "Device1_Process0_WhiteBalance_White_RedCoefficient");
    // Jerrik has no white balance at all, and its lookup reports that as -1.
    EXPECT_EQ(first(VariantId::Jerrik, Zo::White_RedCoefficient), -1);

    // Lookup-table enable, lookup-table contents, Bayer initialisation.
    EXPECT_GE(first(VariantId::Jerrik, Zo::LookupTable_EnableLUT_Value), 0);
    // Having no enable cell does not mean having no table: Yarrowin is in this list, yet its table
    // contents are found below.
    for (VariantId id : {VariantId::Zumbrel, VariantId::Nobrath, VariantId::Yarrowin})
        EXPECT_EQ(first(id, Zo::LookupTable_EnableLUT_Value), -1);
    // Contents are looked up by full name because the table part differs between designs: B in
    // Melrun, LookupTable in Yarrowin.
    EXPECT_TRUE(contains(listOf(VariantId::Melrun), "Device1_Process3_LookupTable_B_LUTcontent"));
    EXPECT_TRUE(contains(listOf(VariantId::Yarrowin), "Device1_Process0_LookupTable_LookupTable_LUTcontent"));
    EXPECT_EQ(first(VariantId::Melrun, Zo::Bayer_White_BayerInit), -1);

    // No camera-0 synchronisation in any deliverable.
    for (const VariantDescriptor& v : areaScanVariants()) {
        // Checked by kind and then by text, so a camera-0 synchronisation name listed under some
        // other kind would be noticed as well.
        EXPECT_EQ(listOf(v.id).cell(Zo::Trigger_TriggerCam_Synchronize_SlaveMode_Select, 0), -1) << v.name;
        for (const std::string& name : listOf(v.id).names())
            EXPECT_EQ(name.find("TriggerCam0_Synchronize"), std::string::npos) << name;
    }
}

// Takes each cell apart into kind, camera and index and looks it up again. If two cells shared a
// triple, the lookup could return just one of them and the other would fail. The cast is needed
// because lookups are signed, to leave room for -1.
TEST(DesignParameterCells, EveryCellIsFoundByItsKindCameraAndIndex) {
    for (const VariantDescriptor& v : areaScanVariants()) {
        const DesignParameterList& list = listOf(v.id);
        for (size_t cell = 0; cell < list.size(); ++cell)
            ASSERT_EQ(list.cell(list.kindIndex(cell), list.camera(cell), list.index(cell)), static_cast<int32_t>(cell))
                << v.name << " " << list.name(cell);
    }
}

TEST(DesignParameterCells, LookupAnswersPerCameraAndRefusesWhatIsMissing) {
    const DesignParameterList& tovika = listOf(VariantId::Tovika);
    EXPECT_EQ(tovika.name(tovika.cell(Zo::Buffer_0_XLength, 2)), "Device1_Process2_Buffer_0_XLength");
    // The index is a position among the tables of that camera, not a number copied into the name:
    // index 4 gives the table G_1.
    EXPECT_EQ(tovika.name(tovika.cell(Zo::LookupTable_LUTcontent, 1, 4)), "Device1_Process1_LookupTable_G_1_LUTcontent");
    // The camera shows in TriggerCam3, while the process stays 4, that of the trigger unit.
    EXPECT_EQ(tovika.name(tovika.cell(Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Width_Width, 3, 2)),
              "Device1_Process4_Trigger_TriggerCam3_PulseFormGenerators_PulseFormGenerator2_Width_Width");
    // A parameter of the whole trigger unit or board is one cell for every camera.
    const int32_t select0 = tovika.cell(Zo::Trigger_TriggerOutput_SelectOutput_Select_Select_Select_Value, 0, 0);
    EXPECT_EQ(tovika.name(select0), "Device1_Process4_Trigger_TriggerOutput_SelectOutput_Select0_Select_Select_Value");
    EXPECT_EQ(tovika.cell(Zo::Trigger_TriggerOutput_SelectOutput_Select_Select_Select_Value, 2, 0), select0);
    EXPECT_EQ(tovika.cell(Zo::BoardStatus_FpgaDNA, 3), tovika.cell(Zo::BoardStatus_FpgaDNA, 0));

    const DesignParameterList& zumbrel = listOf(VariantId::Zumbrel);
    EXPECT_EQ(zumbrel.cell(Zo::Buffer_0_XLength, 2), -1);                       // no third camera
    EXPECT_EQ(zumbrel.cell(Zo::LookupTable_LUTcontent, 0, 3), -1);              // three tables only
    EXPECT_EQ(zumbrel.cell(Zo::Buffer_0_DRAM_FillLevel, 0, 2), -1);             // two banks only
    // A negative camera is refused in the same way as one past the end.
    EXPECT_EQ(zumbrel.cell(Zo::Buffer_0_XLength, -1), -1);
    // The count of area-scan kinds is the first number behind them, so the cast yields a kind that
    // exists but has no cell in this list. The next line does the same with the count of all
    // kinds.
    EXPECT_EQ(zumbrel.cell(static_cast<Zo>(areaScanZoKinds().size()), 0), -1);  // a line-scan kind
    EXPECT_EQ(zumbrel.cell(static_cast<Zo>(zoKinds().size()), 0), -1);         // not a kind
    // A kind and camera that are valid in other lists still give -1 here.
    EXPECT_EQ(noDesignParameters().cell(Zo::Buffer_0_XLength, 0), -1);
}

}  // namespace
}  // namespace veko::design
