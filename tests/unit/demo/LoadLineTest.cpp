/*
 * Checks that a load or save record survives its way through the log: format turns a ValueRecord
 * into one line, parse turns the line back, and expectSame compares the two records field by
 * field. One table pins the exact wording, further tests send awkward texts and extreme ports and
 * codes both ways, and a list of near misses must give no record at all. The last tests cover how
 * a port's section is named and recognised in a file, and which characters and lengths a file
 * value may have.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Records.h"
#include "veko/fg_value_record.h"

namespace {

using veko::record::Cause;
using veko::record::format;
using veko::record::Kind;
using veko::record::opensSection;
using veko::record::parse;
using veko::record::portSection;
using veko::record::Skip;
using veko::record::ValueRecord;
using veko::record::test::endedBy;
using veko::record::test::recordOf;
using veko::record::test::replacedBy;
using veko::record::test::skippedOf;

// Each field has its own EXPECT, so one failing round trip shows all the fields that were lost,
// not just the first. A field added to ValueRecord has to be added here as well, or the round
// trips below pass while parse drops it.
void expectSame(const ValueRecord& a, const ValueRecord& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.port, b.port);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.apart, b.apart);
    EXPECT_EQ(a.parameter, b.parameter);
    EXPECT_EQ(a.by, b.by);
    EXPECT_EQ(a.byPort, b.byPort);
    EXPECT_EQ(a.skip, b.skip);
    EXPECT_EQ(a.cause, b.cause);
}

// One line of each kind as the log shows it: a change of wording fails here, and the tool's
// reading of older logs with it.
struct Written {
    // Serves both directions: it is the input of format and the result expected from parse. It may
    // therefore set only fields that its line shows, as anything else could not come back.
    ValueRecord record;
    const char* line;
};
// What the value field means depends on the kind. For Refused, Overridden and Skipped it is the
// file's text and stands in quotes; for Unreached and Unrestored it is the name of the runtime
// call, and an empty one drops the " to ..." tail; for Unsaved it is the character that cannot be
// carried, and an empty one selects the wording for a text that is too long. Records that need
// parameter, by, byPort, skip or cause come from the helpers, since the plain lists here end at
// apart.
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
    {recordOf(Kind::Unreached, "FG_WIDTH", 0, "Fg_setParameterWithType", -77, "DZOA_Device1_Process0_Buffer_0_XLength"),
     "configuration load: FG_WIDTH in [Port A] did not reach the board: the runtime answered -77 to "
     "Fg_setParameterWithType for DZOA_Device1_Process0_Buffer_0_XLength"},
    {recordOf(Kind::Unrestored, "FG_WIDTH", 3, "Fg_getParameterWithType", -77, "DZOA_X"),
     "configuration load: FG_WIDTH in [Port D] not put back on the board: the runtime answered -77 to "
     "Fg_getParameterWithType for DZOA_X"},
    {replacedBy("FG_TRIGGEROUT_GPO_0_SOURCE", 0, "4", "FG_DIGIO_OUTPUT", 0),
     R"(configuration load: FG_TRIGGEROUT_GPO_0_SOURCE="4" in [Port A] not taken: FG_DIGIO_OUTPUT in [Port A] replaced it)"},
    {replacedBy("FG_TRIGGERIN_DEBOUNCE", 1, "1.008", "FG_TRIGGERIN_DEBOUNCE", 27),
     R"(configuration load: FG_TRIGGERIN_DEBOUNCE="1.008" in [Port B] not taken: FG_TRIGGERIN_DEBOUNCE in [Port 27] replaced it)"},
    {endedBy(Cause::OutOfMemory, "FG_HEIGHT", 1),
     "configuration load: FG_HEIGHT in [Port B] ended its section: the load ran out of memory"},
    {endedBy(Cause::OwnFault, "FG_HEIGHT", 1), "configuration load: FG_HEIGHT in [Port B] ended its section: the load met a fault of its own"},
    {skippedOf(Skip::UnknownKey, "FG_NOWHERE", 0, "5"),
     R"(configuration load: FG_NOWHERE="5" in [Port A] not read: no such key)"},
    {skippedOf(Skip::OtherFamily, "FG_LINEPERIODE", 2, "200"),
     R"(configuration load: FG_LINEPERIODE="200" in [Port C] not read: a key of the other sensor family)"},
    {skippedOf(Skip::SecondLine, "FG_WIDTH", 0, ""),
     R"(configuration load: FG_WIDTH="" in [Port A] not read: a second line of this key in its section, the first stands)"},
    {skippedOf(Skip::NoSuchPort, "", 4, ""), "configuration load: [Port E] not read: the plug-in has no such port"},
    {skippedOf(Skip::NoSuchPort, "", 30, ""), "configuration load: [Port 30] not read: the plug-in has no such port"},
    {{Kind::Unsaved, "FG_DEBUGFILE", 0, ";", 0, false},
     R"(configuration save: FG_DEBUGFILE in [Port A] holds ";", which a configuration file cannot carry)"},
    {{Kind::Unsaved, "FG_LUT_CUSTOM_FILE", 2, "", 0, false},
     "configuration save: FG_LUT_CUSTOM_FILE in [Port C] holds a text longer than a configuration file carries"},
};

TEST(ValueRecord, EachKindIsWrittenInItsWordsAndReadBack) {
    for (const Written& w : kLines) {
        SCOPED_TRACE(w.line);
        EXPECT_EQ(format(w.record), w.line);
        // The line is read back with a log prefix before it, which parse has to step over. The
        // prefix is part of the grammar: "thread-id=12|" is accepted here, while "thread-id=x|" is
        // refused in OtherLinesAreNoRecords.
        const auto read = parse(std::string("thread-id=12|") + w.line);
        // ASSERT, not EXPECT, because the next line dereferences the result.
        ASSERT_TRUE(read.has_value());
        expectSame(*read, w.record);
    }
}

// Texts a file value may hold come back whole, whatever they hold of the line's own words.
TEST(ValueRecord, AwkwardValuesComeBackWhole) {
    // Several of these imitate the end of a record, such as a quote followed by " in [Port B]
    // refused with 5". A parser that looked for the first or last such words, without regard to
    // escapes, would cut the value in the wrong place. The text with the NUL gives its length of
    // 8, or it would end at "nul".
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
    // These three kinds carry a file's text in quotes. With 12 texts and both states of the flag,
    // 72 records go through format and parse.
    for (const Kind kind : {Kind::Refused, Kind::Overridden, Kind::Skipped})
        for (const std::string& text : texts)
            for (const bool apart : {false, true}) {
                // Only a Refused line has room for a code and for apart. For the other kinds both
                // stay 0 and false, because a value set here would be missing from the line and
                // expectSame would report it as lost.
                ValueRecord record{kind, "FG_LUT_CUSTOM_FILE", 2, text, kind == Kind::Refused ? -5001 : 0,
                                   kind == Kind::Refused && apart};
                // For the other two kinds the flag picks a second wording instead. An Overridden
                // record with a replacing key is written as "... in [...] replaced it", without
                // one as the general sentence about a later section.
                if (kind == Kind::Overridden && apart) record.by = "FG_DIGIO_OUTPUT";
                // A Skipped record needs a reason that goes with a key and a value, which rules
                // out NoSuchPort: its line names just the section.
                if (kind == Kind::Skipped) record.skip = apart ? Skip::SecondLine : Skip::OtherFamily;
                const std::string line = format(record);
                SCOPED_TRACE(line);
                // One record has to remain one log line, so a line feed in a value must be written
                // as an escape.
                EXPECT_EQ(line.find('\n'), std::string::npos);
                EXPECT_EQ(line.find('\0'), std::string::npos) << "a log line ends at a NUL";
                // No log prefix this time: parse takes a bare line as well.
                const auto read = parse(line);
                ASSERT_TRUE(read.has_value());
                expectSame(*read, record);
            }
}

// Ports, codes and characters at their ends.
TEST(ValueRecord, EveryPortCodeAndCharacterComesBack) {
    // 25 is the last port named by a letter and 26 the first named by its number, so the change of
    // form lies between them. 1000 shows that the number may have several digits.
    for (const int32_t port : {0, 1, 25, 26, 1000})
        for (const int32_t code : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
            // The same port and code go through two different sentences, because the code is
            // followed by a comma in one and by the end of the line in the other.
            const ValueRecord refused{Kind::Refused, "FG_WIDTH", port, "8", code, false};
            const ValueRecord unreached{Kind::Unreached, "FG_WIDTH", port, "", code, false};
            // The replacing key's section at the same ends.
            const ValueRecord overridden = replacedBy("FG_DIGIO_OUTPUT", port, "1", "FG_DIGIO_OUTPUT", port);
            for (const ValueRecord& record : {refused, unreached, overridden}) {
                const auto read = parse(format(record));
                // The message writes the line only on failure; without it a failing combination of
                // port and code could not be told from the others.
                ASSERT_TRUE(read.has_value()) << format(record);
                expectSame(*read, record);
                // A record names its section as the file does.
                EXPECT_NE(format(record).find(" in " + portSection(port) + " "), std::string::npos) << format(record);
            }
            // This record has no key and no value, so its line starts with the section itself and
            // takes a different path through parse. It does not depend on the code and is simply
            // repeated for each one.
            const ValueRecord section = skippedOf(Skip::NoSuchPort, "", port, "");
            const auto read = parse(format(section));
            ASSERT_TRUE(read.has_value()) << format(section);
            expectSame(*read, section);
        }
    // The same six characters that WhatAFileCarries expects a file to refuse. Each is written as a
    // value of length one, with std::string(1, c) keeping the NUL as a real character.
    for (const char c : {';', '=', '\'', '\n', '\r', '\0'}) {
        const ValueRecord record{Kind::Unsaved, "FG_DEBUGFILE", 1, std::string(1, c), 0, false};
        const auto read = parse(format(record));
        ASSERT_TRUE(read.has_value()) << format(record);
        expectSame(*read, record);
    }
}

// Lines of other words, and lines cut or changed, are no records.
TEST(ValueRecord, OtherLinesAreNoRecords) {
    // Most lines differ from a good one in a single place: a missing quote, a lost or altered
    // ending, an empty key, words that follow the end. "\q" is an unknown escape and "\x4" has one
    // hex digit where two are needed. "[Port 1]" and "[Port 4]" fail because ports 0 to 25 are
    // written with letters, so each port has exactly one spelling and a parsed line formats back
    // to itself.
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
             // The design parameter a failing call named, the key that replaced a value, the
             // cause that ended a section, what a load did not read: each in its own words only.
             "configuration load: FG_WIDTH in [Port A] did not reach the board: the runtime answered -77 to Fg_x for ",
             "configuration load: FG_WIDTH in [Port A] did not reach the board: the runtime answered -77 to  for DZOA_X",
             R"(configuration load: FG_X="1" in [Port A] not taken: FG_Y in [Port B] replaced)",
             R"(configuration load: FG_X="1" in [Port A] not taken: FG_Y replaced it)",
             R"(configuration load: FG_X="1" in [Port A] not taken:  in [Port B] replaced it)",
             R"(configuration load: FG_X="1" in [Port A] not taken: FG_Y in [Port b] replaced it)",
             "configuration load: FG_X in [Port A] not taken: FG_Y in [Port B] replaced it",
             "configuration load: FG_X in [Port A] ended its section: the load was stopped",
             "configuration load: FG_X in [Port A] ended its section: ran out of memory",
             R"(configuration load: FG_X="1" in [Port A] ended its section: the load ran out of memory)",
             R"(configuration load: FG_X="1" in [Port A] not read: no such port)",
             R"(configuration load: FG_X="1" in [Port A] not read: the plug-in has no such port)",
             R"(configuration load: FG_X="1" in [Port A] not read: no such key, twice)",
             "configuration load: FG_X in [Port A] not read: no such key",
             "configuration load: [Port E] not read: no such key",
             "configuration load: [Port E] not read: the plug-in has no such port.",
             "configuration load: [Port 4] not read: the plug-in has no such port",
             "configuration load: [Port E]",
             "configuration save: [Port E] not read: the plug-in has no such port",
         })
        EXPECT_FALSE(parse(line).has_value()) << line;
}

// A line opens a port's section where the section's name stands before any '=' (which makes it
// a key's value) and any NUL (which ends the line's text).
TEST(ValueRecord, SectionLines) {
    // Ports count from 0, so 0 gives A and 25 gives Z. From 26 on the port itself is written, not
    // its place after Z: 26 gives "[Port 26]".
    EXPECT_EQ(portSection(0), "[Port A]");
    EXPECT_EQ(portSection(25), "[Port Z]");
    EXPECT_EQ(portSection(26), "[Port 26]");
    struct Case {
        std::string line;
        // The port asked about, not one found in the line: opensSection answers yes or no for one
        // port at a time, which is how one line can open two sections.
        int32_t port;
        bool opens;
    };
    // The name may stand anywhere in the line, but must match in case and in its blank. "[Port
    // B]=[Port A]" does not open port 0, as its name comes after the '='. The case with the NUL
    // counts 11 characters, 1 for the x, 1 for the NUL, 8 for the name and 1 for the line feed, so
    // the name really is there and is passed over only because of the NUL.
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

// Two things decide whether a text can be carried: its length, with the limit itself still
// allowed, and the absence of the characters a file uses for its own structure. Blanks and a
// section's name inside the text do no harm.
TEST(ValueRecord, WhatAFileCarries) {
    EXPECT_TRUE(veko::record::fileCarries(std::string_view("/data/a b [Port A].raw")));
    EXPECT_TRUE(veko::record::fileCarries(std::string(veko::record::kFileTextLimit, 'a')));
    EXPECT_FALSE(veko::record::fileCarries(std::string(veko::record::kFileTextLimit + 1, 'a')));
    // The position is counted from 0 and names the first character that cannot be carried, so ';'
    // in "d;1.raw" is at 1.
    EXPECT_EQ(veko::record::uncarriedAt("d;1.raw"), 1u);
    EXPECT_EQ(veko::record::uncarriedAt("a=b"), 1u);
    // The character is appended to a string object, which keeps a NUL as its second character.
    // Within a plain literal the text would end at "x" and be carried.
    for (const char c : {';', '=', '\'', '\n', '\r', '\0'})
        EXPECT_FALSE(veko::record::fileCarries(std::string("x") + c)) << static_cast<int>(c);
}

}  // namespace
