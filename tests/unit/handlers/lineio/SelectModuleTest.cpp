// The cells a failed select-module write leaves: the camera process's own cell back to what it
// held, the applet-wide setting untouched, in a four-camera line-scan applet on a runtime
// whose chosen invert parameter refuses every write.
#include <gtest/gtest.h>

#include "design/DesignParameters.h"
#include "handlers/FamilyTopics.h"
#include "handlers/ParameterProcedure.h"
#include "handlers/ParameterTable.h"
#include "unit/design/FakeRuntime.h"

namespace veko::handlers {
namespace {

using design::Zo;
using parameters::SdkId;

constexpr int32_t kGnd = 4, kVcc = 5, kGpi2 = 1021;

class SelectModule : public ::testing::Test {
protected:
    SelectModule() {
        design.prepare(variant);
        design.attach(fake);
        design.resolveIds();
    }
    void failInvert(Zo kind, int32_t index) { fake.failures[design.id(design.cell(kind, camera.index, index))] = -77; }
    int32_t set(SdkId id, int32_t value, bool throwOnError = true) {
        const TableEntry& entry = table.entry(table.find(static_cast<int32_t>(id)));
        SetValue v;
        v.integer = value;
        try {
            runSetter(context, *entry.row, entry.index, v, throwOnError);
        } catch (int code) {
            return code;
        }
        return 0;
    }

    const VariantDescriptor& variant = *findVariant(VariantId::Korvid);
    design::testing::FakeRuntime fake;
    design::DesignState design;
    AppletContext runtime;
    BoardCells board{variant};
    CameraProcess camera{variant, 2};
    ParameterTable table{variant, lineScanTopics()};
    CameraContext context{camera, variant, design, board, runtime, nullptr, table};
};

TEST_F(SelectModule, AFailingInvertRestoresTheProcessCellAndLeavesTheSharedSetting) {
    failInvert(Zo::Trigger_OutputMapping_SelectGPO_Select_Polarity_Invert, 5);
    failInvert(Zo::Trigger_Analyzer_Analyzer_Select_Polarity_Invert, 1);
    for (const bool throwOnError : {true, false}) {
        EXPECT_EQ(set(SdkId::FG_TRIGGEROUT_GPO_5_SOURCE, kGpi2, throwOnError), throwOnError ? -77 : 0);
        EXPECT_EQ(camera.cache.triggerOutSource[5], static_cast<uint32_t>(kVcc));
        EXPECT_EQ(board.lineOutputs[5], (OutputSetting{kVcc, 1}));
        EXPECT_EQ(set(SdkId::FG_SIGNAL_ANALYZER_1_POLARITY, 0, throwOnError), throwOnError ? -77 : 0);
        EXPECT_EQ(camera.cache.signalAnalyzerPolarity[1], 1u);
        EXPECT_EQ(board.lineOutputs[11], (OutputSetting{2100, 1}));
    }
    // A module whose writes pass stores both.
    EXPECT_EQ(set(SdkId::FG_TRIGGEROUT_GPO_4_SOURCE, kGpi2), 0);
    EXPECT_EQ(camera.cache.triggerOutSource[4], static_cast<uint32_t>(kGpi2));
    EXPECT_EQ(board.lineOutputs[4], (OutputSetting{kGpi2, 1}));
}

TEST_F(SelectModule, TheCameraTriggerRestoresItsOwnCell) {
    failInvert(Zo::Trigger_OutputMapping_CamTrigger_SelectTrigger_Polarity_Invert, 0);
    EXPECT_EQ(set(SdkId::FG_TRIGGERCAMERA_POLARITY, 0), -77);
    EXPECT_EQ(camera.cache.triggerCameraPolarity, 1u);
    EXPECT_EQ(camera.cache.triggerCameraSource, 2020u);
}

// A camera-trigger cell holding a code this design lacks (as only a cell filled from outside
// the setters can) is refused by the translation, and its partner's cell is restored.
TEST_F(SelectModule, ACodeTheDesignLacksIsRefusedByTheTranslation) {
    camera.cache.triggerCameraSource = 2104;
    fake.journal.clear();
    EXPECT_EQ(set(SdkId::FG_TRIGGERCAMERA_POLARITY, 0), -2031);
    EXPECT_EQ(camera.cache.triggerCameraPolarity, 1u);
    EXPECT_TRUE(fake.journal.empty());
}

// GPO 3 keeps its new source when GPO 7's write fails; the digital output's own cell and GPO
// 7's cells are put back.
TEST_F(SelectModule, TheDigitalOutputRestoresItsCellWhenGpo7Fails) {
    failInvert(Zo::Trigger_OutputMapping_SelectGPO_Select_Polarity_Invert, 7);
    EXPECT_EQ(set(SdkId::FG_DIGIO_OUTPUT, 0), -77);
    EXPECT_EQ(camera.cache.digioOutput, 3u);
    EXPECT_EQ(camera.cache.triggerOutSource[3], static_cast<uint32_t>(kGnd));
    EXPECT_EQ(board.lineOutputs[3].source, static_cast<uint32_t>(kGnd));
    EXPECT_EQ(camera.cache.triggerOutSource[7], static_cast<uint32_t>(kVcc));
    EXPECT_EQ(board.lineOutputs[7].source, static_cast<uint32_t>(kVcc));
}

}  // namespace
}  // namespace veko::handlers
