// The setter procedure and the getter contract on rows made for the test: validation before
// anything is stored, restore on a thrown code, the throw flag, and the updater run order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/Families.h"
#include "handlers/ParameterProcedure.h"
#include "handlers/ParameterTable.h"
#include "handlers/Updaters.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::handlers {
namespace {

using parameters::SdkId;

int applyCalls = 0;
int32_t failWith = 0;

// Writes nothing; fails when the test says so, after the store.
void countingApply(CameraContext&, const SetValue&, uint32_t) {
    ++applyCalls;
    if (failWith != 0) throw failWith;
}

constexpr ParameterRow kRange{.id = SdkId::FG_TIMEOUT, .cell = Cell::timeout, .check = Check::Range, .minimum = 2,
                              .maximum = 100, .apply = Apply::Function, .applyFunction = countingApply};
constexpr ParameterRow kDouble{.id = SdkId::FG_TRIGGER_FRAMESPERSECOND, .form = ValueForm::Double,
                               .cell = Cell::triggerFramesPerSecond, .check = Check::DoubleRange,
                               .realMinimum = 0.5, .realMaximum = 10.0, .apply = Apply::Function,
                               .applyFunction = countingApply};
constexpr ParameterRow kAllowed{.id = SdkId::FG_CXP_TRIGGER_PACKET_MODE, .cell = Cell::cxpTriggerPacketMode,
                                .check = Check::Allowed,
                                .allowed = parameters::AllowedValueSet::CxpTriggerPacketMode,
                                .apply = Apply::Function, .applyFunction = countingApply};
constexpr ParameterRow kText{.id = SdkId::FG_DEBUGFILE, .form = ValueForm::Text, .cell = Cell::debugFile,
                             .apply = Apply::Function, .applyFunction = countingApply};
constexpr ParameterRow kPending{.id = SdkId::FG_WIDTH, .cell = Cell::width};
constexpr ParameterRow kReadOnly{.id = SdkId::FG_CAMSTATUS, .settable = false, .get = Get::Pending};

class SetterProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        applyCalls = 0;
        failWith = 0;
    }
    SetValue integer(int32_t v) { SetValue s; s.integer = v; return s; }
    SetValue real(double v) { SetValue s; s.real = v; return s; }
    int32_t thrown(const ParameterRow& row, const SetValue& value) {
        try {
            runSetter(context, row, 0, value, true);
        } catch (int code) {
            return code;
        }
        return 0;
    }

    const VariantDescriptor& variant = *findVariant(VariantId::Tovika);
    design::DesignState design;
    AppletContext runtime;
    BoardCells board{variant};
    CameraProcess camera{variant, 1};
    ParameterTable table{variant, test::topicsOf(variant)};
    CameraContext context{camera, variant, design, board, runtime, nullptr, table};
};

TEST_F(SetterProcedure, BoundsAreInsideAndOneStepBeyondIsRefusedBeforeTheStore) {
    for (int32_t v : {2, 100}) EXPECT_EQ(thrown(kRange, integer(v)), 0) << v;
    EXPECT_EQ(camera.cache.timeout, 100u);
    for (int32_t v : {1, 101, -1}) EXPECT_EQ(thrown(kRange, integer(v)), -6000) << v;
    EXPECT_EQ(applyCalls, 2);
    EXPECT_EQ(camera.cache.timeout, 100u);
    // Doubles: bounds pass; NaN and infinities never do, whatever the range.
    EXPECT_EQ(thrown(kDouble, real(0.5)), 0);
    EXPECT_EQ(thrown(kDouble, real(10.0)), 0);
    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::nextafter(10.0, 11.0)})
        EXPECT_EQ(thrown(kDouble, real(v)), -6000) << v;
    EXPECT_EQ(camera.cache.triggerFramesPerSecond, 10.0);
    // Allowed rows: a value of a row, wherever it stands; any other is refused.
    EXPECT_EQ(thrown(kAllowed, integer(1)), 0);
    EXPECT_EQ(thrown(kAllowed, integer(2)), -6000);
    EXPECT_EQ(camera.cache.cxpTriggerPacketMode, 1u);
}

TEST_F(SetterProcedure, AFailureAfterTheStoreRestoresTheCell) {
    failWith = -77;
    EXPECT_EQ(thrown(kRange, integer(50)), -77);
    EXPECT_EQ(camera.cache.timeout, 1000000u);
    EXPECT_EQ(thrown(kText, [] { SetValue s; s.text = "new.txt"; return s; }()), -77);
    EXPECT_TRUE(camera.cache.debugFile.empty());
    // With the throw flag off the same failures are silent and change nothing.
    runSetter(context, kRange, 0, integer(50), false);
    runSetter(context, kRange, 0, integer(500), false);
    EXPECT_EQ(camera.cache.timeout, 1000000u);
    failWith = 0;
    SetValue text;
    text.text = "kept.txt";
    runSetter(context, kText, 0, text, false);
    EXPECT_EQ(camera.cache.debugFile, "kept.txt");
    text.text = nullptr;  // a null text is a value out of range
    EXPECT_EQ(thrown(kText, text), -6000);
    EXPECT_EQ(camera.cache.debugFile, "kept.txt");
}

