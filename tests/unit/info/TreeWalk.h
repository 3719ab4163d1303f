// Helpers of the tests: a port's tree in walk order.
#pragma once

#include <string>
#include <vector>

#include "veko/fg_types.h"

namespace veko::testing {

struct WalkedNode {
    const ParameterInfoNode* node;
    const ParameterInfoNode* parent;  // null for roots
};

// Every node of a port, roots newest first, each root before its children (index order).
inline void walkSubtree(const ParameterInfoNode* node, const ParameterInfoNode* parent, std::vector<WalkedNode>& out) {
    out.push_back({node, parent});
    if (node->type != PARAMETER_INFO_CATEGORY) return;
    for (int32_t i = 0; i < node->u.category.childCount; ++i) walkSubtree(node->u.category.children[i], node, out);
}

inline std::vector<WalkedNode> walkPort(const ParameterInfoNode* root) {
    std::vector<WalkedNode> out;
    for (; root != nullptr; root = root->next) walkSubtree(root, nullptr, out);
    return out;
}

inline const ParameterInfoNode* findBySdkName(const std::vector<WalkedNode>& nodes, const std::string& sdkName) {
    for (const auto& w : nodes)
        if (w.node->type != PARAMETER_INFO_CATEGORY && w.node->sdkName != nullptr && sdkName == w.node->sdkName)
            return w.node;
    return nullptr;
}

}  // namespace veko::testing
