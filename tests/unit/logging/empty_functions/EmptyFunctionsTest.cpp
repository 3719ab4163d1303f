// A dispatcher that registers the applet but leaves its own function slots empty.
#include <gtest/gtest.h>

#include "logging/Logging.h"
#include "unit/logging/DispatcherRecords.h"

namespace {

using veko::tools::logging::Logging;

TEST(EmptyFunctions, TreatedAsNoDispatcher) {
    lvsim_leaveFunctionsEmpty(1);
    veko::tools::logging::Logger* logger = veko::tools::logging::getLogger("empty.a");
    EXPECT_EQ(lvsim_clientCount(), 1);
    EXPECT_FALSE(Logging::instance()->dispatcherBound());
    EXPECT_EQ(logger, Logging::instance()->defaultLogger());
    // Never calls the empty slot.
    veko::tools::logging::logMessage(logger, 7, "dropped");
    EXPECT_EQ(lvsim_recordCount(), 0u);
}

}  // namespace
