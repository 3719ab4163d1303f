/*
 * Exercises Fg_ConfigFileParser both as writer and as reader of text files made of section lines
 * and "key=value;" lines, and the trace log it reports to. A writer test calls setSaveFile, then
 * the write methods, then commitSaveFile, and compares the bytes on disk; a regular target keeps
 * its old content unless the commit succeeds. A reader test first puts a crafted file into a
 * scratch directory and then constructs the parser, because the constructor does the reading and
 * the lookups answer from memory. The tests share nothing but helpers and constant texts, so they
 * can run in any order.
 */
#include "services/ConfigFileParser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "unit/configfile/ScratchFiles.h"

namespace {

using veko::testing::readFile;
using veko::testing::ScratchDir;
using veko::testing::withCrlf;
using veko::testing::writeFile;

// The line feed belongs to the section text: this string is also passed to parseKey as a section
// name, where the port sections are named without one. It has to match in CRLF files as well.
constexpr const char* kHeader = "[Kamerasektion]\n";

// Writes one save through a fresh parser and returns the file's bytes.
template <typename Writes>
std::string savedBytes(const ScratchDir& dir, Writes writes) {
    // WrittenNumbersReadBack relies on this fixed name: it ignores the returned bytes and opens
    // out.qvh in the same directory.
    std::string path = dir.file("out.qvh");
    Fg_ConfigFileParser parser(nullptr, nullptr, false);
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so does
    // not compile in a function that returns a string.
    EXPECT_TRUE(parser.setSaveFile(path.c_str()));
    writes(parser);
    EXPECT_TRUE(parser.commitSaveFile());
    // The parser is still alive here, so the commit itself must have brought all bytes into the
    // file; nothing may be left for the destructor.
    return readFile(path);
}

// The file is compared as a whole, so the order of lines, the blank lines and the quoting are all
// fixed. writeConfigFile puts its value in single quotes, even an empty one, while
// writeConfigFileValue leaves it bare. A port section starts with a blank line, and its index
// becomes a letter: 0 gives A, 3 gives D.
TEST(ConfigFileWriter, LineFormsAreExact) {
    ScratchDir dir;
    std::string bytes = savedBytes(dir, [](Fg_ConfigFileParser& p) {
        p.writeConfigFileHeader();
        p.writeConfigFile("Typ", "Tovika");
        p.writeConfigFile("FG_LUT_CUSTOM_FILE", "");
        p.writeConfigFileValue("FG_RAW", "abc");
        p.writeConfigFileIntKey("FG_WIDTH", 1024);
        p.writeConfigFileIntKey("FG_MIN", std::numeric_limits<int32_t>::min());
        p.writeConfigFileUInt64Key("FG_U64", std::numeric_limits<uint64_t>::max());
        // Signed 64-bit values go through the same method and must keep their sign; converted to
        // uint64_t, this one would come out as 9223372036854775808.
        p.writeConfigFileUInt64Key("FG_I64", std::numeric_limits<int64_t>::min());
        p.wrtiteConfigFileDoubleKey("FG_ONE", 1.0);
        p.wrtiteConfigFileDoubleKey("FG_THIRD", 1.0 / 3.0);
        p.writeConfigFilePortSection(0);
        p.writeConfigFilePortSection(3);
    });
    EXPECT_EQ(bytes,
              "[Kamerasektion]\n\nConfigFileVersion=2.0;\n"
              "Typ='Tovika';\n"
              "FG_LUT_CUSTOM_FILE='';\n"
              "FG_RAW=abc;\n"
              "FG_WIDTH=1024;\n"
              "FG_MIN=-2147483648;\n"
              "FG_U64=18446744073709551615;\n"
              "FG_I64=-9223372036854775808;\n"
              "FG_ONE=1;\n"
              "FG_THIRD=0.3333333333333333;\n"
              "\n[Port A]\n"
              "\n[Port D]\n");
}

// "%.12g" wherever twelve digits read back as the same double, so that files keep their
// bytes; otherwise the fewest further digits that do, so that nothing is lost.
TEST(ConfigFileWriter, DoublesAreTwelveDigitsWhereExactElseShortestExact) {
    // Two rows traced: 0.1 + 0.2 gives "0.3" at twelve digits, which reads back as a different
    // double, so the digits grow to seventeen. 999999999999.5 would round to "1e+12" at twelve
    // digits and is exact with thirteen.
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-2.5, "-2.5"},
        {0.5, "0.5"},
        {1280.0, "1280"},
        {4000.0, "4000"},
        {6.25e-3, "0.00625"},
        {1e-5, "1e-05"},
        {1e20, "1e+20"},
        {1e300, "1e+300"},
        {1.3, "1.3"},
        {123456789012345.0, "123456789012345"},
        {2.220446049250313e-16, "2.220446049250313e-16"},
        {999999999999.5, "999999999999.5"},
        {-1.0 / 7.0, "-0.14285714285714285"},
        {10240.655, "10240.655"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    ScratchDir dir;
    std::string bytes = savedBytes(dir, [&](Fg_ConfigFileParser& p) {
        for (const Case& c : cases) p.wrtiteConfigFileDoubleKey("D", c.value);
    });
    std::string expected;
    for (const Case& c : cases) {
        expected += std::string("D=") + c.text + ";\n";
        double back = 0.0;
        // wholeDouble returns 0 on success. The comparison after it is exact, with no tolerance,
        // because the chosen digits must give back the very same double.
        EXPECT_EQ(Fg_ConfigFileParser::wholeDouble(c.text, &back), 0) << c.text;
        EXPECT_EQ(back, c.value) << c.text;
    }
    EXPECT_EQ(bytes, expected);
}

// The same rule held against printf's "%.<p>g" over doubles of every magnitude: random bit
// patterns, values of few digits, powers of two and ten and their neighbours, subnormals.
TEST(ConfigFileWriter, DoublesMatchPrintfOverEveryMagnitude) {
    // Negative zero compares equal to zero, so reading it back could not reveal a lost sign; the
    // comparison of the texts does, since printf gives "-0".
    std::vector<double> values = {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(), -0.0, 5e-324, 1e-310, 0.1, 100.0};
    // The fixed seed produces the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(40);
    for (int i = 0; i < 4000; ++i) {
        double bits = 0.0;
        const uint64_t pattern = random();
        std::memcpy(&bits, &pattern, sizeof bits);
        // Random patterns can also be infinities or NaN, which are left out. A NaN is unequal even
        // to itself, so the read-back test in printfText could not succeed for it.
        if (std::isfinite(bits)) values.push_back(bits);
        // The cast comes before the subtraction, so the exponent runs from -20 to 19. In unsigned
        // arithmetic, 0 - 20 would wrap round to a huge number.
        const double scale = std::pow(10.0, static_cast<int>(random() % 40) - 20);
        values.push_back(static_cast<double>(random() % 100000) / 64.0 * scale);   // few digits
        values.push_back(static_cast<double>(random() % 1000) / 7.0 * scale);      // many digits
    }
    // Both ends are the limits of a double: 2^-1074 is the smallest subnormal, 2^1023 the largest
    // finite power of two.
    for (int k = -1074; k <= 1023; ++k) values.push_back(std::ldexp(1.0, k));
    for (int k = -30; k <= 30; ++k) {
        const double power = std::pow(10.0, k);
        // The direct neighbours of a power of ten round to that power at twelve digits, so they
        // force the writer to go on to more digits. Odd exponents are stored negated, which covers
        // the sign as well.
        for (double v : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300), 9.5 * power / 10})
            values.push_back((k % 2 != 0) ? -v : v);
    }
    // The reference for the writer's rule. It raises the precision until strtod gives the value
    // back: 0.1 stops at once with "0.1", 1/3 goes on to sixteen digits. Seventeen digits identify
    // any finite double, so the loop ends with a matching text in the buffer.
    auto printfText = [](double value) {
        char text[64];
        for (int precision = 12; precision <= 17; ++precision) {
            std::snprintf(text, sizeof text, "%.*g", precision, value);
            if (std::strtod(text, nullptr) == value) break;
        }
        return std::string(text);
    };
    ScratchDir dir;
    const std::string bytes = savedBytes(dir, [&](Fg_ConfigFileParser& p) {
        for (double value : values) p.wrtiteConfigFileDoubleKey("D", value);
    });
    std::istringstream lines(bytes);
    std::string line;
    for (double value : values) {
        // Lines and values are paired by position alone. The fatal assertions stop at the first
        // difference, as a missing or extra line would make all later pairs differ too.
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_EQ(line, "D=" + printfText(value) + ";") << std::hexfloat << value;
    }
}

