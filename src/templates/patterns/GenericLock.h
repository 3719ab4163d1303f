// The abstract lock of the system: enter/leave with a check that the holder does not enter again.
#pragma once

namespace veko::templates::patterns {

// Where lock misuse found in a destructor is reported, since a destructor must not throw.
// The logging layer installs a reporter; without one such reports are dropped.
using LockMisuseReporter = void (*)(const char* text);
void setLockMisuseReporter(LockMisuseReporter reporter);
void reportLockMisuse(const char* text);

class GenericLock {
public:
    GenericLock() = default;
    GenericLock(const GenericLock&) = delete;
    GenericLock& operator=(const GenericLock&) = delete;
    // Reports (never throws) when destroyed while held.
    virtual ~GenericLock();

    virtual void lock() = 0;
    virtual bool tryLock() = 0;
    virtual void unlock() = 0;

    // Throws std::logic_error when the holding thread enters again (its outer hold remains).
    void enter();
    // Throws std::logic_error when the lock is not held.
    void leave();

protected:
    // For a derived destructor: reports a hold that is still there and clears the mark.
    // Returns true when the caller should release the underlying lock.
    bool abandonHold();

private:
    // Written only by the thread inside the underlying lock, so no atomic access is needed.
    bool held_ = false;
};

}  // namespace veko::templates::patterns
