#include "templates/patterns/GenericLock.h"

#include <atomic>
#include <stdexcept>

#include "templates/patterns/Guard.h"

namespace veko::templates::patterns {

namespace {
std::atomic<LockMisuseReporter> misuseReporter{nullptr};
}  // namespace

void setLockMisuseReporter(LockMisuseReporter reporter) { misuseReporter.store(reporter); }

void reportLockMisuse(const char* text) {
    if (LockMisuseReporter reporter = misuseReporter.load()) reporter(text);
}

GenericLock::~GenericLock() {
    // A derived lock releases its own hold first; what is left here can only be reported.
    abandonHold();
}

void GenericLock::enter() {
    lock();
    if (held_) {
        // The underlying lock let its holder in again: undo this second hold only.
        unlock();
        throw std::logic_error("GenericLock object got lock but is already marked as locked");
    }
    held_ = true;
}

void GenericLock::leave() {
    if (!held_) throw std::logic_error("GenericLock::leave() called with lock not held");
    held_ = false;
    unlock();
}

bool GenericLock::abandonHold() {
    if (!held_) return false;
    reportLockMisuse("GenericLock object destroyed with lock still held");
    held_ = false;
    return true;
}

GenericLockGuard::GenericLockGuard(GenericLock* lock, bool ownsLock) : Guard(lock), ownsLock_(ownsLock) {
    guardedLock_->enter();
}

GenericLockGuard::~GenericLockGuard() {
    if (armed_) {
        try {
            guardedLock_->leave();
        } catch (const std::exception& e) {
            reportLockMisuse(e.what());
        }
    }
    if (ownsLock_ && guardedLock_ != nullptr) delete guardedLock_;
}

}  // namespace veko::templates::patterns
