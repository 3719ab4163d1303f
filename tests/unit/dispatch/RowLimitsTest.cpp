// What a setter's row accepts is what the parameter's description publishes, on every port of
// every deliverable; where a setter narrows its row's range from the other settings, the
// published range lies within the row's.
#include <gtest/gtest.h>

#include <string_view>

#include "handlers/ParameterTable.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "parameters/info/TreePrototype.h"
#include "support/Families.h"

namespace veko::test::dispatch_tests::row_limits {
namespace {

using handlers::Check;
using parameters::SdkId;

// Rows whose apply step holds the value to a bound that follows other settings, so the row
// states the widest one: the table size (gain), the trigger clock (pulse times), the mode and
// line period (exposure, delay), the simulator clock (rates).
constexpr SdkId kNarrowedInApply[] = {
    SdkId::FG_PROCESSING_GAIN,           SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN0_WIDTH,
    SdkId::FG_LINEEXPOSURE,              SdkId::FG_LINETRIGGERDELAY,           SdkId::FG_CAMERASIMULATOR_LINERATE,
    SdkId::FG_CAMERASIMULATOR_FRAMERATE,
};

bool narrowedInApply(const handlers::ParameterRow& row) {
    for (SdkId id : kNarrowedInApply)
        if (row.id == id) return true;
    return false;
}

struct Bounds {
    double minimum;
    double maximum;
};

bool publishedBounds(const ParameterInfoNode& node, Bounds& out) {
    switch (node.type) {
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_SIGNED_INT:
            out = {static_cast<double>(node.u.integer.minimum), static_cast<double>(node.u.integer.maximum)};
            return true;
        case PARAMETER_INFO_DOUBLE: out = {node.u.floating.minimum, node.u.floating.maximum}; return true;
        default: return false;
    }
}

TEST(RowLimits, EveryCheckedRowMatchesItsDescription) {
    for (const VariantDescriptor& variant : allVariants()) {
        SCOPED_TRACE(variant.name);
        const handlers::ParameterTable table(variant, topicsOf(variant));
        for (int32_t port = 0; port < variant.cameraProcesses; ++port) {
            SCOPED_TRACE(port);
            ParameterInfoRegistry registry(variant.cameraProcesses);
            parameters::ParameterInfoIndex index;
            treeBuilderOf(variant)(registry, variant, port, index);
            const auto& nodes = index[port];
            size_t checked = 0;
            for (const handlers::TableEntry& entry : table.entries()) {
                const handlers::ParameterRow& row = *entry.row;
                if (row.check != Check::Range && row.check != Check::DoubleRange) continue;
                SCOPED_TRACE(entry.name);
                const auto found = nodes.find(entry.id);
                ASSERT_NE(found, nodes.end());
                Bounds published{};
                ASSERT_TRUE(publishedBounds(*found->second, published));
                const Bounds accepted = row.check == Check::Range
                                            ? Bounds{static_cast<double>(row.minimum), static_cast<double>(row.maximum)}
                                            : Bounds{row.realMinimum, row.realMaximum};
                if (narrowedInApply(row)) {
                    EXPECT_EQ(published.minimum, accepted.minimum);
                    EXPECT_LE(published.maximum, accepted.maximum);
                } else {
                    EXPECT_EQ(published.minimum, accepted.minimum);
                    EXPECT_EQ(published.maximum, accepted.maximum);
                }
                ++checked;
            }
            EXPECT_GE(checked, 15u);
        }
    }
}

}  // namespace
}  // namespace veko::test::dispatch_tests::row_limits
