/*
 * Builds and keeps one tree of parameter nodes per port, with memory from that port's PortArena,
 * so resetting a port drops its nodes, texts and arrays together. Categories and parameters are
 * added until the port is marked finished; limits, access, enumeration entries and category SDK
 * names can still change afterwards. Each such change raises the port's generation, and changes
 * beyond limits and access raise its layout too, which tells holders of a kept document how stale
 * it is. A tree can also be packed into a position-independent PortImage and loaded into an empty
 * port by relocating its pointers. Writers take mutex_ exclusively, packing takes it shared, and
 * kept documents have their own mutex.
 */
#include "parameters/info/ParameterInfoRegistry.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <algorithm>
#include <cstddef>
#include <climits>
#include <functional>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veko {

// Everything of one port's nodes (nodes, texts, arrays) in a few large blocks, released in
// one step with the port. Replaced texts and outgrown child lists stay until then.
class PortArena {
public:
    // Null when no memory is left.
    void* allocate(size_t size, size_t alignment) noexcept {
        // An empty request still takes one byte, so that its address is not handed out again for
        // the next request.
        size = size == 0 ? 1 : size;
        // Rounds the fill level up to the alignment, a power of two: with used_ at 13 and
        // alignment 8, (13 + 7) & ~7 gives 16.
        size_t offset = (used_ + alignment - 1) & ~(alignment - 1);
        if (blocks_.empty() || offset + size > capacity_) {
            // A request larger than the usual block gets a block of its own size. The extra
            // alignment bytes leave room for moving its start forward in the new block.
            const size_t capacity = std::max(kBlockSize, size + alignment);
            try {
                // used_ and capacity_ are still untouched here, so when this throws the current
                // block can go on serving smaller requests.
                blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[capacity]));
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            capacity_ = capacity;
            used_ = 0;
            const auto base = reinterpret_cast<uintptr_t>(blocks_.back().get());
            // used_ and capacity_ describe the last block alone. Whatever was free in the block
            // before it stays unused until the arena goes.
            offset = ((base + alignment - 1) & ~(uintptr_t{alignment} - 1)) - base;
        }
        used_ = offset + size;
        return blocks_.back().get() + offset;
    }

    // The memory is filled with zero bytes and no constructor runs, so T must be a type for which
    // that is a valid value, such as the pointers and integers used here. A count of 0 still
    // yields room for one element, so null means failure and nothing else.
    template <typename T>
    T* allocateArray(size_t count) noexcept {  // value-initialised
        void* memory = allocate(sizeof(T) * (count == 0 ? 1 : count), alignof(T));
        if (memory == nullptr) return nullptr;
        std::memset(memory, 0, sizeof(T) * (count == 0 ? 1 : count));
        return static_cast<T*>(memory);
    }

private:
    static constexpr size_t kBlockSize = 64 * 1024;
    // Growth of the vector moves the owning pointers and not the blocks, so addresses already
    // handed out stay valid.
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

namespace {

// As tryCopyText, but a failed allocation throws.
char* tryCopyText(PortArena& arena, const char* text);
char* copyText(PortArena& arena, const char* text) {
    char* copy = tryCopyText(arena, text);
    // A null copy alone does not show a failure, because a null text gives a null copy as well;
    // hence the test of both.
    if (text != nullptr && copy == nullptr) throw std::bad_alloc();
    return copy;
}

// The port's own copy of a text; null stays null, and so does a copy that finds no memory.
char* tryCopyText(PortArena& arena, const char* text) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(arena.allocate(length, 1));
    if (copy != nullptr) std::memcpy(copy, text, length);
    return copy;
}