// Neither a name without ".qvh" nor a null name opens a save. Writing must then be harmless, the
// commit must return false, and the empty directory shows that not even a temporary file was made.
TEST(ConfigFileWriter, WithoutSaveFileNothingIsWrittenOrCommitted) {
    ScratchDir dir;
    std::string path = dir.file("bad.txt");
    Fg_ConfigFileParser parser(nullptr, nullptr, false);
    EXPECT_FALSE(parser.setSaveFile(path.c_str()));
    EXPECT_FALSE(parser.setSaveFile(nullptr));
    parser.writeConfigFileHeader();
    EXPECT_FALSE(parser.commitSaveFile());
    EXPECT_EQ(dir.entryCount(), 0u);
}

// Each block ends its save in a different way without success, all on the same target. The checks
// after the blocks cover them together: the old bytes are still there and cfg.qvh is the single
// entry.
TEST(ConfigFileWriter, FailedOrAbandonedSaveKeepsPreviousFile) {
    ScratchDir dir;
    std::string path = dir.file("cfg.qvh");
    writeFile(path, "previous\n");

    {  // a full device: writes beyond 16 bytes fail
        Fg_ConfigFileParser parser(nullptr, nullptr, false);
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        // Set after setSaveFile, so that opening succeeds and the writing fails. "[Kamerasektion]"
        // with its line feed fills exactly 16 bytes, so the next byte of the header is already
        // beyond the limit. The limit is destroyed before the parser, but still holds during the
        // commit.
        veko::testing::FileSizeLimit limit(16);
        parser.writeConfigFileHeader();
        parser.writeConfigFile("Hersteller", "Orvanta GmbH");
        EXPECT_FALSE(parser.commitSaveFile());
    }
    {  // a save whose caller gave up before the commit
        Fg_ConfigFileParser parser(nullptr, nullptr, false);
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        // The parser goes out of scope here without a commit, so its destructor has to discard
        // what was written, along with any temporary file.
        parser.writeConfigFileHeader();
    }
    {  // a text the format cannot carry: its line feed would start lines of its own
        Fg_ConfigFileParser parser(nullptr, nullptr, false);
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writeConfigFilePortSection(0);
        // One text that cannot be written fails the whole save, and the valid FG_WIDTH line after
        // it does not clear the failure. Written as it stands, this text would be read back as a
        // section [Port B] with a width of 1.
        parser.writeConfigFile("FG_LUT_CUSTOM_FILE", "a.lut\n[Port B]\nFG_WIDTH=1;");
        parser.writeConfigFileIntKey("FG_WIDTH", 2);
        EXPECT_FALSE(parser.commitSaveFile());
    }
    EXPECT_EQ(readFile(path), "previous\n");
    EXPECT_EQ(dir.entryCount(), 1u) << "no temporary file may stay behind";

    Fg_ConfigFileParser missingDirectory(nullptr, nullptr, false);
    // With no folder to write into, the failure shows at setSaveFile already, before any content
    // is written.
    EXPECT_FALSE(missingDirectory.setSaveFile(dir.file("missing/cfg.qvh").c_str()));
}

