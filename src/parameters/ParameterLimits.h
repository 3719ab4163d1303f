// Ranges that a parameter's setter checks and its description publishes alike, stated once.
// Where a setter narrows a range further from the other settings (the deliverable's clock, the
// mode), it does so in its apply step and its description follows through an updater.
#pragma once

#include <cstdint>

namespace veko::parameters::limits {

struct Range {
    int64_t minimum;
    int64_t maximum;
};
struct RealRange {
    double minimum;
    double maximum;
};

constexpr bool contains(Range range, int64_t value) { return value >= range.minimum && value <= range.maximum; }

// A downscaler passes one pulse in every `downscale`, the one numbered `phase` from 0, so the
// phase stays below the downscale. Each member's check and published limits come from here.
struct DownscalePair {
    Range downscale;  // what a set takes while the phase is 0
    int64_t counted;  // the largest downscale the design counts
    constexpr Range downscaleAbove(int64_t phase) const { return {phase + 1, downscale.maximum}; }
    constexpr Range phaseBelow(int64_t downscaleValue) const { return {0, downscaleValue - 1}; }
    // Before the downscale narrows it, the phase may take any pulse the design counts.
    constexpr Range phase() const { return phaseBelow(counted); }
};

// Image path and miscellaneous.
inline constexpr Range kTimeout{2, 2147483646};  // seconds
inline constexpr Range kImageSelectPeriod{1, 256};
inline constexpr Range kImageSelect{0, 255};
inline constexpr RealRange kWhiteBalanceGain{0.0, 4095.0 / 1024};  // 12-bit coefficient, 10 fraction bits
inline constexpr RealRange kProcessingOffset{-1.0, 1.0};
inline constexpr RealRange kProcessingGamma{-1000.0, 1000.0};

// Camera simulator: sizes count pixels and lines with their gaps; rates are per second.
inline constexpr Range kSimulatorLine{1, 131088};   // width + line gap
inline constexpr Range kSimulatorFrame{1, 65536};   // height + frame gap
inline constexpr Range kSimulatorLineGap{0, kSimulatorLine.maximum};
inline constexpr Range kSimulatorFrameGap{0, kSimulatorFrame.maximum};
inline constexpr Range kSimulatorPatternOffset{0, 255};
inline constexpr RealRange kSimulatorPixelFrequency{0.0, 4000.0};  // MHz
inline constexpr RealRange kSimulatorRate{0.1, 10000000.0};  // the setters clamp above to the clock's own

// Area trigger unit.
// The input's downscale is a signed SDK value over a 32-bit count; a pulse-form generator's is 3 bits.
inline constexpr DownscalePair kTriggerInDownscaler{{1, 2147483647}, 4294967295};
inline constexpr DownscalePair kPulseFormDownscaler{{1, 7}, 7};
inline constexpr Range kMultiplyPulses{1, 65535};
inline constexpr Range kQueueFillLevelThreshold{2, 2047};
// Input debounce, microseconds: the clock's step rounds it to counts (TriggerDebounce.h).
inline constexpr RealRange kTriggerInDebounce{0.048, 1.512};
// Microseconds; the generator's 32-bit count of clock periods can hold less.
inline constexpr RealRange kPulseDelay{0.0, 3.4e7};
inline constexpr RealRange kPulseWidth{1.0, 6.8e7};

// Line trigger module: its ExSync timing counts 8 ns ticks, so every time is whole ticks.
inline constexpr double kLineTick = 0.008;                  // microseconds
inline constexpr RealRange kLinePeriod{0.512, 2097.144};     // 64 to 262143 ticks
inline constexpr RealRange kLineExposure{0.512, 1048.568};   // up to 131071 ticks
inline constexpr RealRange kDebouncing{kLineTick, 30.0};     // microseconds
inline constexpr Range kLineDownscale{1, 255};
inline constexpr Range kShaftEncoderCompensation{0, 1048575};  // 20 bits
inline constexpr Range kGateDelay{0, 65535};                 // lines
inline constexpr Range kStrobePulseDelay{0, 65535};
inline constexpr Range kAsyncImageHeight{1, 16777216};
inline constexpr Range kDigitalOutput{-1, 3};

}  // namespace veko::parameters::limits
