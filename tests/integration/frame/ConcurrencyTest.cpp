// The frame touched from several threads: concurrent starts (the process-wide handle
// cells) and exports on one handle (last error, lazily created logger). Meant for the
// ThreadSanitizer build; elsewhere it checks that nothing breaks.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/AppletHost.h"

namespace veko::test {
namespace {

TEST(FrameThreads, ConcurrentStartsAndExports) {
    Runtime runtime;
    Plugin plugin("Nobrath");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&plugin, t] {
            for (int i = 0; i < 3; ++i) {
                StartedApplet applet(plugin, 1, reinterpret_cast<void*>(static_cast<uintptr_t>(0x100 + t)));
                ASSERT_TRUE(applet.started());
                uint64_t board = 0;
                plugin.api.Info(0x1030, 0, 0, &board, nullptr);
                EXPECT_NE(board, 0u);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    StartedApplet shared(plugin, 1);
    ASSERT_TRUE(shared.started());
    threads.clear();
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&plugin, &shared] {
            for (int i = 0; i < 50; ++i) {
                plugin.api.Shad_GetMaxLine(shared.handle(), nullptr, 0, 0);
                plugin.api.Fg_getLastErrorNumber(shared.handle());
                plugin.api.Fg_getParameterIdByName(shared.handle(), "NO_SUCH_PARAMETER");
                plugin.api.Fg_getEventMask(shared.handle(), "NO_SUCH_EVENT");
            }
        });
    }
    for (auto& thread : threads) thread.join();
}

}  // namespace
}  // namespace veko::test
