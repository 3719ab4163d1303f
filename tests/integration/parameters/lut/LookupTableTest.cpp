// Lookup tables through the exports of plug-ins started on the simulated board: the tables
// the start computes, the constants, element and block access with their bounds and
// rollback, the processing values, the data files and the access flags of the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"
#include "vsim/tornel5_control.h"

namespace veko::test::lut_tests {
namespace {

constexpr int32_t kEnable = 12030, kType = 110017, kCustomFile = 300000, kSaveFile = 110021;
constexpr int32_t kGray = 300001, kRed = 300009, kGreen = 300010, kBlue = 300011;
constexpr int32_t kGain = 300002, kGamma = 300003, kOffset = 300004, kInvert = 300005;
constexpr int32_t kImplementation = 300006, kInBits = 300007, kOutBits = 300008;
constexpr int32_t kProcessing[] = {kGain, kGamma, kOffset, kInvert};

// Each deliverable's tables, written out here rather than taken from its record.
struct Geometry {
    const char* name;
    uint32_t entries, top;
    int32_t bitsIn, bitsOut;
    bool gray, hasEnable;
    std::vector<const char*> contents;  // design tables of one camera, in write order
    int32_t cameras;
};

const std::vector<const char*> kSix = {"R_0", "G_0", "B_0", "R_1", "G_1", "B_1"};
const std::vector<const char*> kThree = {"R", "G", "B"};
const std::vector<const char*> kOne = {"LookupTable"};

const Geometry kGeometries[] = {
    {"Tovika", 4096, 16383, 12, 14, false, true, kSix, 4},
    {"Melrun", 16384, 65535, 14, 16, false, true, kThree, 4},
    {"Pashel", 16384, 65535, 14, 16, true, true, kOne, 4},
    {"Zumbrel", 16384, 16383, 14, 14, false, false, kThree, 2},
    {"Ostavin", 16384, 65535, 14, 16, false, true, kThree, 2},
    {"Jerrik", 16384, 65535, 14, 16, true, true, kOne, 2},
    {"Nobrath", 16384, 16383, 14, 14, false, false, kThree, 1},
    {"Ivotek", 16384, 65535, 14, 16, false, true, kThree, 1},
    {"Yarrowin", 65536, 65535, 16, 16, true, false, kOne, 1},
};

// Two line-scan deliverables, for the tests of what both sensor families share.
const Geometry kLineGeometries[] = {
    {"Korvid", 16384, 65535, 14, 16, false, true, kThree, 4},
    {"Tumbrik", 65536, 65535, 16, 16, true, false, kOne, 1},
};

const Geometry& geometry(const std::string& name) {
    for (const auto& list : {std::span<const Geometry>(kGeometries), std::span<const Geometry>(kLineGeometries)})
        for (const Geometry& g : list)
            if (name == g.name) return g;
    throw std::runtime_error("no such deliverable");
}

std::string tableName(int32_t camera, const char* content) {
    return "Device1_Process" + std::to_string(camera) + "_LookupTable_" + content + "_LUTcontent";
}

// One design write of an array record, from the journal.
struct ArrayWrite {
    std::string name;
    int32_t port, type;
    uint32_t start, count;
    int32_t elementType;
    std::vector<uint32_t> values;
};

class LookupTables : public Started {
protected:
    const Geometry& startAs(const char* name) {
        start(name);
        g_ = &geometry(name);
        return *g_;
    }
    int32_t valueId(int32_t channel) const { return g_->gray ? kGray : kRed + channel; }