// Categories are refused here: they come in through addCategory, which links them as roots or
// children and fills no type part.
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
int32_t storeEntry(PortArena& arena, EnumerationPart& entries, size_t index, const EnumEntry& entry) {
    // Both texts are cleared before the copy, so a failure cannot leave the old name beside a new
    // value. A null name takes the same exit as a failed copy, and the stored value is then left
    // as it was.
    entries.entryNames[index] = nullptr;
    entries.entrySymbols[index] = nullptr;
    entries.entryNames[index] = tryCopyText(arena, entry.name);
    if (entries.entryNames[index] == nullptr) return FG_ERR_BUFFER_TOO_SMALL;
    entries.entryValues[index] = entry.value;
    // A symbol that cannot be stored leaves the entry without one.
    entries.entrySymbols[index] = tryCopyText(arena, entry.symbol);
    return 0;
}

bool isIntNode(const ParameterInfoNode* node) {
    return node->type == PARAMETER_INFO_INT || node->type == PARAMETER_INFO_SIGNED_INT;
}

// The type part of a new parameter node, by its type.
void fillTypePart(PortArena& arena, ParameterInfoNode& n, const NodeDescription& description) {
    switch (description.type) {
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_SIGNED_INT:
            n.u.integer.minimum = description.intLimits.minimum;
            n.u.integer.maximum = description.intLimits.maximum;
            n.u.integer.increment = description.intLimits.increment;
            break;
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_TRIPLE64:
            // Minimum, maximum and increment sit where the three values of type 12 do.
            n.u.triple64.first = description.uint64Limits.minimum;
            n.u.triple64.second = description.uint64Limits.maximum;
            n.u.triple64.third = description.uint64Limits.increment;
            break;
        case PARAMETER_INFO_DOUBLE:
            n.u.floating.minimum = description.doubleLimits.minimum;
            n.u.floating.maximum = description.doubleLimits.maximum;
            n.u.floating.increment = description.doubleLimits.increment;
            break;
        case PARAMETER_INFO_INT_ARRAY:
        case PARAMETER_INFO_INT_ARRAY_ALT:
            // Arrays have no place for an increment, so the one in the description is not stored;
            // the minimum is written a second time instead.
            n.u.intArray.minimum = description.intLimits.minimum;
            n.u.intArray.maximum = description.intLimits.maximum;
            n.u.intArray.elementCount = description.elementCount;
            n.u.intArray.minimumAgain = description.intLimits.minimum;
            break;
        case PARAMETER_INFO_DOUBLE_ARRAY:
            n.u.doubleArray.minimum = description.doubleLimits.minimum;
            n.u.doubleArray.maximum = description.doubleLimits.maximum;
            n.u.doubleArray.elementCount = description.elementCount;
            n.u.doubleArray.minimumAgain = description.doubleLimits.minimum;
            break;
        case PARAMETER_INFO_STRING: n.u.string.filter = copyText(arena, description.filter); break;
        case PARAMETER_INFO_ENUM: {
            // With no entries each array still has room for one element, so the three pointers are
            // non-null even when entryCount is 0.
            const size_t count = description.entries.size();
            // The count is stored only with all three arrays, so a failed allocation
            // leaves a node without entries.
            auto* names = arena.allocateArray<char*>(count);
            auto* values = arena.allocateArray<int32_t>(count);
            auto* symbols = arena.allocateArray<char*>(count);
            if (names == nullptr || values == nullptr || symbols == nullptr) throw std::bad_alloc();
            auto& entries = n.u.enumeration;
            entries.entryNames = names;
            entries.entryValues = values;
            entries.entrySymbols = symbols;
            entries.entryCount = static_cast<int32_t>(count);
            // The result is not looked at: an entry with a null name stays empty, with value 0
            // from the zeroed array, and the entries after it are still filled.
            for (size_t i = 0; i < count; ++i) storeEntry(arena, entries, i, description.entries[i]);
            break;
        }
        default: break;
    }
}


// Lays a port's nodes out in one block, texts and arrays beside their node; a pointer field
// holds its target's offset and its position is recorded for relocation.
class PortPacker {
public:
    std::vector<std::byte> bytes;
    // Offsets of the fields that hold a pointer. The list is also what tells a pointer to offset
    // 0, the first root, from a null field, since both are stored as zero.
    std::vector<uint32_t> slots;
    std::vector<std::pair<const ParameterInfoNode*, uint32_t>> placed;  // every node and its offset
    bool sound = true;  // false once a node would not survive the copy as it is
    // The keys view the registry's own texts and not the copies in bytes, which move when the
    // buffer grows. The registry must therefore stay locked while the packer is at work.
    std::unordered_map<std::string_view, size_t> texts;  // text -> offset of its copy

