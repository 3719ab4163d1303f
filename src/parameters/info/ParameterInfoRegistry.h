// Per-port forest of parameter-information nodes, filled at start and read by the
// exports, the XML writer and the limit updaters.
#pragma once

#include <cstdint>
#include <vector>

#include "veko/fg_types.h"

namespace veko {

class ParameterInfoRegistry {
public:
    explicit ParameterInfoRegistry(int32_t portCount);
    ~ParameterInfoRegistry();
    ParameterInfoRegistry(const ParameterInfoRegistry&) = delete;
    ParameterInfoRegistry& operator=(const ParameterInfoRegistry&) = delete;

    int32_t portCount() const { return portCount_; }
    // First (newest) root of the port, or null for a port without tree or out of range.
    ParameterInfoNode* rootNode(int32_t port) const;

private:
    int32_t portCount_;
    std::vector<ParameterInfoNode*> roots_;
    std::vector<std::vector<ParameterInfoNode*>> nodes_;
    std::vector<bool> finished_;
};

}  // namespace veko
