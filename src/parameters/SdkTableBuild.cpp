/*
 * Builds the tables that turn parameter names, indexes and ids, and event names and masks, into
 * one another. What depends on the variant alone is built once per process in sharedSdkTables;
 * buildStartTables then adds what one start finds in its design and runtime: registers,
 * switched-on design parameters and events. Fixed names take the first indexes and a start's names
 * follow. The event maps of the first start's design are shared too, for later starts whose events
 * match. An unset function in DesignSources leaves its step without results.
 */
#include "parameters/SdkTableBuild.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>

#include "parameters/LineScanEvents.h"
#include "services/ConfigStore.h"
#include "variants/VariantDescriptor.h"

namespace veko::parameters {
namespace {

// Bounds on what the design and the runtime report.
constexpr int32_t kMaxRegisters = 1000000;
// Ends the walk even if the runtime's nodes link back to one another.
constexpr size_t kMaxTreeNodes = size_t{1} << 20;

struct Register {
    std::string name;  // with its DRA_ prefix
    int32_t id;
};

// Registers whose id lies in the register band, in register order; duplicates kept.
std::vector<Register> listRegisters(const DesignSources& design, const LogLine& log) {
    std::vector<Register> registers;
    if (!design.registerCount || !design.registerName || !design.registerAddress) return registers;
    const int32_t count = std::min(design.registerCount(), kMaxRegisters);
    for (int32_t number = 1; number <= count; ++number) {
        const char* name = design.registerName(static_cast<uint32_t>(number));
        if (name == nullptr) {
            log("skipping register " + std::to_string(number) + " without a name");
            continue;
        }
        const int64_t address = design.registerAddress(name);
        // The band keeps DRA_ ids clear of DZOA_ ids: address 1 becomes 1000001 and address
        // 1000000 becomes 2000000, one below the first DZOA_ id.
        if (address < 1 || address > kDraIdBase) {
            log("skipping register '" + std::string(name) + "' at address " + std::to_string(address) +
                ": outside the register band");
            continue;
        }
        registers.push_back({"DRA_" + std::string(name), static_cast<int32_t>(address + kDraIdBase)});
    }
    return registers;
}

struct DirectParameter {
    std::string name;  // with its DZOA_ prefix
    int32_t id;
};

// Switched-on keys of the section that the runtime resolves, in byte order of the keys.
std::vector<DirectParameter> listDirectParameters(const TableBuildSettings& settings, const DesignSources& design,
                                                  const LogLine& log) {
    std::vector<DirectParameter> parameters;
    if (settings.settings == nullptr) return parameters;
    for (const std::string& key : settings.settings->keysOfSection(settings.section)) {
        if (!isSwitchOn(settings.settings->get(settings.section + "::" + key))) continue;
        const int64_t runtimeId = design.runtimeIdByName ? design.runtimeIdByName(key.c_str()) : 0;
        // Below 1 the runtime did not resolve the name; a negative id would land in a lower band.
        if (runtimeId < 1) continue;
        // Compared in 64 bits, so that the sum below fits an int32_t: the largest runtime id
        // accepted is 2145483647, which becomes 2147483647.
        if (runtimeId > std::numeric_limits<int32_t>::max() - int64_t{kDzoaIdBase}) {
            log("skipping design parameter '" + key + "': runtime id " + std::to_string(runtimeId) +
                " has no SDK id");
            continue;
        }
        parameters.push_back({"DZOA_" + key, static_cast<int32_t>(runtimeId + kDzoaIdBase)});
    }
    return parameters;
}

// Step 1, while VEKO_ENABLE_DZOA is on.
void switchOnWhenAsked(const TableBuildSettings& settings, const DesignSources& design) {
    if (settings.enableDzoa && settings.settings != nullptr && design.runtimeTree)
        switchOnDesignParameters(*settings.settings, settings.section, design.runtimeTree());
}

}  // namespace

bool isDirectlyOfferedType(int32_t type) {
    switch (type) {
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_ENUM:
        case PARAMETER_INFO_STRING:
        case PARAMETER_INFO_DOUBLE:
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_SIGNED_INT:
        case PARAMETER_INFO_TRIPLE64:
            return true;
        default:
            return false;
    }
}

// The functions keep the bare handle, so it must stay valid while they are in use. With
// runtimeIdByName and runtimeTree left empty, no DZOA_ parameter is found until the caller sets
// them.
DesignSources ravenaSources(void* designImage) {
    DesignSources sources;
    sources.registerCount = [designImage] { return getRegisterCount(designImage); };
    sources.registerName = [designImage](uint32_t number) { return getRegisterName(designImage, number); };
    sources.registerAddress = [designImage](const char* name) { return getRegisterAddress(designImage, name); };
    sources.designEvent = [designImage](uint32_t index) { return getDesignEvent(designImage, index); };
    return sources;
}

// Walks the tree breadth first through a queue of categories; parameters are switched on while
// their category is visited. A category reached twice only writes the same values again.
void switchOnDesignParameters(ConfigStore& settings, const std::string& section, const ParameterInfoNode* root) {
    std::deque<const ParameterInfoNode*> queue;
    if (root != nullptr) queue.push_back(root);
    size_t visited = 0;
    while (!queue.empty() && visited++ < kMaxTreeNodes) {
        const ParameterInfoNode* node = queue.front();
        queue.pop_front();
        // Only the root can be anything but a category here; it is then passed over, along with
        // its siblings.
        if (node->type != PARAMETER_INFO_CATEGORY) continue;
        const int32_t children = node->u.category.children != nullptr ? node->u.category.childCount : 0;
        for (int32_t i = 0; i < children; ++i) {
            const ParameterInfoNode* child = node->u.category.children[i];
            if (child == nullptr) continue;
            if (child->type == PARAMETER_INFO_CATEGORY)
                queue.push_back(child);
            else if (isDirectlyOfferedType(child->type) && child->name != nullptr)
                settings.set(section + "::" + child->name, "On");
        }
        if (node->next != nullptr && node->next->type == PARAMETER_INFO_CATEGORY) queue.push_back(node->next);
    }
}

// Port k maps to process k. processOfFirstPorts repeats the map up to the first gap, so ports 0, 1
// and 3 would give two entries; this counts on the ports coming in ascending order.
void buildPortMap(SdkTables& tables, int32_t cameraProcesses) {
    for (int32_t k = 0; k < cameraProcesses; ++k) tables.processByPort[k] = k;
    tables.processOfFirstPorts.clear();
    for (const auto& [port, process] : tables.processByPort) {
        if (port != static_cast<int32_t>(tables.processOfFirstPorts.size())) break;
        tables.processOfFirstPorts.push_back(process);
    }
}

void addFixedNames(SdkTables& tables, std::span<const SdkParameterRow> fixed) {
    int32_t index = 0;
    for (const SdkParameterRow& row : fixed) {
        tables.sdkParameterIds[row.name] = row.id;
        tables.sdkParameterNames[index++] = row.name;
    }
}

// Registers and design parameters share one run of indexes: after 90 fixed names, 3 registers take
// 90 to 92 and the first DZOA_ name 93. A register name that occurs twice takes two indexes but
// keeps one id, the later one.
void addStartNames(const NameTargets& to, int32_t firstIndex, const TableBuildSettings& settings,
                   const DesignSources& design, const LogLine& log) {
    int32_t index = firstIndex;
    if (settings.directRegisterAccess) {
        for (const Register& reg : listRegisters(design, log)) {
            to.ids[reg.name] = reg.id;
            to.names[index++] = reg.name;
        }
    }
    for (const DirectParameter& parameter : listDirectParameters(settings, design, log)) {
        to.directZo[parameter.name] = parameter.id;
        to.names[index++] = parameter.name;
    }
}

void buildDescriptions(SdkTables& tables, const TableBuildInput& input) {
    // A negative count is raised to 0 before the cast, which would otherwise make it a huge size.
    tables.parameterDescriptions.assign(static_cast<size_t>(std::max(input.cameraProcesses, 0)), {});
    for (DescriptionMap& map : tables.parameterDescriptions)
        for (const SdkParameterRow& row : input.fixed)
            if (auto text = input.description(row.name)) map[row.name] = *text;
}

DesignEventList readDesignEvents(const DesignSources& design) {
    DesignEventList list;
    // The bound is tested before the read, so index 64 is never asked for. The null that ends the
    // list is stored too, but lies outside count.
    if (design.designEvent)
        while (list.count < kMaxDesignEvents && (list.events[list.count] = design.designEvent(list.count)) != nullptr)
            ++list.count;
    return list;
}

// An event's bit is its index in the design, so event 5 has mask 32 whatever was skipped before
// it. The first pass enters design names; the second binds SDK names to the same bits.
void buildEventMaps(const EventTargets& to, std::span<const SdkEventRow> rows, const DesignEventList& list,
                    const LogLine& log) {
    for (uint32_t j = 0; j < list.count; ++j) {
        const RavenaDesignEvent* event = list.events[j];
        if (event->name == nullptr || event->kind != 1) continue;
        const uint64_t mask = uint64_t{1} << j;
        to.maskByName[event->name] = mask;
        to.nameByMask[mask] = event->name;
    }

    for (const SdkEventRow& row : rows) {
        bool bound = false;
        for (uint32_t j = 0; j < list.count && !bound; ++j) {
            const RavenaDesignEvent* event = list.events[j];
            // The kind is not tested here, so an SDK name can bind to an event the first pass left
            // out.
            if (event->name == nullptr || row.internalName != event->name) continue;
            const uint64_t mask = uint64_t{1} << j;
            to.maskByName[row.sdkName] = mask;
            // Replaces the design name from the first pass, so the mask reads back as the SDK
            // name, while both names still lead to the mask.
            to.nameByMask[mask] = row.sdkName;
            bound = true;
        }
        if (!bound) log("cannot retrieve event id for internal event: '" + row.internalName + "'");
    }
}

}  // namespace veko::parameters

