#include "parameters/info/ParameterInfoRegistry.h"

#include <cstring>
#include <memory>
#include <new>

namespace veko {
namespace {

// The node's own copy of a text; null stays null.
char* copyText(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}

// As copyText, but reports a failed allocation as null instead of throwing.
char* tryCopyText(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* copy = new (std::nothrow) char[length];
    if (copy != nullptr) std::memcpy(copy, text, length);
    return copy;
}

bool isParameterType(int32_t type) {
    switch (type) {
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_ENUM:
        case PARAMETER_INFO_STRING:
        case PARAMETER_INFO_DOUBLE:
        case PARAMETER_INFO_INT_ARRAY:
        case PARAMETER_INFO_DOUBLE_ARRAY:
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_SIGNED_INT:
        case PARAMETER_INFO_TRIPLE64:
        case PARAMETER_INFO_INT_ARRAY_ALT: return true;
        default: return false;
    }
}

using EnumerationPart = decltype(ParameterInfoNode::u.enumeration);

// Replaces one entry: 0; -500 when the name cannot be stored (the entry is left empty).
int32_t storeEntry(EnumerationPart& entries, size_t index, const EnumEntry& entry) {
    delete[] entries.entryNames[index];
    delete[] entries.entrySymbols[index];
    entries.entryNames[index] = nullptr;
    entries.entrySymbols[index] = nullptr;
    entries.entryNames[index] = tryCopyText(entry.name);
    if (entries.entryNames[index] == nullptr) return FG_ERR_BUFFER_TOO_SMALL;
    entries.entryValues[index] = entry.value;
    // A symbol that cannot be stored leaves the entry without one.
    entries.entrySymbols[index] = tryCopyText(entry.symbol);
    return 0;
}

bool isIntNode(const ParameterInfoNode* node) {
    return node->type == PARAMETER_INFO_INT || node->type == PARAMETER_INFO_SIGNED_INT;
}

// The type part of a new parameter node, by its type.
void fillTypePart(ParameterInfoNode& n, const NodeSpec& spec) {
    switch (spec.type) {
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_SIGNED_INT:
            n.u.integer.minimum = spec.intLimits.minimum;
            n.u.integer.maximum = spec.intLimits.maximum;
            n.u.integer.increment = spec.intLimits.increment;
            break;
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_TRIPLE64:
            // Minimum, maximum and increment sit where the three values of type 12 do.
            n.u.triple64.first = spec.uint64Limits.minimum;
            n.u.triple64.second = spec.uint64Limits.maximum;
            n.u.triple64.third = spec.uint64Limits.increment;
            break;
        case PARAMETER_INFO_DOUBLE:
            n.u.floating.minimum = spec.doubleLimits.minimum;
            n.u.floating.maximum = spec.doubleLimits.maximum;
            n.u.floating.increment = spec.doubleLimits.increment;
            break;
        case PARAMETER_INFO_INT_ARRAY:
        case PARAMETER_INFO_INT_ARRAY_ALT:
            n.u.intArray.minimum = spec.intLimits.minimum;
            n.u.intArray.maximum = spec.intLimits.maximum;
            n.u.intArray.elementCount = spec.elementCount;
            n.u.intArray.minimumAgain = spec.intLimits.minimum;
            break;
        case PARAMETER_INFO_DOUBLE_ARRAY:
            n.u.doubleArray.minimum = spec.doubleLimits.minimum;
            n.u.doubleArray.maximum = spec.doubleLimits.maximum;
            n.u.doubleArray.elementCount = spec.elementCount;
            n.u.doubleArray.minimumAgain = spec.doubleLimits.minimum;
            break;
        case PARAMETER_INFO_STRING: n.u.string.filter = copyText(spec.filter); break;
        case PARAMETER_INFO_ENUM: {
            const size_t count = spec.entries.size();
            // The count is stored only with all three arrays, so a failed allocation
            // leaves a node that releases cleanly.
            auto names = std::make_unique<char*[]>(count);
            auto values = std::make_unique<int32_t[]>(count);
            auto symbols = std::make_unique<char*[]>(count);
            auto& entries = n.u.enumeration;
            entries.entryNames = names.release();
            entries.entryValues = values.release();
            entries.entrySymbols = symbols.release();
            entries.entryCount = static_cast<int32_t>(count);
            for (size_t i = 0; i < count; ++i) storeEntry(entries, i, spec.entries[i]);
            break;
        }
        default: break;
    }
}

}  // namespace

ParameterInfoRegistry::ParameterInfoRegistry(int32_t portCount)
    : portCount_(portCount < 0 ? 0 : portCount),
      roots_(static_cast<size_t>(portCount_), nullptr),
      nodes_(static_cast<size_t>(portCount_)),
      finished_(static_cast<size_t>(portCount_), false) {}

ParameterInfoRegistry::~ParameterInfoRegistry() {
    for (size_t port = 0; port < nodes_.size(); ++port) releasePort(port);
}

bool ParameterInfoRegistry::acceptsNodes(int32_t port) const {
    return port >= 0 && port < portCount_ && !finished_[static_cast<size_t>(port)];
}

ParameterInfoNode* ParameterInfoRegistry::addCategory(int32_t port, ParameterInfoNode* parent, const char* name) {
    std::unique_lock lock(mutex_);
    if (!acceptsNodes(port)) return nullptr;
    if (parent != nullptr && (parent->type != PARAMETER_INFO_CATEGORY || parent->port != port)) return nullptr;
    auto* node = new ParameterInfoNode{};
    nodes_[static_cast<size_t>(port)].push_back(node);
    node->type = PARAMETER_INFO_CATEGORY;
    node->port = port;
    node->name = copyText(name);
    if (parent == nullptr) {
        ParameterInfoNode*& root = roots_[static_cast<size_t>(port)];
        if (root != nullptr) {
            root->previous = node;
            node->next = root;
        }
        root = node;
        return node;
    }
    node->depth = parent->depth + 1;
    node->parentName = copyText(parent->name);
    attach(parent, node);
    return node;
}

ParameterInfoNode* ParameterInfoRegistry::add(ParameterInfoNode* parent, const NodeSpec& spec) {
    if (!isParameterType(spec.type)) return nullptr;
    std::unique_lock lock(mutex_);
    if (!acceptsNodes(spec.port) || parent == nullptr) return nullptr;
    // A parameter under a parameter would overwrite the parent's limits with a child list.
    if (parent->type != PARAMETER_INFO_CATEGORY || parent->port != spec.port) return nullptr;
    auto* node = new ParameterInfoNode{};
    nodes_[static_cast<size_t>(spec.port)].push_back(node);
    node->type = spec.type;
    node->name = copyText(spec.name);
    node->sdkName = copyText(spec.sdkName);
    node->unit = copyText(spec.unit);
    node->access = static_cast<int32_t>(spec.access);
    node->visibility = static_cast<int32_t>(spec.visibility);
    node->exported = spec.exported;
    node->id = spec.id;
    node->port = spec.port;
    fillTypePart(*node, spec);
    attach(parent, node);
    return node;
}

void ParameterInfoRegistry::attach(ParameterInfoNode* parent, ParameterInfoNode* child) {
    auto& category = parent->u.category;
    const int32_t count = category.childCount + 1;
    // Allocated first: a failed allocation leaves the parent as it was.
    auto** children = new ParameterInfoNode*[static_cast<size_t>(count)];
    for (int32_t i = 0; i < category.childCount; ++i) children[i] = category.children[i];
    child->index = category.nextChildIndex++;
    children[child->index] = child;
    delete[] category.children;
    category.children = children;
    category.childCount = count;
}

int32_t ParameterInfoRegistry::setEnumEntry(ParameterInfoNode* node, int32_t index, const char* name,
                                            int32_t value, const char* symbol) {
    std::unique_lock lock(mutex_);
    if (node == nullptr || node->type != PARAMETER_INFO_ENUM) return FG_ERR_INVALID;
    auto& entries = node->u.enumeration;
    if (index < 0 || index >= entries.entryCount) return FG_ERR_INVALID;
    return storeEntry(entries, static_cast<size_t>(index), {name, value, symbol});
}

void ParameterInfoRegistry::setCategorySdkName(ParameterInfoNode* category, const char* sdkName) {
    std::unique_lock lock(mutex_);
    if (category == nullptr || category->type != PARAMETER_INFO_CATEGORY) return;
    delete[] category->sdkName;
    category->sdkName = nullptr;
    category->sdkName = copyText(sdkName);
}

ParameterInfoNode* ParameterInfoRegistry::rootNode(int32_t port) const {
    // Roots are set while the tree is built, before anyone can read them.
    if (port < 0 || port >= portCount_) return nullptr;
    return roots_[static_cast<size_t>(port)];
}

ParameterInfoNode* ParameterInfoRegistry::nextNode(const ParameterInfoNode* node, int32_t port) const {
    if (port < 0 || port >= portCount_) return nullptr;
    return node == nullptr ? roots_[static_cast<size_t>(port)] : node->next;
}

void ParameterInfoRegistry::setPortFinished(int32_t port) {
    std::unique_lock lock(mutex_);
    if (port >= 0 && port < portCount_) finished_[static_cast<size_t>(port)] = true;
}

void ParameterInfoRegistry::resetPort(int32_t port) {
    std::unique_lock lock(mutex_);
    if (port < 0 || port >= portCount_) return;
    releasePort(static_cast<size_t>(port));
    roots_[static_cast<size_t>(port)] = nullptr;
    finished_[static_cast<size_t>(port)] = false;
}

void ParameterInfoRegistry::release(ParameterInfoNode* node) {
    delete[] node->name;
    delete[] node->parentName;
    delete[] node->sdkName;
    delete[] node->unit;
    switch (node->type) {
        case PARAMETER_INFO_CATEGORY: delete[] node->u.category.children; break;
        case PARAMETER_INFO_STRING: delete[] node->u.string.filter; break;
        case PARAMETER_INFO_ENUM: {
            auto& entries = node->u.enumeration;
            for (int32_t i = 0; i < entries.entryCount; ++i) {
                delete[] entries.entryNames[i];
                delete[] entries.entrySymbols[i];
            }
            delete[] entries.entryNames;
            delete[] entries.entryValues;
            delete[] entries.entrySymbols;
            break;
        }
        default: break;
    }
    delete node;
}

void ParameterInfoRegistry::releasePort(size_t port) {
    for (ParameterInfoNode* node : nodes_[port]) release(node);
    nodes_[port].clear();
}

bool ParameterInfoRegistry::setAccess(ParameterInfoNode* node, int32_t access) {
    if (node == nullptr || node->type == PARAMETER_INFO_CATEGORY) return false;
    std::unique_lock lock(mutex_);
    node->access = access;
    return true;
}

bool ParameterInfoRegistry::setIntMinimum(ParameterInfoNode* node, int32_t minimum) {
    if (node == nullptr || !isIntNode(node)) return false;
    std::unique_lock lock(mutex_);
    node->u.integer.minimum = minimum;
    return true;
}

bool ParameterInfoRegistry::setIntMaximum(ParameterInfoNode* node, int32_t maximum) {
    if (node == nullptr || !isIntNode(node)) return false;
    std::unique_lock lock(mutex_);
    node->u.integer.maximum = maximum;
    return true;
}

bool ParameterInfoRegistry::setDoubleMaximum(ParameterInfoNode* node, double maximum) {
    if (node == nullptr || node->type != PARAMETER_INFO_DOUBLE) return false;
    std::unique_lock lock(mutex_);
    node->u.floating.maximum = maximum;
    return true;
}

}  // namespace veko
