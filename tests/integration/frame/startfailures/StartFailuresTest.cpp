// A start that runs out of memory at any point either succeeds or leaves nothing behind:
// no object, no runtime handle, no open design image. The program replaces operator new for
// the whole process so that one chosen allocation made by the plug-in's own code fails (the
// simulated runtime is not what is tested here).
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "support/AppletHost.h"

namespace {

// Address range of the plug-in under test; allocations called from elsewhere are not counted.
std::atomic<uintptr_t> pluginBegin{0};
std::atomic<uintptr_t> pluginEnd{0};
std::atomic<uint64_t> allocationCount{0};
std::atomic<uint64_t> failingAllocation{0};  // 0: none fails

bool fromPlugin(const void* caller) {
    const auto address = reinterpret_cast<uintptr_t>(caller);
    return address >= pluginBegin.load(std::memory_order_relaxed) && address < pluginEnd.load(std::memory_order_relaxed);
}

// Sets the range to the loaded segments of the object that holds the address.
void watchPluginOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) return;
    struct Range {
        uintptr_t base, begin = UINTPTR_MAX, end = 0;
    } range{reinterpret_cast<uintptr_t>(info.dli_fbase)};
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto* r = static_cast<Range*>(data);
            if (object->dlpi_addr != r->base) return 0;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                r->begin = std::min<uintptr_t>(r->begin, object->dlpi_addr + segment.p_vaddr);
                r->end = std::max<uintptr_t>(r->end, object->dlpi_addr + segment.p_vaddr + segment.p_memsz);
            }
            return 1;
        },
        &range);
    pluginBegin = range.begin;
    pluginEnd = range.end;
}

}  // namespace

// The replacements pair malloc and free among themselves; optimised GCC builds cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    if (fromPlugin(__builtin_return_address(0))) {
        const uint64_t n = allocationCount.fetch_add(1, std::memory_order_relaxed) + 1;
        if (n == failingAllocation.load(std::memory_order_relaxed)) throw std::bad_alloc();
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace veko::test {
namespace {

int32_t openImages() {
    Library ravena(libDir() + "/libravena.so");
    return ravena.symbol<int32_t (*)()>("rvsim_openImageCount")();
}

// Whether the journal shows a runtime handle handed out by an init function.
bool runtimeHandedOutHandle(const Runtime& runtime) {
    for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
        const T5SimCall call = runtime.entry(i);
        if (std::strncmp(call.function, "Fg_InitHandle", 13) == 0 && call.result != 0) return true;
    }
    return false;
}

TEST(StartFailures, AFailedAllocationAnywhereLeavesNothingBehind) {
    Runtime runtime;
    Plugin plugin("Yarrowin");
    watchPluginOf(reinterpret_cast<const void*>(plugin.api.Std_entry));
    auto start = [&](uint64_t failing, int32_t* status) {
        runtime.clearJournal();
        allocationCount = 0;
        failingAllocation = failing;
        void* object = plugin.api.Std_entry(reinterpret_cast<void*>(0xB0A4D), status, 1);
        failingAllocation = 0;
        return object;
    };
    // The first start also builds what lives until the process ends; count a later one.
    uint64_t total = 0;
    for (int round = 0; round < 2; ++round) {
        int32_t status = 1;
        AppletHandle h;
        h.object = start(0, &status);
        total = allocationCount;
        ASSERT_NE(h.object, nullptr);
        ASSERT_EQ(plugin.api.Fg_FreeGrabber(h.handle()), 0);
    }
    const int32_t imagesBefore = openImages();

    constexpr uint64_t kPoints = 64;
    int failedAfterInit = 0;
    for (uint64_t i = 0; i < kPoints; ++i) {
        const uint64_t failing = 1 + i * total / kPoints;
        SCOPED_TRACE(failing);
        int32_t status = 1;  // left alone when the object itself cannot be made
        AppletHandle h;
        h.object = start(failing, &status);
        if (h.object != nullptr) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(plugin.api.Fg_FreeGrabber(h.handle()), 0);
        } else {
            EXPECT_TRUE(status == 1 || status < 0) << status;
            if (runtimeHandedOutHandle(runtime)) ++failedAfterInit;
        }
        EXPECT_EQ(runtime.handleCount(), 0);
        EXPECT_EQ(openImages(), imagesBefore);
    }
    // The sweep reached failures of the start sequence itself, after the runtime handle.
    EXPECT_GT(failedAfterInit, 0);
    pluginBegin = pluginEnd = 0;
}

}  // namespace
}  // namespace veko::test