// Renaming a new file over an old one needs write permission on the folder, not on the old file.
// The mode 0444 alone would therefore not stop a save that works by replacement; the parser has to
// respect it by itself, either when starting or when committing.
TEST(ConfigFileWriter, ReadOnlyTargetIsNotReplaced) {
    ScratchDir dir;
    const std::string path = dir.file("locked.qvh");
    writeFile(path, "previous\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The child may run as user 65534 instead of the folder's owner, so others need write access
    // too. It changes its group first, because after setuid it would no longer have the right to.
    // Exit code 2 means that this change failed, 1 that the save succeeded or the file changed,
    // and 0 is the expected outcome.
    ASSERT_EQ(chmod(std::filesystem::path(path).parent_path().c_str(), 0777), 0);  // the folder stays writable
    // In a child process that runs without the superuser's right to write any file.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            Fg_ConfigFileParser parser(nullptr, nullptr, false);
            const bool started = parser.setSaveFile(path.c_str());
            if (started) parser.writeConfigFileHeader();
            const bool saved = started && parser.commitSaveFile();
            _exit(!saved && readFile(path) == "previous\n" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// On Linux /dev/full can be opened but fails each write for lack of space. Buffered output may not
// show that error before it is flushed, so the result of commitSaveFile has to include the flush.
TEST(ConfigFileWriter, DeviceTargetReportsWriteFailure) {
    ScratchDir dir;
    std::string link = dir.file("full.qvh");
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    Fg_ConfigFileParser parser(nullptr, nullptr, false);
    ASSERT_TRUE(parser.setSaveFile(link.c_str()));
    parser.writeConfigFileHeader();
    EXPECT_FALSE(parser.commitSaveFile());
}

// The text ".qvh" counts anywhere in the path, even in a folder's name, which is why
// "/x.qvhdir/cfg" passes. The test creates none of these files: the name alone decides.
TEST(ConfigFileParser, FileTypeIsCaseSensitiveSubstring) {
    Fg_ConfigFileParser parser(nullptr, nullptr, true);
    EXPECT_TRUE(parser.checkFileType("a.qvh"));
    EXPECT_TRUE(parser.checkFileType("config.qvh.old"));
    EXPECT_TRUE(parser.checkFileType("/x.qvhdir/cfg"));
    EXPECT_FALSE(parser.checkFileType("CONFIG.QVH"));
    EXPECT_FALSE(parser.checkFileType("config.qv"));
    EXPECT_FALSE(parser.checkFileType(nullptr));
}

// The existing file is empty, so content plays no part in the check. The directory has a fitting
// name and is still refused, because of what it is.
TEST(ConfigFileParser, FileExistRejectsMissingFilesAndDirectories) {
    ScratchDir dir;
    writeFile(dir.file("a.qvh"), "");
    std::filesystem::create_directory(dir.file("d.qvh"));
    Fg_ConfigFileParser parser(nullptr, nullptr, true);
    EXPECT_TRUE(parser.checkFileExist(dir.file("a.qvh").c_str()));
    EXPECT_FALSE(parser.checkFileExist(dir.file("b.qvh").c_str()));
    EXPECT_FALSE(parser.checkFileExist(dir.file("d.qvh").c_str()));
    EXPECT_FALSE(parser.checkFileExist(nullptr));
}

// Several tests depend on the exact layout. FG_TRIGGERIN_DOWNSCALE_PHASE must come before the
// shorter key that is its prefix, FG_LUT_SAVE_FILE must hold a section text before the real [Port
// B] line, and the last line must have neither a semicolon nor a line end.
// RefusesWhatIsNotASmallRegularFile also cuts its header text out of this one.
const std::string kLookupFile =
    "[Kamerasektion]\n"
    "\n"
    "ConfigFileVersion=2.0;\n"
    "Hersteller='Orvanta GmbH';\n"
    "Typ='Tovika';\n"
    "LoadAppletId=0;\n"
    "AktivePort=0;\n"
    "\n"
    "[Port A]\n"
    "FG_TRIGGERIN_DOWNSCALE_PHASE=3;\n"
    "FG_TRIGGERIN_DOWNSCALE=2;\n"
    "FG_DEBUGFILE='';\n"
    "FG_LUT_CUSTOM_FILE='/data/a=b.lut';\n"
    "FG_LUT_SAVE_FILE='/luts/[Port B]/x.lut';\n"
    " FG_BLANK_BEFORE=1;\n"
    "FG_BLANK_AFTER =1;\n"
    "FG_NO_SEMICOLON=17\n"
    "FG_EMPTY=;\n"
    "FG_WIDTH=1024;\n"
    "\n"
    "[Port B]\n"
    "FG_WIDTH=2048;\n"
    "FG_ONLY_IN_B=5;\n"
    "FG_LAST='end'";

TEST(ConfigFileParser, SectionLookupsOnLfAndCrlfFiles) {
    struct Case {
        const char* section;
        const char* key;
        int32_t result;
        const char* value;
    };
    // A key has to start its line and reach right up to the "=", so a blank on either side of it
    // means not found. Without a semicolon the value keeps its line end, and that is "\n" for CRLF
    // files as well. A further "=" ends the value: '/data/a=b.lut' gives /data/a.
    const Case cases[] = {
        {"[Port A]", "FG_TRIGGERIN_DOWNSCALE", 0, "2"},  // not the longer key's line before it
        {"[Port A]", "FG_TRIGGERIN_DOWNSCALE_PHASE", 0, "3"},
        {"[Port A]", "FG_DEBUGFILE", 0, ""},
        {"[Port A]", "FG_LUT_CUSTOM_FILE", 0, "/data/a"},
        {"[Port A]", "FG_LUT_SAVE_FILE", 0, "/luts/[Port B]/x.lut"},  // no section line for [Port B]
        {"[Port A]", "FG_BLANK_BEFORE", -8000, "Error"},
        {"[Port A]", "FG_BLANK_AFTER", -8000, "Error"},
        {"[Port A]", "FG_NO_SEMICOLON", 0, "17\n"},
        {"[Port A]", "FG_EMPTY", 0, ""},
        {"[Port A]", "FG_WIDTH", 0, "1024"},
        {"[Port B]", "FG_WIDTH", 0, "2048"},
        {"[Port A]", "FG_ONLY_IN_B", -8000, "Error"},  // never taken from a later section
        {"[Port B]", "FG_ONLY_IN_B", 0, "5"},
        {"[Port B]", "FG_LAST", 0, "end"},
        {"[Port C]", "FG_WIDTH", -8000, "Error"},
        {kHeader, "AktivePort", 0, "0"},
        {kHeader, "Typ", 0, "Tovika"},
        {kHeader, "FG_WIDTH", -8000, "Error"},
    };
    ScratchDir dir;
    for (bool crlf : {false, true}) {
        std::string path = dir.file(crlf ? "crlf.qvh" : "lf.qvh");
        writeFile(path, crlf ? withCrlf(kLookupFile) : kLookupFile);
        Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(crlf ? "CRLF " : "LF ") + c.section + " " + c.key);
            // The initial text shows that a failed lookup writes to the buffer too: it holds
            // "Error" afterwards, not its former content.
            char value[256] = "untouched";
            EXPECT_EQ(parser.parseKey(c.section, c.key, value), c.result);
            EXPECT_STREQ(value, c.value);
        }
        // Starts at -1 so that a port of 0 can only come from the file.
        int32_t port = -1;
        EXPECT_EQ(parser.parseIntKeyFromHeader("AktivePort", &port), 0);
        EXPECT_EQ(port, 0);
        char text[256];
        // Port numbers count from zero, so 1 is [Port B]. A null key gives -1, which differs from
        // the -8000 of a key that was not found.
        EXPECT_EQ(parser.parsePortKey(1, "FG_ONLY_IN_B", text), 0);
        EXPECT_EQ(parser.parsePortKey(0, nullptr, text), -1);
    }
}

// The blank after the bracket keeps the line from matching the header text, which includes its
// line feed. The typed lookup then reports -1 and leaves the caller's 7 in place.
TEST(ConfigFileParser, HeaderLineMustEndAfterTheTag) {
    ScratchDir dir;
    std::string path = dir.file("h.qvh");
    writeFile(path, "[Kamerasektion] \nAktivePort=0;\n");
    Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
    int32_t port = 7;
    EXPECT_EQ(parser.parseIntKeyFromHeader("AktivePort", &port), -1);
    EXPECT_EQ(port, 7);
}

// parseKeyFromLine knows neither sections nor key positions: it takes the first line that contains
// the text anywhere. Quotes and "=" split that line into runs, and the second run is the result,
// so Hersteller='Typ Werke'; gives Typ Werke.
TEST(ConfigFileParser, LookupAnywhereTakesSecondRunOfFirstContainingLine) {
    ScratchDir dir;
    std::string path = dir.file("any.qvh");
    writeFile(path, withCrlf("[Kamerasektion]\nHersteller='Typ Werke';\nTyp='Tovika';\nLoadAppletId=0;\nSolo\n"));
    Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
    struct Case {
        const char* key;
        int32_t result;
        const char* value;
    };
    // The semicolon does not split a line here, so an unquoted value comes with its semicolon and
    // line feed: "0;\n". A line with a single run, such as Solo, succeeds with an empty value;
    // -8000 is for a text that no line contains.
    const Case cases[] = {
        {"Hersteller", 0, "Typ Werke"},
        {"Typ", 0, "Typ Werke"},  // the first line holding the text, whatever key it has
        {"LoadAppletId", 0, "0;\n"},
        {"Solo", 0, ""},
        {"Version", -8000, "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        char value[256] = "untouched";
        EXPECT_EQ(parser.parseKeyFromLine(c.key, value), c.result);
        EXPECT_STREQ(value, c.value);
    }
}

TEST(ConfigFileParser, LongLinesAreReadWhole) {
    const std::string longValue(5000, 'x');
    // "FG_PAD=" has 7 characters, so 248 letters fill the line up to 255. A reader working in
    // pieces of 255 characters would see FG_FAKE=1 at the start of a piece and take it for a key,
    // though it is part of the value of FG_PAD.
    std::string padded = "FG_PAD=" + std::string(255 - 7, 'p') + "FG_FAKE=1;";  // a key that began the old 256th character
    ScratchDir dir;
    std::string path = dir.file("long.qvh");
    writeFile(path, "[Port A]\nFG_LONG='" + longValue + "';\n" + padded + "\nFG_AFTER=7;\n");
    Fg_ConfigFileParser parser(nullptr, path.c_str(), true);

    // The smallest buffer that holds the value: 5000 characters and the terminating NUL.
    std::vector<char> big(longValue.size() + 1);
    EXPECT_EQ(parser.parsePortKey(0, "FG_LONG", big.data(), big.size()), 0);
    EXPECT_EQ(std::string(big.data()), longValue);
    char small[256];
    EXPECT_EQ(parser.parsePortKey(0, "FG_LONG", small), -8000) << "a value that does not fit is not cut";
    EXPECT_STREQ(small, "Error");

    int32_t value = -1;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_FAKE", &value), -1);
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_AFTER", &value), 0);
    EXPECT_EQ(value, 7);
}

// Put together from pieces because a std::string built from a literal ends at the first NUL,
// whereas a '\0' appended as a single char is kept.
const std::string kLineRulesFile = std::string(
                                       "[Kamerasektion]\n"
                                       "x=[Port A] quoted\n"
                                       "[Port A]\n"
                                       "FG_DUP=1;\n"
                                       "FG_DUP=2;\n"
                                       "A=B=7;\n"
                                       "=empty;\n"
                                       "FG_NUL=1") +
                                   '\0' + "junk=9;\nFG_CUT" + '\0' +
                                   "=5;\n"
                                   "[Port B]\n"
                                   "FG_DUP=3;\n"
                                   "notes [Port C] here\n"
                                   "FG_INC=4;\n";

// Duplicate keys, keys holding "=", an empty key, NUL bytes and section texts inside other
// lines: the lookups in memory follow the same line rules as a walk through the file.
TEST(ConfigFileParser, LookupsInMemoryKeepTheLineRules) {
    const std::string& text = kLineRulesFile;
    struct Case {
        const char* section;
        const char* key;
        int32_t result;
        const char* value;
    };
    // The line A=B=7 answers two keys: "A" ends at the first "=" and gives B, "A=B" ends at the
    // second and gives 7. An empty key matches the line that starts with "=". In FG_CUT the NUL
    // comes before the "=", so what is left of the line has no value and is no key line.
    const Case cases[] = {
        {"[Port A]", "FG_DUP", 0, "1"},  // the first line of the section wins
        {"[Port B]", "FG_DUP", 0, "3"},
        {"[Port A]", "A=B", 0, "7"},
        {"[Port A]", "A", 0, "B"},
        {"[Port A]", "", 0, "empty"},
        {"[Port A]", "FG_NUL", 0, "1"},  // the line ends at its NUL
        {"[Port A]", "junk", -8000, "Error"},
        {"[Port A]", "FG_CUT", -8000, "Error"},
        {"[Port A]", "FG_INC", -8000, "Error"},
        {"[Port C]", "FG_INC", 0, "4"},  // found in a line that only holds the section text
        {"[Port C]", "FG_DUP", -8000, "Error"},
        {"[Port D]", "FG_DUP", -8000, "Error"},
    };
    ScratchDir dir;
    for (bool crlf : {false, true}) {
        const std::string path = dir.file(crlf ? "crlf.qvh" : "lf.qvh");
        writeFile(path, crlf ? withCrlf(text) : text);
        Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
        ASSERT_TRUE(parser.hasFile());
        for (int round = 0; round < 2; ++round) {  // the second round answers from what the first found
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(crlf ? "CRLF " : "LF ") + c.section + " '" + c.key + "'");
                char value[256] = "untouched";
                EXPECT_EQ(parser.parseKey(c.section, c.key, value), c.result);
                EXPECT_STREQ(value, c.value);
            }
        }
    }
}

