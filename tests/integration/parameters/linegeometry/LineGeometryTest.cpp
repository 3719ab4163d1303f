// Image geometry and pixel format of the line-scan deliverables, through the exports of
// plug-ins started on the simulated board: the buffer writes (no buffer y offset; the
// trigger's frame window after height and y offset), the horizontal rule against the
// sensor-width limit of each vantage point with the step and minimum refusals, the vertical
// bounds with and without the frame-buffer bound, the published maxima, and the restore of a
// failed set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::linegeometry_tests {
namespace {

constexpr int32_t kInt = FG_VALUE_TYPE_INT32;

constexpr int32_t kPixelFormat = 200368, kVantagePoint = 300112, kSensorWidth = 200220, kSensorHeight = 200221;
constexpr int32_t kWidth = 100, kHeight = 200, kXOffset = 300, kYOffset = 400;

constexpr int32_t kLines = 8388607;  // largest line count
constexpr int32_t kPixels = 65536;   // largest x offset + width without x mirroring

// What the six deliverables differ in. The frame bounds are those of a 1024 long other
// dimension with the seeded 2^16 x 512 bit half memory per bank, at 8 and 16 bits per
// component (3 components in the RGB deliverables).
struct Line {
    const char* name;
    int32_t camera;  // the last camera process
    bool rgb;
    bool banked;  // frame-memory names of bank 0
    int32_t minimum, step, mirroredMaximum;
    int32_t bound8, bound16;
};

constexpr Line kLinesTable[] = {
    {"Korvid", 3, true, false, 8, 4, 8192, 910, 455},       {"Hennox", 3, false, false, 8, 8, 32768, 2732, 1366},
    {"Wendral", 1, true, false, 12, 4, 32768, 910, 455},    {"Fuxley", 1, false, true, 16, 16, 32768, 5464, 2732},
    {"Eldmoor", 0, true, true, 16, 8, 32768, 3643, 1821},   {"Tumbrik", 0, false, true, 16, 16, 49152, 10929, 5464},
};

int32_t format8(const Line& d) { return d.rgb ? 1025 : 257; }
int32_t format16(const Line& d) { return d.rgb ? 1029 : 261; }

std::string process(int32_t camera, const std::string& path) {
    return "Device1_Process" + std::to_string(camera) + "_" + path;
}

struct Write {
    std::string name;
    int32_t port;
    int32_t type;
    uint32_t value;
    bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Write& w) {
    return out << w.name << " port " << w.port << " type " << w.type << " = " << static_cast<int32_t>(w.value);
}

std::vector<Write> operator+(std::vector<Write> a, const std::vector<Write>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The eight buffer writes of a camera; the previous vantage point puts the sensor height
// before (no vertical mirror before) or after the two mirror flags.
struct Buffer {
    uint32_t sensorWidth, sensorHeight;
    bool heightFirst, mx, my;
    uint32_t depth, width, xOffset, height;
};

std::vector<Write> bufferWrites(int32_t c, const Buffer& b) {
    const Write height{process(c, "Buffer_0_SensorHeight"), c, kUInt, b.sensorHeight};
    const Write xMirror{process(c, "Buffer_0_XMirror"), c, kUInt, b.mx ? 1u : 0u};
    const Write yMirror{process(c, "Buffer_0_YMirror"), c, kInt, b.my ? 1u : 0u};
    std::vector<Write> out{{process(c, "Buffer_0_SensorWidth"), c, kUInt, b.sensorWidth}};
    if (b.heightFirst) out.insert(out.end(), {height, xMirror, yMirror});
    else out.insert(out.end(), {xMirror, yMirror, height});
    out.insert(out.end(), {{process(c, "Buffer_0_PixelFormat"), c, kUInt, b.depth},
                           {process(c, "Buffer_0_XLength"), c, kUInt, b.width},
                           {process(c, "Buffer_0_XOffset"), c, kUInt, b.xOffset},
                           {process(c, "Buffer_0_YLength"), c, kUInt, b.height}});
    return out;
}

// The free-running trigger's frame window: the offset 0 around the new length.
std::vector<Write> windowWrites(int32_t c, uint32_t yOffset, uint32_t height) {
    return {{process(c, "Trigger_Trigger_YOffset"), c, kUInt, 0},
            {process(c, "Trigger_Trigger_YLength"), c, kUInt, height},
            {process(c, "Trigger_Trigger_YOffset"), c, kUInt, yOffset},
            {process(c, "ImageHeight_ImageHeight"), c, kUInt, height}};
}

class LineGeometry : public Started {
protected:
    void start(const Line& d) {
        Started::start(d.name);
        camera_ = d.camera;
    }
    int32_t set(int32_t id, int32_t value) { return Started::set(id, value, camera_); }
    int32_t get(int32_t id) { return Started::get(id, camera_); }

    std::vector<Write> designWrites() const {
        std::vector<Write> out;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            uint32_t value = 0;
            std::memcpy(&value, call.value, std::min<uint32_t>(call.valueSize, sizeof value));
            out.push_back({call.name != nullptr ? call.name : "", call.port, call.type, value});
        }
        return out;
    }
    // The six published maxima: sensor width, sensor height, width, height, x offset, y offset.
    std::vector<int32_t> maxima() const {
        const auto nodes = veko::testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), camera_));
        std::vector<int32_t> out;
        for (const char* name :
             {"FG_SENSORWIDTH", "FG_SENSORHEIGHT", "FG_WIDTH", "FG_HEIGHT", "FG_XOFFSET", "FG_YOFFSET"}) {
            const ParameterInfoNode* node = veko::testing::findBySdkName(nodes, name);
            EXPECT_NE(node, nullptr) << name;
            out.push_back(node != nullptr ? node->u.integer.maximum : std::numeric_limits<int32_t>::min());
        }
        return out;
    }
    // Half the frame memory is 2^16 x 512 bits per bank.
    void seedSmallMemory(const Line& d) {
        const std::string name =
            process(camera_, d.banked ? "Buffer_0_DRAM_DRAM_A_0_RamAddressWidth" : "Buffer_0_DRAM_RamAddressWidth");
        ASSERT_EQ(runtime.seedValue(name.c_str(), "17"), 0) << name;
    }
    // The next access (nth 1) or every one (nth 0) in that direction fails; code 0 clears.
    void fail(const std::string& path, int32_t direction, int32_t code, uint32_t nth = 1) {
        ASSERT_EQ(runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
                      process(camera_, path).c_str(), direction, nth, code),
                  0);
    }

    int32_t camera_ = 0;
};

