// Name and index tables beyond the fixed list: DRA_ registers and DZOA_ design parameters.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "services/ConfigStore.h"
#include "parameters/SdkTableBuild.h"
#include "support/SdkTableReference.h"
#include "unit/parameters/TestSupport.h"

namespace veko {
namespace {

using namespace parameters;
using testing::FakeDesign;
using testing::LogSink;

// The tests below count on the 162 fixed names of this deliverable: index 162 is the first one
// after them, where registers or, without registers, design parameters begin.
const VariantDescriptor& tovika() { return *findVariant(VariantId::Tovika); }

using testing::settingsFrom;

// Holds the log beside the tables so that a test can check both what was listed and what was
// reported as skipped.
struct Built {
    SdkTables tables;
    LogSink log;
};

// Builds the name tables only, without events or descriptions. A null settings pointer means that
// no design parameter is switched on, and the environment switch stays off, so dra and the
// settings decide what follows the fixed names.
Built build(const FakeDesign& design, ConfigStore* settings, bool dra) {
    Built b;
    const auto fixed = fixedSdkParameters(tovika());
    TableBuildSettings s{settings, "Tovika", dra, false};
    buildNameTables(b.tables, fixed, s, design.sources(), b.log.line());
    return b;
}

// Four registers give four entries, 162 + 4 = 166, although one name occurs twice. The address
// 1000000 is the highest accepted one and yields 2000000; the address 0x20 yields 1000032.
TEST(DirectRegisterAccess, RegistersFollowTheFixedNamesWhileSwitchedOn) {
    FakeDesign design;
    design.registers = {{"Ctrl", 16}, {"Status", 0x20}, {"Ctrl", 16}, {"Top", 1000000}};
    const Built on = build(design, nullptr, true);
    EXPECT_EQ(on.tables.sdkParameterNames.size(), 166u);
    EXPECT_EQ(on.tables.nameByIndex(162)->c_str(), std::string("DRA_Ctrl"));
    EXPECT_EQ(on.tables.idByIndex(162), 1000016);
    EXPECT_EQ(on.tables.idByName("DRA_Status"), 1000032);
    EXPECT_EQ(*on.tables.nameByIndex(164), "DRA_Ctrl");  // a repeated name keeps its index
    EXPECT_EQ(on.tables.idByName("DRA_Top"), 2000000);
    EXPECT_TRUE(on.log.lines.empty());

    // The design counts its register queries. An unchanged count shows that a build with the
    // switch off does not ask for registers at all, rather than asking and dropping the result.
    const int callsBefore = design.registerCalls;
    const Built off = build(design, nullptr, false);
    EXPECT_EQ(off.tables.sdkParameterNames.size(), 162u);
    EXPECT_FALSE(off.tables.idByName("DRA_Ctrl"));
    EXPECT_EQ(design.registerCalls, callsBefore);
}

// Accepted addresses run from 1 to 1000000. Each rejected register costs one log line and no
// index, so the next accepted one takes the free position.
TEST(DirectRegisterAccess, RegistersOutsideTheBandAreSkippedAndLogged) {
    FakeDesign design;
    // One case for each way to be refused: zero, negative, one above the band, a value whose sum
    // with the base would overflow 32 bits, and a missing name. The valid register comes last to
    // show that the build goes on after all of them.
    design.registers = {{"Zero", 0}, {"Neg", -5}, {"Far", 1000001}, {"Huge", INT32_MAX}, {nullptr, 8}, {"Ok", 1}};
    const Built b = build(design, nullptr, true);
    EXPECT_EQ(b.tables.sdkParameterNames.size(), 163u);  // no gap left by the skipped ones
    EXPECT_EQ(*b.tables.nameByIndex(162), "DRA_Ok");
    EXPECT_EQ(b.tables.idByIndex(162), 1000001);
    for (const char* name : {"DRA_Zero", "DRA_Neg", "DRA_Far", "DRA_Huge"}) EXPECT_FALSE(b.tables.idByName(name));
    // The lines come in register order, so the fourth one belongs to "Huge". The count must be
    // asserted first, since that line is read by index.
    ASSERT_EQ(b.log.lines.size(), 5u);
    EXPECT_NE(b.log.lines[3].find("'Huge'"), std::string::npos);
}

TEST(DirectRegisterAccess, CountBelowOneListsNothing) {
    // The lowest 32-bit value is included because a count taken as unsigned, or negated, would
    // misbehave there first.
    for (int32_t count : {0, -1, INT32_MIN}) {
        FakeDesign design;
        design.registerCountOverride = count;
        EXPECT_EQ(build(design, nullptr, true).tables.sdkParameterNames.size(), 162u) << count;
    }
}

// A key is listed when its value means on (yes, on, true or 1, in any case), its name resolves to
// a usable runtime id, and it stands in the section spelled exactly like the deliverable. The
// section [tovika] differs in case, so its key does not count.
TEST(DirectZoAccess, SwitchedOnKeysOfTheAppletSectionInByteOrder) {
    auto settings = settingsFrom(
        "[Tovika]\n"
        "alpha=YES\n"
        "Zeta=on\n"
        "mid=True\n"
        "one=1\n"
        "no=no\n"
        "two=2\n"
        "unresolved=yes\n"
        "negative=yes\n"
        "toolarge=yes\n"
        "[tovika]\n"
        "other=yes\n");
    settings->set("Tovika::blank", " yes");  // the file trims; a value set with blanks stays off
    FakeDesign design;
    design.registers = {{"Ctrl", 16}};
    // Ids are given even for keys that must stay off, such as "no", "two" and "other", so their
    // absence is due to the switch and not to a failed lookup. Only "unresolved" has no id; -4 and
    // INT32_MAX resolve but cannot be used, the latter because adding 2000000 would overflow.
    design.runtimeIds = {{"alpha", 5},  {"Zeta", 7},   {"mid", 9},      {"one", 11},      {"no", 13},
                         {"two", 15},   {"blank", 17}, {"negative", -4}, {"toolarge", INT32_MAX}, {"other", 19}};
    const Built b = build(design, settings.get(), true);

    // After the fixed names and the one register, in byte order of the keys (upper case first).
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"DZOA_Zeta", 2000007}, {"DZOA_alpha", 2000005}, {"DZOA_mid", 2000009}, {"DZOA_one", 2000011}};
    ASSERT_EQ(b.tables.sdkParameterNames.size(), 163u + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // 163 is the 162 fixed names plus the one register that precedes the design parameters.
        const int32_t index = 163 + static_cast<int32_t>(i);
        EXPECT_EQ(*b.tables.nameByIndex(index), expected[i].first);
        EXPECT_EQ(b.tables.directZoParameterIds.at(expected[i].first), expected[i].second);
        // Not in the id table: their index and their name give nothing.
        EXPECT_FALSE(b.tables.idByIndex(index));
        EXPECT_FALSE(b.tables.idByName(expected[i].first.c_str()));
    }
    // Closes the check from the other side: with the four expected entries found, an equal size
    // rules out any further key.
    EXPECT_EQ(b.tables.directZoParameterIds.size(), expected.size());
}

