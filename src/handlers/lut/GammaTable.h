// The processing curve of the lookup tables, the same routine for every deliverable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veko::handlers::lut {

// Fills the table from the processing values: x = (i / (N - 1) + offset) * gain, entry
// trunc(pow(x, 1 / gamma) * top + 0.5) for x >= 0, else 0; invert (exactly 1) gives
// top - entry; finally every entry is clamped to 0..top. N = 2^bitsIn, top = 2^bitsOut - 1;
// entries beyond the table's size are not written. A result beyond 32 bits counts as above
// top; a result that is not a number gives 0, inverted or not, and so does the -inf of -0
// (a place below 0 times a gain of 0) raised to a negative odd power.
void computeGammaLut(std::span<uint32_t> table, int32_t bitsIn, int32_t bitsOut, double gain, double gamma,
                     double offset, int32_t invert);

// The same curve, keeping pow(i / (N - 1) + offset, 1 / gamma) for each entry between calls:
// pow(u * gain, e) is pow(u, e) * pow(gain, e) but for a few roundings, so a call that changes
// only the gain or the invert scales the kept powers and takes a power itself only for an
// entry the bound of those roundings leaves undecided. The tables are the ones computeGammaLut
// fills, entry for entry. The powers take memory once, on the first curve that is a power.
class GammaCurve {
public:
    void fill(std::span<uint32_t> table, int32_t bitsIn, int32_t bitsOut, double gain, double gamma, double offset,
              int32_t invert);

private:
    std::vector<double> powers_;  // NaN where an entry is left to the full computation
    size_t count_ = 0;            // entries the powers are for, 0 before the first
    int32_t bitsIn_ = 0;
    double offset_ = 0.0;
    double exponent_ = 0.0;
};

}  // namespace veko::handlers::lut
