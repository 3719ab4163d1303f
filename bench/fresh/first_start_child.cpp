// The process bench_first_start runs once per measured first start: a fresh process that
// either starts a plug-in once, or starts it once more beside two objects of it started before
// the clock, or replays, straight against the runtime, the calls such a start makes. It prints
// what it did on one line: nanoseconds from before the first dlopen (beside: the third start) to
// the end of the work, the CPU nanoseconds of that stretch, its operator new calls and minor
// page faults, and the nanoseconds it spent before the stretch on its input.
// Then it leaves at once, so that neither side pays for its teardown.
//
//   first_start_child start|beside|replay <library folder> <deliverable> <calls file> <image file>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CountingAllocator.h"
#include "fresh/CallRecord.h"
#include "ravena.h"
#include "tornel5.h"
#include "veko/fg_applet.h"

using bench::allocations;

namespace {

uint64_t nowNs(clockid_t clock = CLOCK_MONOTONIC) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A file's bytes, mapped read-only (left mapped until the process ends); empty when unreadable.
std::span<const uint8_t> mapFile(const char* path) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return {};
    struct stat info {};
    void* bytes = fstat(fd, &info) == 0 && info.st_size > 0
                      ? mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                      : MAP_FAILED;
    close(fd);
    if (bytes == MAP_FAILED) return {};
    return {static_cast<const uint8_t*>(bytes), static_cast<size_t>(info.st_size)};
}

template <typename F>
F bind(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

// The plug-in's entry, its library loaded; null where either fails.
decltype(&Std_entry) entryOf(const std::string& plugin) {
    void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? bind<decltype(&Std_entry)>(library, "Std_entry") : nullptr;
}

int startWith(decltype(&Std_entry) entry) {
    if (entry == nullptr) return 1;
    int32_t status = 0;
    return entry(reinterpret_cast<void*>(0xB0A4D), &status, 0) != nullptr ? 0 : 2;
}

struct Call {
    bench::CallRecord record;
    const char* name;
    const uint8_t* value;
};

std::vector<Call> parseCalls(std::span<const uint8_t> file) {
    std::vector<Call> calls;
    // Room for the most records the file can hold, taken at once: a growing vector would leave
    // freed heap memory, already touched, for the replay's runtime to reuse.
    calls.reserve(file.size() / (sizeof(bench::CallRecord) + 1));
    size_t at = 0;
    while (file.size() - at >= sizeof(bench::CallRecord)) {
        Call c{};
        std::memcpy(&c.record, file.data() + at, sizeof(bench::CallRecord));
        at += sizeof(bench::CallRecord);
        if (file.size() - at < size_t{c.record.nameSize} + 1 + c.record.valueSize) break;
        c.name = reinterpret_cast<const char*>(file.data() + at);
        c.value = file.data() + at + c.record.nameSize + 1;
        at += c.record.nameSize + 1 + c.record.valueSize;
        calls.push_back(c);
    }
    return calls;
}

int replay(const std::string& folder, const std::vector<Call>& calls, std::span<const uint8_t> image) {
    void* ravena = dlopen((folder + "/libravena.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    void* tornel5 = dlopen((folder + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (ravena == nullptr || tornel5 == nullptr) return 1;
    const auto open = bind<decltype(&openDesignImageFromMemory)>(ravena, "openDesignImageFromMemory");
    const auto init = bind<Fg_InitHandleSlaveAware_t>(tornel5, "Fg_InitHandleSlaveAware");
    const auto idByName = bind<Fg_getParameterIdByName_t>(tornel5, "Fg_getParameterIdByName");
    const auto tree = bind<Fg_getParameterInfo_t>(tornel5, "Fg_getParameterInfo");
    const auto set = bind<Fg_setParameterWithType_t>(tornel5, "Fg_setParameterWithType");
    const auto get = bind<Fg_getParameterWithType_t>(tornel5, "Fg_getParameterWithType");
    if (!open || !init || !idByName || !tree || !set || !get) return 1;
    void* designImage = open(image.data(), image.size(), 1);
    void* fg = nullptr;
    std::vector<uint8_t> scratch(4096);
    for (const Call& call : calls) {
        const bench::CallRecord& c = call.record;
        const std::string_view f = c.function;
        if (f == "Fg_InitHandleSlaveAware") {
            fg = init(call.name, reinterpret_cast<void*>(0xB0A4D), designImage, c.flags);
        } else if (f == "Fg_getParameterIdByName") {
            idByName(fg, call.name);
        } else if (f == "Fg_getParameterInfo") {
            tree(fg, 0);
        } else if (f == "Fg_setParameterWithType" || f == "Fg_getParameterWithType") {
            if (scratch.size() < c.valueSize) scratch.resize(c.valueSize);
            std::memcpy(scratch.data(), call.value, c.valueSize);
            ArrayElementRecord element{0, c.arrayIndex};
            ArrayBlockRecord block{c.elementType, c.arrayIndex, c.arrayCount, 0, scratch.data()};
            void* value = scratch.data();
            if (c.type == FG_VALUE_TYPE_ARRAY_ELEMENT) {
                if (c.valueSize >= 4) std::memcpy(&element.value, call.value, 4);
                value = &element;
            } else if (c.type == FG_VALUE_TYPE_ARRAY_BLOCK) {
                value = &block;
            }
            if (f[3] == 's') set(fg, c.id, value, static_cast<uint32_t>(c.port), c.type);
            else get(fg, c.id, value, static_cast<uint32_t>(c.port), c.type);
        }
    }
    return fg != nullptr ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t entered = nowNs();
    if (argc != 6) return 64;
    const std::string mode = argv[1], folder = argv[2];
    // The replay maps the calls and the image and indexes the calls before the clock starts;
    // the start needs neither, its image being in the plug-in.
    std::vector<Call> calls;
    std::span<const uint8_t> image;
    const std::string plugin = folder + "/" + argv[3] + ".so";
    // Beside two open objects, the start meets a heap and a runtime that hold theirs.
    decltype(&Std_entry) besideEntry = nullptr;
    if (mode == "beside") {
        besideEntry = entryOf(plugin);
        if (startWith(besideEntry) != 0 || startWith(besideEntry) != 0) return 66;
    } else if (mode != "start") {
        calls = parseCalls(mapFile(argv[4]));
        image = mapFile(argv[5]);
        if (calls.empty() || image.empty()) return 65;
    }
    const long faults0 = minorFaults();
    const uint64_t allocations0 = allocations.load();
    const uint64_t begin = nowNs(), cpuBegin = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    const int result = mode == "start"    ? startWith(entryOf(plugin))
                       : mode == "beside" ? startWith(besideEntry)
                                          : replay(folder, calls, image);
    const uint64_t end = nowNs(), cpuEnd = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    const uint64_t newCalls = allocations.load() - allocations0;
    const long faults = minorFaults() - faults0;
    std::printf("%d %llu %llu %llu %ld %llu\n", result, static_cast<unsigned long long>(end - begin),
                static_cast<unsigned long long>(cpuEnd - cpuBegin), static_cast<unsigned long long>(newCalls), faults,
                static_cast<unsigned long long>(begin - entered));
    std::fflush(stdout);
    _exit(result);
}
