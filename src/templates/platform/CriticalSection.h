// The lock of an applet object: re-entrant underneath, made non-re-entrant by GenericLock::enter.
#pragma once

#include <mutex>

#include "templates/patterns/GenericLock.h"
#include "templates/patterns/Guard.h"

namespace veko::templates::platform {

class CriticalSection : public patterns::GenericLock {
public:
    CriticalSection() = default;
    // A section still held by the destroying thread is reported and released first.
    ~CriticalSection() override;

    void lock() override;
    bool tryLock() override;
    void unlock() override;

private:
    // Re-entrant, so that a second entry by the holder gets in and enter() can detect it.
    std::recursive_mutex section_;
};

class CriticalSectionGuard : public patterns::GenericLockGuard {
public:
    explicit CriticalSectionGuard(CriticalSection& section) : GenericLockGuard(&section, false) {}
};

}  // namespace veko::templates::platform
