// Per-port forest of parameter-information nodes, filled on first use after a start and read by the
// exports, the XML writer and the limit updaters.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

#include "veko/fg_types.h"

namespace veko {

// Access flags of a parameter node: bit 0 readable, bit 1 writable; bit 2 is carried to
// the application, not interpreted here.
enum class Access : int32_t { ReadOnly = 1, ReadWrite = 3, Full = 7 };

// Visibility of a parameter node: carried to the application, not interpreted here.
enum class Visibility : int32_t { Basic = 1, Expert = 2 };

template <typename T>
struct NumericLimits {
    T minimum{};
    T maximum{};
    T increment{};
};

struct EnumEntry {
    const char* name = nullptr;  // display text; an entry without one stays empty
    int32_t value = 0;
    const char* symbol = nullptr;
};

// Everything a parameter node is made from. Fields in declaration order, so that a
// designated initialiser names only what differs from the defaults; the registry copies
// every text and entry.
struct NodeDescription {
    ParameterInfoNodeType type = PARAMETER_INFO_INT;
    const char* name = nullptr;     // display name
    const char* sdkName = nullptr;
    int32_t id = 0;                 // SDK id
    int32_t port = 0;
    Access access = Access::Full;
    Visibility visibility = Visibility::Basic;
    int32_t exported = 1;
    const char* unit = nullptr;
    NumericLimits<int32_t> intLimits{};        // int, signed int; minimum and maximum of the int arrays
    NumericLimits<uint64_t> uint64Limits{};    // uint64; first, second, third of type 12
    NumericLimits<double> doubleLimits{};      // double; minimum and maximum of the double array
    int32_t elementCount = 0;                  // arrays
    std::span<const EnumEntry> entries{};      // enumeration
    const char* filter = nullptr;              // string
};

// A part of a port's document that shows a value a set call may change (a limit, an access
// mode, whether a copied node is written at all), so that a later document rewrites these
// parts alone while the port's layout stands.
struct DocumentField {
    const ParameterInfoNode* node = nullptr;
    uint64_t shown = 0;   // the value the text shows, in the writer's terms
    uint32_t offset = 0;  // in the document's text
    uint32_t length = 0;
    uint8_t kind = 0;     // the writer's
};

// A port's GenApi document as built at one generation of the port's tree, with the lines
// the build logged (logged again whenever the document is handed out).
struct PortDocument {
    uint64_t generation = 0;
    uint64_t layout = 0;  // the port's layout when built
    std::string appletName;
    std::string text;
    std::vector<std::string> notes;
    std::vector<DocumentField> fields;  // in text order
};

class PortArena;

// A port's nodes packed into one block whose internal pointers hold offsets from the block's
// start, so that loading a copy is one allocation, one copy and a pass over the pointer slots.
class PortImage {
public:
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    // The same nodes, texts and layout (the generation aside): two ports packed alike hold
    // equal trees.
    bool sameNodesAs(const PortImage& other) const;

private:
    friend class ParameterInfoRegistry;
    std::unique_ptr<std::byte[]> bytes_;
    size_t size_ = 0;
    std::vector<uint32_t> slots_;  // positions of the non-null pointers
    uint64_t changes_ = 0;         // the port's generation when packed
    // The newest root opens the block.
};

// A loaded copy of a port image: turns the offsets the packing reported into nodes.
struct PortCopy {
    std::byte* base = nullptr;  // null: nothing was loaded
    ParameterInfoNode* node(uint32_t offset) const { return reinterpret_cast<ParameterInfoNode*>(base + offset); }
};

class ParameterInfoRegistry {
public:
    explicit ParameterInfoRegistry(int32_t portCount);
    ~ParameterInfoRegistry();
    ParameterInfoRegistry(const ParameterInfoRegistry&) = delete;
    ParameterInfoRegistry& operator=(const ParameterInfoRegistry&) = delete;

    int32_t portCount() const { return portCount_; }

    // Builders: each copies its texts and returns the new node, or null without creating
    // anything for a port out of range or finished, a missing parent or a parent that is
    // not a category of the same port.
    ParameterInfoNode* addCategory(int32_t port, ParameterInfoNode* parent, const char* name);
    // A parameter node of any type but a category; null for a type the tree does not know.
    ParameterInfoNode* add(ParameterInfoNode* parent, const NodeDescription& description);

