// The settings store: parsing, key forms, sections and case folding.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "services/ConfigStore.h"
#include "unit/configfile/ScratchFiles.h"

namespace {

using veko::ConfigStore;

// Loads settings from streams, texts and files into a ConfigStore and reads them back under keys
// of the form section::name. The parse cases are a table that goes through expectParse, which
// loads the same text by both in-memory routes; the other tests vary the load flags, the kind of
// file, the key form and the case folding. Cases get a fresh store, so no entry carries over from
// one to the next.
struct ParseCase {
    const char* name;
    const char* text;
    // False folds section and key names, so "tovika::key" and "TOVIKA::KEY" find the same entry.
    bool caseSensitive;
    std::vector<std::pair<std::string, std::string>> present;  // key, value
    // Keys that must be reported as not found, which differs from a key present with an empty
    // value.
    std::vector<std::string> absent;
};

// The same lines through a stream and through a text in memory (what a file load parses).
void expectParse(const ParseCase& c) {
    for (bool fromText : {false, true}) {
        SCOPED_TRACE(fromText ? "text" : "stream");
        ConfigStore store(true, c.caseSensitive);
        if (fromText) {
            store.loadText(c.text, true, true);
        } else {
            std::istringstream in(c.text);
            store.loadStream(in, true, true);
        }
        for (const auto& [key, value] : c.present) {
            // Set to the opposite of the expected answer, so get has to write it. The flag is what
            // tells an empty value from a missing key.
            bool found = false;
            EXPECT_EQ(store.get(key, &found), value) << c.name << ": " << key;
            EXPECT_TRUE(found) << c.name << ": " << key;
        }
        for (const auto& key : c.absent) {
            bool found = true;
            EXPECT_EQ(store.get(key, &found), "") << c.name << ": " << key;
            EXPECT_FALSE(found) << c.name << ": " << key;
        }
    }
}

// The comment is cut before the line is split, so "color=#red" leaves "color=" and an empty value.
// The split is at the first "=", so "name=a=b" gives "a=b". Lines before the first section are
// dropped, and so are those after the blank header "[ ]" until "[T]" opens a new one. "[]" and
// "[x" are skipped and leave S the current section.
TEST(ConfigStore, ParsesLines) {
    const ParseCase cases[] = {
        {"blanks and comment", "[Tovika]\n   Device1_Process0_Buffer_0_XLength = yes   # on\n", true,
         {{"Tovika::Device1_Process0_Buffer_0_XLength", "yes"}}, {}},
        {"value keeps further =", "[Tovika]\nname=a=b\n", true, {{"Tovika::name", "a=b"}}, {}},
        {"empty value", "[Tovika]\nname=\n", true, {{"Tovika::name", ""}}, {}},
        {"empty key name", "[Tovika]\n=v\n", true, {{"Tovika::", "v"}}, {}},
        {"line without =", "[Tovika]\nname\n", true, {}, {"Tovika::name"}},
        {"comment cut comes first", "[S]\ncolor=#red\n", true, {{"S::color", ""}}, {}},
        {"lines before a section", "a=1\n[S]\nb=2\n", true, {{"S::b", "2"}}, {"a", "::a", "S::a"}},
        {"blank section header", "[S]\na=1\n[ ]\nb=2\n[T]\nc=3\n", true, {{"S::a", "1"}, {"T::c", "3"}},
         {"S::b", "::b", " ::b"}},
        {"[] and [x are skipped", "[S]\n[]\n[x\na=1\n", true, {{"S::a", "1"}}, {"x::a"}},
        {"unclosed bracket line is a key line", "[S]\n[k=v\n", true, {{"S::[k", "v"}}, {}},
        {"section name trimmed", "[  S  ]\na=1\n", true, {{"S::a", "1"}}, {}},
        {"later line wins", "[S]\na=1\na=2\n", true, {{"S::a", "2"}}, {}},
        {"case folding", "[tovika]\nKey=1\n", false, {{"TOVIKA::KEY", "1"}, {"tovika::key", "1"}}, {}},
        {"case kept", "[tovika]\nKey=1\n", true, {{"tovika::Key", "1"}}, {"TOVIKA::KEY", "tovika::key"}},
        {"values are never folded", "[s]\nk=MiXeD\n", false, {{"S::K", "MiXeD"}}, {}},
        {"CRLF lines", "[S]\r\na=1\r\nb = 2 \r\n", true, {{"S::a", "1"}, {"S::b", "2"}}, {}},
        {"no final line end", "[S]\na=1", true, {{"S::a", "1"}}, {}},
    };
    for (const ParseCase& c : cases) expectParse(c);
}

// Without sections a header line has no "=" and is dropped like other such lines, and keys are
// stored bare: b is found as "b", not as "S::b".
TEST(ConfigStore, UnsectionedStoreTakesEveryKeyLine) {
    ConfigStore store(false, true);
    std::istringstream in("a=1\n[S]\nb=2\n");
    store.loadStream(in, true, true);
    EXPECT_EQ(store.get("a"), "1");
    EXPECT_EQ(store.get("b"), "2");
    EXPECT_EQ(store.get("[S]"), "");
    EXPECT_TRUE(store.keysOfSection("S").empty());
}

TEST(ConfigStore, LoadOptions) {
    struct Case {
        // False drops the earlier entries on a successful load, which is why S::b is empty in the
        // third case.
        bool keepExisting;
        // Decides whether a line replaces a key that is already there, whether it came from before
        // the load or from an earlier line of the same text.
        bool overwrite;
        const char* before;  // value of S::a before the load, "" for none
        const char* expectedA;
        const char* expectedB;
    };
    const Case cases[] = {
        {true, true, "old", "2", "old-b"},
        {true, false, "old", "old", "old-b"},
        {false, true, "old", "2", ""},
        {true, false, "", "1", "old-b"},  // first line in the file wins without overwrite
    };
    for (const Case& c : cases) {
        ConfigStore store(true, true);
        if (*c.before != '\0') store.set("S::a", c.before);
        // The text does not mention S::b, so this entry shows whether the old content was kept.
        store.set("S::b", "old-b");
        // The key comes twice: with overwrite the last line gives "2", without it the first line
        // gives "1" unless an older value holds the place.
        std::istringstream in("[S]\na=1\na=2\n");
        store.loadStream(in, c.keepExisting, c.overwrite);
        EXPECT_EQ(store.get("S::a"), c.expectedA) << c.keepExisting << c.overwrite << c.before;
        EXPECT_EQ(store.get("S::b"), c.expectedB) << c.keepExisting << c.overwrite << c.before;
    }
}

TEST(ConfigStore, LoadFromFile) {
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the X
    // characters.
    char path[] = "/tmp/inspect-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the name is needed; the file is written through its own stream below.
    close(fd);
    {
        // The block closes the stream, so the content is written out before the load. Binary mode
        // keeps the line ends as given.
        std::ofstream out(path, std::ios::binary);
        out << "[Tovika]\r\nDevice1_Process0_Buffer_0_XLength=yes\r\n";
    }
    ConfigStore store(true, false);
    // The store was built to fold case; the change comes before the load so that the keys are
    // stored as written.
    store.setCaseSensitive(true);
    EXPECT_TRUE(store.load(path, true, true));
    EXPECT_EQ(store.get("Tovika::Device1_Process0_Buffer_0_XLength"), "yes");
    std::remove(path);

    store.set("S::kept", "1");
    // The file was removed above, so opening fails. Old entries may be dropped only after the file
    // was read, or this call would empty the store.
    EXPECT_FALSE(store.load(path, false, true));
    EXPECT_EQ(store.get("S::kept"), "1") << "a failed load leaves the store untouched";
}

// A FIFO would block the load, a device would never end, a huge file would be read whole:
// none of them is a settings file. They are refused at once and the store stays as it was.
TEST(ConfigStore, LoadRefusesWhatIsNotASmallRegularFile) {
    veko::testing::ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero").c_str()), 0);
    // 1 << 30 is 1073741824 bytes; the shift is done in off_t, the type for file sizes.
    ASSERT_TRUE(veko::testing::writeSparseFile(dir.file("huge"), "[S]\nkept=new\n", off_t{1} << 30));
    // One byte over the limit is refused, while a file of exactly the limit is loaded below, so
    // the limit itself is allowed.
    ASSERT_TRUE(veko::testing::writeSparseFile(dir.file("over"), "[S]\nkept=new\n", ConfigStore::kFileLimit + 1));
    ASSERT_TRUE(veko::testing::writeSparseFile(dir.file("at"), "[S]\nkept=new\n", ConfigStore::kFileLimit));
    std::filesystem::create_directory(dir.file("folder"));
    veko::testing::writeFile(dir.file("plain"), "[S]\nkept=new\n");
    const struct {
        const char* name;
        veko::SafeFileStatus status;
    } cases[] = {
        {"fifo", veko::SafeFileStatus::NotRegularFile},  {"zero", veko::SafeFileStatus::NotRegularFile},
        {"folder", veko::SafeFileStatus::NotRegularFile}, {"huge", veko::SafeFileStatus::TooLarge},
        {"over", veko::SafeFileStatus::TooLarge},         {"absent", veko::SafeFileStatus::OpenFailed},
    };
    // Set up before the loads so that it covers them; finish() is asked after the last one.
    veko::testing::FifoWatch watch({dir.file("fifo")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigStore store(true, true);
        store.set("S::kept", "old");
        veko::SafeFileResult result;
        // Called without keepExisting, so the old value survives only if the refusal comes before
        // the store is emptied.
        EXPECT_FALSE(store.load(dir.file(c.name), false, true, &result));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(store.get("S::kept"), "old");
    }
    EXPECT_TRUE(watch.finish()) << "a FIFO was waited on";

    for (const char* name : {"plain", "at"}) {
        SCOPED_TRACE(name);
        ConfigStore store(true, true);
        veko::SafeFileResult result;
        EXPECT_TRUE(store.load(dir.file(name), false, true, &result));
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(store.get("S::kept"), "new");
    }
}

// A sectioned store needs text on both sides of the first "::", so "a::", "::b" and "ab" are
// refused, while "a::b::c" is stored. A store without sections refuses only the empty key. The
// check belongs to set: a loaded line "=v" does create the key "Tovika::".
TEST(ConfigStore, SetChecksTheKeyForm) {
    struct Case {
        const char* key;
        bool sectioned;
        bool stored;
    };
    const Case cases[] = {
        {"", true, false},   {"a::", true, false},  {"::b", true, false}, {"ab", true, false},
        {"a::b", true, true}, {"a::b::c", true, true}, {"", false, false},  {"ab", false, true},
    };
    for (const Case& c : cases) {
        ConfigStore store(c.sectioned, true);
        EXPECT_EQ(store.set(c.key, "v"), c.stored) << c.key << " sectioned " << c.sectioned;
        bool found = false;
        store.get(c.key, &found);
        EXPECT_EQ(found, c.stored) << c.key;
    }
    ConfigStore store(true, true);
    store.set("a::b", "1");
    // Setting a key again replaces its value and adds no second entry.
    store.set("a::b", "2");
    EXPECT_EQ(store.get("a::b"), "2");
    EXPECT_EQ(store.keysOfSection("a"), (std::set<std::string>{"b"}));
}

TEST(ConfigStore, KeysOfSection) {
    ConfigStore store(true, true);
    std::istringstream in("[Tovika]\nDevice1_Process0_Buffer_0_XLength = yes\n[Other]\nx=1\n");
    store.loadStream(in, true, true);
    // Only the first "::" separates the section, so the name within Tovika is "A::B".
    store.set("Tovika::A::B", "On");
    // Begins with the same letters as Tovika but is another section; a plain prefix match would
    // list it by mistake.
    store.set("Tovikax::y", "1");
    EXPECT_EQ(store.keysOfSection("Tovika"), (std::set<std::string>{"A::B", "Device1_Process0_Buffer_0_XLength"}));
    EXPECT_TRUE(store.keysOfSection("Empty").empty());
    EXPECT_TRUE(store.keysOfSection("tovika").empty()) << "a case-sensitive store matches sections exactly";

    ConfigStore folded(true, false);
    folded.set("tovika::key", "1");
    // The section asked for is folded as well, and the names come back in their folded form, in
    // capitals.
    EXPECT_EQ(folded.keysOfSection("Tovika"), (std::set<std::string>{"KEY"}));
}

// The comparison covers the whole text and ignores only case. Blanks are not trimmed, so "on " is
// not "on", and a shared beginning is not enough: "ye" is not "yes" and "11" is not "1".
TEST(ConfigStore, SwitchValues) {
    struct Case {
        const char* text;
        const char* literal;
        bool equal;
    };
    const Case equality[] = {{"TRUE", "true", true}, {"on ", "on", false}, {"", "1", false}, {"", "", true},
                             {"Yes", "yes", true},   {"ye", "yes", false}};
    for (const Case& c : equality) {
        EXPECT_EQ(veko::equalsIgnoreCase(c.text, c.literal), c.equal) << "'" << c.text << "' '" << c.literal << "'";
    }
    for (const char* on : {"yes", "TRUE", "On", "1"}) EXPECT_TRUE(veko::isSwitchOn(on)) << on;
    for (const char* off : {"", "0", "no", " yes", "yes ", "enabled", "11"}) EXPECT_FALSE(veko::isSwitchOn(off)) << off;
}

}  // namespace
