// Event masks and names: the design's events by index and the SDK event names bound to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "parameters/SdkEventTable.h"
#include "support/SdkTableReference.h"
#include "lvsim.h"
#include "ravena.h"
#include "vsim/design_image.h"
#include "unit/applet/parameters/BuiltObject.h"

namespace veko {
namespace {

using namespace parameters;
using testing::FakeDesign;
using testing::LogSink;

// One line of the fixture. The tests compare the two names; camera takes up the column between the
// process count and the names.
struct Binding {
    int32_t camera;
    std::string sdkName;
    std::string internalName;
};

// The bindings written out by hand per camera process count (fixtures/parameters/sdk_events.txt).
std::map<int32_t, std::vector<Binding>> fixtureBindings() {
    // A file that cannot be opened yields an empty map, which the size check in
    // RowsMatchTheWrittenOutBindings reports. Line order is kept within each process count,
    // because that test compares row by row.
    std::ifstream in(std::string(VEKO_FIXTURES_DIR) + "/parameters/sdk_events.txt");
    std::map<int32_t, std::vector<Binding>> bindings;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int32_t cameras = 0;
        Binding b;
        // Fields are split at white space, so neither name may contain a blank.
        fields >> cameras >> b.camera >> b.sdkName >> b.internalName;
        bindings[cameras].push_back(b);
    }
    return bindings;
}

// Takes the rows for the camera count, looks up their internal names among the fake design's
// events and returns the filled maps; a row whose event is missing leaves one line in the log.
SdkTables buildEvents(int32_t cameras, const FakeDesign& design, LogSink& log) {
    SdkTables tables;
    const auto rows = sdkEventRows(cameras);
    buildEventMaps(tables, rows, design.sources(), log.line());
    return tables;
}

// For designs that leave most rows unbound on purpose, where the missing-event lines are of no
// interest.
SdkTables buildEvents(int32_t cameras, const FakeDesign& design) {
    LogSink log;
    return buildEvents(cameras, design, log);
}

TEST(SdkEventTable, RowsMatchTheWrittenOutBindings) {
    const auto fixture = fixtureBindings();
    ASSERT_EQ(fixture.size(), 3u);
    for (const auto& [cameras, bindings] : fixture) {
        SCOPED_TRACE(cameras);
        const auto rows = sdkEventRows(cameras);
        // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(rows.size(), bindings.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].sdkName, bindings[i].sdkName);
            EXPECT_EQ(rows[i].internalName, bindings[i].internalName);
        }
    }
}

TEST(Events, EverySdkNameRoundTripsThroughItsMask) {
    // Distinct internal events, fewer than the 128, 64 and 32 rows, because rows of different
    // cameras can share an event. The numbers follow 24 plus 8 per camera: 56, 40 and 32.
    const std::map<int32_t, size_t> distinct = {{4, 56}, {2, 40}, {1, 32}};
    for (const auto& [cameras, bindings] : fixtureBindings()) {
        SCOPED_TRACE(cameras);
        // The internal events at indices in reverse order of first use, so masks differ from row order.
        std::vector<std::string> internal;
        for (const auto& b : bindings)
            if (std::find(internal.begin(), internal.end(), b.internalName) == internal.end())
                internal.push_back(b.internalName);
        ASSERT_EQ(internal.size(), distinct.at(cameras));
        // With one camera the first event used moves from index 0 to 31, so its mask is 1 << 31.
        // The reversal must come before the design is filled, which takes pointers to these
        // strings.
        std::reverse(internal.begin(), internal.end());
        FakeDesign design;
        for (size_t i = 0; i < internal.size(); ++i) design.events[static_cast<uint32_t>(i)] = {internal[i].c_str(), 0};
        LogSink log;
        const SdkTables tables = buildEvents(cameras, design, log);
        EXPECT_TRUE(log.lines.empty());
        // Rows that share an event fall together into one mask entry, so the map counts events and
        // not rows.
        EXPECT_EQ(tables.eventNameByMask.size(), internal.size());
        for (const auto& b : bindings) {
            const auto index = std::find(internal.begin(), internal.end(), b.internalName) - internal.begin();
            // The shift needs 64 bits, as four cameras use indices up to 55.
            const uint64_t mask = uint64_t{1} << index;
            EXPECT_EQ(tables.eventMask(b.sdkName.c_str()), mask) << b.sdkName;
            ASSERT_NE(tables.eventName(mask), nullptr);
            EXPECT_EQ(*tables.eventName(mask), b.sdkName);
            // Kind 0: the design name itself is not offered.
            EXPECT_FALSE(tables.eventMask(b.internalName.c_str()));
        }
    }
}

