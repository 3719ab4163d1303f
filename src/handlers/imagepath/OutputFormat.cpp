/*
 * Moves a camera to another output format and keeps the processed pixel aligned in it. The custom
 * shift's setter runs the alignment's, which runs the format's, and applyOutputFormat at the end
 * of that chain writes the discard switches, the shift and the selection. It takes the alignment
 * and the custom shift from the camera's cache, so their cells must hold the new values before the
 * chain reaches it. The load hook and the updater start from the cached format and touch no
 * converter.
 */
#include "handlers/imagepath/OutputFormat.h"

#include <algorithm>

#include "handlers/ParameterProcedure.h"
#include "handlers/Updaters.h"
#include "handlers/imagepath/ImageGeometry.h"

namespace veko::handlers::imagepath {
namespace {

// Null when the camera's index lies past the design's list; a negative index becomes a huge size_t
// and ends there too. Callers treat null as a design without converters.
const design::OutputFormatInputs* convertersOf(const CameraContext& context) {
    const auto& all = context.design.outputFormatInputs;
    const auto camera = static_cast<size_t>(context.camera.index);
    return camera < all.size() ? &all[camera] : nullptr;
}

// Only the discard switches use this port; the shift and the selection go to the camera's own port
// in either case.
uint32_t discardSwitchPort(const CameraContext& context) {
    return imagepath::geometryFamily(context.variant).discardSwitchesOnCameraPort
               ? static_cast<uint32_t>(context.camera.index)
               : 0;
}

}  // namespace

// The -1 must be tested before any arithmetic on the width, as both users of width - 1 below do.
int32_t outputFormatBits(int32_t format) {
    switch (format) {
        case 1: case 6: return 16;
        case 2: case 3: case 50: return 8;
        case 4: case 20: return 32;
        case 5: case 21: return 10;
        case 7: case 22: return 12;
        case 8: return 1;
        case 9: case 23: return 14;
        default: return -1;
    }
}

// With maxBits 16 and cap 12, 16 bits of output shift by 4 aligned right (16 - 12) and by 0
// aligned left (16 - 16).
int32_t dynamicShift(int32_t extra, int32_t alignment, int32_t bits, int32_t maxBits, int32_t cap) {
    // 64 bits: a custom shift loaded from a file may be any 32-bit value.
    int64_t shift = 0;
    switch (alignment) {
        case 0: shift = int64_t{maxBits} - std::min(bits, cap); break;
        case 1: shift = int64_t{maxBits} - bits; break;
        case 2:
            // For 8 bits from a 16-bit pixel an extra of 2 gives 10, while 8 gives 16, beyond 15,
            // and is refused. The upper test comes down to extra <= bits - 1.
            shift = int64_t{extra} + maxBits - bits;
            if (shift < 0 || shift > int64_t{maxBits} - 1) throw kValueError;
            break;
        default: throw kNoWidth;
    }
    return static_cast<int32_t>(shift);
}

namespace {

uint32_t shiftWord(const CameraContext& context, int32_t extra, int32_t alignment, int32_t bits) {
    const design::OutputFormatInputs* converters = convertersOf(context);
    // Without converters maxBits is 0, which leaves a custom alignment no valid shift:
    // dynamicShift then throws for every extra.
    const int32_t maxBits = converters != nullptr ? converters->maxBits : 0;
    return static_cast<uint32_t>(dynamicShift(extra, alignment, bits, maxBits, context.variant.pixelDepth));
}

void writeShift(const CameraContext& context, uint32_t word) {
    const auto port = static_cast<uint32_t>(context.camera.index);
    context.design.writeZo(context.design.cell(design::Zo::OutputFormat_DynamicShift_Shift_Value, context.camera.index),
                           &word, port, FG_VALUE_TYPE_UINT32, true);
}

}  // namespace

void applyDynamicShift(const CameraContext& context, int32_t extra, int32_t alignment, int32_t bits) {
    writeShift(context, shiftWord(context, extra, alignment, bits));
}

void applyOutputFormat(const CameraContext& context, int32_t format) {
    const design::OutputFormatInputs* converters = convertersOf(context);
    // A negative count becomes 0 and one beyond the array is cut to its size, so both loops stay
    // inside inputs.
    const size_t count =
        converters != nullptr ? std::clamp<size_t>(static_cast<size_t>(std::max(converters->count, 0)), 0,
                                                   converters->inputs.size())
                              : 0;
    // Found first: a format the design lacks leaves every switch as it was.
    int32_t selected = -1;
    int32_t bits = 0;
    // The search runs to the end: of several entries with the same code the last one is selected,
    // with its bits.
    for (size_t i = 0; i < count; ++i)
        if (converters->inputs[i].formatCode == format) {
            selected = static_cast<int32_t>(i);
            bits = converters->inputs[i].bits;
        }
    if (selected < 0) throw kValueError;
    // The shift is checked before any switch moves: a refused format leaves the converter in
    // use delivering, not discarded behind a selection that did not change.
    const SdkParameterCache& cache = context.camera.cache;
    const auto alignment = static_cast<int32_t>(cache.bitAlignment);
    const int32_t extra = alignment == 2 ? static_cast<int32_t>(cache.customBitShiftRight) : 0;
    const uint32_t shift = shiftWord(context, extra, alignment, bits);
    const uint32_t switchPort = discardSwitchPort(context);
    // A failure in this loop leaves the switches already moved as they are, with the shift and the
    // selection still unwritten.
    for (size_t i = 0; i < count; ++i) {
        const design::OutputFormatInput& input = converters->inputs[i];
        if (!input.enabled) continue;
        const uint32_t discard = input.formatCode == format ? 0 : 1;
        if (context.runtime.setDesignParameter(input.trashEnableId, &discard, switchPort, FG_VALUE_TYPE_UINT32) != 0)
            throw kNoWidth;
    }
    writeShift(context, shift);
    const auto source = static_cast<uint32_t>(selected);
    const auto port = static_cast<uint32_t>(context.camera.index);
    context.design.writeZo(context.design.cell(design::Zo::OutputFormat_FG_FORMAT_SelectSource, context.camera.index),
                           &source, port, FG_VALUE_TYPE_UINT32, true);
}

SetValue widestFormat(const CameraContext& context) {
    SetValue value;
    value.integer = static_cast<int32_t>(context.camera.cache.format);
    const design::OutputFormatInputs* converters = convertersOf(context);
    // A custom alignment holds the shift to the format's own width: nothing to lift then.
    if (converters == nullptr || context.camera.cache.bitAlignment == 2) return value;
    const size_t count = std::min(static_cast<size_t>(std::max(converters->count, 0)), converters->inputs.size());
    // A cached code without a width starts at -1, so the first converter with a known width
    // replaces it. The strict comparison below keeps the current choice on a tie.
    int32_t widest = outputFormatBits(value.integer);
    for (size_t i = 0; i < count; ++i) {
        const int32_t bits = outputFormatBits(converters->inputs[i].formatCode);
        if (bits > widest) {
            widest = bits;
            value.integer = converters->inputs[i].formatCode;
        }
    }
    return value;
}

void applyFormatSetter(CameraContext& context, const SetValue& value, uint32_t) {
    applyOutputFormat(context, value.integer);
}

// The new alignment is not handed on, since applyOutputFormat reads it from the cell. Setting the
// cached format again recomputes the shift, so an alignment whose shift is out of range is refused
// here.
void applyBitAlignmentSetter(CameraContext& context, const SetValue&, uint32_t) {
    SetValue format;
    format.integer = static_cast<int32_t>(context.camera.cache.format);
    runSetter(context, kFormatRow, 0, format, true);
}

void applyCustomBitShiftSetter(CameraContext& context, const SetValue& value, uint32_t) {
    const int32_t bits = outputFormatBits(static_cast<int32_t>(context.camera.cache.format));
    // Must come before the range test: -1 - 1 as unsigned is 4294967294 and would let nearly every
    // value through.
    if (bits < 0) throw kNoWidth;
    // A width of 8 admits 0 to 7; a value of -1 compares as 4294967295 and is refused.
    if (static_cast<uint32_t>(value.integer) > static_cast<uint32_t>(bits - 1)) throw kValueError;
    SetValue alignment;
    alignment.integer = static_cast<int32_t>(context.camera.cache.bitAlignment);
    runSetter(context, kBitAlignmentRow, 0, alignment, true);
}

// Tracks the cached format: a 10-bit format gives a maximum of 9, a 1-bit format 0.
void updateCustomBitShiftRight(CameraContext& context, uint32_t) {
    const int32_t bits = outputFormatBits(static_cast<int32_t>(context.camera.cache.format));
    if (bits < 0) throw kNoWidth;
    writeIntMaximumAtLeastMinimum(context, static_cast<int32_t>(parameters::SdkId::FG_CUSTOM_BIT_SHIFT_RIGHT),
                                  int64_t{bits} - 1);
}

}  // namespace veko::handlers::imagepath
