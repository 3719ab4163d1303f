/*
 * Checks the tool that explains what became of a configuration file's values. readSections splits
 * the text by port as the plug-in's own parser does, compareLoad sets the file against the
 * object's values before and after the load, adds the records of the log, and gives one Finding
 * for each key that needs telling, and tell writes a finding as a line. Where no records exist,
 * unreadInText derives the skipped lines from the text, and wholeRefusal names the reason a file
 * was refused altogether. Two tests hold the tool's key lists, boardWide and loadReads, to the
 * plug-in's tables.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <set>

#include "Records.h"
#include "demo/LoadReport.h"
#include "dispatch/ConfigurationKeys.h"
#include "handlers/FamilyTopics.h"
#include "parameters/SdkParameters.h"
#include "services/ConfigFileParser.h"

namespace {

using veko::demo::boardWide;
using veko::demo::compareLoad;
using veko::demo::Finding;
using veko::demo::loadReads;
using veko::demo::readSections;
using veko::demo::sameValue;
using veko::demo::Sections;
using veko::demo::unreadInText;
using veko::demo::wholeRefusal;
using veko::record::Cause;
using veko::record::Kind;
using veko::record::Skip;
using veko::record::ValueRecord;
using veko::record::test::endedBy;
using veko::record::test::recordOf;
using veko::record::test::replacedBy;
using veko::record::test::skippedOf;

// Files of awkward forms: the tool reads each key's value as the plug-in's own reader does.
TEST(LoadReport, ReadsEachValueAsThePlugInsReader) {
    // Each text is read twice, by the plug-in's parser and by readSections, and the two must
    // agree. No expected values are written down here, so a new form needs just one more entry,
    // but the parser must accept it as a file.
    const std::string files[] = {
        "[Port A]\nFG_WIDTH=1024;\nFG_DEBUGFILE='a b.raw';\n[Port B]\nFG_WIDTH=512;\n",
        "[Port A]\r\nFG_WIDTH=1024;\r\nFG_DEBUGFILE='';\r\n",
        "[Port A]\nFG_WIDTH=1;\nFG_WIDTH=2;\n",  // the first line of a key counts
        "[Port A]\nFG_DEBUGFILE='[Port B].raw';\nFG_WIDTH= 8 ;\nnoise\n[Port B]\nFG_WIDTH=9\n",
        "head=[Port A]\n[Port A]\nFG_WIDTH=7;\n",  // a section named after a key's '=' is none
        std::string("[Port A]\nFG_WIDTH=7\0;junk\nFG_HEIGHT==='5';\n", 36),
        "[Port A]\nFG_WIDTH=1\n[Port A]\nFG_WIDTH=2\n",
        "[Port B]\nFG_WIDTH=3;\n",
        "[Port B] x [Port A]\nFG_WIDTH=4;\n",  // one line opens both sections
        "FG_X=[Port A]\n[Port A]\n[Port B]\nFG_WIDTH=5;\n[Port A]\nFG_WIDTH=6;\n",
        std::string("a\0[Port A]\n[Port A]\nFG_WIDTH=7;\n", 27),
        "[Port A]\nFG_WIDTH=8;\nFG_HEIGHT=9\r",  // a CR at the end goes with the line end
    };
    // A writable array, because mkdtemp replaces the six X in place; a pointer to a literal would
    // not do.
    char folder[] = "/tmp/veko-demo-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/f.qvh";
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        // The stream is a temporary, so it is closed at the end of this statement and the text is
        // on disk before the parser opens the path. Binary mode leaves the line ends as they are,
        // and trunc removes the text of the round before.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
        ASSERT_TRUE(parser.hasFile());
        // Two sections come back even where the text has just one of them or opens them in another
        // order: the index is the port, and a port without a section has no keys.
        const Sections sections = readSections(text, 2);
        ASSERT_EQ(sections.size(), 2u);
        for (int32_t port = 0; port < 2; ++port) {
            std::vector<std::pair<std::string, std::string>> expected;
            std::vector<std::string> seen;
            // The parser hands over the lines of a section one by one, repeated keys included, so
            // the rule that the first line counts is applied here. Keys are kept in the order of
            // the file, which the comparison below checks as well.
            parser.forEachKeyLine(Fg_ConfigFileParser::portSectionName(port), [&](const auto& line) {
                const std::string key(line.key);
                // A return from the lambda passes over this line only; the parser goes on with the
                // next one.
                for (const std::string& known : seen)
                    if (known == key) return;
                seen.push_back(key);
                std::string value(line.value);
                // The parser's value may still have its line feed, while the tool's values have
                // none. Just that one character is removed, so any other difference in the value
                // shows up.
                if (!value.empty() && value.back() == '\n') value.pop_back();
                expected.emplace_back(key, value);
            });
            const auto& section = sections[static_cast<size_t>(port)];
            // Must hold before the loop, which uses one index for both lists.
            ASSERT_EQ(section.keys.size(), expected.size()) << "port " << port;
            for (size_t k = 0; k < expected.size(); ++k) {
                EXPECT_EQ(section.keys[k], expected[k].first);
                EXPECT_EQ(*section.find(expected[k].first), expected[k].second) << expected[k].first;
            }
        }
    }
    // In this order, since rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(folder);
}

// Texts that both read as numbers are compared by value, others as they stand, so a save that
// writes 200 as 200.0 is not reported as a change.
TEST(LoadReport, ValuesAreTheSameAsTextOrAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // No tolerance is allowed: 0.00021 and 0.00020999999999999998 differ. 9007199254740993 is 2 to
    // the power of 53 plus 1, which a double rounds to the number below it, so comparing these two
    // as doubles would wrongly call them the same. An empty text is not a number and therefore not
    // equal to 0.
    for (const Case& c : std::vector<Case>{{"512", "512", true},
                                           {" 512 ", "512", true},
                                           {"200", "200.0", true},
                                           {"0.00021", "0.00021000", true},
                                           {"0.00021", "0.00020999999999999998", false},
                                           {"1022", "1024", false},
                                           {"9007199254740993", "9007199254740992", false},
                                           {"a.raw", "a.raw", true},
                                           {"a.raw", "b.raw", false},
                                           {"", "", true},
                                           {"", "0", false}}) {
        // Asked both ways round, since the answer must not depend on which side holds the file's
        // text.
        EXPECT_EQ(sameValue(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(sameValue(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// The outer list is indexed by port and the pairs of a port are added in the order given. That
// order matters: findings follow the keys of the file section, so rearranging a list here changes
// the order the tests expect.
Sections sectionsOf(std::vector<std::vector<std::pair<std::string, std::string>>> ports) {
    Sections sections(ports.size());
    for (size_t p = 0; p < ports.size(); ++p)
        for (auto& [key, value] : ports[p]) sections[p].add(key, value);
    return sections;
}

// What a load kept, key by key: refused where the value before the load is back, adjusted
// where the object holds a third value, and the record's code and kind where there is one.
TEST(LoadReport, NamesEveryValueTheObjectDoesNotHold) {
    using V = Finding::Verdict;
    // One expected finding. An absent code means that no record gave one, which is different from
    // a code of 0.
    struct Expected {
        V verdict;
        int32_t port;
        const char* key;
        const char* fileValue;
        const char* kept;
        std::optional<int32_t> code;
        bool apart;
    };
    // Findings are expected by port, within a port in the order of the file's keys, and after
    // those the keys known only from a record.
    struct Case {
        const char* name;
        std::vector<ValueRecord> records;
        std::vector<Expected> expected;
    };
    // Port 0: W refused (512 back), H adjusted (8 taken as 16, 4 before), X and T as in the file,
    // a key a load does not read at its value before, Y not in the file; port 1: W refused.
    const Sections file = sectionsOf({{{"W", "1022"}, {"H", "8"}, {"X", "3"}, {"T", "a.raw"}, {"FG_DEBUGINENABLE", "1"}},
                                      {{"W", "1022"}, {"H", "16"}}});
    // The values before the load decide between two verdicts. W was 512 and is 512 again, so its
    // 1022 was refused; H was 4 and is now 16, neither the old value nor the file's 8, so it was
    // adjusted.
    const Sections before = sectionsOf({{{"W", "512"}, {"H", "4"}, {"X", "0"}, {"T", ""}, {"FG_DEBUGINENABLE", "0"}},
                                        {{"W", "1024"}, {"H", "16"}}});
    // H of port 1 is 16 in all three states and gives no finding. Y is present only here, and a
    // key the file does not name is no concern of the load.
    const Sections after = sectionsOf(
        {{{"W", "512"}, {"H", "16"}, {"X", "3"}, {"T", "a.raw"}, {"FG_DEBUGINENABLE", "0"}, {"Y", "1"}},
         {{"W", "1024"}, {"H", "16"}}});
    // The second case shows what records add. X holds the file's 3, so the values alone would give
    // no finding and only its Unreached record brings it in. Z belongs to a port with no section
    // and still gets a finding, with nothing kept. The Unsaved record of T is about a save and is
    // left out.
    const std::vector<Case> cases = {
        {"without records",
         {},
         {{V::Refused, 0, "W", "1022", "512", std::nullopt, false},
          {V::Adjusted, 0, "H", "8", "16", std::nullopt, false},
          {V::NotLoaded, 0, "FG_DEBUGINENABLE", "1", "0", std::nullopt, false},
          {V::Refused, 1, "W", "1022", "1024", std::nullopt, false}}},
        {"with records",
         {{Kind::Refused, "W", 0, "1022", -7080, false},
          {Kind::Refused, "W", 1, "1022", -7080, true},
          {Kind::Unreached, "X", 0, "", -77, false},
          {Kind::Overridden, "Z", 3, "5", 0, false},
          {Kind::Unsaved, "T", 0, ";", 0, false}},
         {{V::Refused, 0, "W", "1022", "512", -7080, false},
          {V::Adjusted, 0, "H", "8", "16", std::nullopt, false},
          {V::Unreached, 0, "X", "3", "3", -77, false},
          {V::NotLoaded, 0, "FG_DEBUGINENABLE", "1", "0", std::nullopt, false},
          {V::Refused, 1, "W", "1022", "1024", -7080, true},
          {V::Overridden, 3, "Z", "5", "", std::nullopt, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Finding> found = compareLoad(file, before, after, c.records);
        // Ends the test on a wrong count, as the loop would otherwise index past the end of the
        // shorter list.
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(found[i].verdict, c.expected[i].verdict);
            EXPECT_EQ(found[i].port, c.expected[i].port);
            EXPECT_EQ(found[i].key, c.expected[i].key);
            EXPECT_EQ(found[i].fileValue, c.expected[i].fileValue);
            EXPECT_EQ(found[i].kept, c.expected[i].kept);
            EXPECT_EQ(found[i].code, c.expected[i].code);
            EXPECT_EQ(found[i].apart, c.expected[i].apart);
        }
    }
}

// Port 0: W refused (512 back), X taken, the board-wide D replaced by port 1's value (3, also
// its value before); port 1: W refused.
struct Load {
    // The three states compareLoad needs, in the order it takes them; the structured bindings
    // below rely on this order too.
    Sections file, before, after;
};
// Shared by two tests and therefore const. The third key has a real name because whether a key is
// board-wide is decided by its name. By its values alone, file 1, before 3 and after 3, it would
// count as refused; being board-wide makes it Overridden.
const Load kLoad{sectionsOf({{{"W", "1022"}, {"X", "3"}, {"FG_DIGIO_OUTPUT", "1"}},
                             {{"W", "1022"}, {"FG_DIGIO_OUTPUT", "3"}}}),
                 sectionsOf({{{"W", "512"}, {"X", "0"}, {"FG_DIGIO_OUTPUT", "3"}},
                             {{"W", "1024"}, {"FG_DIGIO_OUTPUT", "3"}}}),
                 sectionsOf({{{"W", "512"}, {"X", "3"}, {"FG_DIGIO_OUTPUT", "3"}},
                             {{"W", "1024"}, {"FG_DIGIO_OUTPUT", "3"}}})};

// All records of one key of one port make one finding: the first gives the verdict and keeps the
// file's value, the others ride along; a board-wide value without a record was not taken.
TEST(LoadReport, FoldsTheRecordsOfAKeyIntoOneFinding) {
    using V = Finding::Verdict;
    // The call is the runtime function named by the record that gave the verdict. The further
    // records of the same key are compared by kind alone; their contents are checked once at the
    // end of the test.
    struct Expected {
        V verdict;
        int32_t port;
        std::string key;
        std::string fileValue;
        std::optional<int32_t> code;
        std::string call;
        std::vector<Kind> also;
    };
    struct Case {
        const char* name;
        std::vector<ValueRecord> records;
        std::vector<Expected> expected;
    };
    const auto& [file, before, after] = kLoad;
    // The three findings the values give without any record. Each case below repeats those its
    // records leave unchanged and spells out the others.
    const Expected w0{V::Refused, 0, "W", "1022", std::nullopt, "", {}};
    const Expected d0{V::Overridden, 0, "FG_DIGIO_OUTPUT", "1", std::nullopt, "", {}};
    const Expected w1{V::Refused, 1, "W", "1022", std::nullopt, "", {}};
    // A second line never takes the verdict from another record: for W of port 1 the Skipped
    // record comes first in the list, yet the finding is Refused with the file's 1022 and Skipped
    // rides along. For X it is the only record, so the finding is Skipped and shows the later
    // line's 4, not the 3 that was loaded. Q is not in the file, hence its empty value and its
    // place after the file's keys. The record for port 4 comes first in its list and its finding
    // last, since findings go by port.
    const std::vector<Case> cases = {
        {"no records", {}, {w0, d0, w1}},
        {"refused, then not put back",
         {recordOf(Kind::Refused, "W", 0, "1022", -7080),
          recordOf(Kind::Unrestored, "W", 0, "Fg_setParameterWithType", -6000, "DZOA_W")},
         {{V::Refused, 0, "W", "1022", -7080, "", {Kind::Unrestored}}, d0, w1}},
        {"unreached, then not put back",
         {recordOf(Kind::Unreached, "X", 0, "Fg_setParameterWithType", -77, "DZOA_X"),
          recordOf(Kind::Unrestored, "X", 0, "Fg_getParameterWithType", -78)},
         {w0, {V::Unreached, 0, "X", "3", -77, "Fg_setParameterWithType", {Kind::Unrestored}}, d0, w1}},
        {"not put back, a key the save lacks",
         {recordOf(Kind::Unrestored, "Q", 0, "Fg_setParameterWithType", -6000)},
         {w0, d0, {V::Unrestored, 0, "Q", "", -6000, "Fg_setParameterWithType", {}}, w1}},
        {"later lines of a taken and of a refused key",
         {skippedOf(Skip::SecondLine, "X", 0, "4"), skippedOf(Skip::SecondLine, "W", 1, "8"),
          recordOf(Kind::Refused, "W", 1, "1022", -7080)},
         {w0, {V::Skipped, 0, "X", "4", std::nullopt, "", {}}, d0,
          {V::Refused, 1, "W", "1022", -7080, "", {Kind::Skipped}}}},
        {"an ended section, a replaced value, a port the plug-in lacks, an unknown key",
         {skippedOf(Skip::NoSuchPort, "", 4, ""), endedBy(Cause::OutOfMemory, "X", 0),
          recordOf(Kind::Overridden, "FG_DIGIO_OUTPUT", 0, "1"), skippedOf(Skip::UnknownKey, "N", 1, "5")},
         {w0, {V::Interrupted, 0, "X", "3", std::nullopt, "", {}}, d0, w1,
          {V::Skipped, 1, "N", "5", std::nullopt, "", {}}, {V::Skipped, 4, "", "", std::nullopt, "", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Finding> found = compareLoad(file, before, after, c.records);
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            const Expected& e = c.expected[i];
            EXPECT_EQ(found[i].verdict, e.verdict);
            EXPECT_EQ(found[i].port, e.port);
            EXPECT_EQ(found[i].key, e.key);
            EXPECT_EQ(found[i].fileValue, e.fileValue);
            EXPECT_EQ(found[i].code, e.code);
            EXPECT_EQ(found[i].call, e.call);
            // Reduced to the kinds so that one comparison covers both their number and their
            // order.
            std::vector<Kind> also;
            for (const ValueRecord& r : found[i].also) also.push_back(r.kind);
            EXPECT_EQ(also, e.also);
        }
    }
    // The facts a record carries stay with the finding.
    const ValueRecord replaced = replacedBy("FG_DIGIO_OUTPUT", 0, "1", "FG_DIGIO_OUTPUT", 1);
    const std::vector<ValueRecord> records = {
        recordOf(Kind::Unreached, "X", 0, "Fg_setParameterWithType", -77, "DZOA_X"),
        recordOf(Kind::Unrestored, "X", 0, "Fg_getParameterWithType", -78, "DZOA_Y"), replaced};
    const std::vector<Finding> found = compareLoad(file, before, after, records);
    // With these records the findings are W, X and the board-wide key of port 0, then W of port 1,
    // so index 1 below is X and index 2 the replaced value.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1].parameter, "DZOA_X");
    ASSERT_EQ(found[1].also.size(), 1u);
    // The finding itself keeps the -77 and DZOA_X of the first record. The second failure keeps
    // its own code, call and parameter, so neither overwrites the other.
    EXPECT_EQ(found[1].also[0].code, -78);
    EXPECT_EQ(found[1].also[0].value, "Fg_getParameterWithType");
    EXPECT_EQ(found[1].also[0].parameter, "DZOA_Y");
    EXPECT_EQ(found[2].by, "FG_DIGIO_OUTPUT");
    EXPECT_EQ(found[2].byPort, 1);
}

// A finding is one line: its verdict with what its record names, then the key's other records.
TEST(LoadReport, TellsEachFindingOnOneLine) {
    const auto& [file, before, after] = kLoad;
    const ValueRecord replaced = replacedBy("FG_DIGIO_OUTPUT", 0, "1", "FG_DIGIO_OUTPUT", 1);
    struct Case {
        std::vector<ValueRecord> records;
        std::vector<std::string> lines;
    };
    // The wording without records: just the values are known, so no code is given, and the
    // board-wide line can speak only of another section or key in general. With a record the same
    // line names the key and the port that replaced the value.
    const std::string w0 = "port 0: W=1022 refused, keeps 512";
    const std::string d0 =
        "port 0: FG_DIGIO_OUTPUT=1 not taken: another section's or key's value of this board-wide setting replaced "
        "it, reads 3";
    const std::string w1 = "port 1: W=1022 refused, keeps 1024";
    // A refusal's code is followed by its name, as in -7080 FG_ERR_ALIGNMENT, while a runtime
    // answer is given as a bare number with its call. Further records of a key follow after a
    // semicolon on the same line, after the value that was kept.
    for (const Case& c : std::vector<Case>{
             {{recordOf(Kind::Refused, "W", 0, "1022", -7080),
               recordOf(Kind::Unrestored, "W", 0, "Fg_setParameterWithType", -6000, "DZOA_W"),
               recordOf(Kind::Unreached, "X", 0, "Fg_setParameterWithType", -77, "DZOA_X"), replaced},
              {"port 0: W=1022 refused (-7080 FG_ERR_ALIGNMENT), keeps 512; not put back on the board (the runtime "
               "answered -6000 to Fg_setParameterWithType for DZOA_W)",
               "port 0: X did not reach the board (the runtime answered -77 to Fg_setParameterWithType for DZOA_X), "
               "reads 3",
               "port 0: FG_DIGIO_OUTPUT=1 not taken: FG_DIGIO_OUTPUT of port 1 replaced it, reads 3", w1}},
             {{endedBy(Cause::OwnFault, "X", 0), skippedOf(Skip::SecondLine, "W", 1, "8"), recordOf(Kind::Refused, "W", 1, "1022", -7080),
               skippedOf(Skip::UnknownKey, "N", 1, "5"), skippedOf(Skip::NoSuchPort, "", 4, "")},
              {w0, "port 0: X=3 ended its section: the load met a fault of its own, reads 3", d0,
               "port 1: W=1022 refused (-7080 FG_ERR_ALIGNMENT), keeps 1024; a later line W=8 not read",
               "port 1: N=5 not read: no such key", "port 4: [Port E] not read: the plug-in has no such port"}},
         }) {
        std::vector<std::string> lines;
        // tell leaves the writing of a value to the function passed in. This one returns the raw
        // text unchanged, so the expected lines can hold the values as they stand in the sections.
        for (const Finding& finding : compareLoad(file, before, after, c.records))
            lines.push_back(veko::demo::tell(finding, [](int32_t, const std::string&, const std::string& raw, bool) {
                return raw;
            }));
        // Compares the lists as a whole, so a missing, extra or misplaced line fails as well.
        EXPECT_EQ(lines, c.lines);
    }
}

// What a load did not read, found in the text where no dispatcher keeps its records: a key the
// object's save lacks (but not one a load leaves), a key's later lines, a port the plug-in lacks.
TEST(LoadReport, FindsWhatALoadDidNotReadInTheText) {
    // Port 1 lacks FG_HEIGHT although port 0 has it. A key is looked up in the save of its own
    // port, so FG_HEIGHT under [Port B] counts as unknown.
    const Sections saved =
        sectionsOf({{{"FG_WIDTH", "8"}, {"FG_HEIGHT", "4"}, {"FG_DEBUGFILE", ""}}, {{"FG_WIDTH", "8"}}});
    struct Case {
        std::string text;
        std::vector<ValueRecord> unread;
    };
    // The first line of a key is the one that counts, so 16 and 32 are each reported and 8 is not.
    // With two ports, [Port C] and [Port Z] give one record each, for ports 2 and 25, and the key
    // lines beneath them are not reported separately. A section's name inside a value opens
    // nothing, so it gives no record either.
    for (const Case& c : std::vector<Case>{
             {"[Port A]\nFG_WIDTH=8;\nFG_HEIGHT=4;\n[Port B]\nFG_WIDTH=8;\n", {}},
             {"[Port A]\nFG_WIDTH=8;\nFG_NOWHERE=1;\n", {skippedOf(Skip::UnknownKey, "FG_NOWHERE", 0, "1")}},
             {"[Port A]\nFG_DEBUGINENABLE=1;\n", {}},  // a key a load leaves
             {"[Port B]\nFG_HEIGHT=4;\n", {skippedOf(Skip::UnknownKey, "FG_HEIGHT", 1, "4")}},
             {"[Port A]\nFG_WIDTH=8;\nFG_WIDTH=16;\nFG_WIDTH=32;\n",
              {skippedOf(Skip::SecondLine, "FG_WIDTH", 0, "16"), skippedOf(Skip::SecondLine, "FG_WIDTH", 0, "32")}},
             {"[Port A]\nFG_WIDTH=8;\n[Port C]\nFG_WIDTH=1;\n[Port Z]\n",
              {skippedOf(Skip::NoSuchPort, "", 2, ""), skippedOf(Skip::NoSuchPort, "", 25, "")}},
             {"[Port A]\nFG_DEBUGFILE='[Port E].raw';\n", {}},  // a section's name as a value
         }) {
        SCOPED_TRACE(c.text);
        // Both the text and its sections are passed because the sections hold only the first line
        // of a key and only the two ports asked for. Later lines and further ports can be found in
        // the text alone.
        const std::vector<ValueRecord> unread = unreadInText(c.text, 2, readSections(c.text, 2), saved);
        ASSERT_EQ(unread.size(), c.unread.size());
        for (size_t i = 0; i < unread.size(); ++i) {
            EXPECT_EQ(unread[i].kind, Kind::Skipped);
            EXPECT_EQ(unread[i].skip, c.unread[i].skip) << i;
            EXPECT_EQ(unread[i].port, c.unread[i].port) << i;
            EXPECT_EQ(unread[i].key, c.unread[i].key) << i;
            EXPECT_EQ(unread[i].value, c.unread[i].value) << i;
        }
    }
}

// The tool's board-wide keys are the keys of both families' parameter rows marked board-wide, as
// the public header carries them.
TEST(LoadReport, KnowsTheBoardWideKeysOfTheParameterRows) {
    using veko::dispatch::ConfigurationKeyRow;
    // Counts the board-wide keys that were met. If the tables had none, the comparisons below
    // would hold even for a boardWide that always says no; the last check rules that out.
    size_t shared = 0;
    for (const veko::Sensor sensor : {veko::Sensor::Area, veko::Sensor::Line}) {
        // Collected anew for each family, so a key that is board-wide in one family is not
        // expected to be so in the other on that account alone.
        std::set<int32_t> ids;
        // The family's list holds functions that return the rows of a topic, hence the call in the
        // next loop. One row may cover several parameters, so each index below count gives an id
        // of its own; the flag in the loop condition passes over rows that are not board-wide.
        for (const auto rows : sensor == veko::Sensor::Area ? veko::handlers::areaScanTopics()
                                                            : veko::handlers::lineScanTopics())
            for (const auto& row : rows())
                for (uint32_t index = 0; row.boardWide && index < row.count; ++index) ids.insert(row.idOf(index));
        // Both tables are turned into spans so that the two branches have one type, whatever the
        // length of each table.
        const std::span<const ConfigurationKeyRow> table =
            sensor == veko::Sensor::Area ? std::span<const ConfigurationKeyRow>(veko::dispatch::kAreaScanKeyRows)
                                         : std::span<const ConfigurationKeyRow>(veko::dispatch::kLineScanKeyRows);
        for (const ConfigurationKeyRow& row : table) {
            // The key table knows ids and the tool knows names, so each row goes through the
            // parameter list to find its name.
            const auto* sdk = veko::parameters::findSdkParameter(static_cast<int32_t>(row.id), sensor);
            ASSERT_NE(sdk, nullptr) << static_cast<int32_t>(row.id);
            const bool expected = ids.count(static_cast<int32_t>(row.id)) != 0;
            // Compared for each row, not just for the board-wide ones, so a key the tool lists too
            // many fails as surely as one it lacks.
            EXPECT_EQ(boardWide(sdk->name), expected) << sdk->name;
            shared += expected ? 1 : 0;
        }
    }
    EXPECT_GT(shared, 0u);
}

// The tool's keys a load does not read are the key tables' rows without a load pass, of both
// sensor families, as the public header carries them.
TEST(LoadReport, ReadsTheKeysTheKeyTablesLoad) {
    namespace keypass = veko::dispatch::keypass;
    using veko::dispatch::ConfigurationKeyRow;
    // The count guards against an empty proof: without a single key that a load leaves out, a
    // loadReads that always says yes would pass.
    size_t notLoaded = 0;
    for (const veko::Sensor sensor : {veko::Sensor::Area, veko::Sensor::Line}) {
        const std::span<const ConfigurationKeyRow> table =
            sensor == veko::Sensor::Area ? std::span<const ConfigurationKeyRow>(veko::dispatch::kAreaScanKeyRows)
                                         : std::span<const ConfigurationKeyRow>(veko::dispatch::kLineScanKeyRows);
        for (const ConfigurationKeyRow& row : table) {
            // Stays null if the family has no parameter of this id, which the ASSERT catches
            // before the name is used.
            const char* name = nullptr;
            for (const auto& sdk : veko::parameters::sdkParameterRows(sensor))
                if (sdk.id == static_cast<int32_t>(row.id)) name = sdk.name;
            ASSERT_NE(name, nullptr) << static_cast<int32_t>(row.id);
            // Either of the two passes is enough for a key to count as loaded. A row with other
            // bits but neither of these belongs to the keys a load leaves.
            const bool loaded = (row.passes & (keypass::Pass1 | keypass::Pass2)) != 0;
            EXPECT_EQ(loadReads(name), loaded) << name;
            notLoaded += loaded ? 0 : 1;
        }
    }
    EXPECT_GT(notLoaded, 0u);
    // A key in neither table counts as read: loadReads knows the exceptions, not the full list of
    // keys.
    EXPECT_TRUE(loadReads("FG_NO_SUCH_KEY"));
}

// Why a load refuses a file whole, from its text: in the plug-in's order, the first reason.
TEST(LoadReport, TellsWhyAFileIsRefusedWhole) {
    // Ends before the AktivePort line so that one case can leave that line out and the others can
    // add it with a section of their own.
    const std::string head = "[Kamerasektion]\n\nHersteller='Orvanta GmbH';\nTyp='Tovika';\nVersion='2.5';\n";
    const std::string good = head + "AktivePort=0;\n\n[Port A]\nFG_WIDTH=1024;\nFG_DEBUGINENABLE=0;\n";
    // The keys of the object's own save are the keys the file must have. FG_DEBUGINENABLE is among
    // them but is not read by a load, so only a missing FG_WIDTH leads to a refusal.
    const Sections saved = sectionsOf({{{"FG_WIDTH", "1024"}, {"FG_DEBUGINENABLE", "0"}}});
    struct Case {
        std::string text;
        // Empty where the file is not refused as a whole.
        std::string why;
    };
    // The second case loses just its line feed and still ends in ';', so it is whole;
    // "FG_HEIGHT=5" has neither and is cut short. The fourth text has three flaws, a cut last
    // line, no Hersteller line and a foreign Typ, and the cut line is the one reported, so that
    // check has to come first.
    for (const Case& c : std::vector<Case>{
             {good, ""},
             {good.substr(0, good.size() - 1), ""},  // a last line with its ';' is whole
             {good + "FG_HEIGHT=5", "the last line of f.qvh is cut short (no ';' and no line end)"},
             {"Typ='Melrun';\nFG_WIDTH=1", "the last line of f.qvh is cut short (no ';' and no line end)"},
             {"[Kamerasektion]\nTyp='Tovika';\nAktivePort=0;\n", "f.qvh has no Hersteller line in its head"},
             {"[Kamerasektion]\nHersteller='x';\nAktivePort=0;\n", "f.qvh has no Typ line in its head"},
             {head + "[Port A]\nFG_WIDTH=1024;\n", "f.qvh has no AktivePort line in its head"},
             {"[Kamerasektion]\nHersteller='x';\nTyp='Melrun';\nAktivePort=0;\n",
              "f.qvh is a configuration file of Melrun, not of Tovika"},
             {head + "AktivePort=0;\n[Port A]\nFG_DEBUGINENABLE=0;\n", "f.qvh has no FG_WIDTH for port 0"},
             {head + "AktivePort=0;\n[Port A]\nFG_WIDTH=1024;\n", ""},  // a key a load does not read may lack
         }) {
        SCOPED_TRACE(c.text);
        // One port is asked for, to match the single section in saved. The file's name is passed
        // in separately and serves the message; the text itself is not read from disk.
        EXPECT_EQ(wholeRefusal(c.text, "f.qvh", "Tovika", readSections(c.text, 1), saved), c.why);
    }
}

}  // namespace
