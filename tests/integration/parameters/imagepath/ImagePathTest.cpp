// The image path through the exports of plug-ins started on the simulated board: the
// geometry and pixel-format setters with their write orders and refusals, the Bayer start
// value, the frame-buffer bound and its guards, the output-format chain, white balance, and
// the limits the updaters publish in each port's description.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::imagepath_tests {
namespace {

// These tags are compared with the type a journal entry carries, so a setter that writes the right
// number under the wrong type still fails the test.
constexpr int32_t kInt = FG_VALUE_TYPE_INT32;
constexpr int32_t kDouble = FG_VALUE_TYPE_DOUBLE;

// SDK ids.
constexpr int32_t kPixelFormat = 200368, kVantagePoint = 300112, kSensorWidth = 200220, kSensorHeight = 200221;
// The ids are passed as plain integers to the set and get helpers, while limits are looked up by
// SDK name such as "FG_WIDTH", so a test that uses both has to name the same parameter in two
// ways.
constexpr int32_t kWidth = 100, kHeight = 200, kXOffset = 300, kYOffset = 400;
constexpr int32_t kFormat = 700, kBitAlignment = 4010, kCustomShift = 200396;
constexpr int32_t kRed = 13000, kBlue = 13010, kGreen = 13030;

// One design write reduced to what the tests compare. The value is held as raw 32 bits, so signed
// and unsigned parameters fit the same list; a shift of -2 is stored as 4294967294.
struct Write {
    std::string name;
    int32_t port;
    int32_t type;
    uint32_t value;
    // Equality takes in all four members, so comparing two lists checks name, port, type and value
    // at every position, and with that the order of the writes.
    bool operator==(const Write&) const = default;
};

// Lets a failed list comparison print readable entries. The cast back to signed shows a negative
// shift as -2 instead of a number above four billion.
std::ostream& operator<<(std::ostream& out, const Write& w) {
    return out << w.name << " port " << w.port << " type " << w.type << " = " << static_cast<int32_t>(w.value);
}

// Builds the full design name from a camera's process number: camera 1 and "Buffer_0_XMirror" give
// "Device1_Process1_Buffer_0_XMirror". The number is in the name and separate from the port, and
// the two need not agree.
std::string process(int32_t camera, const std::string& path) {
    return "Device1_Process" + std::to_string(camera) + "_" + path;
}

// The nine buffer writes of a camera, mirrors and height in the order given.
std::vector<Write> bufferWrites(int32_t c, uint32_t sensorWidth, uint32_t sensorHeight, bool heightFirst, bool mx,
                                bool my, uint32_t depth, uint32_t w, uint32_t xo, uint32_t h, uint32_t yo) {
    // The three writes whose order varies are built first and placed below. sensorHeight is the
    // height given to the buffer, which is 1 whenever the vertical mirror is off, and h is the
    // height of the region.
    const Write height{process(c, "Buffer_0_SensorHeight"), c, kUInt, sensorHeight};
    const Write xMirror{process(c, "Buffer_0_XMirror"), c, kUInt, mx ? 1u : 0u};
    // The vertical mirror is expected as a signed write and the horizontal one as unsigned. The
    // type is part of the comparison, so the two must not be made alike here.
    const Write yMirror{process(c, "Buffer_0_YMirror"), c, kInt, my ? 1u : 0u};
    std::vector<Write> out{{process(c, "Buffer_0_SensorWidth"), c, kUInt, sensorWidth}};
    // The height goes ahead of both mirrors or behind both, never between them. Which of the two
    // applies depends on the vantage point being replaced, so the caller has to say.
    if (heightFirst) out.insert(out.end(), {height, xMirror, yMirror});
    else out.insert(out.end(), {xMirror, yMirror, height});
    out.insert(out.end(), {{process(c, "Buffer_0_PixelFormat"), c, kUInt, depth},
                           {process(c, "Buffer_0_XLength"), c, kUInt, w},
                           {process(c, "Buffer_0_XOffset"), c, kUInt, xo},
                           {process(c, "Buffer_0_YLength"), c, kUInt, h},
                           {process(c, "Buffer_0_YOffset"), c, kUInt, yo}});
    return out;
}

// The start value goes to two modules, White before Bayer, both as signed writes on the camera's
// own port.
std::vector<Write> bayerWrites(int32_t c, int32_t start) {
    return {{process(c, "Bayer_White_BayerInit"), c, kInt, static_cast<uint32_t>(start)},
            {process(c, "Bayer_Bayer_BayerInit"), c, kInt, static_cast<uint32_t>(start)}};
}

// Joins expected lists in the order the setter must produce them. The left side is taken by value,
// so a list kept in a variable can be used again; swapping the operands states a different write
// order.
std::vector<Write> operator+(std::vector<Write> a, const std::vector<Write>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds to the started plug-in the helpers that turn the simulator's journal into comparable lists.
// The journal keeps growing until it is cleared, so a test clears it just before the set it wants
// to look at.
class ImagePath : public Started {
protected:
    // Every successful design write since the journal was cleared, in call order.
    std::vector<Write> designWrites() const {
        std::vector<Write> out;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            // Reads are dropped, and so are writes that returned an error. After an injected
            // failure the list therefore holds what came before the failing write, without the
            // failing write itself.
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            uint32_t value = 0;
            // At most four bytes are copied, into a value zeroed beforehand. A double would lose
            // half of its bytes here, which is why the white balance test reads the journal
            // entries itself.
            std::memcpy(&value, call.value, std::min<uint32_t>(call.valueSize, sizeof value));
            out.push_back({call.name != nullptr ? call.name : "", call.port, call.type, value});
        }
        return out;
    }
    // Any call that reached the runtime's parameters since the journal was cleared.
    size_t parameterCalls() const {
        // Counts reads as well as writes, failed ones included. A count of 0 thus shows that a
        // refusal was decided from stored values alone, which an empty designWrites() would not
        // show.
        size_t n = 0;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const std::string f = runtime.entry(i).function;
            if (f == "Fg_setParameterWithType" || f == "Fg_getParameterWithType") ++n;
        }
        return n;
    }
    // The last value written to a design parameter of that name.
    int32_t lastWrite(const std::string& name) const {
        const auto all = writes(name);
        // EXPECT is used because ASSERT can only return from a function without a result. The -1
        // below merely avoids calling back() on an empty list; the recorded failure is what marks
        // the test.
        EXPECT_FALSE(all.empty()) << name;
        return all.empty() ? -1 : static_cast<int32_t>(all.back().second);
    }
    int32_t maximumOf(const char* sdkName, int32_t port = 0) const {
        // The description is fetched and walked anew on each call, so the result is the limit as
        // the updaters last left it. A name that is not found records a failure and yields the
        // smallest int32, which no expected limit equals.
        const auto nodes = veko::testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), port));
        const ParameterInfoNode* node = veko::testing::findBySdkName(nodes, sdkName);
        EXPECT_NE(node, nullptr) << sdkName;
        return node != nullptr ? node->u.integer.maximum : std::numeric_limits<int32_t>::min();
    }
    int32_t failNextSet(const std::string& name, int32_t code = -77) {
        // Arms the simulator for one write of that name. The failure is used up by that write: a
        // test can repeat the same set without disarming and expect it to succeed. The result says
        // whether arming worked, so callers assert that it is 0.
        return runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
            name.c_str(), T5SIM_ACCESS_SET, 1, code);
    }
    // The value is given as text, also for numbers. A failed ASSERT in here ends only this helper;
    // the test is marked as failed but runs on.
    void seed(const std::string& name, const std::string& text) { ASSERT_EQ(runtime.seedValue(name.c_str(), text.c_str()), 0) << name; }
    double cachedDouble(int32_t id, int32_t port = 0) { return getDouble(id, port); }
};

