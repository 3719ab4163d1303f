// Design-side state of an applet object: the design-parameter id table and the
// design metadata read at start.
#pragma once

#include <cstdint>
#include <vector>

namespace veko::design {

// One id per design parameter of the deliverable, in resolution order; 0 until resolved.
using DesignParameterIdTable = std::vector<int32_t>;

struct DesignState {
    DesignParameterIdTable zoParameterIds;
};

}  // namespace veko::design
