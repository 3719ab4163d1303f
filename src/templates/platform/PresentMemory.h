// Memory for tables that are written whole soon after they are made: the heap's memory, with
// its pages made present in one step instead of one page fault at a time on first touch, which
// costs a first start far more than the writes themselves. Memory the heap hands out again
// is present already, and the step then costs next to nothing.
#pragma once

#include <cstddef>
#include <memory>

namespace veko::templates::platform {

// Makes the whole pages inside [memory, memory + bytes) present and writable, contents kept;
// nothing where the system cannot.
void makePresent(void* memory, size_t bytes) noexcept;

template <typename T>
struct PresentAllocator {
    using value_type = T;
    // Below this the pages are few and the heap may have them present already.
    static constexpr size_t kPresentBytes = 16 * 1024;

    PresentAllocator() = default;
    template <typename U>
    PresentAllocator(const PresentAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        T* memory = std::allocator<T>().allocate(count);
        if (count * sizeof(T) >= kPresentBytes) makePresent(memory, count * sizeof(T));
        return memory;
    }
    void deallocate(T* memory, size_t count) noexcept { std::allocator<T>().deallocate(memory, count); }
    template <typename U>
    bool operator==(const PresentAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace veko::templates::platform
