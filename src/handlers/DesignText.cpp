/*
 * Reads texts into one large scratch buffer per thread, by runtime id or through a design cell,
 * and returns each as an owned string, so a later read on that thread cannot change it.
 */
#include "handlers/DesignText.h"

#include <memory>

namespace veko::handlers {
namespace {

// One buffer per thread, made on first use: texts are rare, numbers never come here.
char* textBuffer() {
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(kDesignTextRoom);
    return buffer.get();
}

std::string takeText(char* buffer) {
    // Ends the text inside the buffer whatever was written, since the string constructor scans for
    // a NUL.
    buffer[kDesignTextRoom - 1] = '\0';
    return std::string(buffer);
}

}  // namespace

std::string readDesignText(const CameraContext& context, int32_t runtimeId) {
    char* buffer = textBuffer();
    // The buffer still holds the thread's previous text; a read that writes nothing must give an
    // empty one.
    buffer[0] = '\0';
    const int32_t status = context.runtime.getParameterWithType(
        runtimeId, buffer, static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_STRING);
    if (status != 0) throw status;
    return takeText(buffer);
}

std::string readDesignTextCell(const CameraContext& context, int32_t cell) {
    char* buffer = textBuffer();
    buffer[0] = '\0';
    context.design.readZo(cell, buffer, static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_STRING, true);
    return takeText(buffer);
}

}  // namespace veko::handlers