// --- Geometry: write orders per colour and camera count ---

TEST_F(ImagePath, WidthWritesTheWholeBufferAndTheBayerStartOnItsOwnCamera) {
    struct Case {
        const char* name;
        int32_t camera;  // the deliverable's last camera process
        bool bayer;
    };
    // The last camera is used so that a setter which always addressed process 0 or port 0 would
    // show up wherever a deliverable has more than one camera.
    for (const Case c : {Case{"Tovika", 3, true}, Case{"Melrun", 3, false}, Case{"Pashel", 3, false},
                         Case{"Zumbrel", 1, true}, Case{"Ostavin", 1, false}, Case{"Jerrik", 1, false},
                         Case{"Nobrath", 0, true}, Case{"Ivotek", 0, false}, Case{"Yarrowin", 0, false}}) {
        SCOPED_TRACE(c.name);
        start(c.name);
        runtime.clearJournal();
        ASSERT_EQ(set(kWidth, 2048, c.camera), 0);
        // Without horizontal mirroring the buffer's sensor width comes from the region, so 2048 is
        // expected although only the width was set. The buffer height is 1 because the vertical
        // mirror is off.
        auto expected = bufferWrites(c.camera, 2048, 1, true, false, false, 8, 2048, 0, 1024, 0);
        // 3 is the start value of the default pixel format with no mirror and a y offset of 0.
        // Deliverables without a Bayer stage must end after the nine buffer writes.
        if (c.bayer) expected = expected + bayerWrites(c.camera, 3);
        EXPECT_EQ(designWrites(), expected);
        // The updaters of a top-left width read nothing from the design.
        EXPECT_EQ(parameterCalls(), expected.size());
        EXPECT_EQ(get(kWidth, c.camera), 2048);
        if (c.camera > 0) {
            // Camera 0 must keep its default, which shows that each camera has its own cell.
            EXPECT_EQ(get(kWidth, 0), 1024);
        }
    }
}

TEST_F(ImagePath, TheDefaultsPassProgramsEveryCamera) {
    start("Tovika");
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(lastWrite(process(c, "Buffer_0_SensorWidth")), 1024);
        EXPECT_EQ(lastWrite(process(c, "Buffer_0_SensorHeight")), 1);
        EXPECT_EQ(lastWrite(process(c, "Buffer_0_PixelFormat")), 8);
        EXPECT_EQ(lastWrite(process(c, "Buffer_0_YLength")), 1024);
        EXPECT_EQ(lastWrite(process(c, "Bayer_White_BayerInit")), 3);
        EXPECT_EQ(lastWrite(process(c, "Bayer_Bayer_BayerInit")), 3);
        // Left alignment of the default 8-bit format: 14 - 8 = 6.
        EXPECT_EQ(lastWrite(process(c, "OutputFormat_DynamicShift_Shift_Value")), 6);
        EXPECT_EQ(lastWrite(process(c, "OutputFormat_FG_FORMAT_SelectSource")), 0);
        // Limits as the defaults leave them: 8192 - 1024 = 7168 for the x offset, and one less
        // than the format's 8 bits for the custom shift.
        EXPECT_EQ(maximumOf("FG_XOFFSET", c), 7168);
        EXPECT_EQ(maximumOf("FG_CUSTOM_BIT_SHIFT_RIGHT", c), 7);
    }
    // Without the defaults pass nothing is written until the first set.
    start("Tovika", 1);
    EXPECT_TRUE(writes("Buffer_0_SensorWidth").empty());
    EXPECT_TRUE(writes("BayerInit").empty());
}

TEST_F(ImagePath, PixelFormatWritesItsDepthTheBayerStartThenTheBuffer) {
    start("Tovika");
    runtime.clearJournal();
    ASSERT_EQ(set(kPixelFormat, 803, 1), 0);  // BayerRG12
    // The depth is expected twice, once alone at the front and again inside the nine buffer
    // writes. Between them stands the Bayer start, 2 for the RG arrangement.
    const std::vector<Write> depth12{{process(1, "Buffer_0_PixelFormat"), 1, kUInt, 12}};
    EXPECT_EQ(designWrites(),
              depth12 + bayerWrites(1, 2) + bufferWrites(1, 1024, 1, true, false, false, 12, 1024, 0, 1024, 0));
    start("Melrun");
    runtime.clearJournal();
    ASSERT_EQ(set(kPixelFormat, 1029, 2), 0);  // RGB16
    // Melrun has no Bayer stage, so the buffer follows the depth directly. The depth is that of
    // one component: 16 for RGB16, not 48.
    const std::vector<Write> depth16{{process(2, "Buffer_0_PixelFormat"), 2, kUInt, 16}};
    EXPECT_EQ(designWrites(), depth16 + bufferWrites(2, 1024, 1, true, false, false, 16, 1024, 0, 1024, 0));
}

