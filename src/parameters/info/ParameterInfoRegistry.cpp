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

bool isIntNode(const ParameterInfoNode* node) {
    return node->type == PARAMETER_INFO_INT || node->type == PARAMETER_INFO_SIGNED_INT;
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

template <typename Fill>
ParameterInfoNode* ParameterInfoRegistry::createParameter(int32_t type, ParameterInfoNode* parent, const char* name,
                                                          const char* sdkName, const CommonTail& tail, Fill fill) {
    std::unique_lock lock(mutex_);
    if (!acceptsNodes(tail.port) || parent == nullptr) return nullptr;
    // A parameter under a parameter would overwrite the parent's limits with a child list.
    if (parent->type != PARAMETER_INFO_CATEGORY || parent->port != tail.port) return nullptr;
    auto* node = new ParameterInfoNode{};
    nodes_[static_cast<size_t>(tail.port)].push_back(node);
    node->type = type;
    node->name = copyText(name);
    node->sdkName = copyText(sdkName);
    node->unit = copyText(tail.unit);
    node->access = tail.access;
    node->visibility = tail.visibility;
    node->exported = tail.exported;
    node->id = tail.id;
    node->port = tail.port;
    fill(*node);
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

namespace {

auto intLimits(int32_t minimum, int32_t maximum, int32_t increment) {
    return [=](ParameterInfoNode& n) {
        n.u.integer.minimum = minimum;
        n.u.integer.maximum = maximum;
        n.u.integer.increment = increment;
    };
}

auto intArrayLimits(int32_t elementCount, int32_t minimum, int32_t maximum) {
    return [=](ParameterInfoNode& n) {
        n.u.intArray.minimum = minimum;
        n.u.intArray.maximum = maximum;
        n.u.intArray.elementCount = elementCount;
        n.u.intArray.minimumAgain = minimum;
    };
}

auto triple64(uint64_t first, uint64_t second, uint64_t third) {
    return [=](ParameterInfoNode& n) {
        n.u.triple64.first = first;
        n.u.triple64.second = second;
        n.u.triple64.third = third;
    };
}

}  // namespace

ParameterInfoNode* ParameterInfoRegistry::addIntParameter(ParameterInfoNode* parent, const char* name,
                                                          const char* sdkName, int32_t minimum, int32_t maximum,
                                                          int32_t increment, int32_t access, int32_t visibility,
                                                          int32_t exported, const char* unit, int32_t id,
                                                          int32_t port) {
    return createParameter(PARAMETER_INFO_INT, parent, name, sdkName, {access, visibility, exported, unit, id, port},
                           intLimits(minimum, maximum, increment));
}

ParameterInfoNode* ParameterInfoRegistry::addSignedIntParameter(ParameterInfoNode* parent, const char* name,
                                                                const char* sdkName, int32_t minimum,
                                                                int32_t maximum, int32_t increment, int32_t access,
                                                                int32_t visibility, int32_t exported,
                                                                const char* unit, int32_t id, int32_t port) {
    return createParameter(PARAMETER_INFO_SIGNED_INT, parent, name, sdkName,
                           {access, visibility, exported, unit, id, port}, intLimits(minimum, maximum, increment));
}

ParameterInfoNode* ParameterInfoRegistry::addUInt64Parameter(ParameterInfoNode* parent, const char* name,
                                                             const char* sdkName, uint64_t minimum, uint64_t maximum,
                                                             uint64_t increment, int32_t access, int32_t visibility,
                                                             int32_t exported, const char* unit, int32_t id,
                                                             int32_t port) {
    // Minimum, maximum and increment sit where the three values of type 12 do.
    return createParameter(PARAMETER_INFO_UINT64, parent, name, sdkName,
                           {access, visibility, exported, unit, id, port}, triple64(minimum, maximum, increment));
}

ParameterInfoNode* ParameterInfoRegistry::addType12Parameter(ParameterInfoNode* parent, const char* name,
                                                             const char* sdkName, uint64_t first, uint64_t second,
                                                             uint64_t third, int32_t access, int32_t visibility,
                                                             int32_t exported, const char* unit, int32_t id,
                                                             int32_t port) {
    return createParameter(PARAMETER_INFO_TRIPLE64, parent, name, sdkName,
                           {access, visibility, exported, unit, id, port}, triple64(first, second, third));
}

ParameterInfoNode* ParameterInfoRegistry::addDoubleParameter(ParameterInfoNode* parent, const char* name,
                                                             const char* sdkName, double minimum, double maximum,
                                                             double increment, int32_t access, int32_t visibility,
                                                             int32_t exported, const char* unit, int32_t id,
                                                             int32_t port) {
    return createParameter(PARAMETER_INFO_DOUBLE, parent, name, sdkName, {access, visibility, exported, unit, id, port},
                           [=](ParameterInfoNode& n) {
                               n.u.floating.minimum = minimum;
                               n.u.floating.maximum = maximum;
                               n.u.floating.increment = increment;
                           });
}

ParameterInfoNode* ParameterInfoRegistry::addEnumParameter(ParameterInfoNode* parent, const char* name,
                                                           const char* sdkName, int32_t entryCount, int32_t access,
                                                           int32_t visibility, int32_t exported, const char* unit,
                                                           int32_t id, int32_t port) {
    return createParameter(PARAMETER_INFO_ENUM, parent, name, sdkName, {access, visibility, exported, unit, id, port},
                           [=](ParameterInfoNode& n) {
                               const size_t count = entryCount > 0 ? static_cast<size_t>(entryCount) : 0;
                               // The count is stored only with all three arrays, so a failed
                               // allocation leaves a node that releases cleanly.
                               auto names = std::make_unique<char*[]>(count);
                               auto values = std::make_unique<int32_t[]>(count);
                               auto symbols = std::make_unique<char*[]>(count);
                               auto& entries = n.u.enumeration;
                               entries.entryNames = names.release();
                               entries.entryValues = values.release();
                               entries.entrySymbols = symbols.release();
                               entries.entryCount = static_cast<int32_t>(count);
                           });
}

ParameterInfoNode* ParameterInfoRegistry::addStringParameter(ParameterInfoNode* parent, const char* name,
                                                             const char* sdkName, const char* filter,
                                                             int32_t access, int32_t visibility, int32_t exported,
                                                             const char* unit, int32_t id, int32_t port) {
    return createParameter(PARAMETER_INFO_STRING, parent, name, sdkName, {access, visibility, exported, unit, id, port},
                           [=](ParameterInfoNode& n) { n.u.string.filter = copyText(filter); });
}

ParameterInfoNode* ParameterInfoRegistry::addIntArrayParameter(ParameterInfoNode* parent, const char* name,
                                                               const char* sdkName, int32_t elementCount,
                                                               int32_t minimum, int32_t maximum, int32_t access,
                                                               int32_t visibility, int32_t exported,
                                                               const char* unit, int32_t id, int32_t port) {
    return createParameter(PARAMETER_INFO_INT_ARRAY, parent, name, sdkName,
                           {access, visibility, exported, unit, id, port},
                           intArrayLimits(elementCount, minimum, maximum));
}

ParameterInfoNode* ParameterInfoRegistry::addType13Parameter(ParameterInfoNode* parent, const char* name,
                                                             const char* sdkName, int32_t elementCount,
                                                             int32_t minimum, int32_t maximum, int32_t access,
                                                             int32_t visibility, int32_t exported, const char* unit,
                                                             int32_t id, int32_t port) {
    return createParameter(PARAMETER_INFO_INT_ARRAY_ALT, parent, name, sdkName,
                           {access, visibility, exported, unit, id, port},
                           intArrayLimits(elementCount, minimum, maximum));
}

ParameterInfoNode* ParameterInfoRegistry::addDoubleArrayParameter(ParameterInfoNode* parent, const char* name,
                                                                  const char* sdkName, int32_t elementCount,
                                                                  double minimum, double maximum, int32_t access,
                                                                  int32_t visibility, int32_t exported,
                                                                  const char* unit, int32_t id, int32_t port) {
    return createParameter(PARAMETER_INFO_DOUBLE_ARRAY, parent, name, sdkName,
                           {access, visibility, exported, unit, id, port}, [=](ParameterInfoNode& n) {
                               n.u.doubleArray.minimum = minimum;
                               n.u.doubleArray.maximum = maximum;
                               n.u.doubleArray.elementCount = elementCount;
                               n.u.doubleArray.minimumAgain = minimum;
                           });
}

int32_t ParameterInfoRegistry::setEnumEntry(ParameterInfoNode* node, int32_t index, const char* name,
                                            int32_t value, const char* symbol) {
    std::unique_lock lock(mutex_);
    if (node == nullptr || node->type != PARAMETER_INFO_ENUM) return FG_ERR_INVALID;
    auto& entries = node->u.enumeration;
    if (index < 0 || index >= entries.entryCount) return FG_ERR_INVALID;
    delete[] entries.entryNames[index];
    delete[] entries.entrySymbols[index];
    entries.entryNames[index] = nullptr;
    entries.entrySymbols[index] = nullptr;
    entries.entryNames[index] = tryCopyText(name);
    if (entries.entryNames[index] == nullptr) return FG_ERR_BUFFER_TOO_SMALL;
    entries.entryValues[index] = value;
    // A symbol that cannot be stored leaves the entry without one.
    entries.entrySymbols[index] = tryCopyText(symbol);
    return 0;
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
