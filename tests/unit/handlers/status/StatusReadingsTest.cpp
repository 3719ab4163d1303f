// Status and trigger-statistics readings on a design runtime made for the test: which design
// values each reading takes (and which it leaves unread) in every trigger mode and state, per
// camera and per deliverable family, and what a failed read leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "design/DesignRuntime.h"
#include "handlers/ParameterTable.h"
#include "support/Families.h"
#include "handlers/status/StatusReadings.h"

namespace veko::handlers::status {
namespace {

// Numeric design values by name; every read is kept as (name, port).
class ValueRuntime final : public design::DesignRuntime {
public:
    std::map<std::string, uint64_t> values;
    std::map<std::string, int32_t> failures;
    mutable std::vector<std::pair<std::string, uint32_t>> reads;

    int32_t parameterIdByName(const char* name) const override {
        auto [it, added] = ids_.try_emplace(name, static_cast<int32_t>(ids_.size()) + 1);
        return it->second;
    }
    int32_t setParameterWithType(int32_t, const void*, uint32_t, int32_t) const override { return 0; }
    int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const override {
        const std::string name = nameOf(id);
        reads.emplace_back(name, port);
        if (auto f = failures.find(name); f != failures.end()) return f->second;
        const uint64_t bits = values.contains(name) ? values.at(name) : 0;
        if (type == FG_VALUE_TYPE_UINT32) {
            const auto narrow = static_cast<uint32_t>(bits);
            std::memcpy(value, &narrow, sizeof narrow);
        } else {
            std::memcpy(value, &bits, sizeof bits);
        }
        return 0;
    }
    bool warningEnabled() const override { return false; }
    void warn(std::string_view) const override {}

    // The names read, in order, from `first` on.
    std::vector<std::string> namesRead(size_t first = 0) const {
        std::vector<std::string> names;
        for (size_t i = first; i < reads.size(); ++i) names.push_back(reads[i].first);
        return names;
    }

private:
    std::string nameOf(int32_t id) const {
        for (const auto& [name, value] : ids_)
            if (value == id) return name;
        return {};
    }
    mutable std::map<std::string, int32_t> ids_;
};

// One started-like deliverable: its design state on the fake, its cameras, a context each.
class Readings : public ::testing::Test {
protected:
    void use(VariantId id) {
        variant = findVariant(id);
        design = std::make_unique<design::DesignState>();
        design->prepare(*variant);
        design->attach(fake);
        design->resolveIds();
        cameras.clear();
        cameras.reserve(4);
        for (int32_t c = 0; c < variant->cameraProcesses; ++c) cameras.emplace_back(*variant, c);
        board = std::make_unique<BoardCells>(*variant);
        table = std::make_unique<ParameterTable>(*variant, test::topicsOf(*variant));
        fake.reads.clear();
    }
    CameraContext context(int32_t camera) {
        return CameraContext{cameras[static_cast<size_t>(camera)], *variant, *design, *board, runtime, nullptr,
                             *table};
    }
    // "Device1_Process<trigger process>_Trigger_..." of this deliverable.
    std::string trigger(const std::string& rest) const {
        return "Device1_Process" + std::to_string(variant->cameraProcesses) + "_Trigger_" + rest;
    }
    std::string cam(int32_t c) const { return "TriggerCam" + std::to_string(c) + "_"; }
    std::string process(int32_t c, const std::string& rest) const {
        return "Device1_Process" + std::to_string(c) + "_" + rest;
    }
    std::string statusWord() const { return trigger("Monitoring_ReadQueueStatus_Status"); }
    std::string queueValue(int32_t c) const { return trigger(cam(c) + "Generators_QueueValue_Status"); }
    std::string maximumReached(int32_t c) const {
        return trigger(cam(c) + "Generators_Generator_MaximumReached_Status");
    }
    void setMode(int32_t c, uint32_t mode, uint32_t state) {
        cameras[static_cast<size_t>(c)].cache.areaTriggerMode = mode;
        cameras[static_cast<size_t>(c)].cache.triggerState = state;
    }
    template <typename Getter>
    int32_t thrown(Getter getter, int32_t camera, void* out, int32_t type = FG_VALUE_TYPE_UINT32) {
        CameraContext c = context(camera);
        try {
            getter(c, out, 0, type);
        } catch (int code) {
            return code;
        }
        return 0;
    }
    template <typename Getter>
    uint32_t answer(Getter getter, int32_t camera) {
        uint32_t out = 0xdeadbeef;
        EXPECT_EQ(thrown(getter, camera, &out), 0);
        return out;
    }

