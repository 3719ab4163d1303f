// A spin lock on a process-wide word, for short sections whose lock needs no set-up.
#pragma once

#include <atomic>
#include <cstdint>

namespace veko::templates::platform {

// The words are zero before first use (constant-initialised statics).
using SpinLockWord = std::atomic<uint32_t>;

struct SpinLockVariableGuard {
    // With an owner word the holding thread passes straight through (re-entrant);
    // without one a nested take by the holder spins forever.
    explicit SpinLockVariableGuard(SpinLockWord* lockWord, SpinLockWord* ownerWord = nullptr);
    SpinLockVariableGuard(const SpinLockVariableGuard&) = delete;
    SpinLockVariableGuard& operator=(const SpinLockVariableGuard&) = delete;
    virtual ~SpinLockVariableGuard();

    bool tookLock() const { return took; }

    SpinLockWord* lockWord;
    SpinLockWord* ownerWord;
    bool took = false;
};

}  // namespace veko::templates::platform