    // Returns an offset and not an address, because a later call may move the buffer. With 13
    // bytes used and alignment 8, the new part begins at 16 and bytes 13 to 15 stay zero.
    size_t reserve(size_t size, size_t alignment) {
        const size_t at = (bytes.size() + alignment - 1) & ~(alignment - 1);
        bytes.resize(at + size);  // zero-filled
        return at;
    }

    // Both arguments are offsets from the start of bytes. loadPort later adds the address of its
    // block to the stored value.
    void pointer(size_t slot, size_t target) {
        const uintptr_t value = target;
        std::memcpy(bytes.data() + slot, &value, sizeof value);
        slots.push_back(static_cast<uint32_t>(slot));
    }

    // Equal texts share one copy: the registry replaces a text, never writes into one.
    void text(size_t slot, const char* text) {
        // The field was zeroed in the copy, so leaving it out of slots keeps it null after
        // relocation.
        if (text == nullptr) return;
        // The offset 0 is a placeholder until the text is copied just below; a text met before
        // skips the copy and its first offset is used again.
        const auto [kept, added] = texts.try_emplace(text, 0);
        if (added) {
            const size_t length = kept->first.size() + 1;
            kept->second = reserve(length, 1);
            std::memcpy(bytes.data() + kept->second, text, length);
        }
        pointer(slot, kept->second);
    }

    // The node and everything below it; returns the node's offset.
    size_t node(const ParameterInfoNode& n, int32_t port, int32_t depthLimit) {
        if (n.port != port || depthLimit < 0) sound = false;
        const size_t at = reserve(sizeof(ParameterInfoNode), alignof(ParameterInfoNode));
        placed.emplace_back(&n, static_cast<uint32_t>(at));
        ParameterInfoNode copy = n;
        // The source's addresses are cleared so that none of them ends up in the image; fields
        // with a target are filled again below as offsets. A pointer added to ParameterInfoNode
        // has to be cleared here or in the switch, and written again after the copy.
        copy.name = copy.sdkName = copy.parentName = copy.unit = nullptr;
        copy.next = copy.previous = nullptr;  // the root list is linked by the caller
        switch (n.type) {
            case PARAMETER_INFO_CATEGORY: copy.u.category.children = nullptr; break;
            case PARAMETER_INFO_ENUM:
                copy.u.enumeration.entryNames = copy.u.enumeration.entrySymbols = nullptr;
                copy.u.enumeration.entryValues = nullptr;
                break;
            case PARAMETER_INFO_STRING: copy.u.string.filter = nullptr; break;
            default: break;
        }
        // The node goes into the buffer before its texts and children are placed, because
        // pointer() writes into these bytes and a later copy would overwrite the offsets.
        std::memcpy(bytes.data() + at, &copy, sizeof copy);
        text(at + offsetof(ParameterInfoNode, name), n.name);
        text(at + offsetof(ParameterInfoNode, sdkName), n.sdkName);
        text(at + offsetof(ParameterInfoNode, parentName), n.parentName);
        text(at + offsetof(ParameterInfoNode, unit), n.unit);
        switch (n.type) {
            case PARAMETER_INFO_CATEGORY: children(at, n, port, depthLimit); break;
            case PARAMETER_INFO_ENUM: entries(at, n); break;
            case PARAMETER_INFO_STRING:
                text(at + offsetof(ParameterInfoNode, u.string.filter), n.u.string.filter);
                break;
            default: break;
        }
        return at;
    }

private:
    void children(size_t at, const ParameterInfoNode& n, int32_t port, int32_t depthLimit) {
        const auto& category = n.u.category;
        if (category.children == nullptr) return;
        const auto count = static_cast<size_t>(std::max(category.childCount, 0));
        // The room the registry gave the list, so that a child added after the copy fits as it
        // would in the original.
        const size_t room = std::bit_ceil(std::max<size_t>(count, 1));
        const size_t list = reserve(sizeof(ParameterInfoNode*) * room, alignof(ParameterInfoNode*));
        pointer(at + offsetof(ParameterInfoNode, u.category.children), list);
        for (size_t i = 0; i < count; ++i) {
            const ParameterInfoNode* child = category.children[i];
            // Only roots are linked through next and previous. A child with such a link does not
            // have the form attach() gives it, so the tree is not packed.
            if (child == nullptr || child->next != nullptr || child->previous != nullptr) {
                sound = false;
                continue;
            }
            // The child is packed before its slot is written. That may move the buffer, but list
            // is an offset and still names the right place.
            pointer(list + i * sizeof(ParameterInfoNode*), node(*child, port, depthLimit - 1));
        }
    }

