// The applet object's parameter-information trees: made due by the start, built on first use
// (a request for a tree or its XML, or a setter reading a node), then kept.
#include "applet/FgZoWrapperImpl.h"
#include "applet/SensorFamily.h"
#include "handlers/Updaters.h"
#include "parameters/info/DirectAccessNodes.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "parameters/info/TreePrototype.h"

namespace veko {

// The direct design-parameter nodes copy the runtime's tree: it is asked for at the point of
// the start where the trees were always built, one call per port, so the runtime sees the
// same calls whether or not the trees are ever built.
void FgZoWrapperImpl::askRuntimeTrees() {
    runtimeTrees_.assign(static_cast<size_t>(cameraProcesses()), nullptr);
    if (!sdk.directZoParameterIds.empty())
        for (const ParameterInfoNode*& tree : runtimeTrees_) tree = runtimeGetParameterInfo();
}

void FgZoWrapperImpl::makeParameterInfoDue() {
    askRuntimeTrees();
    parameterInfoDue_.store(true, std::memory_order_release);
}

void FgZoWrapperImpl::buildParameterInfo() {
    if (parameterInfoBuilt_.load(std::memory_order_acquire)) return;
    if (!parameterInfoDue_.load(std::memory_order_acquire)) askRuntimeTrees();  // a build outside a start
    ParameterInfoRegistry& registry = *getParameterInfoRegistry();
    try {
        const parameters::DesignImageRegisterMap registers(getDesignImageHandle());
        for (int32_t port = 0; port < cameraProcesses(); ++port) {
            // Each port's whole tree before the next port: its fixed categories (a copy of the
            // deliverable's prototype where they never differ), then direct access.
            parameters::buildFixedPort(registry, variant(), sensorFamily(variant()).tree, port,
                                       parameterInfoNodes);
            if (directRegisterAccess())
                parameters::addDirectRegisterNodes(registry, registers, port, parameterInfoNodes);
            if (!sdk.directZoParameterIds.empty())
                parameters::addDirectZoNodes(registry, sdk.directZoParameterIds,
                                             runtimeTrees_[static_cast<size_t>(port)], port, parameterInfoNodes);
        }
        resolveParameterNodes();
    } catch (...) {
        // Nothing half-built stays: a later use builds again from the start.
        for (int32_t port = 0; port < cameraProcesses(); ++port) registry.resetPort(port);
        parameterInfoNodes.clear();
        for (CameraProcess& camera : cameras) camera.nodes.clear();
        throw;
    }
    for (CameraProcess& camera : cameras) handlers::applyNodeEdits(routing_.cameraContext(camera));
    parameterInfoBuilt_.store(true, std::memory_order_release);
}

void FgZoWrapperImpl::resolveParameterNodes() {
    const auto& entries = parameterTable_.entries();
    for (CameraProcess& camera : cameras) {
        camera.nodes.assign(entries.size(), nullptr);
        const auto port = parameterInfoNodes.find(camera.index);
        if (port == parameterInfoNodes.end()) continue;
        for (size_t e = 0; e < entries.size(); ++e) {
            const auto node = port->second.find(entries[e].id);
            if (node != port->second.end()) camera.nodes[e] = node->second;
        }
    }
}

}  // namespace veko
