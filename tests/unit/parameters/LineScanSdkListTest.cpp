// The line-scan fixed SDK lists and description texts, and how they sit beside the area lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "parameters/SdkDescriptions.h"
#include "parameters/SdkParameters.h"
#include "parameters/SdkTableBuild.h"
#include "support/Deliverables.h"
#include "support/SdkTableReference.h"
#include "services/ConfigStore.h"
#include "unit/parameters/TestSupport.h"

namespace veko {
namespace {

using namespace parameters;

// The result of findVariant is dereferenced without a check, so the id passed in must be one that
// findVariant knows; for an unknown id there would be no record to refer to.
const VariantDescriptor& variantOf(VariantId id) { return *findVariant(id); }

// The sizes follow from one RGB list. The gray lists lose six colour rows and gain the single
// FG_LUT_VALUE, so 165 - 6 + 1 = 160. Tumbrik also lacks FG_LUT_ENABLE, which leaves 159. A row
// added for every line-scan deliverable moves all six numbers here and the indices in the tests
// below.
TEST(LineScanSdkList, CountsPerDeliverable) {
    const std::pair<VariantId, size_t> counts[] = {
        {VariantId::Korvid, 165}, {VariantId::Hennox, 160}, {VariantId::Wendral, 165},
        {VariantId::Fuxley, 160}, {VariantId::Eldmoor, 165}, {VariantId::Tumbrik, 159}};
    for (const auto& [id, count] : counts)
        EXPECT_EQ(fixedSdkParameters(variantOf(id)).size(), count) << variantOf(id).name;
}

// Spot checks on both sides of each place where the lists diverge. Dropping the three scaling
// factors moves FG_LUT_ENABLE from 79 to 76 in the gray list, FG_LUT_VALUE takes the place of the
// red LUT row (84 - 3 = 81), and the last row ends at 164, 159 or 158. A wrong order therefore
// shows up even when the count is right.
TEST(LineScanSdkList, NamesAndIdsAtChosenIndices) {
    // The index is the zero-based position in the fixed list. It equals the index nameByIndex
    // answers to, because the fixed names come first in the built tables.
    const struct {
        VariantId variant;
        size_t index;
        const char* name;
        int32_t id;
    } cases[] = {
        {VariantId::Korvid, 0, "FG_TIMEOUT", 600},
        {VariantId::Korvid, 24, "FG_TRANSFER_LEN", 5210},
        {VariantId::Korvid, 76, "FG_SCALINGFACTOR_RED", 13000},
        {VariantId::Korvid, 78, "FG_SCALINGFACTOR_GREEN", 13030},  // red, blue, green
        {VariantId::Korvid, 79, "FG_LUT_ENABLE", 12030},
        {VariantId::Korvid, 84, "FG_LUT_VALUE_RED", 300009},
        {VariantId::Korvid, 86, "FG_LUT_VALUE_BLUE", 300011},
        {VariantId::Korvid, 106, "FG_LINEPERIODE", 96},
        {VariantId::Korvid, 116, "FG_IMGTRIGGERINPOLARITY", 8116},
        {VariantId::Korvid, 123, "FG_TRIGGERCAMERA_SOURCE", 200338},
        {VariantId::Korvid, 144, "FG_TRIGGEROUT_FRONT_GPO_1_POLARITY", 200419},
        {VariantId::Korvid, 164, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
        {VariantId::Eldmoor, 164, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
        {VariantId::Hennox, 76, "FG_LUT_ENABLE", 12030},
        {VariantId::Hennox, 81, "FG_LUT_VALUE", 300001},
        {VariantId::Hennox, 82, "FG_LUT_CUSTOM_FILE", 300000},
        {VariantId::Fuxley, 81, "FG_LUT_VALUE", 300001},
        {VariantId::Hennox, 159, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
        {VariantId::Tumbrik, 76, "FG_LUT_TYPE", 110017},
        {VariantId::Tumbrik, 80, "FG_LUT_VALUE", 300001},
        {VariantId::Tumbrik, 158, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
    };
    for (const auto& c : cases) {
        const auto list = fixedSdkParameters(variantOf(c.variant));
        // ASSERT rather than EXPECT, because the next lines index the list; a list that is too
        // short ends the test here instead of reading past its end.
        ASSERT_LT(c.index, list.size()) << variantOf(c.variant).name;
        // The names are C strings, so STREQ compares the characters; a plain EXPECT_EQ would
        // compare pointers.
        EXPECT_STREQ(list[c.index].name, c.name) << variantOf(c.variant).name << " " << c.index;
        EXPECT_EQ(list[c.index].id, c.id) << c.name;
    }
}

// Derives the gray list from the RGB list instead of spelling it out, then compares whole
// sequences, so a missing row, an extra row and a changed order all fail.
TEST(LineScanSdkList, GrayListsDropTheColourRowsOnly) {
    const auto korvid = fixedSdkParameters(variantOf(VariantId::Korvid));
    const auto hennox = fixedSdkParameters(variantOf(VariantId::Hennox));
    const auto tumbrik = fixedSdkParameters(variantOf(VariantId::Tumbrik));
    const std::set<std::string> colourOnly = {"FG_SCALINGFACTOR_RED", "FG_SCALINGFACTOR_BLUE",
                                              "FG_SCALINGFACTOR_GREEN", "FG_LUT_VALUE_RED",
                                              "FG_LUT_VALUE_GREEN", "FG_LUT_VALUE_BLUE"};
    std::vector<std::string> expected;
    for (const auto& row : korvid) {
        // The two conditions work together on the red LUT row: the first puts FG_LUT_VALUE at this
        // position, the second then leaves out the red name itself. Green and blue are dropped
        // with nothing in their place, so three rows become one. With the insertion done
        // elsewhere, FG_LUT_VALUE would land at another index than 81.
        if (std::string(row.name) == "FG_LUT_VALUE_RED") expected.push_back("FG_LUT_VALUE");
        if (colourOnly.count(row.name) == 0) expected.push_back(row.name);
    }
    std::vector<std::string> gray;
    for (const auto& row : hennox) gray.push_back(row.name);
    EXPECT_EQ(gray, expected);
    // Turns the expectation for Hennox into the one for Tumbrik, which has no LUT switch. The
    // erase needs the name to be in the list, since find would otherwise return end(), which must
    // not be erased; the Korvid list carries it at index 79 and it is not among the colour rows.
    expected.erase(std::find(expected.begin(), expected.end(), "FG_LUT_ENABLE"));
    gray.clear();
    for (const auto& row : tumbrik) gray.push_back(row.name);
    EXPECT_EQ(gray, expected);
    // The lists of the same colour and LUT switch are the same whatever the camera count.
    const std::pair<VariantId, VariantId> twins[] = {{VariantId::Korvid, VariantId::Wendral},
                                                     {VariantId::Korvid, VariantId::Eldmoor},
                                                     {VariantId::Hennox, VariantId::Fuxley}};
    // Tumbrik has no partner here, since it is the one deliverable of the six whose list lacks the
    // LUT switch.
    for (const auto& [a, b] : twins) {
        const auto first = fixedSdkParameters(variantOf(a));
        const auto second = fixedSdkParameters(variantOf(b));
        // Equal sizes are a precondition of the loop below, which uses the first list's length to
        // index both lists.
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i) EXPECT_STREQ(first[i].name, second[i].name);
    }
}

// Runs over the whole line-scan table rather than one deliverable's list, so it also catches a
// clash between an RGB row and a gray row that no single list would contain together.
TEST(LineScanSdkList, NamesAndIdsUniqueAndBelowTheRegisterBand) {
    std::set<std::string> names;
    std::set<int32_t> ids;
    int32_t largest = 0;
    for (const auto& row : sdkParameterRows(Sensor::Line)) {
        // insert reports false in its second member when the value is already in the set, which
        // makes each insertion the duplicate check for that row.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(ids.insert(row.id).second) << row.name;
        largest = std::max(largest, row.id);
    }
    EXPECT_EQ(names.size(), 166u);  // the 165 RGB rows and the gray FG_LUT_VALUE
    EXPECT_EQ(largest, 900013);
    // A register's id is the base plus its address, for example 1000000 + 16 = 1000016. Keeping
    // the fixed ids below the base means that an id belongs either to a fixed parameter or to a
    // register, never to both.
    EXPECT_LT(largest, kDraIdBase);
    // The id has a constant but no row in the line-scan table, so the lookup has to answer null
    // rather than some neighbouring row.
    EXPECT_EQ(findSdkParameter(kParamDescrId, Sensor::Line), nullptr);
}

// Splits the 166 line-scan rows by whether the area table knows the name: 95 do and 71 do not. The
// LineSensor presence bit must agree with that split, and ids may coincide under different names
// only for the twelve pairs listed.
TEST(LineScanSdkList, SharedNamesKeepTheirIdAndTwelveIdsAreRenamed) {
    size_t shared = 0;
    size_t lineOnly = 0;
    for (const auto& row : sdkParameterRows(Sensor::Line)) {
        if (const SdkParameterRow* area = findSdkParameter(row.name, Sensor::Area)) {
            EXPECT_EQ(area->id, row.id) << row.name;
            // A shared row does not carry the LineSensor bit; that bit marks rows that exist for
            // line scan alone. Setting it on a shared name would contradict the area table's claim
            // to the same name.
            EXPECT_EQ(row.presence & presence::LineSensor, 0u) << row.name;
            ++shared;
        } else {
            EXPECT_NE(row.presence & presence::LineSensor, 0u) << row.name;
            ++lineOnly;
        }
    }
    EXPECT_EQ(shared, 95u);
    EXPECT_EQ(lineOnly, 71u);
    // Each pair gives the area name first and the line-scan name second; both stand for the same
    // id.
    const std::pair<const char*, const char*> renamed[] = {
        {"FG_TRIGGERIN_POLARITY", "FG_IMGTRIGGERINPOLARITY"},
        {"FG_TRIGGERCAMERA_OUT_SELECT", "FG_TRIGGERCAMERA_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_GPO_0", "FG_TRIGGEROUT_GPO_0_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_GPO_1", "FG_TRIGGEROUT_GPO_1_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_GPO_2", "FG_TRIGGEROUT_GPO_2_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_GPO_3", "FG_TRIGGEROUT_GPO_3_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_GPO_4", "FG_TRIGGEROUT_GPO_4_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_GPO_5", "FG_TRIGGEROUT_GPO_5_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_GPO_6", "FG_TRIGGEROUT_GPO_6_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_GPO_7", "FG_TRIGGEROUT_GPO_7_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_FRONT_GPO_0", "FG_TRIGGEROUT_FRONT_GPO_0_SOURCE"},
        {"FG_TRIGGEROUT_SELECT_FRONT_GPO_1", "FG_TRIGGEROUT_FRONT_GPO_1_SOURCE"},
    };
    size_t sameId = 0;
    // Here the area table is searched by id, not by name, and only hits with a different name are
    // counted. Together with the check below this proves the list of pairs complete: a thirteenth
    // renamed id would raise the count above 12 even though no pair mentions it.
    for (const auto& row : sdkParameterRows(Sensor::Line))
        if (const SdkParameterRow* area = findSdkParameter(row.id, Sensor::Area))
            sameId += std::strcmp(area->name, row.name) != 0 ? 1 : 0;
    EXPECT_EQ(sameId, std::size(renamed));
    for (const auto& [areaName, lineName] : renamed) {
        const SdkParameterRow* area = findSdkParameter(areaName, Sensor::Area);
        const SdkParameterRow* line = findSdkParameter(lineName, Sensor::Line);
        // Both rows are dereferenced below, so a missing one has to end the test at this point.
        ASSERT_NE(area, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(area->id, line->id) << lineName;
        // A name is known to its own family only, although the id is known to both.
        EXPECT_EQ(findSdkParameter(lineName, Sensor::Area), nullptr);
        EXPECT_EQ(findSdkParameter(areaName, Sensor::Line), nullptr);
        // The same id gives a different name depending on the sensor asked for: 8116 is
        // FG_IMGTRIGGERINPOLARITY for line scan and FG_TRIGGERIN_POLARITY for area scan. Code that
        // turns an id into a name must therefore pass the sensor of the deliverable at hand.
        EXPECT_STREQ(findSdkParameter(line->id, Sensor::Line)->name, lineName);
        EXPECT_STREQ(findSdkParameter(line->id, Sensor::Area)->name, areaName);
    }
    // The two enumerators have one value, so they cannot both be case labels of the same switch.
    static_assert(SdkId::FG_IMGTRIGGERINPOLARITY == SdkId::FG_TRIGGERIN_POLARITY);
    static_assert(static_cast<int32_t>(SdkId::FG_LINEPERIODE) == 96);
}

// Checks isPresentIn from both sides with one deliverable of each family: Melrun stands for area
// scan and Korvid for line scan.
TEST(LineScanSdkList, SensorBitsKeepEachFamilyToItsOwnRows) {
    const VariantDescriptor& korvid = variantOf(VariantId::Korvid);
    const VariantDescriptor& melrun = variantOf(VariantId::Melrun);
    const struct {
        const char* name;
        bool inArea;
        bool inLine;
    } cases[] = {
        {"FG_WIDTH", true, true},
        {"FG_AREATRIGGERMODE", true, false},
        {"FG_TRIGGERIN_POLARITY", true, false},
        {"FG_LINEPERIODE", false, true},
        {"FG_IMGTRIGGERINPOLARITY", false, true},
    };
    for (const auto& c : cases) {
        // The row is taken from a table that contains the name, the area table when both do, and
        // is then tested against both deliverables. That way an area-only row must also be refused
        // by the line-scan deliverable, not merely be absent from its table.
        const SdkParameterRow* row = findSdkParameter(c.name, c.inArea ? Sensor::Area : Sensor::Line);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(isPresentIn(*row, melrun), c.inArea) << c.name;
        EXPECT_EQ(isPresentIn(*row, korvid), c.inLine) << c.name;
    }
    // No area list gains a line-only name.
    for (const VariantDescriptor& v : areaScanVariants())
        for (const auto& row : fixedSdkParameters(v)) EXPECT_NE(findSdkParameter(row.name, Sensor::Area), nullptr);
}

// Fixes the order of the complete index range: 165 fixed names at 0 to 164, three registers at 165
// to 167 in the order the design lists them, then the one design parameter at 168, which makes
// 169.
TEST(LineScanSdkList, RegistersAndDesignParametersFollowTheFixedNames) {
    testing::FakeDesign design;
    design.registers = {{"Ctrl", 16}, {"Status", 0x20}, {"Gate", 3}};
    design.runtimeIds = {{"Device1_Process0_Width", 41}};
    ConfigStore settings(true, false);
    settings.setCaseSensitive(true);
    // The section is the deliverable's name and the key is the design parameter's own name. The
    // entry alone is not enough: the name must also resolve to a runtime id, here 41.
    settings.set("Korvid::Device1_Process0_Width", "yes");
    SdkTables tables;
    testing::LogSink log;
    const auto fixed = fixedSdkParameters(variantOf(VariantId::Korvid));
    // The two flags are the register switch, on, and the environment switch for all design
    // parameters, off, so the settings entry alone brings in the DZOA_ name.
    buildNameTables(tables, fixed, TableBuildSettings{&settings, "Korvid", true, false}, design.sources(), log.line());
    // Must hold before the names are dereferenced, because nameByIndex gives null for an index
    // past the end.
    ASSERT_EQ(tables.sdkParameterNames.size(), 169u);
    EXPECT_EQ(*tables.nameByIndex(164), "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY");
    EXPECT_EQ(*tables.nameByIndex(165), "DRA_Ctrl");
    EXPECT_EQ(tables.idByIndex(165), 1000016);
    EXPECT_EQ(*tables.nameByIndex(167), "DRA_Gate");
    EXPECT_EQ(tables.idByIndex(167), 1000003);
    EXPECT_EQ(*tables.nameByIndex(168), "DZOA_Device1_Process0_Width");
    // Design parameter ids are kept in a map of their own and start from 2000000, hence 2000000 +
    // 41.
    EXPECT_EQ(tables.directZoParameterIds.at("DZOA_Device1_Process0_Width"), 2000041);
}

// Texts as the line-scan deliverables ship them.
constexpr const char* kCompensation =
    "Enables or disables the shaft encoder rollback compensation. Is relevant in case of a shaft encoder AB "
    "configuration. If switched to ON, in case of shaft encoder backward movement the operator counts how many shaft "
    "encoder steps the shaft encoder moves backwards. When the shaft encoder moves forwards again, this number of "
    "shaft encoder steps (now forward direction) is not transmitted as external trigger signals. Only after the "
    "transportation belt is back to the place where the backward movement started, the shaft encoder steps (forward "
    "direction) are transmitted as external trigger signals again. If switched to OFF, the operator simply doesn't "
    "transmit any trigger signals as long as the transportation belt moves backwards. As soon as the transport belt "
    "starts to move forwards again, the operator transmits the shaft encoder steps (forward direction) as trigger "
    "signals.";

// The texts are compared character by character, so the unusual spellings, the trailing blank
// after "results." and the module numbers that differ from the names are part of the expectation.
// An empty text is a valid answer and differs from having no entry, which is why has_value is
// checked first.
TEST(LineScanDescriptions, TextsVerbatim) {
    const std::pair<const char*, const char*> texts[] = {
        {"FG_WIDTH",
         "Image width of the acquisition ROI. If VantagePoint is set to TopRight or BottomRight the With + XOffset "
         "must be smaller than the SensorWidth."},
        {"FG_APPLET_VERSION", "Returns the applet version."},  // the area text differs
        {"FG_LINEPERIODE",
         "Length of the ExSync period. It defines the line frequency when using the grabber controlled mode to send a "
         "trigger signal to the connected camera. Note that the value of the line period needs to be greater than the "
         "line delay."},
        {"FG_IMGTRIGGERINPOLARITY", "Polarity of the image trigger input."},
        {"FG_TRIGGEROUT_GPO_0_SOURCE", "Select the signal source for GPO 0 output"},
        {"FG_SIGNAL_ANALYZER_CLEAR", "Clear all measurement results. "},
        {"FG_SIGNAL_ANALYZER_1_SOURCE", "Select the signal source analyzer module 0"},
        {"FG_SIGNAL_ANALYZER_1_POLARITY", "Select the signal analyzer module 0 polarity"},
        {"FG_SCALINGFACTOR_RED", "Red gain of the Rgb white balancing."},
        {"FG_SHAFTENCODER_COMPENSATION_ENABLE", kCompensation},
        {"FG_NR_OF_CAMS", ""},
        {"FG_APC_STOP_TIMEOUT", ""},
    };
    for (const auto& [name, text] : texts) {
        const auto found = descriptionText(name, Sensor::Line, Colour::Rgb);
        ASSERT_TRUE(found.has_value()) << name;
        EXPECT_EQ(*found, text) << name;
    }
    // Ties this copy of the text to the buffer size checked below: 880 characters and a
    // terminating null give 881.
    EXPECT_EQ(std::string_view(kCompensation).size(), 880u);
    EXPECT_EQ(*descriptionText("FG_APPLET_VERSION", Sensor::Area, Colour::Rgb), "Returns the version of the applet.");
    EXPECT_EQ(*descriptionText("FG_LUT_VALUE", Sensor::Line, Colour::Gray), "Field with LUT Values.");
    // None of these has a line-scan text: the lookup matches the exact name, so a different case
    // or a trailing blank finds nothing, and a name that belongs to area scan is not borrowed from
    // there.
    for (const char* name : {"FG_PARAM_DESCR", "FG_AREATRIGGERMODE", "fg_width", "FG_WIDTH ", ""})
        EXPECT_FALSE(descriptionText(name, Sensor::Line, Colour::Rgb)) << name;
    EXPECT_FALSE(descriptionText("FG_LINEPERIODE", Sensor::Area, Colour::Rgb));
}

// Checks the descriptions from the side of the lists, so a row added without a text fails here.
// The sensor and colour of each deliverable are passed on, since the text found depends on them.
TEST(LineScanDescriptions, EveryFixedNameHasATextSevenEmptyAndTheLongestFillsTheBuffer) {
    for (const VariantDescriptor& v : lineScanVariants()) {
        // Both counters restart for each deliverable, because the seven empty texts and the
        // longest text must be found in every list by itself.
        size_t empty = 0;
        size_t longest = 0;
        for (const auto& row : fixedSdkParameters(v)) {
            const auto text = descriptionText(row.name, v.sensor, v.colour);
            ASSERT_TRUE(text.has_value()) << v.name << " " << row.name;
            empty += text->empty() ? 1 : 0;
            longest = std::max(longest, text->size());
        }
        EXPECT_EQ(empty, 7u) << v.name;
        // The extra one is the terminating null. Equality, not just an upper bound, is required: a
        // longer text must raise the buffer size, and removing the longest one must lower it.
        EXPECT_EQ(longest + 1, descriptionBufferSize(v.sensor)) << v.name;
    }
    EXPECT_EQ(descriptionBufferSize(Sensor::Line), 881u);
    EXPECT_EQ(descriptionBufferSize(Sensor::Area), 242u);
}

}  // namespace
}  // namespace veko