// --- Buffer writes ---

TEST_F(LineGeometry, SetsWriteTheBufferWithoutYOffsetAndHeightsTheFrameWindow) {
    for (const Line& d : kLinesTable) {
        SCOPED_TRACE(d.name);
        start(d);
        const int32_t c = d.camera;
        // The start values, as the defaults pass leaves them: 8 bits, no mirror, one line.
        runtime.clearJournal();
        ASSERT_EQ(set(kPixelFormat, format8(d)), 0);
        const std::vector<Write> depth8{{process(c, "Buffer_0_PixelFormat"), c, kUInt, 8}};
        EXPECT_EQ(designWrites(), depth8 + bufferWrites(c, {1024, 1, true, false, false, 8, 1024, 0, 1024}));
        runtime.clearJournal();
        ASSERT_EQ(set(kWidth, 2048), 0);
        EXPECT_EQ(designWrites(), bufferWrites(c, {2048, 1, true, false, false, 8, 2048, 0, 1024}));
        runtime.clearJournal();
        ASSERT_EQ(set(kHeight, 600), 0);
        EXPECT_EQ(designWrites(),
                  bufferWrites(c, {2048, 1, true, false, false, 8, 2048, 0, 600}) + windowWrites(c, 0, 600));
        runtime.clearJournal();
        ASSERT_EQ(set(kYOffset, 100), 0);
        EXPECT_EQ(designWrites(),
                  bufferWrites(c, {2048, 1, true, false, false, 8, 2048, 0, 600}) + windowWrites(c, 100, 600));
        runtime.clearJournal();
        ASSERT_EQ(set(kPixelFormat, format16(d)), 0);
        const std::vector<Write> depth16{{process(c, "Buffer_0_PixelFormat"), c, kUInt, 16}};
        EXPECT_EQ(designWrites(), depth16 + bufferWrites(c, {2048, 1, true, false, false, 16, 2048, 0, 600}));
        EXPECT_EQ(get(kPixelFormat), format16(d));
        // The other colour's formats are not among the rows.
        EXPECT_EQ(set(kPixelFormat, d.rgb ? 257 : 1025), -6000);
        // Another camera keeps its own geometry.
        if (c > 0) {
            EXPECT_EQ(Started::get(kWidth, 0), 1024);
        }
    }
}

