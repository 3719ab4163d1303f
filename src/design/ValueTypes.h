// Value-type codes that travel with every value pointer, between the application,
// the applet and the frame-grabber runtime. Codes are passed on as they are.
#pragma once

#include <cstdint>

#include "veko/fg_types.h"

namespace veko::design {

enum class ParameterValueType : int32_t {
    Int32 = FG_VALUE_TYPE_INT32,
    UInt32 = FG_VALUE_TYPE_UINT32,
    Int64 = FG_VALUE_TYPE_INT64,
    UInt64 = FG_VALUE_TYPE_UINT64,
    Double = FG_VALUE_TYPE_DOUBLE,
    String = FG_VALUE_TYPE_STRING,
    HandedOutString = FG_VALUE_TYPE_HANDED_OUT_STRING,
    ArrayBlock = FG_VALUE_TYPE_ARRAY_BLOCK,
    ArrayElement = FG_VALUE_TYPE_ARRAY_ELEMENT,
};

constexpr int32_t code(ParameterValueType type) { return static_cast<int32_t>(type); }

}  // namespace veko::design
