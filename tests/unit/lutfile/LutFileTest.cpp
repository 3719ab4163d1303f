// The lookup-table data file: every format written and read back, the exact text of each
// format, the reader's rules on small files, and files that are not what they seem.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/lutfile/LutFile.h"

namespace veko {
namespace {

// Exercises the lookup-table reader and writer on real files, each test in its own temporary
// directory that is removed afterwards. Some tests write through LutFile and compare the exact
// text or read the values back; others put hand-made text on disk and check what the reader
// accepts, fills with zero or refuses. The file functions return 0 for success and -1 for failure,
// and a refused read must leave the channel empty. One LutFile object serves many calls in a row,
// so nothing from an earlier file may show up in a later result.
class LutFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "lutfile-XXXXXX";
        // mkdtemp replaces the six X characters in place, so the pattern holds the real directory
        // name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Removes whatever a test left behind, including the pipe, the link and the sparse file.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before its path is handed to a reader.
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    // One gray section with the given element lines.
    static std::string gray(const std::string& count, const std::string& elements) {
        // The count is passed as text so that tests can also put in values such as "x" or
        // "99999999999".
        return "# Lut data file v1.1\n\n\n\n[gray]\n\nid=3;\nnrOfElements=" + count + ";\nformat=0;\nnumber=0;\n" +
               elements;
    }

