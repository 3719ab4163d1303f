// Runtime calls copied out of the simulated runtime's journal, and the value pointer a recorded
// set or get hands over again: the floors the benchmarks replay straight on the runtime.
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Recorded sets, gets and id look-ups, sorted by kind before the clock, made again straight
// on a runtime handle: the floor of the applet step that made them.
class RuntimeReplay {
public:
    RuntimeReplay() = default;
    explicit RuntimeReplay(std::vector<RecordedCall> calls) {
        for (RecordedCall& c : calls) {
            const std::string_view function = c.function;
            const Kind kind = function == "Fg_setParameterWithType"   ? Set
                              : function == "Fg_getParameterWithType" ? Get
                              : function == "Fg_getParameterIdByName" ? IdByName
                                                                      : throw std::logic_error(c.function);
            calls_.push_back({kind, std::move(c)});
        }
    }

    size_t size() const { return calls_.size(); }

    void run(void* runtime) {
        static const auto set = runtimeExport<Fg_setParameterWithType_t>("Fg_setParameterWithType");
        static const auto get = runtimeExport<Fg_getParameterWithType_t>("Fg_getParameterWithType");
        static const auto idByName = runtimeExport<Fg_getParameterIdByName_t>("Fg_getParameterIdByName");
        for (Call& call : calls_) {
            RecordedCall& c = call.recorded;
            if (call.kind == IdByName) {
                benchmark::DoNotOptimize(idByName(runtime, c.name.c_str()));
                continue;
            }
            CallValue record;
            void* value = record.of(c, call.kind == Set ? c.value.data() : scratch_.data());
            const auto port = static_cast<uint32_t>(c.port);
            if (call.kind == Set) benchmark::DoNotOptimize(set(runtime, c.id, value, port, c.type));
            else benchmark::DoNotOptimize(get(runtime, c.id, value, port, c.type));
        }
    }

private:
    // The runtime's own export, from the copy the program links.
    template <typename F>
    static F runtimeExport(const char* name) {
        return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }

    enum Kind { Set, Get, IdByName };
    struct Call {
        Kind kind;
        RecordedCall recorded;
    };
    std::vector<Call> calls_;
    std::vector<uint8_t> scratch_ = std::vector<uint8_t>(size_t{1} << 16);  // what the gets read
};

// The runtime calls `step` makes, from the journal, which is left off and empty.
template <typename Step>
std::vector<RecordedCall> recordCalls(Step&& step) {
    t5sim_clearJournal();
    t5sim_setJournal(1);
    step();
    t5sim_setJournal(0);
    std::vector<RecordedCall> calls = journalCalls();
    t5sim_clearJournal();
    return calls;
}

}  // namespace bench
