// Fixed SDK parameter lists of the nine area-scan deliverables and the lookups over them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "parameters/SdkParameters.h"
#include "support/Deliverables.h"
#include "unit/applet/parameters/BuiltObject.h"

namespace veko {
namespace {

using parameters::SdkId;
using testing::builtObject;

// One deliverable's expected list, given by its length and by spot checks at the places where the
// lists differ.
struct ListCase {
    VariantId id;
    // Also the first index past the end, as valid indexes run from 0 to fixedCount - 1.
    int32_t fixedCount;
    std::vector<std::pair<int32_t, const char*>> positions;  // index -> name in that list
};

// The positions follow from which entries a list has. Pashel has one FG_LUT_VALUE where Tovika has
// values per colour; its list is five shorter (157 against 162), and FG_AREATRIGGERMODE moves down
// by five, from 93 to 88. The order of the scaling factors differs as well: green, red, blue for
// Tovika, but red, blue, green for Melrun.
const ListCase kLists[] = {
    {VariantId::Tovika, 162,
     {{76, "FG_LUT_ENABLE"}, {81, "FG_LUT_VALUE_RED"}, {90, "FG_SCALINGFACTOR_GREEN"}, {91, "FG_SCALINGFACTOR_RED"},
      {92, "FG_SCALINGFACTOR_BLUE"}, {93, "FG_AREATRIGGERMODE"}}},
    {VariantId::Melrun, 162,
     {{90, "FG_SCALINGFACTOR_RED"}, {91, "FG_SCALINGFACTOR_BLUE"}, {92, "FG_SCALINGFACTOR_GREEN"},
      {93, "FG_AREATRIGGERMODE"}}},
    {VariantId::Pashel, 157, {{81, "FG_LUT_VALUE"}, {82, "FG_LUT_CUSTOM_FILE"}, {88, "FG_AREATRIGGERMODE"}}},
    {VariantId::Zumbrel, 161, {{76, "FG_LUT_TYPE"}, {80, "FG_LUT_VALUE_RED"}}},
    {VariantId::Ostavin, 162, {{90, "FG_SCALINGFACTOR_RED"}, {92, "FG_SCALINGFACTOR_GREEN"}}},
    {VariantId::Jerrik, 157, {{81, "FG_LUT_VALUE"}, {88, "FG_AREATRIGGERMODE"}}},
    {VariantId::Nobrath, 161, {{76, "FG_LUT_TYPE"}, {89, "FG_SCALINGFACTOR_GREEN"}}},
    {VariantId::Ivotek, 162, {{90, "FG_SCALINGFACTOR_RED"}, {91, "FG_SCALINGFACTOR_BLUE"}}},
    {VariantId::Yarrowin, 156, {{76, "FG_LUT_TYPE"}, {80, "FG_LUT_VALUE"}, {87, "FG_AREATRIGGERMODE"}}},
};

// Both ends of every list are fixed, the listed positions are compared, and then the whole list is
// walked for agreement between the lookups.
TEST(SdkTables, FixedListsOfEveryDeliverable) {
    for (const ListCase& c : kLists) {
        const VariantDescriptor& v = *findVariant(c.id);
        SCOPED_TRACE(v.name);
        auto object = builtObject(v);
        const int32_t f = c.fixedCount;
        EXPECT_EQ(object->getNrOfParameter(), f);

        EXPECT_STREQ(object->getParameterName(0), "FG_TIMEOUT");
        EXPECT_EQ(object->getParameterId(0), 600);
        // The last entry is the same everywhere but its index moves with the length: 161 for
        // Tovika, 155 for Yarrowin.
        EXPECT_STREQ(object->getParameterName(f - 1), "FG_TRIGGER_OUTPUT_EVENT_SELECT");
        EXPECT_EQ(object->getParameterId(f - 1), 300242);
        for (const auto& [index, name] : c.positions) EXPECT_STREQ(object->getParameterName(index), name) << index;

        // Every index names a parameter whose id by name and by index agree; no name twice.
        std::set<std::string> names;
        for (int32_t i = 0; i < f; ++i) {
            const std::string name = object->getParameterName(i);
            // The insert reports false when the name was already met at a lower index.
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_EQ(object->getParameterIdByName(name.c_str()), object->getParameterId(i)) << name;
            EXPECT_EQ(object->getLastError(), 0);
        }
        // The first index past the end, the one just before the start, and both extremes of the
        // type.
        for (int32_t outside : {f, -1, INT32_MIN, INT32_MAX}) {
            object->setLastError(0);
            EXPECT_EQ(object->getParameterName(outside), nullptr);
            EXPECT_EQ(object->getLastError(), -2070);
            // Reset between the two lookups, so that the -2070 left by the name lookup cannot
            // satisfy the check on the id lookup.
            object->setLastError(0);
            EXPECT_EQ(object->getParameterId(outside), -2070);
            EXPECT_EQ(object->getLastError(), -2070);
        }
    }
}

// Each deliverable's rows are compared with the one master list. If all of them agree with it, a
// shared name cannot have different ids in two deliverables.
TEST(SdkTables, NameHasTheSameIdInEveryDeliverable) {
    const std::pair<const char*, int32_t> known[] = {
        {"FG_WIDTH", 100},       {"FG_HEIGHT", 200},           {"FG_TIMEOUT", 600},
        {"FG_LUT_VALUE", 300001}, {"FG_LUT_VALUE_RED", 300009}, {"FG_SCALINGFACTOR_GREEN", 13030},
        {"FG_NR_OF_PROCESSES", 3070}, {"FG_VANTAGEPOINT", 300112}, {"FG_TRIGGERCAMERA_GPO7", 200337}};
    for (const VariantDescriptor& v : areaScanVariants())
        for (const auto& row : parameters::fixedSdkParameters(v)) {
            // The row is dereferenced just below, so a name absent from the master list has to end
            // the test here.
            const auto* master = parameters::findSdkParameter(row.name, Sensor::Area);
            ASSERT_NE(master, nullptr);
            EXPECT_EQ(master->id, row.id);
        }
    // Literal ids are needed as well, because the loop above would still pass if the master list
    // and the fixed lists carried the same wrong id.
    for (const auto& [name, id] : known) EXPECT_EQ(parameters::findSdkParameter(name, Sensor::Area)->id, id) << name;
    // Names and ids of the master list are unique.
    std::set<std::string> names;
    std::set<int32_t> ids;
    for (const auto& row : parameters::sdkParameterRows()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(ids.insert(row.id).second) << row.name;
    }
}

TEST(SdkTables, LookupsByNameAndTheirLastError) {
    auto object = builtObject(*findVariant(VariantId::Tovika));
    EXPECT_EQ(object->getParameterIdByName("FG_WIDTH"), 100);
    EXPECT_EQ(object->getLastError(), 0);
    // The match is exact: case and surrounding blanks count, and empty and null names are refused
    // like unknown ones. FG_LUT_VALUE is a real name, but Tovika lists FG_LUT_VALUE_RED in its
    // place. The cast is needed because a bare nullptr has another type and the braced list could
    // not be deduced.
    for (const char* name : {"fg_width", "FG_WIDTH ", " FG_WIDTH", "", static_cast<const char*>(nullptr),
                             "FG_PARAM_DESCR", "FG_LUT_VALUE"}) {
        object->setLastError(0);
        EXPECT_EQ(object->getParameterIdByName(name), -2070) << (name ? name : "(null)");
        EXPECT_EQ(object->getLastError(), -2070);
    }
    // A good lookup after a failed one clears the last error; the count leaves it alone.
    EXPECT_EQ(object->getNrOfParameter(), 162);
    // Still the value left by the last failed lookup above, so asking for the count did not reset
    // it.
    EXPECT_EQ(object->getLastError(), -2070);
    EXPECT_EQ(object->getParameterIdByName("FG_HEIGHT"), 200);
    EXPECT_EQ(object->getLastError(), 0);
    // No lookup in this test gives -77, so finding it afterwards shows that the count did not
    // write the last error.
    object->setLastError(-77);
    EXPECT_EQ(object->getNrOfParameter(), 162);
    EXPECT_EQ(object->getLastError(), -77);
}

TEST(SdkTables, PortMapHoldsOnePortPerCameraProcess) {
    for (const VariantDescriptor& v : areaScanVariants()) {
        SCOPED_TRACE(v.name);
        auto object = builtObject(v);
        EXPECT_EQ(object->sdk.processByPort.size(), static_cast<size_t>(v.cameraProcesses));
        // Ports map to the process of the same number, from 0 to cameraProcesses - 1.
        for (int32_t port = 0; port < v.cameraProcesses; ++port) EXPECT_EQ(object->processOfPort(port), port);
        // Port 4 is refused for every deliverable, whatever its own number of processes.
        for (int32_t port : {v.cameraProcesses, -1, 4}) {
            try {
                // A bad port is reported by throwing the code as an int, not through a return
                // value. The line after this one is reached only if nothing was thrown.
                object->processOfPort(port);
                ADD_FAILURE() << "port " << port;
            } catch (int code) {
                EXPECT_EQ(code, -2070);
            }
        }
    }
}

}  // namespace
}  // namespace veko
