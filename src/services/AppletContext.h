// The runtime binding of one applet object: tornel5 bound by name, the handles of the
// start and the last error. Everything above reaches the runtime through it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/RuntimeFailure.h"
#include "services/RuntimeJournal.h"
#include "tornel5.h"

namespace veko {

namespace tools::logging {
class Logger;
}

// tornel5 exports bound by name into fixed slots; missing exports stay null.
struct RuntimeFunctionTable {
    static constexpr int kSlots = 109;
    void* slots[kSlots] = {};

    template <typename F>
    F get(int slot) const { return reinterpret_cast<F>(slots[slot]); }

    enum Slot : int {
#define VEKO_RUNTIME_EXPORT(Slot, Index, ExportName) Slot = Index,
#include "services/RuntimeExports.def"
    };
};

// The object's last error number; read from any thread.
class LastErrorCell {
public:
    int32_t set(int32_t code) { value_.store(code, std::memory_order_relaxed); return code; }
    int32_t get() const { return value_.load(std::memory_order_relaxed); }
private:
    std::atomic<int32_t> value_{0};
};

struct AppletContext {
    // The exports a record of a failed runtime access names.
    static constexpr const char* kSetExport = "Fg_setParameterWithType";
    static constexpr const char* kGetExport = "Fg_getParameterWithType";
    static constexpr const char* kIdExport = "Fg_getParameterIdByName";
    // How often a step that meets a failed runtime access is tried in all: a passing failure
    // (two in a row among them) heals.
    static constexpr int kRuntimeTries = 3;

    AppletContext();
    ~AppletContext();
    AppletContext(const AppletContext&) = delete;
    AppletContext& operator=(const AppletContext&) = delete;

    // Opens the runtime library and binds its exports; only a library that does not load
    // fails (-2031, logged at level 6 to `logger`).
    int32_t loadRuntimeLibrary(const char* libraryName, tools::logging::Logger* logger);
    // Asks the runtime for a handle on the image; 0, or the failure stored as last error.
    int32_t initRuntimeHandle(const char* imageName, void* board, void* image, int32_t flags,
                              tools::logging::Logger* logger);
    void bindHandles(void* board, void* image) {
        boardHandle = board;
        designImageHandle = image;
    }
    // Gives the runtime handle back (when it and its release exist) and forgets it; the
    // release's result, or 0 when there was nothing to release.
    int32_t releaseRuntimeHandle();

    // Forwarders into the runtime: never call an empty slot (-12, 0 for the id lookup, null for the tree).
    // A negative id is the lookup's failure.
    int32_t parameterIdByName(const char* name) const;
    int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const;
    // A design parameter's write: one value whichever port writes it.
    int32_t setDesignParameter(int32_t id, const void* value, uint32_t port, int32_t type) const;
    int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const;
    // A command's pulse: a write that leaves no setting behind, so the journal keeps nothing of it.
    int32_t pulseParameter(int32_t id, const void* value, uint32_t port, int32_t type) const;
    int32_t freeParameterStringWithType(int32_t id, void* value, uint32_t port, int32_t type) const;
    ParameterInfoNode* parameterInfo() const;
    int32_t lastErrorNumber() const;

    std::unique_ptr<RuntimeFunctionTable> functionTable;
    void* runtimeHandle = nullptr;
    void* boardHandle = nullptr;
    void* designImageHandle = nullptr;
    void* runtimeModule = nullptr;
    Fg_InitHandleSlaveAware_t initHandleSlaveAware = nullptr;
    Fg_InitHandle_t initHandle = nullptr;
    Fg_getParameterIdByName_t parameterIdByNameFunction = nullptr;
    Fg_getLastErrorNumber_t lastErrorNumberFunction = nullptr;
    LastErrorCell lastError;
    // The object's writes, kept so that a step can be undone on the board.
    mutable RuntimeJournal journal;
    // The object's runtime calls that failed, and the last one; calls are serialised by the
    // object's lock. A caller that counts them around a call tells a failure of the runtime
    // from a refusal of its own.
    uint64_t failureMark() const { return runtimeFailures_; }
    bool failedSince(uint64_t mark) const { return runtimeFailures_ != mark; }
    const RuntimeFailure& lastFailure() const { return lastFailure_; }
    // Counts a failed call; while steps end at a failure, throws its code.
    int32_t noteFailure(RuntimeFailure failure) const;

    // One of the object's switches set for a scope, and as it was after.
    class Switched {
    public:
        Switched(bool& flag, bool on) : flag_(flag), was_(flag) { flag_ = on; }
        ~Switched() { flag_ = was_; }
        Switched(const Switched&) = delete;
        Switched& operator=(const Switched&) = delete;

    private:
        bool& flag_;
        bool was_;
    };

    // While set (a load's section), a failed runtime call ends the step that made it at once:
    // its code is thrown, as a setter throws a refusal, and lastFailure() tells what failed.
    struct StepsEndAtFailure : Switched {
        explicit StepsEndAtFailure(const AppletContext& runtime, bool on = true)
            : Switched(runtime.endStepAtFailure_, on) {}
    };
    bool endsStepAtFailure() const { return endStepAtFailure_; }

    // The name an id was looked up by, so that a failure names what it named; empty when the
    // lookup was made in an UnnamedLookups scope (the design's own list names those) or never.
    std::string_view lookedUpName(int32_t id) const {
        const auto at = lookedUp_.find(id);
        return at != lookedUp_.end() ? std::string_view(at->second) : std::string_view();
    }
    // Lookups whose names another list keeps: not remembered.
    struct UnnamedLookups : Switched {
        explicit UnnamedLookups(const AppletContext& runtime) : Switched(runtime.rememberLookups_, false) {}
    };

    // Runs `attempt` until it meets no failed runtime call, kRuntimeTries times at most: the
    // failure of its last try, or none. A refusal (a thrown int without a failed call) is the
    // attempt's own to handle.
    template <typename Attempt>
    std::optional<RuntimeFailure> tried(Attempt&& attempt) const {
        for (int n = 1;; ++n) {
            const uint64_t mark = failureMark();
            try {
                attempt();
            } catch (int) {
                if (!failedSince(mark)) throw;
            }
            if (!failedSince(mark)) return std::nullopt;
            if (n == kRuntimeTries) return lastFailure_;
        }
    }

private:
    int32_t write(int32_t id, const void* value, uint32_t port, int32_t type, bool anyPort) const;
    int32_t noted(int32_t status, const char* call, int32_t id) const {
        return status != 0 ? noteFailure({status, call, id, {}}) : 0;
    }

    mutable uint64_t runtimeFailures_ = 0;
    mutable RuntimeFailure lastFailure_;
    mutable bool endStepAtFailure_ = false;
    mutable std::unordered_map<int32_t, std::string> lookedUp_;
    mutable bool rememberLookups_ = true;
};

// Process-wide cells of the latest successful start (read by Info with null); a non-null
// handle is stored first.
void* lastBoardHandle(void* handle);
void* lastDesignImageHandle(void* handle);

}  // namespace veko
