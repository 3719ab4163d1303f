#include "parameters/SdkTables.h"

namespace veko::parameters {
namespace {

// The value stored under a key, or null.
template <typename Map, typename Key>
const typename Map::mapped_type* lookup(const Map& map, const Key& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

template <typename T>
std::optional<T> valueOf(const T* value) {
    return value ? std::optional<T>(*value) : std::nullopt;
}

}  // namespace

std::optional<int32_t> SdkTables::idByName(const char* name) const {
    return name ? valueOf(lookup(sdkParameterIds, std::string(name))) : std::nullopt;
}

const std::string* SdkTables::nameByIndex(int32_t index) const { return lookup(sdkParameterNames, index); }

std::optional<int32_t> SdkTables::idByIndex(int32_t index) const {
    const std::string* name = nameByIndex(index);
    return name ? valueOf(lookup(sdkParameterIds, *name)) : std::nullopt;
}

std::optional<int32_t> SdkTables::processOfOtherPort(int32_t port) const { return valueOf(lookup(processByPort, port)); }

std::optional<std::string_view> SdkTables::description(int32_t process, std::string_view name) const {
    if (process < 0 || static_cast<size_t>(process) >= parameterDescriptions.size()) return std::nullopt;
    return valueOf(lookup(parameterDescriptions[static_cast<size_t>(process)], name));
}

std::optional<uint64_t> SdkTables::eventMask(const char* name) const {
    return name ? valueOf(lookup(eventMaskByName, std::string(name))) : std::nullopt;
}

const std::string* SdkTables::eventName(uint64_t mask) const { return lookup(eventNameByMask, mask); }

}  // namespace veko::parameters
