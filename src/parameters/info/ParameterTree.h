// The engine that turns row tables into one port's parameter-information tree: categories
// created on first use, repeated blocks expanded, rows joined to the deliverable's SDK table by
// id, deliverable-dependent limits resolved, every parameter node indexed.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <span>

#include "parameters/AllowedValues.h"
#include "parameters/ParameterLimits.h"
#include "parameters/SdkParameters.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// camera process -> SDK id -> node of the registry (not owned)
using ParameterInfoIndex = std::map<int32_t, std::map<int32_t, ParameterInfoNode*>>;

// Position of a category in its table; rows and categories name their parent by it.
using CategoryIndex = uint8_t;
constexpr CategoryIndex kTopLevel = 0xFF;

struct CategoryDef {
    const char* name;  // "{k}" takes the repeat index of a per-index category
    CategoryIndex parent;
    bool perIndex;
};

// A number of a row: a literal, or a reference (non-zero `ref`) that the table's resolver
// turns into the deliverable's number.
struct RowNumber {
    uint8_t ref;
    int64_t integer;
    double real;
};

constexpr RowNumber integerNumber(int64_t v) { return {0, v, static_cast<double>(v)}; }
constexpr RowNumber realNumber(double v) { return {0, 0, v}; }
constexpr RowNumber referenceNumber(uint8_t ref) { return {ref, 0, 0}; }

// The deliverable's number for a reference of the table.
using LimitResolver = RowNumber (*)(uint8_t ref, const VariantDescriptor& variant);

struct TreeRow {
    CategoryIndex parent;
    const char* name;  // "{k}" takes the repeat index, "{gpo}" marks back-connector GPOs 4..7
    SdkId id;          // of repeat index 0
    ParameterInfoNodeType type;
    Access access;
    Visibility visibility;
    RowNumber minimum;
    RowNumber maximum;
    RowNumber step;                       // increment; element count of an array
    const char* text = nullptr;           // unit; file filter of a string
    AllowedValueSet values = AllowedValueSet::YesNo;
    uint32_t presence = presence::All;    // deliverables that have the row, besides the SDK parameter's own presence
    uint8_t repeat = 0;                   // this row starts a block repeated for index 0..repeat-1
    uint8_t blockRows = 1;                // rows in that block
    uint8_t idStride = 0;                 // id distance between two indices of the block
};

// A block of `blockRows` rows starting at `row`, repeated for index 0..times-1; by default
// the ids of the block run index after index.
constexpr TreeRow repeated(TreeRow row, uint8_t times, uint8_t blockRows = 1, uint8_t idStride = 0) {
    row.repeat = times;
    row.blockRows = blockRows;
    row.idStride = idStride != 0 ? idStride : blockRows;
    return row;
}

// Row forms for the row tables, with the names a table writes; in their own namespace so that
// a table's local helpers of the same name are never ambiguous through argument-dependent lookup.
namespace treerows {
using enum SdkId;
using enum Access;
using enum Visibility;
using V = AllowedValueSet;

constexpr RowNumber I(int64_t v) { return integerNumber(v); }
constexpr RowNumber D(double v) { return realNumber(v); }
constexpr RowNumber kNone = I(0);
constexpr RowNumber kEpsilon = D(std::numeric_limits<double>::epsilon());
constexpr const char* kMicroseconds = "\xB5s";  // micro sign in Latin-1

// A numeric row form: the node type is the form's, the rest the row's. The step of an array
// row is its element count.
struct NumberRow {
    ParameterInfoNodeType type;
    constexpr TreeRow operator()(CategoryIndex p, const char* n, SdkId id, Access a, Visibility v, RowNumber mn,
                                 RowNumber mx, RowNumber st, const char* unit = nullptr) const {
        return {p, n, id, type, a, v, mn, mx, st, unit};
    }
    // The range its setter checks too.
    constexpr TreeRow operator()(CategoryIndex p, const char* n, SdkId id, Access a, Visibility v,
                                 limits::Range range, RowNumber st, const char* unit = nullptr) const {
        return (*this)(p, n, id, a, v, I(range.minimum), I(range.maximum), st, unit);
    }
    constexpr TreeRow operator()(CategoryIndex p, const char* n, SdkId id, Access a, Visibility v,
                                 limits::RealRange range, RowNumber st, const char* unit = nullptr) const {
        return (*this)(p, n, id, a, v, D(range.minimum), D(range.maximum), st, unit);
    }
};
constexpr NumberRow integer{PARAMETER_INFO_INT};
constexpr NumberRow signedInteger{PARAMETER_INFO_SIGNED_INT};
constexpr NumberRow real{PARAMETER_INFO_DOUBLE};
constexpr NumberRow uint64{PARAMETER_INFO_UINT64};
constexpr NumberRow signed64{PARAMETER_INFO_TRIPLE64};  // node type 12: a signed 64-bit integer
constexpr NumberRow intArray{PARAMETER_INFO_INT_ARRAY};
constexpr NumberRow realArray{PARAMETER_INFO_DOUBLE_ARRAY};
constexpr TreeRow enumeration(CategoryIndex p, const char* n, SdkId id, Access a, AllowedValueSet values) {
    return {p, n, id, PARAMETER_INFO_ENUM, a, Visibility::Basic, kNone, kNone, kNone, nullptr, values};
}
constexpr TreeRow text(CategoryIndex p, const char* n, SdkId id, Access a, const char* filter) {
    return {p, n, id, PARAMETER_INFO_STRING, a, Visibility::Basic, kNone, kNone, kNone, filter};
}
// A row only some deliverables have, whatever the SDK parameter's own presence.
constexpr TreeRow only(uint32_t where, TreeRow row) {
    row.presence = where;
    return row;
}
}  // namespace treerows

// A run of a port's rows with the categories they name and the resolver of their references;
// rows shared by both sensor families are tables of their own.
struct TreeTable {
    std::span<const CategoryDef> categories;
    std::span<const TreeRow> rows;  // in creation order
    LimitResolver resolve;
};

// Creates the categories and parameter nodes of port `port` table after table, each in its
// order, and enters every parameter node in the index under (port, SDK id). A table creates
// its categories itself: a category that rows of two tables name is created twice.
void buildPort(ParameterInfoRegistry& registry, std::span<const TreeTable> tables, const VariantDescriptor& variant,
               int32_t port, ParameterInfoIndex& index);

}  // namespace veko::parameters
