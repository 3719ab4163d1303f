#include "handlers/area/trigger/TriggerModeSwitch.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"
#include "handlers/area/trigger/TriggerSequences.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::trigger {
namespace {

using parameters::SdkId;
using S = Step;

constexpr Steps steps(std::initializer_list<Step> list) {
    Steps result;
    for (Step step : list) result.steps[result.count++] = step;
    return result;
}

constexpr Steps kNothing{};

// Modes in table order: generator, external, software, synchronized.
constexpr int32_t kModes = 4;
int32_t modeIndex(uint32_t mode) {
    switch (mode) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 3: return 3;
        default: return -1;
    }
}

// The levels of each pair, modes in table order, states active, asynchronous stop, synchronous
// stop; columns: clear, external, slave, enable, queue-pulse clear, queue feed. The start's
// reset leaves those of generator mode in the synchronous stop.
constexpr PairLevels kLevels[] = {
    {1, 0, {0, 0, 0, 1, 0, 0}},  // own generator running free
    {1, 1, {1, 0, 0, 0, 1, 0}},  // every asynchronous stop: held in clear, generator held, unfed, disabled
    {1, 2, {0, 0, 0, 0, 1, 0}},  // every synchronous stop: the same, clear released
    {2, 0, {0, 1, 0, 1, 0, 1}},  // external input, generator fed from the queue
    {2, 1, {1, 0, 0, 0, 1, 0}},
    {2, 2, {0, 0, 0, 0, 1, 0}},
    {4, 0, {0, 0, 0, 1, 0, 1}},  // generator fed from the queue
    {4, 1, {1, 0, 0, 0, 1, 0}},
    {4, 2, {0, 0, 0, 0, 1, 0}},
    {3, 0, {0, 0, 1, 1, 1, 0}},  // slave of its master, own generator held
    {3, 1, {1, 0, 1, 0, 1, 0}},
    {3, 2, {0, 0, 1, 0, 1, 0}},
};
static_assert(std::size(kLevels) == kModes * 3);

// In the step tables below, a comment beside a cell says why it writes more or less than the
// trigger unit's original sequences; the other cells are those sequences.

// Changes of state, mode unchanged; columns: active to async stop, active to sync stop,
// async stop to active, sync stop to active, sync stop to async stop, async stop to sync stop.
// M pulses the clear mode (2) and leaves it at 2: the C0 after it releases the clear.
constexpr Steps kStateChange[kModes][6] = {
    {
        // generator
        steps({S::C1, S::G0, S::P0}),  // P0: disabled as at start
        steps({S::G0, S::P0}),         // P0: disabled as at start
        steps({S::M, S::C0, S::G1}),
        steps({S::M, S::C0, S::G1}),   // C0: M left the clear mode at 2
        steps({S::C1}),
        steps({S::C0}),                // C0: a synchronous stop keeps the clear released
    },
    {
        // external
        steps({S::C1, S::E0, S::G0, S::Q0, S::P0}),  // G0 Q0 P0: R's generator held, unfed, disabled as at start
        steps({S::E0, S::G0, S::Q0, S::P0}),         // G0 Q0 P0: as above
        steps({S::R, S::C0, S::E1}),
        steps({S::C1, S::R, S::C0, S::E1}),
        steps({S::C1}),
        steps({S::C0}),                              // C0: a synchronous stop keeps the clear released
    },
    {
        // software
        steps({S::C1, S::G0, S::Q0, S::P0}),  // G0 Q0 P0: R's generator held, unfed, disabled as at start
        steps({S::G0, S::Q0, S::P0}),         // G0 Q0 P0: as above
        steps({S::R, S::C0}),
        steps({S::C1, S::R, S::C0}),
        steps({S::C1}),
        steps({S::C0}),                       // C0: a synchronous stop keeps the clear released
    },
    {
        // synchronized
        steps({S::C1, S::P0}),
        steps({S::P0}),
        steps({S::M, S::C0, S::P1}),
        steps({S::C1, S::M, S::C0, S::P1}),
        steps({S::C1}),
        steps({S::C0}),  // C0: a synchronous stop keeps the clear released
    },
};

int32_t stateColumn(uint32_t from, uint32_t to) {
    constexpr int32_t kColumns[3][3] = {{-1, 0, 1}, {2, -1, 5}, {3, 4, -1}};
    return from < 3 && to < 3 ? kColumns[from][to] : -1;
}

// Changes of mode while active, [from][to]. The synchronized mode follows its master: its
// own generator is stopped and unfed on the way in.
constexpr Steps kActiveModeChange[kModes][kModes] = {
    {
        // from generator
        kNothing,
        steps({S::C1, S::R, S::C0, S::E1}),
        steps({S::C1, S::R, S::C0}),
        steps({S::C1, S::G0, S::S1, S::M, S::C0, S::P1}),  // G0: the master's pulses drive it
    },
    {
        // from external
        steps({S::E0, S::C1, S::M, S::C0, S::G1}),
        kNothing,
        steps({S::E0, S::C1, S::R, S::C0}),
        steps({S::E0, S::C1, S::G0, S::Q0, S::S1, S::M, S::C0, S::P1}),  // G0 Q0: the master's pulses drive it
    },
    {
        // from software
        steps({S::C1, S::M, S::C0, S::G1}),
        steps({S::C1, S::R, S::C0, S::E1}),
        kNothing,
        steps({S::C1, S::G0, S::Q0, S::S1, S::M, S::C0, S::P1}),  // G0 Q0: the master's pulses drive it
    },
    {
        // from synchronized
        steps({S::C1, S::S0, S::M, S::C0, S::G1}),
        steps({S::C1, S::S0, S::R, S::C0, S::E1}),
        steps({S::C1, S::S0, S::R, S::C0}),
        kNothing,
    },
};

