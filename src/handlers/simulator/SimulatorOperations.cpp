/*
 * Turns the camera simulator's width, height and gaps into design parameters, and derives from
 * them the pixel clock, the line and frame rates, and the largest sizes and rates that still fit
 * together. Geometry is checked first, then stored in the applied values, then written to the
 * design, with the applied values put back if a write throws. Rates come from those applied
 * values, the cached height and select mode, and tick counts read back from the design. The limit
 * functions turn the same rate formula round to find a size, so what the setters check agrees with
 * what the updaters publish.
 */
#include "handlers/simulator/SimulatorOperations.h"

#include <algorithm>

#include "handlers/CameraDesign.h"

namespace veko::handlers::simulator {
namespace {

// Error codes are thrown as plain integers; the load check in the rows catches `int`, so a code
// thrown as another type would pass it by.
constexpr int32_t kValue = FG_ERR_VALUE;
constexpr int32_t kSelection = FG_ERR_INVALID_SELECTION;

int32_t cachedMode(const CameraContext& context) {
    return static_cast<int32_t>(context.camera.cache.cameraSimulatorSelectMode);
}

// Widened to 64 bits so that adding a gap or multiplying by a line size does not wrap.
uint64_t cachedHeight(const CameraContext& context) { return context.camera.cache.cameraSimulatorHeight; }

double pixelRate(const CameraContext& context) { return context.camera.applied.simulatorPixelRate; }

// Width of the line the rates count: the applied width and the gap of the cached mode.
uint64_t lineSize(const CameraContext& context) {
    // The first operand is widened before the addition, which keeps the sum in 64 bits.
    return uint64_t{context.camera.applied.simulatorWidth} + effectiveLineGap(context);
}

}  // namespace

void writeDesign(const CameraContext& context, design::Zo kind, uint32_t value) {
    writeDesignWord(context, kind, value);
}

uint32_t readDesign(const CameraContext& context, design::Zo kind) { return readDesignWord(context, kind); }

// Both parts are rounded before the limit is checked, so a pair that fits as given can still be
// refused. With 8 pixels per tick, width 1001 and gap 5 become 1008 and 8.
Line lineOf(const CameraContext& context, uint32_t width, uint32_t gap) {
    const uint32_t p = context.variant.simulator.pixelsPerTick;
    const uint64_t w = roundUpToMultiple(width, p);
    const uint64_t g = roundUpToMultiple(gap, p);
    if (w == 0 || w + g > kLineLimit) throw kValue;
    return {static_cast<uint32_t>(w), static_cast<uint32_t>(g)};
}

void checkFrame(uint32_t height, uint32_t gap) {
    // The sum is taken in 64 bits, so a huge gap cannot wrap round to a small total and pass.
    if (height == 0 || uint64_t{height} + gap > kFrameLimit) throw kValue;
}

void setWidthAndLineGap(const CameraContext& context, uint32_t width, uint32_t gap) {
    const uint32_t p = context.variant.simulator.pixelsPerTick;
    // Throws before anything is stored or written, so a refused line leaves both the applied
    // values and the design as they were.
    const auto [w, g] = lineOf(context, width, gap);
    AppliedValues& applied = context.camera.applied;
    const uint32_t oldWidth = applied.simulatorWidth;
    const uint32_t oldGap = applied.simulatorLineGap;
    applied.simulatorWidth = w;
    applied.simulatorLineGap = g;
    try {
        // Both divisions are exact because lineOf returns multiples of p. With p = 8, width 1024
        // and gap 16 give a size of 130 ticks and a gap parameter of 128, which is the width in
        // ticks rather than the gap.
        writeDesign(context, design::Zo::CameraSimulator_Size_ImageWidth, (w + g) / p);
        writeDesign(context, design::Zo::CameraSimulator_LineGap_Number, w / p);
    } catch (...) {
        // What the design was last given is not known for certain; the earlier values are
        // what the getters and limits can stand on.
        applied.simulatorWidth = oldWidth;
        applied.simulatorLineGap = oldGap;
        throw;
    }
}

void setHeightAndFrameGap(const CameraContext& context, uint32_t height, uint32_t gap) {
    // Must come first: it also guarantees that the 32-bit sum height + gap written below cannot
    // overflow.
    checkFrame(height, gap);
    AppliedValues& applied = context.camera.applied;
    const uint32_t oldHeight = applied.simulatorHeight;
    const uint32_t oldGap = applied.simulatorFrameGap;
    applied.simulatorHeight = height;
    applied.simulatorFrameGap = gap;
    try {
        writeDesign(context, design::Zo::CameraSimulator_Size_ImageHeight, height + gap);
        writeDesign(context, design::Zo::CameraSimulator_FrameGap_Number, height);
    } catch (...) {
        // Only the applied pair is restored. If the second write failed, the design may already
        // hold the new total.
        applied.simulatorHeight = oldHeight;
        applied.simulatorFrameGap = oldGap;
        throw;
    }
}

double pixelClock(const CameraContext& context, int32_t reportMaximum) {
    const Clock clock = Clock::of(context.variant);
    // Any non-zero value selects the maximum, so the pixel frequency getter can pass the select
    // mode itself: the line-rate and frame-rate modes report the full clock.
    if (reportMaximum != 0) return maximumPixelClockMegahertz(clock);
    return pixelClockMegahertz(readDesign(context, design::Zo::CameraSimulator_PixelFrequency_ActivePixel_Number),
                               clock);
}

uint32_t effectiveLineGap(const CameraContext& context) {
    // Outside pixel-frequency mode a line gap still held in the applied values is ignored.
    return cachedMode(context) == kPixelFrequencyMode ? context.camera.applied.simulatorLineGap : 0;
}

uint32_t effectiveFrameGap(const CameraContext& context) {
    // Unlike the line gap, the frame gap also counts in line-rate mode.
    return cachedMode(context) == kFrameRateMode ? 0 : context.camera.applied.simulatorFrameGap;
}

double lineRate(const CameraContext& context, int32_t mode) {
    const Clock clock = Clock::of(context.variant);
    switch (mode) {
        case kPixelFrequencyMode:
            // Passes 0 to get the clock the design is running at, not the maximum. 100 MHz over a
            // line of 1000 pixels, gap included, gives 100000 lines per second.
            return quotient(pixelClock(context, 0) * 1e6, static_cast<double>(lineSize(context)));
        case kLineRateMode:
            return sequenceRate(
                readDesign(context, design::Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth), 1, clock);
        case kFrameRateMode:
            // Here a line lasts just as long as its pixels take at P per tick. With P = 8, width
            // 1024 and a tick of 8 ns, that is 128 ticks or 1.024 µs, about 976562 lines per
            // second.
            return quotient(clock.pixelsPerTick, context.camera.applied.simulatorWidth * clock.tickSeconds);
        default: throw kSelection;
    }
}

double frameRate(const CameraContext& context, int32_t mode) {
    // The gap follows the cached mode and not the `mode` argument, so both must name the same mode
    // for the result to describe it.
    const uint64_t frameLines = cachedHeight(context) + effectiveFrameGap(context);
    switch (mode) {
        case kPixelFrequencyMode:
            return quotient(pixelClock(context, 0) * 1e6, static_cast<double>(lineSize(context) * frameLines));
        case kLineRateMode: return quotient(lineRate(context, kLineRateMode), static_cast<double>(frameLines));
        case kFrameRateMode:
            // The sequence length holds the ticks of one line, so the height is passed along to
            // turn the line period into a frame period.
            return sequenceRate(
                readDesign(context, design::Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth),
                cachedHeight(context), Clock::of(context.variant));
        default: throw kSelection;
    }
}

double highestRate(const CameraContext& context, uint64_t width, uint64_t lines) {
    // Each line is charged one extra tick of P pixels: width 1024 with P = 8 counts as 1032. The
    // product is formed in double, so large sizes cannot wrap.
    return quotient(pixelRate(context),
                    static_cast<double>(width + context.variant.simulator.pixelsPerTick) * static_cast<double>(lines));
}

namespace {

// The largest size within `limit` (a multiple of `step`) for which `fits` holds, when it holds
// for the smaller ones; `estimate` is the size the bound gives in real numbers. The steps
// settle what rounding moved, so that the limit is exactly what the rate check takes.
template <typename Fits>
int64_t largestFitting(int64_t limit, double estimate, int64_t step, Fits fits) {
    int64_t size = limit;
    // An estimate at or above the limit, or one that is not a number, starts the search at the
    // limit; a negative one starts it at 0. The cast therefore only sees values within range.
    if (estimate < static_cast<double>(limit)) size = estimate >= 0.0 ? static_cast<int64_t>(estimate) : 0;
    // Starts on a multiple of the step, which the loops then keep. With step 8, an estimate of
    // 517.3 becomes 512, and 520 is tried next.
    size -= size % step;
    while (size >= step && !fits(size)) size -= step;
    while (size + step <= limit && fits(size + step)) size += step;
    // Can be 0 when not even one step fits; the caller has to cope with that.
    return size;
}

}  // namespace

// The widest width the simulator applies as it is: a width is applied rounded up to whole
// ticks, so the limit is rounded down to them.
int64_t widthLimit(const CameraContext& context) {
    const int64_t step = context.variant.simulator.pixelsPerTick;
    const int64_t limit = static_cast<int64_t>(kLineLimit) - effectiveLineGap(context);
    // With a limit of 131088 and 32 pixels per tick this gives 131072. A limit smaller than one
    // step is left as it is.
    const int64_t rounded = step > 0 && limit >= step ? limit - limit % step : limit;
    const int32_t mode = cachedMode(context);
    // Without a rate to keep, only the line limit binds the width. The same return keeps a step of
    // 0 away from the remainder in largestFitting.
    if (step <= 0 || (mode != kLineRateMode && mode != kFrameRateMode)) return rounded;
    // The line must still fit the period of the rate in effect.
    const double rate = mode == kFrameRateMode ? frameRate(context, mode) : lineRate(context, mode);
    const uint64_t lines = mode == kFrameRateMode ? cachedHeight(context) : 1;
    // highestRate solved for the width: the pixels available per line at this rate, less the extra
    // tick.
    const double estimate = quotient(pixelRate(context), rate * static_cast<double>(lines)) - static_cast<double>(step);
    // The search is valid because highestRate falls as the width grows, so once a width fails,
    // wider ones fail too.
    return largestFitting(rounded, estimate, step, [&](int64_t width) {
        return rate <= highestRate(context, static_cast<uint64_t>(width), lines);
    });
}

int64_t lineGapLimit(const CameraContext& context) {
    const int64_t width = context.camera.applied.simulatorWidth;
    const int64_t limit = static_cast<int64_t>(kLineLimit) - width;
    switch (cachedMode(context)) {
        case kLineRateMode:
            // The gap gets what the line period leaves after the width and the extra tick. At 1e9
            // pixels per second and 100000 lines per second a line has 10000 pixels; width 1024
            // and P = 8 leave 8968.
            return lowerLimit(limit, quotient(pixelRate(context), lineRate(context, kLineRateMode)) -
                                         static_cast<double>(width) - context.variant.simulator.pixelsPerTick);
        case kFrameRateMode: return 0;
        // In pixel-frequency mode a larger gap just lowers the line rate, so only the line limit
        // applies.
        default: return limit;
    }
}

// In frame-rate mode a new height takes the frame rate in effect (its cell) again: the
// limit is the tallest frame whose maximum is not below it.
int64_t heightLimit(const CameraContext& context) {
    // Height and gap share the frame limit, so a gap that counts in this mode reduces the room for
    // the height.
    const int64_t limit = static_cast<int64_t>(kFrameLimit) - effectiveFrameGap(context);
    if (cachedMode(context) != kFrameRateMode) return limit;
    const double rate = context.camera.cache.cameraSimulatorFrameRate;
    const uint64_t width = context.camera.applied.simulatorWidth;
    const double estimate =
        quotient(pixelRate(context), static_cast<double>(width + context.variant.simulator.pixelsPerTick) * rate);
    // The step is 1 because, unlike widths, heights are not rounded to ticks.
    return largestFitting(limit, estimate, 1, [&](int64_t height) {
        return rate <= highestRate(context, width, static_cast<uint64_t>(height));
    });
}

int64_t frameGapLimit(const CameraContext& context) {
    // A gap applied earlier still counts in line-rate mode, yet the limit of 0 means no new one
    // other than 0 is accepted there.
    if (cachedMode(context) != kPixelFrequencyMode) return 0;
    return static_cast<int64_t>(kFrameLimit) - static_cast<int64_t>(cachedHeight(context));
}

double lineRateMaximum(const CameraContext& context) {
    return highestRate(context, context.camera.applied.simulatorWidth, 1);
}

double frameRateMaximum(const CameraContext& context) {
    // No frame gap is added, which matches frame-rate mode, where effectiveFrameGap is 0.
    return highestRate(context, context.camera.applied.simulatorWidth, cachedHeight(context));
}

}  // namespace veko::handlers::simulator
