/*
 * Recomputes what depends on a parameter after its setter has run, and carries the resulting
 * limits and accesses to the camera's parameter nodes. A table entry holds the index of its
 * run-order row; runUpdaters walks that row and calls the function each topic bound to an updater.
 * The write functions at the end all pass through writeField, which queues a change while the
 * camera has no nodes and otherwise writes it through the registry. While a port mark is held,
 * each node write first records the old field, so that putNodesBack can undo it.
 */
#include "handlers/Updaters.h"

#include <algorithm>
#include <array>
#include <limits>

#include "handlers/ParameterTable.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::handlers {
namespace {

using parameters::SdkId;
using U = Updater;

constexpr int32_t id(SdkId sdk) { return static_cast<int32_t>(sdk); }

// Which updaters a setter runs, in this order (the same for every camera and deliverable).
struct RunOrder {
    // The first id of a repeated group; the other members are found by idStep.
    SdkId setter;
    uint8_t count;   // members of the setter's group
    uint8_t idStep;
    std::array<UpdaterCall, 6> calls;
    // Only the first callCount calls count. The rest of the array is value-initialised and would
    // look like real calls to the first updater.
    uint8_t callCount;
};

// Calls the updater for index 0, whichever member was set.
constexpr UpdaterCall at(U u) { return {u, false}; }
// Calls the updater for the same member as the setter's, so generator 2's downscale updates
// generator 2's phase.
constexpr UpdaterCall same(U u) { return {u, true}; }

// Rows are not followed from one to the next: after FG_HEIGHT, runUpdaters calls Width, XOffset
// and YOffset and does not go on to the row of FG_WIDTH. An updater needed after a setter must
// therefore stand in that setter's own row. Table entries store positions in this array.
constexpr RunOrder kRunOrder[] = {
    {SdkId::FG_PIXELFORMAT, 1, 0, {at(U::SensorWidth), at(U::SensorHeight), at(U::Width), at(U::Height), at(U::XOffset), at(U::YOffset)}, 6},
    {SdkId::FG_VANTAGEPOINT, 1, 0, {at(U::SensorWidth), at(U::SensorHeight), at(U::Width), at(U::Height), at(U::XOffset), at(U::YOffset)}, 6},
    {SdkId::FG_SENSORWIDTH, 1, 0, {at(U::SensorHeight), at(U::Width), at(U::Height), at(U::XOffset), at(U::YOffset)}, 5},
    {SdkId::FG_SENSORHEIGHT, 1, 0, {at(U::SensorWidth), at(U::Width), at(U::Height), at(U::XOffset), at(U::YOffset)}, 5},
    {SdkId::FG_WIDTH, 1, 0, {at(U::SensorWidth), at(U::SensorHeight), at(U::Height), at(U::XOffset), at(U::YOffset)}, 5},
    {SdkId::FG_HEIGHT, 1, 0, {at(U::Width), at(U::XOffset), at(U::YOffset)}, 3},
    {SdkId::FG_XOFFSET, 1, 0, {at(U::SensorWidth), at(U::SensorHeight), at(U::Width)}, 3},
    {SdkId::FG_YOFFSET, 1, 0, {at(U::SensorHeight), at(U::Height)}, 2},
    {SdkId::FG_DEBUGSOURCE, 1, 0, {at(U::DebugOutPixel)}, 1},
    {SdkId::FG_FORMAT, 1, 0, {at(U::CustomBitShiftRight)}, 1},
    {SdkId::FG_CAMERASIMULATOR_WIDTH, 1, 0, {at(U::SimulatorLineGap), at(U::SimulatorHeight), at(U::SimulatorLineRate), at(U::SimulatorFrameRate)}, 4},
    {SdkId::FG_CAMERASIMULATOR_LINE_GAP, 1, 0, {at(U::SimulatorWidth)}, 1},
    {SdkId::FG_CAMERASIMULATOR_FRAME_GAP, 1, 0, {at(U::SimulatorHeight)}, 1},
    {SdkId::FG_CAMERASIMULATOR_LINERATE, 1, 0, {at(U::SimulatorWidth), at(U::SimulatorLineGap)}, 2},
    {SdkId::FG_CAMERASIMULATOR_FRAMERATE, 1, 0, {at(U::SimulatorWidth), at(U::SimulatorHeight)}, 2},
    {SdkId::FG_CAMERASIMULATOR_HEIGHT, 1, 0, {at(U::SimulatorWidth), at(U::SimulatorFrameGap), at(U::SimulatorFrameRate)}, 3},
    {SdkId::FG_CAMERASIMULATOR_SELECT_MODE, 1, 0, {at(U::SimulatorWidth), at(U::SimulatorLineGap), at(U::SimulatorHeight), at(U::SimulatorFrameGap)}, 4},
    {SdkId::FG_TRIGGERIN_DOWNSCALE, 1, 0, {at(U::TriggerInDownscalePhase)}, 1},
    {SdkId::FG_TRIGGERIN_DOWNSCALE_PHASE, 1, 0, {at(U::TriggerInDownscale)}, 1},
    {SdkId::FG_TRIGGERQUEUE_MODE, 1, 0, {at(U::SendSoftwareTrigger)}, 1},
    {SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, 4, 4, {same(U::PulseFormGeneratorDownscalePhase)}, 1},
    {SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, 4, 4, {same(U::PulseFormGeneratorDownscale)}, 1},
    {SdkId::FG_LINETRIGGERMODE, 1, 0, {at(U::LineExposure)}, 1},
    {SdkId::FG_LINEPERIODE, 1, 0, {at(U::LineExposure), at(U::LineTriggerDelay)}, 2},
    {SdkId::FG_LINEEXPOSURE, 1, 0, {at(U::LineExposure)}, 1},
};

// The member index of `setterId` within a run-order row, or -1.
int32_t memberOf(const RunOrder& row, int32_t setterId) {
    const int32_t offset = setterId - id(row.setter);
    if (offset < 0) return -1;
    // A single parameter has step 0 and must be settled here, before the remainder below would
    // divide by zero.
    if (row.idStep == 0) return offset == 0 ? 0 : -1;
    // With 4 members at step 4, offset 8 is member 2; offset 6 falls between two ids, and offset
    // 16 would be member 4, past the group.
    if (offset % row.idStep != 0 || offset / row.idStep >= row.count) return -1;
    return offset / row.idStep;
}

// The topics' bindings, gathered once; null: nothing to recompute yet.
const std::array<UpdaterFunction, static_cast<size_t>(U::Count)>& functions() {
    // Filled on the first call and constant afterwards. If two topics bind the same updater, the
    // later one in the list wins.
    static const auto table = [] {
        std::array<UpdaterFunction, static_cast<size_t>(U::Count)> all{};
        for (auto topic : {imagePathUpdaters, simulatorUpdaters, triggerInputUpdaters, triggerGeneratorUpdaters,
                           debugUpdaters, lineTriggerUpdaters})
            for (const UpdaterBinding& binding : topic()) all[static_cast<size_t>(binding.updater)] = binding.function;
        return all;
    }();
    return table;
}

}  // namespace