    void entries(size_t at, const ParameterInfoNode& n) {
        const auto& e = n.u.enumeration;
        if (e.entryNames == nullptr || e.entryValues == nullptr || e.entrySymbols == nullptr) {
            // Three null arrays are a valid node without entries. A mixture of null and non-null
            // arrays marks the tree as unfit, and packPort then returns an empty image.
            sound = sound && e.entryNames == nullptr && e.entryValues == nullptr && e.entrySymbols == nullptr;
            return;
        }
        const auto count = static_cast<size_t>(std::max(e.entryCount, 0));
        const size_t room = std::max<size_t>(count, 1);  // as the registry allocates them
        const size_t names = reserve(sizeof(char*) * room, alignof(char*));
        const size_t values = reserve(sizeof(int32_t) * room, alignof(int32_t));
        const size_t symbols = reserve(sizeof(char*) * room, alignof(char*));
        pointer(at + offsetof(ParameterInfoNode, u.enumeration.entryNames), names);
        pointer(at + offsetof(ParameterInfoNode, u.enumeration.entryValues), values);
        pointer(at + offsetof(ParameterInfoNode, u.enumeration.entrySymbols), symbols);
        // Values contain no pointers and are copied in one piece; names and symbols need a slot
        // for each text.
        if (count > 0) std::memcpy(bytes.data() + values, e.entryValues, sizeof(int32_t) * count);
        for (size_t i = 0; i < count; ++i) {
            text(names + i * sizeof(char*), e.entryNames[i]);
            text(symbols + i * sizeof(char*), e.entrySymbols[i]);
        }
    }
};

// Deeper than any tree the registry builds: a cycle stops here instead of exhausting the stack.
constexpr int32_t kDepthLimit = 64;

}  // namespace

// A negative count becomes 0, so port checks fail for whatever number is passed. The sizes are
// taken from portCount_, which must therefore be declared before the members that use it. The
// counters start at 0.
ParameterInfoRegistry::ParameterInfoRegistry(int32_t portCount)
    : portCount_(portCount < 0 ? 0 : portCount),
      roots_(static_cast<size_t>(portCount_), nullptr),
      arenas_(static_cast<size_t>(portCount_)),
      finished_(static_cast<size_t>(portCount_), false),
      generations_(std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(portCount_))),
      layouts_(std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(portCount_))),
      documents_(static_cast<size_t>(portCount_)) {}

// Defined here because PortArena is a complete type only in this source, and destroying the arenas
// needs its definition.
ParameterInfoRegistry::~ParameterInfoRegistry() = default;

// Creates the arena on first use, also after releasePort has dropped the old one. The caller must
// have checked the port and must hold mutex_ exclusively.
PortArena& ParameterInfoRegistry::arena(int32_t port) {
    auto& arena = arenas_[static_cast<size_t>(port)];
    if (arena == nullptr) arena = std::make_unique<PortArena>();
    return *arena;
}