TEST_F(ImagePath, VantagePointOrdersTheHeightAroundAVerticalMirror) {
    start("Tovika");
    // A sensor width of 2048 beside a region of 1024 makes it visible which of the two reaches the
    // buffer. Sensor height and region height are both 1000, so the region still fits once the
    // vertical mirror goes on.
    ASSERT_EQ(set(kSensorWidth, 2048), 0);
    ASSERT_EQ(set(kSensorHeight, 1000), 0);
    ASSERT_EQ(set(kHeight, 1000), 0);
    runtime.clearJournal();
    // 0 -> 2: the full height before the mirror goes on.
    ASSERT_EQ(set(kVantagePoint, 2), 0);
    // The vertical mirror flips bit 1 of the start value, 3 ^ 2 = 1. The buffer's sensor width
    // stays 1024, since only the horizontal mirror brings in the stored 2048.
    EXPECT_EQ(designWrites(), bufferWrites(0, 1024, 1000, true, false, true, 8, 1024, 0, 1000, 0) + bayerWrites(0, 1));
    // 2 -> 0: the mirror off before the height drops to 1.
    runtime.clearJournal();
    ASSERT_EQ(set(kVantagePoint, 0), 0);
    EXPECT_EQ(designWrites(), bufferWrites(0, 1024, 1, false, false, false, 8, 1024, 0, 1000, 0) + bayerWrites(0, 3));
    // 0 -> 3: the sensor itself in both directions.
    runtime.clearJournal();
    ASSERT_EQ(set(kVantagePoint, 3), 0);
    EXPECT_EQ(designWrites(),
              bufferWrites(0, 2048, 1000, true, true, true, 8, 1024, 0, 1000, 0) + bayerWrites(0, 3 ^ 3 ^ 0));
    // 3 -> 1: off again before the height drops.
    runtime.clearJournal();
    ASSERT_EQ(set(kVantagePoint, 1), 0);
    // With only the horizontal mirror left, bit 0 is flipped: 3 ^ 1 = 2.
    EXPECT_EQ(designWrites(), bufferWrites(0, 2048, 1, false, true, false, 8, 1024, 0, 1000, 0) + bayerWrites(0, 2));
    // The order follows the replaced vantage point, also where the vertical mirror stays:
    // from 1 the height first, from 2 the mirrors first.
    runtime.clearJournal();
    ASSERT_EQ(set(kVantagePoint, 0), 0);
    EXPECT_EQ(designWrites(), bufferWrites(0, 1024, 1, true, false, false, 8, 1024, 0, 1000, 0) + bayerWrites(0, 3));
    ASSERT_EQ(set(kVantagePoint, 2), 0);
    // Cleared only after the switch to 2, so that the list below holds the step from 2 to 3 alone.
    runtime.clearJournal();
    ASSERT_EQ(set(kVantagePoint, 3), 0);
    EXPECT_EQ(designWrites(),
              bufferWrites(0, 2048, 1000, false, true, true, 8, 1024, 0, 1000, 0) + bayerWrites(0, 3 ^ 3 ^ 0));
}

// --- Geometry: validation order and refusals ---

TEST_F(ImagePath, RefusalsComeBeforeAnyWriteInTheirOrder) {
    start("Tovika");
    struct Case {
        int32_t id, value, code;
    };
    runtime.clearJournal();
    // -7080 stands for a misaligned value and -6000 for one out of range. A width of 1022 is in
    // range but no multiple of 4; a width of 1 breaks both rules and returns -6000, so the range
    // is tested first. 8196 and 7172 are aligned and lie one step above the limits 8192 and 7168.
    // A y offset of 64512 fails because 64512 + 1024 = 65536 exceeds 65535.
    for (const Case c : {Case{kWidth, 1022, -7080}, Case{kWidth, 4, -6000}, Case{kWidth, 1, -6000},
                         Case{kWidth, 8196, -6000}, Case{kWidth, -4, -6000}, Case{kXOffset, 2, -7080},
                         Case{kXOffset, 7172, -6000}, Case{kXOffset, -4, -6000}, Case{kSensorHeight, 3, -6000},
                         Case{kSensorHeight, 65536, -6000}, Case{kSensorWidth, 7, -6000},
                         Case{kSensorWidth, 8193, -6000}, Case{kHeight, 3, -6000}, Case{kHeight, 65536, -6000},
                         Case{kYOffset, 64512, -6000}, Case{kPixelFormat, 789, -6000}, Case{kPixelFormat, 1025, -6000},
                         Case{kVantagePoint, 4, -6000}, Case{kVantagePoint, -1, -6000}})
        EXPECT_EQ(set(c.id, c.value), c.code) << c.id << " " << c.value;
    // Not even a read may have reached the runtime, and the getters below must still return the
    // defaults.
    EXPECT_EQ(parameterCalls(), 0u);
    for (int32_t id : {kWidth, kHeight, kSensorWidth, kSensorHeight}) EXPECT_EQ(get(id), 1024) << id;
    EXPECT_EQ(get(kXOffset), 0);
    EXPECT_EQ(get(kPixelFormat), 785);
    // The bounds themselves pass; vertical values have no alignment.
    EXPECT_EQ(set(kYOffset, 1), 0);
    EXPECT_EQ(set(kWidth, 8192), 0);
    EXPECT_EQ(set(kWidth, 1024), 0);
    EXPECT_EQ(set(kHeight, 64511), 0);
    EXPECT_EQ(set(kYOffset, 1024), 0);  // 64511 + 1024 = 65535
    // Other deliverables: their own least sizes, alignments and formats.
    start("Melrun");
    EXPECT_EQ(set(kSensorHeight, 1), 0);
    EXPECT_EQ(set(kPixelFormat, 785), -6000);
    EXPECT_EQ(set(kPixelFormat, 1025), 0);
    start("Jerrik");
    // The alignment is 16 here: 1032 = 64 * 16 + 8 is refused for it, although 1032 would pass a
    // test for 4 or 8. A width of 8 is also misaligned but falls below the least width first.
    EXPECT_EQ(set(kWidth, 1032, 1), -7080);
    EXPECT_EQ(set(kWidth, 8, 1), -6000);
    EXPECT_EQ(set(kXOffset, 8, 1), -7080);
    EXPECT_EQ(set(kXOffset, 16, 1), 0);
}

