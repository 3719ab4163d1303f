// The configuration load's orchestration on stand-in rows: one case per mechanism (bounds,
// retry, stored-only keys, clusters, replays and the keys they refuse, runtime failures, missing keys),
// with setters that record their calls so that the order is checked, not only the outcome.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "dispatch/ConfigurationFile.h"
#include "handlers/ParameterTable.h"
#include "services/ConfigFileParser.h"

namespace veko::test::dispatch_tests::load_orchestration {
namespace {

using dispatch::ConfigurationKeyRow;
using handlers::Apply;
using handlers::CameraContext;
using handlers::LoadHook;
using handlers::ParameterRow;
using handlers::SetValue;
using parameters::SdkId;
namespace keypass = dispatch::keypass;

constexpr int32_t kLoosest = 999;
constexpr int kRefused = FG_ERR_VALUE;  // thrown as an int, as setters do
constexpr int32_t kRuntimeStatus = -101;  // any answer of the runtime

// Every stand-in setter call, "NAME=value" plus what the behaviour saw; "!" when it threw.
std::vector<std::string> journal;
// Values the stand-in setters gave the "board", by name.
std::map<char, int32_t> applied;
// What a setter does beyond recording: may append to its entry and may throw.
std::function<void(char name, const CameraContext&, const SetValue&, std::string& entry)> behaviour;
int32_t judgement = 0;    // the stored-only key M's judge
bool actsNow = true;      // whether the stored-only key K acts in the loaded state
int failuresLeft = 0;     // runtime failures the key F still makes

template <char Name>
void standIn(CameraContext& context, const SetValue& value, uint32_t) {
    journal.push_back(std::string(1, Name) + "=" + std::to_string(value.integer));
    try {
        if (behaviour) behaviour(Name, context, value, journal.back());
    } catch (int) {
        journal.back() += "!";
        throw;
    }
    applied[Name] = value.integer;
}

// As the runtime binding counts a failed access, then the code thrown.
[[noreturn]] void failOnRuntime(const CameraContext& context) {
    context.runtime.noteFailure({kRuntimeStatus, AppletContext::kSetExport, 0, {}});
    throw kRuntimeStatus;
}

// The cluster C of G and R: sets all three as one, refusing G's value `clusterRefuses`, and any
// value of G beside R's value `gFailsBesideR`.
int32_t clusterRefuses = -1;
int32_t gFailsBesideR = -1;
int clusterFailuresLeft = 0;  // runtime failures the cluster's writes still make, thrown
void setStandInCluster(CameraContext& context, std::span<const SetValue> values, std::span<const SetValue>,
                       std::span<int32_t> codes) {
    if (clusterFailuresLeft > 0) {
        --clusterFailuresLeft;
        failOnRuntime(context);
    }
    std::string entry = "C{";
    for (const SetValue& value : values) entry += std::to_string(value.integer) + (&value == &values.back() ? "}" : ",");
    if (values[1].integer == clusterRefuses || values[2].integer == gFailsBesideR) {
        codes[1] = kRefused;
        entry += "!";
    }
    journal.push_back(entry);
}

SetValue loosestOfB(const CameraContext&) {
    SetValue value;
    value.integer = kLoosest;
    return value;
}
// Judges the file's value of M (5); its value before the load holds unless K, which the same
// key applies, holds `mFailsBesideK`.
int32_t mFailsBesideK = -1;
int32_t judgeM(const CameraContext& context, const SetValue& value) {
    if (static_cast<int32_t>(context.camera.cache.cameraSimulatorRoll) == mFailsBesideK) return kRefused;
    return value.integer == 5 ? judgement : 0;
}
bool actsNowK(const CameraContext&) { return actsNow; }
// A getter whose answer no cell holds: a save that uses it shows.
void answer4242(CameraContext&, void* out, uint32_t, int32_t) { *static_cast<int32_t*>(out) = 4242; }

constexpr SdkId kBoundsOfX[] = {SdkId::FG_TIMEOUT};
constexpr SdkId kAppliedByA[] = {SdkId::FG_CAMERASIMULATOR_PATTERN_OFFSET, SdkId::FG_CAMERASIMULATOR_ROLL};
constexpr LoadHook kBound{.loosest = loosestOfB};
constexpr LoadHook kBounded{.boundedBy = kBoundsOfX};
constexpr LoadHook kApplier{.applies = kAppliedByA};
constexpr LoadHook kJudged{.judge = judgeM};
constexpr LoadHook kKeptOnly{.appliedNow = actsNowK};
constexpr SdkId kMembersOfC[] = {SdkId::FG_DEBUGINENABLE, SdkId::FG_DEBUGWRITEFLAG};
constexpr LoadHook kClusterMaster{.cluster = kMembersOfC, .setCluster = setStandInCluster};

constexpr ParameterRow standInRow(SdkId id, Cell cell, handlers::ApplyFunction apply, const LoadHook* hook = nullptr) {
    return {.id = id, .cell = cell, .apply = Apply::Function, .applyFunction = apply, .load = hook};
}
constexpr ParameterRow answeredBy4242(ParameterRow row) {
    row.get = handlers::Get::Function;
    row.getFunction = answer4242;
    return row;
}

// Ids without updaters, so that only the stand-ins run.
constexpr struct {
    char name;
    SdkId id;
} kNames[] = {
    {'B', SdkId::FG_TIMEOUT},
    {'X', SdkId::FG_DEBUGINSERT},
    {'R', SdkId::FG_DEBUGWRITEFLAG},
    {'L', SdkId::FG_DEBUGOUTENABLE},
    {'A', SdkId::FG_CAMERASIMULATOR_PATTERN},
    {'M', SdkId::FG_CAMERASIMULATOR_PATTERN_OFFSET},
    {'K', SdkId::FG_CAMERASIMULATOR_ROLL},
    {'P', SdkId::FG_IMG_SELECT_PERIOD},
    {'Q', SdkId::FG_IMG_SELECT},
    {'F', SdkId::FG_BITALIGNMENT},
    {'D', SdkId::FG_CAMERASIMULATOR_TRIGGER_MODE},
    {'C', SdkId::FG_CXP_TRIGGER_PACKET_MODE},
    {'G', SdkId::FG_DEBUGINENABLE},
};

constexpr ParameterRow kRows[] = {
    standInRow(SdkId::FG_TIMEOUT, Cell::timeout, standIn<'B'>, &kBound),
    standInRow(SdkId::FG_DEBUGINSERT, Cell::debugInsert, standIn<'X'>, &kBounded),
    standInRow(SdkId::FG_DEBUGWRITEFLAG, Cell::debugWriteFlag, standIn<'R'>),
    standInRow(SdkId::FG_DEBUGOUTENABLE, Cell::debugOutEnable, standIn<'L'>),
    handlers::inRange(parameters::limits::Range{0, 9},
                      standInRow(SdkId::FG_CAMERASIMULATOR_PATTERN, Cell::cameraSimulatorPattern, standIn<'A'>,
                                 &kApplier)),
    answeredBy4242(standInRow(SdkId::FG_CAMERASIMULATOR_PATTERN_OFFSET, Cell::cameraSimulatorPatternOffset,
                              standIn<'M'>, &kJudged)),
    standInRow(SdkId::FG_CAMERASIMULATOR_ROLL, Cell::cameraSimulatorRoll, standIn<'K'>, &kKeptOnly),
    answeredBy4242(standInRow(SdkId::FG_IMG_SELECT_PERIOD, Cell::imgSelectPeriod, standIn<'P'>)),
    standInRow(SdkId::FG_IMG_SELECT, Cell::imgSelect, standIn<'Q'>),
    standInRow(SdkId::FG_BITALIGNMENT, Cell::bitAlignment, standIn<'F'>),
    standInRow(SdkId::FG_CAMERASIMULATOR_TRIGGER_MODE, Cell::cameraSimulatorTriggerMode, standIn<'D'>),
    standInRow(SdkId::FG_CXP_TRIGGER_PACKET_MODE, Cell::cxpTriggerPacketMode, standIn<'C'>, &kClusterMaster),
    standInRow(SdkId::FG_DEBUGINENABLE, Cell::debugInEnable, standIn<'G'>),
};
std::span<const ParameterRow> standInRows() { return kRows; }
constexpr handlers::RowsFunction kTopics[] = {standInRows};

using Journal = std::vector<std::string>;

class LoadOrchestration : public ::testing::Test {
protected:
    // One key line: its passes and the file's value (null: the file lacks the line).
    struct Line {
        char name;
        uint8_t passes;
        const char* value;
    };

