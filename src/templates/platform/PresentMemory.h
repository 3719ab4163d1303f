// Memory for tables that are written whole soon after they are made: their pages are mapped
// present in one step instead of one page fault at a time on first touch, which costs a start
// far more than the writes themselves. Small requests are the heap's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace veko::templates::platform {

// `bytes` of zeroed memory whose pages are all present; null when none can be had.
void* mapPresentMemory(size_t bytes) noexcept;
void unmapPresentMemory(void* memory, size_t bytes) noexcept;

template <typename T>
struct PresentAllocator {
    using value_type = T;
    // Below this the pages are few and the heap may have them already.
    static constexpr size_t kMappedBytes = 16 * 1024;

    PresentAllocator() = default;
    template <typename U>
    PresentAllocator(const PresentAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        if (count * sizeof(T) < kMappedBytes) return std::allocator<T>().allocate(count);
        if (void* memory = mapPresentMemory(count * sizeof(T))) return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, size_t count) noexcept {
        if (count * sizeof(T) < kMappedBytes) return std::allocator<T>().deallocate(memory, count);
        unmapPresentMemory(memory, count * sizeof(T));
    }
    template <typename U>
    bool operator==(const PresentAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace veko::templates::platform
