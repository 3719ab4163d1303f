/*
 * Builds parameter trees from small constant tables and compares the resulting nodes with
 * written-out expectations. buildPort takes the tables, a variant and a port, creates the nodes in
 * a registry and files the parameter nodes by SDK id in an index. The tests then read the shape of
 * the tree through outline and single nodes through that index. Limits that depend on the variant
 * are stored in a row as reference numbers, which the resolver of the row's own table turns into
 * values. A test with two tables checks that category indices and references are not mixed between
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parameters/info/ParameterTree.h"
#include "unit/info/TreeWalk.h"

namespace veko::parameters {
namespace {

using veko::testing::walkPort;

namespace cat {
// The enumerators are positions in kCategories, so both lists must keep the same order: cat::Sub
// is 2 because Sub is the third entry there. A mismatch would still compile and put rows under the
// wrong category.
enum : CategoryIndex { Top, Generator, Sub, Other };
}  // namespace cat

// A parent is named by its index in this same array. The order here does not decide the order in
// the tree: Generator stands before Sub, yet Sub comes first among the children of Top, because
// the Width row uses it first.
constexpr CategoryDef kCategories[] = {
    {"Top", kTopLevel, false},
    {"Generator {k}", cat::Top, true},
    {"Sub", cat::Top, false},
    {"Other", kTopLevel, false},
};

// Reference numbers belong to a table's resolver: resolve reads 1 as the sensor width, resolveLate
// reads the same 1 as the height.
constexpr uint8_t kWidthMax = 1;
constexpr uint8_t kPeriod = 2;

// A number it does not know falls through to -1, so a mistyped reference shows up as a limit of -1
// in the expectations.
RowNumber resolve(uint8_t ref, const VariantDescriptor& variant) {
    if (ref == kWidthMax) return integerNumber(variant.geometry.sensorWidthMaximum);
    if (ref == kPeriod) return realNumber(variant.triggerPeriodNs);
    return integerNumber(-1);
}

// Fixes access to Full and visibility to Basic; a row that needs other values, or an allowed value
// set, is written as a plain initialiser. The text becomes the unit of a number and the filter of
// a string parameter.
constexpr TreeRow row(CategoryIndex parent, const char* name, SdkId id, ParameterInfoNodeType type, RowNumber minimum,
                      RowNumber maximum, RowNumber step, const char* text = nullptr) {
    return {parent, name, id, type, Access::Full, Visibility::Basic, minimum, maximum, step, text};
}

// Takes the row by value and returns the changed copy, so it can wrap row() inside the constant
// array.
constexpr TreeRow withPresence(uint32_t where, TreeRow r) {
    r.presence = where;
    return r;
}

// For an array row the third number is the element count, so Table has 16 elements. Unknown
// carries an id without an SDK parameter and Red is limited to RGB; where such a row is left out,
// its neighbours must still be created.
constexpr TreeRow kRows[] = {
    {cat::Sub, "Width", SdkId::FG_WIDTH, PARAMETER_INFO_INT, Access::ReadWrite, Visibility::Expert, integerNumber(8),
     referenceNumber(kWidthMax), integerNumber(4), "pixel"},
    // Two rows per generator; a generator's ids are 4 apart.
    repeated(row(cat::Generator, "Downscale {k}", SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, PARAMETER_INFO_INT,
                 integerNumber(1), integerNumber(4294967294), integerNumber(1)),
             2, 2, 4),
    row(cat::Generator, "Delay", SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, PARAMETER_INFO_DOUBLE, integerNumber(0),
        integerNumber(34000000), referenceNumber(kPeriod)),
    row(cat::Other, "Unknown", static_cast<SdkId>(123456789), PARAMETER_INFO_INT, integerNumber(0), integerNumber(1),
        integerNumber(1)),
    {cat::Other, "Enabled", SdkId::FG_LUT_ENABLE, PARAMETER_INFO_ENUM, Access::Full, Visibility::Basic,
     integerNumber(0), integerNumber(0), integerNumber(0), nullptr, AllowedValueSet::OnOff},
    withPresence(presence::Rgb, row(cat::Other, "Red", SdkId::FG_SCALINGFACTOR_RED, PARAMETER_INFO_DOUBLE,
                                    integerNumber(0), realNumber(3.5), realNumber(0.25))),
    row(cat::Other, "File", SdkId::FG_LUT_CUSTOM_FILE, PARAMETER_INFO_STRING, integerNumber(0), integerNumber(0),
        integerNumber(0), "*.lut"),
    row(cat::Top, "Table", SdkId::FG_LUT_VALUE_RED, PARAMETER_INFO_INT_ARRAY, integerNumber(0),
        referenceNumber(kWidthMax), integerNumber(16)),
};

constexpr TreeTable kTable[] = {{kCategories, kRows, resolve}};

// Names just the nearest parent, so Width appears as Sub/Width without Top in front. The
// parentheses around the conditional are needed because + binds tighter than ?:.
std::vector<std::string> outline(const ParameterInfoNode* root) {
    std::vector<std::string> out;
    for (const auto& w : walkPort(root))
        out.push_back((w.parent != nullptr ? std::string(w.parent->name) + "/" : "") + w.node->name);
    return out;
}

TEST(ParameterTree, CategoriesOnFirstUseRepeatedBlocksAndResolvedLimits) {
    const VariantDescriptor& variant = *findVariant(VariantId::Tovika);
    ParameterInfoRegistry registry(2);
    ParameterInfoIndex index;
    buildPort(registry, kTable, variant, 1, index);

    // Roots are listed newest first: Width brings in Top and Sub before a row of Other gets its
    // turn, so Other heads the list. Children keep creation order, and the repeated block gives
    // generator 0 complete before generator 1.
    EXPECT_EQ(outline(registry.rootNode(1)),
              (std::vector<std::string>{"Other", "Other/Enabled", "Other/File", "Top", "Top/Sub", "Sub/Width",
                                        "Top/Generator 0", "Generator 0/Downscale 0", "Generator 0/Delay",
                                        "Top/Generator 1", "Generator 1/Downscale 1", "Generator 1/Delay",
                                        "Top/Table"}));
    EXPECT_EQ(registry.rootNode(0), nullptr);

    // The index holds every parameter node under its SDK id; ids and names come from the SDK table.
    const auto& nodes = index.at(1);
    // Width, two Downscale, two Delay, Enabled, File and Table make 8; Unknown and Red have no
    // node here.
    EXPECT_EQ(nodes.size(), 8u);
    for (const auto& [id, node] : nodes) {
        EXPECT_EQ(node->id, id);
        EXPECT_EQ(node->port, 1);
        EXPECT_STREQ(node->sdkName, findSdkParameter(id, variant.sensor)->name);
        EXPECT_NE(node->unit, nullptr) << node->sdkName;
    }
    struct Generated {
        SdkId id;
        const char* name;
    };
    // {k} is replaced by the generator number, while Delay has no placeholder and keeps one name
    // in both generators. Their ids still differ, by the step of 4.
    for (const Generated& g : {Generated{SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, "Downscale 0"},
                               Generated{SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, "Delay"},
                               Generated{SdkId::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, "Downscale 1"},
                               Generated{SdkId::FG_TRIGGER_PULSEFORMGEN1_DELAY, "Delay"}})
        EXPECT_STREQ(nodes.at(static_cast<int32_t>(g.id))->name, g.name);

    const ParameterInfoNode* width = nodes.at(static_cast<int32_t>(SdkId::FG_WIDTH));
    // 3 and 2 are the numbers behind ReadWrite and Expert, which differ from what row() would have
    // set.
    EXPECT_EQ(width->access, 3);
    EXPECT_EQ(width->visibility, 2);
    EXPECT_EQ(width->u.integer.minimum, 8);
    EXPECT_EQ(width->u.integer.maximum, variant.geometry.sensorWidthMaximum);
    EXPECT_EQ(width->u.integer.increment, 4);
    EXPECT_STREQ(width->unit, "pixel");
    const ParameterInfoNode* downscale = nodes.at(static_cast<int32_t>(SdkId::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE));
    // 4294967294 is above the largest signed 32-bit value, so it is compared as unsigned; the same
    // bits read as signed would be -2.
    EXPECT_EQ(static_cast<uint32_t>(downscale->u.integer.maximum), 4294967294u);
    EXPECT_STREQ(downscale->unit, "");
    const ParameterInfoNode* delay = nodes.at(static_cast<int32_t>(SdkId::FG_TRIGGER_PULSEFORMGEN1_DELAY));
    // The row gives this limit as an integer number, and the double parameter must hold it
    // converted.
    EXPECT_EQ(delay->u.floating.maximum, 34000000.0);
    EXPECT_EQ(delay->u.floating.increment, variant.triggerPeriodNs);
    const ParameterInfoNode* table = nodes.at(static_cast<int32_t>(SdkId::FG_LUT_VALUE_RED));
    EXPECT_EQ(table->u.intArray.elementCount, 16);
    EXPECT_EQ(table->u.intArray.maximum, variant.geometry.sensorWidthMaximum);
    const ParameterInfoNode* file = nodes.at(static_cast<int32_t>(SdkId::FG_LUT_CUSTOM_FILE));
    EXPECT_STREQ(file->u.string.filter, "*.lut");
    EXPECT_STREQ(file->unit, "");
    const ParameterInfoNode* enabled = nodes.at(static_cast<int32_t>(SdkId::FG_LUT_ENABLE));
    const AllowedValues onOff = allowedValues(AllowedValueSet::OnOff, variant, 1);
    // Stops the test on a differing count, before entry 0 is read. The expected texts come from
    // allowedValues itself, so a change to the value set needs no change here.
    ASSERT_EQ(enabled->u.enumeration.entryCount, static_cast<int32_t>(onOff.size()));
    EXPECT_STREQ(enabled->u.enumeration.entryNames[0], onOff[0].text);
    EXPECT_STREQ(enabled->u.enumeration.entrySymbols[0], onOff[0].name);
}

// A row is created where both the SDK parameter and the row itself are present.
TEST(ParameterTree, RowsFollowTheDeliverablesPresence) {
    struct Case {
        VariantId id;
        bool lutEnable;  // the SDK parameter needs FG_LUT_ENABLE
        bool red;        // the row is RGB only, the SDK parameter colour only
    };
    // Zumbrel lacks both parameters and Melrun has both; Tovika and Pashel have the first without
    // the second, which shows that the two conditions are judged separately.
    for (const Case& c : {Case{VariantId::Tovika, true, false}, Case{VariantId::Zumbrel, false, false},
                          Case{VariantId::Melrun, true, true}, Case{VariantId::Pashel, true, false}}) {
        const VariantDescriptor& variant = *findVariant(c.id);
        ParameterInfoRegistry registry(1);
        ParameterInfoIndex index;
        buildPort(registry, kTable, variant, 0, index);
        EXPECT_EQ(index[0].count(static_cast<int32_t>(SdkId::FG_LUT_ENABLE)), c.lutEnable ? 1u : 0u) << variant.name;
        EXPECT_EQ(index[0].count(static_cast<int32_t>(SdkId::FG_SCALINGFACTOR_RED)), c.red ? 1u : 0u) << variant.name;
        EXPECT_EQ(index[0].count(123456789), 0u);
    }
}

// A later table: categories of the same name and index as the first table's, its own resolver.
namespace late {
// late::Tail and cat::Generator are both 1. If a category were looked up in the first table's
// list, Height would land in the repeated Generator category.
enum : CategoryIndex { Top, Tail };
}  // namespace late

constexpr CategoryDef kLateCategories[] = {
    {"Top", kTopLevel, false},
    {"Tail", late::Top, false},
};

RowNumber resolveLate(uint8_t ref, const VariantDescriptor& variant) {
    return ref == kWidthMax ? integerNumber(variant.geometry.heightMaximum) : integerNumber(-1);
}

// Both maxima use reference 1, once for an integer and once for a double parameter, so the
// resolved height must also arrive converted.
constexpr TreeRow kLateRows[] = {
    row(late::Tail, "Height", SdkId::FG_HEIGHT, PARAMETER_INFO_INT, integerNumber(1), referenceNumber(kWidthMax),
        integerNumber(1)),
    row(late::Top, "Gain", SdkId::FG_PROCESSING_GAIN, PARAMETER_INFO_DOUBLE, integerNumber(0),
        referenceNumber(kWidthMax), realNumber(0.5)),
};

// Tables follow each other; a row's category and references are those of its own table.
TEST(ParameterTree, TablesFollowEachOtherWithTheirOwnCategoriesAndResolvers) {
    const VariantDescriptor& variant = *findVariant(VariantId::Tovika);
    constexpr TreeTable tables[] = {{kCategories, kRows, resolve}, {kLateCategories, kLateRows, resolveLate}};
    ParameterInfoRegistry registry(1);
    ParameterInfoIndex index;
    buildPort(registry, tables, variant, 0, index);

    // The leading Top belongs to the later table, whose root is newer. Categories of equal name
    // are not merged across tables, so a second Top follows with the children of the first table.
    EXPECT_EQ(outline(registry.rootNode(0)),
              (std::vector<std::string>{"Top", "Top/Tail", "Tail/Height", "Top/Gain", "Other", "Other/Enabled",
                                        "Other/File", "Top", "Top/Sub", "Sub/Width", "Top/Generator 0",
                                        "Generator 0/Downscale 0", "Generator 0/Delay", "Top/Generator 1",
                                        "Generator 1/Downscale 1", "Generator 1/Delay", "Top/Table"}));
    const auto& nodes = index.at(0);
    // Eight parameters from the first table as before, plus Height and Gain.
    EXPECT_EQ(nodes.size(), 10u);
    EXPECT_EQ(nodes.at(static_cast<int32_t>(SdkId::FG_WIDTH))->u.integer.maximum,
              variant.geometry.sensorWidthMaximum);
    EXPECT_EQ(nodes.at(static_cast<int32_t>(SdkId::FG_HEIGHT))->u.integer.maximum, variant.geometry.heightMaximum);
    EXPECT_EQ(nodes.at(static_cast<int32_t>(SdkId::FG_PROCESSING_GAIN))->u.floating.maximum,
              static_cast<double>(variant.geometry.heightMaximum));
}

}  // namespace
}  // namespace veko::parameters
