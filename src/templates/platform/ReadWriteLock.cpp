/*
 * Admits readers together and writers alone by counting both under one mutex, with a single
 * condition variable for those who wait. A writer registers as waiting before it sleeps, which
 * holds back new readers. The guard takes its hold by mode and gives it back on destruction.
 */
#include "templates/platform/ReadWriteLock.h"

namespace veko::templates::platform {

void ReadWriteLock::readLock() {
    std::unique_lock<std::mutex> hold(counterSection_);
    // Writers active or waiting go first.
    changed_.wait(hold, [this] { return !writerActive_ && waitingWriters_ == 0; });
    ++readers_;
}

void ReadWriteLock::writeLock() {
    std::unique_lock<std::mutex> hold(counterSection_);
    ++waitingWriters_;
    changed_.wait(hold, [this] { return readers_ == 0 && !writerActive_; });
    --waitingWriters_;
    writerActive_ = true;
}

void ReadWriteLock::unlock() {
    std::lock_guard<std::mutex> hold(counterSection_);
    if (writerActive_) {
        writerActive_ = false;
    } else if (readers_ > 0) {
        // While other readers remain, nobody is woken: a waiting writer needs the count at zero.
        if (--readers_ > 0) return;
    }
    changed_.notify_all();
}

int32_t ReadWriteLock::waitingWriterCount() const {
    std::lock_guard<std::mutex> hold(counterSection_);
    return waitingWriters_;
}

ReadWriteLockGuard::ReadWriteLockGuard(ReadWriteLock* lock, int32_t mode) : Guard(lock), mode_(mode) {
    if (mode_ == Read) guardedLock_->readLock();
    else if (mode_ == Write) guardedLock_->writeLock();
}

ReadWriteLockGuard::~ReadWriteLockGuard() {
    if (armed_ && (mode_ == Read || mode_ == Write)) guardedLock_->unlock();
}

}  // namespace veko::templates::platform
