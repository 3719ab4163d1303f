// A dispatcher that calls back from inside its registration, and later releases the applet.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "logging/Logging.h"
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

    ASSERT_EQ(lvsim_clientCount(), 1);
    ASSERT_EQ(lvsim_release(), 0);
    EXPECT_EQ(lvsim_clientCount(), 0);
    EXPECT_FALSE(Logging::instance()->dispatcherBound());
    EXPECT_EQ(getLogger("reg.b"), Logging::instance()->defaultLogger());
    EXPECT_EQ(getLogger("reg.a"), Logging::instance()->defaultLogger());

    // The logger handed out earlier stays valid with its level; its messages are dropped.
    EXPECT_TRUE(logger->isEnabled(6));
    veko::tools::logging::logMessage(logger, 6, "after release");
    EXPECT_TRUE(veko::testing::loggedLines(kId).empty());
}

}  // namespace

namespace {

// Two fake applets registered with the stand-in directly, as two applet libraries would be.
struct FakeClient {
    static inline int releases = 0;
    static inline std::vector<std::pair<uint64_t, int32_t>> levels;
    static void released() { ++releases; }
    static void setLevel(uint64_t id, int32_t level) { levels.emplace_back(id, level); }
};

TEST(Registration, EveryClientGetsTheCallbacks) {
    const int32_t before = lvsim_clientCount();
    int first = 0;
    int second = 0;
    lumivrel_get_logger_fn getLoggerSlot = nullptr;
    lumivrel_message_fn messageSlot = nullptr;
    lvsim_setRegistrationAction(LVSIM_ON_REGISTER_NOTHING, 0, 0);
    for (int* client : {&first, &second}) {
        logging_dispatcher_descriptor.registerClient(client, &FakeClient::released, &FakeClient::setLevel,
                                                     &getLoggerSlot, &messageSlot);
    }
    EXPECT_NE(getLoggerSlot, nullptr);
    EXPECT_NE(messageSlot, nullptr);
    ASSERT_EQ(lvsim_clientCount(), before + 2);

    ASSERT_EQ(lvsim_changeLevel(42, 3), 0);
    EXPECT_EQ(FakeClient::levels, (std::vector<std::pair<uint64_t, int32_t>>{{42, 3}, {42, 3}}));

    logging_dispatcher_descriptor.unregisterClient(&first);
    EXPECT_EQ(lvsim_clientCount(), before + 1);
    ASSERT_EQ(lvsim_release(), 0);
    EXPECT_EQ(FakeClient::releases, 1);
    EXPECT_EQ(lvsim_clientCount(), 0);
    EXPECT_EQ(lvsim_release(), -1);
}

}  // namespace