// The one walk of a section that a load makes meets its key lines in file order, and the
// first line of each key holds the value that key's lookup gives.
TEST(ConfigFileParser, SectionWalkGivesWhatTheLookupsGive) {
    using Lines = std::vector<std::pair<std::string, std::string>>;
    auto walk = [](Fg_ConfigFileParser& parser, const char* section) {
        Lines lines;
        parser.forEachKeyLine(section, [&](const Fg_ConfigFileParser::KeyLine& line) {
            // Builds its own strings from the key and the value, so the collected list does not
            // depend on the KeyLine after the callback returns.
            lines.emplace_back(line.key, line.value);
        });
        return lines;
    };
    ScratchDir dir;
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        const std::string path = dir.file("walk.qvh");
        writeFile(path, crlf ? withCrlf(kLineRulesFile) : kLineRulesFile);
        Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
        // The walk reports both FG_DUP lines, where a lookup gives just the first. It splits A=B=7
        // at the first "=" and so reports it once, as A with B. The junk after the NUL and the
        // FG_CUT line do not appear.
        EXPECT_EQ(walk(parser, "[Port A]"),
                  (Lines{{"FG_DUP", "1"}, {"FG_DUP", "2"}, {"A", "B"}, {"", "empty"}, {"FG_NUL", "1"}}));
        EXPECT_EQ(walk(parser, "[Port C]"), (Lines{{"FG_INC", "4"}}));
        EXPECT_TRUE(walk(parser, "[Port D]").empty());

        writeFile(path, crlf ? withCrlf(kLookupFile) : kLookupFile);
        // The rewritten file needs a new parser, since the first one still holds the earlier
        // content in memory.
        Fg_ConfigFileParser lookups(nullptr, path.c_str(), true);
        for (const char* section : {"[Port A]", "[Port B]", kHeader}) {
            std::vector<std::string> seen;
            for (const auto& [key, value] : walk(lookups, section)) {
                // parseKey answers with the first line of a key, so later lines of the same key
                // cannot be compared with it.
                if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
                seen.push_back(key);
                char expected[256];
                ASSERT_EQ(lookups.parseKey(section, key.c_str(), expected), 0) << section << " " << key;
                EXPECT_EQ(value, expected) << section << " " << key;
            }
            // Without this check a walk that reports nothing would pass, because the loop would
            // have nothing to compare.
            EXPECT_FALSE(seen.empty()) << section;
        }
    }
    Fg_ConfigFileParser none(nullptr, nullptr, true);
    // With no file the walk returns false and must not call the function at all; ADD_FAILURE fails
    // the test if it does.
    EXPECT_FALSE(none.forEachKeyLine("[Port A]", [](const Fg_ConfigFileParser::KeyLine&) { ADD_FAILURE(); }));
}

