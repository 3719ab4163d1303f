// A dispatcher that releases the applet from inside its registration.
#include <gtest/gtest.h>

#include "logging/Logging.h"
#include "unit/logging/DispatcherRecords.h"

namespace {

using veko::tools::logging::Logging;

// Checks that a release arriving while registration is still running wins: the singleton ends up
// unbound, getLogger falls back to the default logger without asking the dispatcher, and a message
// at level 7 leaves no record.
TEST(Registration, ReleasedFromInsideRegistrationStaysUnbound) {
    lvsim_setRegistrationAction(LVSIM_ON_REGISTER_RELEASE, 0, 0);
    veko::tools::logging::Logger* logger = veko::tools::logging::getLogger("rel.a");
    EXPECT_EQ(logger, Logging::instance()->defaultLogger());
    EXPECT_FALSE(Logging::instance()->dispatcherBound());
    EXPECT_EQ(lvsim_clientCount(), 0);
    EXPECT_EQ(lvsim_getLoggerCalls(), 0u);
    veko::tools::logging::logMessage(logger, 7, "dropped");
    EXPECT_EQ(lvsim_recordCount(), 0u);
}

}  // namespace
