// The select modules of the line-scan trigger process (the camera triggers, the outputs, the
// signal analyzers and the custom signal events), the analyzer readings and the digital
// inputs and outputs. Each function works on one camera process, with its number as port;
// the modules other than the camera triggers belong to the whole applet, so what one port
// sets every port reads back (BoardCells::lineOutputs).
#pragma once

#include <cstdint>
#include <span>

#include "handlers/ParameterRow.h"

namespace veko::handlers::line {

enum class Half : uint8_t { Source, Polarity };

// A shared module is numbered by its lineoutput index; this number stands for the calling
// process's own camera trigger.
constexpr uint32_t kCameraTrigger = lineoutput::Count;

// The apply step of every source and polarity parameter, run after the process cell took the
// value: the other half from the shared setting (the camera trigger: the process's other
// cell), the translation, the select write, then the invert write, and only after both the
// shared setting. A thrown int leaves the shared setting; a select already written stays.
void setSelectModule(CameraContext& context, uint32_t module, Half half, int32_t value);

// Row bindings for a group of modules starting at kFirst.
template <uint32_t kFirst, Half kHalf>
void applySelectModule(CameraContext& context, const SetValue& value, uint32_t index) {
    setSelectModule(context, kFirst + index, kHalf, value.integer);
}

// FG_SIGNAL_ANALYZER_CLEAR: a pulse on the clear bit.
void applyAnalyzerClear(CameraContext& context, const SetValue& value, uint32_t index);
// FG_DIGIO_OUTPUT: bit 0 drives GPO 3, bit 1 GPO 7, through their source setters; -1 leaves
// them. Its getter reads those two sources back, -1 unless both carry a constant level.
void applyDigitalOutput(CameraContext& context, const SetValue& value, uint32_t index);
void getDigitalOutput(CameraContext& context, void* out, uint32_t index, int32_t type);
// FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE: the design's 33-bit difference, sign-extended.
void getPulseCountDifference(CameraContext& context, void* out, uint32_t index, int32_t type);

std::span<const ParameterRow> signalRoutingRows();

}  // namespace veko::handlers::line
