#include "handlers/PortMark.h"

#include "handlers/Updaters.h"
#include "handlers/lut/LutOperations.h"

namespace veko::handlers {
namespace {

using Table = cells::StorageOf<CellStorage::Lut>::type;

// Swaps the cache's lookup tables with those the stash holds, in the cells' order: a cache whose
// tables are in the stash copies without them.
void swapTables(SdkParameterCache& cache, std::vector<Table>& stash) {
    size_t at = 0;
    for (const CellInfo& info : cacheCells()) {
        if (info.storage != CellStorage::Lut) continue;
        if (at == stash.size()) stash.emplace_back();
        std::swap(*static_cast<Table*>(cellAddress(cache, info.cell, 0)), stash[at++]);
    }
}

// Copies into a kept value, reusing what it holds (its texts and tables keep their room).
template <typename T>
void keep(std::optional<T>& kept, const T& now) {
    if (kept) *kept = now;
    else kept.emplace(now);
}

}  // namespace

void PortMark::take(CameraContext& context) {
    CameraProcess& camera = context.camera;
    swapTables(camera.cache, stash_);
    keep(cache_, camera.cache);
    swapTables(camera.cache, stash_);
    tables_.kept = false;
    camera.lutUndo = &tables_;
    keep(applied_, camera.applied);
    keep(board_, context.board);
    nodeEdits_ = camera.nodeEdits;
    nodeUndo_.clear();
    camera.nodeUndo = &nodeUndo_;
    context.runtime.journal.open();
}

bool PortMark::putBack(CameraContext& context, std::vector<Unrestored>& unrestored) {
    CameraProcess& camera = context.camera;
    const bool whole = context.runtime.journal.rollBack(context.runtime, unrestored);
    camera.nodeUndo = nullptr;
    putNodesBack(context, nodeUndo_);
    nodeUndo_.clear();
    // Trees built since the mark took the changes that waited for them: they wait again, as at
    // the mark, on trees as they were built.
    camera.nodeEdits = nodeEdits_;
    if (!camera.nodes.empty()) applyNodeEdits(context);
    camera.nodeUndo = &nodeUndo_;
    swapTables(camera.cache, stash_);
    camera.cache = *cache_;
    swapTables(camera.cache, stash_);
    if (tables_.kept) {
        lut::putTablesBack(context, tables_.tables);
        tables_.kept = false;
    }
    camera.applied = *applied_;
    context.board = *board_;
    return whole;
}

void PortMark::release(CameraContext& context) {
    context.runtime.journal.close();
    context.camera.nodeUndo = nullptr;
    context.camera.lutUndo = nullptr;
}

PortMark::Held::Held(PortMark& mark, CameraContext& context) : mark_(mark), context_(context) {
    try {
        mark_.take(context_);
    } catch (...) {
        mark_.release(context_);
        throw;
    }
    steps_.emplace(context_.runtime);
}

void PortMark::Held::end() {
    steps_.reset();
    open_ = false;
}

bool PortMark::Held::rollBack(std::vector<Unrestored>& unrestored) {
    end();
    return mark_.putBack(context_, unrestored);
}

PortMark::Held::~Held() {
    if (open_) {
        try {
            std::vector<Unrestored> unrestored;
            rollBack(unrestored);
        } catch (...) {
            // Nothing more can be put back: the mark is still released.
        }
    }
    mark_.release(context_);
}

}  // namespace veko::handlers