TEST_F(LineGeometry, AVantagePointChangeOrdersTheSensorHeightByTheOneItReplaces) {
    struct Step {
        int32_t vantagePoint;
        Buffer buffer;
    };
    // Sensor 2048 x 1000, region 1024 x 1000 at 0, 0, 8 bits.
    constexpr Step kSteps[] = {
        {2, {1024, 1000, true, false, true, 8, 1024, 0, 1000}},  // the full height before the mirror
        {0, {1024, 1, false, false, false, 8, 1024, 0, 1000}},   // the mirror off before the height drops
        {3, {2048, 1000, true, true, true, 8, 1024, 0, 1000}},   // the sensor itself in both directions
        {1, {2048, 1, false, true, false, 8, 1024, 0, 1000}},
        {0, {1024, 1, true, false, false, 8, 1024, 0, 1000}},
        {2, {1024, 1000, true, false, true, 8, 1024, 0, 1000}},
        {3, {2048, 1000, false, true, true, 8, 1024, 0, 1000}},  // from 2: the mirrors first
    };
    for (const Line& d : kLinesTable) {
        SCOPED_TRACE(d.name);
        start(d);
        ASSERT_EQ(set(kSensorWidth, 2048), 0);
        ASSERT_EQ(set(kSensorHeight, 1000), 0);
        ASSERT_EQ(set(kHeight, 1000), 0);
        for (const Step& s : kSteps) {
            SCOPED_TRACE(s.vantagePoint);
            runtime.clearJournal();
            ASSERT_EQ(set(kVantagePoint, s.vantagePoint), 0);
            EXPECT_EQ(designWrites(), bufferWrites(d.camera, s.buffer));
        }
    }
}

// --- The horizontal rule ---

TEST_F(LineGeometry, OffsetAndWidthStayWithinTheSensorWidthLimitOfTheVantagePoint) {
    struct Step {
        int32_t id, value, code;
    };
    for (const Line& d : kLinesTable) {
        SCOPED_TRACE(d.name);
        start(d);
        seedSmallMemory(d);
        const int32_t rounded = d.bound8 / d.step * d.step;  // the widest aligned width within B(1024)
        const Step steps[] = {
            // Vantage point 0: every check in its order, against 65536 whatever the sensor width.
            {kWidth, d.minimum - 1, -6000},
            {kWidth, 70001, -6000},  // the range before the alignment
            {kWidth, 1024 + d.step / 2, -7080},
            {kXOffset, d.step / 2, -7080},
            {kXOffset, -4, -6000},  // 2^32 - 4
            {kWidth, d.minimum, 0},
            {kWidth, 1024, 0},
            {kXOffset, 64512, 0},
            {kXOffset, 64512 + d.step, -6000},
            {kWidth, 1024 + d.step, -6000},
            {kVantagePoint, 1, -6000},  // 64512 + 1024 beyond the sensor width
            {kSensorWidth, kPixels, 0},
            {kSensorWidth, kPixels + 1, -6000},
            {kSensorWidth, d.minimum - 1, -6000},
            {kSensorWidth, 1024, 0},
            // Vantage point 1: against the sensor width, itself at most M.
            {kXOffset, 0, 0},
            {kVantagePoint, 1, 0},
            {kWidth, 1024 + d.step, -6000},
            {kXOffset, d.step, -6000},
            {kWidth, 512, 0},
            {kXOffset, 512, 0},
            {kXOffset, 512 + d.step, -6000},
            {kSensorWidth, 1000, -6000},
            {kSensorWidth, d.mirroredMaximum + 1, -6000},
            {kSensorWidth, d.mirroredMaximum, 0},
            // Vantage point 2: against the frame bound of the sensor height.
            {kSensorWidth, 1024, 0},
            {kXOffset, 0, 0},
            {kVantagePoint, 2, 0},
            {kWidth, rounded + d.step, -6000},
            {kWidth, rounded, 0},
            {kXOffset, d.step, -6000},
            {kWidth, 512, 0},
            {kXOffset, rounded - 512, 0},
            {kXOffset, rounded - 512 + d.step, -6000},
            // Vantage point 3: against the sensor width again.
            {kXOffset, 0, 0},
            {kVantagePoint, 3, 0},
            {kWidth, 1024, 0},
            {kWidth, 1024 + d.step, -6000},
            {kXOffset, d.step, -6000},
        };
        for (const Step& s : steps) EXPECT_EQ(set(s.id, s.value), s.code) << s.id << " := " << s.value;
        EXPECT_EQ(get(kVantagePoint), 3);
        EXPECT_EQ(get(kSensorWidth), 1024);
        EXPECT_EQ(get(kWidth), 1024);
        EXPECT_EQ(get(kXOffset), 0);
    }
}

