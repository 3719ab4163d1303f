// The table build of an applet object, step by step. The design and the runtime are
// reached through DesignSources so the steps work on any design the caller hands in.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "parameters/SdkEventTable.h"
#include "parameters/SdkParameters.h"
#include "parameters/SdkTables.h"
#include "ravena.h"
#include "veko/fg_types.h"

namespace veko {
class ConfigStore;
}

namespace veko::parameters {

// What the build reads of the design image and the runtime.
struct DesignSources {
    std::function<int32_t()> registerCount;
    std::function<const char*(uint32_t number)> registerName;
    std::function<int32_t(const char* name)> registerAddress;
    std::function<const RavenaDesignEvent*(uint32_t index)> designEvent;
    std::function<int32_t(const char* name)> runtimeIdByName;
    std::function<const ParameterInfoNode*()> runtimeTree;
};

// ravena's answers for a design image handle; the runtime functions are left to the caller.
DesignSources ravenaSources(void* designImage);

// A level-4 line for the applet object's logger.
using LogLine = std::function<void(const std::string& message)>;

// The deliverable's data the build turns into tables. The description maps view the row names
// and the texts, so both must live as long as the library (static tables).
struct TableBuildInput {
    int32_t cameraProcesses = 0;
    std::span<const SdkParameterRow> fixed;                                    // index order
    std::function<std::optional<std::string_view>(std::string_view)> description;
    std::span<const SdkEventRow> events;                                       // camera blocks in order
};

// Every camera process's description map: fixed names only, texts from input.description.
void buildDescriptions(SdkTables& tables, const TableBuildInput& input);

struct TableBuildSettings {
    ConfigStore* settings = nullptr;  // the applet's settings store
    std::string section;              // appletBaseName: section of the DZOA_ switches
    bool directRegisterAccess = false;
    bool enableDzoa = false;          // VEKO_ENABLE_DZOA
};

constexpr int32_t kDraIdBase = 1000000;
constexpr int32_t kDzoaIdBase = 2000000;
constexpr int32_t kMaxDesignEvents = 64;

// Node types of the runtime's tree whose design parameters can be offered as DZOA_ parameters.
bool isDirectlyOfferedType(int32_t type);

// Step 1: "On" under section::name for every design parameter of the runtime's tree whose
// type can be offered directly.
void switchOnDesignParameters(ConfigStore& settings, const std::string& section, const ParameterInfoNode* root);
// Step 2.
void buildPortMap(SdkTables& tables, int32_t cameraProcesses);
// Steps 3 and 4: name and index tables over the fixed list, DRA_ registers and DZOA_ switches.
void buildNameTables(SdkTables& tables, std::span<const SdkParameterRow> fixed, const TableBuildSettings& settings,
                     const DesignSources& design, const LogLine& log);
// Step 6: event masks of the design's events and the SDK event names bound to them.
void buildEventMaps(SdkTables& tables, std::span<const SdkEventRow> rows, const DesignSources& design,
                    const LogLine& log);

// All six steps in order.
void buildSdkTables(SdkTables& tables, const TableBuildInput& input, const TableBuildSettings& settings,
                    const DesignSources& design, const LogLine& log);

}  // namespace veko::parameters
