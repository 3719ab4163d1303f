// A camera process of a started line-scan plug-in: its design writes read from the journal as
// short texts, its description nodes, and failures and seeds of its design parameters.
#pragma once

#include <charconv>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::imagetrigger_tests {

struct LineCamera {
    const char* deliverable;
    int32_t process;  // also its port
};

// Every camera process of the six line-scan deliverables.
inline const LineCamera kLineCameras[] = {
    {"Korvid", 0},  {"Korvid", 1},  {"Korvid", 2}, {"Korvid", 3}, {"Hennox", 0},  {"Hennox", 1},  {"Hennox", 2},
    {"Hennox", 3},  {"Wendral", 0}, {"Wendral", 1}, {"Fuxley", 0}, {"Fuxley", 1}, {"Eldmoor", 0}, {"Tumbrik", 0},
};

inline void PrintTo(const LineCamera& c, std::ostream* os) { *os << c.deliverable << " camera " << c.process; }

inline std::string lineCameraName(const ::testing::TestParamInfo<LineCamera>& info) {
    return std::string(info.param.deliverable) + std::to_string(info.param.process);
}

class LineCameraTest : public Started, public ::testing::WithParamInterface<LineCamera> {
protected:
    void SetUp() override {
        camera_ = GetParam();
        start(camera_.deliverable);
        runtime.clearJournal();
    }
    int32_t port() const { return camera_.process; }
    int32_t setOn(int32_t id, int32_t value) { return set(id, value, port()); }
    int32_t setRealOn(int32_t id, double value) { return setDouble(id, value, port()); }
    int32_t getOn(int32_t id) { return get(id, port()); }
    double getRealOn(int32_t id) { return getDouble(id, port()); }
    void clear() { runtime.clearJournal(); }

    // The camera's design parameter of that name ("Trigger_Trigger_YLength").
    std::string designName(const std::string& name) const {
        return "Device1_Process" + std::to_string(port()) + "_" + name;
    }
    // Successful design writes since the last clear, "<name>=<value>": the name without the
    // camera's prefix when the write went to the camera's own parameter on its own port, else
    // the whole name with "@<port>"; doubles in their shortest form.
    std::vector<std::string> writes() const {
        const std::string own = designName("");
        std::vector<std::string> out;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            std::string name = call.name != nullptr ? call.name : "";
            const bool mine = call.port == port() && name.rfind(own, 0) == 0;
            if (mine) name = name.substr(own.size());
            out.push_back(name + "=" + valueText(call) + (mine ? "" : "@" + std::to_string(call.port)));
        }
        return out;
    }
    // The access flags of an id's node on this camera's port, or on another port; -1 when absent.
    int32_t access(int32_t id, int32_t onPort = -1) {
        nodes_ = testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), onPort < 0 ? port() : onPort));
        for (const auto& walked : nodes_)
            if (walked.node->type != PARAMETER_INFO_CATEGORY && walked.node->id == id) return walked.node->access;
        return -1;
    }
    // The nth set (0: every one) of the camera's design parameter fails with `code`.
    void failWrite(const std::string& name, uint32_t nth, int32_t code) {
        ASSERT_EQ(runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
                      designName(name).c_str(), T5SIM_ACCESS_SET, nth, code),
                  0);
    }
    void failRead(const std::string& name, int32_t code) {
        ASSERT_EQ(runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
                      designName(name).c_str(), T5SIM_ACCESS_GET, 0, code),
                  0);
    }
    void seed(const std::string& name, const char* text) { ASSERT_EQ(runtime.seedValue(designName(name).c_str(), text), 0); }

    LineCamera camera_{};

private:
    static std::string valueText(const T5SimCall& call) {
        char text[32] = {};
        if (call.type == FG_VALUE_TYPE_DOUBLE && call.valueSize == sizeof(double)) {
            double value = 0.0;
            std::memcpy(&value, call.value, sizeof value);
            std::to_chars(text, text + sizeof text - 1, value);
        } else {
            uint32_t value = 0;
            if (call.value != nullptr) std::memcpy(&value, call.value, std::min<uint32_t>(call.valueSize, sizeof value));
            std::to_chars(text, text + sizeof text - 1, value);
        }
        return text;
    }

    std::vector<testing::WalkedNode> nodes_;
};

}  // namespace veko::test::imagetrigger_tests
