// Lookup tables of the six line-scan deliverables on the shared machinery with their own
// geometry: the constants, the processing curves at chosen points, element and block access
// with their bounds and rollback, the processing values' limits and the data files.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "LineImageFixture.h"

namespace veko::test::lineimage_tests::linelookuptabletest {
namespace {

// Each test walks over line-scan deliverables, starts one through startTables, and then works on
// the port of its last camera. That start must come first, because the other helpers read the
// deliverable and port it leaves in the fixture. Settings go in through the parameter calls, and
// their effect is checked from two sides: table() reads back the values the library holds, while
// tableWrites() picks the successful table writes out of the runtime's journal. The journal
// accumulates, so tests clear it right before the step whose writes they compare.
constexpr int32_t kEnable = 12030, kType = 110017, kCustomFile = 300000, kSaveFile = 110021;
constexpr int32_t kGray = 300001, kRed = 300009;
constexpr int32_t kGain = 300002, kGamma = 300003, kOffset = 300004, kInvert = 300005;
constexpr int32_t kPixelDepth = 4000, kImplementation = 300006, kInBits = 300007, kOutBits = 300008;
constexpr uint32_t kTop = 65535;

class LineLookupTables : public LineStarted {
protected:
    // Keeps a pointer to the argument, not a copy, so the deliverable must outlive the test's use
    // of it. The port is the last camera's: 0 with one camera, 1 with two.
    const LineDeliverable& startTables(const LineDeliverable& d) {
        startLine(d);
        d_ = &d;
        port_ = d.cameras - 1;
        return d;
    }
    // A gray deliverable has one table, so the channel is ignored there. Otherwise channels 0 to 2
    // map to the consecutive ids 300009 to 300011.
    int32_t valueId(int32_t channel) const { return d_->gray ? kGray : kRed + channel; }
    std::string contentName(size_t content) const {
        return process(port_, std::string("LookupTable_") + d_->lutContents[content] + "_LUTcontent");
    }
    // The record holds the value first and the index second, the reverse of this helper's
    // arguments.
    int32_t setEntry(uint32_t index, uint32_t value, int32_t channel = 0) {
        ArrayElementRecord record{value, index};
        return setRecord(valueId(channel), &record, FG_VALUE_TYPE_ARRAY_ELEMENT, port_);
    }
    // Writes channel 0 only. An empty vector may yield a null data pointer, and a null pointer is
    // a separate error case (-2070), so an empty block points at a dummy word instead.
    int32_t setBlock(uint32_t start, std::vector<uint32_t> values, int32_t elementType = kUInt) {
        uint32_t none = 0;
        ArrayBlockRecord record{elementType, start, static_cast<uint32_t>(values.size()), 0,
                                values.empty() ? &none : values.data()};
        return setRecord(valueId(0), &record, FG_VALUE_TYPE_ARRAY_BLOCK, port_);
    }
    std::vector<uint32_t> table(int32_t channel = 0) {
        // The fill lies above kTop, so an entry that the read leaves untouched cannot pass for a
        // legal table value.
        std::vector<uint32_t> values(d_->lutEntries, 0xdeadbeef);
        ArrayBlockRecord record{kUInt, 0, d_->lutEntries, 0, values.data()};
        EXPECT_EQ(getRecord(valueId(channel), &record, FG_VALUE_TYPE_ARRAY_BLOCK, port_), 0);
        return values;
    }
    // Every lookup-table write of the journal: (name, port, type, start, count).
    struct TableWrite {
        std::string name;
        int32_t port, type;
        uint32_t start, count;
        bool operator==(const TableWrite&) const = default;
    };
    // Calls with a nonzero result are skipped, so an injected failure does not show up here. The
    // list tells which table was written and where, not the values; those need table().
    std::vector<TableWrite> tableWrites() const {
        std::vector<TableWrite> out;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            // Building a std::string from a null pointer is undefined, hence the fallback to an
            // empty name.
            const std::string name = call.name != nullptr ? call.name : "";
            if (std::string(call.function) == "Fg_setParameterWithType" && call.result == 0 &&
                name.find("LUTcontent") != std::string::npos)
                out.push_back({name, call.port, call.type, call.arrayIndex, call.arrayCount});
        }
        return out;
    }
    // One whole-table block per design table of the camera, in the design's order.
    std::vector<TableWrite> wholeTables() const {
        // The comparison with tableWrites() is between vectors, so a different order of the design
        // tables fails just as a missing one does.
        std::vector<TableWrite> out;
        for (size_t t = 0; t < d_->lutContents.size(); ++t)
            out.push_back({contentName(t), port_, FG_VALUE_TYPE_ARRAY_BLOCK, 0, d_->lutEntries});
        return out;
    }
    // The ASSERT macros need a void function and leave only this helper on failure; the calling
    // test carries on with the values set so far.
    void setProcessing(double gain, double gamma, double offset, int32_t invert) {
        ASSERT_EQ(setDouble(kGain, gain, port_), 0);
        ASSERT_EQ(setDouble(kGamma, gamma, port_), 0);
        ASSERT_EQ(setDouble(kOffset, offset, port_), 0);
        ASSERT_EQ(set(kInvert, invert, port_), 0);
    }

