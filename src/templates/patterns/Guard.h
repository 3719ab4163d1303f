// Scope guards: a lock taken in the constructor is given back in the destructor.
#pragma once

#include "templates/patterns/GenericLock.h"

namespace veko::templates::patterns {

template <typename LockPointer>
class Guard {
public:
    explicit Guard(LockPointer lock) : guardedLock_(lock) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    virtual ~Guard() = default;

    LockPointer getLock() const { return guardedLock_; }
    bool isArmed() const { return armed_; }

protected:
    LockPointer guardedLock_;
    bool armed_ = true;
};

class GenericLockGuard : public Guard<GenericLock*> {
public:
    // Enters the lock; when ownsLock is true the guard destroys the lock after leaving it.
    explicit GenericLockGuard(GenericLock* lock, bool ownsLock = false);
    ~GenericLockGuard() override;

private:
    bool ownsLock_;
};

}  // namespace veko::templates::patterns
