// The load's order comes from the rows' declarations: which keys bound others, which keys only
// a load stores and who applies them. Every deliverable's key table fits them, and a key table
// that does not is reported, not silently loaded another way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dispatch/ConfigurationFile.h"
#include "dispatch/ConfigurationKeys.h"
#include "handlers/ParameterTable.h"
#include "support/Families.h"

namespace veko::test::dispatch_tests::load_declarations {
namespace {

using dispatch::ConfigurationKeyRow;
using dispatch::ConfigurationKeys;
using parameters::SdkId;

std::span<const ConfigurationKeyRow> keyRowsOf(const VariantDescriptor& variant) {
    if (variant.sensor == Sensor::Line) return dispatch::kLineScanKeyRows;
    return dispatch::kAreaScanKeyRows;
}

const dispatch::ConfigurationKey* keyNamed(const ConfigurationKeys& keys, std::string_view name) {
    for (const dispatch::ConfigurationKey& key : keys.inFileOrder)
        if (key.name == name) return &key;
    return nullptr;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(LoadDeclarations, EveryDeliverablesKeysFitThem) {
    for (const VariantDescriptor& variant : allVariants()) {
        SCOPED_TRACE(variant.name);
        const handlers::ParameterTable table(variant, topicsOf(variant));
        const ConfigurationKeys keys = dispatch::configurationKeys(variant, table, keyRowsOf(variant));
        EXPECT_TRUE(keys.faults.empty()) << joined(keys.faults);
        std::vector<std::string> bounds;
        for (const dispatch::ConfigurationKey& key : keys.inFileOrder)
            if (key.bound) bounds.emplace_back(key.name);
        std::vector<std::string> expected = {"FG_PIXELFORMAT", "FG_VANTAGEPOINT", "FG_SENSORWIDTH", "FG_FORMAT"};
        if (variant.sensor == Sensor::Line) expected.insert(expected.end(), {"FG_LINETRIGGERMODE", "FG_LINEPERIODE"});
        std::sort(bounds.begin(), bounds.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(bounds, expected);
        // The sensor width, bounded by the vantage point and the pixel format, is set before them.
        EXPECT_EQ(keyNamed(keys, "FG_SENSORWIDTH")->boundRank, 0);
        EXPECT_EQ(keyNamed(keys, "FG_VANTAGEPOINT")->boundRank, 1);
        EXPECT_EQ(keyNamed(keys, "FG_PIXELFORMAT")->boundRank, 1);
        const auto appliedBy = [&](const char* stored, const char* applier) {
            const dispatch::ConfigurationKey* s = keyNamed(keys, stored);
            const dispatch::ConfigurationKey* a = keyNamed(keys, applier);
            ASSERT_NE(s, nullptr) << stored;
            ASSERT_NE(a, nullptr) << applier;
            EXPECT_EQ(s->applier, a->readIndex) << stored;
            EXPECT_TRUE(s->savedFromCell) << stored;
        };
        appliedBy("FG_CAMERASIMULATOR_FRAMERATE", "FG_CAMERASIMULATOR_SELECT_MODE");
        appliedBy("FG_CAMERASIMULATOR_LINE_GAP", "FG_CAMERASIMULATOR_SELECT_MODE");
        appliedBy("FG_LUT_CUSTOM_FILE", "FG_LUT_TYPE");
        appliedBy("FG_PROCESSING_GAIN", "FG_LUT_TYPE");
    }
}

// A key table whose passes contradict the declarations: each mismatch is named.
TEST(LoadDeclarations, AKeyTableThatDoesNotFitIsReported) {
    const VariantDescriptor& variant = allVariants().front();
    const handlers::ParameterTable table(variant, topicsOf(variant));
    struct Case {
        SdkId id;
        uint8_t passes;
        const char* fault;
    };
    const Case cases[] = {
        {SdkId::FG_VANTAGEPOINT, dispatch::keypass::Second, "FG_VANTAGEPOINT: bounds a key and is not a number"},
        {SdkId::FG_CAMERASIMULATOR_WIDTH, dispatch::keypass::Both,
         "FG_CAMERASIMULATOR_WIDTH: is applied by another key and not only stored"},
        {SdkId::FG_CAMERASIMULATOR_SELECT_MODE, dispatch::keypass::None,
         "FG_CAMERASIMULATOR_HEIGHT: is only stored by a load and no loaded key applies it"},
        {SdkId::FG_LUT_TYPE, dispatch::keypass::First, "FG_LUT_TYPE: applies stored keys and is not stored and set"},
    };
    for (const Case& c : cases) {
        std::vector<ConfigurationKeyRow> rows(std::begin(dispatch::kAreaScanKeyRows), std::end(dispatch::kAreaScanKeyRows));
        for (ConfigurationKeyRow& row : rows)
            if (row.id == c.id) row.passes = c.passes;
        const ConfigurationKeys keys = dispatch::configurationKeys(variant, table, rows);
        const bool found = std::any_of(keys.faults.begin(), keys.faults.end(), [&](const std::string& fault) {
            return fault.rfind(c.fault, 0) == 0;
        });
        EXPECT_TRUE(found) << c.fault << "\nreported:\n" << joined(keys.faults);
    }
}

}  // namespace
}  // namespace veko::test::dispatch_tests::load_declarations
