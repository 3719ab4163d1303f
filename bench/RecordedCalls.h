// Runtime calls copied out of the simulated runtime's journal, and the value pointer a recorded
// set or get hands over again: the floors the benchmarks replay straight on the runtime.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tornel5.h"
#include "vsim/tornel5_control.h"

namespace bench {

struct RecordedCall {
    std::string function, name;
    int32_t id, port, type, elementType, flags;
    uint32_t arrayIndex, arrayCount;
    std::vector<uint8_t> value;  // a text with its terminating NUL
};

// The journal's calls as they stand now.
inline std::vector<RecordedCall> journalCalls() {
    std::vector<RecordedCall> calls;
    for (uint32_t i = 0; i < t5sim_journalSize(); ++i) {
        T5SimCall c{};
        if (t5sim_journalEntry(i, &c) != 0) break;
        calls.push_back({c.function, c.name ? c.name : "", c.id, c.port, c.type, c.elementType, c.flags,
                         c.arrayIndex, c.arrayCount, std::vector<uint8_t>(c.value, c.value + c.valueSize)});
        if (c.type == FG_VALUE_TYPE_STRING) calls.back().value.push_back(0);
    }
    return calls;
}

// What a set or get of `call` passes as its value: `bytes` itself, or the element or block
// record around them.
struct CallValue {
    ArrayElementRecord element{};
    ArrayBlockRecord block{};

    void* of(const RecordedCall& call, void* bytes) {
        if (call.type == FG_VALUE_TYPE_ARRAY_ELEMENT) {
            element = {0, call.arrayIndex};
            if (call.value.size() >= 4) std::memcpy(&element.value, call.value.data(), 4);
            return &element;
        }
        if (call.type == FG_VALUE_TYPE_ARRAY_BLOCK) {
            block = {call.elementType, call.arrayIndex, call.arrayCount, 0, bytes};
            return &block;
        }
        return bytes;
    }
};

}  // namespace bench