// The file is read once, when the parser is made: what happens to it afterwards changes no
// lookup, and no lookup opens the name again.
TEST(ConfigFileParser, LookupsAnswerFromTheOneRead) {
    ScratchDir dir;
    const std::string path = dir.file("once.qvh");
    writeFile(path, kLookupFile);
    Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
    ASSERT_TRUE(parser.hasFile());
    // A lookup that read the file again would now find a width of 1 in place of 1024.
    writeFile(path, "[Port A]\nFG_WIDTH=1;\n");
    char value[256];
    EXPECT_EQ(parser.parsePortKey(0, "FG_WIDTH", value), 0);
    EXPECT_STREQ(value, "1024");
    // The name has to be free before mkfifo can create the FIFO under it.
    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer appears, so a lookup that opened the name
    // again would wait here, and the watch reports that through finish().
    veko::testing::FifoWatch watch({path});
    EXPECT_EQ(parser.parseKeyFromLine("Typ", value), 0);
    EXPECT_STREQ(value, "Tovika");
    EXPECT_EQ(parser.parsePortKey(1, "FG_WIDTH", value), 0);
    EXPECT_STREQ(value, "2048");
    EXPECT_TRUE(watch.finish());
}

// A FIFO would block the load, a device would never end, a huge file would be read whole:
// the parser refuses each at its one open, before reading a byte, and has no file.
TEST(ConfigFileParser, RefusesWhatIsNotASmallRegularFile) {
    ScratchDir dir;
    // Ends just before the blank line's line feed, so the AktivePort line is still complete. The
    // text holds what both lookups in the loop below ask for.
    const std::string head = kLookupFile.substr(0, kLookupFile.find("\n[Port A]"));
    ASSERT_EQ(mkfifo(dir.file("fifo.qvh").c_str(), 0600), 0);
    // The link has a fitting name, but what counts is the device behind it, whose data has no end.
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero.qvh").c_str()), 0);
    std::filesystem::create_directory(dir.file("folder.qvh"));
    // The file is sparse: it reports a size of 1 GiB while hardly using any disk space. The shift
    // is done in off_t, the type of file sizes.
    ASSERT_TRUE(veko::testing::writeSparseFile(dir.file("huge.qvh"), head, off_t{1} << 30));
    // This file and the next one mark the boundary: a size of exactly kFileLimit is accepted, one
    // byte more is refused.
    ASSERT_TRUE(veko::testing::writeSparseFile(dir.file("over.qvh"), head, Fg_ConfigFileParser::kFileLimit + 1));
    ASSERT_TRUE(veko::testing::writeSparseFile(dir.file("at.qvh"), head, Fg_ConfigFileParser::kFileLimit));
    const struct {
        const char* name;
        veko::SafeFileStatus status;
    } cases[] = {
        {"fifo.qvh", veko::SafeFileStatus::NotRegularFile},   {"zero.qvh", veko::SafeFileStatus::NotRegularFile},
        {"folder.qvh", veko::SafeFileStatus::NotRegularFile}, {"huge.qvh", veko::SafeFileStatus::TooLarge},
        {"over.qvh", veko::SafeFileStatus::TooLarge},         {"absent.qvh", veko::SafeFileStatus::OpenFailed},
        {"at.qvh", veko::SafeFileStatus::Ok},
    };
    veko::testing::FifoWatch watch({dir.file("fifo.qvh")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
        // A refused file makes the lookups fail with the same codes as a missing key, -8000 for
        // text and -1 for numbers. The reason can be read from fileStatus().
        const bool ok = c.status == veko::SafeFileStatus::Ok;
        EXPECT_EQ(parser.fileStatus().status, c.status);
        EXPECT_EQ(parser.hasFile(), ok);
        EXPECT_EQ(parser.checkFileExist(path.c_str()), ok);
        char value[256];
        EXPECT_EQ(parser.parseKeyFromLine("Typ", value), ok ? 0 : -8000);
        int32_t port = -1;
        EXPECT_EQ(parser.parseIntKeyFromHeader("AktivePort", &port), ok ? 0 : -1);
    }
    EXPECT_TRUE(watch.finish()) << "a FIFO was waited on";
}

// wrong.txt does contain the key, so its lookups fail because of the name, which lacks ".qvh". A
// failed number lookup leaves the caller's variable as it was.
TEST(ConfigFileParser, WithoutFileEveryLookupFails) {
    ScratchDir dir;
    writeFile(dir.file("wrong.txt"), "[Port A]\nFG_WIDTH=1;\n");
    for (const std::string& name : {dir.file("absent.qvh"), dir.file("wrong.txt")}) {
        Fg_ConfigFileParser parser(nullptr, name.c_str(), true);
        char text[256];
        int32_t number = 5;
        EXPECT_EQ(parser.parsePortKey(0, "FG_WIDTH", text), -8000);
        EXPECT_EQ(parser.parseKeyFromLine("FG_WIDTH", text), -8000);
        EXPECT_EQ(parser.parsePortIntKey(0, "FG_WIDTH", &number), -1);
        EXPECT_EQ(number, 5);
    }
}

// The writer ends every line with a line end: a last line with neither that nor a ";" was
// cut short, whatever else it holds. A ";" marks the value whole (a lookup stops there).
TEST(ConfigFileParser, LastLineWithoutSemicolonAndLineEndIsCut) {
    // Ends with a complete line, so the text added in each row alone decides whether the file
    // counts as cut.
    const std::string head = "[Kamerasektion]\nTyp='Tovika';\n\n[Port A]\nFG_WIDTH=1024;\n";
    // Blanks after the last line end do not count as a line that was cut, and neither does a CR
    // after the semicolon, as it follows a value that is already whole.
    const struct {
        const char* what;
        std::string text;
        bool cut;
    } cases[] = {
        {"complete file", head + "FG_GAIN=0.5;\n", false},
        {"cut in the middle of a value", head + "FG_GAIN=0.", true},
        {"cut before the semicolon", head + "FG_GAIN=0.5", true},
        {"cut right after the key", head + "FG_GAIN=", true},
        {"cut inside the key", head + "FG_GA", true},
        {"cut inside a section line", head + "\n[Port", true},
        {"cut inside a quoted text", head + "FG_LUT_CUSTOM_FILE='/luts/a", true},
        {"semicolon without line end", head + "FG_GAIN=0.5;", false},
        {"line end without semicolon", head + "FG_GAIN=0.5\n", false},
        {"blanks after the last line end", head + " \t", false},
        {"CR after the semicolon", head + "FG_GAIN=0.5;\r", false},
        {"empty file", "", false},
    };
    ScratchDir dir;
    for (bool crlf : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(crlf ? "CRLF " : "LF ") + c.what);
            const std::string path = dir.file("cut.qvh");
            writeFile(path, crlf ? withCrlf(c.text) : c.text);
            Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
            ASSERT_TRUE(parser.hasFile());
            // The result is information for the caller and blocks nothing: FG_WIDTH can still be
            // read from a file whose last line is cut.
            EXPECT_EQ(parser.lastLineCut(), c.cut);
            char value[256];
            const bool found = !c.text.empty();  // the lookups still answer
            EXPECT_EQ(parser.parsePortKey(0, "FG_WIDTH", value), found ? 0 : -8000);
            EXPECT_STREQ(value, found ? "1024" : "Error");
        }
    }
    Fg_ConfigFileParser none(nullptr, nullptr, true);
    EXPECT_FALSE(none.lastLineCut());
}