// Searches the rows in order and takes the first that holds the id. The parameter table does this
// once per entry while it is built, so a set needs no search.
int16_t runOrderOf(int32_t setterId) {
    for (size_t i = 0; i < std::size(kRunOrder); ++i)
        if (memberOf(kRunOrder[i], setterId) >= 0) return static_cast<int16_t>(i);
    return -1;
}

// The span points into the constant table and stays valid; it is empty for a setter without a row.
std::span<const UpdaterCall> updatersAfter(int32_t setterId) {
    const int16_t row = runOrderOf(setterId);
    if (row < 0) return {};
    return std::span(kRunOrder[row].calls).first(kRunOrder[row].callCount);
}

// Null for an updater that no topic has bound, so a caller must test the result.
UpdaterFunction updaterFunction(Updater updater) { return functions()[static_cast<size_t>(updater)]; }

// Calls the row's updaters in their listed order. An exception from one does not keep the later
// ones from running, except where steps end at a failure and a runtime call has failed during that
// same updater.
void runUpdaters(CameraContext& context, int16_t runOrder, int32_t setterId) {
    if (runOrder < 0 || static_cast<size_t>(runOrder) >= std::size(kRunOrder)) return;
    const RunOrder& row = kRunOrder[runOrder];
    // An id that is not in this row gives -1, which the test below turns into index 0.
    const int32_t member = memberOf(row, setterId);
    for (const UpdaterCall& call : std::span(row.calls).first(row.callCount)) {
        const UpdaterFunction function = updaterFunction(call.updater);
        if (function == nullptr) continue;
        // Taken anew for each updater, so that a failure before it is not counted against it.
        const uint64_t mark = context.runtime.failureMark();
        try {
            function(context, call.sameIndex && member > 0 ? static_cast<uint32_t>(member) : 0);
        } catch (...) {
            // An updater leaves its node as it was; a failed runtime call still ends a load's step.
            if (context.runtime.endsStepAtFailure() && context.runtime.failedSince(mark)) throw;
        }
    }
}

// For callers that have only the id. An id the deliverable lacks runs nothing.
void runUpdatersAfter(CameraContext& context, int32_t setterId) {
    const int32_t entry = context.table.find(setterId);
    if (entry >= 0) runUpdaters(context, context.table.entry(entry).runOrder, setterId);
}

