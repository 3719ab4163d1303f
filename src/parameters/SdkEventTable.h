// The SDK event names of the area-scan deliverables and the design events they are bound
// to: one block of 32 rows per camera process. Header-only so that the design-image
// generator can lay out the same events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veko::parameters {

struct SdkEventRow {
    std::string sdkName;
    std::string internalName;
};

constexpr int32_t kEventRowsPerCamera = 32;

// Both edges of the eight trigger inputs and the four front inputs, whose design events sit
// below `inputs` in both sensor families.
inline void addTriggerInputEvents(std::vector<SdkEventRow>& rows, const std::string& inputs) {
    for (int pin = 0; pin < 8; ++pin) {
        const std::string k = std::to_string(pin);
        rows.push_back({"FG_TRIGGER_INPUT" + k + "_RISING", inputs + "InputEvents_Pin" + k});
        rows.push_back({"FG_TRIGGER_INPUT" + k + "_FALLING", inputs + "InputEvents_NotPin" + k});
    }
    for (int pin = 0; pin < 4; ++pin) {
        const std::string k = std::to_string(pin);
        rows.push_back({"FG_TRIGGER_FRONT_GPI" + k + "_RISING", inputs + "InputFrontEvents_FrontPin" + k});
        rows.push_back({"FG_TRIGGER_FRONT_GPI" + k + "_FALLING", inputs + "InputFrontEvents_FrontNotPin" + k});
    }
}

// Every camera's block of `block(cameraProcesses, camera)` in camera order.
template <typename Block>
std::vector<SdkEventRow> eventRowsByCamera(int32_t cameraProcesses, Block block) {
    std::vector<SdkEventRow> rows;
    for (int32_t camera = 0; camera < cameraProcesses; ++camera) {
        auto part = block(cameraProcesses, camera);
        rows.insert(rows.end(), part.begin(), part.end());
    }
    return rows;
}

// The 32 rows of camera `camera` in a deliverable with `cameraProcesses` camera processes.
// The shared trigger logic is design process `cameraProcesses`.
inline std::vector<SdkEventRow> sdkEventBlock(int32_t cameraProcesses, int32_t camera) {
    const std::string cam = std::to_string(camera);
    const std::string trigger = "Device1_Process" + std::to_string(cameraProcesses) + "_Trigger_";
    const std::string fval = trigger + "Monitoring_FVALEvents_Cam" + cam + "_";
    // Cameras 2 and 3 keep their monitoring events in a second module, except the missing-frame one.
    const std::string monitoring =
        trigger + "Monitoring_MonitoringEvents" + (camera >= 2 ? "_1" : "") + "_Cam" + cam;
    const std::string missing = trigger + "Monitoring_MonitoringEvents_Cam" + cam;
    const std::string inputs = trigger + "TriggerInput_InputEvents_";

    std::vector<SdkEventRow> rows;
    rows.reserve(kEventRowsPerCamera);
    rows.push_back({"FG_OVERFLOW_CAM" + cam, "Device1_Process" + cam + "_Overflow_Overflow"});
    rows.push_back({"FG_START_OF_FRAME_CAM_PORT_" + cam, fval + "FrameStart"});
    rows.push_back({"FG_END_OF_FRAME_CAM_PORT_" + cam, fval + "FrameEnd"});
    addTriggerInputEvents(rows, inputs);
    rows.push_back({"FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CAM" + cam, monitoring + "Override"});
    rows.push_back({"FG_MISSING_CAM" + cam + "_FRAME_RESPONSE", missing + "MissingFrame"});
    rows.push_back({"FG_TRIGGER_QUEUE_FILLLEVEL_THRESHOLD_CAM" + cam + "_ON", monitoring + "HysteresisOn"});
    rows.push_back({"FG_TRIGGER_QUEUE_FILLLEVEL_THRESHOLD_CAM" + cam + "_OFF", monitoring + "HysteresisOff"});
    rows.push_back({"FG_TRIGGER_OUTPUT_CAM" + cam, monitoring + "OutputEvent"});
    return rows;
}

// Every camera's block in camera order.
inline std::vector<SdkEventRow> sdkEventRows(int32_t cameraProcesses) {
    return eventRowsByCamera(cameraProcesses, sdkEventBlock);
}

}  // namespace veko::parameters
