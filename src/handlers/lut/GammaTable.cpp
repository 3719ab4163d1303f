#include "handlers/lut/GammaTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veko::handlers::lut {

void computeGammaLut(std::span<uint32_t> table, int32_t bitsIn, int32_t bitsOut, double gain, double gamma,
                     double offset, int32_t invert) {
    // Shifts stay inside their type: at most 2^31 entries and 31 output bits.
    const uint64_t entries = uint64_t{1} << std::clamp(bitsIn, 0, 31);
    const int64_t top = (int64_t{1} << std::clamp(bitsOut, 0, 31)) - 1;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(entries, table.size()));
    const double last = entries > 1 ? static_cast<double>(entries - 1) : 1.0;
    // 1 / 0 taken as positive infinity for either sign of zero.
    const double exponent = gamma == 0.0 ? std::numeric_limits<double>::infinity() : 1.0 / gamma;
    constexpr double kBeyond = 2147483648.0;  // 2^31: no longer a signed 32-bit result
    for (size_t i = 0; i < count; ++i) {
        const double x = (static_cast<double>(i) / last + offset) * gain;
        int64_t entry = 0;
        if (x >= 0.0) {
            // x^1 is x exactly; the start's linear tables skip the power.
            const double y = (exponent == 1.0 ? x : std::pow(x, exponent)) * static_cast<double>(top) + 0.5;
            if (std::isnan(y)) {
                table[i] = 0;  // not a number: 0 whether inverted or not
                continue;
            }
            entry = y >= kBeyond ? top + 1 : static_cast<int64_t>(y);
        } else if (std::isnan(x)) {
            table[i] = 0;
            continue;
        }
        if (invert == 1) entry = top - entry;
        table[i] = static_cast<uint32_t>(std::clamp<int64_t>(entry, 0, top));
    }
}

}  // namespace veko::handlers::lut
