// After accepted sets that leave a region past a bound (a deeper pixel format lowers the
// frame-buffer bound without testing the stored region), every integer limit of the port
// still reads as a range: the maximum at or above the minimum, never an unsigned difference
// gone below zero. A range the settings leave empty publishes its minimum as the maximum.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::limit_ranges_tests {
namespace {

struct Step {
    const char* name;
    int32_t value;
};

struct Case {
    const char* label;
    const char* deliverable;
    int32_t port;
    std::vector<Step> steps;
    const char* emptied;  // the parameter whose range the steps leave empty
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

bool isInteger(const ParameterInfoNode& node) {
    return node.type == PARAMETER_INFO_INT || node.type == PARAMETER_INFO_SIGNED_INT;
}

// Limits as the description reads them: unsigned for an unsigned node.
int64_t published(const ParameterInfoNode& node, int32_t limit) {
    return node.type == PARAMETER_INFO_INT ? int64_t{static_cast<uint32_t>(limit)} : int64_t{limit};
}

class LimitRanges : public Started, public ::testing::WithParamInterface<Case> {
protected:
    std::vector<veko::testing::WalkedNode> nodes(int32_t port) const {
        return veko::testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), port));
    }
};

TEST_P(LimitRanges, EveryIntegerLimitStaysARange) {
    const Case& c = GetParam();
    start(c.deliverable);
    // Maxima of 2^31 and more that the started tree has (full 32-bit counters) are its own.
    std::map<int32_t, int32_t> started;
    for (const auto& walked : nodes(c.port))
        if (isInteger(*walked.node)) started[walked.node->id] = walked.node->u.integer.maximum;

    // The limits go to the nodes at once, or wait for the trees' first use.
    for (const bool treesFirst : {true, false}) {
        SCOPED_TRACE(treesFirst ? "trees built before the sets" : "trees built after the sets");
        start(c.deliverable);
        if (treesFirst) nodes(c.port);
        for (const Step& s : c.steps)
            ASSERT_EQ(set(api().Fg_getParameterIdByName(applet_->handle(), s.name), s.value, c.port), 0)
                << s.name << " := " << s.value;

        const auto after = nodes(c.port);
        for (const auto& walked : after) {
            const ParameterInfoNode& node = *walked.node;
            if (!isInteger(node)) continue;
            const int64_t minimum = published(node, node.u.integer.minimum);
            const int64_t maximum = published(node, node.u.integer.maximum);
            EXPECT_GE(maximum, minimum) << node.id;
            if (node.u.integer.maximum != started[node.id]) {
                EXPECT_LT(maximum, int64_t{1} << 31) << node.id;
            }
        }
        const ParameterInfoNode* emptied = veko::testing::findBySdkName(after, c.emptied);
        ASSERT_NE(emptied, nullptr);
        EXPECT_EQ(emptied->u.integer.maximum, emptied->u.integer.minimum) << c.emptied;
    }
}

// Bottom-left bounds x offset + width by the frame buffer at the sensor height. Korvid at a
// sensor height of 932674: 1534 pixels at RGB8, 767 at RGB16. Melrun at 65535 lines: 21676
// and 10838.
INSTANTIATE_TEST_SUITE_P(
    DeeperFormatAtBottomLeft, LimitRanges,
    ::testing::Values(
        Case{"LineScanXOffset", "Korvid", 3,
             {{"FG_VANTAGEPOINT", 2}, {"FG_SENSORHEIGHT", 932674}, {"FG_PIXELFORMAT", 1029}}, "FG_XOFFSET"},
        Case{"LineScanWidth", "Korvid", 0,
             {{"FG_VANTAGEPOINT", 2}, {"FG_SENSORHEIGHT", 932674}, {"FG_WIDTH", 8}, {"FG_XOFFSET", 1016},
              {"FG_PIXELFORMAT", 1029}},
             "FG_WIDTH"},
        Case{"AreaScanXOffset", "Melrun", 0,
             {{"FG_VANTAGEPOINT", 2}, {"FG_SENSORHEIGHT", 65535}, {"FG_WIDTH", 21676}, {"FG_PIXELFORMAT", 1029}},
             "FG_XOFFSET"},
        Case{"AreaScanWidth", "Melrun", 1,
             {{"FG_VANTAGEPOINT", 2}, {"FG_SENSORHEIGHT", 65535}, {"FG_WIDTH", 12}, {"FG_XOFFSET", 21664},
              {"FG_PIXELFORMAT", 1029}},
             "FG_WIDTH"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace veko::test::limit_ranges_tests
