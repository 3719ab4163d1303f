/*
 * Turns row tables into one port's categories and parameter nodes through the registry's builders.
 * buildPort looks up the deliverable's SDK rows once, then takes the tables in order: portRows
 * flattens a table into the rows this deliverable has, and a PortBuilder made for that table
 * creates their nodes one by one. Each node needs its parent first, so the category chain is found
 * or created before the limits are resolved and the node is added. The registry copies texts and
 * entries, which lets names and enumeration lists live in locals here.
 */
#include "parameters/info/ParameterTree.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veko::parameters {
namespace {

// The deliverable's own fixed SDK rows by id: rows join them by id, never by name, and an id
// takes the name its sensor family gives it (8116 names another parameter in line scan).
class SdkRowsById {
public:
    explicit SdkRowsById(const VariantDescriptor& variant) : rows_(fixedSdkParameters(variant)) {
        byId_.reserve(rows_.size());
        // The map points into rows_, so the vector must not change once this loop has run. Of two
        // rows with the same id the first is kept.
        for (const SdkParameterRow& row : rows_) byId_.emplace(row.id, &row);
    }
    const SdkParameterRow* find(int32_t id) const {
        const auto found = byId_.find(id);
        return found != byId_.end() ? found->second : nullptr;
    }

private:
    std::vector<SdkParameterRow> rows_;
    std::unordered_map<int32_t, const SdkParameterRow*> byId_;
};

// Replaces every "{k}" but only the first "{gpo}". The search restarts after each replacement and
// ends because a number never contains the marker. "GPO {k}{gpo}" becomes "GPO 3" for index 3,
// while index 4 also gets the remark.
std::string expand(const char* pattern, int32_t index) {
    std::string out(pattern);
    const std::string number = std::to_string(index);
    for (size_t at; (at = out.find("{k}")) != std::string::npos;) out.replace(at, 3, number);
    if (const size_t at = out.find("{gpo}"); at != std::string::npos)
        out.replace(at, 5, index >= 4 ? " (not available on Pellucor)" : "");
    return out;
}

// A row of the table as one port of one deliverable creates it.
struct PortRow {
    // Points into the caller's table, as sdk points into SdkRowsById; both must outlive the row.
    const TreeRow* row;
    int32_t index;  // repeat index, 0 for single rows
    std::string name;
    const SdkParameterRow* sdk;
};

// The SDK row is the deliverable's already; the tree row may narrow it further.
bool rowPresentIn(const TreeRow& row, const SdkParameterRow& sdk, const VariantDescriptor& variant) {
    // Only the mask differs from the SDK row, so isPresentIn can judge the tree row's own
    // presence.
    return isPresentIn(SdkParameterRow{sdk.name, sdk.id, row.presence}, variant);
}

// Expands the repeated blocks and drops the rows the deliverable does not have.
std::vector<PortRow> portRows(std::span<const TreeRow> table, const VariantDescriptor& variant,
                              const SdkRowsById& sdkRows) {
    std::vector<PortRow> rows;
    const size_t count = table.size();
    for (size_t r = 0; r < count;) {
        const TreeRow& first = table[r];
        // The first row's repeat fields govern the whole block; those of the rows inside it are
        // ignored. A repeated row needs blockRows of at least 1, or r would not advance.
        const size_t block = first.repeat > 0 ? first.blockRows : 1;
        const int32_t times = first.repeat > 0 ? first.repeat : 1;
        for (int32_t k = 0; k < times; ++k) {
            for (size_t b = r; b < r + block && b < count; ++b) {
                const TreeRow& row = table[b];
                // With a stride of 2, rows with ids 100 and 101 become 106 and 107 at index 3. All
                // rows of one index come before those of the next.
                const SdkParameterRow* sdk = sdkRows.find(static_cast<int32_t>(row.id) + k * first.idStride);
                if (sdk != nullptr && rowPresentIn(row, *sdk, variant))
                    rows.push_back({&row, k, expand(row.name, k), sdk});
            }
        }
        r += block;
    }
    return rows;
}

// Serves one table: the category cache is keyed by positions in that table and would mix up
// categories if it were shared with another.
class PortBuilder {
public:
    PortBuilder(ParameterInfoRegistry& registry, const TreeTable& table, const VariantDescriptor& variant,
                int32_t port)
        : registry_(registry), table_(table), variant_(variant), port_(port) {}

