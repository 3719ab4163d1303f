// The trigger mode and state machine of a camera: a change of FG_AREATRIGGERMODE or of
// FG_TRIGGERSTATE becomes an ordered list of writes on the camera's trigger block.
#pragma once

#include <array>
#include <cstdint>

namespace veko::handlers {
struct CameraContext;
}

namespace veko::trigger {

// Single writes (C clear mode, E external select, S slave mode, P pulse-form generator
// enable; 1 or 0; Q0 the generator's queue feed off) and the composites: M missing-frame
// reset and clear, R queued restart, G1 / G0 generator start / stop.
enum class Step : uint8_t { C1, C0, E1, E0, S1, S0, P1, P0, Q0, M, R, G1, G0 };

struct Steps {
    uint8_t count = 0;
    std::array<Step, 8> steps{};
};

// The steps from (old mode, old state) to (new mode, new state); a call changes one of the two.
// Every pair has one set of levels on the block (clear, external, slave, enable, queue-pulse
// clear, queue feed), whichever way it was reached: a stop leaves the generator held and
// unfed with the pulse-form generators disabled, as at start, and held in clear only in the
// asynchronous stop; the synchronized mode holds its own generator.
// Modes are the SDK values (1 generator, 2 external, 4 software, 3 synchronized), states 0
// active, 1 asynchronous stop, 2 synchronous stop. Unknown values give no steps.
Steps transitionSteps(uint32_t oldMode, uint32_t oldState, uint32_t newMode, uint32_t newState);

// Runs the steps on the camera's block (the first failing write ends it), then sets the access
// flags of the camera's trigger parameters for the new mode.
void switchTriggerMode(handlers::CameraContext& context, uint32_t oldMode, uint32_t oldState, uint32_t newMode,
                       uint32_t newState);

}  // namespace veko::trigger
