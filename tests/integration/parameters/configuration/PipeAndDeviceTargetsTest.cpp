// A save to a pipe that nobody reads fails at once instead of waiting in open while the
// applet is locked: the configuration save and the debug module's save through the runtime.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "support/ParameterFixture.h"

namespace veko::test {
namespace {

class SpecialFiles : public Started {
protected:
    // The call's result; a call still waiting after a few seconds is released by a reader
    // and fails the test.
    int32_t withoutWaiting(const std::string& fifo, std::function<int32_t()> call) {
        auto result = std::async(std::launch::async, std::move(call));
        if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return result.get();
        ADD_FAILURE() << "the call waits for a reader of " << fifo;
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        char sink[4096];
        while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            if (reader >= 0) (void)!read(reader, sink, sizeof sink);
        if (reader >= 0) close(reader);
        return result.get();
    }

    TempDir dir;
};

TEST_F(SpecialFiles, APipeWithoutAReaderFailsTheSaveAtOnce) {
    start("Tovika");
    const std::string fifo = dir.file("pipe.qvh");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    void* handle = applet_->handle();
    const AppletExports& exports = api();
    EXPECT_EQ(withoutWaiting(fifo, [&] { return exports.Fg_saveConfig(handle, fifo.c_str()); }), FG_ERR_CONFIG_IO);
    // The applet is not left locked: a set goes through.
    EXPECT_EQ(set(exports.Fg_getParameterIdByName(handle, "FG_TIMEOUT"), 4000), 0);

    const int32_t id = exports.Fg_getParameterIdByName(handle, "FG_DEBUGSAVECONFIG");
    EXPECT_EQ(withoutWaiting(fifo,
                             [&] {
                                 return exports.Fg_setParameterWithType(handle, id, fifo.c_str(), 0,
                                                                        FG_VALUE_TYPE_STRING);
                             }),
              FG_ERR_FILE);
    EXPECT_EQ(set(exports.Fg_getParameterIdByName(handle, "FG_TIMEOUT"), 5000), 0);
}

}  // namespace
}  // namespace veko::test
