// The SDK event names of the line-scan deliverables and the design events they are bound
// to: one block of 31 rows per camera process. Five rows name the camera; the other 26 name
// events of the shared trigger process and repeat in every block, so a deliverable has
// 26 + 5N distinct events. Header-only so that the design-image generator lays out the same
// events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parameters/SdkEventTable.h"
#include "variants/VariantDescriptor.h"

namespace veko::parameters {

constexpr int32_t kLineScanEventRowsPerCamera = 31;
constexpr int32_t kLineScanSharedEventRows = 26;

// The 31 rows of camera `camera`, in bind order. The shared trigger logic is design process
// `cameraProcesses`.
inline std::vector<SdkEventRow> lineScanEventBlock(int32_t cameraProcesses, int32_t camera) {
    const std::string cam = std::to_string(camera);
    const std::string trigger = "Device1_Process" + std::to_string(cameraProcesses) + "_Trigger_";
    const std::string inputs = trigger + "Inputs_InputEvents_";
    const std::string signals = trigger + "Events_Events_LVAL_FVAL_";

    std::vector<SdkEventRow> rows;
    rows.reserve(kLineScanEventRowsPerCamera);
    rows.push_back({"FG_OVERFLOW_CAM" + cam, "Device1_Process" + cam + "_Overflow_Overflow"});
    addTriggerInputEvents(rows, inputs);
    rows.push_back({"FG_START_OF_FRAME_CAM_PORT_" + cam, signals + "Cam" + cam + "FrameStart"});
    rows.push_back({"FG_END_OF_FRAME_CAM_PORT_" + cam, signals + "Cam" + cam + "FrameEnd"});
    rows.push_back({"FG_START_OF_LINE_CAM_PORT_" + cam, signals + "Cam" + cam + "LineStart"});
    rows.push_back({"FG_END_OF_LINE_CAM_PORT_" + cam, signals + "Cam" + cam + "LineEnd"});
    rows.push_back({"FG_CUSTOM_SIGNAL_EVENT_0", signals + "CustomSignalEvent0"});
    rows.push_back({"FG_CUSTOM_SIGNAL_EVENT_1", signals + "CustomSignalEvent1"});
    return rows;
}

// Every camera's block in camera order: the rows buildEventMaps binds after one registration
// of the design's events, so every bound bit answers its SDK event name.
inline std::vector<SdkEventRow> lineScanEventRows(int32_t cameraProcesses) {
    return eventRowsByCamera(cameraProcesses, lineScanEventBlock);
}

// The rows of a deliverable of either sensor type, so callers need no choice of their own.
inline std::vector<SdkEventRow> eventRowsOf(const VariantDescriptor& variant) {
    return variant.sensor == Sensor::Line ? lineScanEventRows(variant.cameraProcesses)
                                          : sdkEventRows(variant.cameraProcesses);
}

}  // namespace veko::parameters
