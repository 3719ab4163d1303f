// The trigger mode and state machine of a camera: a change of FG_AREATRIGGERMODE or of
// FG_TRIGGERSTATE becomes an ordered list of writes on the camera's trigger block.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <span>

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
// Each ends on the levels of the new pair (pairLevels).
// Modes are the SDK values (1 generator, 2 external, 4 software, 3 synchronized), states 0
// active, 1 asynchronous stop, 2 synchronous stop. Unknown values give no steps.
Steps transitionSteps(uint32_t oldMode, uint32_t oldState, uint32_t newMode, uint32_t newState);

// What a (mode, state) pair leaves on the camera's block, whichever way it was reached, so that
// a configuration load, which reaches it straight from the start, finds the block as saved: a
// stop leaves the generator held and unfed with the pulse-form generators disabled, as at
// start, and held in clear only in the asynchronous stop; the synchronized mode holds its own
// generator. Pulses (the 2 of M and of R's clears) are not levels: C0 follows every M.
struct Levels {
    uint8_t clear;            // C: 1 held in clear, 0 running
    uint8_t external;         // E
    uint8_t slave;            // S (cameras 1 to 3)
    uint8_t enable;           // P
    uint8_t queuePulseClear;  // 1 the generator held (G0), 0 running
    uint8_t queueFeed;        // 1 fed from the trigger queue (R), 0 free running
    friend constexpr auto operator<=>(const Levels&, const Levels&) = default;
};

struct PairLevels {
    uint32_t mode;
    uint32_t state;
    Levels levels;
};

// One row per pair of the tables, 12 in all.
std::span<const PairLevels> pairLevels();

// Runs the steps on the camera's block (the first failing write ends it), then sets the access
// flags of the camera's trigger parameters for the new mode.
void switchTriggerMode(handlers::CameraContext& context, uint32_t oldMode, uint32_t oldState, uint32_t newMode,
                       uint32_t newState);

}  // namespace veko::trigger