    const LineDeliverable* d_ = nullptr;
    int32_t port_ = 0;
    TempDir dir_;
};

TEST_F(LineLookupTables, ConstantsDescribeEachGeometry) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startTables(d);
        EXPECT_EQ(get(kPixelDepth, port_), 16);
        EXPECT_EQ(get(kInBits, port_), d.lutInBits);
        EXPECT_EQ(get(kOutBits, port_), 16);
        EXPECT_EQ(get(kImplementation, port_), 0);
        // The refusal does not depend on the value: kImplementation already reads 0, and setting
        // it to 0 still gives -12.
        for (int32_t id : {kPixelDepth, kInBits, kOutBits, kImplementation}) EXPECT_EQ(set(id, 0, port_), -12);
    }
}

TEST_F(LineLookupTables, ProcessingCurvesAtChosenPoints) {
    struct Point {
        uint32_t input, output;
    };
    // The expected outputs scale the input by its largest value and round to the nearest step of
    // 65535. With 14 bits, input 8192 gives 8192 / 16383 x 65535 = 32769.5001, so 32770. Gamma
    // enters as the exponent 1 / gamma: gamma 2 turns input 1 into sqrt(1 / 16383) x 65535 = 512.
    // Gamma 0 makes the exponent infinite, so anything below full scale falls to 0 and full scale
    // stays at the top. Inversion acts on the output, since gain 0 inverted gives 65535
    // throughout.
    struct Case {
        const char* what;
        double gain, gamma, offset;
        int32_t invert;
        std::vector<Point> fourteen, sixteen;  // by input bits
    } cases[] = {
        {"straight", 1, 1, 0, 0,
         {{0, 0}, {1, 4}, {2, 8}, {8191, 32765}, {8192, 32770}, {16382, 65531}, {16383, 65535}},
         {{0, 0}, {1, 1}, {32768, 32768}, {65535, 65535}}},
        {"inverted", 1, 1, 0, 1, {{0, 65535}, {1, 65531}, {16383, 0}}, {{0, 65535}, {1, 65534}, {65535, 0}}},
        {"gamma 2", 1, 2, 0, 0, {{1, 512}, {4096, 32769}, {8192, 46342}}, {{1, 256}, {16384, 32768}, {32768, 46341}}},
        {"offset -0.5", 1, 1, -0.5, 0, {{0, 0}, {8191, 0}, {8192, 2}}, {{32767, 0}, {32769, 1}}},
        {"gain 2: beyond the top clamps", 2, 1, 0, 0, {{8191, 65531}, {8192, 65535}, {16383, 65535}},
         {{32767, 65534}, {32768, 65535}, {65535, 65535}}},
        {"gain 0", 0, 1, 0, 0, {{0, 0}, {16383, 0}}, {{0, 0}, {65535, 0}}},
        {"gain 0 inverted", 0, 1, 0, 1, {{0, 65535}, {16383, 65535}}, {{0, 65535}, {65535, 65535}}},
        {"gamma 0", 1, 0, 0, 0, {{0, 0}, {16382, 0}, {16383, 65535}}, {{65534, 0}, {65535, 65535}}},
        {"gamma -1: infinity clamps to the top", 1, -1, 0, 0, {{0, 65535}, {8192, 65535}}, {{0, 65535}}},
    };
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startTables(d);
        runtime.clearJournal();
        // Selecting type 3 must write the tables at once, before any processing value is touched.
        ASSERT_EQ(set(kType, 3, port_), 0);
        EXPECT_EQ(tableWrites(), wholeTables());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            setProcessing(c.gain, c.gamma, c.offset, c.invert);
            const std::vector<uint32_t> values = table();
            for (const Point& p : d.lutInBits == 14 ? c.fourteen : c.sixteen)
                EXPECT_EQ(values[p.input], p.output) << p.input;
            // Every channel holds the same curve, and every design table received it whole.
            for (int32_t channel = 1; channel < (d.gray ? 1 : 3); ++channel) EXPECT_EQ(table(channel), values);
        }
        // With type 3 still selected, changing one processing value is enough to write each design
        // table again in full.
        runtime.clearJournal();
        ASSERT_EQ(setDouble(kGain, 1.5, port_), 0);
        EXPECT_EQ(tableWrites(), wholeTables());
    }
}

