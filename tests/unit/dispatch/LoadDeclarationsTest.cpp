// The load's order comes from the rows' declarations: which keys bound others, which keys only
// a load stores and who applies them. Every deliverable's key table fits them, and a key table
// that does not is reported, not silently loaded another way; the setters' run order agrees
// with the declared bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/ConfigurationFile.h"
#include "dispatch/ConfigurationKeys.h"
#include "design/DesignRuntime.h"
#include "handlers/ParameterTable.h"
#include "handlers/Updaters.h"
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

// A design whose every parameter reads as 8, so that an updater reading the frame buffer's
// geometry gets as far as its write.
class EightEverywhere final : public design::DesignRuntime {
public:
    int32_t parameterIdByName(const char*) const override { return 1; }
    int32_t setParameterWithType(int32_t, const void*, uint32_t, int32_t) const override { return 0; }
    int32_t getParameterWithType(int32_t, void* value, uint32_t, int32_t type) const override {
        if (type == FG_VALUE_TYPE_DOUBLE) *static_cast<double*>(value) = 8.0;
        else if (type == FG_VALUE_TYPE_INT64 || type == FG_VALUE_TYPE_UINT64) *static_cast<uint64_t*>(value) = 8;
        else *static_cast<uint32_t*>(value) = 8;
        return 0;
    }
    bool warningEnabled() const override { return false; }
    void warn(std::string_view) const override {}
};

// The ids whose limits each updater writes, found by running it on a fresh camera whose nodes
// are not built yet, so that its writes wait in the camera.
std::map<handlers::Updater, std::set<int32_t>> limitsWrittenBy(const VariantDescriptor& variant,
                                                               const handlers::ParameterTable& table) {
    std::map<handlers::Updater, std::set<int32_t>> written;
    const EightEverywhere eights;
    design::DesignState design;
    design.prepare(variant);
    design.attach(eights);
    design.resolveIds();
    const AppletContext runtime;
    BoardCells board{variant};
    CameraProcess camera{variant, 0};
    handlers::CameraContext context{camera, variant, design, board, runtime, nullptr, table};
    for (size_t u = 0; u < static_cast<size_t>(handlers::Updater::Count); ++u) {
        const auto updater = static_cast<handlers::Updater>(u);
        const handlers::UpdaterFunction function = handlers::updaterFunction(updater);
        if (function == nullptr) continue;
        camera.nodeEdits.clear();
        try {
            function(context, 0);
        } catch (int) {
        }
        for (const NodeEdit& edit : camera.nodeEdits) written[updater].insert(edit.sdkId);
    }
    return written;
}

// Whether the setter of `bound` runs an updater that writes the limits of `bounded`.
bool runsUpdaterOf(SdkId bound, int32_t bounded, const std::map<handlers::Updater, std::set<int32_t>>& written) {
    for (const handlers::UpdaterCall& call : handlers::updatersAfter(static_cast<int32_t>(bound))) {
        const auto found = written.find(call.updater);
        if (found != written.end() && found->second.count(bounded) != 0) return true;
    }
    return false;
}

// A bound lowers the limit of the key it bounds, so its setter runs that key's updater: the
// load's declarations and the setters' run order (Updaters.cpp) cannot drift apart.
TEST(LoadDeclarations, EveryBoundsSetterRunsTheUpdaterOfTheKeyItBounds) {
    for (const VariantDescriptor& variant : allVariants()) {
        SCOPED_TRACE(variant.name);
        const handlers::ParameterTable table(variant, topicsOf(variant));
        const auto written = limitsWrittenBy(variant, table);
        size_t declared = 0;
        for (const handlers::TableEntry& entry : table.entries()) {
            if (entry.row->load == nullptr) continue;
            for (SdkId bound : entry.row->load->boundedBy) {
                const int32_t at = table.find(static_cast<int32_t>(bound));
                if (at < 0) continue;  // a bound the deliverable lacks
                ++declared;
                EXPECT_TRUE(runsUpdaterOf(bound, entry.id, written))
                    << table.entry(at).name << " bounds " << entry.name << " and its setter runs no updater of it";
            }
        }
        EXPECT_GT(declared, 0u);
        // The check tells a setter that does not: the debug source updates no geometry.
        EXPECT_FALSE(runsUpdaterOf(SdkId::FG_DEBUGSOURCE, static_cast<int32_t>(SdkId::FG_WIDTH), written));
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
