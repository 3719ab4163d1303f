// The processing curve at chosen points of every table geometry, against values worked out
// from its formula: x = (i / (N - 1) + offset) * gain, trunc(pow(x, 1 / gamma) * top + 0.5);
// and the curve that keeps its powers between calls, against the one computed from scratch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "handlers/lut/GammaTable.h"

namespace veko::handlers::lut {
namespace {

struct Curve {
    const char* what;
    int32_t bitsIn, bitsOut;
    double gain, gamma, offset;
    int32_t invert;
    std::vector<std::pair<uint32_t, uint32_t>> points;  // index, entry
};

std::vector<uint32_t> compute(const Curve& c) {
    std::vector<uint32_t> table(size_t{1} << c.bitsIn, 0xdeadbeef);
    computeGammaLut(table, c.bitsIn, c.bitsOut, c.gain, c.gamma, c.offset, c.invert);
    return table;
}

std::vector<uint32_t> fill(GammaCurve& curve, const Curve& c) {
    std::vector<uint32_t> table(size_t{1} << c.bitsIn, 0xdeadbeef);
    curve.fill(table, c.bitsIn, c.bitsOut, c.gain, c.gamma, c.offset, c.invert);
    return table;
}

TEST(GammaTable, ChosenPointsOfEachGeometry) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Curve curves[] = {
        {"12 to 14, start values", 12, 14, 1, 1, 0, 0,
         {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 16}, {2046, 8185}, {2047, 8189}, {2048, 8194}, {2049, 8198},
          {4093, 16375}, {4094, 16379}, {4095, 16383}}},
        {"14 to 14 is the identity", 14, 14, 1, 1, 0, 0, {{0, 0}, {1, 1}, {8191, 8191}, {16383, 16383}}},
        {"16 to 16 is the identity", 16, 16, 1, 1, 0, 0, {{0, 0}, {1, 1}, {40000, 40000}, {65535, 65535}}},
        {"14 to 16", 14, 16, 1, 1, 0, 0,
         {{0, 0}, {1, 4}, {2, 8}, {8191, 32765}, {8192, 32770}, {16382, 65531}, {16383, 65535}}},
        {"gamma 2.2", 12, 14, 1, 2.2, 0, 0,
         {{0, 0}, {1, 374}, {2, 512}, {3, 616}, {4, 702}, {2048, 11957}, {4095, 16383}}},
        {"gamma 2, 14 to 16", 14, 16, 1, 2, 0, 0, {{1, 512}, {4096, 32769}, {8192, 46342}}},
        {"invert", 12, 14, 1, 1, 0, 1, {{0, 16383}, {1, 16379}, {2, 16375}, {4093, 8}, {4094, 4}, {4095, 0}}},
        {"invert is exactly 1", 12, 14, 1, 1, 0, 2, {{0, 0}, {4095, 16383}}},
        {"gain 2", 12, 14, 2, 1, 0, 0, {{2046, 16371}, {2047, 16379}, {2048, 16383}, {4095, 16383}}},
        {"offset -0.5", 12, 14, 1, 1, -0.5, 0, {{0, 0}, {2047, 0}, {2048, 2}, {4095, 8192}}},
        {"gain 0", 12, 14, 0, 1, 0, 0, {{0, 0}, {4095, 0}}},
        {"gain 0 inverted", 12, 14, 0, 1, 0, 1, {{0, 16383}, {4095, 16383}}},
        {"beyond 32 bits clamps to top", 12, 14, 4096, 0.5, 0, 0, {{0, 0}, {1, 16383}, {361, 16383}, {362, 16383},
                                                                   {4095, 16383}}},
        {"beyond 32 bits inverted ends at 0", 12, 14, 4096, 0.5, 0, 1, {{0, 16383}, {362, 0}, {4095, 0}}},
        {"below 0 inverted is top", 12, 14, 1, 1, -1, 1, {{0, 16383}, {4094, 16383}, {4095, 16383}}},
        {"gamma 0", 12, 14, 1, 0, 0, 0, {{0, 0}, {4094, 0}, {4095, 16383}}},
        {"gamma -0", 12, 14, 1, -0.0, 0, 0, {{0, 0}, {4094, 0}, {4095, 16383}}},
        {"offset not a number", 12, 14, 1, 1, nan, 0, {{0, 0}, {4095, 0}}},
        {"offset not a number inverted", 12, 14, 1, 1, nan, 1, {{0, 0}, {4095, 0}}},
        // Rounding edges: pow(2, -1) * 16383 + 0.5 is 8192 exactly; so is 9783 at 2286 under a
        // gain of 3, where pow(place, -1) * pow(3, -1) rounds below the edge.
        {"gamma -1, gain 2", 12, 14, 2, -1, 0, 0, {{1, 16383}, {4095, 8192}}},
        {"gamma -1, gain 3", 12, 14, 3, -1, 0, 0, {{2286, 9783}, {3302, 6772}, {3354, 6668}}},
        // A negative place times a gain of 0 is -0, whose negative odd power is -inf.
        {"negative zero to a negative odd power", 12, 14, 0, -1, -0.5, 0, {{0, 0}, {2047, 0}, {2048, 16383}}},
        {"negative zero to a negative odd power inverted", 12, 14, 0, -1, -0.5, 1, {{0, 0}, {2047, 0}, {2048, 0}}},
    };
    for (const Curve& c : curves) {
        GammaCurve fresh;
        for (const std::vector<uint32_t>& table : {compute(c), fill(fresh, c)})
            for (auto [index, entry] : c.points) EXPECT_EQ(table[index], entry) << c.what << ", index " << index;
    }
}