TEST_F(LineLookupTables, ElementAndBlockBounds) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startTables(d);
        const uint32_t n = d.lutEntries;
        // Taken before the first write, so that the final comparison also catches anything a
        // refused call left behind.
        const std::vector<uint32_t> before = table();
        runtime.clearJournal();
        EXPECT_EQ(setEntry(n - 1, kTop), 0);
        EXPECT_EQ(setEntry(n, 1), -6000);
        EXPECT_EQ(setEntry(0, kTop + 1), -6000);
        // The two refused entries must leave no successful write, neither for the index n nor for
        // the value 65536.
        EXPECT_EQ(tableWrites(), (std::vector<TableWrite>{{contentName(0), port_, FG_VALUE_TYPE_ARRAY_ELEMENT, n - 1, 1}}));
        runtime.clearJournal();
        // With n = 16384, a block of 4 from 16380 ends exactly at the table's end, while one from
        // 16381 would need entry 16384 and is refused. A start of n is refused even for zero
        // entries. The cases run in order on the same table, and the four accepted ones account
        // for the four writes counted below.
        struct Case {
            const char* what;
            uint32_t start;
            std::vector<uint32_t> values;
            int32_t elementType;
            int32_t expected;
        } cases[] = {
            {"reaches the last entry", n - 4, {1, 2, 3, 4}, kUInt, 0},
            {"one beyond the end", n - 3, {1, 2, 3, 4}, kUInt, -6000},
            {"start beyond the end", n, {}, kUInt, -6000},
            {"count beyond the table", 0, std::vector<uint32_t>(n + 1, 1), kUInt, -6000},
            {"the last value above the top", 0, {5, 70000}, kUInt, -6000},
            {"empty block", 0, {}, kUInt, 0},
            {"signed elements", 10, {6, 7}, FG_VALUE_TYPE_INT32, 0},
            {"64-bit elements", 0, {1}, FG_VALUE_TYPE_INT64, -2070},
            {"elements of one-element records", 20, {9}, FG_VALUE_TYPE_ARRAY_ELEMENT, 0},
        };
        for (const Case& c : cases) EXPECT_EQ(setBlock(c.start, c.values, c.elementType), c.expected) << c.what;
        // The refused block {5, 70000} must not leave its valid first value in entry 0. The kTop
        // set earlier in the last entry does not appear, because the first block overwrites it
        // with 4.
        std::vector<uint32_t> expected = before;
        expected[n - 4] = 1, expected[n - 3] = 2, expected[n - 2] = 3, expected[n - 1] = 4;
        expected[10] = 6, expected[11] = 7, expected[20] = 9;
        EXPECT_EQ(table(), expected);
        const std::vector<TableWrite> writes = tableWrites();
        ASSERT_EQ(writes.size(), 4u);  // the empty block is written too
        EXPECT_EQ(writes[1], (TableWrite{contentName(0), port_, FG_VALUE_TYPE_ARRAY_BLOCK, 0, 0}));
        // Reads: an index or block outside the table, or an element type other than 1 and 2.
        ArrayElementRecord element{0, n};
        // Out-of-range reads answer -2070, whereas the same index in a write answers -6000.
        EXPECT_EQ(getRecord(valueId(0), &element, FG_VALUE_TYPE_ARRAY_ELEMENT, port_), -2070);
        element.index = n - 1;
        EXPECT_EQ(getRecord(valueId(0), &element, FG_VALUE_TYPE_ARRAY_ELEMENT, port_), 0);
        EXPECT_EQ(element.value, 4u);
        uint32_t values[4] = {};
        // One-element records are accepted as the element type of a write but refused for a read,
        // so the two directions need their own cases.
        for (const auto& [start, count, type, result] :
             std::vector<std::array<int32_t, 4>>{{static_cast<int32_t>(n) - 4, 4, kUInt, 0},
                                                 {static_cast<int32_t>(n) - 3, 4, kUInt, -2070},
                                                 {0, 1, FG_VALUE_TYPE_INT64, -2070},
                                                 {0, 1, FG_VALUE_TYPE_ARRAY_ELEMENT, -2070}}) {
            ArrayBlockRecord block{type, static_cast<uint32_t>(start), static_cast<uint32_t>(count), 0, values};
            EXPECT_EQ(getRecord(valueId(0), &block, FG_VALUE_TYPE_ARRAY_BLOCK, port_), result) << start << " " << type;
        }
        // Start and count are within the table, which leaves the null pointer as the reason for
        // the refusal.
        ArrayBlockRecord noValues{kUInt, 0, 1, 0, nullptr};
        EXPECT_EQ(setRecord(valueId(0), &noValues, FG_VALUE_TYPE_ARRAY_BLOCK, port_), -2070);
        EXPECT_EQ(getRecord(valueId(0), &noValues, FG_VALUE_TYPE_ARRAY_BLOCK, port_), -2070);
    }
}

