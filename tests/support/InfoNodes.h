// A port's parameter-information tree read as a table: its value nodes by id, and which of
// them a get answers with a number.
#pragma once

#include <map>
#include <vector>

#include "veko/fg_applet.h"

namespace veko::test {

// The value nodes of a port's tree by id.
inline std::map<int32_t, const ParameterInfoNode*> nodesById(const ParameterInfoNode* root) {
    std::map<int32_t, const ParameterInfoNode*> nodes;
    std::vector<const ParameterInfoNode*> pending;
    for (; root != nullptr; root = root->next) pending.push_back(root);
    while (!pending.empty()) {
        const ParameterInfoNode* node = pending.back();
        pending.pop_back();
        if (node->type != PARAMETER_INFO_CATEGORY) {
            nodes.emplace(node->id, node);
            continue;
        }
        for (int32_t i = 0; i < node->u.category.childCount; ++i)
            if (node->u.category.children[i] != nullptr) pending.push_back(node->u.category.children[i]);
    }
    return nodes;
}

// A node whose get answers a 32-bit number or a double, which an 8-byte buffer holds.
inline bool numeric(const ParameterInfoNode& node) {
    return node.type == PARAMETER_INFO_INT || node.type == PARAMETER_INFO_SIGNED_INT ||
           node.type == PARAMETER_INFO_ENUM || node.type == PARAMETER_INFO_DOUBLE;
}

}  // namespace veko::test