TEST_F(SetterProcedure, PendingAndReadOnlyRowsAndTheGetterContract) {
    EXPECT_EQ(thrown(kPending, integer(8)), -2130);
    EXPECT_EQ(thrown(kReadOnly, integer(8)), -12);
    EXPECT_EQ(camera.cache.width, 1024u);
    uint32_t width = 0;
    runGetter(context, kPending, 0, &width, FG_VALUE_TYPE_UINT32);
    EXPECT_EQ(width, 1024u);
    auto getterCode = [&](const ParameterRow& row, void* out) {
        try {
            runGetter(context, row, 0, out, FG_VALUE_TYPE_UINT32);
        } catch (int code) {
            return code;
        }
        return 0;
    };
    EXPECT_EQ(getterCode(kPending, nullptr), -2070);
    EXPECT_EQ(getterCode(kReadOnly, &width), -2130);
    // Camera 1's cells only: another camera of the same deliverable starts afresh.
    EXPECT_EQ(thrown(kRange, integer(9)), 0);
    EXPECT_EQ(CameraProcess(variant, 0).cache.timeout, 1000000u);
}

// The run order, as the system's description lists it for a few setters.
TEST(Updaters, RunOrder) {
    auto order = [](SdkId setter) {
        std::vector<Updater> updaters;
        for (const UpdaterCall& call : updatersAfter(static_cast<int32_t>(setter))) updaters.push_back(call.updater);
        return updaters;
    };
    using U = Updater;
    EXPECT_EQ(order(SdkId::FG_VANTAGEPOINT),
              (std::vector{U::SensorWidth, U::SensorHeight, U::Width, U::Height, U::XOffset, U::YOffset}));
    EXPECT_EQ(order(SdkId::FG_YOFFSET), (std::vector{U::SensorHeight, U::Height}));
    EXPECT_EQ(order(SdkId::FG_CAMERASIMULATOR_SELECT_MODE),
              (std::vector{U::SimulatorWidth, U::SimulatorLineGap, U::SimulatorHeight, U::SimulatorFrameGap}));
    EXPECT_EQ(order(SdkId::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE), (std::vector{U::PulseFormGeneratorDownscalePhase}));
    EXPECT_TRUE(order(SdkId::FG_TIMEOUT).empty());
    EXPECT_TRUE(order(SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY).empty());
}

// The frame writes a limit into this camera's own node and nothing where the port has none.
// Before the camera's nodes are resolved the writes wait, and the latest of each field reaches
// the node when they are.
TEST(Updaters, TheFrameWritesTheCamerasNode) {
    const VariantDescriptor& variant = *findVariant(VariantId::Zumbrel);
    ParameterInfoRegistry registry(2);
    ParameterInfoNode* root = registry.addCategory(1, nullptr, "Root");
    ParameterInfoNode* width = registry.add(
        root, {.type = PARAMETER_INFO_INT, .name = "Width", .sdkName = "FG_WIDTH", .id = 100, .port = 1,
               .intLimits = {8, 8192, 4}});
    ASSERT_NE(width, nullptr);
    design::DesignState design;
    AppletContext runtime;
    BoardCells board{variant};
    ParameterTable table{variant, test::topicsOf(variant)};
    CameraProcess camera{variant, 1};
    CameraContext context{camera, variant, design, board, runtime, &registry, table};
    for (int32_t maximum : {2048, 4096}) writeIntMaximum(context, 100, maximum);
    writeAccess(context, 100, 1);
    EXPECT_EQ(width->u.integer.maximum, 8192);
    camera.nodes.assign(table.entries().size(), nullptr);
    camera.nodes[static_cast<size_t>(table.find(100))] = width;
    applyNodeEdits(context);
    EXPECT_EQ(width->u.integer.maximum, 4096);
    EXPECT_EQ(width->access, 1);
    EXPECT_TRUE(camera.nodeEdits.empty());

    writeAccess(context, 100, 3);
    writeIntMaximum(context, 100, 4000);
    writeIntMinimum(context, 100, 16);
    EXPECT_EQ(width->u.integer.maximum, 4000);
    EXPECT_EQ(width->u.integer.minimum, 16);
    EXPECT_EQ(width->access, 3);
    writeIntMaximum(context, 200, 5);      // no node for FG_HEIGHT on this port
    writeDoubleMaximum(context, 100, 1.0);  // not a double node: left alone
    EXPECT_EQ(width->u.integer.maximum, 4000);
}

}  // namespace
}  // namespace veko::handlers
