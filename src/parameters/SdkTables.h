// SDK-side tables of an applet object: names, ids, port map, descriptions, events.
// Filled once by the table build at start, read-only afterwards (no lock needed to read).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veko::parameters {

// Parameter name -> description; both view texts that live as long as the library.
using DescriptionMap = std::map<std::string_view, std::string_view>;

struct SdkTables {
    std::map<int32_t, int32_t> processByPort;               // port -> camera process
    std::vector<int32_t> processOfFirstPorts;               // the same for ports 0, 1, ... (the hot path)
    std::map<std::string, int32_t> sdkParameterIds;         // fixed and DRA_ names -> id
    std::map<std::string, int32_t> directZoParameterIds;    // DZOA_ names -> id
    std::map<int32_t, std::string> sdkParameterNames;       // running index -> name
    std::vector<DescriptionMap> parameterDescriptions;      // one per camera process
    std::map<std::string, uint64_t> eventMaskByName;
    std::map<uint64_t, std::string> eventNameByMask;

    // Exact lookups; nothing when the key is absent (a null or empty name included).
    std::optional<int32_t> idByName(const char* name) const;
    const std::string* nameByIndex(int32_t index) const;
    std::optional<int32_t> idByIndex(int32_t index) const;
    std::optional<int32_t> processOfPort(int32_t port) const {
        if (port >= 0 && static_cast<size_t>(port) < processOfFirstPorts.size())
            return processOfFirstPorts[static_cast<size_t>(port)];
        return processOfOtherPort(port);
    }
    std::optional<int32_t> processOfOtherPort(int32_t port) const;
    // The description of a name for a camera process; nothing for an unknown name or process.
    std::optional<std::string_view> description(int32_t process, std::string_view name) const;
    std::optional<uint64_t> eventMask(const char* name) const;
    const std::string* eventName(uint64_t mask) const;
};

}  // namespace veko::parameters
