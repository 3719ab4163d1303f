// The table build of an applet object, step by step. The design and the runtime are
// reached through DesignSources so the steps work on any design the caller hands in.
// A start builds only its own part (buildStartTables); the deliverable's part is built once
// per process (sharedSdkTables).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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

// The design's events, each read once: up to the first index without a record, at most 64.
struct DesignEventList {
    std::array<const RavenaDesignEvent*, kMaxDesignEvents> events{};
    uint32_t count = 0;
};
DesignEventList readDesignEvents(const DesignSources& design);

// Where the name build writes: ids by name (fixed, DRA_), names by index, DZOA_ ids.
struct NameTargets {
    NameIdMap& ids;
    std::map<int32_t, std::string>& names;
    std::map<std::string, int32_t>& directZo;
};

// Where the event build writes.
struct EventTargets {
    EventMaskMap& maskByName;
    EventNameMap& nameByMask;
};

// Step 1: "On" under section::name for every design parameter of the runtime's tree whose
// type can be offered directly.
void switchOnDesignParameters(ConfigStore& settings, const std::string& section, const ParameterInfoNode* root);
// Step 2.
void buildPortMap(SdkTables& tables, int32_t cameraProcesses);
// Steps 3 and 4 for the fixed list alone: names from index 0.
void addFixedNames(SdkTables& tables, std::span<const SdkParameterRow> fixed);
// Steps 3 and 4 for what a start adds: DRA_ registers, then DZOA_ switches, from index firstIndex.
void addStartNames(const NameTargets& to, int32_t firstIndex, const TableBuildSettings& settings,
                   const DesignSources& design, const LogLine& log);
// Step 6: event masks of the design's events and the SDK event names bound to them.
void buildEventMaps(const EventTargets& to, std::span<const SdkEventRow> rows, const DesignEventList& events,
                    const LogLine& log);

// The part of a deliverable that no start changes: steps 2, 3 and 4 over the fixed list, 5.
void buildSharedTables(SharedSdkTables& shared, const VariantDescriptor& variant);

// The deliverable's shared tables, built on first use (thread-safe). A descriptor that is not
// the deliverable's own record (an altered copy) gets tables of its own, kept in `owned`.
const SharedSdkTables& sharedSdkTables(const VariantDescriptor& variant, std::unique_ptr<SharedSdkTables>& owned);

// A start's part over the shared tables: steps 1, 3 and 4 beyond the fixed list, 6. The design's
// events are read once; when they are those the shared event maps were built from (the first
// start's design), the shared maps serve and the lines that build logged are logged again.
void buildStartTables(AppletSdkTables& tables, const TableBuildSettings& settings, const DesignSources& design,
                      const LogLine& log);

}  // namespace veko::parameters
