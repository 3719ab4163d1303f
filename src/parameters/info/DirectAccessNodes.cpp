/*
 * Adds parameter nodes for direct access to design registers and to the parameters of the
 * runtime's own tree. Registers come from a RegisterMap and get an id derived from their address.
 * Runtime parameters are found by id through a search of the runtime's tree, and their category
 * path is mirrored below a new top category before the parameter is copied. Both ways enter the
 * created node in the index under port and id, and pass over entries that cannot be offered.
 */
#include "parameters/info/DirectAccessNodes.h"

#include <algorithm>
#include <set>
#include <vector>

#include "parameters/SdkTableBuild.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "ravena.h"

namespace veko::parameters {
namespace {

// A register's id is its address plus this base, so addresses 1 to 1000000 give the ids 1000001 to
// 2000000.
constexpr int32_t kRegisterIdBase = 1000000;
constexpr int32_t kMaxRegisters = 1000000;
constexpr int64_t kDesignParameterIdBase = 2000000;

// Constructing a std::string from a null pointer is undefined, so null becomes an empty text.
std::string textOf(const char* text) { return text != nullptr ? text : ""; }

// A parameter of the runtime's tree and the categories from its root category down to
// its parent.
struct RuntimeMatch {
    const ParameterInfoNode* node = nullptr;
    std::vector<const ParameterInfoNode*> path;
};

// Breadth first over the runtime's categories (children and further roots); each
// category is visited once, so a malformed tree cannot keep the search going.
RuntimeMatch findRuntimeParameter(const ParameterInfoNode* root, int64_t target) {
    // The vector is both the queue and the record of the way back. Parents are kept as indices
    // because push_back may move the elements.
    struct Visit {
        const ParameterInfoNode* category;
        int64_t parent;  // index into visits; -1 for a root
    };
    std::vector<Visit> visits;
    std::set<const ParameterInfoNode*> seen;
    auto enqueue = [&](const ParameterInfoNode* node, int64_t parent) {
        // Null pointers, parameters and categories already met are dropped here, so callers need
        // no tests of their own.
        if (node != nullptr && node->type == PARAMETER_INFO_CATEGORY && seen.insert(node).second)
            visits.push_back({node, parent});
    };
    enqueue(root, -1);
    for (size_t i = 0; i < visits.size(); ++i) {
        // This refers into the runtime's node, not into visits, and so stays valid when enqueue
        // grows the vector.
        const auto& category = visits[i].category->u.category;
        const int32_t children = category.children != nullptr ? category.childCount : 0;
        for (int32_t j = 0; j < children; ++j) {
            const ParameterInfoNode* child = category.children[j];
            if (child == nullptr) continue;
            // A category with the wanted id is not a match. If several parameters share the id,
            // the first in search order wins.
            if (child->type != PARAMETER_INFO_CATEGORY && child->id == target) {
                RuntimeMatch match{child, {}};
                // Follows the parent indices upwards and inserts at the front, so the path starts
                // at the root. A match in category 1 whose parent is 0 visits 1, then 0, and gives
                // root, child.
                for (int64_t at = static_cast<int64_t>(i); at >= 0; at = visits[static_cast<size_t>(at)].parent)
                    match.path.insert(match.path.begin(), visits[static_cast<size_t>(at)].category);
                return match;
            }
            enqueue(child, static_cast<int64_t>(i));
        }
        // A sibling gets the same parent as the category just visited, so a further root keeps -1.
        enqueue(visits[i].category->next, visits[i].parent);
    }
    return {};
}

ParameterInfoNode* copyRuntimeParameter(ParameterInfoRegistry& registry, ParameterInfoNode* parent,
                                        const ParameterInfoNode& x, int32_t id, int32_t port) {
    // The description below holds a pointer into this string, which therefore has to live until
    // registry.add has returned.
    const std::string sdkName = "DZOA_" + textOf(x.sdkName);
    // Access and visibility are the runtime's, whatever their value.
    NodeDescription description{.type = static_cast<ParameterInfoNodeType>(x.type),
                  .name = x.name,
                  .sdkName = sdkName.c_str(),
                  .id = id,
                  .port = port,
                  .access = static_cast<Access>(x.access),
                  .visibility = static_cast<Visibility>(x.visibility),
                  .exported = x.exported,
                  .unit = x.unit};
    // Declared outside the switch because the description refers to these entries until the add at
    // the end.
    std::vector<EnumEntry> entries;
    switch (x.type) {
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_SIGNED_INT:
            description.intLimits = {x.u.integer.minimum, x.u.integer.maximum, x.u.integer.increment};
            break;
        case PARAMETER_INFO_UINT64:
            description.uint64Limits = {x.u.integer64.minimum, x.u.integer64.maximum, x.u.integer64.increment};
            break;
        case PARAMETER_INFO_DOUBLE:
            description.doubleLimits = {x.u.floating.minimum, x.u.floating.maximum, x.u.floating.increment};
            break;
        case PARAMETER_INFO_STRING: description.filter = x.u.string.filter; break;
        case PARAMETER_INFO_TRIPLE64:
            // The second and third values point into the runtime's description; shared, not copied.
            description.uint64Limits = {x.u.triple64.first, x.u.triple64.second, x.u.triple64.third};
            break;
        case PARAMETER_INFO_ENUM: {
            const auto& e = x.u.enumeration;
            // Names and values are both required, otherwise the enumeration is copied without
            // entries. Symbols are optional and become null per entry.
            const bool hasEntries = e.entryCount > 0 && e.entryNames != nullptr && e.entryValues != nullptr;
            const int32_t count = hasEntries ? e.entryCount : 0;
            entries.reserve(static_cast<size_t>(count));
            for (int32_t j = 0; j < count; ++j)
                entries.push_back({e.entryNames[j], e.entryValues[j],
                                   e.entrySymbols != nullptr ? e.entrySymbols[j] : nullptr});
            description.entries = entries;
            break;
        }
        // A type without a case creates no node, and the caller then leaves the index alone.
        default: return nullptr;
    }
    return registry.add(parent, description);
}

}  // namespace

int32_t DesignImageRegisterMap::count() const { return getRegisterCount(image_); }
const char* DesignImageRegisterMap::name(uint32_t number) const { return getRegisterName(image_, number); }
int32_t DesignImageRegisterMap::address(const char* name) const { return getRegisterAddress(image_, name); }
int32_t DesignImageRegisterMap::width(int32_t address) const { return getRegisterWidth(image_, address); }
bool DesignImageRegisterMap::writable(int32_t address) const { return isRegisterWritable(image_, address) != 0; }

uint64_t registerMaximum(int32_t width) {
    if (width <= 0) return 0;
    // Shifting a 64-bit value by 64 is undefined, so full width is answered separately. A width of
    // 12 takes the last line and gives 4095.
    if (width >= 64) return ~uint64_t{0};
    return (uint64_t{1} << width) - 1;
}

void addDirectRegisterNodes(ParameterInfoRegistry& registry, const RegisterMap& registers, int32_t port,
                            ParameterInfoIndex& index) {
    ParameterInfoNode* category = registry.addCategory(port, nullptr, "Direct Register Access");
    const int32_t count = std::min(registers.count(), kMaxRegisters);
    // The category is created before this test, so a design without registers still shows an empty
    // one.
    if (category == nullptr || count < 1) return;
    // Register numbers start at 1, not 0.
    for (int32_t i = 1; i <= count; ++i) {
        const char* registerName = registers.name(static_cast<uint32_t>(i));
        if (registerName == nullptr) continue;
        // Copied at once, so the name no longer depends on the returned pointer during the calls
        // that follow.
        const std::string name = registerName;
        const int32_t address = registers.address(name.c_str());
        // Outside the register band the id would fall among other parameters; the SDK
        // tables do not offer such a register either.
        if (address < 1 || address > kRegisterIdBase) continue;
        const int32_t width = registers.width(address);
        const std::string sdkName = "DRA_" + name;
        const std::string displayName = name + " (" + std::to_string(width) + ")";
        const int32_t id = address + kRegisterIdBase;
        // Registers up to 32 bits use the int limits, wider ones the 64-bit limits. At exactly 32
        // bits the maximum keeps its bit pattern, which an int32_t holds as -1.
        const bool wide = width > 32;
        NodeDescription description{.type = wide ? PARAMETER_INFO_UINT64 : PARAMETER_INFO_INT,
                      .name = displayName.c_str(),
                      .sdkName = sdkName.c_str(),
                      .id = id,
                      .port = port,
                      .access = registers.writable(address) ? Access::Full : Access::ReadOnly,
                      .visibility = Visibility::Basic};
        if (wide)
            description.uint64Limits = {0, registerMaximum(width), 1};
        else
            description.intLimits = {0, static_cast<int32_t>(static_cast<uint32_t>(registerMaximum(width))), 1};
        ParameterInfoNode* node = registry.add(category, description);
        if (node != nullptr) index[port][id] = node;
    }
}

void addDirectZoNodes(ParameterInfoRegistry& registry, const std::map<std::string, int32_t>& directZoParameterIds,
                      const ParameterInfoNode* runtimeRoot, int32_t port, ParameterInfoIndex& index) {
    ParameterInfoNode* top = registry.addCategory(port, nullptr, "Direct ZO Access");
    if (top == nullptr || runtimeRoot == nullptr) return;
    // Design parameters of one runtime category share one mirrored category.
    std::map<const ParameterInfoNode*, ParameterInfoNode*> mirrored;
    // The map is sorted by name, which fixes the order in which nodes and mirrored categories are
    // created.
    for (const auto& [key, id] : directZoParameterIds) {
        // Removes the base to get the runtime's own id: 2000042 searches for 42.
        const RuntimeMatch match = findRuntimeParameter(runtimeRoot, int64_t{id} - kDesignParameterIdBase);
        if (match.node == nullptr || !isDirectlyOfferedType(match.node->type)) continue;
        ParameterInfoNode* current = top;
        // Walks from the root category down and creates only what is not mirrored yet. A second
        // parameter below the same two categories finds both and adds none.
        for (const ParameterInfoNode* category : match.path) {
            auto cached = mirrored.find(category);
            if (cached == mirrored.end()) {
                ParameterInfoNode* copy = registry.addCategory(port, current, category->name);
                registry.setCategorySdkName(copy, category->sdkName);
                cached = mirrored.emplace(category, copy).first;
            }
            current = cached->second;
        }
        // The copy carries the SDK id from the table, not the runtime's id, so that it matches the
        // index key.
        ParameterInfoNode* node = copyRuntimeParameter(registry, current, *match.node, id, port);
        if (node != nullptr) index[port][id] = node;
    }
}

}  // namespace veko::parameters
