// Objects started on the simulated board, their limits and access modes moved by set calls:
// after every set, each port's description as the object hands it out (the last one with
// what changed rewritten in place) equals one built from scratch, so no part goes stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "applet/FgZoWrapperImpl.h"
#include "integration/design/bound/BoundObject.h"
#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "support/EnvironmentGuard.h"

namespace veko::test::xml_after_sets_tests {
namespace {

struct SetCall {
    const char* name;  // a parameter the deliverable lacks is passed over
    double value;
    bool isDouble;
};

// Sets that move other nodes' limits or access (geometry, simulator, trigger modes, line
// timing), one that is refused, then most of them back.
constexpr SetCall kSets[] = {
    {"FG_WIDTH", 512, false},
    {"FG_HEIGHT", 256, false},
    {"FG_XOFFSET", 8, false},
    {"FG_YOFFSET", 8, false},
    {"FG_CAMERASIMULATOR_WIDTH", 2048, false},
    {"FG_CAMERASIMULATOR_SELECT_MODE", 1, false},
    {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", 55.5, true},
    {"FG_AREATRIGGERMODE", 1, false},
    {"FG_TRIGGER_FRAMESPERSECOND", 120.5, true},
    {"FG_TRIGGERIN_DOWNSCALE", 2, false},
    {"FG_TRIGGERQUEUE_MODE", 1, false},
    {"FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE", 3, false},
    {"FG_DEBUGSOURCE", 1, false},
    {"FG_LINETRIGGERMODE", 2, false},
    {"FG_LINEPERIODE", 150.0, true},
    {"FG_LINEEXPOSURE", 20.0, true},
    {"FG_WIDTH", 1022, false},
    {"FG_XOFFSET", 0, false},
    {"FG_WIDTH", 1024, false},
    {"FG_CAMERASIMULATOR_SELECT_MODE", 0, false},
    {"FG_AREATRIGGERMODE", 0, false},
    {"FG_TRIGGERQUEUE_MODE", 0, false},
    {"FG_LINETRIGGERMODE", 0, false},
};

std::string served(FgZoWrapperImpl& object, int32_t port) {
    size_t length = 0;
    EXPECT_EQ(object.getParameterInfoXML(nullptr, port, nullptr, &length), 0);
    std::string text(length, '\0');
    EXPECT_EQ(object.getParameterInfoXML(nullptr, port, text.data(), &length), 0);
    text.resize(length - 1);
    return text;
}

// Empty for equal texts, else the first line where they part, of each.
std::string firstDifference(const std::string& served, const std::string& fresh) {
    // Equal texts, the rule, compare whole: the element-wise search below runs unoptimised and,
    // under the thread checker, checks each byte on its own.
    if (served == fresh) return {};
    const auto [at, unused] = std::mismatch(served.begin(), served.end(), fresh.begin(), fresh.end());
    const size_t from = served.rfind('\n', static_cast<size_t>(at - served.begin())) + 1;  // npos + 1 == 0
    const auto line = [from](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
    return "served '" + line(served) + "', built '" + line(fresh) + "' at byte " + std::to_string(from);
}

class XmlAfterSets : public ::testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(XmlAfterSets, EveryServedDescriptionEqualsAFreshBuild) {
    const auto [name, direct] = GetParam();
    EnvironmentGuard dra("VEKO_ENABLE_DRA", direct ? "1" : nullptr);
    EnvironmentGuard dzoa("VEKO_ENABLE_DZOA", direct ? "1" : nullptr);
    BoundObject bound(findVariant(name)->id, embeddedImage(name), true);
    FgZoWrapperImpl& object = *bound.object;
    const ParameterInfoRegistry& registry = *object.getParameterInfoRegistry();
    const int32_t ports = object.cameraProcesses();
    std::vector<std::string> last(static_cast<size_t>(ports));
    int32_t changes = 0;
    const auto check = [&, name = name](int32_t port, const std::string& after) {
        const std::string text = served(object, port);
        EXPECT_EQ(firstDifference(text, ParameterInfoBuilderXML(registry, name, port, nullptr).buildXml()), "")
            << after << ", port " << port;
        std::string& before = last[static_cast<size_t>(port)];
        if (!before.empty() && text != before) ++changes;
        before = text;
    };
    for (int32_t port = 0; port < ports; ++port) check(port, "start");
    // A set changes the nodes of its own port only; the others are checked at the end.
    for (int32_t port = 0; port < ports; ++port)
        for (const SetCall& call : kSets) {
            const int32_t id = object.getParameterIdByName(call.name);
            if (id < 0) continue;
            const auto whole = static_cast<uint32_t>(call.value);
            object.setParameterWithType(id, call.isDouble ? static_cast<const void*>(&call.value) : &whole,
                                        static_cast<uint32_t>(port),
                                        call.isDouble ? FG_VALUE_TYPE_DOUBLE : FG_VALUE_TYPE_UINT32);
            check(port, std::string(call.name) + " on port " + std::to_string(port));
        }
    for (int32_t port = 0; port < ports; ++port) check(port, "the end");
    // The sets did move what the descriptions show.
    EXPECT_GE(changes, 4 * ports);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, XmlAfterSets,
                         ::testing::Values(std::tuple("Tovika", false), std::tuple("Zumbrel", false),
                                           std::tuple("Zumbrel", true), std::tuple("Yarrowin", false),
                                           std::tuple("Korvid", false), std::tuple("Tumbrik", false)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_DirectAccess" : "");
                         });

}  // namespace
}  // namespace veko::test::xml_after_sets_tests
