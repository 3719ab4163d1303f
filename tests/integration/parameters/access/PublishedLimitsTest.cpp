// A limit the tree publishes can be set, and what a set at a limit reads back can be set
// again: the quantization of rates and widths never lands a read outside the setter's range.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"

namespace veko::test {
namespace {

class PublishedLimits : public Started, public ::testing::WithParamInterface<const char*> {
protected:
    int32_t idOf(const char* name) { return api().Fg_getParameterIdByName(applet_->handle(), name); }
    const ParameterInfoNode* node(const char* sdkName) const {
        const auto nodes = testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), 0));
        const ParameterInfoNode* found = testing::findBySdkName(nodes, sdkName);
        EXPECT_NE(found, nullptr) << sdkName;
        return found;
    }
    double doubleLimit(const char* name, bool maximum) const {
        const ParameterInfoNode* found = node(name);
        return found == nullptr ? 0.0 : maximum ? found->u.floating.maximum : found->u.floating.minimum;
    }
    // Sets a double limit; it and what it reads back are taken.
    void expectDoubleLimitRoundTrip(const char* name, bool maximum) {
        const double limit = doubleLimit(name, maximum);
        const int32_t id = idOf(name);
        EXPECT_EQ(setDouble(id, limit), 0) << name << " at " << limit;
        const double read = getDouble(id);
        EXPECT_EQ(setDouble(id, read), 0) << name << " reads " << read;
        EXPECT_EQ(getDouble(id), read) << name;
    }
};

TEST_P(PublishedLimits, SetAtALimitAndSetBackWhatReadsBack) {
    start(GetParam());
    // The trigger generator's slowest rate.
    ASSERT_EQ(set(idOf("FG_AREATRIGGERMODE"), 1), 0);
    expectDoubleLimitRoundTrip("FG_TRIGGER_FRAMESPERSECOND", false);
    EXPECT_GE(getDouble(idOf("FG_TRIGGER_FRAMESPERSECOND")), doubleLimit("FG_TRIGGER_FRAMESPERSECOND", false));
    // The longest pulse delay and width the generator's count holds.
    ASSERT_EQ(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), doubleLimit("FG_TRIGGER_FRAMESPERSECOND", false)), 0);
    for (const char* name : {"FG_TRIGGER_PULSEFORMGEN0_DELAY", "FG_TRIGGER_PULSEFORMGEN0_WIDTH"})
        expectDoubleLimitRoundTrip(name, true);

    // Each downscaler pair at the top of its range: the published downscale maximum is taken and
    // one above refused; the phase's published maximum is then one below it, taken, and one above
    // it refused; the downscale's published minimum is one above that phase.
    for (const auto& [downscale, phase] : {std::pair{"FG_TRIGGERIN_DOWNSCALE", "FG_TRIGGERIN_DOWNSCALE_PHASE"},
                                           std::pair{"FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE",
                                                     "FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE"}}) {
        const int64_t most = node(downscale)->u.integer.maximum;
        EXPECT_EQ(set(idOf(downscale), static_cast<int32_t>(most + 1)), FG_ERR_VALUE) << downscale;
        ASSERT_EQ(set(idOf(downscale), static_cast<int32_t>(most)), 0) << downscale;
        const int64_t phaseMost = node(phase)->u.integer.maximum;
        EXPECT_EQ(phaseMost, most - 1) << phase;
        EXPECT_EQ(set(idOf(phase), static_cast<int32_t>(phaseMost + 1)), FG_ERR_VALUE) << phase;
        ASSERT_EQ(set(idOf(phase), static_cast<int32_t>(phaseMost)), 0) << phase;
        EXPECT_EQ(node(downscale)->u.integer.minimum, most) << downscale;
        EXPECT_EQ(set(idOf(downscale), static_cast<int32_t>(most - 1)), FG_ERR_VALUE) << downscale;
    }

    // The last debug module the design lists.
    const int32_t source = idOf("FG_DEBUGSOURCE");
    const int32_t lastSource = node("FG_DEBUGSOURCE")->u.integer.maximum;
    EXPECT_EQ(set(source, lastSource), 0) << lastSource;
    EXPECT_EQ(set(source, lastSource + 1), FG_ERR_VALUE);
    EXPECT_EQ(set(source, get(source)), 0);

    // The simulator in line-rate mode at its fastest line, then at its widest width.
    const int32_t width = idOf("FG_CAMERASIMULATOR_WIDTH");
    ASSERT_EQ(set(idOf("FG_CAMERASIMULATOR_SELECT_MODE"), 1), 0);
    for (int32_t w : {4100, 1024, 1000}) {  // narrower each time: the rate at a ceiling leaves no room to widen
        ASSERT_EQ(set(width, w), 0) << w;
        expectDoubleLimitRoundTrip("FG_CAMERASIMULATOR_LINERATE", true);
        EXPECT_LE(getDouble(idOf("FG_CAMERASIMULATOR_LINERATE")), doubleLimit("FG_CAMERASIMULATOR_LINERATE", true));
    }
    for (const char* rate : {"1000", "3333.3"}) {
        ASSERT_EQ(setDouble(idOf("FG_CAMERASIMULATOR_LINERATE"), std::stod(rate)), 0);
        const int32_t maximum = node("FG_CAMERASIMULATOR_WIDTH")->u.integer.maximum;
        EXPECT_EQ(set(width, maximum), 0) << rate;
        const int32_t read = get(width);
        EXPECT_LE(read, maximum) << rate;
        EXPECT_EQ(set(width, read), 0) << rate;
    }
    // In another select mode the derived line rate reads back and sets back, and a set
    // leaves the mode's own timing as it was.
    ASSERT_EQ(set(idOf("FG_CAMERASIMULATOR_SELECT_MODE"), 2), 0);
    const int32_t lineRate = idOf("FG_CAMERASIMULATOR_LINERATE"), frameRate = idOf("FG_CAMERASIMULATOR_FRAMERATE");
    const double frames = getDouble(frameRate);
    EXPECT_EQ(setDouble(lineRate, getDouble(lineRate)), 0);
    EXPECT_EQ(setDouble(lineRate, 1000.0), 0);
    EXPECT_EQ(getDouble(frameRate), frames);
}

INSTANTIATE_TEST_SUITE_P(AreaScan, PublishedLimits,
                         ::testing::Values("Tovika", "Melrun", "Pashel", "Zumbrel", "Ostavin", "Jerrik", "Nobrath",
                                           "Ivotek", "Yarrowin"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace veko::test
