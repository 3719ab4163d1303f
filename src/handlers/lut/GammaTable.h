// The processing curve of the lookup tables, the same routine for every deliverable.
#pragma once

#include <cstdint>
#include <span>

namespace veko::handlers::lut {

// Fills the table from the processing values: x = (i / (N - 1) + offset) * gain, entry
// trunc(pow(x, 1 / gamma) * top + 0.5) for x >= 0, else 0; invert (exactly 1) gives
// top - entry; finally every entry is clamped to 0..top. N = 2^bitsIn, top = 2^bitsOut - 1;
// entries beyond the table's size are not written. A result beyond 32 bits counts as above
// top, a result that is not a number gives 0, inverted or not.
void computeGammaLut(std::span<uint32_t> table, int32_t bitsIn, int32_t bitsOut, double gain, double gamma,
                     double offset, int32_t invert);

}  // namespace veko::handlers::lut
