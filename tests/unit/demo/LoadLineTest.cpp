#include <gtest/gtest.h>

#include "demo/LoadLog.h"

namespace {

using veko::demo::LoadLine;
using veko::demo::parseLoadLine;

struct Case {
    const char* line;
    LoadLine::Kind kind;
    const char* key;
    const char* value;
    int32_t port;
    int32_t code;
    const char* remark;
};

constexpr auto Refused = LoadLine::Kind::Refused;
constexpr auto NotWritten = LoadLine::Kind::NotWritten;
constexpr auto Other = LoadLine::Kind::Other;

// Each form the applet writes, and near misses that must stay whole lines.
const Case kCases[] = {
    {"thread-id=12|configuration load: FG_WIDTH=1022 in [Port A] refused with -7080, the value before the load kept",
     Refused, "FG_WIDTH", "1022", 0, -7080, "the value before the load kept"},
    {"configuration load: FG_X=7 in [Port D] refused with -6000, the setter's earlier writes stay on the board",
     Refused, "FG_X", "7", 3, -6000, "the setter's earlier writes stay on the board"},
    {"configuration load: FG_WIDTH in [Port B] did not reach the board: the runtime answered -77", NotWritten,
     "FG_WIDTH", "", 1, -77, ""},
    // A text value may hold "=", blanks, " in [" and nothing at all.
    {"configuration load: FG_LUT_CUSTOM_FILE=a in [b]=c.txt in [Port C] refused with -5001", Refused,
     "FG_LUT_CUSTOM_FILE", "a in [b]=c.txt", 2, -5001, ""},
    {"configuration load: FG_LUT_CUSTOM_FILE= in [Port A] refused with -2076, the value before the load kept", Refused,
     "FG_LUT_CUSTOM_FILE", "", 0, -2076, "the value before the load kept"},
    {"configuration load: FG_WIDTH=8 in [Port 2] refused with -6000", Refused, "FG_WIDTH", "8", 2, -6000, ""},
    {"configuration file 'a.qvh' refused: it belongs to 'Melrun', not to 'Tovika'", Other, "", "", -1, 0, ""},
    {"configuration load: the setter refused FG_WIDTH of port 0", Other, "", "", -1, 0, ""},
    {"configuration load: FG_WIDTH in [Port A] refused with -7080", Other, "", "", -1, 0, ""},
    {"configuration load: FG_WIDTH=1 in [Section] refused with -7080", Other, "", "", -1, 0, ""},
    {"configuration load: FG_WIDTH=1 in [Port A] refused with a code", Other, "", "", -1, 0, ""},
    {"configuration load: FG_WIDTH in [Port A] did not reach the board", Other, "", "", -1, 0, ""},
};

TEST(LoadLine, ReadsEachFormAndLeavesOtherLinesWhole) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const LoadLine line = parseLoadLine(c.line);
        EXPECT_EQ(line.kind, c.kind);
        if (c.kind == Other) {
            const std::string text = c.line;
            EXPECT_EQ(line.text, text.substr(text.find('|') == std::string::npos ? 0 : text.find('|') + 1));
            continue;
        }
        EXPECT_EQ(line.key, c.key);
        EXPECT_EQ(line.value, c.value);
        EXPECT_EQ(line.port, c.port);
        EXPECT_EQ(line.code, c.code);
        EXPECT_EQ(line.remark, c.remark);
    }
}

}  // namespace