    int32_t setRecord(int32_t id, const void* record, int32_t type, int32_t port = 0) {
        return api().Fg_setParameterWithType(applet_->handle(), id, record, port, type);
    }
    int32_t getRecord(int32_t id, void* record, int32_t type, int32_t port = 0) {
        return api().Fg_getParameterWithType(applet_->handle(), id, record, port, type);
    }
    int32_t setText(int32_t id, const std::string& text, int32_t port = 0) {
        return api().Fg_setParameterWithType(applet_->handle(), id, text.c_str(), port, FG_VALUE_TYPE_STRING);
    }
    std::string getText(int32_t id, int32_t port = 0) {
        char text[4096] = {};
        EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, text, port, FG_VALUE_TYPE_STRING), 0);
        return text;
    }
    int32_t setEntry(int32_t id, uint32_t index, uint32_t value, int32_t port = 0) {
        ArrayElementRecord record{value, index};
        return setRecord(id, &record, FG_VALUE_TYPE_ARRAY_ELEMENT, port);
    }
    int32_t setBlock(int32_t id, uint32_t start, std::vector<uint32_t> values, int32_t elementType = kUInt,
                     int32_t port = 0) {
        uint32_t none = 0;  // an empty block still names its values
        ArrayBlockRecord record{elementType, start, static_cast<uint32_t>(values.size()), 0,
                                values.empty() ? &none : values.data()};
        return setRecord(id, &record, FG_VALUE_TYPE_ARRAY_BLOCK, port);
    }
    // The whole table of a channel, read as one block.
    std::vector<uint32_t> table(int32_t channel = 0, int32_t port = 0) {
        std::vector<uint32_t> values(g_->entries, 0xdeadbeef);
        ArrayBlockRecord record{kUInt, 0, g_->entries, 0, values.data()};
        EXPECT_EQ(getRecord(valueId(channel), &record, FG_VALUE_TYPE_ARRAY_BLOCK, port), 0);
        return values;
    }
    std::vector<ArrayWrite> arrayWrites() const {
        std::vector<ArrayWrite> found;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            const std::string name = call.name != nullptr ? call.name : "";
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0 ||
                name.find("LUTcontent") == std::string::npos)
                continue;
            ArrayWrite write{name, call.port, call.type, call.arrayIndex, call.arrayCount, call.elementType, {}};
            write.values.resize(call.valueSize / sizeof(uint32_t));
            if (call.valueSize > 0) std::memcpy(write.values.data(), call.value, write.values.size() * sizeof(uint32_t));
            found.push_back(std::move(write));
        }
        return found;
    }
    int32_t access(int32_t id, int32_t port = 0) {
        const auto nodes = testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), port));
        for (const auto& w : nodes)
            if (w.node->type != PARAMETER_INFO_CATEGORY && w.node->id == id) return w.node->access;
        ADD_FAILURE() << "no node " << id;
        return -1;
    }
    void failSet(const std::string& name, uint32_t nth, int32_t code) {
        runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(name.c_str(),
                                                                                          T5SIM_ACCESS_SET, nth, code);
    }
    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    const Geometry* g_ = nullptr;
    TempDir dir_;
};

TEST_F(LookupTables, TheStartWritesTheStraightLineOfEachGeometryToEveryDesignTable) {
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(g.name);
        startAs(g.name);
        // entry(i) = trunc(i / (N - 1) * top + 0.5): identity where in and out bits agree.
        const auto expected = [&](uint32_t i) {
            return static_cast<uint32_t>(static_cast<double>(i) / (g.entries - 1) * g.top + 0.5);
        };
        const std::vector<uint32_t> values = table(0, g.cameras - 1);
        for (uint32_t i : {0u, 1u, 2u, g.entries / 2 - 1, g.entries / 2, g.entries - 2, g.entries - 1})
            EXPECT_EQ(values[i], expected(i)) << i;
        if (g.bitsIn == g.bitsOut) { EXPECT_EQ(values[12345 % g.entries], 12345 % g.entries); }
        // Every camera writes each of its design tables once, whole, in the design's order.
        const std::vector<ArrayWrite> writes = arrayWrites();
        ASSERT_EQ(writes.size(), g.contents.size() * static_cast<size_t>(g.cameras));
        for (int32_t c = 0; c < g.cameras; ++c) {
            for (size_t t = 0; t < g.contents.size(); ++t) {
                const ArrayWrite& w = writes[static_cast<size_t>(c) * g.contents.size() + t];
                EXPECT_EQ(w.name, tableName(c, g.contents[t]));
                EXPECT_EQ(w.port, c);
                EXPECT_EQ(w.type, FG_VALUE_TYPE_ARRAY_BLOCK);
                EXPECT_EQ(w.elementType, kUInt);
                EXPECT_EQ(w.start, 0u);
                EXPECT_EQ(w.values, values);
            }
        }
    }
}

TEST_F(LookupTables, ConstantsDescribeTheGeometryAndAreReadOnly) {
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(g.name);
        startAs(g.name);
        const int32_t port = g.cameras - 1;
        EXPECT_EQ(get(kImplementation, port), 0);
        EXPECT_EQ(get(kInBits, port), g.bitsIn);
        EXPECT_EQ(get(kOutBits, port), g.bitsOut);
        for (int32_t id : {kImplementation, kInBits, kOutBits}) EXPECT_EQ(set(id, 0, port), -12);
    }
}

