// The name, index, id and port tables of the line-scan applet objects.
#include <gtest/gtest.h>

#include <climits>

#include "support/Deliverables.h"
#include "unit/applet/parameters/BuiltObject.h"

namespace veko {
namespace {

using testing::builtObject;

// Each row pins two independent figures: the number of fixed names and the number of ports. The
// same count of 165 comes with 4, 2 and 1 ports, so neither can be derived from the other.
TEST(LineScanSdkTables, CountsAndPortsPerDeliverable) {
    const struct {
        VariantId id;
        int32_t count;
        size_t ports;
    } cases[] = {{VariantId::Korvid, 165, 4}, {VariantId::Hennox, 160, 4}, {VariantId::Wendral, 165, 2},
                 {VariantId::Fuxley, 160, 2}, {VariantId::Eldmoor, 165, 1}, {VariantId::Tumbrik, 159, 1}};
    for (const auto& c : cases) {
        auto object = builtObject(*findVariant(c.id));
        SCOPED_TRACE(object->variant().name);
        EXPECT_EQ(object->getNrOfParameter(), c.count);
        // The map must have exactly this many entries before it is walked, because the loop below
        // would pass without checking anything on an empty map.
        ASSERT_EQ(object->sdk.processByPort.size(), c.ports);
        for (const auto& [port, process] : object->sdk.processByPort) EXPECT_EQ(port, process);
        // There is one description table per port, so its size follows the port map and not the
        // parameter count.
        EXPECT_EQ(object->sdk.parameterDescriptions().size(), c.ports);
        // The index just past the fixed names has none.
        object->setLastError(0);
        // Valid indexes end at count - 1. For Korvid the last name sits at 164, so 165 is the
        // first index that is refused.
        EXPECT_EQ(object->getParameterName(c.count), nullptr);
        EXPECT_EQ(object->getLastError(), -2070);
        // An id lookup has no null to return, so the error code itself comes back as the id.
        EXPECT_EQ(object->getParameterId(c.count), -2070);
        EXPECT_EQ(object->getParameterName(-1), nullptr);
        // Negative indexes are refused too; a check against the upper end alone would let them
        // through.
        EXPECT_EQ(object->getParameterId(INT32_MIN), -2070);
    }
}

// An index belongs to one deliverable, while the id stays with the name: FG_LUT_VALUE is at 81 for
// Hennox and at 80 for Tumbrik, with id 300001 in both.
TEST(LineScanSdkTables, NamesAndIdsByIndex) {
    const struct {
        VariantId variant;
        int32_t index;
        const char* name;
        int32_t id;
    } cases[] = {
        {VariantId::Korvid, 0, "FG_TIMEOUT", 600},
        {VariantId::Korvid, 106, "FG_LINEPERIODE", 96},
        {VariantId::Korvid, 116, "FG_IMGTRIGGERINPOLARITY", 8116},
        {VariantId::Korvid, 164, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
        {VariantId::Hennox, 81, "FG_LUT_VALUE", 300001},
        {VariantId::Fuxley, 76, "FG_LUT_ENABLE", 12030},
        {VariantId::Tumbrik, 80, "FG_LUT_VALUE", 300001},
        {VariantId::Tumbrik, 158, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
    };
    for (const auto& c : cases) {
        auto object = builtObject(*findVariant(c.variant));
        SCOPED_TRACE(object->variant().name);
        // Starting from -1 shows that a successful lookup sets the last error to 0. It is set
        // again before the id lookup, because the name lookup has already cleared it.
        object->setLastError(-1);
        EXPECT_STREQ(object->getParameterName(c.index), c.name);
        EXPECT_EQ(object->getLastError(), 0);
        object->setLastError(-1);
        EXPECT_EQ(object->getParameterId(c.index), c.id);
        EXPECT_EQ(object->getLastError(), 0);
        // Looking the name up again must lead to the id that the index gave.
        EXPECT_EQ(object->getParameterIdByName(c.name), c.id);
    }
}

// A name is known only if it is in the deliverable's own list: FG_LUT_VALUE answers for Hennox but
// not for Korvid. The match is case-sensitive, so fg_lineperiode fails although FG_LINEPERIODE is
// at Korvid's index 106.
TEST(LineScanSdkTables, NamesOfOtherDeliverablesAreUnknown) {
    const std::pair<VariantId, const char*> unknown[] = {
        {VariantId::Korvid, "FG_AREATRIGGERMODE"},      {VariantId::Korvid, "FG_TRIGGERIN_POLARITY"},
        {VariantId::Korvid, "FG_TRIGGEROUT_SELECT_GPO_0"}, {VariantId::Korvid, "FG_LUT_VALUE"},
        {VariantId::Korvid, "FG_PARAM_DESCR"},           {VariantId::Korvid, "fg_lineperiode"},
        {VariantId::Hennox, "FG_SCALINGFACTOR_RED"},     {VariantId::Fuxley, "FG_LUT_VALUE_GREEN"},
        {VariantId::Tumbrik, "FG_LUT_ENABLE"},
    };
    for (const auto& [id, name] : unknown) {
        auto object = builtObject(*findVariant(id));
        object->setLastError(0);
        EXPECT_EQ(object->getParameterIdByName(name), -2070) << object->variant().name << " " << name;
        EXPECT_EQ(object->getLastError(), -2070);
    }
    // Renamed ids answer under their line-scan names only.
    auto korvid = builtObject(*findVariant(VariantId::Korvid));
    EXPECT_EQ(korvid->getParameterIdByName("FG_TRIGGEROUT_GPO_0_SOURCE"), 200384);
    EXPECT_EQ(korvid->getParameterIdByName("FG_TRIGGERCAMERA_SOURCE"), 200338);
}

TEST(LineScanSdkTables, EveryIndexHasAnIdAndNoNameTwice) {
    for (const VariantDescriptor& v : lineScanVariants()) {
        auto object = builtObject(v);
        SCOPED_TRACE(v.name);
        const int32_t count = object->getNrOfParameter();
        EXPECT_EQ(object->sdk.sdkParameterIds.size(), static_cast<size_t>(count));
        for (int32_t index = 0; index < count; ++index) {
            const char* name = object->getParameterName(index);
            // A null name stops the test here, before it is passed to the lookup and printed.
            ASSERT_NE(name, nullptr) << index;
            // The lookup by name can give just one id, so a name listed twice with different ids
            // would fail at one of its two indexes.
            EXPECT_EQ(object->getParameterIdByName(name), object->getParameterId(index)) << name;
        }
    }
}

}  // namespace
}  // namespace veko