ParameterInfoNode* ParameterInfoRegistry::newNode(int32_t port) {
    void* memory = arena(port).allocate(sizeof(ParameterInfoNode), alignof(ParameterInfoNode));
    if (memory == nullptr) throw std::bad_alloc();
    // The braces set the fields to null or zero, which the callers rely on for depth, links and
    // child counts. No destructor runs for a node, as its memory goes with the arena, so the type
    // must not own anything.
    return new (memory) ParameterInfoNode{};
}

// Reads finished_ without locking, so the caller must hold mutex_.
bool ParameterInfoRegistry::acceptsNodes(int32_t port) const {
    return port >= 0 && port < portCount_ && !finished_[static_cast<size_t>(port)];
}

ParameterInfoNode* ParameterInfoRegistry::addCategory(int32_t port, ParameterInfoNode* parent, const char* name) {
    std::unique_lock lock(mutex_);
    if (!acceptsNodes(port)) return nullptr;
    if (parent != nullptr && (parent->type != PARAMETER_INFO_CATEGORY || parent->port != port)) return nullptr;
    auto* node = newNode(port);
    changed(port);
    node->type = PARAMETER_INFO_CATEGORY;
    node->port = port;
    node->name = copyText(arena(port), name);
    if (parent == nullptr) {
        // New roots go to the front. After adding A and then B, the port's root is B, B.next is A
        // and A.previous is B. packPort expects this form and refuses a first root that has a
        // previous one.
        ParameterInfoNode*& root = roots_[static_cast<size_t>(port)];
        if (root != nullptr) {
            root->previous = node;
            node->next = root;
        }
        root = node;
        return node;
    }
    node->depth = parent->depth + 1;
    node->parentName = copyText(arena(port), parent->name);
    attach(arena(port), parent, node);
    return node;
}

ParameterInfoNode* ParameterInfoRegistry::add(ParameterInfoNode* parent, const NodeDescription& description) {
    if (!isParameterType(description.type)) return nullptr;
    std::unique_lock lock(mutex_);
    if (!acceptsNodes(description.port) || parent == nullptr) return nullptr;
    // A parameter under a parameter would overwrite the parent's limits with a child list.
    if (parent->type != PARAMETER_INFO_CATEGORY || parent->port != description.port) return nullptr;
    PortArena& texts = arena(description.port);
    auto* node = newNode(description.port);
    changed(description.port);
    node->type = description.type;
    node->name = copyText(texts, description.name);
    node->sdkName = copyText(texts, description.sdkName);
    node->unit = copyText(texts, description.unit);
    node->access = static_cast<int32_t>(description.access);
    node->visibility = static_cast<int32_t>(description.visibility);
    node->exported = description.exported;
    node->id = description.id;
    node->port = description.port;
    fillTypePart(texts, *node, description);
    // Attached last: if copying a text throws, the half-filled node is not reachable from the tree
    // and just occupies its arena until the port is released.
    attach(texts, parent, node);
    return node;
}

void ParameterInfoRegistry::attach(PortArena& arena, ParameterInfoNode* parent, ParameterInfoNode* child) {
    auto& category = parent->u.category;
    const int32_t count = category.childCount + 1;
    // The array's room is the power of two at or above the count, so it grows only when the
    // count passes one; allocated first: a failed allocation leaves the parent as it was.
    if (category.childCount == 0 || std::has_single_bit(static_cast<uint32_t>(category.childCount))) {
        // With 4 children, a power of two, the fifth gets an array for bit_ceil(5) = 8; the sixth
        // to eighth then fit without allocating. The old array stays in the arena, so the memory
        // behind an earlier children pointer lives as long as the port.
        auto** children = arena.allocateArray<ParameterInfoNode*>(std::bit_ceil(static_cast<size_t>(count)));
        if (children == nullptr) throw std::bad_alloc();
        for (int32_t i = 0; i < category.childCount; ++i) children[i] = category.children[i];
        category.children = children;
    }
    // nextChildIndex and childCount rise together here, so the index is also the child's position
    // in the array.
    child->index = category.nextChildIndex++;
    category.children[child->index] = child;
    category.childCount = count;
}