// Each row is one key line "K<n>=<text>;" of [Port A], read through the port lookup of its type.
template <typename T>
struct TypedCase {
    const char* text;
    int32_t result;
    // What the output variable holds afterwards. Where the reader writes nothing, this is the
    // sentinel of the test.
    T value;
};

// Writes all rows into one file, row i under the key K<i>, and reads each back through the given
// lookup. The output starts as the sentinel, so a row that expects another value proves that the
// lookup wrote it, and a row that expects the sentinel shows that it was left alone.
template <typename T, typename Lookup>
void checkTypedCases(const std::vector<TypedCase<T>>& cases, T sentinel, Lookup lookup) {
    ScratchDir dir;
    std::string path = dir.file("typed.qvh");
    std::string content = "[Port A]\n";
    for (size_t i = 0; i < cases.size(); ++i) content += "K" + std::to_string(i) + "=" + cases[i].text + ";\n";
    writeFile(path, content);
    Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string("value text '") + cases[i].text + "'");
        T out = sentinel;
        EXPECT_EQ(lookup(parser, ("K" + std::to_string(i)).c_str(), &out), cases[i].result);
        EXPECT_EQ(out, cases[i].value);
    }
    T out = sentinel;
    // The typed lookups report a missing key as -1, not as the -8000 of the text lookups, and do
    // not touch the output.
    EXPECT_EQ(lookup(parser, "K_MISSING", &out), -1);
    EXPECT_EQ(out, sentinel);
}

