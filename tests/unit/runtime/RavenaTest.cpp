// The ravena stand-in: opening images, the register map and the design event records.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <memory>

#include "RuntimeTestSupport.h"
#include "vsim/ravena_access.h"

namespace vsim {
namespace {

// Opens image texts and asks for registers and events through the plain handle calls. The fixture
// gives each test its own open image of small.vsim and closes it afterwards. Tests outside it
// cover opening from memory and from a file, refusals, closed handles and shared ownership, and
// manage their handles themselves. A refused open returns null and leaves its reason in
// rvsim_lastOpenError, which is read before the next open.
class Ravena : public ::testing::Test {
protected:
    void SetUp() override {
        image_ = test::openText(test::fixtureText("small.vsim"));
        ASSERT_NE(image_, nullptr) << rvsim_lastOpenError();
    }
    void TearDown() override {
        // This also runs after a failed SetUp, when the handle is still null.
        if (image_) closeDesignImage(image_);
    }
    void* image_ = nullptr;
};

TEST_F(Ravena, AnswersTheRegisterMap) {
    ASSERT_EQ(getRegisterCount(image_), 4);
    // Register positions count from 1, so with four registers both 0 and 5 answer null.
    EXPECT_STREQ(getRegisterName(image_, 1), "Board_Scratch");
    EXPECT_STREQ(getRegisterName(image_, 4), "Board_Last");
    EXPECT_EQ(getRegisterName(image_, 0), nullptr);
    EXPECT_EQ(getRegisterName(image_, 5), nullptr);
    EXPECT_EQ(getRegisterAddress(image_, "Process0_Counter"), 12);
    EXPECT_EQ(getRegisterAddress(image_, "Board_Last"), 1000000);
    EXPECT_EQ(getRegisterAddress(image_, "Nothing"), -1);
    EXPECT_EQ(getRegisterAddress(image_, nullptr), -1);
    EXPECT_EQ(getRegisterWidth(image_, 12), 40);
    EXPECT_EQ(getRegisterWidth(image_, 4096), 64);
    // Width 0 means that no register has this address.
    EXPECT_EQ(getRegisterWidth(image_, 13), 0);
    EXPECT_EQ(isRegisterWritable(image_, 1), 1);
    EXPECT_EQ(isRegisterWritable(image_, 12), 0);
    // An unknown address answers 0 just as a read-only register does; the width tells the two
    // apart.
    EXPECT_EQ(isRegisterWritable(image_, 13), 0);
}

TEST_F(Ravena, HandsOutEventRecordsWithNameAndKindAtTheirBytes) {
    const auto* record = reinterpret_cast<const unsigned char*>(getDesignEvent(image_, 2));
    ASSERT_NE(record, nullptr);
    const char* name = nullptr;
    int32_t kind = 0;
    // Reads at fixed byte offsets instead of through the struct, so a change of the record's
    // layout fails here. Copying the bytes avoids alignment and aliasing trouble.
    std::memcpy(&name, record + 8, sizeof name);
    std::memcpy(&kind, record + 20, sizeof kind);
    EXPECT_STREQ(name, "Process0_Overflow");
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(getDesignEvent(image_, 3), nullptr) << "index 3 is the gap";
    ASSERT_NE(getDesignEvent(image_, 4), nullptr);
    // The argument is the event's own index and not its place in the list: this is the fourth
    // record.
    EXPECT_STREQ(getDesignEvent(image_, 4)->name, "Process0_AfterGap");
    EXPECT_EQ(getDesignEvent(image_, 5), nullptr);
}

TEST(RavenaEvents, KeepsEventsBeyondIndex63) {
    DesignImage design;
    // Indexes run from 0 to 69, so the last six lie beyond 63 and 70 is the first without a
    // record.
    for (uint32_t i = 0; i < 70; ++i) design.events.push_back({i, "Event" + std::to_string(i), 1});
    void* image = test::openText(writeDesignImage(design));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(getDesignEvent(image, 69), nullptr);
    EXPECT_STREQ(getDesignEvent(image, 69)->name, "Event69");
    EXPECT_EQ(getDesignEvent(image, 70), nullptr);
    closeDesignImage(image);
}

TEST(RavenaOpen, RefusesWhatIsNoImageAndSaysWhy) {
    const std::string good = test::fixtureText("small.vsim");
    // The text is the valid fixture, so the 0 in the last argument is what causes the refusal.
    EXPECT_EQ(openDesignImageFromMemory(good.data(), good.size(), 0), nullptr);
    EXPECT_EQ(openDesignImageFromMemory(nullptr, 10, 1), nullptr);
    EXPECT_EQ(openDesignImageFromMemory(good.data(), 0, 1), nullptr);
    const std::string bad = "VSIM-DESIGN 1\nregister 0 R 32 rw\n";
    EXPECT_EQ(test::openText(bad), nullptr);
    EXPECT_NE(std::string(rvsim_lastOpenError()).find("line 2"), std::string::npos) << rvsim_lastOpenError();
    // Cut inside a quoted text.
    const size_t cut = good.find("\"Inject") + 3;
    // The cut falls three characters after the start of the match, so the data ends with the quote
    // still open.
    EXPECT_EQ(openDesignImageFromMemory(good.data(), cut, 1), nullptr);
}

TEST(RavenaOpen, OpensFromAFileForTheBoardTypeOnly) {
    const std::string path = ::testing::TempDir() + "ravena_small.hap";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string text = test::fixtureText("small.vsim");
        std::fwrite(text.data(), 1, text.size(), f);
        // Closing writes out the buffered text, so it must come before the file is opened as an
        // image.
        std::fclose(f);
    }
    // The file is valid here; another board type alone is enough to refuse it.
    EXPECT_EQ(openDesignImageFromFile(path.c_str(), 0x758, 1), nullptr);
    EXPECT_EQ(openDesignImageFromFile((path + ".missing").c_str(), RAVENA_BOARD_TYPE, 1), nullptr);
    EXPECT_NE(std::string(rvsim_lastOpenError()).find("cannot open"), std::string::npos);
    EXPECT_EQ(openDesignImageFromFile(nullptr, RAVENA_BOARD_TYPE, 1), nullptr);
    void* image = openDesignImageFromFile(path.c_str(), RAVENA_BOARD_TYPE, 1);
    ASSERT_NE(image, nullptr) << rvsim_lastOpenError();
    EXPECT_EQ(rvsim_designImage(image)->name, "Small");
    closeDesignImage(image);
    std::remove(path.c_str());
}

TEST(RavenaOpen, ClosedAndForeignHandlesAnswerNothing) {
    // The count covers the whole process, so the test compares with the value it found.
    const int32_t before = rvsim_openImageCount();
    void* image = test::openText(test::fixtureText("small.vsim"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rvsim_openImageCount(), before + 1);
    EXPECT_EQ(closeDesignImage(image), 0);
    EXPECT_EQ(rvsim_openImageCount(), before);
    // A second close is reported with -1, so closing is not repeatable without notice.
    EXPECT_EQ(closeDesignImage(image), -1);
    int foreign = 0;
    // A closed handle, the address of an unrelated integer and null must all be recognised as not
    // open.
    for (void* handle : {image, static_cast<void*>(&foreign), static_cast<void*>(nullptr)}) {
        EXPECT_EQ(getRegisterCount(handle), -1);
        EXPECT_EQ(getRegisterName(handle, 1), nullptr);
        EXPECT_EQ(getDesignEvent(handle, 0), nullptr);
        EXPECT_EQ(rvsim_designImage(handle), nullptr);
    }
}

TEST(RavenaOpen, SharesItsDesignBeyondTheClose) {
    void* image = test::openText(test::fixtureText("small.vsim"));
    ASSERT_NE(image, nullptr);
    std::shared_ptr<const DesignImage> shared;
    ASSERT_TRUE(rvsim_shareDesign(image, &shared));
    EXPECT_EQ(shared.get(), rvsim_designImage(image)) << "one design, not a copy";
    ASSERT_EQ(closeDesignImage(image), 0);
    // The handle is closed by now; the shared pointer alone keeps the design alive.
    EXPECT_EQ(shared->name, "Small");
    EXPECT_EQ(shared->registers.size(), 4u);
    int foreign = 0;
    for (void* handle : {image, static_cast<void*>(&foreign), static_cast<void*>(nullptr)}) {
        // Starts out holding a design, so a refusal that cleared or replaced it would show.
        std::shared_ptr<const DesignImage> kept = shared;
        EXPECT_FALSE(rvsim_shareDesign(handle, &kept));
        EXPECT_EQ(kept, shared) << "a refusal leaves the holder as it was";
    }
}

}  // namespace
}  // namespace vsim
