/*
 * Takes a spin lock in the constructor and releases it in the destructor, using a second word,
 * when given, to recognise the holding thread. A nested guard leaves took false, so only the
 * outermost one releases.
 */
#include "templates/platform/SpinLockVariableGuard.h"

#include <unistd.h>

namespace veko::templates::platform {

namespace {

inline void cpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

uint32_t callingThreadId() { return static_cast<uint32_t>(gettid()); }

}  // namespace

SpinLockVariableGuard::SpinLockVariableGuard(SpinLockWord* lock, SpinLockWord* owner)
    : lockWord(lock), ownerWord(owner) {
    const uint32_t self = ownerWord != nullptr ? callingThreadId() : 0;
    // Only the holder can find its own id here, so a relaxed read decides correctly.
    if (ownerWord != nullptr && ownerWord->load(std::memory_order_relaxed) == self) return;
    uint32_t expected = 0;
    while (!lockWord->compare_exchange_weak(expected, 1, std::memory_order_acq_rel)) {
        // A failed exchange stores the value it saw in expected; left at 1, the next try would
        // match a held lock.
        expected = 0;
        cpuPause();
    }
    if (ownerWord != nullptr) ownerWord->store(self, std::memory_order_relaxed);
    took = true;
}

SpinLockVariableGuard::~SpinLockVariableGuard() {
    if (!took) return;
    // Cleared before the lock word, or it could wipe out the next holder's id.
    if (ownerWord != nullptr) ownerWord->store(0, std::memory_order_relaxed);
    lockWord->exchange(0, std::memory_order_acq_rel);
}

}  // namespace veko::templates::platform