// One kept curve through a run of changes, each table compared whole with the one computed
// from scratch. The kept powers are scaled by pow(gain, 1 / gamma); an entry whose bracket
// around that product holds two entries (a rounding edge, as under gamma -1 and a gain of 2
// or 3) takes its power from the place times the gain as computeGammaLut does, so no entry
// differs.
TEST(GammaTable, TheKeptCurveGivesTheTablesComputedFromScratch) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Curve steps[] = {
        {"gamma 2.2", 16, 16, 1, 2.2, 0, 0, {}},
        {"gain down", 16, 16, 0.8, 2.2, 0, 0, {}},
        {"gain up, clamping", 16, 16, 1.5, 2.2, 0, 0, {}},
        {"invert", 16, 16, 1.5, 2.2, 0, 1, {}},
        {"largest gain", 16, 16, 65536, 2.2, 0, 1, {}},
        {"offset: places below 0", 16, 16, 0.7, 2.2, -0.5, 1, {}},
        {"gain after the offset", 16, 16, 1.3, 2.2, -0.5, 0, {}},
        {"gain 0", 16, 16, 0, 2.2, -0.5, 0, {}},
        {"smallest gain", 16, 16, 4.9e-324, 2.2, -0.5, 0, {}},
        {"tiny gain", 16, 16, 1e-300, 2.2, -0.5, 0, {}},
        {"negative gamma on rounding edges", 12, 14, 2, -1, 0, 0, {}},
        {"gain on other edges", 12, 14, 3, -1, 0, 0, {}},
        {"another depth, same curve", 14, 16, 2, -1, 0, 0, {}},
        {"gain on the edges", 14, 16, 1.5, -1, 0, 1, {}},
        {"powers that underflow", 14, 14, 0.9, 0.001, 0, 0, {}},
        {"gain under them", 14, 14, 1.0001, 0.001, 0, 0, {}},
        {"powers that overflow", 14, 14, 1.0001, -0.001, 0.2, 0, {}},
        {"exponent beyond the bound", 14, 14, 1.2, 1e-7, 0, 0, {}},
        {"gamma 0", 14, 14, 0.9, 0, 0, 0, {}},
        {"straight line", 14, 14, 0.9, 1, 0, 0, {}},
        {"gamma 1000", 16, 16, 7.5, 1000, 0.1, 1, {}},
        {"offset not a number", 16, 16, 7.5, 1000, nan, 0, {}},
        {"back to a kept curve", 16, 16, 0.6, 1000, 0.1, 0, {}},
    };
    GammaCurve curve;
    for (const Curve& c : steps) EXPECT_EQ(fill(curve, c), compute(c)) << c.what;
    // The powers belong to the depth and the count: a shorter table of one depth, one as short
    // of another depth, then the whole table again.
    std::vector<uint32_t> shorter(4097, 7), expected(4097, 7);
    for (int32_t bitsIn : {16, 12}) {
        curve.fill(std::span(shorter).first(4096), bitsIn, 16, 0.6, 1000, 0.1, 0);
        computeGammaLut(std::span(expected).first(4096), bitsIn, 16, 0.6, 1000, 0.1, 0);
        EXPECT_EQ(shorter, expected) << bitsIn;
    }
    const Curve whole{"", 16, 16, 0.5, 1000, 0.1, 0, {}};
    EXPECT_EQ(fill(curve, whole), compute(whole));
}

TEST(GammaTable, EveryEntryIsWrittenAndStaysWithinTop) {
    for (auto [in, out] : {std::pair{12, 14}, {14, 14}, {14, 16}, {16, 16}}) {
        const Curve c{"", in, out, 3.7, 0.3, -0.2, 1, {}};
        const std::vector<uint32_t> table = compute(c);
        const uint32_t top = (1u << out) - 1;
        for (uint32_t v : table) ASSERT_LE(v, top) << in << " to " << out;
    }
}

TEST(GammaTable, AShorterTableIsFilledOnlyAsFarAsItReaches) {
    std::vector<uint32_t> table(3, 7);
    computeGammaLut(std::span(table).first(2), 16, 16, 1, 1, 0, 0);
    EXPECT_EQ(table, (std::vector<uint32_t>{0, 1, 7}));
    // Geometry beyond 31 bits is held inside the shifts.
    computeGammaLut(table, 40, 40, 1, 1, 0, 0);
    EXPECT_EQ(table[0], 0u);
}

}  // namespace
}  // namespace veko::handlers::lut