    void SetUp() override {
        journal.clear();
        applied.clear();
        behaviour = nullptr;
        judgement = 0;
        actsNow = true;
        failuresLeft = 0;
        clusterRefuses = -1;
        gFailsBesideR = -1;
        clusterFailuresLeft = 0;
        mFailsBesideK = -1;
    }
    void TearDown() override {
        for (const std::string& path : paths_) std::remove(path.c_str());
    }

    static SdkId idOf(char name) {
        for (const auto& known : kNames)
            if (known.name == name) return known.id;
        ADD_FAILURE() << "no stand-in " << name;
        return SdkId::FG_TIMEOUT;
    }
    const handlers::TableEntry& entryOf(char name) const {
        const int32_t found = table.find(static_cast<int32_t>(idOf(name)));
        EXPECT_GE(found, 0) << name;
        return table.entry(found);
    }
    uint32_t& cell(char name) {
        return *static_cast<uint32_t*>(cellAddress(camera.cache, entryOf(name).row->cell, 0));
    }

    // The key table of the lines, in their order; its declarations must fit.
    void keysOf(std::initializer_list<Line> lines) {
        std::vector<ConfigurationKeyRow> rows;
        for (const Line& line : lines) rows.push_back({idOf(line.name), line.passes, parameters::presence::All});
        keys = dispatch::configurationKeys(variant, table, rows);
        EXPECT_EQ(keys.inFileOrder.size(), lines.size());
        for (const std::string& fault : keys.faults) ADD_FAILURE() << fault;
    }

