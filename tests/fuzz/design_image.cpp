// Fuzzes the design-image reader: any input is either refused with a reason or read into a
// model whose written form reads back to the same model; ravena opens, answers and closes
// whatever the reader accepts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ravena.h"
#include "vsim/design_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto image = vsim::parseDesignImage(text, &error);
    if (!image) {
        if (error.empty()) std::abort();  // a refusal always says why
    } else {
        std::string again;
        auto reread = vsim::parseDesignImage(vsim::writeDesignImage(*image), &again);
        if (!reread || !(*reread == *image)) std::abort();
    }

    void* handle = openDesignImageFromMemory(data, size, 1);
    if ((handle != nullptr) != image.has_value()) std::abort();
    if (handle == nullptr) return 0;
    const int32_t count = getRegisterCount(handle);
    for (int32_t i = 0; i <= count + 1; ++i) {
        const char* name = getRegisterName(handle, static_cast<uint32_t>(i));
        const int32_t address = getRegisterAddress(handle, name);
        (void)getRegisterWidth(handle, address);
        (void)isRegisterWritable(handle, address);
    }
    for (uint32_t i = 0; i < 70; ++i)
        if (const RavenaDesignEvent* event = getDesignEvent(handle, i); event && event->name == nullptr) std::abort();
    closeDesignImage(handle);
    return 0;
}
