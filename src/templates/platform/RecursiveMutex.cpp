/*
 * Counts holds inside the recursive mutex: raised after taking it, lowered before giving it back.
 */
#include "templates/platform/RecursiveMutex.h"

namespace veko::templates::platform {

int32_t RecursiveMutex::lock() {
    mutex_.lock();
    ++depth_;
    return 0;
}

int32_t RecursiveMutex::unlock() {
    --depth_;
    mutex_.unlock();
    return 0;
}

}  // namespace veko::templates::platform
