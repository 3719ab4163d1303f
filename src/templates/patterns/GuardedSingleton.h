// Process-wide singletons created on first use under a re-entrant spin lock.
#pragma once

#include "templates/platform/SpinLockVariableGuard.h"

namespace veko::templates::patterns {

struct GuardedSingletonBase {
    virtual ~GuardedSingletonBase() = default;
    virtual void* instanceLocation() = 0;
};

// T derives from GuardedSingleton<T> and befriends it; the instance is never destroyed.
template <typename T>
class GuardedSingleton : public GuardedSingletonBase {
public:
    // Creates the instance on first use and then runs its init(); a call of instance()
    // from inside init() on the creating thread gets the instance being initialised.
    static T* instance() {
        platform::SpinLockVariableGuard guard(&lockWord_, &ownerWord_);
        if (instance_ == nullptr) {
            instance_ = new T();
            instance_->init();
        }
        return instance_;
    }

    void* instanceLocation() override { return &instance_; }
    virtual void init() {}

protected:
    GuardedSingleton() = default;

private:
    // Read and written only under the spin lock.
    static inline T* instance_ = nullptr;
    static inline platform::SpinLockWord lockWord_{0};
    static inline platform::SpinLockWord ownerWord_{0};
};

}  // namespace veko::templates::patterns
