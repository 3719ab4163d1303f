#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veko/fg_value_record.h"

namespace {

using veko::record::format;
using veko::record::Kind;
using veko::record::opensSection;
using veko::record::parse;
using veko::record::portSection;
using veko::record::ValueRecord;

void expectSame(const ValueRecord& a, const ValueRecord& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.port, b.port);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.apart, b.apart);
}

// One line of each kind as the log shows it: a change of wording fails here, and the tool's
// reading of older logs with it.
struct Written {
    ValueRecord record;
    const char* line;
};
const Written kLines[] = {
    {{Kind::Refused, "FG_WIDTH", 0, "1022", -7080, false},
     R"(configuration load: FG_WIDTH="1022" in [Port A] refused with -7080, the value before the load kept)"},
    {{Kind::Refused, "FG_X", 3, "7", -6000, true},
     R"(configuration load: FG_X="7" in [Port D] refused with -6000, the setter's earlier writes stay on the board)"},
    {{Kind::Unreached, "FG_WIDTH", 1, "", -77, false},
     "configuration load: FG_WIDTH in [Port B] did not reach the board: the runtime answered -77"},
    {{Kind::Unreached, "FG_HEIGHT", 0, "Fg_getParameterWithType", -77, false},
     "configuration load: FG_HEIGHT in [Port A] did not reach the board: the runtime answered -77 to "
     "Fg_getParameterWithType"},
    {{Kind::Unrestored, "FG_WIDTH", 2, "Fg_setParameterWithType", -6000, false},
     "configuration load: FG_WIDTH in [Port C] not put back on the board: the runtime answered -6000 to "
     "Fg_setParameterWithType"},
    {{Kind::Unrestored, "FG_WIDTH", 0, "", -2070, false},
     "configuration load: FG_WIDTH in [Port A] not put back on the board: the runtime answered -2070"},
    {{Kind::Overridden, "FG_DIGIO_OUTPUT", 0, "1", 0, false},
     R"(configuration load: FG_DIGIO_OUTPUT="1" in [Port A] not taken: a later section's value of this board-wide setting replaced it)"},
    {{Kind::Unsaved, "FG_DEBUGFILE", 0, ";", 0, false},
     R"(configuration save: FG_DEBUGFILE in [Port A] holds ";", which a configuration file cannot carry)"},
    {{Kind::Unsaved, "FG_LUT_CUSTOM_FILE", 2, "", 0, false},
     "configuration save: FG_LUT_CUSTOM_FILE in [Port C] holds a text longer than a configuration file carries"},
};

TEST(ValueRecord, EachKindIsWrittenInItsWordsAndReadBack) {
    for (const Written& w : kLines) {
        SCOPED_TRACE(w.line);
        EXPECT_EQ(format(w.record), w.line);
        const auto read = parse(std::string("thread-id=12|") + w.line);
        ASSERT_TRUE(read.has_value());
        expectSame(*read, w.record);
    }
}

// Texts a file value may hold come back whole, whatever they hold of the line's own words.
TEST(ValueRecord, AwkwardValuesComeBackWhole) {
    const std::string texts[] = {
        "",
        "a in [b]=c.txt",
        "x] refused with -1, the value before the load kept",
        "\" in [Port B] refused with 5",
        "back\\slash\\",
        "quote ' and \" both",
        "line\nfeed\rreturn\ttab",
        std::string("nul\0byte", 8),
        "\x01\x1f\x7f",
        "Latin-1 \xb5s",
        "did not reach the board: the runtime answered 3",
        "=;'",
    };
    for (const Kind kind : {Kind::Refused, Kind::Overridden})
        for (const std::string& text : texts)
            for (const bool apart : {false, true}) {
                const ValueRecord record{kind, "FG_LUT_CUSTOM_FILE", 2, text, kind == Kind::Refused ? -5001 : 0,
                                         kind == Kind::Refused && apart};
                const std::string line = format(record);
                SCOPED_TRACE(line);
                EXPECT_EQ(line.find('\n'), std::string::npos);
                EXPECT_EQ(line.find('\0'), std::string::npos) << "a log line ends at a NUL";
                const auto read = parse(line);
                ASSERT_TRUE(read.has_value());
                expectSame(*read, record);
            }
}

