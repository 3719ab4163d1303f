// The board register access stand-in: a register store per board handle, with a journal and
// failure injection for tests.
#include <deque>
#include <map>
#include <mutex>

#include "../common/CallFailures.h"
#include "doravel.h"
#include "vsim/doravel_control.h"

// Keeps board registers in memory and answers reads and writes from them, keyed by the pair of
// board handle and address. Both register calls go through access(), which takes the lock, asks
// for an injected failure, checks the arguments, touches the register and then journals the
// outcome. The dvsim_ functions work on the same Store under the same mutex, so a test can seed,
// inject, inspect and reset while other threads make register calls.
#define DORAVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kMaxAddress = 1000000;
constexpr size_t kMaxJournalEntries = 1u << 20;

struct Store {
    std::mutex mutex;
    std::map<std::pair<void*, uint32_t>, uint64_t> registers;
    std::deque<DvSimCall> journal;
    std::map<uint32_t, int32_t> addressFailures;
    vsim::CallFailures callFailures;
};

Store& store() {
    static Store* instance = new Store;  // never destroyed: calls may arrive during exit
    return *instance;
}

// The injected failure of this call, or 0; the caller holds the lock.
int32_t injectedFailure(Store& s, const char* function, uint32_t address) {
    // A failure queued for the function name wins over one set for the address. The address entry
    // is only looked up, not erased, so it keeps failing until it is cleared.
    int32_t code = 0;
    if (s.callFailures.take(function, &code)) return code;
    auto it = s.addressFailures.find(address);
    return it == s.addressFailures.end() ? 0 : it->second;
}

int32_t access(const char* function, void* board, uint32_t address, uint64_t* value, bool write) {
    try {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        int32_t result = injectedFailure(s, function, address);
        // Runs after injection, so an injected code hides a bad argument. Addresses 1 and 1000000
        // pass; 0 and 1000001 do not.
        if (result == 0 && (address < 1 || address > kMaxAddress || value == nullptr))
            result = DVSIM_ERR_INVALID_ADDRESS;
        if (result == 0) {
            if (write) s.registers[{board, address}] = *value;
            else {
                // Uses find rather than operator[], so reading an unwritten register yields 0
                // without creating an entry.
                auto it = s.registers.find({board, address});
                *value = it == s.registers.end() ? 0 : it->second;
            }
        }
        // A journal that cannot grow drops the entry; the access itself has happened.
        try {
            // The entry's number is the size before the push, so it equals its index. A refused
            // write still logs the attempted value; a failed read logs 0, since the caller's
            // variable may be uninitialised.
            if (s.journal.size() < kMaxJournalEntries)
                s.journal.push_back(DvSimCall{s.journal.size(), function, board, address,
                                              value != nullptr && (write || result == 0) ? *value : 0, result});
        } catch (...) {
        }
        return result;
    } catch (...) {
        // Exceptions must not cross the C interface, so a failed allocation becomes an error code
        // here.
        return DVSIM_ERR_INVALID_ADDRESS;
    }
}

}  // namespace

DORAVEL_EXPORT int32_t writeBoardRegister(void* boardHandle, uint32_t address, uint64_t value) {
    return access("writeBoardRegister", boardHandle, address, &value, true);
}

DORAVEL_EXPORT int32_t readBoardRegister(void* boardHandle, uint32_t address, uint64_t* value) {
    return access("readBoardRegister", boardHandle, address, value, false);
}

DORAVEL_EXPORT void dvsim_reset(void) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.registers.clear();
    s.journal.clear();
    s.addressFailures.clear();
    s.callFailures.clear();
}

DORAVEL_EXPORT uint32_t dvsim_journalSize(void) {
    std::lock_guard lock(store().mutex);
    return static_cast<uint32_t>(store().journal.size());
}

// Size and entry are read under separate locks, so a reset in between can turn a valid index into
// -1.
DORAVEL_EXPORT int32_t dvsim_journalEntry(uint32_t index, DvSimCall* entry) {
    std::lock_guard lock(store().mutex);
    if (entry == nullptr || index >= store().journal.size()) return -1;
    *entry = store().journal[index];
    return 0;
}

// Code 0 removes the address's failure; any other code replaces the earlier one.
DORAVEL_EXPORT void dvsim_failAddress(uint32_t address, int32_t code) {
    try {
        std::lock_guard lock(store().mutex);
        if (code == 0) store().addressFailures.erase(address);
        else store().addressFailures[address] = code;
    } catch (...) {
    }
}

DORAVEL_EXPORT void dvsim_failCall(const char* function, uint32_t nth, int32_t code) {
    if (function == nullptr) return;
    try {
        std::lock_guard lock(store().mutex);
        store().callFailures.add(function, nth, code);
    } catch (...) {
    }
}

// Bypasses journal, injection and range check; a value seeded at address 0 therefore stays
// unreadable.
DORAVEL_EXPORT void dvsim_seedRegister(void* board, uint32_t address, uint64_t value) {
    try {
        std::lock_guard lock(store().mutex);
        store().registers[{board, address}] = value;
    } catch (...) {
    }
}
