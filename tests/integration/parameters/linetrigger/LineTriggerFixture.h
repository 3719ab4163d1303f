// One camera process of a line-scan plug-in started on the simulated board: its trigger
// module's design writes read from the journal, typed set and get by id, and its tree nodes.
#pragma once

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"

namespace veko::test::linetrigger_tests {

// SDK ids of the line trigger, shaft encoder, ExSync and flash.
namespace id {
constexpr int32_t kMode = 8102, kInSrc = 8112, kInPolarity = 8115, kDebouncing = 110063, kDownscale = 24040,
                  kDownscaleInit = 24050, kDelay = 8900;
constexpr int32_t kEncoderOn = 9110, kEncoderMode = 110065, kEncoderInSrc = 9100, kEncoderLeading = 9120,
                  kCompensationEnable = 200370, kCompensationCount = 200371;
constexpr int32_t kExsyncOn = 8300, kPeriod = 96, kExposure = 10030, kExsyncPolarity = 8420, kFlashOn = 8600,
                  kFlashPolarity = 24060, kStrobeDelay = 8700;
}  // namespace id

// The settings the line trigger mode switches, and those the encoder switches.
inline constexpr int32_t kInputSettings[] = {id::kInSrc,     id::kInPolarity,     id::kDebouncing,
                                             id::kDownscale, id::kDownscaleInit, id::kEncoderOn};
inline constexpr int32_t kEncoderSettings[] = {id::kEncoderMode, id::kEncoderInSrc, id::kEncoderLeading,
                                               id::kCompensationEnable, id::kCompensationCount};

constexpr int32_t kReadOnly = 1, kFull = 7;

// Camera process `port` of a deliverable with `cameras` processes; the shared trigger process
// is design process `cameras`.
struct LineCamera {
    const char* deliverable;
    int32_t port;
    int32_t cameras;
};

inline void PrintTo(const LineCamera& c, std::ostream* os) { *os << c.deliverable << " camera " << c.port; }

inline std::vector<LineCamera> everyLineCamera() {
    constexpr std::pair<const char*, int32_t> kCounts[] = {{"Korvid", 4},  {"Hennox", 4},  {"Wendral", 2},
                                                           {"Fuxley", 2}, {"Eldmoor", 1}, {"Tumbrik", 1}};
    std::vector<LineCamera> all;
    for (const auto& [name, cameras] : kCounts)
        for (int32_t port = 0; port < cameras; ++port) all.push_back({name, port, cameras});
    return all;
}

inline std::string lineCameraName(const ::testing::TestParamInfo<LineCamera>& info) {
    return std::string(info.param.deliverable) + std::to_string(info.param.port);
}

// A design write: the name after "Device1_", the value (unsigned words widened), the port.
struct Write {
    std::string name;
    double value;
    int32_t port;
    bool operator==(const Write&) const = default;
};
inline void PrintTo(const Write& w, std::ostream* os) { *os << w.name << "=" << w.value << "@" << w.port; }
using Writes = std::vector<Write>;

class LineCameraTest : public Started, public ::testing::WithParamInterface<LineCamera> {
protected:
    void SetUp() override {
        camera_ = GetParam();
        start(camera_.deliverable);
        runtime.clearJournal();
    }

    static bool isReal(int32_t sdkId) {
        return sdkId == id::kDebouncing || sdkId == id::kDelay || sdkId == id::kPeriod || sdkId == id::kExposure;
    }
    // Set and get on this camera's port in the parameter's own type.
    int32_t put(int32_t sdkId, double value) {
        return isReal(sdkId) ? setDouble(sdkId, value, camera_.port)
                             : set(sdkId, static_cast<int32_t>(value), camera_.port);
    }
    double value(int32_t sdkId) {
        return isReal(sdkId) ? getDouble(sdkId, camera_.port) : get(sdkId, camera_.port);
    }

    // A write of this camera's trigger module, and one of the shared trigger process.
    Write own(const std::string& name, double v) const {
        return {"Process" + std::to_string(camera_.port) + "_Trigger_" + name, v, camera_.port};
    }
    Write shared(const std::string& name, double v) const {
        return {"Process" + std::to_string(camera_.cameras) + "_Trigger_" + name, v, camera_.port};
    }
    std::string designName(const Write& w) const { return "Device1_" + w.name; }

    // The successful design writes since the journal was last cleared.
    Writes writes() const {
        Writes out;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            std::string name = call.name != nullptr ? call.name : "";
            if (name.rfind("Device1_", 0) == 0) name.erase(0, 8);
            double v = 0.0;
            if (call.type == FG_VALUE_TYPE_DOUBLE && call.valueSize == sizeof v) {
                std::memcpy(&v, call.value, sizeof v);
            } else {
                uint32_t word = 0;
                std::memcpy(&word, call.value, std::min<uint32_t>(call.valueSize, sizeof word));
                v = word;
            }
            out.push_back({name, v, call.port});
        }
        return out;
    }
    size_t reads(const std::string& designParameter) const {
        size_t n = 0;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::string(call.function) == "Fg_getParameterWithType" && call.name != nullptr &&
                designParameter == call.name)
                ++n;
        }
        return n;
    }
    void clear() { runtime.clearJournal(); }

    // The next write (or read) of a design parameter fails with `code`.
    void failNext(const std::string& designParameter, int32_t direction, int32_t code) {
        static const auto fail = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
        ASSERT_EQ(fail(designParameter.c_str(), direction, 1, code), 0);
    }
    int32_t seed(const std::string& designParameter, const char* text) {
        static const auto control = runtimeControl<decltype(&t5sim_seedValue)>("t5sim_seedValue");
        return control(designParameter.c_str(), text);
    }

    const ParameterInfoNode* node(int32_t sdkId) {
        nodes_ = veko::testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), camera_.port));
        for (const auto& walked : nodes_)
            if (walked.node->type != PARAMETER_INFO_CATEGORY && walked.node->id == sdkId) return walked.node;
        ADD_FAILURE() << "no node of " << sdkId;
        return nullptr;
    }
    int32_t access(int32_t sdkId) {
        const ParameterInfoNode* n = node(sdkId);
        return n != nullptr ? n->access : -1;
    }
    double maximum(int32_t sdkId) {
        const ParameterInfoNode* n = node(sdkId);
        return n != nullptr ? n->u.floating.maximum : NAN;
    }

    LineCamera camera_{};

private:
    std::vector<veko::testing::WalkedNode> nodes_;
};

}  // namespace veko::test::linetrigger_tests