namespace {

// The camera's nodes lie in the order of the table's entries, so one index serves both. The result
// is null for an unknown id and while the node list is empty or too short; an element may be null
// too.
ParameterInfoNode* nodeOf(const CameraContext& context, int32_t sdkId) {
    const int32_t entry = context.table.find(sdkId);
    const auto& nodes = context.camera.nodes;
    return entry >= 0 && static_cast<size_t>(entry) < nodes.size() ? nodes[static_cast<size_t>(entry)] : nullptr;
}

// One field of the node through the registry, which writes it under its lock.
void writeNode(const CameraContext& context, const NodeEdit& edit) {
    ParameterInfoNode* node = nodeOf(context, edit.sdkId);
    ParameterInfoRegistry* registry = context.registry;
    // Without a node or registry the change is dropped, and no undo entry is made for it.
    if (node == nullptr || registry == nullptr) return;
    if (std::vector<NodeEdit>* undo = context.camera.nodeUndo; undo != nullptr) {
        // The field as it is, exactly: a maximum put back is not raised to the minimum again.
        // Read without the lock: only the set path, which holds the object's, writes nodes.
        NodeEdit old{edit.sdkId, edit.field, false, 0, 0.0};
        // Only the member that belongs to the field is filled; the other stays 0 and is not read
        // when the entry is written back.
        switch (edit.field) {
            case NodeField::Access: old.integer = node->access; break;
            case NodeField::IntMinimum: old.integer = static_cast<int32_t>(node->u.integer.minimum); break;
            case NodeField::IntMaximum: old.integer = static_cast<int32_t>(node->u.integer.maximum); break;
            case NodeField::DoubleMaximum: old.real = node->u.floating.maximum; break;
        }
        // Every write adds an entry, even when the field was already recorded, so the order of the
        // list matters to putNodesBack.
        undo->push_back(old);
    }
    switch (edit.field) {
        case NodeField::Access: registry->setAccess(node, edit.integer); break;
        case NodeField::IntMinimum: registry->setIntMinimum(node, edit.integer); break;
        case NodeField::IntMaximum: registry->setIntMaximum(node, edit.integer, edit.atLeastMinimum); break;
        case NodeField::DoubleMaximum: registry->setDoubleMaximum(node, edit.real); break;
    }
}

// Before the trees are built the change waits in the camera; fields are independent, so the
// latest value of each is all the nodes need.
void writeField(const CameraContext& context, const NodeEdit& edit) {
    // An empty node list means the trees are not built yet.
    if (!context.camera.nodes.empty()) return writeNode(context, edit);
    auto& edits = context.camera.nodeEdits;
    for (NodeEdit& kept : edits)
        if (kept.sdkId == edit.sdkId && kept.field == edit.field) {
            // Replaces the whole edit, its atLeastMinimum flag included, and keeps its place in
            // the queue.
            kept = edit;
            return;
        }
    edits.push_back(edit);
}

}  // namespace

// Goes from the newest entry to the oldest. A maximum taken from 100 to 80 to 60 left 100 and 80
// in the list; writing 80 and then 100 ends at the first value. The camera's nodeUndo must be null
// or another list during the call, since writeNode would otherwise append to the list being read.
void putNodesBack(const CameraContext& context, std::span<const NodeEdit> undo) {
    for (size_t k = undo.size(); k-- > 0;) writeNode(context, undo[k]);
}

// Call it only once the nodes exist: writeNode drops an edit that finds no node, and the queue is
// emptied afterwards in any case.
void applyNodeEdits(const CameraContext& context) {
    for (const NodeEdit& edit : context.camera.nodeEdits) writeNode(context, edit);
    context.camera.nodeEdits = {};
}

int32_t readAccess(const CameraContext& context, int32_t sdkId, int32_t absent) {
    // A read may come before the trees are built, so it builds them first, ahead of the node
    // lookup and the read lock.
    if (context.camera.nodes.empty() && context.camera.buildNodes) context.camera.buildNodes();
    const ParameterInfoNode* node = nodeOf(context, sdkId);
    if (node == nullptr || context.registry == nullptr) return absent;
    const auto lock = context.registry->readLock();
    return node->access;
}

// The maximum goes to the registry with the flag off, so it is not asked to keep it at or above
// the minimum.
void writeIntMaximum(const CameraContext& context, int32_t sdkId, int32_t maximum) {
    writeField(context, {sdkId, NodeField::IntMaximum, false, maximum, 0.0});
}

// Takes 64 bits so that a computed limit can exceed the node's range: 3000000000 is written as
// 2147483647, where a bare cast would turn it negative.
void writeIntMaximumAtLeastMinimum(const CameraContext& context, int32_t sdkId, int64_t maximum) {
    // Within 32 signed bits: what lay below the minimum still does, and nothing reaches 2^31.
    const auto narrowed = static_cast<int32_t>(
        std::clamp<int64_t>(maximum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    writeField(context, {sdkId, NodeField::IntMaximum, true, narrowed, 0.0});
}

void writeIntMinimum(const CameraContext& context, int32_t sdkId, int32_t minimum) {
    writeField(context, {sdkId, NodeField::IntMinimum, false, minimum, 0.0});
}

// The value travels in the edit's real member; its integer member stays 0 and is not used for this
// field.
void writeDoubleMaximum(const CameraContext& context, int32_t sdkId, double maximum) {
    writeField(context, {sdkId, NodeField::DoubleMaximum, false, 0, maximum});
}

// Like the limits, an access set before the trees exist waits in the queue, and one set under a
// mark can be undone.
void writeAccess(const CameraContext& context, int32_t sdkId, int32_t access) {
    writeField(context, {sdkId, NodeField::Access, false, access, 0.0});
}

}  // namespace veko::handlers