TEST_F(LineGeometry, WithoutXMirrorTheBufferTakesTheRegionAsItsSensor) {
    start(kLinesTable[0]);
    runtime.clearJournal();
    ASSERT_EQ(set(kXOffset, 64000), 0);
    EXPECT_EQ(designWrites().front(), (Write{process(3, "Buffer_0_SensorWidth"), 3, kUInt, 65024}));
    EXPECT_EQ(set(kXOffset, 64516), -6000);
    EXPECT_EQ(get(kXOffset), 64000);
}

// --- The vertical bounds ---

TEST_F(LineGeometry, WithoutYMirrorHeightAndYOffsetAreBoundedEachAlone) {
    struct Step {
        int32_t id, value, code;
    };
    constexpr Step kSteps[] = {
        {kHeight, 0, -6000},        {kSensorHeight, 0, -6000},  {kHeight, kLines, 0},
        {kYOffset, kLines, 0},      {kHeight, kLines + 1, -6000}, {kYOffset, kLines + 1, -6000},
        {kSensorHeight, kLines, 0}, {kSensorHeight, kLines + 1, -6000},
        {kVantagePoint, 1, 0},      {kHeight, kLines, 0},       {kYOffset, kLines, 0},
        {kVantagePoint, 2, -6000},  // the sum counts again with the mirror
        {kVantagePoint, 3, -6000},
    };
    for (const Line& d : kLinesTable) {
        SCOPED_TRACE(d.name);
        start(d);
        for (const Step& s : kSteps) EXPECT_EQ(set(s.id, s.value), s.code) << s.id << " := " << s.value;
        EXPECT_EQ(get(kVantagePoint), 1);
        EXPECT_EQ(maxima(), (std::vector<int32_t>{d.mirroredMaximum, kLines, 1024, kLines, 0, kLines}));
    }
}

TEST_F(LineGeometry, WithYMirrorTheFrameBufferBoundsTheSensorHeightByTheBitsPerPixel) {
    for (const Line& d : kLinesTable) {
        for (const bool deep : {false, true}) {
            SCOPED_TRACE(std::string(d.name) + (deep ? " 16 bits" : " 8 bits"));
            start(d);
            seedSmallMemory(d);
            ASSERT_EQ(set(kPixelFormat, deep ? format16(d) : format8(d)), 0);
            ASSERT_EQ(set(kHeight, 64), 0);  // within every bound
            const int32_t bound = deep ? d.bound16 : d.bound8;
            for (const int32_t vantagePoint : {2, 3}) {
                SCOPED_TRACE(vantagePoint);
                ASSERT_EQ(set(kVantagePoint, vantagePoint), 0);
                EXPECT_EQ(maxima()[1], bound);
                EXPECT_EQ(set(kSensorHeight, bound + 1), -6000);
                EXPECT_EQ(set(kSensorHeight, bound), 0);
                // Height and y offset share the sensor height.
                EXPECT_EQ(set(kYOffset, 100), 0);
                EXPECT_EQ(set(kHeight, bound - 99), -6000);
                EXPECT_EQ(set(kHeight, bound - 100), 0);
                EXPECT_EQ(set(kYOffset, 101), -6000);
                EXPECT_EQ(set(kSensorHeight, bound - 1), -6000);  // the region no longer fits
                ASSERT_EQ(set(kHeight, 64), 0);
                ASSERT_EQ(set(kYOffset, 0), 0);
            }
        }
    }
}

TEST_F(LineGeometry, ADeeperFormatMovesOnlyThePublishedLimits) {
    for (const Line& d : kLinesTable) {
        SCOPED_TRACE(d.name);
        start(d);
        seedSmallMemory(d);
        ASSERT_EQ(set(kHeight, 64), 0);
        ASSERT_EQ(set(kVantagePoint, 2), 0);
        ASSERT_EQ(set(kSensorHeight, d.bound8), 0);
        ASSERT_EQ(set(kPixelFormat, format16(d)), 0);
        EXPECT_EQ(get(kSensorHeight), d.bound8);
        EXPECT_EQ(maxima()[1], d.bound16);
        EXPECT_EQ(set(kSensorHeight, d.bound8), -6000);
    }
}

// --- The published maxima ---

