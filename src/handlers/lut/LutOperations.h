// The lookup tables of one camera process: the shadow tables in its cache, their design
// parameters, the processing tables, the data files and the element and block access.
// Failures are thrown as int codes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "handlers/ParameterRow.h"

namespace veko::handlers::lut {

// The shadow table of a channel: 0 red, 1 green, 2 blue; the gray deliverables' one table is 0.
std::span<uint32_t> channelTable(CameraContext& context, int32_t channel);
// Every channel's table, one after the other; and such a copy put back into the channels.
void copyTables(CameraContext& context, std::vector<uint32_t>& into);
void putTablesBack(CameraContext& context, std::span<const uint32_t> kept);
// Whether the channels hold such a copy.
bool tablesHold(CameraContext& context, std::span<const uint32_t> kept);
// Writes every design table of the camera from its shadow, each write tried as a step of the
// runtime is (AppletContext::tried), on past one that kept failing: the last such failure.
std::optional<RuntimeFailure> rewriteTables(CameraContext& context);

// The largest processing gain: the deliverable's table size.
inline double processingGainMaximum(const CameraContext& context) {
    return static_cast<double>(context.variant.lut.entries);
}

// Writes every table whole to its design parameters (in the six-table designs R_0, G_0,
// B_0, R_1, G_1, B_1); the first failing write is thrown, the later ones are not made.
void writeTables(CameraContext& context);
// Under LUT_TYPE_PROCESSING: computes every table from the cached processing values and
// writes them; otherwise nothing.
void applyLutTables(CameraContext& context);
// Under LUT_TYPE_CUSTOM with a path that is not empty: reads the file into the tables and
// writes them; -2076 no such file, -5001 unreadable, damaged or a value above the top
// (the tables then stay as they were), or the runtime's code.
void loadLutFile(CameraContext& context, const char* path);
// What loadLutFile would answer for the file under the custom type, reading it but changing
// nothing: 0 (an empty path too), -2076 or -5001.
int32_t lutFileCode(const CameraContext& context, const char* path);
// Writes the tables to a data file (nothing for an empty path); -5001 when that fails.
void saveLutFile(CameraContext& context, const char* path);

// One element or a block of a channel, from and to the caller's records; the value type
// decides (0x1000 block, any other one element). A failed design write restores the entries.
void setValues(CameraContext& context, int32_t channel, const void* record, int32_t type);
void getValues(CameraContext& context, int32_t channel, void* record, int32_t type);

}  // namespace veko::handlers::lut

namespace veko::handlers {

// The feature's SDK parameter rows.
std::span<const ParameterRow> lookupTableRows();

}  // namespace veko::handlers
