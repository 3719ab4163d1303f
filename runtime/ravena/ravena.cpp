// The hardware-applet runtime stand-in: opens design images (our text format) from memory
// or from a file and answers register and event queries on the handle.
#include "ravena.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "vsim/ravena_access.h"

// Turns design text into open image handles and answers lookups on them. Both open functions end
// in openFromText, which parses the text, prepares the event records and enters the new image in
// gImages. A handle is valid exactly while it is in that set, so each query takes gMutex, looks
// the pointer up and only then reads the design. Reasons for a failed open are kept per thread.
// Names and records handed out point into the image and are not copies.
#define RAVENA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Images larger than this are refused before they are read.
constexpr size_t kMaxImageBytes = 64u << 20;

// The state behind one handle. Neither member changes after the open, which keeps pointers to
// names and event records steady until the close.
struct OpenImage {
    // Shared with the runtime handles made from it, which may outlive the image handle.
    std::shared_ptr<const vsim::DesignImage> design;
    // Records handed out, sorted by index; names point into design.
    std::vector<std::pair<uint32_t, RavenaDesignEvent>> events;
};

// Guards gImages and the images in it. The exports take it themselves, so none may call another
// while holding it.
std::mutex gMutex;
std::set<OpenImage*> gImages;
// Initial-exec: the library is loaded and unloaded by plug-ins at run time, and a
// dynamically allocated TLS block would outlive its module in the leak checker's view.
__attribute__((tls_model("initial-exec"))) thread_local std::string tLastError;

// Nothing may leave an export: a reason that cannot be stored is dropped.
void setLastError(std::string_view reason) noexcept {
    try {
        tLastError.assign(reason);
    } catch (...) {
        tLastError.clear();
    }
}

// Parses without the lock, so a large image does not hold up queries on others. Throws when memory
// runs out; both callers catch that.
void* openFromText(std::string_view text) {
    std::string error;
    auto design = vsim::parseDesignImage(text, &error);
    if (!design) {
        setLastError(error);
        return nullptr;
    }
    auto image = std::make_unique<OpenImage>();
    // The design moves into its final place before the event records are built, because they keep
    // c_str() pointers to its names, and moving a short string can change where its characters
    // are.
    image->design = std::make_shared<const vsim::DesignImage>(std::move(*design));
    image->events.reserve(image->design->events.size());
    for (const auto& e : image->design->events)
        image->events.emplace_back(e.index, RavenaDesignEvent{0, e.name.c_str(), 0, e.kind});
    // Indexes are unique in a parsed image.
    std::sort(image->events.begin(), image->events.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::lock_guard lock(gMutex);
    // Inserted while the unique_ptr still owns the image: if the insertion throws, the image is
    // freed and no handle escapes.
    gImages.insert(image.get());
    tLastError.clear();
    return image.release();
}

// The open image behind a handle, or null; the caller holds gMutex.
OpenImage* findImage(void* handle) {
    // Compares pointer values only, so a closed or foreign handle is refused without being read.
    auto it = gImages.find(static_cast<OpenImage*>(handle));
    return it == gImages.end() ? nullptr : *it;
}

// Accepts a null image so that callers can pass the result of findImage straight in. The first
// register with the address wins.
const vsim::DesignRegister* findRegister(OpenImage* image, int32_t address) {
    if (image == nullptr) return nullptr;
    for (const auto& r : image->design->registers)
        if (r.address == address) return &r;
    return nullptr;
}

}  // namespace

RAVENA_EXPORT void* openDesignImageFromMemory(const void* address, size_t length, int32_t one) {
    // The limit is inclusive: 67108864 bytes pass and one more is refused.
    if (address == nullptr || length == 0 || length > kMaxImageBytes || one != 1) {
        setLastError("no image bytes, too many bytes, or a mode other than 1");
        return nullptr;
    }
    try {
        return openFromText(std::string_view(static_cast<const char*>(address), length));
    } catch (...) {
        setLastError("out of memory");
        return nullptr;
    }
}