    std::string scratchPath() {
        std::string path = (std::filesystem::temp_directory_path() / "veko-load-XXXXXX.qvh").string();
        const int fd = mkstemps(path.data(), 4);
        EXPECT_GE(fd, 0);
        if (fd >= 0) close(fd);
        paths_.push_back(path);
        return path;
    }

    // Loads port A's section of the lines into the one camera.
    bool load(std::initializer_list<Line> lines) {
        keysOf(lines);
        std::string text = "[Port A]\n";
        for (const Line& line : lines)
            if (line.value != nullptr) text += std::string(entryOf(line.name).name) + "=" + line.value + ";\n";
        const std::string path = scratchPath();
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fputs(text.c_str(), file);
            std::fclose(file);
        }
        Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
        EXPECT_TRUE(parser.hasFile());
        return dispatch::applyConfigurationSections(parser, keys, std::span(&camera, 1), contextOf, nullptr);
    }

    const VariantDescriptor& variant = *findVariant(VariantId::Tovika);
    design::DesignState design;
    AppletContext runtime;
    BoardCells board{variant};
    CameraProcess camera{variant, 0};
    handlers::ParameterTable table{variant, kTopics};
    handlers::ContextOf contextOf = [this](CameraProcess& process) {
        return CameraContext{process, variant, design, board, runtime, nullptr, table};
    };
    dispatch::ConfigurationKeys keys;

private:
    std::vector<std::string> paths_;
};

constexpr uint8_t Both = keypass::Both;
constexpr uint8_t First = keypass::First;

// X sees its bound B at B's loosest value, also when a refusal makes the setters run again;
// B is set after the others, with the file's value.
TEST_F(LoadOrchestration, ABoundHoldsItsLoosestValueWhileTheOthersAreSetAndIsSetLast) {
    behaviour = [this](char name, const CameraContext&, const SetValue& value, std::string& entry) {
        if (name == 'X') entry += " B=" + std::to_string(cell('B'));
        if (name == 'P' && value.integer == 7) throw kRefused;
    };
    cell('P') = 1;
    EXPECT_TRUE(load({{'B', Both, "5"}, {'X', Both, "7"}, {'P', Both, "7"}}));
    EXPECT_EQ(journal, (Journal{"X=7 B=999", "P=7!", "P=7!", "B=5", "X=7 B=999", "P=1", "B=5"}));
    EXPECT_EQ(cell('B'), 5u);
    EXPECT_EQ(cell('X'), 7u);
}

// R takes its value only once L's setter has run; L comes later in the file.
TEST_F(LoadOrchestration, ASetterRefusedForALaterKeysValueIsTriedOnceMoreAfterTheOthers) {
    behaviour = [](char name, const CameraContext&, const SetValue&, std::string&) {
        if (name == 'R' && applied['L'] != 3) throw kRefused;
    };
    EXPECT_TRUE(load({{'R', Both, "1"}, {'L', Both, "3"}}));
    EXPECT_EQ(journal, (Journal{"R=1!", "L=3", "R=1"}));
    EXPECT_EQ(cell('R'), 1u);
}

// A applies the stored-only M and K from their cells; A's setter overwrites K's cell, as a
// select mode rewrites the rates it does not use.
TEST_F(LoadOrchestration, StoredOnlyKeysAreStoredJudgedAndAppliedByTheirApplier) {
    struct Case {
        const char* what;
        int32_t judgement;
        bool actsNow;
        const char* a;
        Journal journal;
        uint32_t cellA, cellM, cellK;
    };
    const Case cases[] = {
        {"applied", 0, true, "2", {"A=2 M=5"}, 2, 5, 77},
        {"M refused where it acts: A again from the cells", kRefused, true, "2", {"A=2 M=5", "A=2 M=1"}, 2, 1, 77},
        {"K kept, not acting: the file's value stays", 0, false, "2", {"A=2 M=5"}, 2, 5, 6},
        {"A refused: its old value applies M", 0, true, "42", {"A=3 M=5"}, 3, 5, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        judgement = c.judgement;
        actsNow = c.actsNow;
        behaviour = [this](char name, const CameraContext&, const SetValue&, std::string& entry) {
            if (name != 'A') return;
            entry += " M=" + std::to_string(cell('M'));
            cell('K') = 77;
        };
        cell('A') = 3;
        cell('M') = 1;
        cell('K') = 1;
        EXPECT_TRUE(load({{'A', Both, c.a}, {'M', First, "5"}, {'K', First, "6"}}));
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(cell('A'), c.cellA);
        EXPECT_EQ(cell('M'), c.cellM);
        EXPECT_EQ(cell('K'), c.cellK);
    }
}

// P's setter refuses the file's value: P gets its value before the load back and every setter
// runs again from its cell, so that cells and board agree.
TEST_F(LoadOrchestration, ARefusedValueGetsItsValueBeforeTheLoadBackAndTheSettersRunAgain) {
    behaviour = [](char name, const CameraContext&, const SetValue& value, std::string&) {
        if (name == 'P' && value.integer == 7) throw kRefused;
    };
    cell('P') = 1;
    EXPECT_TRUE(load({{'P', Both, "7"}, {'Q', Both, "4"}}));
    EXPECT_EQ(journal, (Journal{"P=7!", "Q=4", "P=7!", "P=1", "Q=4"}));
    EXPECT_EQ(cell('P'), 1u);
    EXPECT_EQ(applied['P'], 1);
    EXPECT_EQ(cell('Q'), 4u);
}

// F's runtime write fails a number of times, returned or thrown: a passing failure heals, a
// lasting one ends the section with every cell as before it and fails the load.
TEST_F(LoadOrchestration, ASettingThatKeepsFailingOnTheRuntimeFailsTheLoad) {
    struct Case {
        int failures;
        bool loaded;
        uint32_t f, q;
    };
    for (const Case& c : {Case{0, true, 2, 4}, Case{1, true, 2, 4}, Case{2, true, 2, 4}, Case{1000, false, 0, 0}}) {
        SCOPED_TRACE(c.failures);
        SetUp();
        failuresLeft = c.failures;
        behaviour = [](char name, const CameraContext& context, const SetValue&, std::string&) {
            if (name == 'F' && failuresLeft > 0) {
                --failuresLeft;
                failOnRuntime(context);
            }
        };
        cell('F') = 0;
        cell('Q') = 0;
        EXPECT_EQ(load({{'F', Both, "2"}, {'Q', Both, "4"}}), c.loaded);
        EXPECT_EQ(cell('F'), c.f);
        EXPECT_EQ(cell('Q'), c.q);
        // The mark is released whatever the load answered: later sets keep nothing.
        EXPECT_FALSE(runtime.journal.isOpen());
        EXPECT_EQ(camera.lutUndo, nullptr);
        EXPECT_EQ(camera.nodeUndo, nullptr);
    }
}

// P refuses the file's value, then its old value fails on the runtime while the replay sets it
// back: the section ends as it was before it, and the load fails.
TEST_F(LoadOrchestration, AValueBeforeTheLoadThatFailsOnTheRuntimeFailsTheLoad) {
    behaviour = [](char name, const CameraContext& context, const SetValue& value, std::string&) {
        if (name == 'P' && value.integer == 7) throw kRefused;
        if (name == 'P' && value.integer == 1) failOnRuntime(context);
    };
    cell('P') = 1;
    cell('Q') = 0;
    EXPECT_FALSE(load({{'P', Both, "7"}, {'Q', Both, "4"}}));
    EXPECT_EQ(cell('P'), 1u);
    EXPECT_EQ(cell('Q'), 0u);
}

// C's cluster sees G's and R's loaded values with its own and is set as one, before the setters
// in file order, which skip its keys; a member it refuses is loaded again at its old value.
TEST_F(LoadOrchestration, AClusterIsSetAsOneOverItsMembersValuesBeforeTheOthers) {
    struct Case {
        int32_t refuses;
        Journal journal;
        uint32_t cellG;
    };
    for (const Case& c : {Case{-1, {"C{3,5,2}", "Q=4"}, 5}, Case{5, {"C{3,5,2}!", "Q=4", "C{3,0,2}", "Q=4"}, 0}}) {
        SCOPED_TRACE(c.refuses);
        SetUp();
        clusterRefuses = c.refuses;
        cell('G') = 0;
        EXPECT_TRUE(load({{'Q', Both, "4"}, {'R', Both, "2"}, {'C', Both, "3"}, {'G', Both, "5"}}));
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(cell('C'), 3u);
        EXPECT_EQ(cell('R'), 2u);
        EXPECT_EQ(cell('G'), c.cellG);
    }
}

// The cluster's writes throw a runtime failure: a passing one heals; a lasting one ends the
// section with every cell as before it and the mark released, and fails the load.
TEST_F(LoadOrchestration, AClusterWhoseWritesKeepFailingPutsTheSectionBack) {
    struct Case {
        int failures;
        bool loaded;
        uint32_t c, g, q;
    };
    for (const Case& c : {Case{1, true, 3, 5, 4}, Case{2, true, 3, 5, 4}, Case{1000, false, 1, 0, 0}}) {
        SCOPED_TRACE(c.failures);
        SetUp();
        clusterFailuresLeft = c.failures;
        cell('C') = 1;
        cell('G') = 0;
        cell('Q') = 0;
        EXPECT_EQ(load({{'Q', Both, "4"}, {'R', Both, "2"}, {'C', Both, "3"}, {'G', Both, "5"}}), c.loaded);
        EXPECT_EQ(cell('C'), c.c);
        EXPECT_EQ(cell('G'), c.g);
        EXPECT_EQ(cell('Q'), c.q);
        EXPECT_FALSE(runtime.journal.isOpen());
    }
}

// A's file value is the one it held, but its setter refuses it beside M's file value: M, which
// A applies, is refused and the section loaded again; Q, tied to neither, keeps the file's value.
TEST_F(LoadOrchestration, AValueHeldBeforeThatAPassRefusesRefusesTheKeysTiedToIt) {
    behaviour = [this](char name, const CameraContext&, const SetValue&, std::string& entry) {
        if (name != 'A') return;
        entry += " M=" + std::to_string(cell('M'));
        if (cell('M') == 5) throw kRefused;
    };
    cell('A') = 3;
    cell('M') = 1;
    cell('Q') = 0;
    EXPECT_TRUE(load({{'A', Both, "3"}, {'M', First, "5"}, {'Q', Both, "4"}}));
    EXPECT_EQ(journal, (Journal{"A=3 M=5!", "Q=4", "A=3 M=5!", "A=3 M=1", "Q=4"}));
    EXPECT_EQ(cell('A'), 3u);
    EXPECT_EQ(cell('M'), 1u);
    EXPECT_EQ(cell('Q'), 4u);
}

// A kept value that the file's value of a key tied to it makes a pass refuse: the tied key is
// refused, and Q, tied to neither, keeps the file's value. M and K are applied by one key; G and R
// are one cluster.
TEST_F(LoadOrchestration, AKeyOfTheSameApplierOrClusterIsTiedToo) {
    struct Case {
        const char* what;
        std::initializer_list<Line> lines;
        char tied;
        uint32_t before;
    };
    const Case cases[] = {
        {"M beside K", {{'A', Both, "3"}, {'M', First, "1"}, {'K', First, "6"}, {'Q', Both, "4"}}, 'K', 1},
        {"G beside R", {{'C', Both, "3"}, {'G', Both, "0"}, {'R', Both, "2"}, {'Q', Both, "4"}}, 'R', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        mFailsBesideK = 6;
        gFailsBesideR = 2;
        cell('A') = 3;
        cell('M') = 1;
        cell('K') = 1;
        cell('C') = 3;
        cell('G') = 0;
        cell('R') = 0;
        cell('Q') = 0;
        EXPECT_TRUE(load(c.lines));
        EXPECT_EQ(cell(c.tied), c.before);
        EXPECT_EQ(cell('Q'), 4u);
    }
}

// P's file value is the one it held, and its setter refuses it once Q holds the file's value;
// nothing ties them, so every value that would change is refused and the port stays as it was.
TEST_F(LoadOrchestration, WhereNoDeclarationTiesARefusedOldValueTheSectionIsRefusedWhole) {
    behaviour = [](char name, const CameraContext&, const SetValue&, std::string&) {
        if (name == 'P' && applied['Q'] == 4) throw kRefused;
    };
    cell('P') = 1;
    cell('Q') = 0;
    cell('R') = 0;
    EXPECT_TRUE(load({{'Q', Both, "4"}, {'R', Both, "2"}, {'P', Both, "1"}}));
    EXPECT_EQ(journal, (Journal{"Q=4", "R=2", "P=1!", "P=1!"}));
    EXPECT_EQ(cell('P'), 1u);
    EXPECT_EQ(cell('Q'), 0u);
    EXPECT_EQ(cell('R'), 0u);
}

// A key without a readable line refuses the file: no cell is stored, no setter runs.
TEST_F(LoadOrchestration, AMissingKeyRefusesTheWholeFileBeforeAnySetter) {
    for (const char* q : {static_cast<const char*>(nullptr), "Error"}) {
        SCOPED_TRACE(q != nullptr ? q : "no line");
        SetUp();
        cell('P') = 1;
        cell('M') = 0;
        EXPECT_FALSE(load({{'P', Both, "7"}, {'A', Both, "2"}, {'M', First, "5"}, {'Q', Both, q}}));
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(cell('P'), 1u);
        EXPECT_EQ(cell('M'), 0u);
    }
}

// M is saved as its cell holds it, the value kept for when it acts; P as its getter answers.
TEST_F(LoadOrchestration, AStoredOnlyKeyIsSavedFromItsCell) {
    keysOf({{'A', Both, nullptr}, {'M', First, nullptr}, {'P', Both, nullptr}});
    cell('A') = 2;
    cell('M') = 5;
    const std::string path = scratchPath();
    {
        Fg_ConfigFileParser writer(nullptr, nullptr, false);
        ASSERT_TRUE(writer.setSaveFile(path.c_str()));
        EXPECT_EQ(dispatch::writeConfigurationSections(writer, keys.inFileOrder, std::span(&camera, 1), contextOf), 0);
        ASSERT_TRUE(writer.commitSaveFile());
    }
    Fg_ConfigFileParser reader(nullptr, path.c_str(), true);
    const auto saved = [&](char name) {
        int32_t value = -1;
        EXPECT_EQ(reader.parsePortIntKey(0, entryOf(name).name, &value), 0) << name;
        return value;
    };
    EXPECT_EQ(saved('A'), 2);
    EXPECT_EQ(saved('M'), 5);
    EXPECT_EQ(saved('P'), 4242);
}

}  // namespace
}  // namespace veko::test::dispatch_tests::load_orchestration