    ParameterInfoNode* create(const PortRow& pr) {
        const TreeRow& row = *pr.row;
        // An index outside the table gives a null parent, for which the registry creates no node.
        ParameterInfoNode* parent = category(row.parent, pr.index);
        const bool isString = row.type == PARAMETER_INFO_STRING;
        NodeDescription description{
            .type = row.type,
            .name = pr.name.c_str(),
            .sdkName = pr.sdk->name,
            .id = pr.sdk->id,
            .port = port_,
            .access = row.access,
            .visibility = row.visibility,
            .exported = 1,
            // Every parameter of the tree carries a unit text, empty where it has none.
            .unit = isString || row.text == nullptr ? "" : row.text,
        };
        switch (row.type) {
            case PARAMETER_INFO_INT:
            case PARAMETER_INFO_SIGNED_INT:
                // A maximum of 4294967295 is stored here as -1, the same 32 bits.
                description.intLimits = {asInt32(row.minimum), asInt32(row.maximum), asInt32(row.step)};
                break;
            case PARAMETER_INFO_UINT64:
            case PARAMETER_INFO_TRIPLE64:
                description.uint64Limits = {asUInt64(row.minimum), asUInt64(row.maximum), asUInt64(row.step)};
                break;
            case PARAMETER_INFO_DOUBLE:
                description.doubleLimits = {asDouble(row.minimum), asDouble(row.maximum), asDouble(row.step)};
                break;
            case PARAMETER_INFO_INT_ARRAY:
            case PARAMETER_INFO_INT_ARRAY_ALT:
                description.intLimits = {asInt32(row.minimum), asInt32(row.maximum), 0};
                // An array has no increment, so its step column carries the element count.
                description.elementCount = asInt32(row.step);
                break;
            case PARAMETER_INFO_DOUBLE_ARRAY:
                description.doubleLimits = {asDouble(row.minimum), asDouble(row.maximum), 0};
                description.elementCount = asInt32(row.step);
                break;
            case PARAMETER_INFO_STRING: description.filter = row.text; break;
            case PARAMETER_INFO_ENUM: return createEnum(parent, row, description);
            default: break;
        }
        return registry_.add(parent, description);
    }

private:
    ParameterInfoNode* createEnum(ParameterInfoNode* parent, const TreeRow& row, NodeDescription& description) {
        const AllowedValues values = allowedValues(row.values, variant_, port_);
        std::vector<std::string> texts;
        std::vector<EnumEntry> entries;
        // Needed for correctness, not just speed: the entries point at the characters of these
        // strings, and a reallocation would move short texts and leave the pointers dangling.
        texts.reserve(values.size());
        entries.reserve(values.size());
        for (const AllowedValueRow& value : values) {
            // Entry names are at most 255 characters.
            texts.push_back(std::string(value.text).substr(0, 255));
            entries.push_back({texts.back().c_str(), value.value, value.name});
        }
        // The span views a local vector, so the node must be added before this method returns.
        description.entries = entries;
        return registry_.add(parent, description);
    }

    // The category of a row, created with its parents on first use.
    ParameterInfoNode* category(CategoryIndex cat, int32_t index) {
        if (cat >= table_.categories.size()) return nullptr;
        const CategoryDef& def = table_.categories[cat];
        // A per-index category at index 3 is cached under instance 3; a shared one stays under 0,
        // so all repeats of a block meet in the same node.
        const int32_t instance = def.perIndex ? index : 0;
        for (const auto& [key, node] : categories_)
            if (key.first == cat && key.second == instance) return node;
        // The row's index is passed up unchanged, so a per-index parent gets the same instance as
        // its child.
        ParameterInfoNode* parent = def.parent == kTopLevel ? nullptr : category(def.parent, index);
        ParameterInfoNode* node = registry_.addCategory(port_, parent, expand(def.name, instance).c_str());
        categories_.push_back({{cat, instance}, node});
        return node;
    }

    // Without a resolver a reference stays as it is and reads as 0. A resolved number is not
    // resolved again.
    RowNumber resolve(RowNumber n) const {
        return n.ref == 0 || table_.resolve == nullptr ? n : table_.resolve(n.ref, variant_);
    }
    // 32-bit limits are stored as their low 32 bits (4294967294 reads back unsigned).
    int32_t asInt32(RowNumber n) const { return static_cast<int32_t>(static_cast<uint32_t>(resolve(n).integer)); }
    uint64_t asUInt64(RowNumber n) const { return static_cast<uint64_t>(resolve(n).integer); }
    // Literals made by integerNumber fill both members, so they suit real rows too; realNumber
    // leaves the integer at 0 and suits real rows only.
    double asDouble(RowNumber n) const { return resolve(n).real; }

    ParameterInfoRegistry& registry_;
    const TreeTable& table_;
    const VariantDescriptor& variant_;
    int32_t port_;
    std::vector<std::pair<std::pair<CategoryIndex, int32_t>, ParameterInfoNode*>> categories_;
};

}  // namespace

void buildPort(ParameterInfoRegistry& registry, std::span<const TreeTable> tables, const VariantDescriptor& variant,
               int32_t port, ParameterInfoIndex& index) {
    const SdkRowsById sdkRows(variant);
    for (const TreeTable& table : tables) {
        PortBuilder builder(registry, table, variant, port);
        for (const PortRow& row : portRows(table.rows, variant, sdkRows)) {
            ParameterInfoNode* node = builder.create(row);
            // A refused node is not indexed. A later node with the same id replaces the earlier
            // entry, and entries of a previous build that are not overwritten stay.
            if (node != nullptr) index[port][row.sdk->id] = node;
        }
    }
}

}  // namespace veko::parameters
