#include "handlers/lut/GammaTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veko::handlers::lut {
namespace {

// What every entry of one table shares.
struct Shape {
    size_t count;     // entries written
    double last;      // N - 1
    int64_t top;
    double exponent;  // 1 / gamma
};

Shape shapeOf(std::span<uint32_t> table, int32_t bitsIn, int32_t bitsOut, double gamma) {
    // Shifts stay inside their type: at most 2^31 entries and 31 output bits.
    const uint64_t entries = uint64_t{1} << std::clamp(bitsIn, 0, 31);
    const int64_t top = (int64_t{1} << std::clamp(bitsOut, 0, 31)) - 1;
    return {static_cast<size_t>(std::min<uint64_t>(entries, table.size())),
            entries > 1 ? static_cast<double>(entries - 1) : 1.0, top,
            // 1 / 0 taken as positive infinity for either sign of zero.
            gamma == 0.0 ? std::numeric_limits<double>::infinity() : 1.0 / gamma};
}

// An entry's place before the gain: x = place * gain.
double placeOf(size_t i, const Shape& shape, double offset) { return static_cast<double>(i) / shape.last + offset; }

uint32_t entryOf(double x, const Shape& shape, int32_t invert) {
    constexpr double kBeyond = 2147483648.0;  // 2^31: no longer a signed 32-bit result
    int64_t entry = 0;
    if (x >= 0.0) {
        // x^1 is x exactly; the start's linear tables skip the power.
        const double y =
            (shape.exponent == 1.0 ? x : std::pow(x, shape.exponent)) * static_cast<double>(shape.top) + 0.5;
        // Not a number, or the -inf of a negative zero (a negative place times a gain of 0)
        // raised to a negative odd power: 0 whether inverted or not.
        if (!(y >= 0.0)) return 0;
        entry = y >= kBeyond ? shape.top + 1 : static_cast<int64_t>(y);
    } else if (std::isnan(x)) {
        return 0;
    }
    if (invert == 1) entry = shape.top - entry;
    return static_cast<uint32_t>(std::clamp<int64_t>(entry, 0, shape.top));
}

// Where the kept powers are used, every rounding is relative: places and gains whose product
// is a normal number, powers far from both ends of the double range, exponents whose effect
// on a rounded place stays small.
constexpr double kSmallestPlace = 0x1p-100, kLargestPlace = 0x1p100;
constexpr double kSmallestGain = 0x1p-900, kLargestGain = 0x1p900;
constexpr double kSmallestPower = 0x1p-960, kLargestPower = 0x1p960;
constexpr double kLargestExponent = 0x1p20;

// The kept power of an entry outside those bounds.
constexpr double kUndecided = std::numeric_limits<double>::quiet_NaN();

bool within(double value, double least, double most) { return value >= least && value <= most; }  // NaN: false

}  // namespace

void computeGammaLut(std::span<uint32_t> table, int32_t bitsIn, int32_t bitsOut, double gain, double gamma,
                     double offset, int32_t invert) {
    const Shape shape = shapeOf(table, bitsIn, bitsOut, gamma);
    for (size_t i = 0; i < shape.count; ++i) table[i] = entryOf(placeOf(i, shape, offset) * gain, shape, invert);
}

void GammaCurve::fill(std::span<uint32_t> table, int32_t bitsIn, int32_t bitsOut, double gain, double gamma,
                      double offset, int32_t invert) {
    const Shape shape = shapeOf(table, bitsIn, bitsOut, gamma);
    // The straight line takes no power; beyond the bounds, and for a table of zeros (top 0),
    // every entry takes its own.
    const double scale = std::pow(gain, shape.exponent);
    if (shape.top < 1 || shape.exponent == 1.0 || !(std::fabs(shape.exponent) <= kLargestExponent) ||
        !within(gain, kSmallestGain, kLargestGain) || !within(scale, kSmallestPower, kLargestPower))
        return computeGammaLut(table, bitsIn, bitsOut, gain, gamma, offset, invert);
    if (count_ != shape.count || bitsIn_ != bitsIn || offset_ != offset || exponent_ != shape.exponent) {
        powers_.resize(shape.count);
        for (size_t i = 0; i < shape.count; ++i) {
            const double place = placeOf(i, shape, offset);
            const double power = within(place, kSmallestPlace, kLargestPlace) ? std::pow(place, shape.exponent)
                                                                               : kUndecided;
            powers_[i] = within(power, kSmallestPower, kLargestPower) ? power : kUndecided;
        }
        count_ = shape.count;
        bitsIn_ = bitsIn;
        offset_ = offset;
        exponent_ = shape.exponent;
    }
    // How far power * scale may lie from pow(place * gain, e) as computeGammaLut takes it: the
    // rounded product place * gain moves the power by |e| * 2^-53 at most; each of the three
    // powers is within an ulp (2^-52), taken here as 2^-40 for all of them, and the product
    // one rounding more. The bracket is four times that bound, which covers its own roundings:
    // y = p * top + 0.5 and its truncation only grow with p, so when both ends of the bracket
    // give one entry, the entry computed from the exact power is that one too.
    const double slack = (std::fabs(shape.exponent) + 4096.0) * 0x1p-50;
    const double below = 1.0 - slack, above = 1.0 + slack;
    const double top = static_cast<double>(shape.top);
    const double cap = top + 0.5;  // y held below top + 1 truncates to the clamped entry
    // The ends as entries clamped to 0..top. The NaN of an entry left to the full computation
    // puts the low end at top and the high end at 0: never one entry.
    const auto lowEnd = [=](double power) {
        return static_cast<int32_t>(std::min(cap, power * scale * below * top + 0.5));
    };
    const auto highEnd = [=](double power) {
        return static_cast<int32_t>(std::min(cap, std::max(0.0, power * scale * above * top + 0.5)));
    };
    // top - entry is top ^ entry for an entry in 0..top, and top is all ones.
    const auto flip = static_cast<uint32_t>(invert == 1 ? shape.top : 0);
    const double* powers = powers_.data();
    uint32_t* out = table.data();
    // Blocks without an undecided entry run without a branch; the few others take the power.
    constexpr size_t kBlock = 256;
    for (size_t start = 0; start < shape.count; start += kBlock) {
        const size_t end = std::min(start + kBlock, shape.count);
        int32_t undecided = 0;
        for (size_t i = start; i < end; ++i) {
            const int32_t low = lowEnd(powers[i]);
            undecided |= low ^ highEnd(powers[i]);
            out[i] = static_cast<uint32_t>(low) ^ flip;
        }
        if (undecided == 0) continue;
        for (size_t i = start; i < end; ++i)
            if (lowEnd(powers[i]) != highEnd(powers[i]))
                out[i] = entryOf(placeOf(i, shape, offset) * gain, shape, invert);
    }
}

}  // namespace veko::handlers::lut
