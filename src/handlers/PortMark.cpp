#include "handlers/PortMark.h"

#include <algorithm>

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
    tables_.tags.clear();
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
    bool whole = context.runtime.journal.rollBack(context.runtime, unrestored);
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
    // The design's tables, which the journal does not keep, take the shadow put back, each write
    // tried in turn whatever the others meet; one that keeps failing is said for each step that
    // changed them. The shadow holds what the design holds (a failed table write puts back what
    // it did not reach), so tables that hold what they held need no write.
    const bool tablesMoved = tables_.kept && !lut::tablesHold(context, tables_.tables);
    if (tablesMoved) {
        lut::putTablesBack(context, tables_.tables);
        const AppletContext::StepsEndAtFailure tries(context.runtime, false);
        if (const std::optional<RuntimeFailure> failure = lut::rewriteTables(context)) {
            whole = false;
            for (const uint16_t tag : tables_.tags)
                if (std::ranges::none_of(unrestored, [tag](const Unrestored& u) { return u.tag == tag; }))
                    unrestored.push_back({tag, *failure});
        }
    }
    tables_.kept = false;
    tables_.tags.clear();
    camera.applied = *applied_;
    context.board = *board_;
    return whole;
}

void PortMark::release(CameraContext& context) {
    context.runtime.journal.close();
    context.camera.nodeUndo = nullptr;
    context.camera.lutUndo = nullptr;
}

PortMark::Held::Held(PortMark& mark, CameraContext& context, std::vector<Unrestored>& unrestored)
    : mark_(mark), context_(context), unrestored_(unrestored) {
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

PortMark::Held::~Held() {
    if (open_) {
        end();
        try {
            mark_.putBack(context_, unrestored_);
        } catch (...) {
            // Nothing more can be put back: the mark is still released.
        }
    }
    mark_.release(context_);
}

}  // namespace veko::handlers
