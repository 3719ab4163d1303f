// Logging where no installation root, hence no dispatcher, can be found.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "templates/platform/PlatformLibrary.h"
#include "logging/Logging.h"
#include "support/EnvironmentGuard.h"

namespace {

using veko::test::EnvironmentGuard;
using veko::tools::logging::createLogger;
using veko::tools::logging::deleteLogger;
using veko::tools::logging::Logger;
using veko::tools::logging::Logging;

// Neither variable names a root while the tests run.
class NoRootEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dir64_.emplace("VEKODIR5_64", nullptr);
        dir_.emplace("VEKODIR5", nullptr);
    }
    void TearDown() override {
        // Released in the reverse order of their creation.
        dir_.reset();
        dir64_.reset();
    }

private:
    std::optional<EnvironmentGuard> dir64_, dir_;
};
// Registered before main runs, so the variables are already cleared when the first lookup of any
// test happens.
[[maybe_unused]] const auto* noRoot = ::testing::AddGlobalTestEnvironment(new NoRootEnvironment);

// Uses its own address to find the file this code was loaded from. If a root is found above that
// file, clearing the variables is not enough to hide it, and the tests that need a missing root
// skip themselves.
bool programSitsBelowARoot() {
    return veko::installationRootFromModulePath(veko::modulePathOf(reinterpret_cast<const void*>(&programSitsBelowARoot)))
        .has_value();
}

TEST(NoDispatcher, OneDefaultLoggerServesEveryName) {
    if (programSitsBelowARoot()) GTEST_SKIP() << "the build tree lies below a marker directory";
    Logger* wrapper = veko::tools::logging::getLogger("veko.wrapper.FgZoWrapper");
    Logger* applet = veko::tools::logging::getLogger("veko.wrapper.Tovika");
    EXPECT_EQ(wrapper, applet);
    EXPECT_EQ(wrapper, Logging::instance()->defaultLogger());
    EXPECT_FALSE(Logging::instance()->dispatcherBound());
    EXPECT_EQ(wrapper->id(), 0u);
    // The default logger lets 7 through but not 6, so the calls below cover both a message held
    // back by its level and one that passes the level check.
    EXPECT_FALSE(wrapper->isEnabled(6));
    EXPECT_TRUE(wrapper->isEnabled(7));
    // Dropped without a dispatcher, whatever the level.
    veko::tools::logging::logMessage(wrapper, 6, "not enabled");
    veko::tools::logging::logMessage(wrapper, 7, "enabled, dropped");
    veko::tools::logging::logMessage(nullptr, 7, "no logger");
}

TEST(NoDispatcher, RootFromTheEnvironmentAfterAFailedLookup) {
    if (programSitsBelowARoot()) GTEST_SKIP() << "the build tree lies below a marker directory";
    // This failed lookup has to come first: it shows that a miss is not remembered, since the next
    // lookup finds the root.
    EXPECT_EQ(veko::findInstallationRoot(), nullptr);
    const char* root = nullptr;
    {
        EnvironmentGuard dir("VEKODIR5", "/nonexistent-root//");
        root = veko::findInstallationRoot();
    }
    // The guard is gone by now, so the returned text must outlive the variable it came from.
    ASSERT_NE(root, nullptr);
    // Both trailing slashes are removed.
    EXPECT_STREQ(root, "/nonexistent-root");
    EXPECT_EQ(veko::loadLibraryFromRoot("lumivrel", nullptr), nullptr);
}

TEST(Logger, ThresholdComparedUnsigned) {
    struct Case {
        int32_t threshold;
        uint32_t level;
        bool enabled;
    };
    // A threshold of -1 counts as 0xFFFFFFFF, so level 0xFFFFFFFE is still below it and only
    // 0xFFFFFFFF passes. A signed comparison would let level 0 through.
    const Case cases[] = {{7, 6, false}, {7, 7, true},          {0, 0, true},           {1, 0, false},
                          {4, 3, false}, {4, 4, true},          {4, 6, true},           {-1, 0xFFFFFFFEu, false},
                          {-1, 0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        Logger* logger = createLogger(9, 7);
        logger->setLevel(c.threshold);
        EXPECT_EQ(logger->isEnabled(c.level), c.enabled) << c.threshold << " " << c.level;
        deleteLogger(logger);
    }
    // Deleting a null logger is allowed and does nothing.
    deleteLogger(nullptr);
}

TEST(Logger, MarkThreadSuppressesOnlyTheCallingThread) {
    Logger* logger = createLogger(1, 0);
    // markThread returns the state the thread had before the call: true at first, then false after
    // the first suppression. The same holds on the way back, where the first call with true still
    // returns false.
    EXPECT_TRUE(logger->markThread(false));
    EXPECT_FALSE(logger->markThread(false));
    EXPECT_FALSE(logger->isEnabled(5));
    bool otherThread = false;
    // Joined before the result is read, so the plain bool needs no further synchronization.
    std::thread([&] { otherThread = logger->isEnabled(5); }).join();
    EXPECT_TRUE(otherThread);
    EXPECT_FALSE(logger->markThread(true));
    EXPECT_TRUE(logger->isEnabled(5));
    EXPECT_TRUE(logger->markThread(true));
    deleteLogger(logger);
}

}  // namespace
