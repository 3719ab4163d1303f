// A dispatcher that calls back from inside its registration, and later releases the applet.
#include <gtest/gtest.h>

#include "tools/logging/Logging.h"
#include "unit/logging/DispatcherRecords.h"

namespace {

using veko::tools::logging::getLogger;
using veko::tools::logging::Logger;
using veko::tools::logging::Logging;

TEST(Registration, CallbackFromInsideRegistrationThenRelease) {
    constexpr uint64_t kId = 11;
    lvsim_mapLogger("reg.a", kId);
    // Runs under the singleton's creation; must neither deadlock nor create a logger.
    lvsim_setRegistrationAction(LVSIM_ON_REGISTER_SET_LEVEL, kId, 1);
    Logger* logger = getLogger("reg.a");
    ASSERT_TRUE(Logging::instance()->dispatcherBound());
    EXPECT_EQ(logger->id(), kId);
    EXPECT_EQ(logger->level(), 7) << "no logger existed when the level was changed";

    ASSERT_EQ(lvsim_changeLevel(kId, 2), 0);
    EXPECT_EQ(logger->level(), 2);

    ASSERT_EQ(lvsim_release(), 0);
    EXPECT_FALSE(Logging::instance()->dispatcherBound());
    EXPECT_EQ(getLogger("reg.b"), Logging::instance()->defaultLogger());
    EXPECT_EQ(getLogger("reg.a"), Logging::instance()->defaultLogger());

    // The logger handed out earlier stays valid with its level; its messages are dropped.
    EXPECT_TRUE(logger->isEnabled(6));
    veko::tools::logging::logMessage(logger, 6, "after release");
    EXPECT_TRUE(veko::testing::loggedLines(kId).empty());
}

}  // namespace
