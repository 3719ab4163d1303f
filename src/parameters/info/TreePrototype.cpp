/*
 * Builds the fixed part of a deliverable's port trees once and gives each start a copy. The
 * constructor runs the row builder in a scratch registry and keeps only packed images and node
 * offsets, so nothing points into that registry afterwards. Without a prototype, a packed port or
 * a loaded copy, the row builder runs for that start instead.
 */
#include "parameters/info/TreePrototype.h"

#include <memory>
#include <mutex>


namespace veko::parameters {

TreePrototype::TreePrototype(const VariantDescriptor& variant, FixedPortBuilder build)
    : variant_(variant), build_(build), ports_(static_cast<size_t>(std::max(variant.cameraProcesses, 0))) {
    ParameterInfoRegistry registry(variant.cameraProcesses);
    for (int32_t port = 0; port < variant.cameraProcesses; ++port) {
        ParameterInfoIndex index;
        build_(registry, variant_, port, index);
        const auto& byId = index[port];
        std::vector<const ParameterInfoNode*> nodes;
        nodes.reserve(byId.size());
        for (const auto& [id, node] : byId) nodes.push_back(node);
        std::vector<uint32_t> offsets(nodes.size());
        PackedPort& packed = ports_[static_cast<size_t>(port)];
        packed.image = registry.packPort(port, nodes, offsets);
        // index[port] above adds an entry even if the builder filled none there, so a builder that
        // wrote to port 1 when asked for port 0 leaves two entries. The emptied image then makes
        // packed() false.
        if (packed.image.empty() || index.size() != 1) {  // a builder that indexed another port
            packed = {};
            continue;
        }
        packed.index.reserve(byId.size());
        // offsets[i] belongs to nodes[i], and nodes was filled in byId's order, so a second walk
        // over byId can pair ids with offsets by position.
        size_t i = 0;
        for (const auto& entry : byId) packed.index.emplace_back(entry.first, offsets[i++]);
    }
}

bool TreePrototype::packed(int32_t port) const {
    return port >= 0 && static_cast<size_t>(port) < ports_.size() && !ports_[static_cast<size_t>(port)].image.empty();
}

void TreePrototype::buildPort(ParameterInfoRegistry& registry, int32_t port, ParameterInfoIndex& index) const {
    if (packed(port)) {
        const PackedPort& packedPort = ports_[static_cast<size_t>(port)];
        const PortCopy copy = registry.loadPort(port, packedPort.image);
        if (copy.base != nullptr) {
            auto& byId = index[port];
            // Ids ascending: each lands at the end, without a search.
            for (const auto& [id, offset] : packedPort.index) byId.insert_or_assign(byId.end(), id, copy.node(offset));
            return;
        }
    }
    build_(registry, variant_, port, index);
}

const TreePrototype* treePrototype(const VariantDescriptor& variant, FixedPortBuilder build) {
    const auto slot = static_cast<size_t>(variant.id);
    // Compares addresses, not ids: an altered copy can carry a valid id but must not get the
    // record's tree.
    if (findVariant(variant.id) != &variant) return nullptr;
    struct Slot {
        std::once_flag once;
        std::unique_ptr<TreePrototype> prototype;
    };
    static const size_t count = allVariants().size();
    static const std::unique_ptr<Slot[]> slots = std::make_unique<Slot[]>(count);
    if (slot >= count) return nullptr;
    Slot& s = slots[slot];
    // Concurrent first callers wait for one build, made with the first caller's builder; later
    // builders are ignored. If the constructor throws, the next call builds again.
    std::call_once(s.once, [&] { s.prototype = std::make_unique<TreePrototype>(variant, build); });
    return s.prototype.get();
}

void buildFixedPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, FixedPortBuilder build,
                    int32_t port, ParameterInfoIndex& index) {
    if (const TreePrototype* prototype = treePrototype(variant, build)) {
        prototype->buildPort(registry, port, index);
        return;
    }
    build(registry, variant, port, index);
}

}  // namespace veko::parameters
