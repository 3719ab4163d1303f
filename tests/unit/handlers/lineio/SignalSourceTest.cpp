// Signal-source codes as the select modules of the one-, two- and four-camera line-scan
// designs take them, and the allowed-value sets that keep every other value from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "handlers/line/io/SignalSource.h"
#include "parameters/AllowedValues.h"
#include "support/Deliverables.h"
#include "variants/VariantDescriptor.h"

namespace veko::handlers::line {
namespace {

constexpr int32_t kLow = 0, kHigh = 1;
constexpr int32_t kUnknown = -2031;

int32_t refusal(int32_t code, int32_t polarity, int32_t cameras) {
    try {
        translateSignalSource(code, polarity, cameras);
    } catch (int32_t thrown) {
        return thrown;
    }
    return 0;
}

TEST(SignalSource, TranslationOfEachFamily) {
    struct Case {
        int32_t code, polarity;
        SignalSelect expected;
        int32_t fewestCameras;  // designs with fewer cameras refuse the code
    };
    const Case cases[] = {
        {4, kLow, {0, 0}, 1},      {4, kHigh, {0, 0}, 1},      // Gnd ignores the polarity
        {5, kLow, {0, 1}, 1},      {5, kHigh, {0, 1}, 1},      // Vcc is ground inverted
        {1001, kHigh, {21, 0}, 1}, {1001, kLow, {21, 1}, 1},   // GPI 0
        {1071, kHigh, {28, 0}, 1}, {1081, kLow, {29, 1}, 1},   // GPI 7, front GPI 0
        {1111, kHigh, {32, 0}, 1},                             // front GPI 3
        {2000, kHigh, {1, 0}, 1},  {2008, kLow, {5, 1}, 1},    // camera 0: exsync, FVAL
        {2100, kHigh, {33, 0}, 1}, {2103, kHigh, {36, 0}, 1},  // camera 0: line start, frame end
        {2011, kHigh, {7, 0}, 2},  {2017, kHigh, {9, 0}, 2},   // camera 1: exsync 2, LVAL
        {2110, kLow, {37, 1}, 2},  {2113, kHigh, {40, 0}, 2},
        {2022, kHigh, {13, 0}, 4}, {2038, kHigh, {20, 0}, 4},  // camera 2 flash, camera 3 FVAL
        {2120, kHigh, {41, 0}, 4}, {2133, kHigh, {48, 0}, 4},
        {1001, 2, {21, 0}, 1},     {1001, -1, {21, 0}, 1},     // only FG_LOW inverts
    };
    for (const int32_t cameras : {1, 2, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + " with " + std::to_string(cameras) + " cameras");
            if (cameras < c.fewestCameras) {
                EXPECT_EQ(refusal(c.code, c.polarity, cameras), kUnknown);
                EXPECT_FALSE(isSignalSourceCode(c.code, cameras));
            } else {
                EXPECT_EQ(translateSignalSource(c.code, c.polarity, cameras), c.expected);
                EXPECT_TRUE(isSignalSourceCode(c.code, cameras));
            }
        }
    }
}

TEST(SignalSource, ValuesBetweenTheFamiliesAreNoCodes) {
    for (const int32_t cameras : {1, 2, 4}) {
        for (int32_t value : {0, 1, 3, 6, 1000, 1002, 1010, 1121, 1999, 2003, 2006, 2009, 2040, 2099, 2104, 2109,
                              2134, 2140, -1, -5, INT32_MIN, INT32_MAX}) {
            EXPECT_EQ(refusal(value, kHigh, cameras), kUnknown) << value;
            EXPECT_FALSE(isSignalSourceCode(value, cameras)) << value;
        }
    }
}

// 50, 32 and 23 codes; their indices are 0 to 48 in the four-camera design, and a smaller
// design keeps the four-camera indices of the cameras it has.
TEST(SignalSource, CodeSetsOfEachCameraCount) {
    struct Set {
        int32_t cameras;
        size_t codes;
        std::set<uint32_t> selects;
    };
    std::set<uint32_t> one, two, four;
    for (uint32_t i = 0; i <= 48; ++i) {
        four.insert(i);
        const bool camera1 = (i >= 6 && i <= 10) || (i >= 37 && i <= 40);
        const bool camera0OrInput = i <= 5 || (i >= 21 && i <= 36);
        if (camera0OrInput) one.insert(i);
        if (camera0OrInput || camera1) two.insert(i);
    }
    const Set sets[] = {{1, 23, one}, {2, 32, two}, {4, 50, four}};
    for (const Set& s : sets) {
        SCOPED_TRACE(s.cameras);
        size_t codes = 0;
        std::set<uint32_t> selects;
        for (int32_t value = -10; value < 3000; ++value) {
            const auto select = signalSelectIndex(value, s.cameras);
            if (!select) continue;
            ++codes;
            selects.insert(*select);
        }
        EXPECT_EQ(codes, s.codes);
        EXPECT_EQ(selects, s.selects);
    }
}

// Validation by the allowed sets keeps every value the translation would refuse away from it:
// the event sources are exactly the design's codes, the output sources a part of them.
TEST(SignalSource, AllowedSetsHoldOnlyTheDesignsCodes) {
    for (const VariantDescriptor& variant : lineScanVariants()) {
        SCOPED_TRACE(variant.name);
        const int32_t cameras = variant.cameraProcesses;
        const auto events = parameters::allowedValues(parameters::AllowedValueSet::ExtendedSignalSource, variant, 0);
        const auto outputs = parameters::allowedValues(parameters::AllowedValueSet::SignalSource, variant, 0);
        for (const auto& row : outputs) EXPECT_TRUE(isSignalSourceCode(row.value, cameras)) << row.name;
        std::set<int32_t> listed;
        for (const auto& row : events) listed.insert(row.value);
        std::set<int32_t> known;
        for (int32_t value = -10; value < 3000; ++value)
            if (isSignalSourceCode(value, cameras)) known.insert(value);
        EXPECT_EQ(listed, known);
    }
}

}  // namespace
}  // namespace veko::handlers::line
