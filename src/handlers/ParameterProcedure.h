// The setter procedure and the getter contract, written once for every row.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

// Validate, save, store, apply; on a thrown int restore the cell and, with throwOnError,
// throw it on; after success run the updaters (their failures are dropped). A pending row
// answers -2130, a read-only row -12.
void runSetter(CameraContext& context, const ParameterRow& row, uint32_t index, const SetValue& value,
               bool throwOnError);

// The value form of the row read from the caller's pointer (not null).
inline SetValue readSetValue(const ParameterRow& row, const void* value, int32_t type) {
    SetValue v;
    v.type = type;
    switch (row.form) {
        case ValueForm::Int32: std::memcpy(&v.integer, value, sizeof v.integer); break;
        case ValueForm::Double: std::memcpy(&v.real, value, sizeof v.real); break;
        case ValueForm::UInt64: std::memcpy(&v.wide, value, sizeof v.wide); break;
        case ValueForm::Text: v.text = static_cast<const char*>(value); break;
        case ValueForm::LutRecord:
        case ValueForm::Runtime: v.record = value; break;
    }
    return v;
}

// Writes the answer at `out` in the row's form; -2070 for a null `out`, -2130 for a
// pending getter. Text rows answer through getText.
void runGetter(CameraContext& context, const ParameterRow& row, uint32_t index, void* out, int32_t type);
bool isTextRow(const ParameterRow& row);
std::string_view getText(CameraContext& context, const ParameterRow& row, uint32_t index);

// A cell's value kept to be put back: the bits of a number, or the text.
struct SavedCell {
    uint64_t bits = 0;
    std::string text;
};
void saveCell(const CellInfo& info, const void* cell, SavedCell& saved);
void restoreCell(const CellInfo& info, void* cell, const SavedCell& saved);
// What a cell holds, as a setter takes it (a text points into the cell).
SetValue cellValue(const CellInfo& info, const void* cell);

// -6000 unless the value passes the row's check (NaN and infinity never do); 0 when it does.
int32_t validate(const CameraContext& context, const ParameterRow& row, const SetValue& value);

}  // namespace veko::handlers
