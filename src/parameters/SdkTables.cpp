/*
 * Answers lookups by name, index, port and event mask, turning an absent key into an empty
 * optional or a null pointer. SdkTables searches its own maps, while AppletSdkTables divides a
 * question between the deliverable's shared tables and what one start added. The start fills the
 * added maps and then calls markBuilt; until then the shared ids, names and descriptions stay out
 * of reach. Descriptions are built on first request and kept in the shared object.
 */
#include "parameters/SdkTables.h"

#include "parameters/SdkDescriptions.h"
#include "parameters/SdkTableBuild.h"

namespace veko::parameters {
namespace {

// The value stored under a key, or null.
template <typename Map, typename Key>
const typename Map::mapped_type* lookup(const Map& map, const Key& key) {
    // One search serves both the test and the value. The returned pointer refers into the map, so
    // it holds only as long as that entry does.
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

template <typename T>
std::optional<T> valueOf(const T* value) {
    return value ? std::optional<T>(*value) : std::nullopt;
}

// The description of a name in one process's map of `maps`.
std::optional<std::string_view> describe(const std::vector<DescriptionMap>& maps, int32_t process,
                                         std::string_view name) {
    // The sign is tested before the cast, because -1 as size_t would be a huge number. With two
    // maps, processes 0 and 1 pass and 2 gives nothing.
    if (process < 0 || static_cast<size_t>(process) >= maps.size()) return std::nullopt;
    return valueOf(lookup(maps[static_cast<size_t>(process)], name));
}

}  // namespace

std::optional<int32_t> SdkTables::idByName(const char* name) const {
    return name ? valueOf(lookup(sdkParameterIds, std::string_view(name))) : std::nullopt;
}

const std::string* SdkTables::nameByIndex(int32_t index) const { return lookup(sdkParameterNames, index); }

std::optional<int32_t> SdkTables::idByIndex(int32_t index) const {
    // Goes from index to name to id through two maps, so a known index still gives nothing when
    // its name has no entry in sdkParameterIds.
    const std::string* name = nameByIndex(index);
    return name ? valueOf(lookup(sdkParameterIds, *name)) : std::nullopt;
}

std::optional<int32_t> SdkTables::processOfOtherPort(int32_t port) const { return valueOf(lookup(processByPort, port)); }

std::optional<std::string_view> SdkTables::description(int32_t process, std::string_view name) const {
    return describe(parameterDescriptions, process, name);
}

std::optional<uint64_t> SdkTables::eventMask(const char* name) const {
    return name ? valueOf(lookup(eventMaskByName, std::string_view(name))) : std::nullopt;
}

const std::string* SdkTables::eventName(uint64_t mask) const { return lookup(eventNameByMask, mask); }

const std::vector<DescriptionMap>& SharedSdkTables::descriptions() const {
    // Concurrent first callers wait here until one of them has finished the build. If the build
    // throws, the flag stays unset and the next call tries again.
    std::call_once(descriptionsOnce_, [this] {
        SdkTables built;
        // A scratch set receives the result; only its description maps are moved out and the rest
        // is dropped.
        buildDescriptions(built, {cameraProcesses, fixed,
                                  [this](std::string_view name) { return descriptionText(name, sensor, colour); }, {}});
        descriptions_ = std::move(built.parameterDescriptions);
    });
    return descriptions_;
}

// Members are initialised in declaration order: owned_ exists before sharedSdkTables receives it,
// and shared is bound before the two references that reach through it.
AppletSdkTables::AppletSdkTables(const VariantDescriptor& variant)
    : shared(sharedSdkTables(variant, owned_)),
      processByPort(shared.tables.processByPort),
      sdkParameterIds(shared.tables.sdkParameterIds) {}

std::optional<std::string_view> AppletSdkTables::description(int32_t process, std::string_view name) const {
    return built_ ? describe(shared.descriptions(), process, name) : std::nullopt;
}

void AppletSdkTables::markBuilt() {
    built_ = true;
    // The fixed count splits the index range: with 300 fixed rows, 0 to 299 go to the shared
    // tables and 300 onwards to startNames.
    fixedCount_ = static_cast<int32_t>(shared.fixed.size());
    // A view of the shared vector, not a copy, so that vector must not be resized afterwards.
    firstPorts_ = shared.tables.processOfFirstPorts;
}

// The start's names and the fixed names never share a key (DRA_ and DZOA_ prefixes), so the
// order of the two lookups changes no answer.
std::optional<int32_t> AppletSdkTables::idByName(const char* name) const {
    if (name == nullptr || !built_) return std::nullopt;
    const std::string_view key(name);
    if (const int32_t* id = lookup(sdkParameterIds, key)) return *id;
    return valueOf(lookup(registerIds, key));
}

const std::string* AppletSdkTables::nameByIndex(int32_t index) const {
    // Before markBuilt the count is 0, so no index takes this branch.
    if (index >= 0 && index < fixedCount_) return shared.tables.nameByIndex(index);
    return lookup(startNames, index);
}

std::optional<int32_t> AppletSdkTables::idByIndex(int32_t index) const {
    if (index >= 0 && index < fixedCount_) return shared.tables.idByIndex(index);
    const std::string* name = lookup(startNames, index);
    return name ? valueOf(lookup(registerIds, *name)) : std::nullopt;
}

std::optional<uint64_t> AppletSdkTables::eventMask(const char* name) const {
    if (name == nullptr) return std::nullopt;
    const std::string_view key(name);
    // The start's own event maps win; the shared ones are asked only for a key missing here.
    if (const uint64_t* mask = lookup(eventMaskByName, key)) return *mask;
    return sharedEvents ? valueOf(lookup(sharedEvents->eventMaskByName, key)) : std::nullopt;
}

const std::string* AppletSdkTables::eventName(uint64_t mask) const {
    if (const std::string* name = lookup(eventNameByMask, mask)) return name;
    return sharedEvents ? lookup(sharedEvents->eventNameByMask, mask) : nullptr;
}

}  // namespace veko::parameters
