// Set, get and string release by id: the id bands (design parameters, board registers,
// SDK parameters), the port map and the SDK parameters served. Failures are thrown as int;
// the caller holds the object's lock and stores the status.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "dispatch/HandedOutStrings.h"
#include "handlers/CameraProcess.h"
#include "handlers/ParameterTable.h"
#include "parameters/SdkTables.h"
#include "services/AppletContext.h"
#include "variants/VariantDescriptor.h"

namespace veko::tools::logging {
class Logger;
}

namespace veko::dispatch {

// What routing reads of one applet object; built once, references stay valid for its life.
struct RoutingContext {
    const VariantDescriptor& variant;
    const AppletContext& runtime;
    const parameters::AppletSdkTables& sdk;
    HandedOutStrings& strings;
    std::function<tools::logging::Logger*()> logger;
    const handlers::ParameterTable& table;
    std::vector<CameraProcess>& cameras;
    BoardCells& board;
    const design::DesignState& design;
    ParameterInfoRegistry* registry = nullptr;
    bool directRegisterAccess = false;

    handlers::CameraContext cameraContext(CameraProcess& camera) const {
        return {camera, variant, design, board, runtime, registry, table};
    }
};

// The camera process of a port; throws -2070 for a port without one.
int32_t processOfPort(const parameters::AppletSdkTables& sdk, int32_t port);

// Each returns the status to store (0 or the runtime's answer) or throws the failure.
int32_t setParameter(const RoutingContext& context, int32_t id, const void* value, uint32_t port, int32_t type);
int32_t getParameter(const RoutingContext& context, int32_t id, void* value, uint32_t port, int32_t type);
// Releases a handed-out text; `stores` tells whether the status is the object's last error.
int32_t freeParameterString(const RoutingContext& context, int32_t id, void* value, uint32_t port, int32_t type,
                            bool& stores);

}  // namespace veko::dispatch
