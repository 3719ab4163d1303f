// The applet object's parameter-information trees, built once at start.
#include "applet/FgZoWrapperImpl.h"
#include "parameters/info/DirectAccessNodes.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "parameters/info/TreePrototype.h"

namespace veko {

void FgZoWrapperImpl::buildParameterInfo() {
    ParameterInfoRegistry& registry = *getParameterInfoRegistry();
    const parameters::DesignImageRegisterMap registers(getDesignImageHandle());
    for (int32_t port = 0; port < cameraProcesses(); ++port) {
        // Each port's whole tree before the next port: its fixed categories (a copy of the
        // deliverable's prototype where they never differ), then direct access, per start.
        parameters::buildFixedPort(registry, variant(), port, parameterInfoNodes);
        if (directRegisterAccess()) parameters::addDirectRegisterNodes(registry, registers, port, parameterInfoNodes);
        if (!sdk.directZoParameterIds.empty())
            parameters::addDirectZoNodes(registry, sdk.directZoParameterIds, runtimeGetParameterInfo(), port,
                                         parameterInfoNodes);
    }
}

}  // namespace veko