TEST_F(LookupTables, OneElementAtTheBoundsOfEachGeometry) {
    for (const char* name : {"Tovika", "Zumbrel", "Melrun", "Yarrowin"}) {
        SCOPED_TRACE(name);
        const Geometry& g = startAs(name);
        const int32_t id = valueId(g.gray ? 0 : 2);
        runtime.clearJournal();
        EXPECT_EQ(setEntry(id, g.entries - 1, g.top), 0);
        EXPECT_EQ(setEntry(id, g.entries, 1), -6000);
        EXPECT_EQ(setEntry(id, 0, g.top + 1), -6000);
        ArrayElementRecord record{0, g.entries - 1};
        EXPECT_EQ(getRecord(id, &record, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
        EXPECT_EQ(record.value, g.top);
        record.index = g.entries;
        EXPECT_EQ(getRecord(id, &record, FG_VALUE_TYPE_ARRAY_ELEMENT), -2070);
        EXPECT_EQ(table(g.gray ? 0 : 2)[0], 0u);  // the refused value changed nothing
        // The accepted element went to each design table of its channel, as one element.
        const std::vector<ArrayWrite> writes = arrayWrites();
        const size_t perChannel = g.contents.size() == 6 ? 2 : 1;
        ASSERT_EQ(writes.size(), perChannel);
        for (const ArrayWrite& w : writes) {
            EXPECT_EQ(w.type, FG_VALUE_TYPE_ARRAY_ELEMENT);
            EXPECT_EQ(w.start, g.entries - 1);
            EXPECT_EQ(w.values, std::vector<uint32_t>{g.top});
        }
        EXPECT_EQ(writes[0].name, tableName(0, g.contents[g.gray ? 0 : 2]));
        if (perChannel == 2) { EXPECT_EQ(writes[1].name, tableName(0, "B_1")); }
    }
}

TEST_F(LookupTables, BlockBoundsElementTypesAndValues) {
    const Geometry& g = startAs("Tovika");
    const std::vector<uint32_t> before = table();
    struct Case {
        const char* what;
        uint32_t start, count;
        int32_t elementType;
        int32_t expected;
    };
    const Case cases[] = {
        {"reaches the last entry", 4000, 96, kUInt, 0},
        {"one beyond the end", 4000, 97, kUInt, -6000},
        {"start beyond the end", 4096, 0, kUInt, -6000},
        {"count beyond the table", 0, 4097, kUInt, -6000},
        {"empty block", 0, 0, kUInt, 0},
        {"signed elements", 10, 2, FG_VALUE_TYPE_INT32, 0},
        {"64-bit elements", 0, 1, FG_VALUE_TYPE_INT64, -2070},
        {"double elements", 0, 1, FG_VALUE_TYPE_DOUBLE, -2070},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> values(c.count, 7);
        EXPECT_EQ(setBlock(kRed, c.start, values, c.elementType), c.expected) << c.what;
    }
    std::vector<uint32_t> expected = before;
    std::fill(expected.begin() + 4000, expected.end(), 7u);
    expected[10] = expected[11] = 7;
    EXPECT_EQ(table(), expected);
    // A block whose last value is above the top changes nothing.
    EXPECT_EQ(setBlock(kRed, 0, {1, 2, g.top + 1}), -6000);
    EXPECT_EQ(table(), expected);
    // Null values: refused by the setter and the getter.
    ArrayBlockRecord empty{kUInt, 0, 1, 0, nullptr};
    EXPECT_EQ(setRecord(kRed, &empty, FG_VALUE_TYPE_ARRAY_BLOCK), -2070);
    EXPECT_EQ(getRecord(kRed, &empty, FG_VALUE_TYPE_ARRAY_BLOCK), -2070);
    // Getters: the same bounds with -2070, and only 32-bit element types.
    std::vector<uint32_t> out(97);
    for (auto [start, count, type] : {std::tuple{4000u, 97u, kUInt}, {4096u, 0u, kUInt}, {0u, 1u, 3}, {0u, 1u, 5},
                                      {0u, 1u, 0x1002}}) {
        ArrayBlockRecord record{type, start, count, 0, out.data()};
        EXPECT_EQ(getRecord(kRed, &record, FG_VALUE_TYPE_ARRAY_BLOCK), -2070) << start << " " << count << " " << type;
    }
    ArrayBlockRecord last{FG_VALUE_TYPE_INT32, 4000, 96, 0, out.data()};
    EXPECT_EQ(getRecord(kRed, &last, FG_VALUE_TYPE_ARRAY_BLOCK), 0);
    EXPECT_EQ(out[95], 7u);
}

TEST_F(LookupTables, ABlockOfElementRecordTypeIsStoredAndReachesTheDesignAsUnsigned) {
    startAs("Melrun");
    runtime.clearJournal();
    EXPECT_EQ(setBlock(kGreen, 5, {11, 12, 13}, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
    const std::vector<uint32_t> green = table(1);
    EXPECT_EQ(std::vector<uint32_t>(green.begin() + 5, green.begin() + 8), (std::vector<uint32_t>{11, 12, 13}));
    const std::vector<ArrayWrite> writes = arrayWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].name, tableName(0, "G"));
    EXPECT_EQ(writes[0].elementType, kUInt);
    EXPECT_EQ(writes[0].values, (std::vector<uint32_t>{11, 12, 13}));
}

TEST_F(LookupTables, AFailedDesignWriteRestoresTheEntries) {
    startAs("Tovika");
    const std::vector<uint32_t> before = table(0, 1);
    // The second design table of red fails: R_0 is written, the shadow goes back.
    failSet(tableName(1, "R_1"), 1, -2072);
    EXPECT_EQ(setBlock(kRed, 100, {1, 2, 3}, kUInt, 1), -2072);
    EXPECT_EQ(table(0, 1), before);
    failSet(tableName(1, "R_1"), 1, -2072);
    EXPECT_EQ(setEntry(kRed, 7, 9, 1), -2072);
    EXPECT_EQ(table(0, 1), before);
    // The next write passes again.
    EXPECT_EQ(setEntry(kRed, 7, 9, 1), 0);
    EXPECT_EQ(table(0, 1)[7], 9u);
}

TEST_F(LookupTables, ProcessingValuesRecomputeTheTablesUnderTheProcessingType) {
    const Geometry& g = startAs("Tovika");
    EXPECT_EQ(setDouble(kGain, 2.0), 0);
    std::vector<uint32_t> red = table();
    EXPECT_EQ(red[2046], 16371u);
    EXPECT_EQ(red[2048], 16383u);
    EXPECT_EQ(table(2), red);  // every channel the same curve
    EXPECT_EQ(setDouble(kGamma, 2.2), 0);
    EXPECT_EQ(setDouble(kGain, 1.0), 0);
    EXPECT_EQ(table()[1], 374u);
    EXPECT_EQ(set(kInvert, 1), 0);
    EXPECT_EQ(table()[4095], 0u);
    EXPECT_EQ(set(kInvert, 0), 0);
    EXPECT_EQ(setDouble(kGamma, 1.0), 0);
    EXPECT_EQ(setDouble(kOffset, -0.5), 0);
    EXPECT_EQ(table()[4095], 8192u);
    // Ranges: the gain up to the table's size; NaN and infinity never.
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<int32_t, double> refused[] = {{kGain, 4096.5},   {kGain, -0.1},    {kGain, std::nan("")},
                                                  {kOffset, 1.5},   {kOffset, std::nan("")}, {kGamma, 1000.5},
                                                  {kGamma, inf},    {kGamma, -inf}};
    for (auto [id, value] : refused) EXPECT_EQ(setDouble(id, value), -6000) << id << " " << value;
    EXPECT_EQ(set(kInvert, 2), -6000);
    EXPECT_EQ(getDouble(kGain), 1.0);
    EXPECT_EQ(getDouble(kOffset), -0.5);
    EXPECT_EQ(setDouble(kGain, 4096.0), 0);
    EXPECT_EQ(table()[2049], g.top);
    startAs("Yarrowin");
    EXPECT_EQ(setDouble(kGain, 65536.0), 0);
}

TEST_F(LookupTables, UnderTheCustomTypeProcessingValuesAreOnlyStored) {
    startAs("Zumbrel");
    EXPECT_EQ(set(kType, 0), 0);
    runtime.clearJournal();
    EXPECT_EQ(setDouble(kGain, 2.0), 0);
    EXPECT_EQ(getDouble(kGain), 2.0);
    EXPECT_TRUE(arrayWrites().empty());
    EXPECT_EQ(table()[8191], 8191u);
    EXPECT_EQ(set(kType, 3), 0);
    EXPECT_EQ(table()[8191], 16382u);
    EXPECT_EQ(arrayWrites().size(), 3u);
}

TEST_F(LookupTables, AFailedTableWriteRestoresTheProcessingValueButKeepsTheComputedTables) {
    startAs("Tovika");
    failSet(tableName(0, "R_1"), 1, -2072);
    runtime.clearJournal();
    EXPECT_EQ(setDouble(kGain, 2.0), -2072);
    EXPECT_EQ(getDouble(kGain), 1.0);
    EXPECT_EQ(table()[2048], 16383u);  // computed before the failing write
    std::vector<std::string> names;
    for (const ArrayWrite& w : arrayWrites()) names.push_back(w.name);
    EXPECT_EQ(names, (std::vector<std::string>{tableName(0, "R_0"), tableName(0, "G_0"), tableName(0, "B_0")}));
}

// A gamma set whose k-th table write fails: the channels whose tables were written before
// it keep the new curve, the failing one and those after it their previous contents, so the
// tables read back are the ones the design holds.
TEST_F(LookupTables, AFailedTableWriteLeavesTheShadowAsTheDesignHoldsIt) {
    struct Case {
        const char* name;
        const char* failing;
        int32_t newChannels;  // channels before the failing one
    };
    const Case cases[] = {{"Tovika", "G_0", 1}, {"Melrun", "R", 0}, {"Melrun", "B", 2}, {"Pashel", "LookupTable", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.failing);
        const Geometry& g = startAs(c.name);
        const int32_t channels = g.gray ? 1 : 3;
        std::vector<std::vector<uint32_t>> before, after;
        for (int32_t ch = 0; ch < channels; ++ch) before.push_back(table(ch));
        ASSERT_EQ(setDouble(kGamma, 2.0), 0);
        for (int32_t ch = 0; ch < channels; ++ch) after.push_back(table(ch));
        ASSERT_EQ(setDouble(kGamma, 1.0), 0);
        failSet(tableName(0, c.failing), 1, -2072);
        EXPECT_EQ(setDouble(kGamma, 2.0), -2072);
        EXPECT_EQ(getDouble(kGamma), 1.0);
        for (int32_t ch = 0; ch < channels; ++ch)
            EXPECT_EQ(table(ch) == (ch < c.newChannels ? after : before)[static_cast<size_t>(ch)], true) << ch;
    }
}

TEST_F(LookupTables, SavedTablesLoadBackInEveryFormat) {
    for (const char* name : {"Tovika", "Pashel", "Yarrowin"}) {
        SCOPED_TRACE(name);
        const Geometry& g = startAs(name);
        const std::string file = dir_.file(std::string(name) + ".lut");
        EXPECT_EQ(setDouble(kGamma, 2.2), 0);
        const int32_t channels = g.gray ? 1 : 3;
        std::vector<std::vector<uint32_t>> saved;
        for (int32_t c = 0; c < channels; ++c) {
            EXPECT_EQ(setEntry(valueId(c), 3, static_cast<uint32_t>(100 + c)), 0);
            saved.push_back(table(c));
        }
        EXPECT_EQ(setText(kSaveFile, file), 0);
        EXPECT_EQ(getText(kSaveFile), file);
        const std::string text = readFile(file);
        EXPECT_EQ(text.rfind(g.gray ? "# Lut data file v1.1\n\n\n\n[gray]\n\nid=3;\n" : "# Lut data file v1.1\n\n[red]\n\nid=0;\n", 0), 0u);
        // Other tables now; the load under the custom type brings the saved ones back.
        EXPECT_EQ(setDouble(kGamma, 1.0), 0);
        EXPECT_EQ(setText(kCustomFile, file), 0);  // stored only under the processing type
        EXPECT_NE(table(0), saved[0]);
        runtime.clearJournal();
        EXPECT_EQ(set(kType, 0), 0);
        for (int32_t c = 0; c < channels; ++c) EXPECT_EQ(table(c), saved[static_cast<size_t>(c)]) << c;
        // Each design table received its own channel's section.
        for (const ArrayWrite& w : arrayWrites()) {
            const size_t content =
                std::find_if(g.contents.begin(), g.contents.end(),
                             [&](const char* t) { return w.name == tableName(0, t); }) - g.contents.begin();
            ASSERT_LT(content, g.contents.size()) << w.name;
            EXPECT_EQ(w.values, saved[g.gray ? 0 : content % 3]) << w.name;
        }
        // The same name again under the custom type loads it again.
        EXPECT_EQ(setEntry(valueId(0), 3, 1), 0);
        EXPECT_EQ(setText(kCustomFile, file), 0);
        EXPECT_EQ(table(0)[3], 100u);
    }
}

TEST_F(LookupTables, FileRulingsShownOnSmallFiles) {
    const Geometry& g = startAs("Pashel");
    const std::vector<uint32_t> start = table();
    const auto grayFile = [&](const std::string& name, const std::string& count, const std::string& lines) {
        const std::string path = dir_.file(name);
        writeFile(path, "# Lut data file v1.1\n\n\n\n[gray]\n\nid=3;\nnrOfElements=" + count +
                            ";\nformat=0;\nnumber=0;\n" + lines);
        return path;
    };
    ASSERT_EQ(set(kType, 0), 0);
    // 100 entries change entries 0 to 99 only.
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += std::to_string(i) + ",5;\n";
    EXPECT_EQ(setText(kCustomFile, grayFile("100.lut", "100", lines)), 0);
    std::vector<uint32_t> expected = start;
    std::fill_n(expected.begin(), 100, 5u);
    EXPECT_EQ(table(), expected);
    // Refused, with the tables as they were and the stored name back: a value above the
    // top, a negative one, a count beyond any table, a missing token, no such section; and
    // a file that does not hold what it counts: a gap ("12,7;" is entry 12, never entry 2),
    // one line under a whole table's count, an index beyond the count, one given twice.
    const std::string previous = getText(kCustomFile);
    const std::pair<const char*, std::string> refused[] = {
        {"12.lut", grayFile("12.lut", "13", "0,1;\n1,1;\n12,7;\n3,1;\n")},
        {"short.lut", grayFile("short.lut", std::to_string(g.entries), "0,1;\n")},
        {"beyond.lut", grayFile("beyond.lut", "2", "0,1;\n1,1;\n2,1;\n")},
        {"twice.lut", grayFile("twice.lut", "2", "0,1;\n0,2;\n")},
        {"top.lut", grayFile("top.lut", "1", "0," + std::to_string(g.top + 1) + ";\n")},
        {"negative.lut", grayFile("negative.lut", "1", "0,-1;\n")},
        {"count.lut", grayFile("count.lut", "70000", "0,1;\n")},
        {"token.lut", grayFile("token.lut", "2", "0,1;\n1,")},
    };
    for (const auto& [what, path] : refused) {
        EXPECT_EQ(setText(kCustomFile, path), -5001) << what;
        EXPECT_EQ(table(), expected) << what;
        EXPECT_EQ(getText(kCustomFile), previous) << what;
    }
    const std::string colour = dir_.file("colour.lut");
    writeFile(colour, "# Lut data file v1.1\n\n[red]\n\nid=0;\nnrOfElements=1;\n0,1;\n");
    EXPECT_EQ(setText(kCustomFile, colour), -5001);
    // No such file: -2076; a directory is no file either.
    EXPECT_EQ(setText(kCustomFile, dir_.file("none.lut")), -2076);
    EXPECT_EQ(setText(kCustomFile, dir_.path()), -2076);
    EXPECT_EQ(getText(kCustomFile), previous);
    EXPECT_EQ(table(), expected);
}

// A saved file cut inside its last number, or with a NUL inside a middle line, is damaged:
// refused with the tables and the design as they were, in both sensor families. The same
// file cut after its last ";", or with CR LF line ends, loads whole.
TEST_F(LookupTables, DamagedDataFilesAreRefusedInBothFamilies) {
    struct Damage {
        const char* what;
        std::string (*apply)(std::string);
        int32_t expected;
    };
    const Damage damages[] = {
        {"cut inside the last number", [](std::string t) { return t.substr(0, t.size() - 3); }, -5001},
        {"NUL inside a middle line",
         [](std::string t) {
             t[t.find(';', t.size() / 2) - 1] = '\0';
             return t;
         },
         -5001},
        {"cut after the last ';'", [](std::string t) { return t.substr(0, t.size() - 1); }, 0},
        // Built in one pass: an insert per line moves the whole rest of the text each time,
        // which the thread checker's memmove check makes take half a minute.
        {"CR LF line ends",
         [](std::string t) {
             std::string crlf;
             crlf.reserve(t.size() + t.size() / 8);
             size_t from = 0;
             for (size_t at = t.find('\n'); at != std::string::npos; from = at + 1, at = t.find('\n', from))
                 crlf.append(t, from, at - from).append("\r\n");
             return crlf.append(t, from);
         },
         0},
    };
    for (const char* name : {"Melrun", "Pashel", "Korvid", "Tumbrik"}) {
        SCOPED_TRACE(name);
        const Geometry& g = startAs(name);
        const int32_t channels = g.gray ? 1 : 3;
        const auto tables = [&] {
            std::vector<std::vector<uint32_t>> all;
            for (int32_t c = 0; c < channels; ++c) all.push_back(table(c));
            return all;
        };
        const std::string file = dir_.file(std::string(name) + ".lut");
        ASSERT_EQ(setText(kSaveFile, file), 0);
        const std::string text = readFile(file);
        ASSERT_EQ(text.substr(text.size() - 7), std::to_string(g.top) + ";\n");
        const auto saved = tables();
        // Other tables in effect, then the custom type with no file yet.
        ASSERT_EQ(setDouble(kGamma, 2.2), 0);
        ASSERT_EQ(set(kType, 0), 0);
        for (const Damage& d : damages) {
            SCOPED_TRACE(d.what);
            const auto before = tables();
            const std::string damaged = dir_.file(std::string(name) + "-damaged.lut");
            writeFile(damaged, d.apply(text));
            runtime.clearJournal();
            EXPECT_EQ(setText(kCustomFile, damaged), d.expected);
            EXPECT_EQ(tables() == (d.expected == 0 ? saved : before), true);
            if (d.expected != 0) { EXPECT_TRUE(arrayWrites().empty()); }
        }
    }
}

TEST_F(LookupTables, AFileLongerThanTheTableFillsItWhole) {
    const Geometry& g = startAs("Tovika");
    std::string sections;
    for (const char* section : {"[red]", "[green]", "[blue]"}) {
        sections += std::string(section) + "\n\nid=0;\nnrOfElements=5000;\nformat=0;\nnumber=0;\n";
        for (int i = 0; i < 5000; ++i) sections += std::to_string(i) + "," + std::to_string(i % 100) + ";\n";
    }
    const std::string file = dir_.file("long.lut");
    writeFile(file, "# Lut data file v1.1\n\n" + sections);
    EXPECT_EQ(setText(kCustomFile, file), 0);
    EXPECT_EQ(set(kType, 0), 0);
    const std::vector<uint32_t> red = table();
    EXPECT_EQ(red.size(), g.entries);
    EXPECT_EQ(red[4095], 95u);
    EXPECT_EQ(red[150], 50u);
}

TEST_F(LookupTables, TypeAndFileNamesAndTheirFailures) {
    startAs("Tovika");
    // The custom type without a file name: stored, nothing loaded or written.
    runtime.clearJournal();
    EXPECT_EQ(set(kType, 0), 0);
    EXPECT_EQ(get(kType), 0);
    EXPECT_TRUE(arrayWrites().empty());
    EXPECT_EQ(set(kType, 3), 0);
    EXPECT_EQ(set(kType, 1), -6000);
    // A missing file under the custom type: the type stays.
    EXPECT_EQ(setText(kCustomFile, dir_.file("none.lut")), 0);  // stored only under type 3
    EXPECT_EQ(set(kType, 0), -2076);
    EXPECT_EQ(get(kType), 3);
    // Saving: an empty name writes nothing; a folder that does not exist gives -5001 and the
    // stored name returns; the file there before is kept whole when a save fails.
    const std::string good = dir_.file("good.lut");
    EXPECT_EQ(setText(kSaveFile, good), 0);
    const std::string saved = readFile(good);
    EXPECT_EQ(setText(kSaveFile, ""), 0);
    EXPECT_EQ(getText(kSaveFile), "");
    EXPECT_EQ(setText(kSaveFile, good), 0);
    EXPECT_EQ(setText(kSaveFile, dir_.file("none/bad.lut")), -5001);
    EXPECT_EQ(getText(kSaveFile), good);
    EXPECT_EQ(setText(kSaveFile, dir_.path()), -5001);
    EXPECT_EQ(readFile(good), saved);
}

TEST_F(LookupTables, AccessFlagsFollowEnableAndType) {
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(g.name);
        startAs(g.name);
        const int32_t port = g.cameras - 1;
        const auto processing = [&] {
            std::vector<int32_t> flags;
            for (int32_t id : kProcessing) flags.push_back(access(id, port));
            return flags;
        };
        const std::vector<int32_t> writable(4, 7), readOnly(4, 1);
        // After the defaults pass: enable 0 (where it exists), type 3.
        EXPECT_EQ(processing(), g.hasEnable ? readOnly : writable);
        EXPECT_EQ(access(kCustomFile, port), 1);
        if (g.hasEnable) {
            EXPECT_EQ(set(kEnable, 1, port), 0);
            EXPECT_EQ(processing(), writable);
            EXPECT_EQ(set(kEnable, 0, port), 0);
            EXPECT_EQ(processing(), readOnly);
            EXPECT_EQ(set(kEnable, 2, port), -6000);
            EXPECT_EQ(set(kEnable, 1, port), 0);
        }
        EXPECT_EQ(set(kType, 0, port), 0);
        EXPECT_EQ(processing(), readOnly);
        EXPECT_EQ(access(kCustomFile, port), 7);
        // A failed load changes no flag.
        EXPECT_EQ(setText(kCustomFile, "", port), 0);
        EXPECT_EQ(set(kType, 3, port), 0);
        EXPECT_EQ(processing(), writable);
        EXPECT_EQ(access(kCustomFile, port), 1);
        ASSERT_EQ(setText(kCustomFile, dir_.file("none.lut"), port), 0);
        EXPECT_EQ(set(kType, 0, port), -2076);
        EXPECT_EQ(processing(), writable);
        EXPECT_EQ(access(kCustomFile, port), 1);
        // The other ports keep their own flags.
        if (g.cameras > 1) { EXPECT_EQ(access(kCustomFile, 0), 1); }
    }
}

TEST_F(LookupTables, AFailedEnableWriteRestoresTheValueButKeepsTheFlags) {
    startAs("Melrun");
    EXPECT_EQ(set(kEnable, 1, 2), 0);
    const auto enableWrites = writes("LookupTable_EnableLUT_Value");
    ASSERT_FALSE(enableWrites.empty());
    EXPECT_EQ(enableWrites.back(), (std::pair<int32_t, uint32_t>{2, 1}));
    EXPECT_EQ(set(kEnable, 0, 2), 0);
    failSet("Device1_Process2_LookupTable_EnableLUT_Value", 1, -2072);
    EXPECT_EQ(set(kEnable, 1, 2), -2072);
    EXPECT_EQ(get(kEnable, 2), 0);
    EXPECT_EQ(access(kGain, 2), 7);  // as computed for the refused value
}

// Configuration files carry the custom table's file name; a load judges it only where the
// type reads the file.
class LookupTableLoads : public LookupTables {
protected:
    int32_t save(const std::string& file) { return api().Fg_saveConfig(applet_->handle(), file.c_str()); }
    int32_t load(const std::string& file) {
        log_.clear();
        return api().Fg_loadConfig(applet_->handle(), file.c_str());
    }
    // The level-2 lines of the last load that refuse the key in the section with the code.
    size_t refusals(const std::string& key, const std::string& section, int32_t code) const {
        size_t found = 0;
        for (const std::string& line : loggedLines(lumivrel_, 2))
            if (line.find(key + "=") != std::string::npos && line.find(section) != std::string::npos &&
                line.find(std::to_string(code)) != std::string::npos)
                ++found;
        return found;
    }

    Dispatcher log_;  // before any start, so that the applets' loggers reach it
    Library lumivrel_{std::string(VEKO_BIN_DIR) + "/liblumivrel.so"};
};

// Under the processing type the name is only stored: whatever its file, it loads back, and the
// switch to the custom type then answers on the loaded object as on the saved one.
TEST_F(LookupTableLoads, UnderTheProcessingTypeTheNameLoadsBackWhateverItsFile) {
    startAs("Tovika");
    const std::string unreadable = dir_.file("unreadable.lut");
    writeFile(unreadable, "no table\n");
    const std::string names[] = {dir_.file("later.lut"), unreadable};  // ports 0 and 1
    const int32_t switchAnswers[] = {-2076, -5001};
    for (int32_t port = 0; port < 2; ++port) ASSERT_EQ(setText(kCustomFile, names[port], port), 0);
    const std::string file = dir_.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    for (int32_t port = 0; port < 2; ++port) EXPECT_EQ(set(kType, 0, port), switchAnswers[port]) << port;

    startAs("Tovika");
    ASSERT_EQ(load(file), 0);
    EXPECT_TRUE(loggedLines(lumivrel_, 2).empty());
    for (int32_t port = 0; port < 2; ++port) {
        SCOPED_TRACE(port);
        EXPECT_EQ(getText(kCustomFile, port), names[port]);
        EXPECT_EQ(get(kType, port), 3);
        EXPECT_EQ(set(kType, 0, port), switchAnswers[port]);
        EXPECT_EQ(get(kType, port), 3);
    }
}

// Under the custom type a file gone missing and one that no longer reads are refused alike:
// name and type keep their values before the load, each refusal said at level 2, the table
// left as it was.
TEST_F(LookupTableLoads, UnderTheCustomTypeAMissingOrUnreadableFileRefusesNameAndType) {
    startAs("Tovika");
    const std::string names[] = {dir_.file("gone.lut"), dir_.file("damaged.lut")};  // ports 0 and 1
    const int32_t codes[] = {-2076, -5001};
    const char* const sections[] = {"[Port A]", "[Port B]"};
    for (int32_t port = 0; port < 2; ++port) {
        ASSERT_EQ(setText(kSaveFile, names[port], port), 0);
        ASSERT_EQ(setText(kCustomFile, names[port], port), 0);
        ASSERT_EQ(set(kType, 0, port), 0);
    }
    const std::string file = dir_.file("camera.qvh");
    ASSERT_EQ(save(file), 0);
    ASSERT_EQ(std::remove(names[0].c_str()), 0);
    writeFile(names[1], readFile(names[1]).substr(0, 100));

    startAs("Tovika");
    const std::string before = dir_.file("before.lut");
    std::vector<std::vector<uint32_t>> tables;
    for (int32_t port = 0; port < 2; ++port) {
        ASSERT_EQ(setText(kCustomFile, before, port), 0);
        tables.push_back(table(0, port));
    }
    ASSERT_EQ(load(file), 0);
    for (int32_t port = 0; port < 2; ++port) {
        SCOPED_TRACE(port);
        EXPECT_EQ(get(kType, port), 3);
        EXPECT_EQ(getText(kCustomFile, port), before);
        EXPECT_EQ(table(0, port), tables[static_cast<size_t>(port)]);
        EXPECT_EQ(refusals("FG_LUT_TYPE", sections[port], codes[port]), 1u);
        EXPECT_EQ(refusals("FG_LUT_CUSTOM_FILE", sections[port], codes[port]), 1u);
    }
}

}  // namespace
}  // namespace veko::test::lut_tests
