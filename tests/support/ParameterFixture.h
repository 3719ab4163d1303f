// Fixtures of the parameter tests: a plug-in started on the simulated board with typed set
// and get through its exports, the runtime's journal read as design writes, and the logging
// dispatcher's level-4 lines.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvsim.h"
#include "support/AppletHost.h"
#include "support/Deliverables.h"

namespace veko::test {

inline constexpr int32_t kUInt = FG_VALUE_TYPE_UINT32;

// The runtime stays loaded for the whole program, as in a host process.
inline void* const kRuntimePinned = dlopen((libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);

// The texts the logging dispatcher `lumivrel` recorded at `level`, in order.
inline std::vector<std::string> loggedLines(const Library& lumivrel, uint32_t level) {
    std::vector<std::string> result;
    const auto count = lumivrel.symbol<decltype(&lvsim_recordCount)>("lvsim_recordCount");
    const auto record = lumivrel.symbol<decltype(&lvsim_record)>("lvsim_record");
    for (size_t i = 0; i < count(); ++i) {
        char text[512];
        uint32_t recorded = 0;
        record(i, nullptr, &recorded, text, sizeof text, nullptr, nullptr);
        if (recorded == level) result.emplace_back(text);
    }
    return result;
}

// The dispatcher the plug-ins find below their installation root, level 4 open for their loggers.
class Dispatcher {
public:
    Dispatcher() : library_(std::string(VEKO_BIN_DIR) + "/liblumivrel.so") {
        uint64_t id = 70;
        for (const char* name : kAllDeliverables) {
            library_.symbol<decltype(&lvsim_mapLogger)>("lvsim_mapLogger")((std::string("veko.wrapper.") + name).c_str(),
                                                                            id);
            library_.symbol<decltype(&lvsim_setThreshold)>("lvsim_setThreshold")(id++, 1);
        }
        clear();
    }
    void clear() { library_.symbol<decltype(&lvsim_clearRecords)>("lvsim_clearRecords")(); }
    // Every level-4 line, without its thread head (checked to be this thread's).
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        const std::string head = "thread-id=" + std::to_string(gettid()) + "|";
        for (const std::string& line : loggedLines(library_, 4)) {
            EXPECT_EQ(line.rfind(head, 0), 0u) << line;
            result.push_back(line.substr(head.size()));
        }
        return result;
    }

private:
    Library library_;
};

// A started plug-in with its runtime's journal and failure controls.
class Started : public ::testing::Test {
protected:
    void start(const char* name, int32_t flags = 0) {
        applet_.reset();
        plugin_ = std::make_unique<Plugin>(name);
        runtime.clearJournal();
        applet_ = std::make_unique<StartedApplet>(*plugin_, flags);
        ASSERT_TRUE(applet_->started());
    }
    void TearDown() override {
        applet_.reset();
        plugin_.reset();
    }
    int32_t set(int32_t id, int32_t value, int32_t port = 0) {
        return api().Fg_setParameterWithType(applet_->handle(), id, &value, port, kUInt);
    }
    int32_t setDouble(int32_t id, double value, int32_t port = 0) {
        return api().Fg_setParameterWithType(applet_->handle(), id, &value, port, FG_VALUE_TYPE_DOUBLE);
    }
    int32_t get(int32_t id, int32_t port = 0, int32_t* status = nullptr) {
        int32_t value = -1;
        const int32_t result = api().Fg_getParameterWithType(applet_->handle(), id, &value, port, kUInt);
        if (status != nullptr) *status = result;
        else EXPECT_EQ(result, 0) << "get " << id << " on port " << port;
        return value;
    }
    double getDouble(int32_t id, int32_t port = 0) {
        double value = -1.0;
        EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, &value, port, FG_VALUE_TYPE_DOUBLE), 0);
        return value;
    }
    // The design writes of the journal whose resolved name ends in `suffix`: (port, value).
    std::vector<std::pair<int32_t, uint32_t>> writes(const std::string& suffix) const {
        std::vector<std::pair<int32_t, uint32_t>> found;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            const std::string name = call.name != nullptr ? call.name : "";
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            uint32_t value = 0;
            std::memcpy(&value, call.value, std::min<uint32_t>(call.valueSize, sizeof value));
            found.emplace_back(call.port, value);
        }
        return found;
    }
    size_t setsOfId(int32_t id) const {
        size_t n = 0;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::string(call.function) == "Fg_setParameterWithType" && call.id == id) ++n;
        }
        return n;
    }
    const AppletExports& api() const { return plugin_->api; }

    Runtime runtime;
    std::unique_ptr<Plugin> plugin_;
    std::unique_ptr<StartedApplet> applet_;
};

// The runtime's control function of that name.
template <typename F>
F runtimeControl(const char* name) {
    return reinterpret_cast<F>(dlsym(kRuntimePinned, name));
}

}  // namespace veko::test