TEST(Events, DesignNamesOfKindOneAndTheirSdkNames) {
    FakeDesign design;
    // The second member of each record is its kind. Index 0 is bound by an SDK name, 3 and 6 share
    // an internal name, 2 and 9 share a name nobody binds, 4 has kind 0 and 5 has no name.
    design.events = {{0, {"Device1_Process0_Overflow_Overflow", 1}},
                     {1, {"MyEvent", 1}},
                     {2, {"Twice", 1}},
                     {3, {"Device1_Process1_Overflow_Overflow", 1}},
                     {4, {"Quiet", 0}},
                     {5, {nullptr, 1}},
                     {6, {"Device1_Process1_Overflow_Overflow", 1}},
                     {9, {"Twice", 1}}};
    // Fills indices 7 and 8, because counting stops at the first gap and index 9 would otherwise
    // never be read. Kind 2 keeps the fillers distinct from the kinds under test.
    for (uint32_t i = 7; i < 9; ++i) design.events[i] = {"Filler", 2};
    const SdkTables tables = buildEvents(4, design);
    // Bound: the SDK name takes the first index with the internal name and names that bit.
    EXPECT_EQ(tables.eventMask("FG_OVERFLOW_CAM0"), 1u);
    EXPECT_EQ(*tables.eventName(1), "FG_OVERFLOW_CAM0");
    // A bound kind-1 event can be asked for under both names, but its mask is answered with the
    // SDK name alone.
    EXPECT_EQ(tables.eventMask("Device1_Process0_Overflow_Overflow"), 1u);
    EXPECT_EQ(tables.eventMask("FG_OVERFLOW_CAM1"), 1u << 3);
    // Only the first match, index 3, is bound to FG_OVERFLOW_CAM1; index 6 keeps its design name.
    EXPECT_EQ(*tables.eventName(1u << 6), "Device1_Process1_Overflow_Overflow");
    // A kind-1 design event nobody binds is offered under its own name.
    EXPECT_EQ(tables.eventMask("MyEvent"), 1u << 1);
    EXPECT_EQ(*tables.eventName(1u << 1), "MyEvent");
    // The later index wins the name; both bits keep it.
    EXPECT_EQ(tables.eventMask("Twice"), 1u << 9);
    EXPECT_EQ(*tables.eventName(1u << 2), "Twice");
    EXPECT_EQ(*tables.eventName(1u << 9), "Twice");
    EXPECT_FALSE(tables.eventMask("Quiet"));
    EXPECT_EQ(tables.eventName(1u << 4), nullptr);
    EXPECT_EQ(tables.eventName(1u << 5), nullptr);  // a record without a name is skipped
    for (const char* name : {"fg_overflow_cam0", "FG_OVERFLOW_CAM0 ", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(tables.eventMask(name));
    // A mask must be exactly one known bit: 3 joins bits 0 and 1, which both have names, and is
    // still refused.
    for (uint64_t mask : {uint64_t{0}, uint64_t{3}, ~uint64_t{0}}) EXPECT_EQ(tables.eventName(mask), nullptr);
}

TEST(Events, CountStopsAtTheFirstGapAndAtSixtyFour) {
    // Index 5 is absent. The overflow event at 6 is therefore out of reach, and "Before" ends at
    // bit 4, the last index ahead of the gap, not at bit 7.
    FakeDesign gap;
    for (uint32_t i = 0; i < 8; ++i)
        if (i != 5) gap.events[i] = {i == 6 ? "Device1_Process0_Overflow_Overflow" : "Before", 1};
    const SdkTables afterGap = buildEvents(4, gap);
    EXPECT_FALSE(afterGap.eventMask("FG_OVERFLOW_CAM0"));
    EXPECT_EQ(afterGap.eventMask("Before"), 1u << 4);

    FakeDesign many;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < 70; ++i) names.push_back("E" + std::to_string(i));
    // A second loop, because push_back may move the strings and leave pointers taken earlier
    // dangling.
    for (uint32_t i = 0; i < 70; ++i) many.events[i] = {names[i].c_str(), 1};
    const SdkTables capped = buildEvents(1, many);
    EXPECT_EQ(capped.eventMask("E63"), uint64_t{1} << 63);
    EXPECT_EQ(*capped.eventName(uint64_t{1} << 63), "E63");
    EXPECT_FALSE(capped.eventMask("E64"));
    EXPECT_EQ(capped.eventNameByMask.size(), 64u);
    // Index 64 is not even requested from the design: a 64-bit mask has no bit for it, and the
    // last fetch is 63.
    EXPECT_EQ(many.eventFetches.count(64), 0u);
    EXPECT_EQ(many.eventFetches.rbegin()->first, 63u);
}

TEST(Events, MissingInternalEventsAreLoggedPerCameraBlock) {
    const std::map<int32_t, size_t> rows = {{4, 128}, {2, 64}, {1, 32}};
    for (const auto& [cameras, count] : rows) {
        FakeDesign empty;
        LogSink log;
        const SdkTables tables = buildEvents(cameras, empty, log);
        EXPECT_TRUE(tables.eventMaskByName.empty());
        ASSERT_EQ(log.lines.size(), count);
        // The process number equals the camera count, one past the last camera's zero-based index,
        // so no single camera owns this event. Each camera's block still has a row for it, hence
        // four equal lines with four cameras.
        const std::string pin0 = "cannot retrieve event id for internal event: 'Device1_Process" +
                                 std::to_string(cameras) + "_Trigger_TriggerInput_InputEvents_InputEvents_Pin0'";
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), pin0), cameras);
    }
}

