// Internals of the tornel5 stand-in: runtime handles over a design, their parameter values,
// the call journal and the failure injection. Everything here runs under Runtime::mutex.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../common/CallFailures.h"
#include "../design/FlatIndex.h"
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

// Parameter index by id, built once per handle so that a typed access neither allocates
// nor walks a tree: a vector indexed by id, or sorted pairs when the ids are too sparse.
class IdTable {
public:
    static constexpr size_t kNone = SIZE_MAX;
    void build(const std::vector<DesignParameter>& parameters);
    size_t find(int32_t id) const {
        if (!sparse_) {
            const uint32_t cell = id >= 0 && static_cast<size_t>(id) < dense_.size() ? dense_[id] : kEmpty;
            return cell == kEmpty ? kNone : cell;
        }
        auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::pair<int32_t, uint32_t>(id, 0));
        return it != sorted_.end() && it->first == id ? it->second : kNone;
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    bool sparse_ = false;
    std::vector<uint32_t> dense_;  // kEmpty where no parameter has the id
    std::vector<std::pair<int32_t, uint32_t>> sorted_;
};

struct Handle {
    explicit Handle(std::shared_ptr<const DesignImage> shared) : image(std::move(shared)), design(*image) {}
    std::shared_ptr<const DesignImage> image;  // the open image's design, shared, never copied
    const DesignImage& design;
    IdTable byId;
    TextIndex byName;  // position in design.parameters
    std::vector<Value> values;  // beside design.parameters
    std::map<std::pair<int32_t, int32_t>, int64_t> runtimeValues;  // (id, port or -1)
    std::set<int32_t> acquiring;
    std::set<char*> handedOut;
    std::unique_ptr<InfoTree> tree;
    int32_t lastError = 0;
    uint64_t serial = 0;  // creation order
};

// What one call journals. With the journal off the texts and bytes are not kept, so that
// a call allocates nothing for its entry.
struct JournalEntry {
    T5SimCall call{};
    std::string name;
    std::vector<uint8_t> value;
    bool on = false;

    void recordName(std::string_view text) {
        if (on) name.assign(text);
    }
    void recordValue(const void* bytes, size_t size) {
        if (on) value.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    }
};

// Failure injection by design parameter and access direction (T5SIM_ACCESS_*): the nth access
// of the rule's direction from the moment it is added fails with its code; nth 0 every one.
// Rules added together count the same accesses, the earliest added that fires wins.
class ParameterFailures {
public:
    void add(std::string_view name, int32_t directions, uint32_t nth, int32_t code) {
        rules_.push_back({std::string(name), directions, nth, 0, code});
    }
    // Removes the name's rules of exactly these directions, or of any (0).
    void remove(std::string_view name, int32_t directions) {
        std::erase_if(rules_, [&](const Rule& r) {
            return r.name == name && (directions == 0 || r.directions == directions);
        });
    }
    void clear() { rules_.clear(); }

    // Counts the access against the rules of the parameter: 0, or the code of the rule that fires.
    int32_t take(const std::string& name, int32_t direction) {
        if (rules_.empty()) return 0;
        int32_t code = 0;
        bool fired = false;
        for (auto it = rules_.begin(); it != rules_.end();) {
            if ((it->directions & direction) == 0 || it->name != name) {
                ++it;
                continue;
            }
            const bool fires = it->nth == 0 || ++it->seen == it->nth;
            if (fires && !fired) {
                code = it->code;
                fired = true;
            }
            it = fires && it->nth != 0 ? rules_.erase(it) : it + 1;
        }
        return code;
    }

private:
    struct Rule {
        std::string name;
        int32_t directions;
        uint32_t nth;
        uint32_t seen;
        int32_t code;
    };
    std::vector<Rule> rules_;
};

struct Runtime {
    std::mutex mutex;
    std::set<Handle*> handles;
    Handle* latest = nullptr;
    uint64_t nextSerial = 0;
    int32_t nullHandleError = 0;
    bool journalOn = false;       // what t5sim_setJournal chose
    std::deque<JournalEntry> journal;
    uint64_t sequence = 0;
    CallFailures callFailures;
    ParameterFailures parameterFailures;
    bool initFails = false;
    int32_t initError = 0;
    std::map<std::string, int32_t, std::less<>> nameOverrides;
    std::vector<std::pair<std::string, std::string>> seeds;
    std::map<std::pair<int32_t, int32_t>, int64_t> runtimeValues;
    std::map<std::string, int64_t, std::less<>> results;
};

Runtime& runtime();
// The journal switch as the library found it at load (VSIM_TORNEL5_JOURNAL); t5sim_reset
// returns to it.
bool journalAtLoad();

// The live handle behind a pointer, or null.
Handle* findHandle(void* fg);
std::unique_ptr<Handle> createHandle(std::shared_ptr<const DesignImage> design);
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
