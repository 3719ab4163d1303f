// A mutex the holding thread may take again; it must give it back as often.
#pragma once

#include <cstdint>
#include <mutex>

#include "templates/patterns/Guard.h"

namespace veko::templates::platform {

class RecursiveMutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;
    virtual ~RecursiveMutex() = default;

    // Both return 0; callers ignore the result.
    int32_t lock();
    int32_t unlock();

    // Holds taken through this object; changed only while held.
    int32_t depth() const { return depth_; }

private:
    std::recursive_mutex mutex_;
    int32_t depth_ = 0;
};

class RecursiveMutexGuard : public patterns::Guard<RecursiveMutex*> {
public:
    explicit RecursiveMutexGuard(RecursiveMutex* mutex) : Guard(mutex) { guardedLock_->lock(); }
    ~RecursiveMutexGuard() override {
        if (armed_) guardedLock_->unlock();
    }
};

}  // namespace veko::templates::platform
