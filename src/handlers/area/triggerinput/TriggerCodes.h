// The area trigger unit's number conversions: trigger-input codes, the debounce period,
// and the three mapping functions of the output multiplexers. Pure, shared by every
// camera process; a camera-dependent function takes the camera number.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "parameters/TriggerDebounce.h"

namespace veko::handlers::area {

// SDK input codes 0..7 are GPI 0..7 and 16..19 the front inputs; the design's selectors
// number the front inputs 8..11.
constexpr uint32_t triggerInputSelectValue(int32_t source) {
    return static_cast<uint32_t>(source >= 16 && source <= 19 ? source - 8 : source);
}

using parameters::debounceCount;
using parameters::debounceMicroseconds;

// The published limits, and the range itself that a file or a program may still hold: both
// round to counts between the range's ends.
inline bool isDebounceAccepted(double microseconds, double triggerPeriodNs) {
    const parameters::DebounceLimits published = parameters::debounceLimits(triggerPeriodNs);
    const parameters::limits::RealRange& range = parameters::limits::kTriggerInDebounce;
    return std::isfinite(microseconds) && microseconds >= std::min(range.minimum, published.minimum) &&
           microseconds <= std::max(range.maximum, published.maximum);
}

// Output sources. Board codes of the pulse-form generators of camera A..D, direct and
// inverted; the multiplexer inputs of those generators.
inline constexpr std::array<int32_t, 4> kBoardGenerator = {50, 54, 68, 72};
inline constexpr std::array<int32_t, 4> kBoardInvertedGenerator = {60, 64, 76, 80};
inline constexpr std::array<uint32_t, 4> kGeneratorInput = {0, 4, 21, 25};
inline constexpr uint32_t kConstantLevelInput = 20;

// Camera-local generator codes (0..3, inverted 6..9) become the camera's board codes.
constexpr int32_t toBoardPulseGenSource(int32_t code, int32_t camera) {
    if (camera < 0 || camera > 3) return code;
    const auto c = static_cast<size_t>(camera);
    if (code >= 0 && code <= 3) return kBoardGenerator[c] + code;
    if (code >= 6 && code <= 9) return kBoardInvertedGenerator[c] + code - 6;
    return code;
}

// The multiplexer input of a source code; 0 for a code that names none.
constexpr uint32_t outputSourceSelectIndex(int32_t code, int32_t camera) {
    const auto in = [code](int32_t first, int32_t count) { return code >= first && code < first + count; };
    if (code == 4 || code == 5) return kConstantLevelInput;
    if (in(10, 8)) return static_cast<uint32_t>(8 + code - 10);
    if (in(20, 8)) return static_cast<uint32_t>(8 + code - 20);
    if (in(30, 4)) return static_cast<uint32_t>(16 + code - 30);
    if (in(40, 4)) return static_cast<uint32_t>(16 + code - 40);
    for (size_t c = 0; c < 4; ++c) {
        if (in(kBoardGenerator[c], 4)) return kGeneratorInput[c] + static_cast<uint32_t>(code - kBoardGenerator[c]);
        if (in(kBoardInvertedGenerator[c], 4))
            return kGeneratorInput[c] + static_cast<uint32_t>(code - kBoardInvertedGenerator[c]);
    }
    if (camera >= 0 && camera <= 3) {
        const uint32_t own = kGeneratorInput[static_cast<size_t>(camera)];
        if (in(0, 4)) return own + static_cast<uint32_t>(code);
        if (in(6, 4)) return own + static_cast<uint32_t>(code - 6);
    }
    return 0;
}

// 1 for the inverted sources and the constant high level.
constexpr uint32_t outputSourceInvert(int32_t code) {
    return code == 5 || (code >= 6 && code <= 9) || (code >= 20 && code <= 27) || (code >= 40 && code <= 43) ||
                   (code >= 60 && code <= 67) || (code >= 76 && code <= 83)
               ? 1u
               : 0u;
}

}  // namespace veko::handlers::area
