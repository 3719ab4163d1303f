#include "handlers/PortMark.h"

#include "handlers/Updaters.h"

namespace veko::handlers {
namespace {

// Copies into a kept value, reusing what it holds (its texts and tables keep their room).
template <typename T>
void keep(std::optional<T>& kept, const T& now) {
    if (kept) *kept = now;
    else kept.emplace(now);
}

}  // namespace

void PortMark::take(CameraContext& context) {
    CameraProcess& camera = context.camera;
    keep(cache_, camera.cache);
    keep(applied_, camera.applied);
    keep(board_, context.board);
    gammaCurve_ = camera.gammaCurve;
    nodeEdits_ = camera.nodeEdits;
    nodeUndo_.clear();
    camera.nodeUndo = &nodeUndo_;
    journal_ = context.runtime.journal.mark();
}

int32_t PortMark::putBack(CameraContext& context) {
    CameraProcess& camera = context.camera;
    const int32_t status = context.runtime.journal.rollBack(context.runtime, journal_);
    camera.nodeUndo = nullptr;
    putNodesBack(context, nodeUndo_);
    nodeUndo_.clear();
    camera.nodeUndo = &nodeUndo_;
    camera.cache = *cache_;
    camera.applied = *applied_;
    context.board = *board_;
    camera.gammaCurve = gammaCurve_;
    camera.nodeEdits = nodeEdits_;
    return status;
}

void PortMark::release(CameraContext& context) {
    context.runtime.journal.release(journal_);
    context.camera.nodeUndo = nullptr;
}

}  // namespace veko::handlers