// Ports, codes and characters at their ends.
TEST(ValueRecord, EveryPortCodeAndCharacterComesBack) {
    for (const int32_t port : {0, 1, 25, 26, 1000})
        for (const int32_t code : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
            const ValueRecord refused{Kind::Refused, "FG_WIDTH", port, "8", code, false};
            const ValueRecord unreached{Kind::Unreached, "FG_WIDTH", port, "", code, false};
            for (const ValueRecord& record : {refused, unreached}) {
                const auto read = parse(format(record));
                ASSERT_TRUE(read.has_value()) << format(record);
                expectSame(*read, record);
                // A record names its section as the file does.
                EXPECT_NE(format(record).find(" in " + portSection(port) + " "), std::string::npos) << format(record);
            }
        }
    for (const char c : {';', '=', '\'', '\n', '\r', '\0'}) {
        const ValueRecord record{Kind::Unsaved, "FG_DEBUGFILE", 1, std::string(1, c), 0, false};
        const auto read = parse(format(record));
        ASSERT_TRUE(read.has_value()) << format(record);
        expectSame(*read, record);
    }
}

// Lines of other words, and lines cut or changed, are no records.
TEST(ValueRecord, OtherLinesAreNoRecords) {
    for (const char* line : {
             "configuration file 'a.qvh' refused: it belongs to 'Melrun', not to 'Tovika'",
             "configuration load: the setter refused FG_WIDTH of port 0",
             "configuration load: FG_WIDTH=1022 in [Port A] refused with -7080, the value before the load kept",
             R"(configuration load: FG_WIDTH="1022 in [Port A] refused with -7080, the value before the load kept)",
             R"(configuration load: FG_WIDTH="1022" in [Port A] refused with -7080)",
             R"(configuration load: FG_WIDTH="1022" in [Port A] refused with -7080, the value kept)",
             R"(configuration load: FG_WIDTH="1022" in [Port A] refused with a code, the value before the load kept)",
             R"(configuration load: FG_WIDTH="1022" in [Section] refused with -7080, the value before the load kept)",
             R"(configuration load: FG_WIDTH="\q" in [Port A] refused with -7080, the value before the load kept)",
             R"(configuration load: FG_WIDTH="\x4" in [Port A] refused with -7080, the value before the load kept)",
             R"(configuration load: ="1" in [Port A] refused with -7080, the value before the load kept)",
             "configuration load: FG_WIDTH in [Port A] did not reach the board",
             "configuration load: FG_WIDTH in [Port A] did not reach the board: the runtime answered -77 twice",
             "configuration load: FG_WIDTH in [Port 1] did not reach the board: the runtime answered -77",
             R"(configuration save: FG_DEBUGFILE in [Port A] holds ";;", which a configuration file cannot carry)",
             R"(configuration save: FG_DEBUGFILE="a" in [Port A] holds ";", which a configuration file cannot carry)",
             R"(thread-id=x|configuration load: FG_WIDTH in [Port A] did not reach the board: the runtime answered -77)",
         })
        EXPECT_FALSE(parse(line).has_value()) << line;
}

// A line opens a port's section where the section's name stands before any '=' (which makes it
// a key's value) and any NUL (which ends the line's text).
TEST(ValueRecord, SectionLines) {
    EXPECT_EQ(portSection(0), "[Port A]");
    EXPECT_EQ(portSection(25), "[Port Z]");
    EXPECT_EQ(portSection(26), "[Port 26]");
    struct Case {
        std::string line;
        int32_t port;
        bool opens;
    };
    for (const Case& c : std::vector<Case>{{"[Port A]\n", 0, true},
                                           {"[Port A]", 0, true},
                                           {"[Port A]\n", 1, false},
                                           {" x [Port B] y\n", 1, true},
                                           {"[Port B][Port A]\n", 0, true},
                                           {"[Port B][Port A]\n", 1, true},
                                           {"[Port Z]\n", 25, true},
                                           {"[Port 26]\n", 26, true},
                                           {"[Port a]\n", 0, false},
                                           {"[PortA]\n", 0, false},
                                           {"FG_DEBUGFILE='[Port A].raw';\n", 0, false},
                                           {"[Port B]=[Port A]\n", 0, false},
                                           {std::string("x\0[Port A]\n", 11), 0, false},
                                           {"", 0, false}}) {
        EXPECT_EQ(opensSection(c.line, c.port), c.opens) << c.line << " port " << c.port;
    }
}

TEST(ValueRecord, WhatAFileCarries) {
    EXPECT_TRUE(veko::record::fileCarries(std::string_view("/data/a b [Port A].raw")));
    EXPECT_TRUE(veko::record::fileCarries(std::string(veko::record::kFileTextLimit, 'a')));
    EXPECT_FALSE(veko::record::fileCarries(std::string(veko::record::kFileTextLimit + 1, 'a')));
    EXPECT_EQ(veko::record::uncarriedAt("d;1.raw"), 1u);
    EXPECT_EQ(veko::record::uncarriedAt("a=b"), 1u);
    for (const char c : {';', '=', '\'', '\n', '\r', '\0'})
        EXPECT_FALSE(veko::record::fileCarries(std::string("x") + c)) << static_cast<int>(c);
}

}  // namespace
