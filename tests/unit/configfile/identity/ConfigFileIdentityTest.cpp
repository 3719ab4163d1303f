/*
 * Exercises saving and loading of an applet's configuration file, from the bytes on disk to the
 * values in the applet object. FakeApplet keeps its port values in memory: saveConfig collects
 * them through writeConfiguration, and loadConfig checks the file and its head before handing the
 * parser to applyConfiguration. Saved files are compared with kSavedBytes, and loaded values with
 * kSaved, while kOther marks an object that a load has not touched. A refused load returns -2076
 * or -5000 and leaves -5000 as last error; a failed save gives -5001 for both. Files live in a
 * fresh ScratchDir per test or case.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "unit/configfile/ScratchFiles.h"
#include "applet/FgZoWrapper.h"
#include "services/ConfigFileParser.h"

namespace {

using veko::testing::readFile;
using veko::testing::ScratchDir;
using veko::testing::withCrlf;
using veko::testing::writeFile;

// An applet object whose port sections hold one int, one double and one text per port.
class FakeApplet final : public veko::FgZoWrapper {
public:
    // The tables below fill this by position, so the order of the members matters.
    struct PortValues {
        int32_t width;
        double gain;
        std::string lutFile;
    };

    // The base class is initialised first, so the size is read before the vector is moved into the
    // member. In these initialisers, ports means the parameter.
    FakeApplet(const char* name, std::vector<PortValues> ports)
        : FgZoWrapper(static_cast<int32_t>(ports.size())), name_(name), ports(std::move(ports)) {}

    // Values are read into a local vector and taken over only when every port is complete. With
    // the second port's width missing, the first port has been read but the object still keeps its
    // old values.
    bool applyConfiguration(Fg_ConfigFileParser& parser) override {
        ++applyCalls;
        std::vector<PortValues> read(ports.size());
        for (size_t p = 0; p < read.size(); ++p) {
            auto port = static_cast<int32_t>(p);
            char text[1024];
            // The parser answers non-zero for a key it cannot deliver, and the first such key ends
            // the load with false.
            if (parser.parsePortIntKey(port, "FG_WIDTH", &read[p].width) != 0 ||
                parser.parsePortDoubleKey(port, "FG_GAIN", &read[p].gain) != 0 ||
                parser.parsePortKey(port, "FG_LUT_CUSTOM_FILE", text) != 0) {
                return false;
            }
            read[p].lutFile = text;
        }
        ports = read;
        return true;
    }
    // The order of sections and keys here decides the file's layout, so it has to stay in step
    // with kSavedBytes.
    void writeConfiguration(Fg_ConfigFileParser& parser) override {
        for (size_t p = 0; p < ports.size(); ++p) {
            parser.writeConfigFilePortSection(static_cast<int32_t>(p));
            // Thrown after the first section head has been passed to the parser, so the save is
            // interrupted with its output begun but incomplete.
            if (throwWhileWriting) throw std::runtime_error("getter failed");
            parser.writeConfigFileIntKey("FG_WIDTH", ports[p].width);
            parser.wrtiteConfigFileDoubleKey("FG_GAIN", ports[p].gain);
            parser.writeConfigFile("FG_LUT_CUSTOM_FILE", ports[p].lutFile.c_str());
        }
    }
    int32_t processChannelToDma() override { return 0; }
    int32_t mapDmaToFormat() override { return 0; }
    int32_t setDmaAlignment() override { return 0; }
    int32_t getDmaAlignment() override { return 0; }
    void buildParameterInfo() override {}
    int32_t setParameterWithType(int32_t, const void*, uint32_t, int32_t) override { return 0; }
    int32_t getParameterWithType(int32_t, void*, uint32_t, int32_t) override { return 0; }
    int32_t freeParameterStringWithType(int32_t, void*, uint32_t, int32_t) override { return 0; }
    int32_t getParameterIdByName(const char*) override { return 0; }
    const char* getParameterName(int32_t) override { return nullptr; }
    int32_t getParameterId(int32_t) override { return 0; }
    int32_t getNrOfParameter() override { return 0; }
    // The vendor, name, version and load id answered here are the values expected in the head of
    // kSavedBytes.
    const char* getVendorName() override { return "Orvanta GmbH"; }
    const char* getAppletName() override { return name_; }
    const char* getAppletVersion() override { return "1.2.0"; }
    int32_t getLoadAppletId() override { return 0; }

    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::vector<PortValues> ports;
    // Tells a file refused on its head (0) from one refused while its port sections were read (1),
    // since both can end in -5000.
    int applyCalls = 0;
    bool throwWhileWriting = false;
};

// One third has no finite decimal form and so tests the precision of the written text; the empty
// file name tests that an empty text survives the round trip.
const std::vector<FakeApplet::PortValues> kSaved = {{1024, 1.0 / 3.0, "/luts/a.lut"}, {2048, 0.5, ""}};
// Differs from kSaved in every field, so a value that was not loaded, or was changed by a refused
// load, shows up.
const std::vector<FakeApplet::PortValues> kOther = {{7, 7.0, "other"}, {8, 8.0, "other"}};

// Port numbers appear as letters, 0 as A and 1 as B. The gain of one third is written with 16
// digits, and an empty text still gets its key, with empty quotes.
const std::string kSavedBytes =
    "[Kamerasektion]\n"
    "\n"
    "ConfigFileVersion=2.0;\n"
    "Hersteller='Orvanta GmbH';\n"
    "Typ='Tovika';\n"
    "Version='1.2.0';\n"
    "LoadAppletId=0;\n"
    "AktivePort=0;\n"
    "\n"
    "[Port A]\n"
    "FG_WIDTH=1024;\n"
    "FG_GAIN=0.3333333333333333;\n"
    "FG_LUT_CUSTOM_FILE='/luts/a.lut';\n"
    "\n"
    "[Port B]\n"
    "FG_WIDTH=2048;\n"
    "FG_GAIN=0.5;\n"
    "FG_LUT_CUSTOM_FILE='';\n";

// The sizes are compared first because the loop indexes both vectors. The gain is allowed a tiny
// tolerance, as it has passed through decimal text.
void expectPorts(const FakeApplet& applet, const std::vector<FakeApplet::PortValues>& expected) {
    ASSERT_EQ(applet.ports.size(), expected.size());
    for (size_t p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(applet.ports[p].width, expected[p].width) << "port " << p;
        EXPECT_NEAR(applet.ports[p].gain, expected[p].gain, 1e-12) << "port " << p;
        EXPECT_EQ(applet.ports[p].lutFile, expected[p].lutFile) << "port " << p;
    }
}

// Changes the first match only and returns the text unaltered when there is none, so the search
// text must occur in the saved bytes for a case to test what it says.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ConfigFileIdentity, SaveWritesHeadAndSectionsAndLoadsBack) {
    ScratchDir dir;
    std::string path = dir.file("camera.qvh");
    FakeApplet saver("Tovika", kSaved);
    saver.setLastError(-1);
    EXPECT_EQ(saver.saveConfig(nullptr, path.c_str()), 0);
    EXPECT_EQ(saver.getLastError(), 0);
    EXPECT_EQ(readFile(path), kSavedBytes);

    // Starts from other values, so that a match with kSaved can only come from the file.
    FakeApplet loader("Tovika", kOther);
    loader.setLastError(-1);
    EXPECT_EQ(loader.loadConfig(nullptr, path.c_str()), 0);
    EXPECT_EQ(loader.getLastError(), 0);
    EXPECT_EQ(loader.applyCalls, 1);
    expectPorts(loader, kSaved);
}

// The return value and the last error are checked separately because they differ when the file is
// not accepted by name or cannot be opened: -2076 is returned, but the last error is -5000.
TEST(ConfigFileIdentity, LoadChecksNameKindAndHead) {
    struct Case {
        const char* what;
        const char* fileName;
        std::string content;  // empty: no file is created
        int32_t result;
        int32_t lastError;
        int applyCalls;
    };
    // The file name must contain .qvh in lower case, though not at its end. The applet name must
    // match exactly, while the vendor must be present but may be any. Cutting two bytes removes
    // the final semicolon and is refused; cutting one removes just the line feed and is accepted.
    // With Windows line ends, four bytes take away the closing quote, semicolon, carriage return
    // and line feed.
    const Case cases[] = {
        {"file of another deliverable", "a.qvh", replaced(kSavedBytes, "'Tovika'", "'Melrun'"), -5000, -5000, 0},
        {"applet name with a suffix", "a.qvh", replaced(kSavedBytes, "'Tovika'", "'Tovika2'"), -5000, -5000, 0},
        {"applet name cut short", "a.qvh", replaced(kSavedBytes, "'Tovika'", "'Tovik'"), -5000, -5000, 0},
        {"missing file", "absent.qvh", "", -2076, -5000, 0},
        {"upper-case kind", "a.QVH", kSavedBytes, -2076, -5000, 0},
        {"kind in the middle of the name", "a.qvh.bak", kSavedBytes, 0, 0, 1},
        {"foreign vendor", "a.qvh", replaced(kSavedBytes, "Orvanta GmbH", "Someone Else AG"), 0, 0, 1},
        {"no vendor", "a.qvh", replaced(kSavedBytes, "Hersteller='Orvanta GmbH';\n", ""), -5000, -5000, 0},
        {"no active port", "a.qvh", replaced(kSavedBytes, "AktivePort=0;\n", ""), -5000, -5000, 0},
        {"active port only in a port section", "a.qvh",
         replaced(replaced(kSavedBytes, "AktivePort=0;\n", ""), "[Port A]\n", "[Port A]\nAktivePort=0;\n"), -5000,
         -5000, 0},
        {"written on Windows", "a.qvh", withCrlf(kSavedBytes), 0, 0, 1},
        {"byte-order mark before the head", "a.qvh", "\xEF\xBB\xBF" + kSavedBytes, 0, 0, 1},
        {"port section incomplete", "a.qvh", replaced(kSavedBytes, "FG_WIDTH=2048;\n", ""), -5000, -5000, 1},
        {"last line cut short", "a.qvh", kSavedBytes.substr(0, kSavedBytes.size() - 2), -5000, -5000, 0},
        {"cut file written on Windows", "a.qvh", withCrlf(kSavedBytes).substr(0, withCrlf(kSavedBytes).size() - 4),
         -5000, -5000, 0},
        {"last line without its line end", "a.qvh", kSavedBytes.substr(0, kSavedBytes.size() - 1), 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::string path = dir.file(c.fileName);
        if (!c.content.empty()) writeFile(path, c.content);
        FakeApplet applet("Tovika", kOther);
        applet.setLastError(-1);
        EXPECT_EQ(applet.loadConfig(nullptr, path.c_str()), c.result);
        EXPECT_EQ(applet.getLastError(), c.lastError);
        EXPECT_EQ(applet.applyCalls, c.applyCalls);
        // A load refused before applyConfiguration must leave the port values as they were.
        if (c.applyCalls == 0) expectPorts(applet, kOther);
    }
}

// What is not a small regular file is refused at the load's one open: -2076, last error -5000.
TEST(ConfigFileIdentity, LoadRefusesFifosDevicesAndOversizedFiles) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.qvh").c_str(), 0600), 0);
    // The link has an acceptable name but leads to a device whose data never ends, so reading up
    // to the end of file would not return.
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero.qvh").c_str()), 0);
    // Begins with a valid configuration and is extended to 1 GiB by a hole, so its name and head
    // give no reason to refuse it.
    ASSERT_TRUE(veko::testing::writeSparseFile(dir.file("huge.qvh"), kSavedBytes, off_t{1} << 30));
    // Started before the first load, so that a load blocked on the FIFO is woken after the
    // deadline and the test fails instead of hanging.
    veko::testing::FifoWatch watch({dir.file("fifo.qvh")});
    for (const char* name : {"fifo.qvh", "zero.qvh", "huge.qvh"}) {
        SCOPED_TRACE(name);
        FakeApplet applet("Tovika", kOther);
        EXPECT_EQ(applet.loadConfig(nullptr, dir.file(name).c_str()), -2076);
        EXPECT_EQ(applet.getLastError(), -5000);
        EXPECT_EQ(applet.applyCalls, 0);
    }
    EXPECT_TRUE(watch.finish()) << "a FIFO was waited on";
}

// A FIFO and the saved file trade places over and over while loads run: each load reads the
// file whole or refuses the FIFO, and none waits for a writer that never comes.
TEST(ConfigFileIdentity, FifoSwappedInDuringLoadsNeverBlocks) {
    ScratchDir dir;
    const std::string path = dir.file("camera.qvh");
    const std::string other = dir.file("swap.qvh");
    writeFile(path, kSavedBytes);
    ASSERT_EQ(mkfifo(other.c_str(), 0600), 0);
    // Tries the exchange once before the thread relies on it, as not every file system supports
    // it. Afterwards path names the FIFO and other names the saved file.
    ASSERT_EQ(renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE), 0)
        << "the file system cannot exchange names";
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> swaps{0};
    std::thread swapper([&] {
        while (!stop.load()) {
            // Only successful exchanges count; the loads wait for the first one, so that the
            // swapping is known to be under way.
            if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
        }
    });
    while (swaps.load() == 0) std::this_thread::yield();
    int loaded = 0;
    int refused = 0;
    {
        // Both names are watched, since the FIFO may be under either of them at any moment.
        veko::testing::FifoWatch watch({path, other});
        // Until both have been met a few times (bounded: the swapper may be slow to run).
        for (int i = 0; i < 20000 && (loaded < 20 || refused < 20); ++i) {
            FakeApplet applet("Tovika", kOther);
            const int32_t result = applet.loadConfig(nullptr, path.c_str());
            // Only a complete load or a refusal is allowed. A -5000 would mean that the file was
            // opened but its content was found wanting.
            EXPECT_TRUE(result == 0 || result == -2076) << result;
            ++(result == 0 ? loaded : refused);
        }
        // The swapper is stopped and joined before the watch ends, and before the names and
        // counters it uses go out of scope.
        stop = true;
        swapper.join();
        EXPECT_TRUE(watch.finish()) << "a load waited on the FIFO";
    }
    // Both outcomes must have been met; otherwise the loads never ran against both kinds of file
    // and the test would have shown nothing.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0) << "the FIFO was never in place at a load";
}

// A save can fail on the name, on the directory, while writing, or by an exception from the
// applet. In each case an existing file keeps its contents and nothing new is left in the
// directory.
TEST(ConfigFileIdentity, FailedSaveKeepsPreviousFile) {
    ScratchDir dir;
    std::string path = dir.file("camera.qvh");
    const std::string previous = "previous contents\n";
    FakeApplet applet("Tovika", kSaved);

    struct Case {
        const char* what;
        std::string fileName;
    };
    const Case badNames[] = {{"no .qvh in the name", dir.file("camera.cfg")},
                             {"missing directory", dir.file("missing/camera.qvh")}};
    for (const Case& c : badNames) {
        SCOPED_TRACE(c.what);
        applet.setLastError(0);
        EXPECT_EQ(applet.saveConfig(nullptr, c.fileName.c_str()), -5001);
        EXPECT_EQ(applet.getLastError(), -5001);
    }
    // Neither bad name may have created anything, not even a file under the refused name.
    EXPECT_EQ(dir.entryCount(), 0u);

    writeFile(path, previous);
    {
        // The saved text is far longer than 64 bytes, so it cannot be written in full. The limit
        // holds for the whole process and is lifted at the end of this block, so the next save
        // fails by its exception alone.
        veko::testing::FileSizeLimit fullDevice(64);
        EXPECT_EQ(applet.saveConfig(nullptr, path.c_str()), -5001);
    }
    EXPECT_EQ(applet.getLastError(), -5001);
    EXPECT_EQ(readFile(path), previous);

    applet.throwWhileWriting = true;
    // The exception reaches the caller as it is and is not turned into -5001.
    EXPECT_THROW(applet.saveConfig(nullptr, path.c_str()), std::runtime_error);
    EXPECT_EQ(readFile(path), previous);
    EXPECT_EQ(dir.entryCount(), 1u) << "no temporary file may stay behind";
}

TEST(ConfigFileIdentity, SaveReplacesFileBehindLinkAndKeepsItsMode) {
    ScratchDir dir;
    std::string real = dir.file("real.qvh");
    std::string link = dir.file("link.qvh");
    // Longer than the configuration that replaces it, so a tail of the old contents would show in
    // the comparison.
    writeFile(real, std::string(4096, '#'));
    // A mode set on purpose, so that its survival can be told from the permissions a newly created
    // file would usually get.
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);

    FakeApplet applet("Tovika", kSaved);
    EXPECT_EQ(applet.saveConfig(nullptr, link.c_str()), 0);
    EXPECT_EQ(readFile(real), kSavedBytes);
    struct stat status {};
    // lstat looks at the link itself, which must still be a link and not have been replaced by a
    // regular file; the stat further down follows it to the real file.
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(stat(real.c_str(), &status), 0);
    // The mask drops the file type and keeps the permission and special bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Restores the process locale that a test changed.
class ProcessLocale {
public:
    // A null locale only queries the current one. The answer is copied into a string because a
    // later setlocale call may overwrite the buffer it points to.
    ProcessLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST(ConfigFileIdentity, SaveAndLoadIgnoreADecimalCommaLocale) {
    // Declared before the locale is changed, so the old one comes back on every way out, including
    // the skip and a failed assertion.
    ProcessLocale restore;
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Makes sure the decimal comma is really in force; without it the rest would pass without
    // testing anything.
    ASSERT_STREQ(probe, "0,5");
    const std::string before = std::setlocale(LC_ALL, nullptr);

    ScratchDir dir;
    std::string path = dir.file("camera.qvh");
    FakeApplet saver("Tovika", kSaved);
    ASSERT_EQ(saver.saveConfig(nullptr, path.c_str()), 0);
    // The same bytes as under the default locale, so the gains are written as 0.5 and not as 0,5.
    EXPECT_EQ(readFile(path), kSavedBytes);

    FakeApplet loader("Tovika", kOther);
    EXPECT_EQ(loader.loadConfig(nullptr, path.c_str()), 0);
    expectPorts(loader, kSaved);
    // Getting the decimal point right by switching the process locale and leaving it switched
    // would be caught here.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before) << "the process locale is not changed";
}

}  // namespace