    // 0; -500 when the name cannot be stored; -2070 for an index outside the node's
    // entries or a node that is not an enumeration.
    int32_t setEnumEntry(ParameterInfoNode* node, int32_t index, const char* name, int32_t value,
                         const char* symbol);

    // Gives a category an SDK name of its own (a copy, released with the node).
    void setCategorySdkName(ParameterInfoNode* category, const char* sdkName);

    // The port's newest root category, or null (no root, or port out of range).
    ParameterInfoNode* rootNode(int32_t port) const;
    // Null for a port out of range; the port's newest root for a null node; else the node's next.
    ParameterInfoNode* nextNode(const ParameterInfoNode* node, int32_t port) const;
    void setPortFinished(int32_t port);
    void resetPort(int32_t port);

    // Packs the port's nodes as they are now; the image is empty when the port has none or
    // holds a node that is not its own. `offsets` receives the position of each of `marked`
    // in the block (nodes of the port; a node not in the tree leaves the image empty).
    PortImage packPort(int32_t port, std::span<const ParameterInfoNode* const> marked,
                       std::span<uint32_t> offsets) const;
    // Gives an empty, unfinished port a copy of the image, with the generation the packed port
    // had; nothing (a null base) for another port or an empty image. Throws std::bad_alloc.
    PortCopy loadPort(int32_t port, const PortImage& image);

    // Changes after start (set path, limit updaters, design metadata). They take the
    // registry's lock, which the XML writer holds while it reads, so a reader never sees a
    // half-written value. A null node or a node of another kind is left alone (false).
    bool setAccess(ParameterInfoNode* node, int32_t access);
    bool setAccess(ParameterInfoNode* node, Access access) { return setAccess(node, static_cast<int32_t>(access)); }
    bool setIntMinimum(ParameterInfoNode* node, int32_t minimum);  // types 1 and 11
    // Types 1 and 11. `atLeastMinimum`: a maximum computed from other settings; below the
    // node's minimum (compared signed) they leave no room, and the minimum is published.
    bool setIntMaximum(ParameterInfoNode* node, int32_t maximum, bool atLeastMinimum = false);
    bool setDoubleMaximum(ParameterInfoNode* node, double maximum);  // type 6

    // Held by readers that walk the nodes while set calls may change them.
    std::shared_lock<std::shared_mutex> readLock() const { return std::shared_lock(mutex_); }

    // Grows with every change of the port's nodes (0 for a port out of range); read under
    // readLock() it names exactly the state the reader sees.
    uint64_t generation(int32_t port) const;
    // Likewise, but a limit or an access flag written by the setters above leaves it alone:
    // while it stands the port has the same nodes, texts and entries.
    uint64_t layout(int32_t port) const;

    // The port's kept document of whatever generation, or null.
    std::shared_ptr<const PortDocument> lastDocument(int32_t port) const;
    // Keeps a document unless a newer one is kept already.
    void keepDocument(int32_t port, std::shared_ptr<const PortDocument> document);

private:
    bool acceptsNodes(int32_t port) const;
    PortArena& arena(int32_t port);
    ParameterInfoNode* newNode(int32_t port);
    static void attach(PortArena& arena, ParameterInfoNode* parent, ParameterInfoNode* child);
    void releasePort(size_t port);
    // Under the unique lock, after a change of a node of the port; `limit`: only a limit or
    // an access flag changed.
    void changed(int32_t port, bool limit = false);

    int32_t portCount_;
    std::vector<ParameterInfoNode*> roots_;
    std::vector<std::unique_ptr<PortArena>> arenas_;  // owns the port's nodes and their texts
    std::vector<bool> finished_;
    mutable std::shared_mutex mutex_;
    std::unique_ptr<std::atomic<uint64_t>[]> generations_;
    std::unique_ptr<std::atomic<uint64_t>[]> layouts_;
    mutable std::mutex documentMutex_;
    std::vector<std::shared_ptr<const PortDocument>> documents_;
};

}  // namespace veko