TEST_F(ImagePath, RegionTestsAfterTheStoreRestoreTheCell) {
    start("Tovika");
    ASSERT_EQ(set(kWidth, 2048), 0);
    runtime.clearJournal();
    EXPECT_EQ(set(kVantagePoint, 1), -6000);  // 0 + 2048 beyond the sensor width 1024
    EXPECT_EQ(get(kVantagePoint), 0);
    EXPECT_EQ(parameterCalls(), 0u);
    // The width has to shrink first: with the horizontal mirror on, x offset plus width must fit
    // the sensor width, and 0 + 1024 just fits 1024.
    ASSERT_EQ(set(kWidth, 1024), 0);
    ASSERT_EQ(set(kVantagePoint, 1), 0);
    runtime.clearJournal();
    // The same rule from the other side: a sensor of 512 can no longer hold the region of 1024, so
    // the sensor width is put back.
    EXPECT_EQ(set(kSensorWidth, 512), -6000);
    EXPECT_EQ(get(kSensorWidth), 1024);
    EXPECT_EQ(parameterCalls(), 0u);
    // The x limit is H without x mirroring and M with it.
    start("Melrun");
    EXPECT_EQ(set(kSensorWidth, 10000), 0);
    // Back to 1024, which still holds the default region, before the mirror brings in the tighter
    // limit. 10000 is then refused for that limit alone, as the region would fit it easily, and
    // 8192 is the last value accepted.
    ASSERT_EQ(set(kSensorWidth, 1024), 0);
    ASSERT_EQ(set(kVantagePoint, 1), 0);
    EXPECT_EQ(set(kSensorWidth, 10000), -6000);
    EXPECT_EQ(set(kSensorWidth, 8192), 0);
}

TEST_F(ImagePath, AFailedWriteRestoresTheCellAndRunsNoUpdater) {
    start("Tovika");
    // The region width is the sixth of the nine buffer writes, so the failure hits in the middle
    // of the sequence, after the sensor width has been written.
    ASSERT_EQ(failNextSet(process(0, "Buffer_0_XLength")), 0);
    EXPECT_EQ(set(kWidth, 2048), -77);
    EXPECT_EQ(get(kWidth), 1024);
    // The x offset limit shows whether the updaters ran: still 8192 - 1024 = 7168 after the
    // failure, then 8192 - 2048 = 6144 once the repeated set succeeds.
    EXPECT_EQ(maximumOf("FG_XOFFSET"), 7168);
    EXPECT_EQ(set(kWidth, 2048), 0);
    EXPECT_EQ(maximumOf("FG_XOFFSET"), 6144);
}

// --- Bayer start value ---

TEST_F(ImagePath, BayerStartFollowsPhaseMirrorsAndParity) {
    start("Tovika");
    // An odd y offset begins one row lower and flips the same bit as the vertical mirror: 3 ^ 2 =
    // 1.
    ASSERT_EQ(set(kYOffset, 1), 0);
    EXPECT_EQ(lastWrite(process(0, "Bayer_White_BayerInit")), 1);
    EXPECT_EQ(lastWrite(process(0, "Bayer_Bayer_BayerInit")), 1);
    ASSERT_EQ(set(kYOffset, 0), 0);
    ASSERT_EQ(set(kPixelFormat, 801), 0);
    EXPECT_EQ(lastWrite(process(0, "Bayer_Bayer_BayerInit")), 2);
    // Every arrangement under every mirror, over the full sensor.
    const int32_t families[][2] = {{785, 3}, {801, 2}, {817, 0}, {833, 1}};
    for (int32_t vp = 0; vp < 4; ++vp) {
        ASSERT_EQ(set(kVantagePoint, vp), 0);
        for (const auto& f : families) {
            ASSERT_EQ(set(kPixelFormat, f[0]), 0);
            // The horizontal mirror flips bit 0 and the vertical one bit 1. For 817 at vantage
            // point 3 that is 0 ^ 1 ^ 2 = 3. The default region covers the whole sensor, so the
            // mirrored offsets add nothing of their own.
            const int32_t expected = f[1] ^ (vp == 1 || vp == 3 ? 1 : 0) ^ (vp >= 2 ? 2 : 0);
            EXPECT_EQ(lastWrite(process(0, "Bayer_White_BayerInit")), expected) << vp << " " << f[0];
            EXPECT_EQ(lastWrite(process(0, "Bayer_Bayer_BayerInit")), expected) << vp << " " << f[0];
        }
    }
}

TEST_F(ImagePath, AFailedPixelFormatPutsTheAppliedPhaseBackWithTheCell) {
    start("Tovika");
    // The first name fails after the White start value has already been written, the second on the
    // very last buffer write. Both times the phase remembered for the camera must go back together
    // with the format.
    for (const char* failing : {"Bayer_Bayer_BayerInit", "Buffer_0_YOffset"}) {
        SCOPED_TRACE(failing);
        ASSERT_EQ(failNextSet(process(0, failing)), 0);
        EXPECT_EQ(set(kPixelFormat, 801), -77);
        EXPECT_EQ(get(kPixelFormat), 785);
        // The next geometry set writes the start of the format the camera is set to.
        runtime.clearJournal();
        // The offset is already 0, yet setting it again writes everything anew. A phase left over
        // from format 801 would show as 2 instead of 3.
        ASSERT_EQ(set(kYOffset, 0), 0);
        EXPECT_EQ(lastWrite(process(0, "Bayer_White_BayerInit")), 3);
    }
}

