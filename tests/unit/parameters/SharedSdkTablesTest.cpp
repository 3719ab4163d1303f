// The tables an applet object reads: the deliverable's part built once and shared, with what
// a start adds over it. Every answer equals that of one complete build over the same design.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "parameters/LineScanEvents.h"
#include "parameters/SdkDescriptions.h"
#include "parameters/SdkTableBuild.h"
#include "support/SdkTableReference.h"
#include "services/ConfigStore.h"
#include "unit/parameters/TestSupport.h"

namespace veko {
namespace {

using namespace parameters;
using testing::FakeDesign;
using testing::LogSink;

using testing::settingsFrom;

// A start's switches; `dzoa` names the keys switched on in the deliverable's section.
struct Start {
    // Passed on as the register switch of both builds.
    bool dra = false;
    // Whole "key=value" lines, each ended by a line break, because the text is appended as it is
    // below the section header.
    std::string dzoa;
};

// One start both ways: a complete build and the shared tables with the start's own part.
struct BuiltBothWays {
    // The reference answers come from one build that shares nothing.
    SdkTables complete;
    // Held by pointer since the object needs its deliverable when it is constructed, which is
    // known only inside build().
    std::unique_ptr<AppletSdkTables> layered;
    LogSink completeLog, layeredLog;
};

// Runs the same start through buildSdkTables and through buildStartTables. The complete build
// receives the fixed names, events and descriptions as input; the layered one receives only the
// start's settings and design, as the rest comes with the deliverable given to AppletSdkTables.
std::unique_ptr<BuiltBothWays> build(const VariantDescriptor& v, const FakeDesign& design, const Start& start) {
    auto b = std::make_unique<BuiltBothWays>();
    const auto fixed = fixedSdkParameters(v);
    const auto rows = eventRowsOf(v);
    TableBuildInput input;
    input.cameraProcesses = v.cameraProcesses;
    input.fixed = fixed;
    // Captures the deliverable by reference, so v must stay alive for as long as the input is
    // used.
    input.description = [&v](std::string_view name) { return descriptionText(name, v.sensor, v.colour); };
    input.events = rows;
    const std::string section = std::string("[") + v.name + "]\n" + start.dzoa;
    auto completeSettings = settingsFrom(section);
    buildSdkTables(b->complete, input, {completeSettings.get(), v.name, start.dra, false}, design.sources(),
                   b->completeLog.line());
    b->layered = std::make_unique<AppletSdkTables>(v);
    // A second store from the same text, so that nothing the first build might write can influence
    // this one.
    auto layeredSettings = settingsFrom(section);
    buildStartTables(*b->layered, {layeredSettings.get(), v.name, start.dra, false}, design.sources(),
                     b->layeredLog.line());
    return b;
}

// Asks both tables the same questions, including those that must give nothing. An ASSERT failing
// here leaves only this function; the calling test carries on with its own checks.
void expectSameAnswers(const BuiltBothWays& b, const VariantDescriptor& v) {
    const SdkTables& c = b.complete;
    const AppletSdkTables& l = *b.layered;
    // Keeps the comparison from passing on two empty tables.
    ASSERT_GE(c.sdkParameterNames.size(), 150u);
    EXPECT_EQ(l.parameterCount(), static_cast<int32_t>(c.sdkParameterNames.size()));
    // Starts one below the first index and ends one past the last, so both out-of-range answers
    // are compared too.
    for (int32_t index = -1; index <= l.parameterCount(); ++index) {
        const std::string* name = l.nameByIndex(index);
        // Both must be null or neither, which is what allows both names to be dereferenced below.
        ASSERT_EQ(name == nullptr, c.nameByIndex(index) == nullptr) << index;
        EXPECT_EQ(l.idByIndex(index), c.idByIndex(index)) << index;
        if (name != nullptr) {
            EXPECT_EQ(*name, *c.nameByIndex(index));
            EXPECT_EQ(l.idByName(name->c_str()), c.idByName(name->c_str())) << *name;
        }
    }
    for (const char* name : {"", "fg_timeout", "FG_PARAM_DESCR", "DRA_", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(l.idByName(name));
    EXPECT_EQ(l.directZoParameterIds, c.directZoParameterIds);
    for (int32_t port : {INT32_MIN, -1, 0, 1, 2, 3, 4, INT32_MAX})
        EXPECT_EQ(l.processOfPort(port), c.processOfPort(port)) << port;
    // The processes -1 and cameraProcesses lie just outside the valid range on either side.
    for (int32_t process = -1; process <= v.cameraProcesses; ++process)
        for (const auto& [name, index] : c.sdkParameterIds) EXPECT_EQ(l.description(process, name), c.description(process, name));
    EXPECT_FALSE(l.description(0, "DRA_Ctrl"));
    for (const auto& [name, mask] : c.eventMaskByName) EXPECT_EQ(l.eventMask(name.c_str()), mask) << name;
    // Covers rows whose event the design does not have; there both sides must give no mask.
    for (const SdkEventRow& row : eventRowsOf(v)) EXPECT_EQ(l.eventMask(row.sdkName.c_str()), c.eventMask(row.sdkName.c_str()));
    EXPECT_FALSE(l.eventMask(nullptr));
    EXPECT_FALSE(l.eventMask("FG_NO_SUCH_EVENT"));
    // Each event has one bit, so all 64 single-bit masks are tried. The 64-bit one is needed
    // because shifting a plain int this far would be undefined. Zero and 3 below are not single
    // events and name nothing.
    for (uint32_t bit = 0; bit < 64; ++bit) {
        const std::string* name = l.eventName(uint64_t{1} << bit);
        ASSERT_EQ(name == nullptr, c.eventName(uint64_t{1} << bit) == nullptr) << bit;
        if (name != nullptr) {
            EXPECT_EQ(*name, *c.eventName(uint64_t{1} << bit));
        }
    }
    EXPECT_EQ(l.eventName(0), nullptr);
    EXPECT_EQ(l.eventName(3), nullptr);
    EXPECT_EQ(b.layeredLog.lines, b.completeLog.lines);
}

// The deliverable's first overflow event, one of its own, one nobody binds, a record without a name.
FakeDesign eventsAndRegisters() {
    FakeDesign design;
    // Static, so that the characters outlive this function: the event record in the returned
    // design refers to them by pointer.
    static const std::string overflow = "Device1_Process0_Overflow_Overflow";
    design.events = {{0, {"Own", 1}}, {1, {overflow.c_str(), 0}}, {2, {nullptr, 1}}, {3, {"Quiet", 0}}};
    // Of the four registers two distinct names remain: Ctrl is repeated, and Far lies one above
    // the accepted band.
    design.registers = {{"Ctrl", 16}, {"Status", 0x20}, {"Ctrl", 16}, {"Far", 1000001}};
    design.runtimeIds = {{"alpha", 5}, {"Zeta", 7}, {"gone", 0}};
    return design;
}

TEST(SharedSdkTables, EveryDeliverableAnswersAsOneCompleteBuild) {
    // Nothing switched on, registers only, design parameters only, and both together. The key
    // "gone" resolves to id 0.
    const Start starts[] = {{}, {true, ""}, {false, "alpha=yes\nZeta=on\ngone=yes\n"}, {true, "alpha=1\n"}};
    for (const VariantDescriptor& v : allVariants()) {
        for (const Start& start : starts) {
            SCOPED_TRACE(std::string(v.name) + (start.dra ? " DRA" : "") + " " + start.dzoa);
            const FakeDesign design = eventsAndRegisters();
            const auto b = build(v, design, start);
            expectSameAnswers(*b, v);
            EXPECT_EQ(b->layered->registerIds.size(), start.dra ? 2u : 0u);  // Ctrl, Status
            EXPECT_EQ(b->layered->directZoParameterIds.empty(), start.dzoa.empty());
            // Builds once more with a plain start and compares addresses: the shared part must be
            // the same object whatever the start switched on.
            EXPECT_EQ(&b->layered->shared, &build(v, design, {})->layered->shared);
        }
    }
}

TEST(SharedSdkTables, OneBuildPerDeliverableAndOwnTablesForAnAlteredRecord) {
    const VariantDescriptor& tovika = *findVariant(VariantId::Tovika);
    const AppletSdkTables first(tovika), second(tovika), other(*findVariant(VariantId::Korvid));
    EXPECT_EQ(&first.shared, &second.shared);
    EXPECT_NE(&first.shared, &other.shared);
    EXPECT_EQ(&first.processByPort, &second.processByPort);

    // The copy keeps the name and id of a known deliverable and changes one field. It must not be
    // served from the shared tables, whose port map has four entries where this record needs one.
    VariantDescriptor altered = tovika;
    altered.cameraProcesses = 1;
    const AppletSdkTables own(altered);
    EXPECT_NE(&own.shared, &first.shared);
    EXPECT_EQ(own.processByPort.size(), 1u);
    EXPECT_EQ(first.processByPort.size(), 4u);
}

// Constructing the object only attaches the shared part. Until buildStartTables has run, even
// fixed names such as FG_TIMEOUT must stay unanswered.
TEST(SharedSdkTables, BeforeTheStartsBuildNothingAnswers) {
    const AppletSdkTables tables(*findVariant(VariantId::Zumbrel));
    EXPECT_EQ(tables.parameterCount(), 0);
    EXPECT_EQ(tables.nameByIndex(0), nullptr);
    EXPECT_FALSE(tables.idByIndex(0));
    EXPECT_FALSE(tables.idByName("FG_TIMEOUT"));
    EXPECT_FALSE(tables.processOfPort(0));
    EXPECT_FALSE(tables.description(0, "FG_TIMEOUT"));
    EXPECT_FALSE(tables.eventMask("FG_OVERFLOW_CAM0"));
}

// Starts over two designs in turn: the shared event maps serve the design they were built
// from, any other gets maps of its own; each start reads each event once and logs as before.
TEST(SharedSdkTables, AnotherDesignGetsEventMapsOfItsOwn) {
    const VariantDescriptor& v = *findVariant(VariantId::Nobrath);
    // Both designs have the same overflow event but at different indices, bit 0 here and bit 1 in
    // the other, so event maps built from one would give wrong masks for the other.
    FakeDesign bound;
    bound.events = {{0, {"Device1_Process0_Overflow_Overflow", 0}}, {1, {"Open", 1}}};
    FakeDesign other;
    other.events = {{0, {"Open", 1}}, {1, {"Device1_Process0_Overflow_Overflow", 0}}, {2, {"More", 1}}};
    int own = 0;
    for (const FakeDesign* design : {&bound, &other, &bound, &other}) {
        // The counts add up over the passes, and each design is used twice, so they are cleared
        // before every pass.
        design->eventFetches.clear();
        const auto b = build(v, *design, {});
        expectSameAnswers(*b, v);
        // One line for each SDK row whose event is not found. The overflow event is present in
        // both designs, so the number is the same for both.
        EXPECT_EQ(b->layeredLog.lines.size(), 31u);
        // Once for the complete build, once for the start.
        for (const auto& [index, fetches] : design->eventFetches) EXPECT_EQ(fetches, 2) << index;
        if (b->layered->sharedEvents == nullptr) {
            ++own;
        } else {
            EXPECT_TRUE(b->layered->eventMaskByName.empty());
        }
    }
    // The shared maps can match at most one of the two designs, so the two starts over the other
    // one need their own. It is a lower bound because an earlier test in the same process may have
    // bound the shared maps to yet another design, in which case all four starts build their own.
    EXPECT_GE(own, 2);
}

}  // namespace
}  // namespace veko
