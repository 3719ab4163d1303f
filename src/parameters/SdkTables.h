// SDK-side tables of an applet object: names, ids, port map, descriptions, events.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace veko::parameters {

struct SdkTables {
    std::map<int32_t, int32_t> processByPort;  // port -> camera process
};

}  // namespace veko::parameters