namespace veko::parameters {
namespace {

// Order counts as well as content, since an event's position fixes its mask.
bool sameEvents(const std::vector<SeenDesignEvent>& seen, const DesignEventList& list) {
    if (seen.size() != list.count) return false;
    for (uint32_t j = 0; j < list.count; ++j) {
        const RavenaDesignEvent* event = list.events[j];
        if (seen[j].kind != event->kind || seen[j].name.has_value() != (event->name != nullptr)) return false;
        if (event->name != nullptr && *seen[j].name != event->name) return false;
    }
    return true;
}

// Counts on Tumbrik being the last enumerator; an id beyond it has no slot and gets tables of its
// own.
constexpr size_t kVariantIds = static_cast<size_t>(VariantId::Tumbrik) + 1;

}  // namespace

// The descriptions wait for the first one asked for (SharedSdkTables::descriptions).
void buildSharedTables(SharedSdkTables& shared, const VariantDescriptor& variant) {
    shared.fixed = fixedSdkParameters(variant);
    shared.eventRows = eventRowsOf(variant);
    shared.cameraProcesses = variant.cameraProcesses;
    shared.sensor = variant.sensor;
    shared.colour = variant.colour;
    buildPortMap(shared.tables, variant.cameraProcesses);
    addFixedNames(shared.tables, shared.fixed);
}

// A slot lasts for the process, but a reference into `owned` ends when `owned` is replaced, as a
// further call with an altered copy does.
const SharedSdkTables& sharedSdkTables(const VariantDescriptor& variant, std::unique_ptr<SharedSdkTables>& owned) {
    struct Slot {
        std::once_flag once;
        SharedSdkTables tables;
    };
    static std::array<Slot, kVariantIds> slots;
    const auto index = static_cast<size_t>(variant.id);
    // Compares addresses, not content: an altered copy has the same id and must not fill the slot
    // that others share.
    if (index >= kVariantIds || findVariant(variant.id) != &variant) {
        owned = std::make_unique<SharedSdkTables>();
        buildSharedTables(*owned, variant);
        return *owned;
    }
    Slot& slot = slots[index];
    std::call_once(slot.once, [&] { buildSharedTables(slot.tables, variant); });
    return slot.tables;
}

void buildStartTables(AppletSdkTables& tables, const TableBuildSettings& settings, const DesignSources& design,
                      const LogLine& log) {
    const SharedSdkTables& shared = tables.shared;
    // Goes before addStartNames, which reads back the switches written here.
    switchOnWhenAsked(settings, design);
    addStartNames({tables.registerIds, tables.startNames, tables.directZoParameterIds},
                  static_cast<int32_t>(shared.fixed.size()), settings, design, log);

    const DesignEventList events = readDesignEvents(design);
    // Concurrent starts wait here until the first has filled the maps, so the comparison below
    // reads finished ones.
    std::call_once(shared.eventsOnce, [&] {
        DesignEventMaps& maps = shared.events;
        for (uint32_t j = 0; j < events.count; ++j) {
            const RavenaDesignEvent* event = events.events[j];
            // Copies the name, so that comparing later starts does not depend on this design's
            // records.
            maps.design.push_back({event->name ? std::optional<std::string>(event->name) : std::nullopt, event->kind});
        }
        // Missing events are kept instead of logged, so that each start sharing the maps, the
        // first included, logs them below.
        buildEventMaps({maps.eventMaskByName, maps.eventNameByMask}, shared.eventRows, events,
                       [&maps](const std::string& line) { maps.missingEvents.push_back(line); });
    });
    if (sameEvents(shared.events.design, events)) {
        tables.sharedEvents = &shared.events;
        for (const std::string& line : shared.events.missingEvents) log(line);
    } else {
        // Another design may hold the same event at another index, so the shared masks do not
        // apply to it.
        buildEventMaps({tables.eventMaskByName, tables.eventNameByMask}, shared.eventRows, events, log);
    }
    tables.markBuilt();
}

}  // namespace veko::parameters