    std::string dir_;
};

LutChannel channel(int32_t id, std::vector<int32_t> values, int32_t format = 0, int32_t number = 0) {
    // Taken before the vector is moved from in the next line; afterwards its size could no longer
    // be relied on.
    const auto n = static_cast<uint32_t>(values.size());
    return {std::move(values), id, n, format, number};
}

TEST_F(LutFileTest, GrayAndColourFilesHaveTheirExactText) {
    LutFile file;
    ASSERT_EQ(file.writeGrayLut(path("g.lut").c_str(), channel(3, {5, 6, 7})), 0);
    EXPECT_EQ(read(path("g.lut")),
              "# Lut data file v1.1\n\n\n\n[gray]\n\nid=3;\nnrOfElements=3;\nformat=0;\nnumber=0;\n0,5;\n1,6;\n2,7;\n");
    ASSERT_EQ(file.writeRgbLut(path("c.lut").c_str(), channel(0, {1}), channel(1, {2}), channel(2, {3})), 0);
    EXPECT_EQ(read(path("c.lut")),
              "# Lut data file v1.1\n\n"
              "[red]\n\nid=0;\nnrOfElements=1;\nformat=0;\nnumber=0;\n0,1;\n\n\n"
              "[green]\n\nid=1;\nnrOfElements=1;\nformat=0;\nnumber=0;\n0,2;\n\n\n"
              "[blue]\n\nid=2;\nnrOfElements=1;\nformat=0;\nnumber=0;\n0,3;\n");
}

TEST_F(LutFileTest, KneeAndValueFilesHaveTheirExactText) {
    LutFile file;
    // The last member is the number of elements to write.
    KneeLutChannel knee{{0.5, -1.25}, {}, 2};
    ASSERT_EQ(file.writeKneeLut(path("k10.lut").c_str(), knee, "note"), 0);
    EXPECT_EQ(read(path("k10.lut")),
              "# KneeLut data file v1.0\n\nnote\n\n0,0.500000000000;\n1,-1.250000000000;\n");
    KneeLutChannel one{{2.0}, {}, 1};
    ASSERT_EQ(file.writeRgbKneeLut(path("k11.lut").c_str(), one, one, one), 0);
    EXPECT_EQ(read(path("k11.lut")), "# KneeLut data file v1.1\n\n[red]\n\n0,2.000000000000;\n\n\n"
                                     "[green]\n\n0,2.000000000000;\n\n\n[blue]\n\n0,2.000000000000;\n");
    const std::vector<int32_t> values{9, -8};
    ASSERT_EQ(file.writeValues(path("v.lut").c_str(), "head\n", values, 2), 0);
    EXPECT_EQ(read(path("v.lut")), "head\nnrOfElements=2;\n0,9;\n1,-8;\n");
    // A negative count is written as given and followed by no element lines. Only a count above
    // the two values held is refused, as the last call shows.
    ASSERT_EQ(file.writeValues(path("v0.lut").c_str(), "head\n", values, -3), 0);
    EXPECT_EQ(read(path("v0.lut")), "head\nnrOfElements=-3;\n");
    EXPECT_EQ(file.writeValues(path("v3.lut").c_str(), "head\n", values, 3), -1);  // more than it holds
}

TEST_F(LutFileTest, EveryFormatReadsBackWhatWasWritten) {
    std::vector<int32_t> big(65536);
    // 7919 is odd and so shares no factor with 65536: every value from 0 to 65535 appears exactly
    // once, out of order. Entry 1 is 7919, and entry 9 is 71271 - 65536 = 5735. A shifted or
    // swapped entry therefore shows up.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<int32_t>((i * 7919) % 65536);
    LutFile file;
    // Three different lengths, one of them zero, and a format and number set only in red, so that
    // values taken from the wrong section would be noticed.
    LutChannel red = channel(0, big, 4, 5), green = channel(1, {1, 2, 3}), blue = channel(2, {});
    ASSERT_EQ(file.writeRgbLut(path("c.lut").c_str(), red, green, blue), 0);
    LutChannel r, g, b;
    ASSERT_EQ(file.readRgbLut(path("c.lut").c_str(), r, g, b), 0);
    for (auto [written, back] : {std::pair{&red, &r}, {&green, &g}, {&blue, &b}}) {
        EXPECT_EQ(back->values, written->values);
        EXPECT_EQ(back->nrOfElements, written->nrOfElements);
        EXPECT_EQ(back->format, written->format);
        EXPECT_EQ(back->number, written->number);
        EXPECT_EQ(back->id, written->id);  // each section answers its own keys
    }

    ASSERT_EQ(file.writeGrayLut(path("g.lut").c_str(), channel(3, {0, 65535, -1})), 0);
    LutChannel gray;
    ASSERT_EQ(file.readLutSection(path("g.lut").c_str(), gray, "[gray]"), 0);
    EXPECT_EQ(gray.values, (std::vector<int32_t>{0, 65535, -1}));
    EXPECT_EQ(gray.id, 3);

    KneeLutChannel k{{0.1, 1e-12, -3.5, 123456.75}, {}, 4};
    // The free text starts with a digit and contains "17,2", yet it must not be taken for element
    // 3 or any other element line.
    ASSERT_EQ(file.writeKneeLut(path("k10.lut").c_str(), k, "3 channels, 17,2 knees"), 0);
    // Knee files carry no element count, so the caller has to set it to 4 before reading.
    KneeLutChannel k10{{}, {}, 4};
    ASSERT_EQ(file.readKneeLutSection(path("k10.lut").c_str(), k10, ""), 0);
    EXPECT_EQ(k10.values, k.values);  // twelve digits after the point hold these exactly
    ASSERT_EQ(file.writeRgbKneeLut(path("k11.lut").c_str(), k, k, k), 0);
    KneeLutChannel kr{{}, {}, 4}, kg{{}, {}, 4}, kb{{}, {}, 4};
    ASSERT_EQ(file.readRgbKneeLut(path("k11.lut").c_str(), kr, kg, kb), 0);
    EXPECT_EQ(kb.values, k.values);

    const std::vector<int32_t> values{4, 5, 6};
    // Heading the plain value list with "[gray]" is enough to make it readable as a section, even
    // though it has no id, format or number key.
    ASSERT_EQ(file.writeValues(path("v.lut").c_str(), "[gray]\n", values, 3), 0);
    LutChannel v;
    ASSERT_EQ(file.readLutSection(path("v.lut").c_str(), v, "[gray]"), 0);
    EXPECT_EQ(v.values, values);
}

TEST_F(LutFileTest, ElementLinesBeginWithTheirIndexAndStayInTheirSection) {
    LutFile file;
    LutChannel c;
    // No line for entry 2: "12,7;" is entry 12, never entry 2; the reading goes on.
    ASSERT_EQ(file.readLutSection(write("a.lut", gray("4", "0,1;\n1,2;\n12,7;\n3,4;\n")).c_str(), c, "[gray]"), 0);
    // Entry 2 keeps its zero because no line starts with that index, and entry 3 is still found
    // after the stray line.
    EXPECT_EQ(c.values, (std::vector<int32_t>{1, 2, 0, 4}));
    // Lines in any order, CR LF ends, blanks around the parts, a line longer than 255 characters.
    const std::string longLine = "1," + std::string(300, ' ') + "9;\r\n";
    ASSERT_EQ(file.readLutSection(write("b.lut", gray("3", "2,5;\r\n " + longLine + "0 , 3 ;\r\n")).c_str(), c,
                                  "[gray]"),
              0);
    // Each line is placed by its index: 5 goes to entry 2, 9 to entry 1 and 3 to entry 0. The
    // channel still held four values from the read before and now has three.
    EXPECT_EQ(c.values, (std::vector<int32_t>{3, 9, 5}));
    // The last line needs no line end once its ";" is there.
    ASSERT_EQ(file.readLutSection(write("e.lut", gray("2", "0,1;\n1,2;")).c_str(), c, "[gray]"), 0);
    EXPECT_EQ(c.values, (std::vector<int32_t>{1, 2}));
    // A short red section is not completed from the green one.
    const std::string colour =
        "[red]\nid=0;\nnrOfElements=4;\nformat=0;\nnumber=0;\n0,1;\n1,1;\n"
        "[green]\nid=1;\nnrOfElements=4;\nformat=0;\nnumber=0;\n0,2;\n1,2;\n2,2;\n3,2;\n"
        "[blue]\nid=2;\nnrOfElements=4;\nformat=0;\nnumber=0;\n0,3;\n1,3;\n2,3;\n3,3;\n";
    LutChannel r, g, b;
    ASSERT_EQ(file.readRgbLut(write("c.lut", colour).c_str(), r, g, b), 0);
    // Red has lines for entries 0 and 1 only. A search running on past the section would find
    // "2,2;" and "3,2;" under green and give 2 for both missing entries.
    EXPECT_EQ(r.values, (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(g.values, (std::vector<int32_t>{2, 2, 2, 2}));
    // More lines than the count: the count decides the size, later indices are passed over.
    ASSERT_EQ(file.readLutSection(write("d.lut", gray("2", "0,1;\n1,2;\n2,3;\n")).c_str(), c, "[gray]"), 0);
    EXPECT_EQ(c.values, (std::vector<int32_t>{1, 2}));
}

TEST_F(LutFileTest, KeysAcceptQuotesAndBlanksAndAMissingKeyReadsZero) {
    LutFile file;
    LutChannel c;
    const std::string text = "[gray]\nid='5';\nnrOfElements= 2;\n0,8;\n1,9;\n";
    ASSERT_EQ(file.readLutSection(write("k.lut", text).c_str(), c, "[gray]"), 0);
    EXPECT_EQ(c.id, 5);
    EXPECT_EQ(c.nrOfElements, 2u);
    EXPECT_EQ(c.format, 0);
    EXPECT_EQ(c.values, (std::vector<int32_t>{8, 9}));
    // The key lookups work on the section read last. The second argument lists the characters to
    // strip, so the quotes around 5 go only because the quote is named there.
    EXPECT_EQ(file.findKeyValue("id", "='"), "5");
    EXPECT_EQ(file.findKeyValue("nrOfElements", "="), "2");
    // A missing key is reported by this text, not by an empty string.
    EXPECT_EQ(file.findKeyValue("format", "="), "Error");
    int32_t value = -1;
    // The call reports failure but still sets the value to 0, which is why a section without
    // format or number reads zeros there.
    EXPECT_EQ(file.readIntKey("number", &value, "="), -1);
    EXPECT_EQ(value, 0);
    double real = -1.0;
    EXPECT_EQ(file.readDoubleKey("nrOfElements", &real, "="), 0);
    EXPECT_EQ(real, 2.0);
    // Without a count the channel is empty, and that is no failure.
    ASSERT_EQ(file.readLutSection(write("n.lut", "[gray]\nid=3;\n0,1;\n").c_str(), c, "[gray]"), 0);
    EXPECT_TRUE(c.values.empty());
    EXPECT_EQ(c.nrOfElements, 0u);
}

TEST_F(LutFileTest, MalformedFilesAreRefusedWithoutAChannel) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Numeric limits are tried just past their edge: 65537 is one more than the largest table,
    // 2147483648 one more than the largest 32-bit signed value. In the cut file "1,65" could be
    // the start of a longer number, so without its ";" the line is refused and not read as 65.
    const Case cases[] = {
        {"negative count", gray("-1", "")},
        {"count beyond any table", gray("65537", "")},
        {"count beyond 32 bits", gray("99999999999", "")},
        {"count without digits", gray("x", "")},
        {"key without a value", "[gray]\nid;\nnrOfElements=1;\n0,1;\n"},
        {"key with an empty value", "[gray]\nid=;\nnrOfElements=1;\n0,1;\n"},
        {"element without a value", gray("2", "0,1;\n1,")},
        {"element with text for a value", gray("2", "0,1;\n1,abc;\n")},
        {"element beyond 32 bits", gray("1", "0,2147483648;\n")},
        {"file cut inside its last number", gray("2", "0,1;\n1,65")},
        {"NUL inside a middle line", gray("3", std::string("0,1;\n1,2") + '\0' + "5;\n2,3;\n")},
        {"missing section", "# Lut data file v1.1\n[red]\nid=0;\nnrOfElements=1;\n0,1;\n"},
        {"empty file", ""},
    };
    LutFile file;
    for (const Case& c : cases) {
        LutChannel channel;
        // Filled beforehand so that a failed read which leaves old values in place is noticed.
        channel.values = {1, 2, 3};
        EXPECT_EQ(file.readLutSection(write("m.lut", c.text).c_str(), channel, "[gray]"), -1) << c.what;
        EXPECT_TRUE(channel.values.empty()) << c.what;
    }
    LutChannel channel;
    // The largest count allowed, with the last possible index. This one line is enough, as the
    // other entries may be missing.
    ASSERT_EQ(file.readLutSection(write("max.lut", gray("65536", "65535,7;\n")).c_str(), channel, "[gray]"), 0);
    ASSERT_EQ(channel.values.size(), 65536u);
    EXPECT_EQ(channel.values.back(), 7);
    KneeLutChannel knee{{}, {}, 65537};
    // For knee tables the count comes from the caller, and the same limit of 65536 applies to it.
    EXPECT_EQ(file.readKneeLutSection(path("max.lut").c_str(), knee, "[gray]"), -1);
    KneeLutChannel cut{{}, {}, 2};
    // The second line lacks its closing ";", so 0.2 may be incomplete and the whole read fails.
    EXPECT_EQ(file.readKneeLutSection(write("cut.lut", "0,0.5;\n1,0.2").c_str(), cut, ""), -1);
}

TEST_F(LutFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    LutFile file;
    LutChannel c;
    EXPECT_FALSE(LutFile::exists(nullptr));
    EXPECT_FALSE(LutFile::exists(""));
    EXPECT_FALSE(LutFile::exists(path("none.lut").c_str()));
    EXPECT_FALSE(LutFile::exists(dir_.c_str()));
    // A directory can be opened for reading on Linux, so the reader has to check the file type
    // itself.
    EXPECT_EQ(file.readLutSection(dir_.c_str(), c, "[gray]"), -1);
    // A pipe without a writer would block an ordinary open.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(LutFile::exists(path("pipe").c_str()));
    EXPECT_EQ(file.readLutSection(path("pipe").c_str(), c, "[gray]"), -1);
    // Beyond 16 MiB: refused (a sparse file, nothing written).
    const std::string huge = path("huge.lut");
    const int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Extends the length to one byte past the limit without storing any data.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(LutFile::kMaxFileBytes) + 1), 0);
    close(fd);
    // exists() looks at the kind of file and not at its size, so true here does not mean that a
    // read will succeed.
    EXPECT_TRUE(LutFile::exists(huge.c_str()));
    EXPECT_EQ(file.readLutSection(huge.c_str(), c, "[gray]"), -1);
    // After the refusals above, the same object can still open and close an ordinary file.
    EXPECT_TRUE(file.openForRead(write("ok.lut", gray("1", "0,1;\n")).c_str()));
    EXPECT_TRUE(file.close());
}

