// Output format of a camera process: the converter the design delivers from, the discard
// switches of the others, and the dynamic shift that aligns the processed pixel in it.
// Written against the camera context and the deliverable record (its pixel depth caps the
// right-aligned shift), for every sensor family with the same output module.
#pragma once

#include <cstdint>

#include "handlers/ParameterRow.h"

namespace veko::handlers::imagepath {

constexpr int32_t kNoWidth = FG_ERR_RUNTIME_MISSING;  // -2031

// Output width in bits of an output-format code; -1 for a code without one.
int32_t outputFormatBits(int32_t format);

// The shift of an alignment (0 right, 1 left, 2 custom) for `bits` of output from a design
// pixel of `maxBits`; `cap` bounds the right-aligned width. Custom: extra + maxBits - bits
// must lie in 0 .. maxBits - 1, else -6000; another alignment is -2031. May be negative.
int32_t dynamicShift(int32_t extra, int32_t alignment, int32_t bits, int32_t maxBits, int32_t cap);

// Computes and writes the camera's shift (the signed value in the 32-bit word).
void applyDynamicShift(const CameraContext& context, int32_t extra, int32_t alignment, int32_t bits);

// Selects the converter of `format` from the camera's converter list: -6000 before any
// write when the design offers none; then every enabled converter's discard switch (port 0
// in area scan, the camera's port in line scan; a failed one is -2031), the shift from the
// cached alignment and custom shift, and the selection.
void applyOutputFormat(const CameraContext& context, int32_t format);

// The chain FG_FORMAT <- FG_BITALIGNMENT <- FG_CUSTOM_BIT_SHIFT_RIGHT: the custom shift and
// the alignment each run the next setter with its cached value (throw flag on), so every
// change takes the format's path and a failure restores each level's own cell.
void applyFormatSetter(CameraContext& context, const SetValue& value, uint32_t index);
void applyBitAlignmentSetter(CameraContext& context, const SetValue& value, uint32_t index);
// Bounded by the cached format's width - 1, compared unsigned; a format without a width is -2031.
void applyCustomBitShiftSetter(CameraContext& context, const SetValue& value, uint32_t index);

// The design's widest output format: a narrower format set later leaves the custom shift
// taken under a wider one. Under the custom alignment the format holds the shift itself, and
// stays.
SetValue widestFormat(const CameraContext& context);
inline constexpr LoadHook kFormatLoad{.loosest = widestFormat};
inline constexpr parameters::SdkId kCustomBitShiftBounds[] = {parameters::SdkId::FG_FORMAT};
inline constexpr LoadHook kCustomBitShiftLoad{.boundedBy = kCustomBitShiftBounds};

inline constexpr ParameterRow kFormatRow{.id = parameters::SdkId::FG_FORMAT, .cell = Cell::format,
                                         .check = Check::Allowed, .allowed = parameters::AllowedValueSet::Format,
                                         .apply = Apply::Function, .applyFunction = applyFormatSetter,
                                         .load = &kFormatLoad};
inline constexpr ParameterRow kBitAlignmentRow{.id = parameters::SdkId::FG_BITALIGNMENT, .cell = Cell::bitAlignment,
                                               .check = Check::Allowed,
                                               .allowed = parameters::AllowedValueSet::BitAlignment,
                                               .apply = Apply::Function, .applyFunction = applyBitAlignmentSetter};
inline constexpr ParameterRow kCustomBitShiftRow{.id = parameters::SdkId::FG_CUSTOM_BIT_SHIFT_RIGHT,
                                                 .cell = Cell::customBitShiftRight, .apply = Apply::Function,
                                                 .applyFunction = applyCustomBitShiftSetter,
                                                 .load = &kCustomBitShiftLoad};

// The maximum of FG_CUSTOM_BIT_SHIFT_RIGHT: the cached format's width - 1 (-2031 without one).
void updateCustomBitShiftRight(CameraContext& context, uint32_t index);

}  // namespace veko::handlers::imagepath