TEST_F(LineLookupTables, AFailingTableWriteRestoresTheShadow) {
    for (const char* name : {"Korvid", "Hennox", "Tumbrik"}) {
        SCOPED_TRACE(name);
        const LineDeliverable& d = startTables(deliverable(name));
        // On colour deliverables the single entry goes to the third channel, so the rollback is
        // also checked away from channel 0.
        const int32_t channel = d.gray ? 0 : 2;
        const size_t content = d.gray ? 0 : 2;
        ASSERT_EQ(setBlock(100, {1, 2, 3}), 0);
        const std::vector<uint32_t> before = table(channel);
        ASSERT_EQ(failNextSet(contentName(content)), 0);
        EXPECT_EQ(setEntry(d.lutEntries - 1, 77, channel), -77);
        // setBlock writes channel 0, so the failure is armed on the first table this time. The
        // block covers entries 99 to 103, overlapping the 1, 2, 3 stored at 100 to 102.
        ASSERT_EQ(failNextSet(contentName(0)), 0);
        EXPECT_EQ(setBlock(99, {9, 9, 9, 9, 9}), -77);
        EXPECT_EQ(table(channel), before);
        // For colour, the comparison above covers channel 2 only. Entry 101 of channel 0 must
        // still be 2, not the 9 of the failed block.
        if (!d.gray) { EXPECT_EQ(table(0)[101], 2u); }
    }
}

TEST_F(LineLookupTables, ProcessingValuesAndTheEnableSwitch) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startTables(d);
        const double largest = d.lutEntries;  // 16384.0, 65536.0 in Tumbrik
        // The limit is inclusive and has no tolerance. The next double above 16384 is refused,
        // although it would round back to 16384 in single precision.
        EXPECT_EQ(setDouble(kGain, std::nextafter(largest, 1e9), port_), -6000);
        EXPECT_EQ(setDouble(kGain, largest + 0.1, port_), -6000);
        EXPECT_EQ(setDouble(kGain, -0.0001, port_), -6000);
        ASSERT_EQ(setDouble(kGain, largest, port_), 0);
        EXPECT_EQ(getDouble(kGain, port_), largest);
        EXPECT_EQ(set(kInvert, 2, port_), -6000);
        EXPECT_EQ(setDouble(kOffset, 1.0001, port_), -6000);
        EXPECT_EQ(setDouble(kGamma, -1000.5, port_), -6000);
        // NaN compares false with both limits, so a plain check for too small or too large would
        // let it through.
        for (int32_t id : {kGain, kGamma, kOffset})
            EXPECT_EQ(setDouble(id, std::numeric_limits<double>::quiet_NaN(), port_), -6000) << id;
        EXPECT_EQ(setDouble(kGamma, std::numeric_limits<double>::infinity(), port_), -6000);
        // Under LUT_TYPE_CUSTOM the processing values are only stored.
        ASSERT_EQ(set(kType, 0, port_), 0);
        // Cleared after the type change, so that only writes caused by the two processing values
        // would count.
        runtime.clearJournal();
        ASSERT_EQ(setDouble(kGain, 2.0, port_), 0);
        ASSERT_EQ(set(kInvert, 1, port_), 0);
        EXPECT_EQ(setCalls(), 0u);
        EXPECT_EQ(get(kInvert, port_), 1);
        int32_t status = 0;
        // Tumbrik answers -2070 to the enable parameter in both directions. The loop continues
        // rather than returns, so that deliverables listed after it are still checked.
        if (d.name == std::string("Tumbrik")) {
            get(kEnable, port_, &status);
            EXPECT_EQ(status, -2070);
            EXPECT_EQ(set(kEnable, 1, port_), -2070);
            continue;
        }
        runtime.clearJournal();
        ASSERT_EQ(set(kEnable, 1, port_), 0);
        EXPECT_EQ(designWrites(), (std::vector<DesignWrite>{
                                      {process(port_, "LookupTable_EnableLUT_Value"), port_, kUInt, 1}}));
    }
}