TEST_F(LutFileTest, ASaveReplacesTheFileWholeOrNotAtAll) {
    LutFile file;
    const std::string target = write("t.lut", "old");
    // Set explicitly so that the mode to be kept does not depend on the process's umask.
    chmod(target.c_str(), 0640);
    // A channel that holds fewer values than it declares, a directory that does not exist,
    // a target that is a directory: nothing is written and nothing is left behind.
    LutChannel shortChannel = channel(3, {1});
    // Declares two elements but holds one; writing it out would read past the end of the vector.
    shortChannel.nrOfElements = 2;
    EXPECT_EQ(file.writeGrayLut(target.c_str(), shortChannel), -1);
    EXPECT_EQ(file.writeGrayLut(path("none/t.lut").c_str(), channel(3, {1})), -1);
    EXPECT_EQ(file.writeGrayLut(dir_.c_str(), channel(3, {1})), -1);
    EXPECT_EQ(file.writeGrayLut(nullptr, channel(3, {1})), -1);
    EXPECT_EQ(read(target), "old");
    // Replaced through a symbolic link: the link stays, the file it names changes, its mode kept.
    ASSERT_EQ(symlink(target.c_str(), path("link.lut").c_str()), 0);
    ASSERT_EQ(file.writeGrayLut(path("link.lut").c_str(), channel(3, {1})), 0);
    struct stat status {};
    // lstat looks at the link itself, while the stat below follows it to the file that was
    // replaced.
    ASSERT_EQ(lstat(path("link.lut").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_NE(read(target).find("0,1;"), std::string::npos);
    auto names = entries();
    std::sort(names.begin(), names.end());
    // A leftover temporary file would appear in this list. The names are sorted first because
    // readdir gives no fixed order.
    EXPECT_EQ(names, (std::vector<std::string>{"link.lut", "t.lut"}));
}

TEST_F(LutFileTest, ConversionsFollowAtoiAndAtofInTheClassicLocale) {
    // Conversion stops at the first character that does not fit: "0x100" gives 0 and "-7;" gives
    // -7. Text without a number gives 0, and 99999999999 is held at the largest 32-bit value.
    // Element lines are stricter, since there a number beyond 32 bits fails the read.
    const std::pair<const char*, int32_t> ints[] = {{" 42abc", 42}, {"0x100", 0}, {"-7;", -7}, {"+3", 3},
                                                    {"", 0},        {"x1", 0},    {"99999999999", 2147483647}};
    for (auto [text, expected] : ints) {
        int32_t value = -1;
        LutFile::toInt(text, &value);
        EXPECT_EQ(value, expected) << text;
    }
    const std::pair<const char*, double> reals[] = {{"2.5;", 2.5}, {" -0.125", -0.125}, {"abc", 0.0}, {"1e3", 1000.0}};
    for (auto [text, expected] : reals) {
        // Starts at -1 so that the 0.0 expected for "abc" proves the value was written.
        double value = -1.0;
        LutFile::toDouble(text, &value);
        EXPECT_EQ(value, expected) << text;
    }
}

TEST_F(LutFileTest, AReadHoldsNoDescriptorOpen) {
    LutFile file;
    ASSERT_EQ(file.writeRgbLut(path("c.lut").c_str(), channel(0, {1}), channel(1, {2}), channel(2, {3})), 0);
    // The count includes the two dot entries and the descriptor opendir itself uses. They are the
    // same in both counts, so only the comparison matters, not the number.
    const auto openDescriptors = [] {
        size_t n = 0;
        if (DIR* d = opendir("/proc/self/fd")) {
            while (readdir(d) != nullptr) ++n;
            closedir(d);
        }
        return n;
    };
    const size_t before = openDescriptors();
    LutChannel r, g, b;
    ASSERT_EQ(file.readRgbLut(path("c.lut").c_str(), r, g, b), 0);
    EXPECT_EQ(openDescriptors(), before);
    // Closing succeeds even though the read has left nothing open.
    EXPECT_TRUE(file.close());
}

}  // namespace
}  // namespace veko
