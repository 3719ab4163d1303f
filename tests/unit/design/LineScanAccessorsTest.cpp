/*
 * Checks how a DesignState prepared for a line-scan variant resolves its parameter ids and hands
 * typed reads and writes to a runtime. PreparedLineScan prepares a state and attaches a
 * FakeRuntime; a test sets the answers it needs and calls resolveIds, after which an accessor goes
 * from a cell number through the stored id to the fake's journal. The journal, the log lines and
 * the thrown codes are then compared with what was asked for. Forced answers must be set before
 * resolveIds, because that is when names are looked up.
 */
#include <gtest/gtest.h>

#include "FakeRuntime.h"
#include "design/DesignState.h"
#include "veko/fg_types.h"

namespace veko::design {
namespace {

using testing::FakeRuntime;

// The id must be one that findVariant knows, since its result is dereferenced at once. Resolving
// is left to the test, so that the fake can be set up first.
struct PreparedLineScan {
    explicit PreparedLineScan(VariantId id) {
        state.prepare(*findVariant(id));
        state.attach(runtime);
    }
    // Declared before the state, so it is destroyed after it and stays alive as long as the state
    // attached to it.
    FakeRuntime runtime;
    DesignState state;
};

// The result of one accessor call with throwOnError on: 0 or the thrown int.
int32_t outcome(const DesignState& state, bool write, int32_t cell, void* value, uint32_t port, int32_t type) {
    // Only a thrown int becomes a result; an exception of another type passes through and fails
    // the test.
    try {
        write ? state.writeZo(cell, value, port, type, true) : state.readZo(cell, value, port, type, true);
    } catch (int code) {
        return code;
    }
    return 0;
}

TEST(LineScanIdResolution, LineDeliverableGetsItsListAndResolvesItInCellOrder) {
    PreparedLineScan p(VariantId::Korvid);
    EXPECT_EQ(p.state.zoParameterIds, std::vector<int32_t>(362, 0));
    EXPECT_EQ(&p.state.parameters(), &designParameters(VariantId::Korvid));
    p.state.resolveIds();
    EXPECT_EQ(p.runtime.lookups, p.state.parameters().names());
    for (int32_t id : p.state.zoParameterIds) EXPECT_GE(id, 1);
    // With every name found, the state must not even ask whether warnings are enabled.
    EXPECT_EQ(p.runtime.warningQueries, 0);
    EXPECT_EQ(p.runtime.nameOf(p.state.id(207)), "Device1_Process4_Trigger_Inputs_Debounce8_Prescale_Period");
}

TEST(LineScanIdResolution, NothingResolvesOneLinePerCellInOrder) {
    PreparedLineScan p(VariantId::Korvid);
    p.runtime.resolveAll = false;
    // A negative answer counts as not found too: cell 357 is logged like the zero answers, yet
    // keeps its -9.
    p.runtime.answers["Device1_Process4_Trigger_Analyzer_Clear_Value"] = -9;
    p.state.resolveIds();
    ASSERT_EQ(p.runtime.warned.size(), 362u);
    for (size_t cell = 0; cell < 362; ++cell)
        EXPECT_EQ(p.runtime.warned[cell],
                  "cannot retrieve ZO id for ZO parameter: '" + p.state.parameters().name(cell) + "'");
    EXPECT_EQ(p.state.zoParameterIds[357], -9);
    EXPECT_EQ(p.state.zoParameterIds[0], 0);

    PreparedLineScan tumbrik(VariantId::Tumbrik);
    tumbrik.state.resolveIds();
    EXPECT_EQ(tumbrik.state.zoParameterIds.size(), 128u);
}

TEST(LineScanAccessors, PortsAndTypesReachTheRuntimeUnchanged) {
    PreparedLineScan p(VariantId::Korvid);
    p.state.resolveIds();
    uint32_t value = 3;
    // The shared prescaler: one cell, written with the calling camera process's port.
    const int32_t debounce2 = p.state.cell(Zo::Trigger_Inputs_Debounce8_Prescale_Period, 2);
    EXPECT_EQ(debounce2, p.state.cell(Zo::Trigger_Inputs_Debounce8_Prescale_Period, 0));
    p.state.writeZo(debounce2, &value, 2, FG_VALUE_TYPE_UINT32, true);
    // A camera trigger's pair of camera 3, with port 3.
    p.state.writeZo(p.state.cell(Zo::Trigger_OutputMapping_CamTrigger_SelectTrigger_SelectSignal_Select, 3), &value, 3,
                    FG_VALUE_TYPE_UINT32, true);
    // A lookup-table entry record goes through as it is.
    ArrayElementRecord element{7, 12};
    p.state.writeZo(p.state.cell(Zo::LookupTable_LUTcontent, 1, 2), &element, 1, FG_VALUE_TYPE_ARRAY_ELEMENT, true);
    ASSERT_EQ(p.runtime.journal.size(), 3u);
    EXPECT_EQ(p.runtime.journal[0].port, 2u);
    EXPECT_EQ(p.runtime.nameOf(p.runtime.journal[0].id), "Device1_Process4_Trigger_Inputs_Debounce8_Prescale_Period");
    EXPECT_EQ(p.runtime.journal[1].port, 3u);
    EXPECT_EQ(p.runtime.nameOf(p.runtime.journal[1].id),
              "Device1_Process4_Trigger_OutputMapping_CamTrigger3_SelectTrigger_SelectSignal_Select");
    // The fake journals the pointer itself, so equal addresses show that the record was not copied
    // on the way.
    EXPECT_EQ(p.runtime.journal[2].value, &element);
    EXPECT_EQ(p.runtime.journal[2].type, FG_VALUE_TYPE_ARRAY_ELEMENT);
    EXPECT_EQ(p.runtime.nameOf(p.runtime.journal[2].id), "Device1_Process1_LookupTable_B_LUTcontent");
}

TEST(LineScanAccessors, EachKindHasExactlyItsAccessors) {
    PreparedLineScan p(VariantId::Hennox);
    p.state.resolveIds();
    // One double with type 5 serves all cases, whatever value type the kind has; only the
    // direction and the cell's existence decide the result.
    double value = 0;
    const struct {
        Zo kind;
        int32_t camera;
        bool write;
        int32_t expected;
    } cases[] = {
        {Zo::Trigger_Trigger_EncoderCompensationCount, 1, true, 0},
        {Zo::Trigger_Trigger_EncoderCompensationCount, 1, false, 0},
        {Zo::Trigger_Trigger_ImgTrgIsBusy, 2, false, 0},
        {Zo::Trigger_Trigger_ImgTrgIsBusy, 2, true, FG_ERR_INVALID},
        {Zo::Trigger_Trigger_LineTriggerMode, 3, false, FG_ERR_INVALID},
        {Zo::Trigger_Analyzer_Difference_Status, 0, false, 0},
        {Zo::Trigger_Analyzer_Difference_Status, 0, true, FG_ERR_INVALID},
        {Zo::White_RedCoefficient, 0, true, FG_ERR_INVALID},  // gray: no white balance
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(p.state, c.write, p.state.cell(c.kind, c.camera), &value, 0, 5), c.expected)
            << zoKinds()[static_cast<size_t>(c.kind)].id << (c.write ? " write" : " read");
    // Only the four cases expecting 0 reach the runtime; the others are refused before any call.
    EXPECT_EQ(p.runtime.journal.size(), 4u);
}

TEST(LineScanAccessors, NullValueFailuresAndUnresolvedIds) {
    PreparedLineScan p(VariantId::Eldmoor);
    const int32_t exposure = p.state.cell(Zo::Trigger_Trigger_ExsyncExposure, 0);
    p.runtime.answers[p.state.parameters().name(static_cast<size_t>(exposure))] = -4;
    p.state.resolveIds();
    EXPECT_EQ(outcome(p.state, true, exposure, nullptr, 0, 5), FG_ERR_INVALID);
    // Without throwOnError the null is ignored silently, and the empty journal shows that it was
    // caught before the runtime.
    EXPECT_NO_THROW(p.state.writeZo(exposure, nullptr, 0, 5, false));
    EXPECT_TRUE(p.runtime.journal.empty());

    double value = 1.5;
    // The failure is keyed by the unresolved id -4, so getting 17 back shows that the id was
    // passed on and the runtime's own code thrown.
    p.runtime.failures[-4] = 17;
    EXPECT_EQ(outcome(p.state, true, exposure, &value, 0, 5), 17);
    EXPECT_NO_THROW(p.state.writeZo(exposure, &value, 0, 5, false));
    // Both writes were made: throwOnError changes only the reporting, not the call.
    ASSERT_EQ(p.runtime.journal.size(), 2u);
    EXPECT_EQ(p.runtime.journal[0].id, -4);
}

}  // namespace
}  // namespace veko::design