// Replaces an entry but cannot add one: the index must lie below the count given when the node was
// created. It also works on a finished port, and it raises the layout, because entry texts are
// more than limits or access.
int32_t ParameterInfoRegistry::setEnumEntry(ParameterInfoNode* node, int32_t index, const char* name,
                                            int32_t value, const char* symbol) {
    std::unique_lock lock(mutex_);
    if (node == nullptr || node->type != PARAMETER_INFO_ENUM) return FG_ERR_INVALID;
    auto& entries = node->u.enumeration;
    if (index < 0 || index >= entries.entryCount) return FG_ERR_INVALID;
    changed(node->port);
    if (node->port < 0 || node->port >= portCount_) return FG_ERR_INVALID;  // not a node of this registry
    return storeEntry(arena(node->port), entries, static_cast<size_t>(index), {name, value, symbol});
}

void ParameterInfoRegistry::setCategorySdkName(ParameterInfoNode* category, const char* sdkName) {
    std::unique_lock lock(mutex_);
    if (category == nullptr || category->type != PARAMETER_INFO_CATEGORY) return;
    if (category->port < 0 || category->port >= portCount_) return;  // not a node of this registry
    changed(category->port);
    // Cleared first, so that a copy that throws leaves no name instead of the outdated one.
    // Passing null removes the name.
    category->sdkName = nullptr;
    category->sdkName = copyText(arena(category->port), sdkName);
}

ParameterInfoNode* ParameterInfoRegistry::rootNode(int32_t port) const {
    // Roots are set while the tree is built, before anyone can read them.
    if (port < 0 || port >= portCount_) return nullptr;
    return roots_[static_cast<size_t>(port)];
}

// Walks the roots alone: null gives the newest one, passing each result back gives the one added
// before it, and null ends the walk. Children are reached through their category.
ParameterInfoNode* ParameterInfoRegistry::nextNode(const ParameterInfoNode* node, int32_t port) const {
    if (port < 0 || port >= portCount_) return nullptr;
    return node == nullptr ? roots_[static_cast<size_t>(port)] : node->next;
}

void ParameterInfoRegistry::setPortFinished(int32_t port) {
    std::unique_lock lock(mutex_);
    if (port >= 0 && port < portCount_) {
        finished_[static_cast<size_t>(port)] = true;
        changed(port);
    }
}

// Node pointers handed out for this port are invalid afterwards. The counters go on rising instead
// of restarting, so a document kept from the old tree, which stays in documents_, does not match
// the new tree's generation. The port accepts nodes again, or an image through loadPort.
void ParameterInfoRegistry::resetPort(int32_t port) {
    std::unique_lock lock(mutex_);
    if (port < 0 || port >= portCount_) return;
    changed(port);
    releasePort(static_cast<size_t>(port));
    roots_[static_cast<size_t>(port)] = nullptr;
    finished_[static_cast<size_t>(port)] = false;
}

bool PortImage::sameNodesAs(const PortImage& other) const {
    // The slots must be compared as well as the bytes, because a null field and a pointer to
    // offset 0 look the same in the bytes. The change count is left out: equal trees may have been
    // reached by different numbers of changes.
    return size_ == other.size_ && slots_ == other.slots_ &&
           (size_ == 0 || std::memcmp(bytes_.get(), other.bytes_.get(), size_) == 0);
}

