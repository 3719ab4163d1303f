// The applet object of every deliverable: owns every table and cache of
// one opened applet. Each subsystem fills its own part during the start sequence.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "applet/FgZoWrapper.h"
#include "design/DesignState.h"
#include "dispatch/ConfigurationFile.h"
#include "dispatch/HandedOutStrings.h"
#include "dispatch/ParameterRouting.h"
#include "handlers/CameraProcess.h"
#include "handlers/ParameterTable.h"
#include "parameters/SdkTables.h"
#include "services/ConfigStore.h"
#include "templates/platform/CriticalSection.h"
#include "variants/VariantDescriptor.h"

namespace veko {

class FgZoWrapperImpl : public FgZoWrapper {
public:
    explicit FgZoWrapperImpl(const VariantDescriptor& variant);
    ~FgZoWrapperImpl() override;

    tools::logging::Logger* getLogger() override;
    bool applyConfiguration(Fg_ConfigFileParser& parser) override;
    void writeConfiguration(Fg_ConfigFileParser& parser) override;
    int32_t processChannelToDma() override;
    int32_t mapDmaToFormat() override;
    int32_t setDmaAlignment() override;
    int32_t getDmaAlignment() override;
    void buildParameterInfo() override;
    int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) override;
    int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) override;
    int32_t freeParameterStringWithType(int32_t id, void* value, uint32_t port, int32_t type) override;
    int32_t getParameterIdByName(const char* name) override;
    const char* getParameterName(int32_t index) override;
    int32_t getParameterId(int32_t index) override;
    int32_t getNrOfParameter() override;
    uint64_t getEventMask(const char* name) override;
    const char* getEventName(uint64_t mask) override;
    const char* getVendorName() override;
    const char* getAppletName() override;
    const char* getAppletVersion() override;
    int32_t getLoadAppletId() override;

    // Start sequence after the handles are bound, in this order; none reports failure.
    void runStartSequence(int32_t flags);
    void buildParameterTables();       // SDK names, ids, port map, events (descriptions when asked)
    void resolveZoParameterIds();      // design-parameter id table
    void makeParameterInfoDue();       // the trees, built on first use
    void readDesignMetadata();         // debug modules, output formats

    // Camera process of a port; throws -2070 for a port without one.
    int32_t processOfPort(int32_t port) const;
    // What the handlers work on for the camera process of a port; throws as processOfPort.
    handlers::CameraContext cameraContext(int32_t port);

    const VariantDescriptor& variant() const { return variant_; }
    int32_t cameraProcesses() const { return variant_.cameraProcesses; }

    ConfigStore settingsStore{true, false};  // sectioned; case-sensitive once loaded
    std::string appletBaseName = "none";
    dispatch::HandedOutStrings handedOutStrings;
    design::DesignState design;               // zoParameterIds, design metadata
    std::vector<CameraProcess> cameras;       // one per camera process
    BoardCells boardCells;                    // shared by every camera process
    parameters::AppletSdkTables sdk;          // the deliverable's shared tables under this start's own

private:
    void resetParametersToDefaults();  // defaults pass
    // What the trees take from the runtime, per port.
    void askRuntimeTrees();
    // Each camera's tree nodes by parameter-table entry, after the tree is built.
    void resolveParameterNodes();
    // The port sections' keys, built at the first save or load (both hold the wrapper lock).
    const dispatch::ConfigurationKeys& configurationKeys();

    std::vector<const ParameterInfoNode*> runtimeTrees_;  // the runtime's own tree, per port

    std::atomic<tools::logging::Logger*> appletLogger_{nullptr};  // filled on first use, from any thread
    handlers::ParameterTable parameterTable_;  // the deliverable's SDK parameters by id
    const VariantDescriptor& variant_;
    dispatch::RoutingContext routing_;
    std::optional<dispatch::ConfigurationKeys> configurationKeys_;
};

}  // namespace veko
