// The parameter-information trees are built on their first use, not by the start: a tree first
// asked for after a run of sets (or built by a setter that reads a node's access) shows every
// limit and access flag those sets and the start gave it, as one asked for at once does.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "parameters/SdkParameters.h"
#include "support/AppletHost.h"

namespace veko::test::lazytrees_tests {
namespace {

using enum parameters::SdkId;

struct Set {
    parameters::SdkId id;
    double value;
    bool real = false;
};

struct Case {
    const char* deliverable;
    std::vector<Set> sets;
};

// Limits and access flags that setters rewrite: geometry, simulator, trigger modes, the lookup
// table, and in line scan the encoder, whose switch reads its own node's access.
const Case kCases[] = {
    // BayerGR12, the simulator in line-rate mode, the external trigger, the processing table, 48-bit colour.
    {"Tovika",
     {{FG_WIDTH, 512}, {FG_HEIGHT, 256}, {FG_PIXELFORMAT, 787}, {FG_CAMERASIMULATOR_SELECT_MODE, 1},
      {FG_CAMERASIMULATOR_WIDTH, 2048}, {FG_CAMERASIMULATOR_LINERATE, 1000.5, true}, {FG_AREATRIGGERMODE, 2},
      {FG_TRIGGERIN_DOWNSCALE, 3}, {FG_LUT_TYPE, 3}, {FG_FORMAT, 6}}},
    // The asynchronous line trigger, the encoder on, the user table.
    {"Korvid",
     {{FG_WIDTH, 512}, {FG_LINETRIGGERMODE, 2}, {FG_SHAFTENCODERON, 1}, {FG_SHAFTENCODERMODE, 2},
      {FG_LINEPERIODE, 150.0, true}, {FG_LINEEXPOSURE, 20.0, true}, {FG_IMGTRIGGERMODE, 2}, {FG_LUT_TYPE, 0}}},
};

std::string xmlOf(const AppletExports& api, StartedApplet& applet, int32_t port) {
    size_t length = 0;
    if (api.Fg_getParameterInfoXML(applet.handle(), port, nullptr, &length) != 0) return "<failed>";
    std::string text(length, '\0');
    if (api.Fg_getParameterInfoXML(applet.handle(), port, text.data(), &length) != 0) return "<failed>";
    return text;
}

class LazyTrees : public ::testing::TestWithParam<Case> {};

TEST_P(LazyTrees, FirstAskedAfterTheSetsTheyShowWhatTheSetsWrote) {
    const Case& c = GetParam();
    Runtime runtime;
    runtime.setJournal(0);
    const Plugin plugin(c.deliverable);
    const AppletExports& api = plugin.api;
    const int32_t ports = api.Info(0x1200, 0, 0, nullptr, nullptr);  // camera processes
    StartedApplet atOnce(plugin), late(plugin);
    ASSERT_TRUE(atOnce.started() && late.started());
    for (int32_t port = 0; port < ports; ++port) ASSERT_NE(api.Fg_getParameterInfo(atOnce.handle(), port), nullptr);
    for (int32_t port = 0; port < ports; ++port) {
        for (const Set& s : c.sets) {
            SCOPED_TRACE(::testing::Message() << port << ": " << static_cast<int32_t>(s.id) << " = " << s.value);
            const auto uintValue = static_cast<uint32_t>(s.value);
            const void* value = s.real ? static_cast<const void*>(&s.value) : &uintValue;
            const int32_t type = s.real ? FG_VALUE_TYPE_DOUBLE : FG_VALUE_TYPE_UINT32;
            const auto id = static_cast<int32_t>(s.id);
            EXPECT_EQ(api.Fg_setParameterWithType(atOnce.handle(), id, value, port, type), 0);
            EXPECT_EQ(api.Fg_setParameterWithType(late.handle(), id, value, port, type), 0);
        }
    }
    for (int32_t port = 0; port < ports; ++port) EXPECT_EQ(xmlOf(api, late, port), xmlOf(api, atOnce, port)) << port;
}

INSTANTIATE_TEST_SUITE_P(Deliverables, LazyTrees, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.deliverable); });

// One thread per port sets widths and asks for its port's tree and document, so that the first
// ask (which builds every port's tree) meets the other threads' sets: the documents end as
// those of one thread doing the same sets in turn.
TEST(LazyTreesThreads, FirstUseMeetsSetsOnOtherPorts) {
    Runtime runtime;
    runtime.setJournal(0);
    const Plugin plugin("Tovika");
    const AppletExports& api = plugin.api;
    StartedApplet shared(plugin), alone(plugin);
    ASSERT_TRUE(shared.started() && alone.started());
    const auto width = static_cast<int32_t>(FG_WIDTH);
    const auto widthOf = [](int32_t port, int32_t i) { return static_cast<uint32_t>(64 * (1 + (i + port) % 8)); };
    constexpr int32_t kPorts = 4, kRounds = 20;
    std::vector<std::thread> threads;
    for (int32_t port = 0; port < kPorts; ++port) {
        threads.emplace_back([&, port] {
            for (int32_t i = 0; i < kRounds; ++i) {
                const uint32_t value = widthOf(port, i);
                EXPECT_EQ(api.Fg_setParameterWithType(shared.handle(), width, &value, port, FG_VALUE_TYPE_UINT32), 0);
                EXPECT_NE(api.Fg_getParameterInfo(shared.handle(), port), nullptr);
                EXPECT_NE(xmlOf(api, shared, port), "<failed>");
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int32_t port = 0; port < kPorts; ++port) {
        const uint32_t value = widthOf(port, kRounds - 1);
        EXPECT_EQ(api.Fg_setParameterWithType(alone.handle(), width, &value, port, FG_VALUE_TYPE_UINT32), 0);
    }
    for (int32_t port = 0; port < kPorts; ++port) EXPECT_EQ(xmlOf(api, shared, port), xmlOf(api, alone, port)) << port;
}

}  // namespace
}  // namespace veko::test::lazytrees_tests
