// The replaced global operator new and delete behind FailingAllocation.h.
#include "support/FailingAllocation.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocation failures are decided in shouldFail, which allocate asks before it calls malloc. Each
// replaced operator new passes on its own return address, so the decision can depend on who asked
// for memory. Two independent switches feed it: a flag of the calling thread, and process-wide
// atomics that hold a watched address range, a running count and the number to fail. Watching an
// object sets the range, restart zeroes the count and picks the number, and the end of the watch
// empties the range again.
thread_local bool tFailAll = false;

// Address range of the watched object; empty when none is.
std::atomic<uintptr_t> watchedBegin{0};
std::atomic<uintptr_t> watchedEnd{0};
std::atomic<uint64_t> allocationCount{0};
std::atomic<uint64_t> failingAllocation{0};  // 0: none fails

// The range is half-open. With both ends at 0 no address lies below the end, so nothing is counted
// while no object is watched.
bool fromWatchedObject(const void* caller) {
    const auto address = reinterpret_cast<uintptr_t>(caller);
    return address >= watchedBegin.load(std::memory_order_relaxed) &&
           address < watchedEnd.load(std::memory_order_relaxed);
}

// Sets the range to the loaded segments of the object that holds the address.
void watchObjectOf(const void* address) {
    // dladdr answers 0 for an address in no loaded object; the range then stays as it was.
    Dl_info info{};
    if (dladdr(address, &info) == 0) return;
    struct Range {
        // Inverted start values let the first segment set both ends; if no object matches, they
        // remain an empty range.
        uintptr_t base, begin = UINTPTR_MAX, end = 0;
    } range{reinterpret_cast<uintptr_t>(info.dli_fbase)};
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto* r = static_cast<Range*>(data);
            // Returning 0 moves dl_iterate_phdr on to the next object, the 1 below ends the walk.
            if (object->dlpi_addr != r->base) return 0;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                r->begin = std::min<uintptr_t>(r->begin, object->dlpi_addr + segment.p_vaddr);
                // With a load address of 0x7000, a segment at 0x1000 of size 0x500 ends at 0x8500.
                r->end = std::max<uintptr_t>(r->end, object->dlpi_addr + segment.p_vaddr + segment.p_memsz);
            }
            return 1;
        },
        &range);
    watchedBegin = range.begin;
    watchedEnd = range.end;
}

bool shouldFail(const void* caller) {
    // Tested first, so failures by the thread's flag do not advance the count.
    if (tFailAll) return true;
    if (!fromWatchedObject(caller)) return false;
    // fetch_add returns the old count, so the first allocation is number 1 and a chosen 0 matches
    // none.
    const uint64_t n = allocationCount.fetch_add(1, std::memory_order_relaxed) + 1;
    return n == failingAllocation.load(std::memory_order_relaxed);
}

// Every form of operator new ends here, with the address it was called from.
void* allocate(std::size_t size, const void* caller) {
    if (shouldFail(caller)) throw std::bad_alloc();
    // malloc(0) may return null, but operator new must return a pointer for size 0 too.
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateOrNull(std::size_t size, const void* caller) noexcept {
    try {
        return allocate(size, caller);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

namespace veko::test {

FailingAllocations::FailingAllocations() { tFailAll = true; }
FailingAllocations::~FailingAllocations() { tFailAll = false; }

FailingNthAllocation::FailingNthAllocation(const void* addressInObject) { watchObjectOf(addressInObject); }
FailingNthAllocation::~FailingNthAllocation() {
    failingAllocation = 0;
    watchedBegin = 0;
    watchedEnd = 0;
}
void FailingNthAllocation::restart(uint64_t failing) {
    allocationCount = 0;
    failingAllocation = failing;
}
void FailingNthAllocation::failNone() { failingAllocation = 0; }
uint64_t FailingNthAllocation::count() const { return allocationCount; }

}  // namespace veko::test

// The replacements pair malloc and free among themselves; optimised GCC builds cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// The return address is taken in the operator itself; inside allocate it would point back into
// this program instead of at the caller.
void* operator new(std::size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, __builtin_return_address(0));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
