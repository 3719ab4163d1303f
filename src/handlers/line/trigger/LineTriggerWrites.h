// Apply steps of the line trigger module that follow one pattern: the design parameter (and,
// for a trigger input, its source module's value) is the template argument of the row.
#pragma once

#include <cstdint>

#include "handlers/CameraDesign.h"
#include "handlers/ParameterRow.h"

namespace veko::handlers::line {

// The trigger inputs of a camera's trigger module by SDK code, with the index its input
// selectors count them by: GPI k is k, front GPI k (code 16 + k) is 8 + k.
struct TriggerInputSelect {
    int32_t code;
    uint32_t select;
};
inline constexpr TriggerInputSelect kTriggerInputSelects[] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {16, 8}, {17, 9}, {18, 10}, {19, 11},
};

// The select index of a trigger-input code; -6000 for a code that is no input.
inline uint32_t triggerInputSelect(int32_t code) {
    for (const TriggerInputSelect& input : kTriggerInputSelects)
        if (input.code == code) return input.select;
    throw static_cast<int32_t>(FG_ERR_VALUE);
}

// A time or period, in microseconds, as the design takes it.
template <design::Zo kParameter>
void writeReal(CameraContext& context, const SetValue& value, uint32_t) {
    writeDesignReal(context, kParameter, value.real);
}

// An output polarity: FG_LOW (0) is the inverted signal, which the design takes as 1.
template <design::Zo kParameter>
void writeInvertedPolarity(CameraContext& context, const SetValue& value, uint32_t) {
    writeDesignWord(context, kParameter, value.integer == 0 ? 1u : 0u);
}

// A trigger input: the source module the input feeds, then the input it selects.
template <design::Zo kSource, uint32_t kSourceValue, design::Zo kSelect>
void writeTriggerInput(CameraContext& context, const SetValue& value, uint32_t) {
    writeDesignWord(context, kSource, kSourceValue);
    writeDesignWord(context, kSelect, triggerInputSelect(value.integer));
}

}  // namespace veko::handlers::line
