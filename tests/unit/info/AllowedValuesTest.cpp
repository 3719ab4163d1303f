/*
 * Pins the value tables of several deliverables as a caller sees them: the rows and their order,
 * the text and number of chosen rows, and which numbers validation accepts. Each test asks
 * allowedValues for the table of one set, deliverable and camera, then either joins the row names
 * with symbols to compare them in one go or probes single numbers with isAllowedValue. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "parameters/AllowedValues.h"

namespace veko::parameters {
namespace {

// The id must be one that findVariant knows, as its result is dereferenced directly.
const VariantDescriptor& variant(VariantId id) { return *findVariant(id); }

std::string symbols(AllowedValues rows) {
    std::string out;
    for (const auto& row : rows) out += std::string(out.empty() ? "" : ",") + row.name;
    return out;
}

TEST(AllowedValues, OutputSourcesFollowTheBuildRulePerCameraCount) {
    // The row positions below follow from this order: 2 fixed rows, 8 for each of 4 cameras, 24
    // bypass rows and 8 camera-local ones, 66 in all. Camera C therefore starts at 2 + 2 * 8 = 18,
    // and GPI 4 at 34 + 2 * 4 = 42.
    const AllowedValues four = allowedValues(AllowedValueSet::OutputSource, variant(VariantId::Melrun), 3);
    EXPECT_EQ(symbols(four),
              "VCC,GND,CAM_A_PULSEGEN0,CAM_A_PULSEGEN1,CAM_A_PULSEGEN2,CAM_A_PULSEGEN3,CAM_A_NOT_PULSEGEN0,"
              "CAM_A_NOT_PULSEGEN1,CAM_A_NOT_PULSEGEN2,CAM_A_NOT_PULSEGEN3,CAM_B_PULSEGEN0,CAM_B_PULSEGEN1,"
              "CAM_B_PULSEGEN2,CAM_B_PULSEGEN3,CAM_B_NOT_PULSEGEN0,CAM_B_NOT_PULSEGEN1,CAM_B_NOT_PULSEGEN2,"
              "CAM_B_NOT_PULSEGEN3,CAM_C_PULSEGEN0,CAM_C_PULSEGEN1,CAM_C_PULSEGEN2,CAM_C_PULSEGEN3,"
              "CAM_C_NOT_PULSEGEN0,CAM_C_NOT_PULSEGEN1,CAM_C_NOT_PULSEGEN2,CAM_C_NOT_PULSEGEN3,CAM_D_PULSEGEN0,"
              "CAM_D_PULSEGEN1,CAM_D_PULSEGEN2,CAM_D_PULSEGEN3,CAM_D_NOT_PULSEGEN0,CAM_D_NOT_PULSEGEN1,"
              "CAM_D_NOT_PULSEGEN2,CAM_D_NOT_PULSEGEN3,BYPASS_GPI_0,NOT_BYPASS_GPI_0,BYPASS_GPI_1,NOT_BYPASS_GPI_1,"
              "BYPASS_GPI_2,NOT_BYPASS_GPI_2,BYPASS_GPI_3,NOT_BYPASS_GPI_3,BYPASS_GPI_4,NOT_BYPASS_GPI_4,"
              "BYPASS_GPI_5,NOT_BYPASS_GPI_5,BYPASS_GPI_6,NOT_BYPASS_GPI_6,BYPASS_GPI_7,NOT_BYPASS_GPI_7,"
              "BYPASS_FRONT_GPI_0,NOT_BYPASS_FRONT_GPI_0,BYPASS_FRONT_GPI_1,NOT_BYPASS_FRONT_GPI_1,"
              "BYPASS_FRONT_GPI_2,NOT_BYPASS_FRONT_GPI_2,BYPASS_FRONT_GPI_3,NOT_BYPASS_FRONT_GPI_3,PULSEGEN0,"
              "PULSEGEN1,PULSEGEN2,PULSEGEN3,NOT_PULSEGEN0,NOT_PULSEGEN1,NOT_PULSEGEN2,NOT_PULSEGEN3");
    // Values and texts of a few rows of each kind.
    struct Row {
        size_t at;
        const char* text;
        int32_t value;
    };
    for (const Row& r : {Row{1, "Gnd", 4}, Row{9, "Not Cam A Pulse Generator 3", 63}, Row{10, "Cam B Pulse Generator 0", 54},
                         Row{18, "Cam C Pulse Generator 0", 68}, Row{33, "Not Cam D Pulse Generator 3", 83},
                         Row{42, "Bypass GPI 4 (not available on Pellucor)", 14}, Row{57, "Not Bypass Front-GPI 3", 43},
                         Row{62, "Not Pulse Generator 0", 6}}) {
        EXPECT_STREQ(four[r.at].text, r.text);
        EXPECT_EQ(four[r.at].value, r.value) << r.text;
    }
    const AllowedValues two = allowedValues(AllowedValueSet::OutputSource, variant(VariantId::Ostavin), 1);
    const AllowedValues one = allowedValues(AllowedValueSet::OutputSource, variant(VariantId::Ivotek), 0);
    // Each camera less takes 8 rows away: 66 - 2 * 8 = 50, and 50 - 8 = 42.
    EXPECT_EQ(two.size(), 50u);
    EXPECT_EQ(one.size(), 42u);
    EXPECT_STREQ(two[18].name, "BYPASS_GPI_0");  // camera C and D rows left out, values kept
    EXPECT_EQ(two[18].value, 10);
    EXPECT_TRUE(isAllowedValue(four, 83));
    // 68 is generator 0 of camera C and 57 is generator 3 of camera B, so a two-camera table
    // refuses the first and takes the second.
    EXPECT_FALSE(isAllowedValue(two, 68));
    EXPECT_TRUE(isAllowedValue(two, 57));
    EXPECT_FALSE(isAllowedValue(one, 54));
}

TEST(AllowedValues, ValidationFollowsTheRowsOfEachTable) {
    const VariantDescriptor& tovika = variant(VariantId::Tovika);
    const AllowedValues sources = allowedValues(AllowedValueSet::TriggerInputSource, tovika, 0);
    // Runs one past the highest input, 19, and through the gap from 8 to 15.
    for (int32_t v = 0; v <= 20; ++v)
        EXPECT_EQ(isAllowedValue(sources, v), v <= 7 || (v >= 16 && v <= 19)) << v;

    // Mode 3 depends on the camera asked for: camera 0 does not offer it, camera 1 does.
    EXPECT_FALSE(isAllowedValue(allowedValues(AllowedValueSet::AreaTriggerMode, tovika, 0), 3));
    EXPECT_TRUE(isAllowedValue(allowedValues(AllowedValueSet::AreaTriggerMode, tovika, 1), 3));
    EXPECT_TRUE(isAllowedValue(allowedValues(AllowedValueSet::AreaTriggerMode, variant(VariantId::Jerrik), 1), 3));

    const AllowedValues apply = allowedValues(AllowedValueSet::Apply, tovika, 0);
    EXPECT_FALSE(isAllowedValue(apply, 0));
    EXPECT_TRUE(isAllowedValue(apply, 1));

    const AllowedValues mono = allowedValues(AllowedValueSet::PixelFormat, variant(VariantId::Yarrowin), 0);
    // The pixel formats of these two deliverables must share no number with the mono ones, so that
    // a value from the wrong table is refused.
    for (const auto& other : {allowedValues(AllowedValueSet::PixelFormat, tovika, 0),
                              allowedValues(AllowedValueSet::PixelFormat, variant(VariantId::Ivotek), 0)})
        for (const auto& row : other) EXPECT_FALSE(isAllowedValue(mono, row.value)) << row.name;
    EXPECT_EQ(symbols(mono), "Mono8,Mono10,Mono12,Mono14,Mono16");
    EXPECT_EQ(symbols(allowedValues(AllowedValueSet::Format, variant(VariantId::Jerrik), 0)),
              "FG_GRAY,FG_GRAY10,FG_GRAY12,FG_GRAY14,FG_GRAY16");
    EXPECT_EQ(symbols(allowedValues(AllowedValueSet::Format, variant(VariantId::Ostavin), 0)),
              "FG_COL24,FG_COL30,FG_COL36,FG_COL42,FG_COL48");
}

}  // namespace
}  // namespace veko::parameters
