#include "templates/platform/CriticalSection.h"

namespace veko::templates::platform {

CriticalSection::~CriticalSection() {
    // try_lock succeeds only for the owner here (the section is held), so another thread's
    // hold is never released behind its back.
    if (abandonHold() && section_.try_lock()) {
        section_.unlock();
        section_.unlock();
    }
}

void CriticalSection::lock() { section_.lock(); }

bool CriticalSection::tryLock() { return section_.try_lock(); }

void CriticalSection::unlock() { section_.unlock(); }

}  // namespace veko::templates::platform
