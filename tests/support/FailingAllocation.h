// Allocation failures on request. FailingAllocation.cpp replaces the global operator new and
// delete, so it is linked only into test programs of their own, never beside other tests.
#pragma once

#include <cstdint>

namespace veko::test {

// Every operator new of the calling thread fails while one lives.
class FailingAllocations {
public:
    FailingAllocations();
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

// Numbers the allocations called from one loaded object (the one holding the given address)
// and fails the chosen one; calls from elsewhere are neither counted nor failed.
class FailingNthAllocation {
public:
    explicit FailingNthAllocation(const void* addressInObject);
    ~FailingNthAllocation();
    FailingNthAllocation(const FailingNthAllocation&) = delete;
    FailingNthAllocation& operator=(const FailingNthAllocation&) = delete;

    // Counts from zero again; allocation number `failing` (from 1) fails, none for 0.
    void restart(uint64_t failing);
    // Keeps counting, fails none.
    void failNone();
    uint64_t count() const;
};

}  // namespace veko::test
