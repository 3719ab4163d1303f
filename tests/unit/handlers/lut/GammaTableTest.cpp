// The processing curve at chosen points of every table geometry, against values worked out
// from its formula: x = (i / (N - 1) + offset) * gain, trunc(pow(x, 1 / gamma) * top + 0.5).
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
    };
    for (const Curve& c : curves) {
        const std::vector<uint32_t> table = compute(c);
        for (auto [index, entry] : c.points) EXPECT_EQ(table[index], entry) << c.what << ", index " << index;
    }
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
