// The document a registry keeps for a port, as long as it is of the port's present generation.
#pragma once

#include <cstdint>
#include <memory>

#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {

// Null when none is kept or the port's tree has changed since.
inline std::shared_ptr<const PortDocument> currentDocument(const ParameterInfoRegistry& registry, int32_t port) {
    const uint64_t current = registry.generation(port);
    std::shared_ptr<const PortDocument> kept = registry.lastDocument(port);
    return kept != nullptr && kept->generation == current ? kept : nullptr;
}

}  // namespace veko
