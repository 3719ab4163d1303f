// Last accepted value of every SDK parameter of one camera process, with its
// lookup tables and file names. Start values depend only on the descriptor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "variants/VariantDescriptor.h"

namespace veko {

struct PulseFormGeneratorCells {
    uint32_t downscale = 1;
    uint32_t downscalePhase = 0;
    double delay = 0.0;
    double width = 4.0;
};

struct SdkParameterCache {
    explicit SdkParameterCache(const VariantDescriptor& variant);

    uint32_t timeout = 1000000;
    uint32_t pixelFormat = 0;
    uint32_t cxpTriggerPacketMode = 0;
    uint32_t debugSource = 0;
    uint32_t debugInEnable = 0;
    std::string debugFile;
    uint32_t debugInsert = 1;
    uint64_t debugWritePixel = 0;
    uint32_t debugWriteFlag = 0;
    uint32_t debugOutEnable = 0;
    std::string debugSaveConfigFile;
    uint32_t vantagePoint = 0;
    uint32_t sensorWidth = 1024;
    uint32_t sensorHeight = 1024;
    uint32_t width = 1024;
    uint32_t height = 1024;
    uint32_t xOffset = 0;
    uint32_t yOffset = 0;
    uint32_t format = 0;
    uint32_t bitAlignment = 1;
    uint32_t customBitShiftRight = 0;
    uint32_t cameraSimulatorEnable = 0;
    uint32_t cameraSimulatorWidth = 1024;
    uint32_t cameraSimulatorLineGap = 0;
    uint32_t cameraSimulatorHeight = 1024;
    uint32_t cameraSimulatorFrameGap = 0;
    uint32_t cameraSimulatorPattern = 3;
    uint32_t cameraSimulatorPatternOffset = 0;
    uint32_t cameraSimulatorRoll = 1;
    uint32_t cameraSimulatorSelectMode = 2;
    double cameraSimulatorPixelFrequency = 40.0;
    double cameraSimulatorLineRate = 10240.0;
    double cameraSimulatorFrameRate = 10.0;
    double cameraSimulatorMaxPixelRate = 0.0;  // pixels per second; set from the design at start
    uint32_t cameraSimulatorTriggerMode = 0;
    uint32_t imgSelectPeriod = 1;
    uint32_t imgSelect = 0;
    uint32_t lutEnable = 0;  // only where the deliverable has FG_LUT_ENABLE
    uint32_t lutType = 3;
    std::array<std::vector<uint32_t>, 3> lut;  // red, green, blue; gray uses [0]
    std::string lutCustomFile;
    std::string lutSaveFile;
    double processingOffset = 0.0;
    double processingGain = 1.0;
    double processingGamma = 1.0;
    uint32_t processingInvert = 0;
    double scalingFactorGreen = 1.0;
    double scalingFactorRed = 1.0;
    double scalingFactorBlue = 1.0;
    uint32_t areaTriggerMode = 1;
    uint32_t triggerState = 2;
    double triggerFramesPerSecond = 8.0;
    uint32_t triggerExceededPeriodLimitsClear = 1;
    double triggerInDebounce = 1.0;
    uint32_t triggerInSrc = 0;
    uint32_t triggerInPolarity = 0;
    uint32_t triggerInDownscale = 1;
    uint32_t triggerInDownscalePhase = 0;
    uint32_t sendSoftwareTrigger = 1;
    uint32_t triggerInStatsSource = 0;
    uint32_t triggerInStatsPolarity = 0;
    uint32_t triggerInStatsPulseCountClear = 1;
    uint32_t triggerInStatsMinMaxFrequencyClear = 1;
    uint32_t triggerMultiplyPulses = 1;
    uint32_t triggerQueueMode = 0;
    uint32_t triggerQueueFillLevelEventOnThreshold = 2047;
    uint32_t triggerQueueFillLevelEventOffThreshold = 2;
    std::array<PulseFormGeneratorCells, 4> pulseFormGenerator{};
    uint32_t triggerCameraOutSelect = 0;
    std::array<uint32_t, 8> triggerCameraGpo{4, 4, 4, 4, 4, 4, 4, 4};
    uint32_t triggerOutStatsSource = 0;
    uint32_t triggerOutStatsPulseCountClear = 1;
    uint32_t missingCameraFrameResponseClear = 1;
    uint32_t triggerOutputEventSelect = 0;
    uint32_t bayerPhase = 0;  // Bayer deliverables only; set from the design at start
};

// Cells of the whole board, shared by every camera process: the output selections.
struct BoardParameterCache {
    explicit BoardParameterCache(const VariantDescriptor& variant);

    std::array<uint32_t, 8> triggerOutSelectGpo{};
    std::array<uint32_t, 2> triggerOutSelectFrontGpo{};
};

}  // namespace veko
