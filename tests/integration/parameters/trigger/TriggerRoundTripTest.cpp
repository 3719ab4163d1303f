// A saved trigger configuration comes back: sets on one start, a save, a fresh start, a load;
// the trigger block of the camera holds the same levels, queue and period in both starts,
// whatever order and history of sets led to the saved settings.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "integration/parameters/trigger/TriggerFixture.h"

namespace veko::test::trigger_round_trip {
namespace {

using trigger_tests::kMode;
using trigger_tests::kState;
constexpr int32_t kFps = 90, kQueueMode = 300214;

// The block's parameters that hold state (the pulses of the clears do not).
const char* const kBlock[] = {
    "TriggerCam{c}_PulseFormGenerators_Clear_Mode",          "TriggerCam{c}_TriggerMode_SelectExternal_Select",
    "TriggerCam{c}_PulseFormGenerators_Enable_Select",       "TriggerCam{c}_Generators_ClearQueuePulse_Mode",
    "TriggerCam{c}_Generators_EnableQueue_Select",           "TriggerCam{c}_Generators_Generator_MinimumPeriod_Number",
    "TriggerCam{c}_Generators_Queue_QueueFullValue_Number", "TriggerCam{c}_Generators_Queue_QueueEnabled_Select",
};

struct Set {
    int32_t id;
    double value;  // the frequency as a double, every other parameter as an integer
};

struct Case {
    const char* what;
    Camera camera;
    std::vector<Set> sets;
};

const Case kCases[] = {
    // The queue off set by the load after the frequency wrote a period of 10.
    {"frequency, then software mode", {"Tovika", 0, 4}, {{kFps, 1000.0}, {kMode, 4}}},
    // The queue setting reached the block only through a set outside generator mode.
    {"queue on in generator mode, then external", {"Pashel", 1, 4}, {{kQueueMode, 1}, {kMode, 2}}},
    {"queue on in software mode, then generator and off", {"Yarrowin", 0, 1},
     {{kMode, 4}, {kQueueMode, 1}, {kMode, 1}, {kQueueMode, 0}}},
    // A stop after a run left the generator's enable, the feed or the clear as the run set them.
    {"generator run and stopped", {"Nobrath", 0, 1}, {{kState, 0}, {kState, 2}}},
    {"generator run, async stop, sync stop", {"Ivotek", 0, 1}, {{kState, 0}, {kState, 1}, {kState, 2}}},
    {"external run and stopped", {"Tovika", 0, 4}, {{kMode, 2}, {kState, 0}, {kState, 2}}},
    {"software run, stopped, generator", {"Melrun", 2, 4}, {{kMode, 4}, {kState, 0}, {kState, 1}, {kMode, 1}}},
    {"synchronized run and stopped", {"Zumbrel", 1, 2}, {{kMode, 3}, {kState, 0}, {kState, 2}}},
    {"generator run, then synchronized", {"Jerrik", 1, 2}, {{kState, 0}, {kMode, 3}}},
    {"generator run, sync stop, active again", {"Tovika", 3, 4}, {{kState, 0}, {kState, 1}, {kState, 0}}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what << " on " << c.camera.deliverable << " port " << c.camera.port; }

class TriggerRoundTrip : public Trigger, public ::testing::WithParamInterface<Case> {
protected:
    // What the runtime behind the latest start holds in each block parameter.
    std::map<std::string, uint32_t> block() const {
        std::map<std::string, uint32_t> all;
        for (const char* name : kBlock) all[designName(name)] = held(name);
        return all;
    }
    std::string save(const std::string& name) {
        const std::string path = dir_.file(name);
        EXPECT_EQ(api().Fg_saveConfig(applet_->handle(), path.c_str()), 0);
        return readFile(path);
    }
    TempDir dir_;
};

TEST_P(TriggerRoundTrip, TheLoadedStartHoldsTheSavedBlock) {
    const Case& c = GetParam();
    camera_ = c.camera;
    start(c.camera.deliverable);  // the journal from the start on
    for (const Set& set : c.sets)
        ASSERT_EQ(set.id == kFps ? setRealOn(set.id, set.value) : setOn(set.id, static_cast<int32_t>(set.value)), 0);
    const std::string saved = save("saved.qvh");
    const auto before = block();
    const int32_t mode = getOn(kMode), state = getOn(kState), queue = getOn(kQueueMode);

    start(c.camera.deliverable);
    ASSERT_EQ(api().Fg_loadConfig(applet_->handle(), dir_.file("saved.qvh").c_str()), 0);
    EXPECT_EQ(block(), before) << "after " << c.what;
    EXPECT_EQ(getOn(kMode), mode);
    EXPECT_EQ(getOn(kState), state);
    EXPECT_EQ(getOn(kQueueMode), queue);
    EXPECT_EQ(save("loaded.qvh"), saved);
}

INSTANTIATE_TEST_SUITE_P(Sequences, TriggerRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace veko::test::trigger_round_trip
