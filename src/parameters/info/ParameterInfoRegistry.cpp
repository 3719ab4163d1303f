#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {

ParameterInfoRegistry::ParameterInfoRegistry(int32_t portCount)
    : portCount_(portCount < 0 ? 0 : portCount),
      roots_(static_cast<size_t>(portCount_), nullptr),
      nodes_(static_cast<size_t>(portCount_)),
      finished_(static_cast<size_t>(portCount_), false) {}

ParameterInfoRegistry::~ParameterInfoRegistry() = default;

ParameterInfoNode* ParameterInfoRegistry::rootNode(int32_t port) const {
    if (port < 0 || port >= portCount_) return nullptr;
    return roots_[static_cast<size_t>(port)];
}

}  // namespace veko
