// Many readers or one writer; a waiting writer keeps new readers out. Not re-entrant.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "templates/patterns/Guard.h"

namespace veko::templates::platform {

class ReadWriteLock {
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;
    virtual ~ReadWriteLock() = default;

    void readLock();
    void writeLock();
    // Gives back the write hold when one is active, else one read hold.
    void unlock();

    // Threads inside writeLock that have not got the lock yet.
    int32_t waitingWriterCount() const;

private:
    mutable std::mutex counterSection_;
    std::condition_variable changed_;
    int32_t readers_ = 0;
    int32_t waitingWriters_ = 0;
    bool writerActive_ = false;
};

class ReadWriteLockGuard : public patterns::Guard<ReadWriteLock*> {
public:
    enum Mode : int32_t { Read = 1, Write = 2 };
    // Any other mode takes nothing and gives nothing back.
    ReadWriteLockGuard(ReadWriteLock* lock, int32_t mode);
    ~ReadWriteLockGuard() override;

private:
    int32_t mode_;
};

}  // namespace veko::templates::platform