// --- Frame-buffer bound ---

TEST_F(ImagePath, BottomLeftIsBoundedByTheFrameBuffer) {
    start("Tovika");
    // Address width 17 gives 2^16 words of 512 bits: 2^16 * 512 / 8 / (1024 + 512 - 1) = 2732.4,
    // cut to 2732. The divisor 1535 is the length plus the data width minus one.
    seed(process(0, "Buffer_0_DRAM_RamAddressWidth"), "17");  // B(1024) = 2732 at 8 bits
    ASSERT_EQ(set(kVantagePoint, 2), 0);
    EXPECT_EQ(maximumOf("FG_WIDTH"), 2732);
    EXPECT_EQ(maximumOf("FG_XOFFSET"), 2732 - 1024);
    EXPECT_EQ(maximumOf("FG_SENSORWIDTH"), 2728);  // rounded down to the parallelism 8
    EXPECT_EQ(maximumOf("FG_SENSORHEIGHT"), 2732);
    // Height and y offset are limited by the sensor height here, not by the memory: 1024 - 0 for
    // the one and 1024 - 1024 = 0 for the other.
    EXPECT_EQ(maximumOf("FG_HEIGHT"), 1024);
    EXPECT_EQ(maximumOf("FG_YOFFSET"), 0);
    // 2736 is the next multiple of 4 above the bound, so it is refused for the range and not for
    // the alignment. 2732 = 683 * 4 passes.
    EXPECT_EQ(set(kWidth, 2736), -6000);
    EXPECT_EQ(set(kWidth, 2732), 0);
    EXPECT_EQ(set(kSensorWidth, 2732), -6000);
    // Accepted although the region is now 2732 wide: without horizontal mirroring the region is
    // not held against the sensor width.
    EXPECT_EQ(set(kSensorWidth, 2728), 0);
    EXPECT_EQ(set(kSensorHeight, 2733), -6000);
    // A deeper format is not tested against the stored region; only the limits follow. A
    // width with no room left beside the x offset publishes its minimum.
    ASSERT_EQ(set(kWidth, 8), 0);
    ASSERT_EQ(set(kXOffset, 2720), 0);
    ASSERT_EQ(set(kPixelFormat, 788), 0);  // 14 bits: B(1024) = 1561
    EXPECT_EQ(maximumOf("FG_WIDTH"), 8);   // 1561 - 2720 would be below it
    // Even the width already stored is refused, as 2720 + 8 exceeds the new bound of 1561. The
    // published minimum is therefore no promise that a set will pass.
    EXPECT_EQ(set(kWidth, 8), -6000);
    EXPECT_EQ(maximumOf("FG_XOFFSET"), 1561 - 8);
    // Bottom-right: the width is bounded by the sensor, the sensor width by the buffer.
    ASSERT_EQ(set(kXOffset, 0), 0);
    ASSERT_EQ(set(kVantagePoint, 3), 0);
    // The width limit is the stored sensor width less the x offset, 2728 - 0. The sensor width
    // limit is the bound for 14 bits, 1561, rounded down to a multiple of 8, which gives 1560.
    EXPECT_EQ(maximumOf("FG_WIDTH"), 2728);
    EXPECT_EQ(maximumOf("FG_SENSORWIDTH"), 1560);
}

// Banked frame memories: the first bank's widths, times the deliverable's bank count.
TEST_F(ImagePath, BankedMemoriesMultiplyTheBound) {
    struct Case {
        const char* name;
        int32_t width;  // 2^16 * 512 * banks / bpp / 1535
    };
    // The expected widths follow from banks / bpp: 1/4 gives 5464, 1/6 gives 3643 and 1/8 gives
    // 2732. Pashel, with a single memory, is the row without a bank factor.
    for (const Case c : {Case{"Nobrath", 5464}, Case{"Ivotek", 3643}, Case{"Jerrik", 5464}, Case{"Pashel", 2732}}) {
        SCOPED_TRACE(c.name);
        start(c.name);
        // Banked designs carry the address width under the first bank's name, so the seed must go
        // there to have an effect.
        const bool banked = std::string(c.name) != "Pashel";
        seed(process(0, banked ? "Buffer_0_DRAM_DRAM_A_0_RamAddressWidth" : "Buffer_0_DRAM_RamAddressWidth"), "17");
        ASSERT_EQ(set(kVantagePoint, 2), 0);
        EXPECT_EQ(maximumOf("FG_WIDTH"), c.width);
    }
}

TEST_F(ImagePath, VantageLimitsFollowTheSensor) {
    start("Tovika");
    ASSERT_EQ(set(kSensorWidth, 2048), 0);
    ASSERT_EQ(set(kVantagePoint, 1), 0);
    ASSERT_EQ(set(kXOffset, 100), 0);
    // With the horizontal mirror on, the sensor sets the limit: 2048 - 100 = 1948. Once it is off,
    // the limit is 8192 - 100 = 8092.
    EXPECT_EQ(maximumOf("FG_WIDTH"), 1948);
    EXPECT_EQ(maximumOf("FG_SENSORWIDTH"), 8192);
    ASSERT_EQ(set(kVantagePoint, 0), 0);
    EXPECT_EQ(maximumOf("FG_WIDTH"), 8092);
    EXPECT_EQ(maximumOf("FG_XOFFSET"), 8192 - 1024);
    ASSERT_EQ(set(kYOffset, 35), 0);
    EXPECT_EQ(maximumOf("FG_HEIGHT"), 65535 - 35);
    // The smaller height is also needed for the switch to 2 further down: 35 + 900 fits the sensor
    // height 1024, while 35 + 1024 would not.
    ASSERT_EQ(set(kHeight, 900), 0);
    EXPECT_EQ(maximumOf("FG_YOFFSET"), 65535 - 900);
    ASSERT_EQ(set(kVantagePoint, 2), 0);
    EXPECT_EQ(maximumOf("FG_HEIGHT"), 1024 - 35);
    EXPECT_EQ(maximumOf("FG_YOFFSET"), 1024 - 900);
    // Another camera's limits are its own.
    EXPECT_EQ(maximumOf("FG_WIDTH", 1), 8192);
}

