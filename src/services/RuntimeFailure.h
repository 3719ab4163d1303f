// What a failed runtime call was: a step that could not make it says so with these facts.
#pragma once

#include <cstdint>
#include <string>

namespace veko {

// A runtime call that failed: the export, the runtime's answer and the parameter it named.
struct RuntimeFailure {
    int32_t code = 0;
    const char* call = "";
    int32_t id = 0;    // a call by id: the parameter's
    std::string name;  // an id lookup: the name looked up
};

}  // namespace veko