RAVENA_EXPORT void* openDesignImageFromFile(const char* fileName, int32_t boardType, int32_t one) {
    if (fileName == nullptr || boardType != RAVENA_BOARD_TYPE || one != 1) {
        setLastError("no file name, another board type, or a mode other than 1");
        return nullptr;
    }
    try {
        std::ifstream in(fileName, std::ios::binary);
        if (!in) {
            setLastError(std::string("cannot open '") + fileName + "'");
            return nullptr;
        }
        std::string text;
        char buffer[65536];
        // The last, short block makes read() fail but leaves gcount() above 0, so it is still
        // appended. A file of 70000 bytes comes in as 65536, then 4464, and the next round ends
        // the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            text.append(buffer, static_cast<size_t>(in.gcount()));
            // Checked after each block, so an oversized or endless file is dropped at most one
            // buffer past the limit.
            if (text.size() > kMaxImageBytes) {
                setLastError(std::string("'") + fileName + "' is too large");
                return nullptr;
            }
        }
        return openFromText(text);
    } catch (...) {
        setLastError("out of memory");
        return nullptr;
    }
}

RAVENA_EXPORT int32_t closeDesignImage(void* image) {
    std::lock_guard lock(gMutex);
    OpenImage* open = findImage(image);
    if (open == nullptr) return -1;
    // Leaves the set before it is freed, so a second close finds nothing and returns -1. The
    // design itself lives on if rvsim_shareDesign gave out a share.
    gImages.erase(open);
    delete open;
    return 0;
}

RAVENA_EXPORT int32_t getRegisterCount(void* image) {
    std::lock_guard lock(gMutex);
    OpenImage* open = findImage(image);
    return open == nullptr ? -1 : static_cast<int32_t>(open->design->registers.size());
}

RAVENA_EXPORT const char* getRegisterName(void* image, uint32_t number) {
    std::lock_guard lock(gMutex);
    OpenImage* open = findImage(image);
    // Numbers start at 1: number 1 reads registers[0], and 0 or anything above the count gives
    // null.
    if (open == nullptr || number < 1 || number > open->design->registers.size()) return nullptr;
    return open->design->registers[number - 1].name.c_str();
}

RAVENA_EXPORT int32_t getRegisterAddress(void* image, const char* name) {
    std::lock_guard lock(gMutex);
    OpenImage* open = findImage(image);
    if (open == nullptr || name == nullptr) return -1;
    for (const auto& r : open->design->registers)
        if (r.name == name) return r.address;
    return -1;
}

RAVENA_EXPORT int32_t getRegisterWidth(void* image, int32_t address) {
    std::lock_guard lock(gMutex);
    const vsim::DesignRegister* r = findRegister(findImage(image), address);
    // An unknown handle or address gives 0 here, unlike the count and address queries, which give
    // -1.
    return r == nullptr ? 0 : r->width;
}

RAVENA_EXPORT int32_t isRegisterWritable(void* image, int32_t address) {
    std::lock_guard lock(gMutex);
    const vsim::DesignRegister* r = findRegister(findImage(image), address);
    return r != nullptr && r->writable ? 1 : 0;
}

RAVENA_EXPORT const RavenaDesignEvent* getDesignEvent(void* image, uint32_t index) {
    std::lock_guard lock(gMutex);
    OpenImage* open = findImage(image);
    if (open == nullptr) return nullptr;
    // Binary search for the first index not below the one wanted. With events 2, 5 and 9, asking
    // for 5 finds it, while asking for 6 stops at 9, and the comparison after it turns that into
    // null.
    auto it = std::lower_bound(open->events.begin(), open->events.end(), index,
                               [](const auto& event, uint32_t wanted) { return event.first < wanted; });
    return it == open->events.end() || it->first != index ? nullptr : &it->second;
}

RAVENA_EXPORT const vsim::DesignImage* rvsim_designImage(void* image) {
    std::lock_guard lock(gMutex);
    OpenImage* open = findImage(image);
    return open == nullptr ? nullptr : open->design.get();
}

RAVENA_EXPORT bool rvsim_shareDesign(void* image, std::shared_ptr<const vsim::DesignImage>* design) {
    // The share is copied under the lock, so a close on another thread cannot free the design
    // between the lookup and the copy.
    std::lock_guard lock(gMutex);
    OpenImage* open = findImage(image);
    if (open == nullptr || design == nullptr) return false;
    *design = open->design;
    return true;
}

// Points into the calling thread's own string, so the next open on that thread can change the
// text.
RAVENA_EXPORT const char* rvsim_lastOpenError(void) { return tLastError.c_str(); }

RAVENA_EXPORT int32_t rvsim_openImageCount(void) {
    std::lock_guard lock(gMutex);
    return static_cast<int32_t>(gImages.size());
}