// Changes of mode while stopped, [from][to], the same in both stops.
constexpr Steps kStopModeChange[kModes][kModes] = {
    {kNothing, kNothing, kNothing, steps({S::S1, S::P0})},        // S1 P0: no C1, the clear stays as the stop left it
    {steps({S::G0}), kNothing, kNothing, steps({S::S1, S::P0})},  // S1 P0: as above
    {steps({S::G0}), kNothing, kNothing, steps({S::S1, S::P0})},  // S1 P0: as above
    {steps({S::S0}), steps({S::S0}), steps({S::S0}), kNothing},   // S0: the new mode must not run as a slave
};

// The trigger parameters whose access the switch sets, in this order.
constexpr SdkId kAccessIds[] = {
    SdkId::FG_AREATRIGGERMODE, SdkId::FG_TRIGGERSTATE, SdkId::FG_TRIGGER_FRAMESPERSECOND,
    SdkId::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD,
    SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, SdkId::FG_TRIGGER_OUTPUT_EVENT_SELECT,
    SdkId::FG_TRIGGERIN_DEBOUNCE, SdkId::FG_TRIGGERIN_SRC, SdkId::FG_TRIGGERIN_POLARITY, SdkId::FG_SENDSOFTWARETRIGGER,
    SdkId::FG_TRIGGERIN_DOWNSCALE, SdkId::FG_TRIGGERIN_DOWNSCALE_PHASE, SdkId::FG_TRIGGER_MULTIPLY_PULSES,
    SdkId::FG_TRIGGERQUEUE_MODE};
constexpr auto kFullAccess = static_cast<int32_t>(Access::Full);
constexpr auto kReadOnly = static_cast<int32_t>(Access::ReadOnly);

void updateAccessFlags(const handlers::CameraContext& context, bool external) {
    for (SdkId id : kAccessIds) handlers::writeAccess(context, static_cast<int32_t>(id), kFullAccess);
    // The four parameters of each pulse-form generator: downscale, phase, delay, width.
    for (int32_t id = static_cast<int32_t>(SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE);
         id <= static_cast<int32_t>(SdkId::FG_TRIGGER_PULSEFORMGEN3_WIDTH); ++id)
        handlers::writeAccess(context, id, kFullAccess);
    handlers::writeAccess(context, static_cast<int32_t>(SdkId::FG_TRIGGERCAMERA_OUT_SELECT), kFullAccess);
    for (int32_t id = static_cast<int32_t>(SdkId::FG_TRIGGERCAMERA_GPO0);
         id <= static_cast<int32_t>(SdkId::FG_TRIGGERCAMERA_GPO7); ++id)
        handlers::writeAccess(context, id, kFullAccess);
    handlers::writeAccess(context, static_cast<int32_t>(SdkId::FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR), kFullAccess);
    if (external) handlers::writeAccess(context, static_cast<int32_t>(SdkId::FG_SENDSOFTWARETRIGGER), kReadOnly);
}

void run(handlers::CameraContext& context, Step step) {
    const design::DesignState& design = context.design;
    const int32_t camera = context.camera.index;
    switch (step) {
        case S::C1: setPulseFormGeneratorsRunning(design, camera, false); return;
        case S::C0: setPulseFormGeneratorsRunning(design, camera, true); return;
        case S::E1: setExternalTriggerSelect(design, camera, true); return;
        case S::E0: setExternalTriggerSelect(design, camera, false); return;
        case S::S1: setSlaveModeSelect(design, camera, true); return;
        case S::S0: setSlaveModeSelect(design, camera, false); return;
        case S::P1: setPulseFormGeneratorsEnableSelect(design, camera, true); return;
        case S::P0: setPulseFormGeneratorsEnableSelect(design, camera, false); return;
        case S::Q0: setGeneratorQueueSelect(design, camera, false); return;
        case S::M: pulseMissingFrameResetAndClear(design, camera); return;
        case S::R:
            pulseDownscaleClear(design, camera);
            restartGeneratorQueued(context);
            pulseGeneratorsClearDownscale(design, camera);
            pulseMissingFrameResetAndClear(design, camera);
            return;
        case S::G1: startGenerator(context, true); return;
        case S::G0: startGenerator(context, false); return;
    }
}

}  // namespace

std::span<const PairLevels> pairLevels() { return kLevels; }

Steps transitionSteps(uint32_t oldMode, uint32_t oldState, uint32_t newMode, uint32_t newState) {
    const int32_t from = modeIndex(oldMode);
    const int32_t to = modeIndex(newMode);
    if (from < 0 || to < 0 || oldState > 2 || newState > 2) return kNothing;
    if (from == to) {
        const int32_t column = stateColumn(oldState, newState);
        return column < 0 ? kNothing : kStateChange[from][column];
    }
    if (oldState != newState) return kNothing;  // one of the two changes at a time
    return newState == 0 ? kActiveModeChange[from][to] : kStopModeChange[from][to];
}

void switchTriggerMode(handlers::CameraContext& context, uint32_t oldMode, uint32_t oldState, uint32_t newMode,
                       uint32_t newState) {
    const Steps todo = transitionSteps(oldMode, oldState, newMode, newState);
    // A step refused part way (the frequency applied again no longer fits) is reached only inside
    // a configuration load, which puts the whole port back; sets keep the timing fitting.
    for (uint8_t i = 0; i < todo.count; ++i) run(context, todo.steps[i]);
    updateAccessFlags(context, newMode == 2);
}

}  // namespace veko::trigger
