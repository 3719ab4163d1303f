// The one way the system reads a file: open once without blocking, check the descriptor,
// read through it, never more than the limit.
#include "services/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "unit/configfile/ScratchFiles.h"

namespace {

using veko::probeRegularFile;
using veko::readRegularFile;
using veko::SafeFileStatus;
using veko::testing::FifoWatch;
using veko::testing::ScratchDir;
using veko::testing::writeFile;
using veko::testing::writeSparseFile;

// The iterator holds /proc/self/fd open while it counts, so the result includes that one
// descriptor too. Both the count before and the count after carry it, so their comparison still
// shows a leak of a single descriptor.
size_t openDescriptors() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

TEST(SafeFile, ReadsRegularFilesWholeAndRefusesEverythingElse) {
    ScratchDir dir;
    // The length is given because the text holds a NUL: without it the string would end after
    // "a=1", 3 bytes instead of 7. The "\r\n" shows in the same case that line ends are not
    // translated.
    const std::string withNul("a=1\0b\r\n", 7);
    writeFile(dir.file("plain"), withNul);
    writeFile(dir.file("empty"), "");
    writeFile(dir.file("at-limit"), std::string(64, 'x'));
    writeFile(dir.file("over-limit"), std::string(65, 'x'));
    ASSERT_TRUE(writeSparseFile(dir.file("sparse"), "[Tovika]\n", off_t{1} << 30));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // /dev/zero reports no size and never ends, so a reader that followed this link and simply
    // read until the end would not come back.
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("plain").c_str(), dir.file("link").c_str()), 0);
    std::filesystem::create_directory(dir.file("folder"));

    struct Case {
        const char* name;
        size_t limit;
        SafeFileStatus status;
        // Empty for each refused case: a failed read hands out no part of the file.
        std::string content;
    };
    const Case cases[] = {
        {"plain", 64, SafeFileStatus::Ok, withNul},
        {"link", 64, SafeFileStatus::Ok, withNul},  // a link to a regular file is that file
        {"empty", 64, SafeFileStatus::Ok, ""},
        {"at-limit", 64, SafeFileStatus::Ok, std::string(64, 'x')},
        {"over-limit", 64, SafeFileStatus::TooLarge, ""},
        {"sparse", veko::kSafeFileDefaultLimit, SafeFileStatus::TooLarge, ""},
        {"fifo", 64, SafeFileStatus::NotRegularFile, ""},
        {"zero", 64, SafeFileStatus::NotRegularFile, ""},
        {"folder", 64, SafeFileStatus::NotRegularFile, ""},
        {"absent", 64, SafeFileStatus::OpenFailed, ""},
    };
    // Copied into a string, since the buffer setlocale returns may be overwritten by a later call.
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    const size_t descriptorsBefore = openDescriptors();
    FifoWatch watch({dir.file("fifo")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value from before the call, so that a refusal which leaves the caller's string
        // untouched fails the check on content.
        std::string content = "previous";
        const veko::SafeFileResult read = readRegularFile(dir.file(c.name).c_str(), content, c.limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(content, c.content);
        // The probe hands back no text, but it has to reach the same verdict as the read for the
        // same path and limit.
        EXPECT_EQ(probeRegularFile(dir.file(c.name).c_str(), c.limit).status, c.status);
    }
    EXPECT_TRUE(watch.finish()) << "a FIFO was waited on";
    EXPECT_EQ(openDescriptors(), descriptorsBefore) << "every descriptor is closed again";
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore);

    std::string content;
    const veko::SafeFileResult missing = readRegularFile(dir.file("absent").c_str(), content);
    EXPECT_TRUE(missing.missing());
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(readRegularFile(dir.file("fifo").c_str(), content).missing()) << "something is there";
    // A null path is answered like a file that cannot be opened; it must not reach a call that
    // would read through it.
    EXPECT_EQ(readRegularFile(nullptr, content).status, SafeFileStatus::OpenFailed);
}

// The size fstat gives is not trusted: a file that reports 0 bytes but yields more (as the
// files of /proc do) is read only up to the limit, then refused.
TEST(SafeFile, ReadsStopAtTheLimitWhateverTheSizeSaid) {
    struct stat status {};
    ASSERT_EQ(stat("/proc/self/status", &status), 0);
    ASSERT_TRUE(S_ISREG(status.st_mode));
    // The premise of the test: a reader that compared only this 0 with the limit would let the
    // file through.
    ASSERT_EQ(status.st_size, 0);
    std::string content;
    // With a limit of 16 the file is refused once it yields more than that, and the bytes already
    // read are not handed out.
    EXPECT_EQ(readRegularFile("/proc/self/status", content, 16).status, SafeFileStatus::TooLarge);
    EXPECT_TRUE(content.empty());
    EXPECT_TRUE(readRegularFile("/proc/self/status", content).ok());
    EXPECT_NE(content.find("Name:"), std::string::npos);
}

}  // namespace
