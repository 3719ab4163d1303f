#include "parameters/SdkTableBuild.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>

#include "services/ConfigStore.h"

namespace veko::parameters {
namespace {

// Bounds on what the design and the runtime report.
constexpr int32_t kMaxRegisters = 1000000;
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
        if (runtimeId > std::numeric_limits<int32_t>::max() - int64_t{kDzoaIdBase}) {
            log("skipping design parameter '" + key + "': runtime id " + std::to_string(runtimeId) +
                " has no SDK id");
            continue;
        }
        parameters.push_back({"DZOA_" + key, static_cast<int32_t>(runtimeId + kDzoaIdBase)});
    }
    return parameters;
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

DesignSources ravenaSources(void* designImage) {
    DesignSources sources;
    sources.registerCount = [designImage] { return getRegisterCount(designImage); };
    sources.registerName = [designImage](uint32_t number) { return getRegisterName(designImage, number); };
    sources.registerAddress = [designImage](const char* name) { return getRegisterAddress(designImage, name); };
    sources.designEvent = [designImage](uint32_t index) { return getDesignEvent(designImage, index); };
    return sources;
}

void switchOnDesignParameters(ConfigStore& settings, const std::string& section, const ParameterInfoNode* root) {
    std::deque<const ParameterInfoNode*> queue;
    if (root != nullptr) queue.push_back(root);
    size_t visited = 0;
    while (!queue.empty() && visited++ < kMaxTreeNodes) {
        const ParameterInfoNode* node = queue.front();
        queue.pop_front();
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

void buildPortMap(SdkTables& tables, int32_t cameraProcesses) {
    for (int32_t k = 0; k < cameraProcesses; ++k) tables.processByPort[k] = k;
    tables.processOfFirstPorts.clear();
    for (const auto& [port, process] : tables.processByPort) {
        if (port != static_cast<int32_t>(tables.processOfFirstPorts.size())) break;
        tables.processOfFirstPorts.push_back(process);
    }
}

void buildNameTables(SdkTables& tables, std::span<const SdkParameterRow> fixed, const TableBuildSettings& settings,
                     const DesignSources& design, const LogLine& log) {
    int32_t index = 0;
    for (const SdkParameterRow& row : fixed) {
        tables.sdkParameterIds[row.name] = row.id;
        tables.sdkParameterNames[index++] = row.name;
    }
    if (settings.directRegisterAccess) {
        for (const Register& reg : listRegisters(design, log)) {
            tables.sdkParameterIds[reg.name] = reg.id;
            tables.sdkParameterNames[index++] = reg.name;
        }
    }
    for (const DirectParameter& parameter : listDirectParameters(settings, design, log)) {
        tables.directZoParameterIds[parameter.name] = parameter.id;
        tables.sdkParameterNames[index++] = parameter.name;
    }
}

void buildDescriptions(SdkTables& tables, const TableBuildInput& input) {
    tables.parameterDescriptions.assign(static_cast<size_t>(std::max(input.cameraProcesses, 0)), {});
    for (DescriptionMap& map : tables.parameterDescriptions)
        for (const SdkParameterRow& row : input.fixed)
            if (auto text = input.description(row.name)) map[row.name] = *text;
}

void buildEventMaps(SdkTables& tables, std::span<const SdkEventRow> rows, const DesignSources& design,
                    const LogLine& log) {
    // Each design event read once; the list ends at the first missing one.
    std::array<const RavenaDesignEvent*, kMaxDesignEvents> events{};
    uint32_t count = 0;
    if (design.designEvent)
        while (count < kMaxDesignEvents && (events[count] = design.designEvent(count)) != nullptr) ++count;

    for (uint32_t j = 0; j < count; ++j) {
        const RavenaDesignEvent* event = events[j];
        if (event->name == nullptr || event->kind != 1) continue;
        const uint64_t mask = uint64_t{1} << j;
        tables.eventMaskByName[event->name] = mask;
        tables.eventNameByMask[mask] = event->name;
    }

    for (const SdkEventRow& row : rows) {
        bool bound = false;
        for (uint32_t j = 0; j < count && !bound; ++j) {
            const RavenaDesignEvent* event = events[j];
            if (event->name == nullptr || row.internalName != event->name) continue;
            const uint64_t mask = uint64_t{1} << j;
            tables.eventMaskByName[row.sdkName] = mask;
            tables.eventNameByMask[mask] = row.sdkName;
            bound = true;
        }
        if (!bound) log("cannot retrieve event id for internal event: '" + row.internalName + "'");
    }
}

void buildSdkTables(SdkTables& tables, const TableBuildInput& input, const TableBuildSettings& settings,
                    const DesignSources& design, const LogLine& log) {
    if (settings.enableDzoa && settings.settings != nullptr && design.runtimeTree)
        switchOnDesignParameters(*settings.settings, settings.section, design.runtimeTree());
    buildPortMap(tables, input.cameraProcesses);
    buildNameTables(tables, input.fixed, settings, design, log);
    buildDescriptions(tables, input);
    buildEventMaps(tables, input.events, design, log);
}

}  // namespace veko::parameters