// On success, offsets[i] is the place of marked[i] in the image; a node marked twice gets the same
// offset twice. An empty image reports failure, and offsets may then be partly written. The shared
// lock keeps writers out until the image is complete.
PortImage ParameterInfoRegistry::packPort(int32_t port, std::span<const ParameterInfoNode* const> marked,
                                         std::span<uint32_t> offsets) const {
    std::shared_lock lock(mutex_);
    if (port < 0 || port >= portCount_ || marked.size() != offsets.size()) return {};
    const ParameterInfoNode* newest = roots_[static_cast<size_t>(port)];
    if (newest == nullptr || newest->previous != nullptr) return {};
    PortPacker packer;
    size_t previous = 0;
    size_t roots = 0;
    for (const ParameterInfoNode* root = newest; root != nullptr; root = root->next) {
        if (++roots > 1000000) return {};  // a cycle in the root list
        // The newest root is packed first and so lies at offset 0, where loadPort looks for it.
        const size_t at = packer.node(*root, port, kDepthLimit);
        if (roots > 1) {
            // The packer cleared the links between roots, so each neighbouring pair is joined
            // again in both directions once the offsets of both are known.
            packer.pointer(previous + offsetof(ParameterInfoNode, next), at);
            packer.pointer(at + offsetof(ParameterInfoNode, previous), previous);
        }
        previous = at;
    }
    // Slots and node offsets are kept in 32 bits, so a larger image could not be addressed by
    // them.
    if (!packer.sound || packer.bytes.size() > UINT32_MAX) return {};
    const auto byNode = [](const auto& a, const auto& b) {
        // The nodes may lie in different arena blocks, and std::less orders such pointers reliably
        // where the plain operator promises nothing.
        return std::less<const ParameterInfoNode*>()(a.first, b.first);
    };
    std::sort(packer.placed.begin(), packer.placed.end(), byNode);
    for (size_t i = 0; i < marked.size(); ++i) {
        const auto found = std::lower_bound(packer.placed.begin(), packer.placed.end(),
                                            std::pair<const ParameterInfoNode*, uint32_t>{marked[i], 0}, byNode);
        // A marked pointer that is null or not part of this port's tree makes the whole call fail.
        if (found == packer.placed.end() || found->first != marked[i]) return {};
        offsets[i] = found->second;
    }
    PortImage image;
    image.size_ = packer.bytes.size();
    image.bytes_ = std::make_unique<std::byte[]>(image.size_);
    std::memcpy(image.bytes_.get(), packer.bytes.data(), image.size_);
    std::sort(packer.slots.begin(), packer.slots.end());  // relocated front to back
    image.slots_ = std::move(packer.slots);
    // Matches the packed nodes exactly: changed() is called under the exclusive lock, which cannot
    // be held while this shared one is.
    image.changes_ = generation(port);
    return image;
}

// Needs a port that has no roots and is not finished; otherwise the result is empty, while lack of
// memory throws. The nodes keep the port number they were packed with.
PortCopy ParameterInfoRegistry::loadPort(int32_t port, const PortImage& image) {
    std::unique_lock lock(mutex_);
    if (image.empty() || !acceptsNodes(port) || roots_[static_cast<size_t>(port)] != nullptr) return {};
    // Offsets in the image are aligned relative to its start, so the block has to begin at the
    // strictest fundamental alignment for the nodes and arrays in it to be aligned too.
    auto* base = static_cast<std::byte*>(arena(port).allocate(image.size_, alignof(std::max_align_t)));
    if (base == nullptr) throw std::bad_alloc();
    std::memcpy(base, image.bytes_.get(), image.size_);
    const auto origin = reinterpret_cast<uintptr_t>(base);
    for (const uint32_t slot : image.slots_) {
        uintptr_t value = 0;
        std::memcpy(&value, base + slot, sizeof value);
        // Turns an offset into an address: a slot holding 96 in a block at 0x1000 becomes 0x1060.
        // Null fields have no slot and stay null.
        value += origin;
        std::memcpy(base + slot, &value, sizeof value);
    }
    roots_[static_cast<size_t>(port)] = reinterpret_cast<ParameterInfoNode*>(base);
    // Counts the changes behind the image as if they had been made here: a port at 0 that loads an
    // image with 40 changes ends at 40.
    generations_[static_cast<size_t>(port)].fetch_add(image.changes_, std::memory_order_release);
    layouts_[static_cast<size_t>(port)].fetch_add(1, std::memory_order_release);
    // Adding an offset obtained from packPort to this base gives the copy of the node that was
    // marked there.
    return {base};
}

void ParameterInfoRegistry::releasePort(size_t port) { arenas_[port].reset(); }