TEST(ConfigFileParser, TypedReadersConvertAndCheckRange) {
    // Reading stops at the first character that does not fit, so "+12abc" gives 12, and a text
    // without digits succeeds with 0. Numbers beyond 32 bits fail instead of wrapping. "NoError"
    // fails where "abc" does not: it contains "Error", the text that a failed lookup leaves in the
    // buffer.
    checkTypedCases<int32_t>({{"42", 0, 42},
                              {" -7", 0, -7},
                              {"+12abc", 0, 12},
                              {"abc", 0, 0},
                              {"2147483647", 0, 2147483647},
                              {"2147483648", -1, 99},
                              {"-2147483649", -1, 99},
                              {"99999999999999999999", -1, 99},
                              {"NoError", -1, 99}},
                             99, [](Fg_ConfigFileParser& p, const char* k, int32_t* o) {
                                 return p.parsePortIntKey(0, k, o);
                             });
    // A negative number is refused, not wrapped to a huge one. This reader is decimal, so " 0x10"
    // stops at the x and gives 0. For "x" it returns 0 but leaves the output unchanged, unlike the
    // 32-bit reader.
    checkTypedCases<uint64_t>({{"18446744073709551615", 0, UINT64_MAX},
                               {"18446744073709551616", -1, 99},
                               {"-1", -1, 99},
                               {" 0x10", 0, 0},
                               {"x", 0, 99}},
                              99, [](Fg_ConfigFileParser& p, const char* k, uint64_t* o) {
                                  return p.parsePortUInt64Key(0, k, o);
                              });
    // This reader takes the base from the prefix, unlike the unsigned one: "0x10" is 16, and "010"
    // is octal and gives 8.
    checkTypedCases<int64_t>({{"-9223372036854775808", 0, INT64_MIN},
                              {"9223372036854775808", -1, 99},
                              {"0x10", 0, 16},
                              {"010", 0, 8},
                              {"-25", 0, -25},
                              {"x", 0, 99}},
                             99, [](Fg_ConfigFileParser& p, const char* k, int64_t* o) {
                                 return p.parsePortInt64Key(0, k, o);
                             });
    // Too small and too large are treated differently: 1e-400 becomes 0 and succeeds, 1e999 fails
    // as do nan and inf, leaving the 9.0 in place. "0,5" stops at the comma and gives 0.
    checkTypedCases<double>({{"0.5", 0, 0.5},
                             {"1e3", 0, 1000.0},
                             {"0.333333333333", 0, 0.333333333333},
                             {"-2.5", 0, -2.5},
                             {"0,5", 0, 0.0},  // the decimal separator is always "."
                             {"abc", 0, 0.0},
                             {"1e-400", 0, 0.0},
                             {"nan", -1, 9.0},
                             {"inf", -1, 9.0},
                             {"1e999", -1, 9.0}},
                            9.0, [](Fg_ConfigFileParser& p, const char* k, double* o) {
                                return p.parsePortDoubleKey(0, k, o);
                            });
}

