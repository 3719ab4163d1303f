// Logging through the dispatcher stand-in found below the installation root.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "templates/platform/PlatformLibrary.h"
#include "templates/platform/CriticalSection.h"
#include "logging/Logging.h"
#include "unit/logging/DispatcherRecords.h"

namespace {

namespace fs = std::filesystem;
using veko::testing::loggedLines;
using veko::testing::messageOf;
using veko::testing::threadPrefix;
using veko::tools::logging::getLogger;
using veko::tools::logging::Logger;
using veko::tools::logging::Logging;
using veko::tools::logging::logMessage;

constexpr uint64_t kLoggingId = 2;
constexpr uint64_t kLockId = 3;
constexpr uint64_t kAId = 5;
constexpr uint64_t kSharedId = 6;
constexpr uint64_t kChangedId = 7;
constexpr uint64_t kBusyId = 8;

// Ids and levels are set before the singleton binds the dispatcher, whichever test runs first.
class DispatcherSetup : public ::testing::Environment {
public:
    void SetUp() override {
        lvsim_mapLogger("veko.tools.logging", kLoggingId);
        lvsim_setThreshold(kLoggingId, 6);
        lvsim_mapLogger("veko.templates.GenericLock", kLockId);
        lvsim_setThreshold(kLockId, 4);
        lvsim_mapLogger("test.a", kAId);
        lvsim_setThreshold(kAId, 4);
        lvsim_mapLogger("test.shared.1", kSharedId);
        lvsim_mapLogger("test.shared.2", kSharedId);
        lvsim_setThreshold(kSharedId, 3);
        // No threshold is set for this id, so its logger starts at 7, the value
        // LevelChangesReachOnlyTheirLogger expects first.
        lvsim_mapLogger("test.changed", kChangedId);
        lvsim_mapLogger("test.busy", kBusyId);
        lvsim_setThreshold(kBusyId, 0);
    }
};
// The initializer runs before main, so the environment is registered before the first test starts.
// The framework takes ownership of the object.
[[maybe_unused]] const auto* setup = ::testing::AddGlobalTestEnvironment(new DispatcherSetup);

TEST(Dispatcher, BoundBelowTheRootAndItsPathLogged) {
    getLogger("test.a");
    ASSERT_TRUE(Logging::instance()->dispatcherBound());
    EXPECT_EQ(fs::path(veko::findInstallationRoot()), fs::canonical(VEKO_BIN_DIR).parent_path());

    const auto lines = loggedLines(kLoggingId);
    // Exactly one line, however many loggers other tests have fetched by now: the path is logged
    // once per process.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 6u);
    const std::string head = "logging dispatcher loaded from ";
    const auto message = messageOf(lines[0].text);
    ASSERT_TRUE(message && message->rfind(head, 0) == 0) << lines[0].text;
    EXPECT_TRUE(fs::equivalent(message->substr(head.size()), fs::path(VEKO_BIN_DIR) / "liblumivrel.so"));
}

TEST(Dispatcher, ThresholdsPerIdAndTheLine) {
    Logger* logger = getLogger("test.a");
    EXPECT_NE(logger, Logging::instance()->defaultLogger());
    EXPECT_EQ(logger->id(), kAId);
    // The threshold of this id is 4: level 3 is below it, 4 itself already passes, and so does 6.
    for (auto [level, enabled] : {std::pair{3u, false}, {4u, true}, {6u, true}}) {
        EXPECT_EQ(logger->isEnabled(level), enabled) << level;
    }
    logMessage(logger, 3, "below the threshold");
    logMessage(logger, 6, "hello");
    const auto lines = loggedLines(kAId);
    // Records are kept across tests, so this count holds only while no other test logs through
    // "test.a" at level 4 or above.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 6u);
    EXPECT_EQ(lines[0].text, threadPrefix() + "hello");
    EXPECT_EQ(lines[0].value, 0);
    EXPECT_EQ(lines[0].extra, nullptr);
}

TEST(Dispatcher, NamesOfOneIdShareALoggerAndItsLevel) {
    Logger* first = getLogger("test.shared.1");
    EXPECT_EQ(first->level(), 3);
    // Raised between the two lookups, so the second name is looked up with 5 on offer while the
    // logger of this id already holds 3.
    lvsim_setThreshold(kSharedId, 5);
    Logger* second = getLogger("test.shared.2");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->level(), 3) << "the level given again is not applied";
}

TEST(Dispatcher, LevelChangesReachOnlyTheirLogger) {
    Logger* changed = getLogger("test.changed");
    Logger* other = getLogger("test.a");
    EXPECT_EQ(changed->level(), 7);
    ASSERT_EQ(lvsim_changeLevel(kChangedId, 2), 0);
    EXPECT_EQ(changed->level(), 2);
    EXPECT_TRUE(changed->isEnabled(2));
    // An id that no logger has: the change is accepted and leaves the existing loggers as they
    // were.
    ASSERT_EQ(lvsim_changeLevel(999999, 1), 0);
    EXPECT_EQ(changed->level(), 2);
    EXPECT_EQ(other->level(), 4);
}

TEST(Dispatcher, UntouchedLevelLetsEveryLevelThrough) {
    lvsim_leaveLevelUntouched(1);
    Logger* logger = getLogger("test.untouched");
    // Switched back at once, or loggers created by later tests would miss their thresholds too.
    lvsim_leaveLevelUntouched(0);
    EXPECT_EQ(logger->level(), 0);
    EXPECT_TRUE(logger->isEnabled(0));
}

TEST(Dispatcher, LockDestroyedWhileHeldIsLogged) {
    // Created on the heap so that the test can destroy it at a chosen moment, while the lock is
    // still held.
    auto* section = new veko::templates::platform::CriticalSection;
    section->enter();
    EXPECT_NO_THROW(delete section);
    const auto lines = loggedLines(kLockId);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 4u);
    EXPECT_EQ(lines[0].text, threadPrefix() + "GenericLock object destroyed with lock still held");
}

TEST(Dispatcher, ThreadsLogWhileLevelsChange) {
    constexpr int kThreads = 4;
    constexpr int kMessages = 200;
    std::atomic<bool> done{false};
    std::thread changer([&] {
        // The level alternates between 0 and 9 (9 - 0 = 9, 9 - 9 = 0), so messages of level 5 pass
        // at one moment and are held back at the next.
        for (int32_t level = 0; !done; level = 9 - level) lvsim_changeLevel(kBusyId, level);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kMessages; ++i) logMessage(getLogger("test.busy"), 5, "busy");
        });
    }
    for (auto& thread : threads) thread.join();
    // Set only after the logging threads have ended, so that level changes go on during their
    // whole run.
    done = true;
    changer.join();
    const auto lines = loggedLines(kBusyId);
    // Messages met by level 9 are dropped, so 4 * 200 = 800 is only an upper bound. What did
    // arrive must be intact.
    EXPECT_LE(lines.size(), static_cast<size_t>(kThreads * kMessages));
    for (const auto& line : lines) EXPECT_EQ(messageOf(line.text), "busy") << line.text;
}

}  // namespace