// With the environment switch on, the build walks the design's tree and sets the key of each
// parameter of an offered type to On before it reads the settings. The tree covers nesting, a
// following category, a type that is not offered and nodes the walk must not reach.
TEST(DirectZoAccess, EnvironmentSwitchTurnsOnTheOfferedTypesOfTheRuntimeTree) {
    // root category: an integer, an array and a sub-category with a double; its next node is a
    // category with a type-12 node, whose next node is a plain parameter (not walked).
    ParameterInfoNode root{}, integer{}, array{}, sub{}, dbl{}, sibling{}, triple{}, stray{}, strayChild{};
    // The names are writable arrays because the node's name member is a plain char pointer, to
    // which a string literal cannot be assigned.
    char rootName[] = "Root", intName[] = "p_int", arrayName[] = "p_arr", subName[] = "Sub", dblName[] = "p_dbl",
         sibName[] = "Sibling", tripleName[] = "p_triple", strayName[] = "p_stray", strayChildName[] = "p_child";
    auto node = [](ParameterInfoNode& n, int32_t type, char* name) { n.type = type, n.name = name; };
    node(root, PARAMETER_INFO_CATEGORY, rootName);
    node(integer, PARAMETER_INFO_INT, intName);
    node(array, PARAMETER_INFO_INT_ARRAY, arrayName);
    node(sub, PARAMETER_INFO_CATEGORY, subName);
    node(dbl, PARAMETER_INFO_DOUBLE, dblName);
    node(sibling, PARAMETER_INFO_CATEGORY, sibName);
    node(triple, PARAMETER_INFO_TRIPLE64, tripleName);
    node(stray, PARAMETER_INFO_INT, strayName);
    node(strayChild, PARAMETER_INFO_INT, strayChildName);
    // The null entry is counted in childCount, so the walk has to step over it and still reach the
    // sub-category behind it.
    ParameterInfoNode* rootChildren[] = {&integer, &array, nullptr, &sub};
    root.u.category.childCount = 4;
    root.u.category.children = rootChildren;
    ParameterInfoNode* subChildren[] = {&dbl};
    sub.u.category.childCount = 1;
    sub.u.category.children = subChildren;
    sub.next = &strayChild;  // a parameter as next node of a child category is not walked
    ParameterInfoNode* siblingChildren[] = {&triple};
    sibling.u.category.childCount = 1;
    sibling.u.category.children = siblingChildren;
    root.next = &sibling;
    sibling.next = &stray;

    auto settings = settingsFrom("[Tovika]\np_int=no\np_arr=no\n");
    FakeDesign design;
    design.tree = &root;
    // Every parameter has a runtime id, also those that must not appear, so whatever is missing
    // from the result was left out by the walk.
    design.runtimeIds = {{"p_int", 1}, {"p_arr", 2}, {"p_dbl", 3}, {"p_triple", 4}, {"p_stray", 5}, {"p_child", 6}};

    TableBuildInput input;
    input.cameraProcesses = 4;
    const auto fixed = fixedSdkParameters(tovika());
    input.fixed = fixed;
    input.description = [](std::string_view) { return std::optional<std::string_view>{}; };
    SdkTables tables;
    LogSink log;
    buildSdkTables(tables, input, {settings.get(), "Tovika", false, true}, design.sources(), log.line());
    std::vector<std::string> listed;
    for (const auto& [name, id] : tables.directZoParameterIds) listed.push_back(name);
    // The names come in key order, not in tree order: p_dbl lies one level deeper than p_int and
    // still comes first.
    EXPECT_EQ(listed, (std::vector<std::string>{"DZOA_p_dbl", "DZOA_p_int", "DZOA_p_triple"}));
    // The walk writes into the settings store itself and overrides an explicit "no". The array's
    // "no" stays, since its type is not offered.
    EXPECT_EQ(settings->get("Tovika::p_int"), "On");
    EXPECT_EQ(settings->get("Tovika::p_arr"), "no");

    // Switched off, the settings file alone decides.
    auto plain = settingsFrom("[Tovika]\np_int=no\np_arr=yes\n");
    SdkTables offTables;
    // Uses a new store, because the first one now holds the On entries and would list the
    // parameters even with the switch off.
    buildSdkTables(offTables, input, {plain.get(), "Tovika", false, false}, design.sources(), log.line());
    ASSERT_EQ(offTables.directZoParameterIds.size(), 1u);
    EXPECT_EQ(offTables.directZoParameterIds.begin()->first, "DZOA_p_arr");
}

// Three malformed trees in turn: a negative child count, a positive count without a child array,
// and no tree at all. Each must end the walk without a read and without writing a key.
TEST(DirectZoAccess, TreeWalkSurvivesBadCounts) {
    ParameterInfoNode root{};
    char name[] = "Root";
    root.name = name;
    root.u.category.childCount = -5;
    ParameterInfoNode* none[] = {nullptr};
    root.u.category.children = none;
    auto settings = settingsFrom("");
    switchOnDesignParameters(*settings, "Tovika", &root);
    root.u.category.childCount = 3;
    root.u.category.children = nullptr;
    switchOnDesignParameters(*settings, "Tovika", &root);
    switchOnDesignParameters(*settings, "Tovika", nullptr);
    // All three calls share one store, so an empty section at the end covers every one of them.
    EXPECT_TRUE(settings->keysOfSection("Tovika").empty());
}

}  // namespace
}  // namespace veko