TEST(ConfigFileParser, WrittenNumbersReadBack) {
    ScratchDir dir;
    std::string path = dir.file("out.qvh");
    // The values differ from port to port, so a lookup that ended up in the wrong section would be
    // noticed. The 64-bit ones lie at the ends of their ranges, where a detour through a double
    // would lose the last digits.
    savedBytes(dir, [](Fg_ConfigFileParser& p) {
        for (int32_t port = 0; port < 4; ++port) {
            p.writeConfigFilePortSection(port);
            p.writeConfigFileIntKey("FG_WIDTH", 100 + port);
            p.wrtiteConfigFileDoubleKey("FG_GAIN", port / 3.0);
            p.writeConfigFileUInt64Key("FG_U64", UINT64_MAX - static_cast<uint64_t>(port));
            p.writeConfigFileUInt64Key("FG_I64", INT64_MIN + port);
        }
    });
    Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
    for (int32_t port = 0; port < 4; ++port) {
        int32_t width = 0;
        double gain = -1.0;
        uint64_t u64 = 0;
        int64_t i64 = 0;
        EXPECT_EQ(parser.parsePortIntKey(port, "FG_WIDTH", &width), 0);
        EXPECT_EQ(parser.parsePortDoubleKey(port, "FG_GAIN", &gain), 0);
        EXPECT_EQ(parser.parsePortUInt64Key(port, "FG_U64", &u64), 0);
        EXPECT_EQ(parser.parsePortInt64Key(port, "FG_I64", &i64), 0);
        EXPECT_EQ(width, 100 + port);
        // Enough to tell the ports' gains apart; the exact round trip of doubles is checked by the
        // writer tests.
        EXPECT_NEAR(gain, port / 3.0, 1e-12);
        EXPECT_EQ(u64, UINT64_MAX - static_cast<uint64_t>(port));
        EXPECT_EQ(i64, INT64_MIN + port);
    }
}

TEST(ConfigFileTraceLog, ReportsErrorsInItsOwnFormat) {
    ScratchDir dir;
    std::string path = dir.file("trace.log");
    // Declared before the parser, which is given a pointer to it, so the log is destroyed after
    // the parser.
    veko::TraceLog log(std::fopen(path.c_str(), "w"));
    Fg_ConfigFileParser parser(&log, nullptr, false);
    // The two failures are logged differently: a name without ".qvh" is an invalid file, a missing
    // folder is a failed open.
    EXPECT_FALSE(parser.setSaveFile("no-extension"));
    EXPECT_FALSE(parser.setSaveFile(dir.file("missing/x.qvh").c_str()));
    log.infoValue("ports", 4);
    // The log writes a double with twelve digits even where that is not exact: 1/3 appears as
    // 0.333333333333, while a saved file would hold sixteen digits.
    log.errorValue("FG_GAIN", "range", 1.0 / 3.0);
    log.errorValue("FG_WIDTH", "range", -1);
    // Closing brings buffered lines into the file before it is read below.
    log.close();
    log.error("after close");  // no file: nothing happens
    EXPECT_EQ(readFile(path),
              "kestrumIV::Error >> Config File is Invalid;\n"
              "kestrumIV::Error >> Config File: fopen failed;\n"
              "kestrumIV::Info >> ports >> 4;\n"
              "kestrumIV::Error >> FG_GAIN >> range >> 0.333333333333;\n"
              "kestrumIV::Error >> FG_WIDTH >> range >> -1;\n");
}

}  // namespace
