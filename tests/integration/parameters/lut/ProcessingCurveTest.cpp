// The tables the runtime holds after each set of a run of processing values, compared whole
// with the ones computed from scratch from the values set so far: area and line deliverables
// of every table depth, the last camera of each. Gain changes scale the curve kept from the
// set before; this shows they write what a full computation would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "handlers/lut/GammaTable.h"
#include "support/ParameterFixture.h"
#include "tornel5.h"
#include "vsim/tornel5_control.h"

namespace veko::test::lut_curve_tests {
namespace {

constexpr int32_t kGain = 300002, kGamma = 300003, kOffset = 300004, kInvert = 300005;

struct Deliverable {
    const char* name;
    int32_t port;  // its last camera
    int32_t bitsIn, bitsOut;
    std::vector<const char*> contents;  // design tables of one camera
};

const Deliverable kDeliverables[] = {
    {"Tovika", 3, 12, 14, {"R_0", "G_0", "B_0", "R_1", "G_1", "B_1"}},
    {"Zumbrel", 1, 14, 14, {"R", "G", "B"}},
    {"Yarrowin", 0, 16, 16, {"LookupTable"}},
    {"Korvid", 3, 14, 16, {"R", "G", "B"}},
    {"Tumbrik", 0, 16, 16, {"LookupTable"}},
};

struct Step {
    const char* what;
    int32_t id;
    double value;
};

// Under gamma -1 and a gain of 3 entries of every depth sit on rounding edges.
const Step kSteps[] = {
    {"gamma 2.2", kGamma, 2.2},       {"gain down", kGain, 0.8},           {"gain up, clamping", kGain, 1.5},
    {"invert", kInvert, 1},           {"offset below 0", kOffset, -0.25},  {"gain after the offset", kGain, 0.6},
    {"gamma -1", kGamma, -1},         {"gain 3", kGain, 3},                {"offset 0", kOffset, 0},
    {"gain 3 on edges", kGain, 3},    {"invert off", kInvert, 0},          {"gain 2", kGain, 2},
    {"gain 0", kGain, 0},             {"gamma 0.001", kGamma, 0.001},      {"gain under it", kGain, 1.0001},
    {"gamma 1000", kGamma, 1000},     {"largest common gain", kGain, 4096}, {"gamma 1", kGamma, 1},
    {"straight line", kGain, 0.5},
};

struct Values {
    double gain = 1.0, gamma = 1.0, offset = 0.0;
    int32_t invert = 0;
};

class ProcessingCurve : public Started {
protected:
    // A design table as the runtime holds it.
    std::vector<uint32_t> runtimeTable(int32_t port, const char* content, uint32_t entries) {
        static const auto handleOf = runtimeControl<decltype(&t5sim_latestHandle)>("t5sim_latestHandle");
        static const auto idOf = runtimeControl<Fg_getParameterIdByName_t>("Fg_getParameterIdByName");
        static const auto getOf = runtimeControl<Fg_getParameterWithType_t>("Fg_getParameterWithType");
        const std::string name =
            "Device1_Process" + std::to_string(port) + "_LookupTable_" + content + "_LUTcontent";
        void* handle = handleOf();
        std::vector<uint32_t> values(entries, 0xdeadbeef);
        ArrayBlockRecord block{kUInt, 0, entries, 0, values.data()};
        EXPECT_EQ(getOf(handle, idOf(handle, name.c_str()), &block, static_cast<uint32_t>(port),
                        FG_VALUE_TYPE_ARRAY_BLOCK),
                  0)
            << name;
        return values;
    }
};

TEST_F(ProcessingCurve, EverySetWritesTheTableComputedFromScratch) {
    for (const Deliverable& d : kDeliverables) {
        SCOPED_TRACE(d.name);
        start(d.name);
        const auto entries = uint32_t{1} << d.bitsIn;
        Values v;
        for (const Step& step : kSteps) {
            SCOPED_TRACE(step.what);
            ASSERT_EQ(step.id == kInvert ? set(kInvert, static_cast<int32_t>(step.value), d.port)
                                         : setDouble(step.id, step.value, d.port),
                      0);
            if (step.id == kInvert) v.invert = static_cast<int32_t>(step.value);
            else (step.id == kGain ? v.gain : step.id == kGamma ? v.gamma : v.offset) = step.value;
            std::vector<uint32_t> expected(entries);
            handlers::lut::computeGammaLut(expected, d.bitsIn, d.bitsOut, v.gain, v.gamma, v.offset, v.invert);
            for (const char* content : d.contents) {
                const std::vector<uint32_t> held = runtimeTable(d.port, content, entries);
                const auto at = std::mismatch(held.begin(), held.end(), expected.begin()).first - held.begin();
                EXPECT_EQ(at, held.end() - held.begin()) << content << ": first entry that differs";
            }
        }
    }
}

}  // namespace
}  // namespace veko::test::lut_curve_tests
