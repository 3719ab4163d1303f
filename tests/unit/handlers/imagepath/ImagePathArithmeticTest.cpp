// The image path's arithmetic: pixel-format depths, the frame-buffer bound with its guards,
// the Bayer start value under every mirror, output widths and the dynamic shift.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/Families.h"
#include "handlers/imagepath/ImagePathRows.h"
#include "handlers/ParameterProcedure.h"
#include "handlers/ParameterTable.h"
#include "handlers/imagepath/ImageGeometry.h"
#include "handlers/imagepath/OutputFormat.h"

namespace veko::handlers::imagepath {
namespace {

template <typename F>
int32_t codeOf(F&& f) {
    try {
        f();
    } catch (int code) {
        return code;
    }
    return 0;
}

TEST(PixelFormatBitDepth, EveryListedCodeAndNothingElse) {
    struct Case {
        int32_t first;
        int32_t count;
        bool three;
    };
    for (const Case c : {Case{257, 5, false}, Case{785, 4, false}, Case{801, 4, false}, Case{817, 4, false},
                         Case{833, 4, false}, Case{1025, 5, true}})
        for (int32_t i = 0; i < c.count; ++i) {
            uint32_t bits = 0;
            bool three = !c.three;
            pixelFormatBitDepth(c.first + i, bits, three);
            EXPECT_EQ(bits, static_cast<uint32_t>(8 + 2 * i)) << c.first + i;
            EXPECT_EQ(three, c.three) << c.first + i;
            EXPECT_EQ(bitsPerPixel(c.first + i), (c.three ? 3u : 1u) * bits);
        }
    // Outside the table both outputs stay as the caller set them.
    for (int32_t code : {0, 256, 262, 784, 789, 800, 837, 849, 1024, 1030, 1041, -1, 0x7fffffff}) {
        uint32_t bits = 77;
        bool three = true;
        pixelFormatBitDepth(code, bits, three);
        EXPECT_EQ(bits, 77u) << code;
        EXPECT_TRUE(three) << code;
        EXPECT_EQ(bitsPerPixel(code), 0u) << code;
    }
    EXPECT_EQ(bitsPerPixel(1027), 36u);  // RGB12
}

TEST(PixelFormatCode, DepthFieldAndBayerPhase) {
    EXPECT_EQ(depthOfCode(785), 8u);
    EXPECT_EQ(depthOfCode(836), 14u);
    EXPECT_EQ(depthOfCode(1029), 16u);
    EXPECT_EQ(depthOfCode(0x300), 0u);
    // GR 3, RG 2, GB 0, BG 1, whatever the depth.
    for (int32_t depth = 1; depth <= 4; ++depth) {
        EXPECT_EQ(bayerPhaseOfCode(0x310 + depth), 3);
        EXPECT_EQ(bayerPhaseOfCode(0x320 + depth), 2);
        EXPECT_EQ(bayerPhaseOfCode(0x330 + depth), 0);
        EXPECT_EQ(bayerPhaseOfCode(0x340 + depth), 1);
    }
    EXPECT_EQ(bayerPhaseOfCode(1025), -1);
}

TEST(FrameBufferBound, HalfTheMemoryOverThePaddedLength) {
    // 2^27 * 512 / 8 / 1535, truncated.
    EXPECT_EQ(frameBufferBound(28, 512, 1, 8, 1024), 5596048u);
    EXPECT_EQ(frameBufferBound(28, 512, 2, 8, 1024), 11192097u);
    EXPECT_EQ(frameBufferBound(17, 512, 1, 8, 1024), 2732u);
    EXPECT_EQ(frameBufferBound(17, 512, 1, 14, 1024), 1561u);
    // The padded length is formed in 64 bits: it never wraps to a small divisor.
    EXPECT_EQ(frameBufferBound(28, 2, 1, 8, 0xffffffffu), 0u);
    EXPECT_EQ(frameBufferBound(1, 1, 1, 1, 1), 1u);
    // A bound of 2^32 or more saturates instead of keeping its low bits.
    EXPECT_EQ(frameBufferBound(63, 512, 4, 8, 1024), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(frameBufferBound(34, 1, 1, 1, 1), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(frameBufferBound(33, 1, 1, 1, 1), 0xffffffffu);
    EXPECT_EQ(frameBufferBound(33, 1, 1, 2, 1), 0x80000000u);
}

TEST(FrameBufferBound, ZeroDivisorsAndUnusableAddressWidthsAreValueErrors) {
    struct Case {
        uint32_t aw, dw, bpp, length;
    };
    for (const Case c : {Case{28, 512, 0, 1024}, Case{28, 0, 8, 0}, Case{28, 1, 8, 0}, Case{0, 512, 8, 1024},
                         Case{64, 512, 8, 1024}, Case{200, 512, 8, 1024}, Case{0xffffffffu, 512, 8, 1024}})
        EXPECT_EQ(codeOf([&] { frameBufferBound(c.aw, c.dw, 1, c.bpp, c.length); }), -6000)
            << c.aw << " " << c.dw << " " << c.bpp << " " << c.length;
    EXPECT_EQ(codeOf([] { frameBufferBound(63, 512, 1, 8, 1024); }), 0);
}

TEST(BayerStartValue, ExamplesOfParity) {
    const Geometry base{1024, 1024, 1024, 1024, 0, 0, 0};
    Geometry g = base;
    EXPECT_EQ(bayerStartValue(3, g), 3);  // BayerGR8 from the top left
    g.xOffset = 1;
    EXPECT_EQ(bayerStartValue(3, g), 2);
    g = base;
    g.yOffset = 1;
    EXPECT_EQ(bayerStartValue(3, g), 1);
    g = base;
    g.vantagePoint = 1;  // BayerRG12 mirrored in x over the full width
    EXPECT_EQ(bayerStartValue(2, g), 3);
    g = Geometry{1025, 1000, 1024, 1000, 0, 0, 3};  // BayerGB8, both mirrors, one spare column
    EXPECT_EQ(bayerStartValue(0, g), 2);
}

// Over the full sensor the start value is the phase seen from the corner: x mirroring
// flips the column bit, y mirroring the row bit.
TEST(BayerStartValue, PhaseMapUnderEveryMirror) {
    for (int32_t vp = 0; vp < 4; ++vp)
        for (int32_t phase = 0; phase < 4; ++phase) {
            const int32_t expected = phase ^ (mirroredX(vp) ? 1 : 0) ^ (mirroredY(vp) ? 2 : 0);
            EXPECT_EQ(bayerStartValue(phase, Geometry{2048, 1000, 2048, 1000, 0, 0, vp}), expected) << vp << phase;
            // An odd region in both directions flips both bits again, mirrored or not.
            EXPECT_EQ(bayerStartValue(phase, Geometry{2048, 1000, 2046, 998, 1, 1, vp}), expected ^ 3) << vp << phase;
        }
}

TEST(OutputFormat, WidthsOfTheCodes) {
    const int32_t table[][2] = {{1, 16}, {2, 8},  {3, 8},   {4, 32},  {5, 10},  {6, 16},  {7, 12},
                                {8, 1},  {9, 14}, {20, 32}, {21, 10}, {22, 12}, {23, 14}, {50, 8}};
    for (const auto& row : table) EXPECT_EQ(outputFormatBits(row[0]), row[1]) << row[0];
    for (int32_t code : {0, 10, 24, 408, 416, -1}) EXPECT_EQ(outputFormatBits(code), -1) << code;
}

TEST(OutputFormat, DynamicShiftOfEveryAlignment) {
    // maxBits 14 and a right-aligned cap of 14: 8 bits give 6 both ways; 16 bits -2 left, 0 right.
    EXPECT_EQ(dynamicShift(0, 1, 8, 14, 14), 6);
    EXPECT_EQ(dynamicShift(0, 0, 8, 14, 14), 6);
    EXPECT_EQ(dynamicShift(0, 1, 16, 14, 14), -2);
    EXPECT_EQ(dynamicShift(0, 0, 16, 14, 14), 0);
    EXPECT_EQ(dynamicShift(0, 0, 16, 16, 16), 0);
    EXPECT_EQ(dynamicShift(0, 0, 16, 16, 14), 2);
    // Custom: extra + maxBits - bits within 0 .. maxBits - 1.
    EXPECT_EQ(dynamicShift(7, 2, 8, 14, 14), 13);
    EXPECT_EQ(dynamicShift(0, 2, 14, 14, 14), 0);
    EXPECT_EQ(codeOf([] { dynamicShift(8, 2, 8, 14, 14); }), -6000);
    EXPECT_EQ(codeOf([] { dynamicShift(0, 2, 16, 14, 14); }), -6000);
    EXPECT_EQ(codeOf([] { dynamicShift(std::numeric_limits<int32_t>::max(), 2, 8, 14, 14); }), -6000);
    EXPECT_EQ(codeOf([] { dynamicShift(std::numeric_limits<int32_t>::min(), 2, 8, 14, 14); }), -6000);
    for (int32_t alignment : {3, -1, 100}) EXPECT_EQ(codeOf([&] { dynamicShift(0, alignment, 8, 14, 14); }), -2031);
}

// Without a design behind it the camera still refuses a zero bits-per-pixel before any read.
TEST(MaxHeightFromFrameBuffer, ZeroBitsPerPixelIsRefusedBeforeAnyRead) {
    const VariantDescriptor& variant = *findVariant(VariantId::Tovika);
    design::DesignState design;
    design.prepare(variant);
    AppletContext runtime;
    BoardCells board{variant};
    CameraProcess camera{variant, 0};
    ParameterTable table{variant, test::topicsOf(variant)};
    CameraContext context{camera, variant, design, board, runtime, nullptr, table};
    EXPECT_EQ(codeOf([&] { maxHeightFromFrameBuffer(context, 1024, 0); }), -6000);
    EXPECT_NE(codeOf([&] { maxHeightFromFrameBuffer(context, 1024, 8); }), 0);  // no runtime: the read fails
}

// The geometry tests run before any design access: without a runtime behind the camera a
// refusal is still its own code, and with the throw flag off it is silent and changes nothing.
TEST(GeometrySetters, RefusalsNeedNoDesignAndTheThrowFlagOnlyDecidesWhetherTheyLeave) {
    const VariantDescriptor& variant = *findVariant(VariantId::Tovika);
    design::DesignState design;
    design.prepare(variant);
    AppletContext runtime;
    BoardCells board{variant};
    CameraProcess camera{variant, 0};
    ParameterTable table{variant, test::topicsOf(variant)};
    CameraContext context{camera, variant, design, board, runtime, nullptr, table};
    const ParameterRow* width = nullptr;
    for (const ParameterRow& row : imagePathRows())
        if (row.id == parameters::SdkId::FG_WIDTH) width = &row;
    ASSERT_NE(width, nullptr);
    auto attempt = [&](int32_t value, bool throwOnError) {
        SetValue v;
        v.integer = value;
        return codeOf([&] { runSetter(context, *width, 0, v, throwOnError); });
    };
    EXPECT_EQ(attempt(1022, true), -7080);
    EXPECT_EQ(attempt(4, true), -6000);  // the least width before the alignment
    EXPECT_EQ(attempt(8196, true), -6000);
    for (int32_t value : {1022, 4, 8196}) EXPECT_EQ(attempt(value, false), 0) << value;
    EXPECT_EQ(camera.cache.width, 1024u);
    // An accepted value meets the missing design: its code, and the cell back.
    EXPECT_NE(attempt(2048, true), 0);
    EXPECT_EQ(attempt(2048, false), 0);
    EXPECT_EQ(camera.cache.width, 1024u);
}

}  // namespace
}  // namespace veko::handlers::imagepath
