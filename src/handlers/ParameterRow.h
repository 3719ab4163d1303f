// One row per SDK parameter: everything the dispatcher, the setter procedure, the getter,
// the defaults pass and the configuration files need to know of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "design/DesignParameters.h"
#include "design/DesignState.h"
#include "handlers/CameraProcess.h"
#include "parameters/AllowedValues.h"
#include "parameters/ParameterLimits.h"
#include "parameters/SdkParameters.h"
#include "services/AppletContext.h"

namespace veko {

class ParameterInfoRegistry;

namespace handlers {

class ParameterTable;

// How the caller's value pointer is read (set) and the answer written (get).
enum class ValueForm : uint8_t { Int32, Double, UInt64, Text, LutRecord, Runtime };

// A value read from the caller's pointer in the parameter's form.
struct SetValue {
    int32_t integer = 0;
    double real = 0.0;
    uint64_t wide = 0;
    const char* text = nullptr;
    const void* record = nullptr;
    int32_t type = 0;  // the caller's value type (block or element of a lookup table)
    uint64_t previous = 0;  // in the apply step: the bits the cell held before the store
};

// What a handler works on: one camera process and the applet's shared parts.
struct CameraContext {
    CameraProcess& camera;
    const VariantDescriptor& variant;
    const design::DesignState& design;
    BoardCells& board;
    const AppletContext& runtime;
    ParameterInfoRegistry* registry;
    const ParameterTable& table;
};

enum class Check : uint8_t { None, Allowed, Range, DoubleRange };
enum class Apply : uint8_t { CacheOnly, DesignWrite, RuntimeParameter, Function, Pending };
enum class Get : uint8_t { Cached, BoardCell, Function, Pending };

// The context of a camera process, for the passes that visit every one (defaults, configuration
// files, the metadata pass).
using ContextOf = std::function<CameraContext(CameraProcess&)>;

// The apply step of a setter that is more than one write; runs after the store, inside the
// guarded section: a thrown int restores the cell.
using ApplyFunction = void (*)(CameraContext& context, const SetValue& value, uint32_t index);
// A getter that is more than a copy of the cell; `out` is not null.
using GetFunction = void (*)(CameraContext& context, void* out, uint32_t index, int32_t type);
// The text of a text parameter.
using TextFunction = std::string_view (*)(CameraContext& context, uint32_t index);

// What a configuration load needs to know of a parameter beyond its key's passes. The load
// derives its order from these declarations (dispatch/ConfigurationFile.cpp draws it); a
// declaration that does not fit the key's passes is a fault the load's key table reports.
// The most parameters a cluster holds, its master among them.
constexpr size_t kClusterRoom = 16;

struct LoadHook {
    // A value read from a file, before the parameter's own check: adjusts it (a limit written
    // rounded) or refuses it (false).
    bool (*accept)(const CameraContext& context, SetValue& value) = nullptr;
    // The parameters whose setters lower this one's limit and let its value stay past it (the
    // line period under the exposure); each runs this parameter's updater (Updaters.cpp). A
    // load holds them loosest and sets them last (dispatch/ConfigurationFile.cpp draws it).
    std::span<const parameters::SdkId> boundedBy{};
    // As a bound of others: the value of this parameter that bounds them least.
    SetValue (*loosest)(const CameraContext& context) = nullptr;
    // The stored-only parameters this setter applies from their cells (the select mode applies
    // the simulator's sizes, gaps and rates): a load stores them and runs this setter, and a
    // file carries their cells, the values kept for when they apply.
    std::span<const parameters::SdkId> applies{};
    // A parameter applied by another: whether the applying setter applies the cell in the
    // current state (a rate of another select mode is only kept). Where it does not, a load
    // keeps the file's value in the cell and does not check it against the range. Null: always.
    bool (*appliedNow)(const CameraContext& context) = nullptr;
    // A parameter applied by another: 0 when the stored value holds in the loaded state, else
    // the code its setter would refuse it with. Asked whether the parameter acts now or not, so
    // a value that counts only where it acts asks that itself (the table's file name); a failed
    // runtime access in it is tried again as a setter's is.
    int32_t (*judge)(const CameraContext& context, const SetValue& value) = nullptr;
    // The master of a cluster: the parameters whose values it judges with its own as one
    // (the trigger frequency and the pulse-form generators' timing). A load stores them all and
    // calls `setCluster` with the master's value first and the members' in this order; it
    // writes each one's refusal (0: taken) into `codes` and sets them only where all are taken.
    std::span<const parameters::SdkId> cluster{};
    void (*setCluster)(CameraContext& context, std::span<const SetValue> values, std::span<const SetValue> before,
                       std::span<int32_t> codes) = nullptr;
};

struct ParameterRow {
    parameters::SdkId id;     // the first id of a repeated group
    uint8_t count = 1;        // members of a repeated group
    uint8_t idStep = 0;       // id distance between them
    bool settable = true;     // false: read-only, a set answers -12
    ValueForm form = ValueForm::Int32;
    Cell cell = Cell::None;
    Check check = Check::None;
    parameters::AllowedValueSet allowed{};
    int64_t minimum = 0;
    int64_t maximum = 0;
    double realMinimum = 0.0;
    double realMaximum = 0.0;
    Apply apply = Apply::Pending;
    design::Zo zo{};          // Apply::DesignWrite: the camera's design parameter
    int32_t runtimeId = 0;    // Apply::RuntimeParameter: the runtime's own parameter
    ApplyFunction applyFunction = nullptr;
    Get get = Get::Cached;
    // Every port reads one value of the board's, whichever port set it last (Get::BoardCell rows
    // all, the debounce, the digital output): a load takes the value before a section from the
    // getter, never from the port's own cell, and says a section's value a later one replaced.
    bool boardWide = false;
    // Get::BoardCell: the applet-wide array the members read, from this index on.
    BoardArray boardArray = BoardArray::OutputSelection;
    uint8_t boardFirst = 0;
    GetFunction getFunction = nullptr;
    TextFunction textFunction = nullptr;
    const LoadHook* load = nullptr;
    // parameters::presence: the deliverables that have the row, besides the SDK parameter's
    // own presence; a row of one sensor family carries its sensor bit.
    uint32_t presence = parameters::presence::All;

    int32_t idOf(uint32_t index) const { return static_cast<int32_t>(id) + static_cast<int32_t>(index * idStep); }
};

// Marks every row of a feature that only one sensor family has with that family's bit.
template <size_t N>
constexpr std::array<ParameterRow, N> onlyIn(uint32_t sensor, const ParameterRow (&rows)[N]) {
    std::array<ParameterRow, N> marked{};
    for (size_t i = 0; i < N; ++i) {
        marked[i] = rows[i];
        marked[i].presence |= sensor;
    }
    return marked;
}

// A row checked against a range its description publishes too, stated once.
constexpr ParameterRow inRange(parameters::limits::Range range, ParameterRow row) {
    row.check = Check::Range;
    row.minimum = range.minimum;
    row.maximum = range.maximum;
    return row;
}
constexpr ParameterRow inRange(parameters::limits::RealRange range, ParameterRow row) {
    row.check = Check::DoubleRange;
    row.realMinimum = range.minimum;
    row.realMaximum = range.maximum;
    return row;
}

// The rows of one feature; each feature exports its own from its folder.
using RowsFunction = std::span<const ParameterRow> (*)();

}  // namespace handlers
}  // namespace veko
