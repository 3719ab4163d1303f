#include "parameters/SdkTables.h"

namespace veko::parameters {

std::optional<int32_t> SdkTables::idByName(const char* name) const {
    if (name == nullptr) return std::nullopt;
    auto it = sdkParameterIds.find(name);
    if (it == sdkParameterIds.end()) return std::nullopt;
    return it->second;
}

const std::string* SdkTables::nameByIndex(int32_t index) const {
    auto it = sdkParameterNames.find(index);
    return it == sdkParameterNames.end() ? nullptr : &it->second;
}

std::optional<int32_t> SdkTables::idByIndex(int32_t index) const {
    const std::string* name = nameByIndex(index);
    return name == nullptr ? std::nullopt : idByName(name->c_str());
}

std::optional<int32_t> SdkTables::processOfPort(int32_t port) const {
    auto it = processByPort.find(port);
    if (it == processByPort.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string_view> SdkTables::description(int32_t process, std::string_view name) const {
    if (process < 0 || static_cast<size_t>(process) >= parameterDescriptions.size()) return std::nullopt;
    const DescriptionMap& map = parameterDescriptions[static_cast<size_t>(process)];
    auto it = map.find(name);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

std::optional<uint64_t> SdkTables::eventMask(const char* name) const {
    if (name == nullptr) return std::nullopt;
    auto it = eventMaskByName.find(name);
    if (it == eventMaskByName.end()) return std::nullopt;
    return it->second;
}

const std::string* SdkTables::eventName(uint64_t mask) const {
    auto it = eventNameByMask.find(mask);
    return it == eventNameByMask.end() ? nullptr : &it->second;
}

}  // namespace veko::parameters