TEST_F(LineLookupTables, DataFilesRoundTripEachGeometry) {
    for (const LineDeliverable& d : lineDeliverables()) {
        SCOPED_TRACE(d.name);
        startTables(d);
        ASSERT_EQ(set(kType, 3, port_), 0);
        // Entries can be set by hand while type 3 is selected. The last value, 13, lands in entry
        // lutEntries - 1, which the file check below looks for.
        ASSERT_EQ(setBlock(d.lutEntries - 3, {11, 12, 13}), 0);
        if (!d.gray) {
            // Value 4242 at index 7 goes into blue alone, so the channels differ and a load that
            // swapped them would be noticed.
            ArrayElementRecord blue{4242, 7};
            ASSERT_EQ(setRecord(valueId(2), &blue, FG_VALUE_TYPE_ARRAY_ELEMENT, port_), 0);
        }
        std::vector<std::vector<uint32_t>> saved;
        for (int32_t channel = 0; channel < (d.gray ? 1 : 3); ++channel) saved.push_back(table(channel));
        const std::string path = dir_.file(std::string(d.name) + ".lut");
        ASSERT_EQ(setText(kSaveFile, path, port_), 0);
        EXPECT_EQ(getText(kSaveFile, port_), path);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string file = text.str();
        // Searching backwards from position 0 can match only there, so this checks that the file
        // begins with the header.
        EXPECT_EQ(file.rfind("# Lut data file v1.1\n", 0), 0u);
        for (const char* section : d.gray ? std::vector<const char*>{"[gray]"}
                                          : std::vector<const char*>{"[red]", "[green]", "[blue]"})
            EXPECT_NE(file.find(section), std::string::npos) << section;
        EXPECT_NE(file.find("nrOfElements=" + std::to_string(d.lutEntries) + ";"), std::string::npos);
        // The leading line break ties the match to the start of a line, so a longer index ending
        // in the same digits cannot satisfy it.
        EXPECT_NE(file.find("\n" + std::to_string(d.lutEntries - 1) + ",13;"), std::string::npos);
        // Under LUT_TYPE_PROCESSING a custom file is only named; LUT_TYPE_CUSTOM loads it.
        ASSERT_EQ(setDouble(kGain, 0.5, port_), 0);
        // The gain change just before recomputed the tables, so the hand-set entries are gone from
        // them. If they are back after the switch to type 0, they came from the file.
        runtime.clearJournal();
        ASSERT_EQ(setText(kCustomFile, path, port_), 0);
        EXPECT_EQ(setCalls(), 0u);
        ASSERT_EQ(set(kType, 0, port_), 0);
        EXPECT_EQ(tableWrites(), wholeTables());
        for (int32_t channel = 0; channel < (d.gray ? 1 : 3); ++channel)
            EXPECT_EQ(table(channel), saved[static_cast<size_t>(channel)]) << channel;
        // A missing file, an unwritable one: the name in effect stays.
        EXPECT_EQ(setText(kCustomFile, dir_.file("missing.lut"), port_), -2076);
        // Failed file operations must not replace the stored name: -2076 for a file that cannot be
        // found, -5001 for a save into a folder that does not exist.
        EXPECT_EQ(getText(kCustomFile, port_), path);
        EXPECT_EQ(setText(kSaveFile, dir_.file("no/such/folder.lut"), port_), -5001);
        EXPECT_EQ(getText(kSaveFile, port_), path);
    }
}

}  // namespace
}  // namespace veko::test::lineimage_tests::linelookuptabletest
