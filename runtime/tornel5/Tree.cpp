// The runtime's own parameter-information tree: the image's categories and nodes as
// 128-byte ParameterInfoNode records, built once per handle and owned by it.
#include <cstring>
#include <map>

#include "Runtime.h"

namespace vsim::t5 {
namespace {

// Copies the text with its terminating zero into the tree, so the pointer lives as long as the
// tree. Each text has its own heap block, so growth of tree.texts moves only the owners and
// pointers already stored in nodes stay valid.
char* ownText(InfoTree& tree, const std::string& text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    tree.texts.push_back(std::move(copy));
    return tree.texts.back().get();
}

// Empty text becomes a null pointer, not a pointer to "".
char* ownTextOrNull(InfoTree& tree, const std::string& text) { return text.empty() ? nullptr : ownText(tree, text); }

// Drops any fraction, then keeps the low 32 bits, so an unsigned limit survives as its bit
// pattern: 4294967295.0 gives -1 and 2147483648.0 gives INT32_MIN. The value must fit in int64_t
// before the narrowing.
int32_t limit32(double value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(value))); }

// Writes the one union member that belongs to source.type. Types without a case keep the zeroed
// union, so the caller must clear the node first.
void fillTypePart(InfoTree& tree, ParameterInfoNode& n, const TreeNode& source, uint32_t elements) {
    switch (source.type) {
        case 1:
        case 11:
            n.u.integer.minimum = limit32(source.minimum);
            n.u.integer.maximum = limit32(source.maximum);
            n.u.integer.increment = limit32(source.increment);
            break;
        case 3: {
            const size_t count = source.entries.size();
            n.u.enumeration.entryCount = static_cast<int32_t>(count);
            std::vector<char*> names, symbols;
            std::vector<int32_t> values;
            for (size_t i = 0; i < count; ++i) {
                names.push_back(ownText(tree, source.entries[i].first));
                values.push_back(source.entries[i].second);
                // Pushes null for a missing or empty symbol, which keeps the three arrays
                // parallel: index i means the same entry in each.
                symbols.push_back(i < source.entrySymbols.size() ? ownTextOrNull(tree, source.entrySymbols[i]) : nullptr);
            }
            // Each array moves into the tree before its data() is taken. Later growth of the outer
            // vector moves the inner vectors but not their buffers, so the node's pointers hold.
            tree.textArrays.push_back(std::move(names));
            n.u.enumeration.entryNames = tree.textArrays.back().data();
            tree.textArrays.push_back(std::move(symbols));
            n.u.enumeration.entrySymbols = tree.textArrays.back().data();
            tree.valueArrays.push_back(std::move(values));
            n.u.enumeration.entryValues = tree.valueArrays.back().data();
            break;
        }
        case 5: n.u.string.filter = ownTextOrNull(tree, source.filter); break;
        case 6:
            n.u.floating.minimum = source.minimum;
            n.u.floating.maximum = source.maximum;
            n.u.floating.increment = source.increment;
            break;
        case 7:
        case 13:
            n.u.intArray.minimum = limit32(source.minimum);
            n.u.intArray.maximum = limit32(source.maximum);
            n.u.intArray.elementCount = static_cast<int32_t>(elements);
            n.u.intArray.minimumAgain = n.u.intArray.minimum;
            break;
        case 8:
            n.u.doubleArray.minimum = source.minimum;
            n.u.doubleArray.maximum = source.maximum;
            n.u.doubleArray.elementCount = static_cast<int32_t>(elements);
            n.u.doubleArray.minimumAgain = source.minimum;
            break;
        case 9:
            n.u.integer64.minimum = source.minimum64;
            n.u.integer64.maximum = source.maximum64;
            n.u.integer64.increment = source.increment64;
            break;
        case 12:
            n.u.triple64.first = source.minimum64;
            n.u.triple64.second = source.maximum64;
            n.u.triple64.third = source.increment64;
            break;
        default: break;
    }
}

}  // namespace

ParameterInfoNode* buildInfoTree(Handle& handle, int32_t port) {
    // Only the building call reads port; later calls return the same nodes with the port stored
    // then.
    if (handle.tree) return handle.tree->root;
    auto tree = std::make_unique<InfoTree>();
    std::map<std::string, ParameterInfoNode*> categories;    // full path -> node
    std::map<ParameterInfoNode*, size_t> childLists;          // category -> its list in tree->children
    ParameterInfoNode* lastRoot = nullptr;
    for (const TreeNode& source : handle.design.tree) {
        auto node = std::make_unique<ParameterInfoNode>();
        // Whatever is not set below reads as zero or null, such as the depth and parentName of a
        // root category.
        std::memset(node.get(), 0, sizeof(ParameterInfoNode));
        ParameterInfoNode& n = *node;
        n.type = source.type;
        n.name = ownText(*tree, source.name);
        n.port = port;
        ParameterInfoNode* parent = nullptr;
        if (!source.path.empty()) {
            // Finds only categories already handled, so the image must list a category before its
            // contents. A skipped category is never registered, so what lies below it is skipped
            // too.
            auto it = categories.find(source.path);
            if (it == categories.end()) continue;  // an image built without its category: skip the node
            parent = it->second;
        }
        if (source.type == 0) {
            n.sdkName = ownTextOrNull(*tree, source.sdkName);
            // Root categories form a doubly linked list in image order, and the first becomes the
            // tree's root. Nested categories are reached through their parent's children array.
            if (parent == nullptr) {
                n.previous = lastRoot;
                if (lastRoot) lastRoot->next = &n;
                else tree->root = &n;
                lastRoot = &n;
            } else {
                n.depth = parent->depth + 1;
                n.parentName = ownText(*tree, parent->name);
            }
            // The key matches the path that children carry: name "B" under path "A" is stored as
            // "A/B".
            categories[source.path.empty() ? source.name : source.path + "/" + source.name] = &n;
            // Stores an index because emplace_back can relocate the inner vectors.
            childLists[&n] = tree->children.size();
            tree->children.emplace_back();
        } else {
            const uint32_t known = handle.byName.find(source.parameter);
            // Parameters need both a category and a design entry. Leaving here, before any
            // linking, means no list points to the discarded node.
            if (parent == nullptr || known == TextIndex::kNone) continue;
            const DesignParameter& parameter = handle.design.parameters[known];
            n.sdkName = ownText(*tree, parameter.name);
            n.id = parameter.id;
            n.access = source.access;
            n.visibility = source.visibility;
            n.exported = source.exported;
            n.unit = ownTextOrNull(*tree, source.unit);
            fillTypePart(*tree, n, source, parameter.elements);
        }
        if (parent != nullptr) {
            auto& siblings = tree->children[childLists[parent]];
            // Position among the kept siblings, categories and parameters together, so skipped
            // nodes leave no gaps.
            n.index = static_cast<int32_t>(siblings.size());
            siblings.push_back(&n);
        }
        tree->nodes.push_back(std::move(node));
    }
    // Children arrays are final now: hand their storage to the categories.
    for (auto& [category, list] : childLists) {
        // Taking data() earlier would leave stale pointers once a push_back reallocated the list.
        auto& children = tree->children[list];
        category->u.category.childCount = static_cast<int32_t>(children.size());
        category->u.category.nextChildIndex = category->u.category.childCount;
        category->u.category.children = children.empty() ? nullptr : children.data();
    }
    // Stored only when complete, so an exception during building leaves the handle without a tree
    // and the next call starts afresh. Moving the owner does not move the nodes.
    handle.tree = std::move(tree);
    return handle.tree->root;
}

}  // namespace vsim::t5
