#include "templates/platform/PresentMemory.h"

#include <sys/mman.h>

namespace veko::templates::platform {

void* mapPresentMemory(size_t bytes) noexcept {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void unmapPresentMemory(void* memory, size_t bytes) noexcept { munmap(memory, bytes); }

}  // namespace veko::templates::platform
