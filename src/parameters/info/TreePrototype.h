// The fixed categories of a deliverable's port trees, built once per deliverable and copied into
// every started object, which then changes its own nodes' limits and access.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "parameters/info/ParameterInfoRegistry.h"
#include "parameters/info/ParameterTree.h"
#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// Creates the fixed categories and parameter nodes of one port and indexes them.
using FixedPortBuilder = void (*)(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port,
                                  ParameterInfoIndex& index);

class TreePrototype {
public:
    // Builds the ports that are the same at every start into a registry of its own and packs
    // each; a port that cannot be packed is built per start.
    TreePrototype(const VariantDescriptor& variant, FixedPortBuilder build);

    // Creates the port's fixed tree in `registry` (the port still empty) and enters its nodes
    // in the index: a copy of the packed port where there is one, else built from the rows.
    void buildPort(ParameterInfoRegistry& registry, int32_t port, ParameterInfoIndex& index) const;
    bool packed(int32_t port) const;

private:
    struct PackedPort {
        PortImage image;
        std::vector<std::pair<int32_t, uint32_t>> index;  // SDK id -> node offset, ids ascending
    };

    VariantDescriptor variant_;
    FixedPortBuilder build_;
    std::vector<PackedPort> ports_;
};

// The deliverable's prototype, built with its sensor family's builder by the first tree build
// that asks; null for a descriptor that is not one of the deliverable records (an altered copy
// is built per start).
const TreePrototype* treePrototype(const VariantDescriptor& variant, FixedPortBuilder build);

// Creates the port's fixed tree: a copy of the deliverable's prototype, or built from the rows.
void buildFixedPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, FixedPortBuilder build,
                    int32_t port, ParameterInfoIndex& index);

}  // namespace veko::parameters