bool ParameterInfoRegistry::setAccess(ParameterInfoNode* node, int32_t access) {
    if (node == nullptr || node->type == PARAMETER_INFO_CATEGORY) return false;
    std::unique_lock lock(mutex_);
    node->access = access;
    // The second argument marks a change of access or limits: the generation rises and the layout
    // stays, so a kept document needs just those parts written anew.
    changed(node->port, true);
    return true;
}

// Stores the value as given; a maximum that is now below it is not moved.
bool ParameterInfoRegistry::setIntMinimum(ParameterInfoNode* node, int32_t minimum) {
    if (node == nullptr || !isIntNode(node)) return false;
    std::unique_lock lock(mutex_);
    node->u.integer.minimum = minimum;
    changed(node->port, true);
    return true;
}

bool ParameterInfoRegistry::setIntMaximum(ParameterInfoNode* node, int32_t maximum, bool atLeastMinimum) {
    if (node == nullptr || !isIntNode(node)) return false;
    std::unique_lock lock(mutex_);
    // With a minimum of 10, a maximum of 4 is stored as 10 when atLeastMinimum is set, and as 4
    // when it is not.
    node->u.integer.maximum = atLeastMinimum ? std::max(maximum, node->u.integer.minimum) : maximum;
    changed(node->port, true);
    return true;
}

bool ParameterInfoRegistry::setDoubleMaximum(ParameterInfoNode* node, double maximum) {
    if (node == nullptr || node->type != PARAMETER_INFO_DOUBLE) return false;
    std::unique_lock lock(mutex_);
    node->u.floating.maximum = maximum;
    changed(node->port, true);
    return true;
}

// Adding a node takes generation 5 and layout 3 to 6 and 4; a following setAccess takes them to 7
// and 4. An unchanged layout under a new generation thus means that limits or access alone have
// changed. Callers hold mutex_ exclusively.
void ParameterInfoRegistry::changed(int32_t port, bool limit) {
    const auto grow = [&](size_t p) {
        generations_[p].fetch_add(1, std::memory_order_release);
        if (!limit) layouts_[p].fetch_add(1, std::memory_order_release);
    };
    if (port >= 0 && port < portCount_) return grow(static_cast<size_t>(port));
    // A node that names no port of this registry: every port's document is suspect.
    for (size_t p = 0; p < static_cast<size_t>(portCount_); ++p) grow(p);
}

// Takes no lock, so packPort can call it while holding mutex_. An unknown port gives 0, the same
// as one that was never changed.
uint64_t ParameterInfoRegistry::generation(int32_t port) const {
    if (port < 0 || port >= portCount_) return 0;
    return generations_[static_cast<size_t>(port)].load(std::memory_order_acquire);
}

uint64_t ParameterInfoRegistry::layout(int32_t port) const {
    if (port < 0 || port >= portCount_) return 0;
    return layouts_[static_cast<size_t>(port)].load(std::memory_order_acquire);
}

// The caller gets shared ownership, so the document stays alive even when keepDocument replaces it
// right afterwards.
std::shared_ptr<const PortDocument> ParameterInfoRegistry::lastDocument(int32_t port) const {
    if (port < 0 || port >= portCount_) return nullptr;
    std::lock_guard lock(documentMutex_);
    return documents_[static_cast<size_t>(port)];
}

void ParameterInfoRegistry::keepDocument(int32_t port, std::shared_ptr<const PortDocument> document) {
    if (port < 0 || port >= portCount_ || document == nullptr) return;
    std::shared_ptr<const PortDocument> replaced;  // released outside the lock
    // Declared after replaced, so it is destroyed first: the mutex is free before the old document
    // may be deleted.
    std::lock_guard lock(documentMutex_);
    auto& kept = documents_[static_cast<size_t>(port)];
    // Builders may finish out of order. With generation 7 kept, a late document of generation 6 is
    // dropped, while another of generation 7 takes its place.
    if (kept != nullptr && kept->generation > document->generation) return;
    replaced = std::exchange(kept, std::move(document));
}

}  // namespace veko
