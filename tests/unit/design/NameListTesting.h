// Helpers of the design-parameter name tests: a hand-written list read from a fixture, and
// whether a deliverable's list holds a name.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "design/DesignParameters.h"

namespace veko::design::testing {

// The non-empty lines of a file, in order.
inline std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

inline bool contains(const DesignParameterList& list, const std::string& name) {
    return std::find(list.names().begin(), list.names().end(), name) != list.names().end();
}

}  // namespace veko::design::testing
