// Dynamic-limit updaters: after a successful set, the limits of the parameters that depend
// on it are recomputed and written into this camera's tree nodes. Updaters never fail:
// whatever goes wrong leaves the node as it was.
#pragma once

#include <cstdint>
#include <span>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

// One updater per described parameter; a repeated group's updater takes the member index.
enum class Updater : uint8_t {
    DebugOutPixel, SensorWidth, SensorHeight, Width, Height, XOffset, YOffset, CustomBitShiftRight,
    SimulatorWidth, SimulatorLineGap, SimulatorHeight, SimulatorFrameGap, SimulatorLineRate, SimulatorFrameRate,
    TriggerInDownscale, TriggerInDownscalePhase, SendSoftwareTrigger, PulseFormGeneratorDownscale,
    PulseFormGeneratorDownscalePhase, LineExposure, LineTriggerDelay,
    Count
};

// Computes and writes one limit; throws freely (the frame drops it).
using UpdaterFunction = void (*)(CameraContext& context, uint32_t index);

// The updaters a setter of `id` runs, in order; empty for a setter without dependants.
// The index is the setter's member index (a generator's own partner).
struct UpdaterCall {
    Updater updater;
    bool sameIndex;  // the setter's member index, else 0
};
std::span<const UpdaterCall> updatersAfter(int32_t id);

// Runs the updaters of a setter of `id` (the whole id, member included).
void runUpdatersAfter(CameraContext& context, int32_t id);

// The function of an updater; null while its feature is not built.
UpdaterFunction updaterFunction(Updater updater);

// Each topic binds the updaters it computes, in its own rows file.
struct UpdaterBinding {
    Updater updater;
    UpdaterFunction function;
};
std::span<const UpdaterBinding> imagePathUpdaters();
std::span<const UpdaterBinding> simulatorUpdaters();
std::span<const UpdaterBinding> triggerInputUpdaters();
std::span<const UpdaterBinding> triggerGeneratorUpdaters();
std::span<const UpdaterBinding> debugUpdaters();
std::span<const UpdaterBinding> lineTriggerUpdaters();

// The writes of the frame, to the node of `id` on this camera's port; nothing happens for a
// missing node. Made before the trees are built, they wait for the build (applyNodeEdits).
void writeIntMaximum(const CameraContext& context, int32_t id, int32_t maximum);
// A maximum the updater computes from other settings (a bound less what they take), signed
// and wide enough not to wrap. Where the settings leave less room than the parameter's
// minimum, the node publishes its minimum: an empty range, never a wrapped number.
void writeIntMaximumAtLeastMinimum(const CameraContext& context, int32_t id, int64_t maximum);
void writeIntMinimum(const CameraContext& context, int32_t id, int32_t minimum);
void writeDoubleMaximum(const CameraContext& context, int32_t id, double maximum);
void writeAccess(const CameraContext& context, int32_t id, int32_t access);
// The access flags the node of `id` on this camera's port reports now; `absent` without a node.
// Builds the trees first where they are not yet.
int32_t readAccess(const CameraContext& context, int32_t id, int32_t absent);
// Writes back, the latest first, the fields kept while the camera's nodeUndo was set.
void putNodesBack(const CameraContext& context, std::span<const NodeEdit> undo);
// Hands the changes kept before the build to the camera's nodes, just resolved.
void applyNodeEdits(const CameraContext& context);

}  // namespace veko::handlers