TEST(Events, LookupsSetTheLastError) {
    auto object = testing::builtObject(*findVariant(VariantId::Tovika));
    // Filled by hand so that the lookups depend on no design. Misses and hits alternate below,
    // which shows that a miss records -2070 and the next hit clears it to 0.
    object->sdk.eventMaskByName["FG_OVERFLOW_CAM0"] = 4;
    object->sdk.eventNameByMask[4] = "FG_OVERFLOW_CAM0";
    EXPECT_EQ(object->getEventMask("FG_OVERFLOW_CAM1"), 0u);
    EXPECT_EQ(object->getLastError(), -2070);
    EXPECT_EQ(object->getEventMask("FG_OVERFLOW_CAM0"), 4u);
    EXPECT_EQ(object->getLastError(), 0);
    EXPECT_EQ(object->getEventName(8), nullptr);
    EXPECT_EQ(object->getLastError(), -2070);
    EXPECT_STREQ(object->getEventName(4), "FG_OVERFLOW_CAM0");
    EXPECT_EQ(object->getLastError(), 0);
    EXPECT_EQ(object->getEventMask(nullptr), 0u);
    EXPECT_EQ(object->getLastError(), -2070);
}

// A design image opened by ravena: the object's maps stop at the gap, the base class's
// defaults step over it.
TEST(Events, DesignImageThroughRavenaAndTheBaseDefaults) {
    vsim::DesignImage design;
    design.name = "Nobrath";
    design.events = {{0, "Device1_Process0_Overflow_Overflow", 0}, {1, "Open", 1}, {3, "AfterGap", 1}, {64, "Far", 1}};
    const std::string text = vsim::writeDesignImage(design);
    void* image = openDesignImageFromMemory(text.data(), text.size(), 1);
    ASSERT_NE(image, nullptr);
    constexpr uint64_t kLoggerId = 4712;
    lvsim_mapLogger("veko.wrapper.Nobrath", kLoggerId);
    lvsim_setThreshold(kLoggerId, 4);
    {
        // The inner block destroys the object before the image it is bound to is closed.
        FgZoWrapperImpl object(*findVariant(VariantId::Nobrath));
        object.bindHandles(nullptr, image);
        // Cleared just before the tables are built, so that the count covers this build alone: 32
        // rows for one camera, less the overflow row, leave 31.
        lvsim_clearRecords();
        object.buildParameterTables();
        // Every row but the overflow one misses its internal event; each goes to the object's logger.
        size_t missing = 0;
        for (size_t i = 0; i < lvsim_recordCount(); ++i) {
            char text[512];
            uint64_t id = 0;
            uint32_t level = 0;
            lvsim_record(i, &id, &level, text, sizeof text, nullptr, nullptr);
            if (id == kLoggerId && level == 4 && std::strstr(text, "|cannot retrieve event id for internal event: '"))
                ++missing;
        }
        EXPECT_EQ(missing, 31u);
        EXPECT_EQ(object.getEventMask("FG_OVERFLOW_CAM0"), 1u);
        EXPECT_EQ(object.getEventMask("Open"), 2u);
        EXPECT_EQ(object.getEventMask("AfterGap"), 0u);

        // The qualified calls bypass virtual dispatch and reach the base class's own lookups,
        // which would otherwise be hidden by the object's overrides.
        FgZoWrapper& base = object;
        // Neither hits nor misses of the base lookups touch the last error, so -9 must still stand
        // at the end.
        object.setLastError(-9);
        EXPECT_EQ(base.FgZoWrapper::getEventMask("AfterGap"), 1u << 3);
        EXPECT_EQ(base.FgZoWrapper::getEventMask("Device1_Process0_Overflow_Overflow"), 1u);  // kind not looked at
        // "Far" sits at index 64, for which a 64-bit mask has no bit.
        EXPECT_EQ(base.FgZoWrapper::getEventMask("Far"), 0u);
        EXPECT_EQ(base.FgZoWrapper::getEventMask(nullptr), 0u);
        EXPECT_STREQ(base.FgZoWrapper::getEventName(1u << 3), "AfterGap");
        // Index 2 is the gap itself and has no name, and 3 is two bits at once; both are answered
        // with null.
        EXPECT_EQ(base.FgZoWrapper::getEventName(1u << 2), nullptr);
        EXPECT_EQ(base.FgZoWrapper::getEventName(3), nullptr);
        EXPECT_EQ(object.getLastError(), -9);
    }
    closeDesignImage(image);
}

}  // namespace
}  // namespace veko