    const VariantDescriptor* variant = nullptr;
    ValueRuntime fake;
    std::unique_ptr<design::DesignState> design;
    AppletContext runtime;
    std::vector<CameraProcess> cameras;
    std::unique_ptr<BoardCells> board;
    std::unique_ptr<ParameterTable> table;
};

TEST(StatusArithmetic, ExtendedStatusByFillClassAndOverflow) {
    struct Case { uint32_t fill, overflow, status; };
    for (const Case& c : {Case{0, 0, 1}, {24, 0, 1}, {25, 0, 65}, {49, 0, 65}, {50, 0, 129}, {74, 0, 129},
                          {75, 0, 193}, {99, 0, 193}, {100, 1, 225}, {0xffffffffu, 0, 193}, {10, 1, 33}})
        EXPECT_EQ(extendedCameraStatus(c.fill, c.overflow), c.status) << c.fill << " " << c.overflow;
    // A flag other than 0 and 1 is ORed in as read.
    EXPECT_EQ(extendedCameraStatus(0, 2), 1u | (2u << 5));
}

TEST(StatusArithmetic, FrequencyFromPeriodPerTickLength) {
    EXPECT_EQ(frequencyFromPeriod(160000, 6.25), 1000.0);
    EXPECT_EQ(frequencyFromPeriod(125000, 8.0), 1000.0);
    EXPECT_EQ(frequencyFromPeriod(0, 8.0), std::numeric_limits<double>::infinity());
    // The period is taken as unsigned: the largest 32-bit period is a tiny positive frequency.
    EXPECT_DOUBLE_EQ(frequencyFromPeriod(0xffffffffu, 8.0), 1.0 / (4294967295.0 * 8.0 * 1e-9));
}

TEST(StatusArithmetic, StatusBitsStayInsideTheWord) {
    EXPECT_TRUE(queueStatusBit(0x40, 2, QueueStatusBit::ExceededPeriodLimits));
    EXPECT_TRUE(queueStatusBit(0x100, 2, QueueStatusBit::MissingFrameResponse));
    EXPECT_TRUE(queueStatusBit(0x10, 1, QueueStatusBit::QueueFull));
    EXPECT_TRUE(queueStatusBit(0x800, 3, QueueStatusBit::MissingFrameResponse));
    EXPECT_FALSE(queueStatusBit(0xffffffffu, 11, QueueStatusBit::QueueFull));  // bit 34: none
    EXPECT_EQ(softwareTriggerQueueLevel(2040, 3), 6120u);
    EXPECT_EQ(softwareTriggerQueueLevel(0x80000000u, 2), 0u);  // low 32 bits of the product
}

// The decisions on a reader that answers from a small table and lists what was asked.
struct TriggerCase {
    uint32_t mode, state, word, queued, maximum;
    int32_t camera;
    uint32_t exceeded, level, busy;
    std::vector<TriggerRead> levelReads;
};

TEST(TriggerDecisions, EveryModeAndState) {
    using R = TriggerRead;
    const std::vector<TriggerCase> cases = {
        // Generator and synchronized: neither limits nor queue read, whatever the bits.
        {1, 0, 0xfff, 7, 0, 0, 0, 0, 0, {}},
        {3, 0, 0xfff, 7, 0, 2, 0, 0, 0, {}},
        {1, 1, 0xfff, 7, 0, 1, 0, 0, 0, {}},
        // External: the camera's own bits.
        {2, 0, 0x40, 0, 1, 2, 1, 0, 0, {R::QueueStatus, R::QueueValue, R::MaximumReached}},
        {2, 0, 0x10, 9, 0, 1, 0, 2040, 0, {R::QueueStatus}},
        {2, 2, 0x0, 7, 1, 0, 0, 7, 0, {R::QueueStatus, R::QueueValue}},
        {2, 2, 0x0, 0, 0, 0, 0, 1, 0, {R::QueueStatus, R::QueueValue, R::MaximumReached}},
        {2, 1, 0xfff, 7, 0, 3, 1, 0, 0, {}},  // asynchronous stop: level 0 unread
        // Software: busy unless the maximum is reached and the queue is empty.
        {4, 0, 0x0, 0, 1, 0, 0, 0, 0, {R::QueueStatus, R::QueueValue, R::MaximumReached}},
        {4, 0, 0x0, 0, 0, 0, 0, 1, 1, {R::QueueStatus, R::QueueValue, R::MaximumReached}},
        {4, 2, 0x0, 5, 1, 1, 0, 5, 1, {R::QueueStatus, R::QueueValue}},
        {4, 1, 0x2, 0, 1, 0, 0, 0, 0, {}},
        {4, 0, 0x800, 0, 1, 3, 0, 0, 0, {R::QueueStatus, R::QueueValue, R::MaximumReached}},
        {4, 0, 0x400, 0, 1, 3, 0, 2040, 0, {R::QueueStatus}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const TriggerCase& c = cases[i];
        std::vector<TriggerRead> asked;
        auto read = [&](TriggerRead what) {
            asked.push_back(what);
            return what == R::QueueStatus ? c.word : what == R::QueueValue ? c.queued : c.maximum;
        };
        EXPECT_EQ(triggerQueueFillLevel(c.mode, c.state, c.camera, read), c.level) << i;
        EXPECT_EQ(asked, c.levelReads) << i;
        EXPECT_EQ(exceededPeriodLimits(c.mode, c.camera, read), c.exceeded) << i;
        asked.clear();
        EXPECT_EQ(softwareTriggerBusy(c.mode, read), c.busy) << i;
        if (c.mode == kModeSoftware) EXPECT_EQ(asked, (std::vector<TriggerRead>{R::MaximumReached, R::QueueValue})) << i;
        else EXPECT_TRUE(asked.empty()) << i;
    }
}

// Every camera of every family answers only its own three bits, read with its own DMA index.
TEST_F(Readings, StatusBitsPerCameraInEveryFamily) {
    for (VariantId id : {VariantId::Tovika, VariantId::Melrun, VariantId::Pashel, VariantId::Zumbrel,
                         VariantId::Jerrik, VariantId::Nobrath, VariantId::Yarrowin}) {
        use(id);
        for (int32_t c = 0; c < variant->cameraProcesses; ++c) setMode(c, 2, 0);
        for (int32_t owner = 0; owner < variant->cameraProcesses; ++owner) {
            for (uint32_t bit = 0; bit < 3; ++bit) {
                fake.values[statusWord()] = 1u << (3 * owner + bit);
                for (int32_t c = 0; c < variant->cameraProcesses; ++c) fake.values[maximumReached(c)] = 1;
                for (int32_t c = 0; c < variant->cameraProcesses; ++c) {
                    const bool own = c == owner;
                    fake.reads.clear();
                    EXPECT_EQ(answer(getExceededPeriodLimits, c), own && bit == 0 ? 1u : 0u) << variant->name << c;
                    EXPECT_EQ(fake.reads.at(0), std::make_pair(statusWord(), static_cast<uint32_t>(c)));
                    EXPECT_EQ(answer(getTriggerQueueFillLevel, c), own && bit == 1 ? 2040u : 0u) << variant->name << c;
                    EXPECT_EQ(answer(getMissingFrameResponse, c), own && bit == 2 ? 1u : 0u) << variant->name << c;
                }
            }
        }
    }
}

TEST_F(Readings, QueueReadingsTakeTheCamerasOwnGenerator) {
    use(VariantId::Zumbrel);
    setMode(1, 4, 0);
    fake.values[queueValue(0)] = 99;
    fake.values[queueValue(1)] = 7;
    fake.values[maximumReached(1)] = 1;
    cameras[1].cache.triggerMultiplyPulses = 3;
    EXPECT_EQ(answer(getTriggerQueueFillLevel, 1), 7u);
    EXPECT_EQ(answer(getSoftwareTriggerBusy, 1), 1u);
    EXPECT_EQ(answer(getSoftwareTriggerQueueLevel, 1), 21u);
    for (const auto& [name, port] : fake.reads) EXPECT_EQ(port, 1u) << name;
    EXPECT_EQ(fake.namesRead().back(), queueValue(1));
    // A full queue in software mode: 2040 pulses times three.
    fake.values[statusWord()] = 1u << 4;
    EXPECT_EQ(answer(getSoftwareTriggerQueueLevel, 1), 6120u);
    // Outside software mode nothing is read.
    setMode(1, 2, 0);
    fake.reads.clear();
    EXPECT_EQ(answer(getSoftwareTriggerQueueLevel, 1), 0u);
    EXPECT_EQ(answer(getSoftwareTriggerBusy, 1), 0u);
    EXPECT_TRUE(fake.reads.empty());
}

TEST_F(Readings, FailedTriggerReadsLeaveTheOutput) {
    use(VariantId::Tovika);
    setMode(2, 2, 0);
    fake.failures[queueValue(2)] = -2072;
    uint32_t out = 17;
    EXPECT_EQ(thrown(getTriggerQueueFillLevel, 2, &out), -2072);
    EXPECT_EQ(out, 17u);
    setMode(2, 4, 0);
    EXPECT_EQ(thrown(getSoftwareTriggerBusy, 2, &out), -2072);
    EXPECT_EQ(thrown(getSoftwareTriggerQueueLevel, 2, &out), -2072);
    EXPECT_EQ(out, 17u);
}

// Fill level: overflow first; then bank 0 straight, the further banks by unsigned maximum.
TEST_F(Readings, FillLevelAcrossBanks) {
    struct Case { VariantId id; std::vector<std::string> banks; };
    const std::vector<Case> cases = {
        {VariantId::Tovika, {"Buffer_0_DRAM_FillLevel"}},
        {VariantId::Zumbrel, {"Buffer_0_DRAM_DRAM_A_0_FillLevel", "Buffer_0_DRAM_DRAM_A_1_FillLevel"}},
        {VariantId::Ivotek,
         {"Buffer_0_DRAM_DRAM_A_0_FillLevel", "Buffer_0_DRAM_DRAM_A_1_FillLevel", "Buffer_0_DRAM_DRAM_A_2_FillLevel",
          "Buffer_0_DRAM_DRAM_A_3_FillLevel"}},
    };
    for (const Case& k : cases) {
        use(k.id);
        const int32_t c = variant->cameraProcesses - 1;
        for (size_t bank = 0; bank < k.banks.size(); ++bank) {
            fake.values.clear();
            for (size_t b = 0; b < k.banks.size(); ++b) fake.values[process(c, k.banks[b])] = 10;
            fake.values[process(c, k.banks[bank])] = 35;
            fake.reads.clear();
            EXPECT_EQ(answer(getFillLevel, c), 35u) << variant->name << bank;
            std::vector<std::string> expected{process(c, "Overflow_OverflowOccurred")};
            for (const std::string& b : k.banks) expected.push_back(process(c, b));
            EXPECT_EQ(fake.namesRead(), expected);
            for (const auto& [name, port] : fake.reads) EXPECT_EQ(port, static_cast<uint32_t>(c));
        }
        // Overflow: 100 whatever the banks say, none read.
        fake.values[process(c, "Overflow_OverflowOccurred")] = 1;
        fake.reads.clear();
        EXPECT_EQ(answer(getFillLevel, c), 100u);
        EXPECT_EQ(fake.reads.size(), 1u);
        EXPECT_EQ(answer(getExtendedCameraStatus, c), 225u);
        EXPECT_EQ(answer(getCameraStatus, c), 1u);
        // An overflow flag other than 1 is no overflow for the fill level.
        fake.values[process(c, "Overflow_OverflowOccurred")] = 2;
        EXPECT_EQ(answer(getFillLevel, c), 35u);
    }
}

TEST_F(Readings, FillLevelFailuresKeepWhatWasRead) {
    use(VariantId::Zumbrel);
    fake.values[process(1, "Buffer_0_DRAM_DRAM_A_0_FillLevel")] = 42;
    fake.failures[process(1, "Buffer_0_DRAM_DRAM_A_1_FillLevel")] = -2071;
    uint32_t out = 5;
    EXPECT_EQ(thrown(getFillLevel, 1, &out), -2071);
    EXPECT_EQ(out, 42u);  // bank 0 stays written
    fake.failures[process(1, "Overflow_OverflowOccurred")] = -2072;
    out = 5;
    EXPECT_EQ(thrown(getFillLevel, 1, &out), -2072);
    EXPECT_EQ(thrown(getExtendedCameraStatus, 1, &out), -2072);
    EXPECT_EQ(thrown(getCameraStatus, 1, &out), -2072);
    EXPECT_EQ(out, 5u);
}

TEST_F(Readings, ExtendedStatusClasses) {
    use(VariantId::Melrun);
    for (const auto& [fill, status] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0, 1}, {24, 1}, {25, 65}, {49, 65}, {50, 129}, {74, 129}, {75, 193}, {99, 193}}) {
        fake.values[process(3, "Buffer_0_DRAM_FillLevel")] = fill;
        EXPECT_EQ(answer(getExtendedCameraStatus, 3), status) << fill;
        EXPECT_EQ(answer(getCameraStatus, 3), 1u) << fill;
    }
    // The overflow flag is read twice: once for the fill level, once for bit 5.
    fake.reads.clear();
    answer(getExtendedCameraStatus, 3);
    EXPECT_EQ(fake.namesRead(),
              (std::vector<std::string>{process(3, "Overflow_OverflowOccurred"), process(3, "Buffer_0_DRAM_FillLevel"),
                                        process(3, "Overflow_OverflowOccurred")}));
}

TEST_F(Readings, AlternativeBoardDetection) {
    use(VariantId::Tovika);
    const std::string name = "Device1_Process0_BoardStatus_AlternativeBoardDetection";
    for (const auto& [design, expected] : std::vector<std::pair<uint64_t, uint32_t>>{{0, 1}, {1, 0}}) {
        fake.values[name] = design;
        EXPECT_EQ(answer(getAlternativeBoardDetection, 2), expected);
    }
    uint32_t out = 9;
    fake.values[name] = 2;
    EXPECT_EQ(thrown(getAlternativeBoardDetection, 2, &out), -2031);
    EXPECT_EQ(out, 0u);  // written before the value was judged
    out = 9;
    fake.failures[name] = -2072;
    EXPECT_EQ(thrown(getAlternativeBoardDetection, 2, &out), -2072);
    EXPECT_EQ(out, 9u);
}

TEST_F(Readings, FrequenciesAndConstantsFollowTheDeliverable) {
    for (const auto& [id, period, depth] : std::vector<std::tuple<VariantId, uint64_t, uint32_t>>{
             {VariantId::Tovika, 160000, 14}, {VariantId::Melrun, 125000, 16}, {VariantId::Pashel, 125000, 16},
             {VariantId::Zumbrel, 125000, 14}, {VariantId::Nobrath, 125000, 14}, {VariantId::Yarrowin, 125000, 16}}) {
        use(id);
        const int32_t c = variant->cameraProcesses - 1;
        fake.values[trigger(cam(c) + "InputStatistics_ReadPeriod_Status")] = period;
        fake.values[trigger(cam(c) + "InputStatistics_ReadMax_Status")] = period * 2;
        fake.values[trigger(cam(c) + "InputStatistics_ReadMin_Status")] = 0;
        CameraContext ctx = context(c);
        double hertz = 0.0;
        getFrequency<design::Zo::Trigger_TriggerCam_InputStatistics_ReadPeriod_Status>(ctx, &hertz, 0, 5);
        EXPECT_EQ(hertz, 1000.0) << variant->name;
        getFrequency<design::Zo::Trigger_TriggerCam_InputStatistics_ReadMax_Status>(ctx, &hertz, 0, 5);
        EXPECT_EQ(hertz, 500.0) << variant->name;
        getFrequency<design::Zo::Trigger_TriggerCam_InputStatistics_ReadMin_Status>(ctx, &hertz, 0, 5);
        EXPECT_EQ(hertz, std::numeric_limits<double>::infinity()) << variant->name;
        EXPECT_EQ(answer(getPixelDepth, c), depth) << variant->name;
    }
}

}  // namespace
}  // namespace veko::handlers::status
