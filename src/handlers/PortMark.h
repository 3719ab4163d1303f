// What one port of an object held at a mark, to be put back whole: its cells, the values it
// last gave the design outside them, its published limits and accesses, its tables, the
// board-wide cells, and what it wrote to the runtime since. A step that must leave nothing
// behind when it refuses (a configuration load) takes a mark, and puts it back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "handlers/ParameterRow.h"
#include "services/AppletContext.h"

namespace veko::handlers {

class PortMark {
public:
    using Unrestored = RuntimeJournal::Unrestored;

    // Keeps the port's state as it is now; from now on its runtime writes and node fields keep
    // what they replace. One port mark at a time per object.
    void take(CameraContext& context);
    // Puts the port back as it was at take(); the mark stays taken. True when the board took
    // every write back; each write it did not take goes to `unrestored` with the step's tag.
    bool putBack(CameraContext& context, std::vector<Unrestored>& unrestored);
    // Stops keeping; the state stays as it is.
    void release(CameraContext& context);

    // A mark held for a scope, as a savepoint: taken where it starts; the scope ends it by a
    // commit (the state stays) or a roll-back (the port put back), and, ended by neither (an
    // exception of any kind), it puts the port back itself. Released however it ends. While
    // it is open, a failed runtime call ends the step that made it.
    class Held {
    public:
        Held(PortMark& mark, CameraContext& context);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        // The port as at the mark, the scope still open (a pass that runs again).
        bool putBack(std::vector<Unrestored>& unrestored) { return mark_.putBack(context_, unrestored); }
        // Ends the scope: the port as at the mark, or as it stands.
        bool rollBack(std::vector<Unrestored>& unrestored);
        void commit() { end(); }
        bool open() const { return open_; }

    private:
        void end();

        PortMark& mark_;
        CameraContext& context_;
        std::optional<AppletContext::StepsEndAtFailure> steps_;
        bool open_ = true;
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
