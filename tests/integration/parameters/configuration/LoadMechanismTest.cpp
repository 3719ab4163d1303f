// A section some of whose values do not fit refuses those alone: a start loaded with the file
// holds what the same start holds after the file with those keys at their values before, which
// refuses nothing. Each case is a deliverable's own saved state with a few lines edited.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/ConfigText.h"
#include "support/ParameterFixture.h"
#include "veko/fg_value_record.h"

namespace veko::test::load_mechanism {
namespace {

struct Set {
    const char* key;
    double value;
    bool isDouble;
};

struct Line {
    const char* key;
    const char* value;
};

struct Case {
    const char* name;
    const char* deliverable;
    std::vector<Set> sets;           // from a start to the state the file loads into
    std::vector<Line> edits;         // of that state's own file, in port A's section
    std::set<std::string> unfit;     // the edited keys whose values do not fit there
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name << " (" << c.deliverable << ")"; }

const Case kCases[] = {
    // The software mode's queue applies the frequency again. The phase, refused by the first
    // pass, leaves the frequency to the second, which must start from the state before the
    // section: started where the first left off, with the mode switched, its queue would meet
    // the file's frequency and be refused too. The mode's own switch applies the frequency the
    // cluster refused in the first pass: it fits only when tried once more after the others.
    {"ReplayStartsFromTheMark",
     "Nobrath",
     {{"FG_TRIGGER_FRAMESPERSECOND", 100, true},
      {"FG_TRIGGER_PULSEFORMGEN0_DELAY", 1, true},
      {"FG_TRIGGER_PULSEFORMGEN0_WIDTH", 5000, true},
      {"FG_TRIGGERSTATE", 0, false}},
     {{"FG_AREATRIGGERMODE", "4"},
      {"FG_TRIGGERSTATE", "2"},
      {"FG_TRIGGERQUEUE_MODE", "1"},
      {"FG_TRIGGER_FRAMESPERSECOND", "1000"},
      {"FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE", "1"}},
     {"FG_TRIGGER_FRAMESPERSECOND", "FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE"}},
    // A mirrored vantage point held before, set last as a bound, refuses the y offset that only
    // the unmirrored one fits: that offset alone, not the time-out the file changes beside it.
    {"ABoundRefusesTheKeysItBounds",
     "Zumbrel",
     {{"FG_VANTAGEPOINT", 3, false}},
     {{"FG_YOFFSET", "13788"}, {"FG_TIMEOUT", "4321"}},
     {"FG_YOFFSET"}},
};

class LoadMechanism : public Started, public ::testing::WithParamInterface<Case> {
protected:
    void reach() {
        start(GetParam().deliverable);
        for (const Set& s : GetParam().sets) {
            const int32_t id = api().Fg_getParameterIdByName(applet_->handle(), s.key);
            ASSERT_EQ(s.isDouble ? setDouble(id, s.value) : set(id, static_cast<int32_t>(s.value)), 0) << s.key;
        }
    }
    std::string saved(const char* name) {
        const std::string path = dir.file(name);
        EXPECT_EQ(api().Fg_saveConfig(applet_->handle(), path.c_str()), 0);
        return readFile(path);
    }
    // Loads the text; the keys it refused.
    std::set<std::string> refusedLoading(const std::string& text) {
        const std::string path = dir.file("load.qvh");
        std::ofstream(path, std::ios::binary) << text;
        log.clear();
        EXPECT_EQ(api().Fg_loadConfig(applet_->handle(), path.c_str()), 0);
        std::set<std::string> refused;
        for (const std::string& line : loggedLines(lumivrel, 2))
            if (const std::optional<record::ValueRecord> said = record::parse(line);
                said && said->kind == record::Kind::Refused)
                refused.insert(said->key);
        return refused;
    }

    Dispatcher log;  // opens the plug-ins' loggers
    Library lumivrel{std::string(VEKO_BIN_DIR) + "/liblumivrel.so"};
    TempDir dir;
};

TEST_P(LoadMechanism, OnlyTheValuesThatDoNotFitAreRefused) {
    const Case& c = GetParam();
    reach();
    const std::string before = saved("before.qvh");
    std::string file = before;
    for (const Line& edit : c.edits) file = withValue(file, edit.key, edit.value);
    EXPECT_EQ(refusedLoading(file), c.unfit);
    const std::string loaded = saved("loaded.qvh");

    reach();
    std::string asBefore = file;
    for (const std::string& key : c.unfit) asBefore = withValue(asBefore, key, valueIn(before, key));
    EXPECT_EQ(refusedLoading(asBefore), std::set<std::string>{});
    EXPECT_EQ(saved("as-before.qvh"), loaded);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, LoadMechanism, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veko::test::load_mechanism
