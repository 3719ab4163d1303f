// The simulator's setters on a design store made for the test: the select mode applies the
// sizes that the cache holds (as a configuration load leaves them), and sizes or a rate no
// design can take are refused before anything is written.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/Families.h"
#include "handlers/simulator/SimulatorOperations.h"
#include "design/DesignRuntime.h"
#include "design/DesignState.h"
#include "handlers/ParameterProcedure.h"
#include "handlers/ParameterTable.h"

namespace veko::handlers {
namespace {

// Unsigned values by name, read after write; every write is kept as (name, value).
class StoreRuntime final : public design::DesignRuntime {
public:
    mutable std::vector<std::pair<std::string, uint32_t>> written;

    int32_t parameterIdByName(const char* name) const override {
        auto [it, added] = ids_.try_emplace(name, static_cast<int32_t>(ids_.size()) + 1);
        if (added) names_[it->second] = name;
        return it->second;
    }
    int32_t setParameterWithType(int32_t id, const void* value, uint32_t, int32_t) const override {
        uint32_t bits = 0;
        std::memcpy(&bits, value, sizeof bits);
        values_[id] = bits;
        written.emplace_back(names_[id], bits);
        return 0;
    }
    int32_t getParameterWithType(int32_t id, void* value, uint32_t, int32_t) const override {
        const uint32_t bits = values_[id];
        std::memcpy(value, &bits, sizeof bits);
        return 0;
    }
    bool warningEnabled() const override { return false; }
    void warn(std::string_view) const override {}

    uint32_t last(const std::string& name) const {
        for (auto it = written.rbegin(); it != written.rend(); ++it)
            if (it->first == name) return it->second;
        return 0;
    }

private:
    mutable std::map<std::string, int32_t> ids_;
    mutable std::map<int32_t, std::string> names_;
    mutable std::map<int32_t, uint32_t> values_;
};

class SimulatorRows : public ::testing::Test {
protected:
    void SetUp() override {
        design.prepare(variant);
        design.attach(store);
        design.resolveIds();
    }
    const ParameterRow& row(parameters::SdkId id) const {
        for (const ParameterRow& r : simulatorRows())
            if (r.id == id) return r;
        throw 0;
    }
    int32_t selectMode(int32_t mode) {
        SetValue value;
        value.integer = mode;
        try {
            runSetter(context, row(parameters::SdkId::FG_CAMERASIMULATOR_SELECT_MODE), 0, value, true);
        } catch (int code) {
            return code;
        }
        return 0;
    }

    const VariantDescriptor& variant = *findVariant(VariantId::Zumbrel);
    StoreRuntime store;
    design::DesignState design;
    AppletContext runtime;
    BoardCells board{variant};
    CameraProcess camera{variant, 1};
    ParameterTable table{variant, test::topicsOf(variant)};
    CameraContext context{camera, variant, design, board, runtime, nullptr, table};
};

TEST_F(SimulatorRows, SelectModeAppliesTheCachedSizes) {
    // What a configuration load stores without a setter.
    camera.cache.cameraSimulatorWidth = 2001;
    camera.cache.cameraSimulatorLineGap = 5;
    camera.cache.cameraSimulatorHeight = 700;
    camera.cache.cameraSimulatorFrameGap = 3;
    camera.cache.cameraSimulatorPixelFrequency = 100.0;
    ASSERT_EQ(selectMode(0), 0);
    EXPECT_EQ(camera.applied.simulatorWidth, 2004u);  // a multiple of 12
    EXPECT_EQ(camera.applied.simulatorLineGap, 12u);
    EXPECT_EQ(camera.applied.simulatorHeight, 700u);
    EXPECT_EQ(camera.applied.simulatorFrameGap, 3u);
    EXPECT_EQ(store.last("Device1_Process1_CameraSimulator_Size_ImageWidth"), 168u);
    EXPECT_EQ(store.last("Device1_Process1_CameraSimulator_LineGap_Number"), 167u);
    EXPECT_EQ(store.last("Device1_Process1_CameraSimulator_Size_ImageHeight"), 703u);
    EXPECT_EQ(store.last("Device1_Process1_CameraSimulator_PixelFrequency_ActivePixel_Number"), 133u);
    // In frame-rate mode both gaps are cleared again, the width stays.
    ASSERT_EQ(selectMode(2), 0);
    EXPECT_EQ(camera.applied.simulatorWidth, 2004u);
    EXPECT_EQ(camera.applied.simulatorLineGap, 0u);
    EXPECT_EQ(camera.applied.simulatorFrameGap, 0u);
}

TEST_F(SimulatorRows, CachedSizesNoDesignTakesAreRefused) {
    ASSERT_EQ(selectMode(1), 0);
    const auto writes = store.written.size();
    for (auto [width, height] : {std::pair<uint32_t, uint32_t>{0, 1024}, {131089, 1024}, {1024, 0}, {1024, 65537}}) {
        camera.cache.cameraSimulatorWidth = width;
        camera.cache.cameraSimulatorHeight = height;
        EXPECT_EQ(selectMode(2), -6000) << width << " x " << height;
        EXPECT_EQ(camera.cache.cameraSimulatorSelectMode, 1u);
        EXPECT_EQ(camera.applied.simulatorWidth, 1032u);
        EXPECT_EQ(camera.applied.simulatorHeight, 1024u);
    }
    // Nothing reaches the design before the refusal.
    EXPECT_EQ(store.written.size(), writes);
}

// A mode whose rate the cached sizes cannot run leaves the simulator in the one it has.
TEST_F(SimulatorRows, AModeRefusedForItsRateChangesNothing) {
    ASSERT_EQ(selectMode(0), 0);
    camera.cache.cameraSimulatorHeight = 65536;  // as a load stores it
    camera.cache.cameraSimulatorFrameRate = 100.0;
    const auto writes = store.written.size();
    EXPECT_EQ(selectMode(2), -6000);
    camera.cache.cameraSimulatorPixelFrequency = 0.1;  // no active tick
    EXPECT_EQ(selectMode(0), -6000);
    EXPECT_EQ(store.written.size(), writes);
    EXPECT_EQ(camera.cache.cameraSimulatorSelectMode, 0u);
    EXPECT_EQ(camera.applied.simulatorHeight, 1024u);
}

}  // namespace
}  // namespace veko::handlers
