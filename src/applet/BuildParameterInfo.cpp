// The applet object's parameter-information trees, built once at start.
#include "applet/FgZoWrapperImpl.h"
#include "parameters/info/AreaScanParameterTree.h"
#include "parameters/info/DirectAccessNodes.h"
#include "parameters/info/LineScanParameterTree.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {

void FgZoWrapperImpl::buildParameterInfo() {
    ParameterInfoRegistry& registry = *getParameterInfoRegistry();
    const parameters::DesignImageRegisterMap registers(getDesignImageHandle());
    for (int32_t port = 0; port < cameraProcesses(); ++port) {
        // Each port's whole tree before the next port: its fixed categories, then direct access.
        const auto buildFixed =
            variant().sensor == Sensor::Line ? parameters::buildLineScanPort : parameters::buildAreaScanPort;
        buildFixed(registry, variant(), port, parameterInfoNodes);
        if (directRegisterAccess()) parameters::addDirectRegisterNodes(registry, registers, port, parameterInfoNodes);
        if (!sdk.directZoParameterIds.empty())
            parameters::addDirectZoNodes(registry, sdk.directZoParameterIds, runtimeGetParameterInfo(), port,
                                         parameterInfoNodes);
    }
}

}  // namespace veko