TEST_F(ImagePath, ABoundOfTwoToThe32SaturatesInsteadOfWrapping) {
    start("Tovika");
    seed(process(0, "Buffer_0_DRAM_RamAddressWidth"), "40");  // B(513) = 2^35, low 32 bits 0
    // 513 makes the divisor a power of two: 513 + 512 - 1 = 1024. The bound is 2^39 * 512 / 8 /
    // 1024 = 2^35, which cut to 32 bits would read as 0. It has to end at the general height limit
    // 65535 instead.
    ASSERT_EQ(set(kSensorWidth, 513), 0);
    ASSERT_EQ(set(kVantagePoint, 2), 0);
    EXPECT_EQ(maximumOf("FG_SENSORHEIGHT"), 65535);
    EXPECT_EQ(set(kSensorHeight, 65535), 0);
    // A data width that carries length + DW - 1 past 32 bits.
    start("Melrun");
    seed(process(0, "Buffer_0_DRAM_RamAddressWidth"), "17");
    seed(process(0, "Buffer_0_DRAM_RamDataWidth"), "4294967295");
    // With a length of 2 the divisor is 2 + (2^32 - 1) - 1 = 2^32, which is 0 in 32-bit
    // arithmetic. Region and sensor height are both set to 2, so the region still fits when the
    // vertical mirror goes on.
    ASSERT_EQ(set(kHeight, 2), 0);
    ASSERT_EQ(set(kSensorHeight, 2), 0);
    ASSERT_EQ(set(kVantagePoint, 2), 0);
    EXPECT_EQ(maximumOf("FG_SENSORWIDTH"), 2728);  // 2^16 * (2^32 - 1) / 24 / 2^32, to a multiple of 8
}

TEST_F(ImagePath, ZeroDivisorsAreRefusedAndLeaveTheLimits) {
    struct Case {
        const char* parameter;
        const char* value;
    };
    for (const Case c : {Case{"Buffer_0_LinkPixelSpace_Parallelism", "0"}, Case{"Buffer_0_DRAM_RamAddressWidth", "0"},
                         Case{"Buffer_0_DRAM_RamAddressWidth", "64"}, Case{"Buffer_0_DRAM_RamDataWidth", "0"}}) {
        SCOPED_TRACE(std::string(c.parameter) + " " + c.value);
        start("Melrun");
        ASSERT_EQ(set(kHeight, 1), 0);
        ASSERT_EQ(set(kSensorHeight, 1), 0);  // with a data width of 0: length + DW - 1 = 0
        seed(process(0, "Buffer_0_DRAM_RamAddressWidth"), "17");  // a bound below H, so a dropped update shows
        // In the two address width rows this replaces the 17 seeded just before; in the others the
        // 17 stays and only the named value is bad.
        seed(process(0, c.parameter), c.value);
        // Read before the mirror goes on, as the values a dropped update must leave in place.
        const int32_t sensorWidthMaximum = maximumOf("FG_SENSORWIDTH");
        const int32_t widthMaximum = maximumOf("FG_WIDTH");
        // The switch itself passes, since the region of height 1 fits the sensor height 1. The bad
        // value only stops the limits that depend on it.
        ASSERT_EQ(set(kVantagePoint, 2), 0);  // no frame-buffer test here
        EXPECT_EQ(maximumOf("FG_SENSORWIDTH"), sensorWidthMaximum);
        // The parallelism is only used to round the sensor width, so a 0 there does not hold back
        // the width limit. The other three rows leave no usable bound, and even the width already
        // stored is refused.
        if (std::string(c.parameter) != "Buffer_0_LinkPixelSpace_Parallelism") {
            EXPECT_EQ(maximumOf("FG_WIDTH"), widthMaximum);
            EXPECT_EQ(set(kWidth, 1024), -6000);
            EXPECT_EQ(get(kWidth), 1024);
        }
        EXPECT_EQ(set(kSensorWidth, 2048), -6000);
        EXPECT_EQ(get(kSensorWidth), 1024);
    }
}

TEST_F(ImagePath, AFailedFrameBufferReadIsTheRuntimesCode) {
    start("Tovika");
    ASSERT_EQ(set(kVantagePoint, 2), 0);
    // Armed for a read and only after the switch to 2, so that the single failure is left for the
    // width's own test. The runtime's -55 must come back unchanged instead of turning into a range
    // error.
    ASSERT_EQ(runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
                  process(0, "Buffer_0_DRAM_RamDataWidth").c_str(), T5SIM_ACCESS_GET, 1, -55),
              0);
    runtime.clearJournal();
    EXPECT_EQ(set(kWidth, 2048), -55);
    // The memory is read before the first buffer write, so a failed read leaves the design as it
    // was.
    EXPECT_TRUE(designWrites().empty());
    EXPECT_EQ(get(kWidth), 1024);
}

// --- Output format ---

TEST_F(ImagePath, FormatSwitchesConvertersShiftsAndSelects) {
    start("Tovika");
    runtime.clearJournal();
    ASSERT_EQ(set(kFormat, 5, 1), 0);  // FG_COL30, the second converter
    std::vector<Write> expected;
    // All five discard switches are written, 0 for the converter in use and 1 for the rest. They
    // carry port 0 although the name is that of camera 1, while the shift and the selection below
    // go to port 1.
    for (int32_t i = 0; i < 5; ++i)
        expected.push_back({process(1, "OutputFormat_Convert" + std::to_string(i) + "_VirtualTrash_EnableTrash_Value"),
                            0, kUInt, i == 1 ? 0u : 1u});
    // Ten bits per component: 14 - 10 = 4. The selection is the converter's index, 1, and the
    // custom shift limit becomes 10 - 1 = 9.
    expected.push_back({process(1, "OutputFormat_DynamicShift_Shift_Value"), 1, kUInt, 4});
    expected.push_back({process(1, "OutputFormat_FG_FORMAT_SelectSource"), 1, kUInt, 1});
    EXPECT_EQ(designWrites(), expected);
    EXPECT_EQ(maximumOf("FG_CUSTOM_BIT_SHIFT_RIGHT", 1), 9);
    // The same value again takes the whole path again.
    runtime.clearJournal();
    ASSERT_EQ(set(kFormat, 5, 1), 0);
    EXPECT_EQ(designWrites(), expected);
}

