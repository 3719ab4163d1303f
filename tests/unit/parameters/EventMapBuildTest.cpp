// The event maps of the table build: every design event is fetched once, however many SDK
// rows look for it.
#include <gtest/gtest.h>

#include "parameters/SdkTableBuild.h"
#include "support/SdkTableReference.h"
#include "unit/parameters/TestSupport.h"

namespace veko {
namespace {

using namespace parameters;
using testing::FakeDesign;
using testing::LogSink;

TEST(EventMapBuild, EachDesignEventIsFetchedOnce) {
    FakeDesign design;
    design.events = {{0, {"Ev_A"}}, {1, {"Ev_B", 0}}, {2, {"Ev_C"}}};
    const SdkEventRow rows[] = {{"FG_A", "Ev_A"}, {"FG_B", "Ev_B"}, {"FG_C", "Ev_C"}, {"FG_X", "Ev_X"}, {"FG_A2", "Ev_A"}};
    SdkTables tables;
    LogSink log;
    buildEventMaps(tables, rows, design.sources(), log.line());
    EXPECT_EQ(design.eventFetches, (std::map<uint32_t, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(tables.eventMask("Ev_A"), 1u);
    EXPECT_FALSE(tables.eventMask("Ev_B").has_value());  // kind 0: not offered under its design name
    EXPECT_EQ(tables.eventMask("FG_B"), 2u);
    EXPECT_EQ(tables.eventMask("FG_A2"), 1u);
    EXPECT_EQ(tables.eventMask("Ev_C"), 4u);
    ASSERT_NE(tables.eventName(1), nullptr);
    EXPECT_EQ(*tables.eventName(1), "FG_A2");  // the last row bound to a mask names it
    EXPECT_EQ(log.lines, std::vector<std::string>{"cannot retrieve event id for internal event: 'Ev_X'"});
}

TEST(EventMapBuild, NoMoreThanTheLimitIsFetched) {
    FakeDesign design;
    for (uint32_t i = 0; i < kMaxDesignEvents + 4; ++i) design.events[i] = {"Ev"};
    SdkTables tables;
    LogSink log;
    buildEventMaps(tables, {}, design.sources(), log.line());
    EXPECT_EQ(design.eventFetches.size(), static_cast<size_t>(kMaxDesignEvents));
    EXPECT_EQ(tables.eventMask("Ev"), uint64_t{1} << (kMaxDesignEvents - 1));
}

}  // namespace
}  // namespace veko