TEST_F(LineGeometry, EachVantagePointPublishesItsSixMaxima) {
    for (const Line& d : kLinesTable) {
        SCOPED_TRACE(d.name);
        start(d);
        seedSmallMemory(d);
        // Sensor 1024 x 1024, a 512 x 600 region at 64, 100.
        for (const auto& [id, value] : {std::pair{kWidth, 512}, {kXOffset, 64}, {kHeight, 600}, {kYOffset, 100}})
            ASSERT_EQ(set(id, value), 0) << id;
        const int32_t b = d.bound8;
        const int32_t rounded = b / 8 * 8;  // to the design's parallelism of 8
        const std::vector<int32_t> expected[] = {
            {kPixels, kLines, kPixels - 64, kLines, kPixels - 512, kLines},
            {d.mirroredMaximum, kLines, 1024 - 64, kLines, 1024 - 512, kLines},
            {rounded, b, b - 64, 1024 - 100, b - 512, 1024 - 600},
            {rounded, b, 1024 - 64, 1024 - 100, 1024 - 512, 1024 - 600},
        };
        for (int32_t vantagePoint = 0; vantagePoint < 4; ++vantagePoint) {
            ASSERT_EQ(set(kVantagePoint, vantagePoint), 0);
            EXPECT_EQ(maxima(), expected[vantagePoint]) << vantagePoint;
        }
    }
}

// --- Failures ---

TEST_F(LineGeometry, AFailedWriteOrReadRestoresTheCellAndRunsNoUpdater) {
    struct Case {
        const char* path;
        int32_t direction;
        int32_t id, value;
    };
    constexpr Case kCases[] = {
        {"Buffer_0_SensorWidth", T5SIM_ACCESS_SET, kWidth, 2048},
        {"Buffer_0_XLength", T5SIM_ACCESS_SET, kXOffset, 64},
        {"Buffer_0_YMirror", T5SIM_ACCESS_SET, kVantagePoint, 2},
        {"Buffer_0_YLength", T5SIM_ACCESS_SET, kSensorHeight, 2000},
        {"Buffer_0_PixelFormat", T5SIM_ACCESS_SET, kSensorWidth, 2048},
        {"Trigger_Trigger_YLength", T5SIM_ACCESS_SET, kHeight, 600},
        {"ImageHeight_ImageHeight", T5SIM_ACCESS_SET, kYOffset, 100},
        // The sensor sizes read the frame memory at every vantage point.
        {"Buffer_0_LinkPixelSpace_Parallelism", T5SIM_ACCESS_GET, kSensorWidth, 2048},
        {"Buffer_0_DRAM_RamDataWidth", T5SIM_ACCESS_GET, kSensorHeight, 2000},
    };
    for (const Line& d : kLinesTable) {
        SCOPED_TRACE(d.name);
        start(d);
        ASSERT_EQ(set(kVantagePoint, 0), 0);  // publishes the maxima of the start values
        const std::vector<int32_t> published = maxima();
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.path);
            const std::string path = d.banked && std::strstr(c.path, "DRAM_Ram") != nullptr
                                         ? std::string("Buffer_0_DRAM_DRAM_A_0_") + (c.path + 14)
                                         : std::string(c.path);
            const int32_t before = get(c.id);
            fail(path, c.direction, -77);
            EXPECT_EQ(set(c.id, c.value), -77);
            EXPECT_EQ(get(c.id), before);
            EXPECT_EQ(maxima(), published);
        }
        // A memory that cannot be read refuses the sensor sizes, not a width at vantage point 0;
        // the sensor-width limit then stays as published.
        const std::string addressWidth =
            d.banked ? "Buffer_0_DRAM_DRAM_A_0_RamAddressWidth" : "Buffer_0_DRAM_RamAddressWidth";
        fail(addressWidth, T5SIM_ACCESS_GET, -77, 0);
        EXPECT_EQ(set(kWidth, 2048), 0);
        EXPECT_EQ(maxima()[0], published[0]);
        EXPECT_EQ(maxima()[4], kPixels - 2048);
        EXPECT_EQ(set(kSensorWidth, 2048), -77);
        EXPECT_EQ(set(kSensorHeight, 2000), -77);
        fail(addressWidth, T5SIM_ACCESS_GET, 0, 0);
        EXPECT_EQ(set(kSensorWidth, 2048), 0);
        EXPECT_EQ(set(kSensorHeight, 2000), 0);
    }
}

}  // namespace
}  // namespace veko::test::linegeometry_tests