TEST_F(ImagePath, EveryFormatInBothAlignments) {
    struct Case {
        const char* name;
        std::vector<int32_t> formats;   // in the converters' order
        std::vector<int32_t> left, right;
    };
    const std::vector<int32_t> colour{2, 5, 7, 9, 6}, gray{3, 21, 22, 23, 1};
    // The component widths along a row are 8, 10, 12, 14 and 16 bits. Left alignment subtracts
    // them from 14 for Tovika and Nobrath, down to 14 - 16 = -2, and from 16 for the other two.
    // Right alignment gives the same numbers but stops at 0.
    for (const Case& c : {Case{"Tovika", colour, {6, 4, 2, 0, -2}, {6, 4, 2, 0, 0}},
                          Case{"Melrun", colour, {8, 6, 4, 2, 0}, {8, 6, 4, 2, 0}},
                          Case{"Pashel", gray, {8, 6, 4, 2, 0}, {8, 6, 4, 2, 0}},
                          Case{"Nobrath", colour, {6, 4, 2, 0, -2}, {6, 4, 2, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        start(c.name);
        for (int32_t alignment : {1, 0}) {
            ASSERT_EQ(set(kBitAlignment, alignment), 0);
            for (size_t i = 0; i < c.formats.size(); ++i) {
                ASSERT_EQ(set(kFormat, c.formats[i]), 0) << c.formats[i];
                EXPECT_EQ(lastWrite(process(0, "OutputFormat_DynamicShift_Shift_Value")),
                          (alignment == 1 ? c.left : c.right)[i])
                    << alignment << " " << c.formats[i];
                // The selection follows the position in the row and not the format's number:
                // format 6 comes last and selects 4.
                EXPECT_EQ(lastWrite(process(0, "OutputFormat_FG_FORMAT_SelectSource")), static_cast<int32_t>(i));
                EXPECT_EQ(get(kFormat), c.formats[i]);
            }
        }
        // The other colour's formats are not among the rows.
        EXPECT_EQ(set(kFormat, c.formats == gray ? 2 : 3), -6000);
    }
}

TEST_F(ImagePath, CustomShiftIsBoundedByTheFormatAndUsedOnlyInCustomMode) {
    start("Tovika");
    ASSERT_EQ(set(kBitAlignment, 2), 0);
    EXPECT_EQ(lastWrite(process(0, "OutputFormat_DynamicShift_Shift_Value")), 6);  // 0 + 14 - 8
    // 7 is the largest custom shift for 8 bits, and 7 + 14 - 8 = 13 is the largest shift the
    // design takes. One more is refused without a call to the runtime.
    EXPECT_EQ(set(kCustomShift, 7), 0);
    EXPECT_EQ(lastWrite(process(0, "OutputFormat_DynamicShift_Shift_Value")), 13);
    runtime.clearJournal();
    EXPECT_EQ(set(kCustomShift, 8), -6000);
    EXPECT_EQ(set(kCustomShift, -1), -6000);
    EXPECT_EQ(parameterCalls(), 0u);
    EXPECT_EQ(get(kCustomShift), 7);
    // Stored under left alignment, without effect on the shift.
    ASSERT_EQ(set(kBitAlignment, 1), 0);
    ASSERT_EQ(set(kCustomShift, 5), 0);
    EXPECT_EQ(lastWrite(process(0, "OutputFormat_DynamicShift_Shift_Value")), 6);
    EXPECT_EQ(get(kCustomShift), 5);
    // A format change that would carry the custom shift out of range stays refused.
    ASSERT_EQ(set(kFormat, 6), 0);
    EXPECT_EQ(maximumOf("FG_CUSTOM_BIT_SHIFT_RIGHT"), 15);
    // Allowed because the format now has 16 bits. Under left alignment the value is only stored;
    // the switch to custom mode below then uses it, 12 + 14 - 16 = 10.
    ASSERT_EQ(set(kCustomShift, 12), 0);
    ASSERT_EQ(set(kBitAlignment, 2), 0);
    EXPECT_EQ(lastWrite(process(0, "OutputFormat_DynamicShift_Shift_Value")), 10);
    runtime.clearJournal();
    EXPECT_EQ(set(kFormat, 2), -6000);  // 12 + 14 - 8 = 18 > 13
    EXPECT_EQ(get(kFormat), 6);
    // Refused before any switch moved: the converter in use keeps delivering.
    EXPECT_TRUE(designWrites().empty());
    EXPECT_EQ(maximumOf("FG_CUSTOM_BIT_SHIFT_RIGHT"), 15);
    // Outside custom mode the stored 12 plays no part in the shift, so the change refused a moment
    // ago passes. The 12 stays stored although the limit has dropped to 7.
    ASSERT_EQ(set(kBitAlignment, 1), 0);
    ASSERT_EQ(set(kFormat, 2), 0);
    EXPECT_EQ(get(kCustomShift), 12);
    EXPECT_EQ(maximumOf("FG_CUSTOM_BIT_SHIFT_RIGHT"), 7);
    // ... and a custom shift above the new width is then refused.
    EXPECT_EQ(set(kCustomShift, 12), -6000);
}

TEST_F(ImagePath, FailuresInTheChainRestoreEachLevel) {
    start("Tovika");
    // A discard switch that fails: -2031, the switches before it stay written.
    ASSERT_EQ(failNextSet(process(0, "OutputFormat_Convert2_VirtualTrash_EnableTrash_Value")), 0);
    runtime.clearJournal();
    EXPECT_EQ(set(kFormat, 5), -2031);
    EXPECT_EQ(get(kFormat), 2);
    EXPECT_EQ(designWrites().size(), 2u);
    // The shift write fails: its code, through alignment and custom shift alike.
    for (int32_t id : {kFormat, kBitAlignment, kCustomShift}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(failNextSet(process(0, "OutputFormat_DynamicShift_Shift_Value")), 0);
        // Each value differs from the one in force (format 2, alignment 1, custom shift 0), so a
        // cell that was not restored would show in the getters below.
        const int32_t value = id == kFormat ? 6 : id == kBitAlignment ? 0 : 3;
        EXPECT_EQ(set(id, value), -77);
        EXPECT_EQ(get(kFormat), 2);
        EXPECT_EQ(get(kBitAlignment), 1);
        EXPECT_EQ(get(kCustomShift), 0);
    }
    // The selection write fails too.
    ASSERT_EQ(failNextSet(process(0, "OutputFormat_FG_FORMAT_SelectSource")), 0);
    EXPECT_EQ(set(kFormat, 7), -77);
    EXPECT_EQ(get(kFormat), 2);
}

TEST_F(ImagePath, AFormatTheDesignLacksChangesNothing) {
    // Seeded before the start: the refusal below makes no parameter call at all, so the count
    // cannot be looked up at the time of the set.
    seed(process(0, "OutputFormat_FG_FORMAT_NoOfInputs"), "3");  // COL24, COL30, COL36 only
    start("Tovika");
    runtime.clearJournal();
    EXPECT_EQ(set(kFormat, 9), -6000);
    EXPECT_EQ(parameterCalls(), 0u);
    EXPECT_EQ(get(kFormat), 2);
    EXPECT_EQ(set(kFormat, 9, 1), 0);  // camera 1 offers all five
    // Format 7 is third in the converters' order and so the last one that three inputs offer;
    // format 9 is fourth.
    EXPECT_EQ(set(kFormat, 7), 0);
}

// --- White balance ---

TEST_F(ImagePath, WhiteBalanceWritesItsCoefficient) {
    struct Case {
        const char* name;
        const char* module;
    };
    for (const Case c : {Case{"Tovika", "Bayer"}, Case{"Melrun", "WhiteBalance"}, Case{"Ivotek", "WhiteBalance"}}) {
        SCOPED_TRACE(c.name);
        start(c.name);
        runtime.clearJournal();
        const int32_t port = c.name == std::string("Tovika") ? 2 : 0;
        // The upper limit is 4 - 1/1024, which a double holds exactly. That allows the exact
        // comparisons further down.
        ASSERT_EQ(setDouble(kRed, 3.9990234375, port), 0);
        ASSERT_EQ(setDouble(kGreen, 0.0, port), 0);
        ASSERT_EQ(setDouble(kBlue, 1.5, port), 0);
        // One journal entry per set, so a coefficient causes no read and no second write.
        ASSERT_EQ(runtime.journalSize(), 3u);
        const char* colours[] = {"Red", "Green", "Blue"};
        const double values[] = {3.9990234375, 0.0, 1.5};
        for (uint32_t i = 0; i < 3; ++i) {
            const T5SimCall call = runtime.entry(i);
            EXPECT_EQ(std::string(call.name), process(port, std::string(c.module) + "_White_" + colours[i] + "Coefficient"));
            EXPECT_EQ(call.port, port);
            EXPECT_EQ(call.type, kDouble);
            double written = -1;
            // The size is asserted before the copy, because a shorter value would be read past its
            // end.
            ASSERT_EQ(call.valueSize, sizeof written);
            std::memcpy(&written, call.value, sizeof written);
            EXPECT_EQ(written, values[i]);
        }
        runtime.clearJournal();
        // The first two lie just outside the limits. NaN is in the list because it compares false
        // with both limits, so a test for "too small or too large" alone would let it through.
        for (double bad : {3.9990234376, -0.0001, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
            EXPECT_EQ(setDouble(kRed, bad, port), -6000) << bad;
        EXPECT_EQ(runtime.journalSize(), 0u);
        EXPECT_EQ(cachedDouble(kRed, port), 3.9990234375);
        ASSERT_EQ(failNextSet(process(port, std::string(c.module) + "_White_BlueCoefficient")), 0);
        EXPECT_EQ(setDouble(kBlue, 2.0, port), -77);
        // The getter must return the value set before, not the 2.0 the runtime refused.
        EXPECT_EQ(cachedDouble(kBlue, port), 1.5);
    }
}

// --- The descriptions stay well formed after a run of sets ---

TEST_F(ImagePath, EveryPortsDescriptionIsWellFormedAfterARunOfSets) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint not installed";
    start("Tovika");
    seed(process(0, "Buffer_0_DRAM_RamAddressWidth"), "17");
    // The order matters for camera 0: the width must be 8 before the offset can be 2720, and the
    // 14-bit format comes last because it lowers the bound to 1561. The sets on the other cameras
    // bring changed format, shift and offset limits into their descriptions.
    for (const auto& [id, value, port] : std::vector<std::array<int32_t, 3>>{
             {kVantagePoint, 2, 0}, {kWidth, 8, 0}, {kXOffset, 2720, 0}, {kPixelFormat, 788, 0}, {kFormat, 6, 1},
             {kCustomShift, 3, 1}, {kBitAlignment, 2, 1}, {kVantagePoint, 3, 2}, {kYOffset, 20, 3}})
        ASSERT_EQ(set(id, value, port), 0) << id;
    ASSERT_EQ(maximumOf("FG_WIDTH"), 8);  // no room beside the x offset: the minimum
    // Named after the process: runs of the suite under several builds share the folder.
    const std::string path = ::testing::TempDir() + "imagepath_port-" + std::to_string(getpid()) + ".xml";
    for (int32_t port = 0; port < 4; ++port) {
        size_t length = 0;
        // Called twice: without a buffer it only reports the length, then it fills a buffer of
        // that size.
        ASSERT_EQ(api().Fg_getParameterInfoXML(applet_->handle(), port, nullptr, &length), 0);
        std::vector<char> buffer(length);
        ASSERT_EQ(api().Fg_getParameterInfoXML(applet_->handle(), port, buffer.data(), &length), 0);
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before xmllint opens the file. The output ends at the buffer's first zero byte.
        std::ofstream(path, std::ios::binary) << buffer.data();
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "' 2>&1").c_str()), 0) << port;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace veko::test::imagepath_tests
