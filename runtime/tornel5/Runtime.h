// Internals of the tornel5 stand-in: runtime handles over a design, their parameter values,
// the call journal and the failure injection. Everything here runs under Runtime::mutex.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../common/CallFailures.h"
#include "tornel5.h"
#include "vsim/design_image.h"
#include "vsim/tornel5_control.h"

namespace vsim::t5 {

// The current value of one design parameter.
struct Value {
    uint64_t bits = 0;              // scalars 1..5: the number's bit pattern (32-bit types widened)
    std::string text;               // strings
    std::vector<uint64_t> elements; // arrays
};

// The parameter-information tree handed out for a handle; owns every node, text and array.
struct InfoTree {
    std::vector<std::unique_ptr<ParameterInfoNode>> nodes;
    std::vector<std::unique_ptr<char[]>> texts;
    std::vector<std::vector<ParameterInfoNode*>> children;
    std::vector<std::vector<char*>> textArrays;
    std::vector<std::vector<int32_t>> valueArrays;
    ParameterInfoNode* root = nullptr;
};

struct Handle {
    DesignImage design;
    std::map<int32_t, size_t> byId;
    std::map<std::string, size_t, std::less<>> byName;
    std::vector<Value> values;  // beside design.parameters
    std::map<std::pair<int32_t, int32_t>, int64_t> runtimeValues;  // (id, port or -1)
    std::set<int32_t> acquiring;
    std::set<char*> handedOut;
    std::unique_ptr<InfoTree> tree;
    int32_t lastError = 0;
    uint64_t serial = 0;  // creation order
};

struct JournalEntry {
    T5SimCall call{};
    std::string name;
    std::vector<uint8_t> value;
};

struct Runtime {
    std::mutex mutex;
    std::set<Handle*> handles;
    Handle* latest = nullptr;
    uint64_t nextSerial = 0;
    int32_t nullHandleError = 0;
    std::deque<JournalEntry> journal;
    uint64_t sequence = 0;
    CallFailures callFailures;
    std::map<std::string, int32_t, std::less<>> parameterFailures;
    bool initFails = false;
    int32_t initError = 0;
    std::map<std::string, int32_t, std::less<>> nameOverrides;
    std::vector<std::pair<std::string, std::string>> seeds;
    std::map<std::pair<int32_t, int32_t>, int64_t> runtimeValues;
    std::map<std::string, int64_t, std::less<>> results;
};

Runtime& runtime();

// The live handle behind a pointer, or null.
Handle* findHandle(void* fg);
std::unique_ptr<Handle> createHandle(const DesignImage& design);
// Applies a seed (image text form) to a parameter of a handle: 0 or -2070.
int32_t applyText(Handle& handle, size_t parameter, std::string_view text);

// Typed access to a design parameter or runtime-owned id; fills `entry` with what moved.
int32_t setValue(Handle& handle, int32_t id, const void* value, int32_t port, int32_t type, JournalEntry& entry);
int32_t getValue(Handle& handle, int32_t id, void* value, int32_t port, int32_t type, JournalEntry& entry);
// The type a parameter takes for the untyped calls.
int32_t declaredType(const Handle& handle, int32_t id);

ParameterInfoNode* buildInfoTree(Handle& handle, int32_t port);
void releaseHandle(Handle* handle);

}  // namespace vsim::t5
