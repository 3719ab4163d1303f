// What one port of an object held at a mark, to be put back whole: its cells, the values it
// last gave the design outside them, its published limits and accesses, its tables, the
// board-wide cells, and what it wrote to the runtime since. A step that must leave nothing
// behind when it refuses (a configuration load) takes a mark, and puts it back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

class PortMark {
public:
    // Keeps the port's state as it is now; from now on its runtime writes and node fields keep
    // what they replace. One port mark at a time per object.
    void take(CameraContext& context);
    // Puts the port back as it was at take(); the mark stays taken. 0, or the runtime's answer
    // to a write back that kept failing (or -2070 for a value the runtime would not give); the
    // journal tags of the writes not put back go to `unrestored`.
    int32_t putBack(CameraContext& context, std::vector<uint16_t>* unrestored = nullptr);
    // Stops keeping; the state stays as it is.
    void release(CameraContext& context);

    // A mark held for a scope: taken where it starts, released however it ends.
    class Held {
    public:
        Held(PortMark& mark, CameraContext& context) : mark_(mark), context_(context) { mark_.take(context_); }
        ~Held() { mark_.release(context_); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        int32_t putBack(std::vector<uint16_t>* unrestored) { return mark_.putBack(context_, unrestored); }

    private:
        PortMark& mark_;
        CameraContext& context_;
    };

private:
    // The cells but the lookup tables, which are kept on their first change only.
    std::optional<SdkParameterCache> cache_;
    CameraProcess::TablesKept tables_;
    std::vector<cells::StorageOf<CellStorage::Lut>::type> stash_;  // the tables while the cells copy
    std::optional<AppliedValues> applied_;
    std::optional<BoardCells> board_;
    std::vector<NodeEdit> nodeEdits_;  // the changes waiting for the trees
    std::vector<NodeEdit> nodeUndo_;   // node fields written since take(), as they were
};

}  // namespace veko::handlers
