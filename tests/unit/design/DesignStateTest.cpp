/*
 * Drives a DesignState against a fake runtime that records what reaches it. The order is prepare
 * with a variant, attach a runtime, resolveIds, then writeZo and readZo by cell. The stored ids
 * run parallel to the parameter names, so one cell number serves both. The last argument of an
 * access decides whether a failure is thrown as an int code or dropped.
 */
#include <gtest/gtest.h>

#include "FakeRuntime.h"
#include "design/DesignState.h"

namespace veko::design {
namespace {

using testing::FakeRuntime;

// Stops before resolveIds, so that a test can first set the answers the runtime is to give.
struct Prepared {
    explicit Prepared(VariantId id) {
        state.prepare(*findVariant(id));
        state.attach(runtime);
    }
    // Declared before state and so destroyed after it: the runtime outlives the state attached to
    // it.
    FakeRuntime runtime;
    DesignState state;
};

std::string unresolved(const std::string& name) { return "cannot retrieve ZO id for ZO parameter: '" + name + "'"; }

TEST(DesignIdResolution, EveryNameOnceInOrderWithoutLogWhenAllResolve) {
    Prepared p(VariantId::Tovika);
    p.state.resolveIds();
    // Comparing the whole list of lookups shows that each name was asked for once and in cell
    // order.
    EXPECT_EQ(p.runtime.lookups, p.state.parameters().names());
    ASSERT_EQ(p.state.zoParameterIds.size(), 505u);
    for (int32_t id : p.state.zoParameterIds) EXPECT_GE(id, 1);
    EXPECT_TRUE(p.runtime.warned.empty());
    // The logger is asked whether warnings are open only once a name fails, so a clean run asks
    // nothing.
    EXPECT_EQ(p.runtime.warningQueries, 0);
}

TEST(DesignIdResolution, UnresolvedAnswersAreKeptAndLoggedByName) {
    Prepared p(VariantId::Tovika);
    const std::string zero = p.state.parameters().name(0);
    const std::string negative = p.state.parameters().name(300);
    // Answers are keyed by name and must be set before resolveIds. Zero and negative answers both
    // count as unresolved, since resolved ids start at 1.
    p.runtime.answers[zero] = 0;
    p.runtime.answers[negative] = -5;
    p.state.resolveIds();
    EXPECT_EQ(p.state.zoParameterIds[0], 0);
    EXPECT_EQ(p.state.zoParameterIds[300], -5);
    EXPECT_GE(p.state.zoParameterIds[1], 1);
    EXPECT_GE(p.state.zoParameterIds[504], 1);
    // The first line is spelled out in full, so the message text is not checked against the helper
    // alone. Cell 0 comes before cell 300, as in the list.
    EXPECT_EQ(p.runtime.warned, (std::vector<std::string>{
                                    "cannot retrieve ZO id for ZO parameter: 'Device1_Process0_Buffer_0_SensorWidth'",
                                    unresolved(negative)}));
}

TEST(DesignIdResolution, NothingResolvesOneLinePerNameInOrder) {
    Prepared p(VariantId::Yarrowin);
    p.runtime.resolveAll = false;
    p.state.resolveIds();
    ASSERT_EQ(p.runtime.warned.size(), 146u);
    for (size_t cell = 0; cell < 146; ++cell) {
        EXPECT_EQ(p.state.zoParameterIds[cell], 0);
        EXPECT_EQ(p.runtime.warned[cell], unresolved(p.state.parameters().name(cell)));
    }
    // With level 4 closed the logger is still asked, and nothing is built.
    Prepared quiet(VariantId::Yarrowin);
    quiet.runtime.resolveAll = false;
    quiet.runtime.warnings = false;
    quiet.state.resolveIds();
    // One question per unresolved name, not one for the whole run.
    EXPECT_EQ(quiet.runtime.warningQueries, 146);
    EXPECT_TRUE(quiet.runtime.warned.empty());
}

TEST(DesignIdResolution, WithoutARuntimeEveryCellStaysZero) {
    DesignState state;
    state.prepare(*findVariant(VariantId::Nobrath));
    state.resolveIds();
    // prepare alone gives the ids their size, 151 for Nobrath, and without a runtime resolveIds
    // leaves the zeros in place.
    EXPECT_EQ(state.zoParameterIds, std::vector<int32_t>(151, 0));
}

class DesignAccessors : public ::testing::Test {
protected:
    // Ids are resolved up front so that accesses carry real ones. Each test gets a new fixture and
    // starts with an empty journal.
    DesignAccessors() : p(VariantId::Tovika) { p.state.resolveIds(); }
    int32_t cell(Zo kind, int32_t camera, int32_t index = 0) const { return p.state.cell(kind, camera, index); }
    Prepared p;
    uint32_t value = 42;
};

TEST_F(DesignAccessors, PassIdValuePortAndTypeUnchanged) {
    const int32_t pixelFormat = cell(Zo::Buffer_0_PixelFormat, 1);
    p.state.writeZo(pixelFormat, &value, 1, 2, true);
    uint32_t parallelism = 0;
    // Port 77 does not match camera 3, which shows that the port comes from the caller and is not
    // derived from the cell.
    p.state.readZo(cell(Zo::Buffer_0_LinkPixelSpace_Parallelism, 3), &parallelism, 77, 0x1234, true);
    ASSERT_EQ(p.runtime.journal.size(), 2u);
    const auto& write = p.runtime.journal[0];
    EXPECT_TRUE(write.write);
    EXPECT_EQ(write.id, p.state.zoParameterIds[static_cast<size_t>(pixelFormat)]);
    // Compares addresses: the runtime gets the caller's own pointer, not a copy of the value.
    EXPECT_EQ(write.value, &value);
    EXPECT_EQ(write.port, 1u);
    EXPECT_EQ(write.type, 2);
    const auto& read = p.runtime.journal[1];
    EXPECT_FALSE(read.write);
    EXPECT_EQ(read.value, &parallelism);
    EXPECT_EQ(read.port, 77u);
    EXPECT_EQ(read.type, 0x1234);
}

TEST_F(DesignAccessors, SharedTriggerParameterTakesTheCallingCamerasPort) {
    // Both cameras lead to the same cell, so the two calls differ in nothing but the port: 2, then
    // 0, under one id.
    for (int32_t camera : {2, 0})
        p.state.writeZo(cell(Zo::Trigger_TriggerOutput_SelectOutput_Select_Select_Select_Value, camera, 0), &value,
                        static_cast<uint32_t>(camera), 2, true);
    ASSERT_EQ(p.runtime.journal.size(), 2u);
    EXPECT_EQ(p.runtime.journal[0].port, 2u);
    EXPECT_EQ(p.runtime.journal[1].port, 0u);
    EXPECT_EQ(p.runtime.journal[0].id, p.runtime.journal[1].id);
    EXPECT_EQ(p.runtime.nameOf(p.runtime.journal[0].id),
              "Device1_Process4_Trigger_TriggerOutput_SelectOutput_Select0_Select_Select_Value");
}

TEST_F(DesignAccessors, NullValueFailsWithoutReachingTheRuntime) {
    const int32_t c = cell(Zo::Buffer_0_PixelFormat, 0);
    EXPECT_THROW(
        try { p.state.writeZo(c, nullptr, 0, 2, true); } catch (int code) {
            // The code is checked inside and thrown on, because EXPECT_THROW sees the type but not
            // the value.
            EXPECT_EQ(code, -2070);
            throw;
        },
        int);
    EXPECT_NO_THROW(p.state.writeZo(c, nullptr, 0, 2, false));
    EXPECT_NO_THROW(p.state.readZo(cell(Zo::Overflow_OverflowOccurred, 0), nullptr, 0, 2, false));
    EXPECT_TRUE(p.runtime.journal.empty());
}

TEST_F(DesignAccessors, RuntimeResultsAreThrownUnchangedOrDropped) {
    // Needs a parameter with both directions: a missing accessor would answer -2070 itself and
    // hide the -6 or 7 expected from the runtime.
    const int32_t c = cell(Zo::Trigger_TriggerCam_InputStatistics_ClearMinMax_Value, 1);
    // A positive result counts as a failure too, and -2070 from the runtime looks the same to the
    // caller as the state's own refusal.
    for (int32_t result : {-6, 7, -2070}) {
        p.runtime.failures[p.state.id(c)] = result;
        for (bool write : {true, false}) {
            try {
                write ? p.state.writeZo(c, &value, 1, 2, true) : p.state.readZo(c, &value, 1, 2, true);
                ADD_FAILURE() << "no throw for " << result;
            } catch (int code) {
                EXPECT_EQ(code, result);
            }
            EXPECT_NO_THROW(write ? p.state.writeZo(c, &value, 1, 2, false) : p.state.readZo(c, &value, 1, 2, false));
        }
    }
}

TEST_F(DesignAccessors, UnresolvedIdReachesTheRuntimeAsStored) {
    // A second state is needed because the fixture's ids are already resolved when the test body
    // starts.
    Prepared q(VariantId::Tovika);
    q.runtime.answers[q.state.parameters().name(0)] = -3;
    q.state.resolveIds();
    q.state.writeZo(0, &value, 0, 2, true);
    ASSERT_EQ(q.runtime.journal.size(), 1u);
    EXPECT_EQ(q.runtime.journal[0].id, -3);
}

TEST_F(DesignAccessors, MissingAccessorsAndAMissingRuntimeFail) {
    struct Case {
        int32_t cell;
        bool write;
        int32_t expected;
    } cases[] = {
        {cell(Zo::Overflow_OverflowOccurred, 0), true, -2070},    // reader only
        {cell(Zo::Buffer_0_PixelFormat, 0), false, -2070},        // writer only
        {cell(Zo::LookupTable_EnableLUT_Value, 4), true, -2070},  // no such camera
        {505, true, -2070},
    };
    for (const Case& c : cases) {
        try {
            c.write ? p.state.writeZo(c.cell, &value, 0, 2, true) : p.state.readZo(c.cell, &value, 0, 2, true);
            ADD_FAILURE() << c.cell;
        } catch (int code) {
            EXPECT_EQ(code, c.expected);
        }
    }
    // All four cases are refused before the runtime is called.
    EXPECT_TRUE(p.runtime.journal.empty());

    DesignState detached;
    detached.prepare(*findVariant(VariantId::Tovika));
    try {
        // The cell is writable and the value is not null, so the missing runtime is the one reason
        // left to fail, and it has its own code.
        detached.writeZo(detached.cell(Zo::Buffer_0_PixelFormat, 0), &value, 0, 2, true);
        ADD_FAILURE();
    } catch (int code) {
        EXPECT_EQ(code, -12);
    }
}

}  // namespace
}  // namespace veko::design
