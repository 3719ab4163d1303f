/*
 * Carries out sets and gets from what a parameter row says about its form, check, cell and way of
 * applying. A set is checked, stored in the camera's cache and then applied to the design, with
 * the old cell content kept so that a failed apply can be undone. A get answers from the cache,
 * the board cells or the row's own function. Failures travel as thrown integer codes between these
 * steps.
 */
#include "handlers/ParameterProcedure.h"

#include <cmath>
#include <cstring>
#include <string>

#include "handlers/Updaters.h"

namespace veko::handlers {
namespace {

// These codes are thrown as int32_t, the type the catch (int) clauses in runSetter match; an
// exception of another type would pass them without the cell being restored.
constexpr int32_t kValue = FG_ERR_VALUE;
constexpr int32_t kInvalid = FG_ERR_INVALID;
constexpr int32_t kReadOnly = FG_ERR_RUNTIME_FUNCTION_MISSING;
constexpr int32_t kPending = FG_ERR_NOT_AVAILABLE;

// Zero means the storage is no plain number: runGetter refuses such a cell, and saving or
// restoring a table copies no bytes.
size_t scalarSize(CellStorage storage) {
    switch (storage) {
        case CellStorage::Int32: return sizeof(uint32_t);
        case CellStorage::Double: return sizeof(double);
        case CellStorage::UInt64: return sizeof(uint64_t);
        default: return 0;
    }
}

void* cellOf(CameraContext& context, const ParameterRow& row, uint32_t index) {
    void* cell = cellAddress(context.camera.cache, row.cell, index);
    if (cell == nullptr) throw kInvalid;
    return cell;
}

// The cell's storage, not the row's form, picks the member of the value that is read, so the two
// must agree in a row. A text is copied, so the caller's pointer is not needed afterwards.
void store(const CellInfo& info, void* cell, const SetValue& value) {
    switch (info.storage) {
        case CellStorage::Int32: *static_cast<uint32_t*>(cell) = static_cast<uint32_t>(value.integer); break;
        case CellStorage::Double: *static_cast<double*>(cell) = value.real; break;
        case CellStorage::UInt64: *static_cast<uint64_t*>(cell) = value.wide; break;
        case CellStorage::Text: static_cast<std::string*>(cell)->assign(value.text); break;
        case CellStorage::Lut: break;  // tables are written by their own setters
    }
}

void apply(CameraContext& context, const ParameterRow& row, uint32_t index, const SetValue& value) {
    const auto port = static_cast<uint32_t>(context.camera.index);
    switch (row.apply) {
        case Apply::CacheOnly: return;
        case Apply::DesignWrite: {
            const int32_t cell = context.design.cell(row.zo, context.camera.index, static_cast<int32_t>(index));
            // A Double row sends its real value; other rows send the integer's bits as unsigned,
            // so -1 goes out as 4294967295.
            if (row.form == ValueForm::Double) {
                context.design.writeZo(cell, &value.real, port, FG_VALUE_TYPE_DOUBLE, true);
                return;
            }
            const auto bits = static_cast<uint32_t>(value.integer);
            context.design.writeZo(cell, &bits, port, FG_VALUE_TYPE_UINT32, true);
            return;
        }
        case Apply::RuntimeParameter: {
            const auto bits = static_cast<uint32_t>(value.integer);
            // The runtime reports failure by its return value; throwing it lets runSetter put the
            // cell back.
            if (const int32_t status = context.runtime.setParameterWithType(row.runtimeId, &bits, port,
                                                                            FG_VALUE_TYPE_UINT32))
                throw status;
            return;
        }
        case Apply::Function: row.applyFunction(context, value, index); return;
        case Apply::Pending: throw kPending;
    }
}

}  // namespace

// A four-byte number fills only part of the bits and leaves the rest at their initial zero;
// restoreCell copies back the same count.
void saveCell(const CellInfo& info, const void* cell, SavedCell& saved) {
    if (info.storage == CellStorage::Text) saved.text = *static_cast<const std::string*>(cell);
    else std::memcpy(&saved.bits, cell, scalarSize(info.storage));
}

void restoreCell(const CellInfo& info, void* cell, const SavedCell& saved) {
    if (info.storage == CellStorage::Text) *static_cast<std::string*>(cell) = saved.text;
    else std::memcpy(cell, &saved.bits, scalarSize(info.storage));
}

// The type follows the storage, so a 32-bit cell always reads back as signed. A table leaves the
// value as constructed.
SetValue cellValue(const CellInfo& info, const void* cell) {
    SetValue value;
    switch (info.storage) {
        case CellStorage::Int32:
            std::memcpy(&value.integer, cell, sizeof value.integer);
            value.type = FG_VALUE_TYPE_INT32;
            break;
        case CellStorage::Double:
            std::memcpy(&value.real, cell, sizeof value.real);
            value.type = FG_VALUE_TYPE_DOUBLE;
            break;
        case CellStorage::UInt64:
            std::memcpy(&value.wide, cell, sizeof value.wide);
            value.type = FG_VALUE_TYPE_UINT64;
            break;
        case CellStorage::Text:
            value.text = static_cast<const std::string*>(cell)->c_str();
            value.type = FG_VALUE_TYPE_STRING;
            break;
        case CellStorage::Lut: break;
    }
    return value;
}

int32_t validate(const CameraContext& context, const ParameterRow& row, const SetValue& value) {
    // Tested ahead of the row's own check, because a row with Check::None would otherwise accept
    // NaN and infinity.
    if (row.form == ValueForm::Double && !std::isfinite(value.real)) return kValue;
    // Refused here because store assigns the pointer to a string, which needs a real text.
    if (row.form == ValueForm::Text && value.text == nullptr) return kValue;
    switch (row.check) {
        case Check::None: return 0;
        case Check::Allowed: {
            const auto rows = parameters::allowedValues(row.allowed, context.variant, context.camera.index);
            return parameters::isAllowedValue(rows, value.integer) ? 0 : kValue;
        }
        case Check::Range:
            // Both limits are included: with 1 and 8, the value 8 passes and 9 is refused.
            return value.integer >= row.minimum && value.integer <= row.maximum ? 0 : kValue;
        case Check::DoubleRange:
            return value.real >= row.realMinimum && value.real <= row.realMaximum ? 0 : kValue;
    }
    return kValue;
}

void runSetter(CameraContext& context, const ParameterRow& row, uint32_t index, const SetValue& value,
               bool throwOnError) {
    // The order decides the answer: a read-only row gives its own code even for a bad value, and a
    // pending row is refused before its value is looked at.
    const int32_t refused = !row.settable ? kReadOnly : row.apply == Apply::Pending ? kPending : validate(context, row, value);
    if (refused != 0) {
        if (throwOnError) throw refused;
        return;
    }
    if (row.cell == Cell::None) {
        // A setter without a cell of its own (an action or a table): apply only.
        try {
            apply(context, row, index, value);
        } catch (int) {
            if (throwOnError) throw;
            return;
        }
    } else {
        const CellInfo& info = cellInfo(row.cell);
        void* cell = cellOf(context, row, index);
        SavedCell saved;
        saveCell(info, cell, saved);
        // Stored before applying, so an apply function that reads this cell sees the new value.
        store(info, cell, value);
        SetValue stored = value;
        // The apply function gets the old content as raw bits: for a Double cell the bit pattern
        // of the number, for a text cell zero.
        stored.previous = saved.bits;
        try {
            apply(context, row, index, stored);
        } catch (int) {
            // The cell goes back before the error leaves, so the cache does not keep a value whose
            // apply failed.
            restoreCell(info, cell, saved);
            if (throwOnError) throw;
            return;
        }
    }
    // Reached only when the apply succeeded, which includes rows that live in the cache alone.
    runUpdatersAfter(context, row.idOf(index));
}

bool isTextRow(const ParameterRow& row) { return row.form == ValueForm::Text; }

// The view may point straight into the cell, so copy it before the next set. A cached row must
// have text storage, as the cast is not checked here.
std::string_view getText(CameraContext& context, const ParameterRow& row, uint32_t index) {
    switch (row.get) {
        case Get::Cached: return *static_cast<const std::string*>(cellOf(context, row, index));
        case Get::Function:
            if (row.textFunction != nullptr) return row.textFunction(context, index);
            break;
        default: break;
    }
    throw kPending;
}

// No room is passed in: the caller must provide the size of the number, or the text's length plus
// one.
void runGetter(CameraContext& context, const ParameterRow& row, uint32_t index, void* out, int32_t type) {
    if (out == nullptr) throw kInvalid;
    switch (row.get) {
        case Get::Cached: {
            const CellInfo& info = cellInfo(row.cell);
            if (info.storage == CellStorage::Text) {
                const std::string_view text = getText(context, row, index);
                // An empty view may carry a null pointer, which memcpy must not be given even for
                // zero bytes; the NUL is still written.
                if (!text.empty()) std::memcpy(out, text.data(), text.size());
                static_cast<char*>(out)[text.size()] = '\0';
                return;
            }
            const size_t size = scalarSize(info.storage);
            if (size == 0) throw kPending;  // tables answer through their own getters
            std::memcpy(out, cellOf(context, row, index), size);
            return;
        }
        case Get::BoardCell: {
            // The row's first member offsets the index: in the ten output selections, first 8 and
            // index 1 read member 9, while index 2 is past the end and throws.
            const uint32_t* cell = context.board.cell(row.boardArray, size_t{row.boardFirst} + index);
            if (cell == nullptr) throw kInvalid;
            std::memcpy(out, cell, sizeof(uint32_t));
            return;
        }
        case Get::Function:
            if (row.getFunction != nullptr) {
                row.getFunction(context, out, index, type);
                return;
            }
            if (row.textFunction != nullptr) {
                const std::string_view text = row.textFunction(context, index);
                if (!text.empty()) std::memcpy(out, text.data(), text.size());
                static_cast<char*>(out)[text.size()] = '\0';
                return;
            }
            break;
        case Get::Pending: break;
    }
    // Pending rows end here, and so do function rows that have neither function set.
    throw kPending;
}

}  // namespace veko::handlers
