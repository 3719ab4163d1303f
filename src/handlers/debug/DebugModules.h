// Debug modules of a camera process: image injection and output monitoring on the module
// that FG_DEBUGSOURCE selects, and the runtime's own configuration save.
// A module's design parameters are named from its path at run time, so their ids are asked
// of the runtime at every access.
#pragma once

#include <cstdint>
#include <string_view>

#include "handlers/ParameterRow.h"

namespace veko::handlers::debug {

// Highest value FG_DEBUGWRITEPIXEL accepts: 2^57 - 1.
constexpr uint64_t kWritePixelMaximum = (uint64_t{1} << 57) - 1;

// The first node of the runtime's description tree, in depth-first order (a node, what its
// children reach, then the nodes after it), that is a parameter with `id`; null when none.
// Categories are never answered; every node is searched at most once.
ParameterInfoNode* findParameterNode(ParameterInfoNode* node, int32_t id);

// The module count of the design's "Debug_Entries" text: its first character as a digit,
// bounded by the modules read at start; -1 when the text does not begin with a digit.
int32_t moduleCount(std::string_view entriesText, int32_t modulesRead);

// Apply steps of the setters (run after the store; a thrown int restores the cell).
void applySource(CameraContext& context, const SetValue& value, uint32_t index);
void applyInEnable(CameraContext& context, const SetValue& value, uint32_t index);
void applyOutEnable(CameraContext& context, const SetValue& value, uint32_t index);
void applyInsert(CameraContext& context, const SetValue& value, uint32_t index);
void applyWritePixel(CameraContext& context, const SetValue& value, uint32_t index);
void applyWriteFlag(CameraContext& context, const SetValue& value, uint32_t index);
void applyFile(CameraContext& context, const SetValue& value, uint32_t index);
void applySaveConfig(CameraContext& context, const SetValue& value, uint32_t index);

// Getters of 32-bit answers read from the selected module.
void getInEnable(CameraContext& context, void* out, uint32_t index, int32_t type);
void getOutEnable(CameraContext& context, void* out, uint32_t index, int32_t type);
void getOutXPosition(CameraContext& context, void* out, uint32_t index, int32_t type);
void getOutYPosition(CameraContext& context, void* out, uint32_t index, int32_t type);
void getOutPixel(CameraContext& context, void* out, uint32_t index, int32_t type);
void getReady(CameraContext& context, void* out, uint32_t index, int32_t type);
// Texts: the selected module's name, and its design's debug file.
std::string_view sourceName(CameraContext& context, uint32_t index);
std::string_view fileText(CameraContext& context, uint32_t index);

// Limit updater of FG_DEBUGOUTPIXEL: the maximum of the monitor's "_PixelValue" in the
// runtime's description, 0 for any other module.
void updateOutPixelMaximum(CameraContext& context, uint32_t index);

}  // namespace veko::handlers::debug

namespace veko::handlers {

// The feature's SDK parameter rows.
std::span<const ParameterRow> debugRows();

}  // namespace veko::handlers
