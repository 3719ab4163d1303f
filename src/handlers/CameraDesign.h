// One design parameter of a camera (index: generator, bank or table content), on the camera's
// own port, as most handlers write and read it; a failed access throws the runtime's code.
#pragma once

#include <cstdint>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

inline void writeDesignWord(const CameraContext& context, design::Zo kind, uint32_t value, int32_t index = 0) {
    context.design.writeZo(context.design.cell(kind, context.camera.index, index), &value,
                           static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_UINT32, true);
}

inline void writeDesignSignedWord(const CameraContext& context, design::Zo kind, int32_t value, int32_t index = 0) {
    context.design.writeZo(context.design.cell(kind, context.camera.index, index), &value,
                           static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_INT32, true);
}

inline void writeDesignReal(const CameraContext& context, design::Zo kind, double value, int32_t index = 0) {
    context.design.writeZo(context.design.cell(kind, context.camera.index, index), &value,
                           static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_DOUBLE, true);
}

inline uint32_t readDesignWord(const CameraContext& context, design::Zo kind, int32_t index = 0) {
    uint32_t value = 0;
    context.design.readZo(context.design.cell(kind, context.camera.index, index), &value,
                          static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_UINT32, true);
    return value;
}

}  // namespace veko::handlers
