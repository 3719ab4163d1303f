// A started plug-in whose trigger-unit writes are read from the journal as short texts.
#pragma once

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"
#include "tornel5.h"
#include "unit/info/TreeWalk.h"

namespace veko::test {

namespace trigger_tests {
// The trigger mode, the generator's state and the software trigger.
inline constexpr int32_t kMode = 300200, kState = 300201, kSend = 8800;
}  // namespace trigger_tests

// Camera c of a deliverable with trigger process n.
struct Camera {
    const char* deliverable;
    int32_t port;
    int32_t process;
};

inline void PrintTo(const Camera& c, std::ostream* os) {
    *os << c.deliverable << " port " << c.port << " (trigger process " << c.process << ")";
}

class Trigger : public Started {
protected:
    void startCamera(const Camera& camera) {
        camera_ = camera;
        start(camera.deliverable);
        runtime.clearJournal();
    }
    // Successful design writes since the last clear: "<name after the trigger prefix>=<value>@<port>";
    // a write outside the trigger process or not unsigned 32-bit keeps its whole name.
    std::vector<std::string> writes() const {
        const std::string prefix = "Device1_Process" + std::to_string(camera_.process) + "_Trigger_";
        std::vector<std::string> out;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            std::string name = call.name != nullptr ? call.name : "";
            if (name.rfind(prefix, 0) == 0 && call.type == FG_VALUE_TYPE_UINT32) name = name.substr(prefix.size());
            uint32_t value = 0;
            if (call.value != nullptr) std::memcpy(&value, call.value, std::min<uint32_t>(call.valueSize, sizeof value));
            out.push_back(name + "=" + std::to_string(value) + "@" + std::to_string(call.port));
        }
        return out;
    }
    // "TriggerCam{c}_..." with the camera's number, and the camera's port appended.
    std::string w(std::string name, uint64_t value) const {
        for (size_t at; (at = name.find("{c}")) != std::string::npos;) name.replace(at, 3, std::to_string(camera_.port));
        return name + "=" + std::to_string(value) + "@" + std::to_string(camera_.port);
    }
    int32_t setOn(int32_t id, int32_t value) { return set(id, value, camera_.port); }
    int32_t setRealOn(int32_t id, double value) { return setDouble(id, value, camera_.port); }
    int32_t getOn(int32_t id) { return get(id, camera_.port); }
    double getRealOn(int32_t id) { return getDouble(id, camera_.port); }
    void clear() { runtime.clearJournal(); }
    const ParameterInfoNode* node(int32_t id) {
        nodes_ = testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), camera_.port));
        for (const auto& walked : nodes_)
            if (walked.node->type != PARAMETER_INFO_CATEGORY && walked.node->id == id) return walked.node;
        return nullptr;
    }
    // The design name of the camera's trigger block parameter, for seeds and failures.
    std::string designName(std::string name) const {
        for (size_t at; (at = name.find("{c}")) != std::string::npos;) name.replace(at, 3, std::to_string(camera_.port));
        return "Device1_Process" + std::to_string(camera_.process) + "_Trigger_" + name;
    }
    // What the runtime behind the latest start holds in the camera's block parameter.
    uint32_t held(const std::string& name) const {
        void* handle = runtimeControl<decltype(&t5sim_latestHandle)>("t5sim_latestHandle")();
        const auto idOf = runtimeControl<Fg_getParameterIdByName_t>("Fg_getParameterIdByName");
        const auto get = runtimeControl<Fg_getParameterWithType_t>("Fg_getParameterWithType");
        const std::string full = designName(name);
        uint32_t value = 0;
        EXPECT_EQ(get(handle, idOf(handle, full.c_str()), &value, static_cast<uint32_t>(camera_.port), kUInt), 0)
            << full;
        return value;
    }
    bool fineClock() const { return std::string(camera_.deliverable) == "Tovika"; }
    // The minimum period the frequency setter writes for the default 8 Hz.
    uint32_t period8Hz() const { return fineClock() ? 19999991u : 15624990u; }

    Camera camera_{};
    std::vector<testing::WalkedNode> nodes_;
};

inline const Camera kCameras[] = {{"Tovika", 0, 4}, {"Tovika", 1, 4}, {"Zumbrel", 1, 2}};

inline std::string cameraName(const ::testing::TestParamInfo<Camera>& info) {
    return std::string(info.param.deliverable) + std::to_string(info.param.port);
}

}  // namespace veko::test
