// Exact-match lookup tables of the stand-ins that allocate per table, not per key: open
// addressing over positions in one key store. Parsing an image and setting up a runtime handle
// insert thousands of keys; node-based sets and maps cost an allocation for each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vsim {

namespace flat {

inline uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    return x ^ (x >> 33);
}

inline uint64_t hashText(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return mix(h);
}

// Slot count for `keys` keys at a load of at most one half: a power of two, at least 16.
inline size_t slotCount(size_t keys) {
    size_t slots = 16;
    while (slots < 2 * keys) slots *= 2;
    return slots;
}

}  // namespace flat

// Texts, each with a number. The texts are copied into one buffer.
class TextIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    void reserve(size_t keys, size_t bytes) {
        entries_.reserve(keys);
        bytes_.reserve(bytes);
        if (flat::slotCount(keys) > slots_.size()) rehash(flat::slotCount(keys));
    }

    // Adds `key` with `value` unless it is there already (false then, its value unchanged).
    bool insert(std::string_view key, uint32_t value) { return put(key, value, false); }
    // Adds `key` or gives it the new value.
    void assign(std::string_view key, uint32_t value) { put(key, value, true); }

    uint32_t find(std::string_view key) const {
        if (slots_.empty()) return kNone;
        const uint32_t slot = slots_[locate(key, flat::hashText(key))];
        return slot == 0 ? kNone : entries_[slot - 1].value;
    }
    bool contains(std::string_view key) const { return find(key) != kNone; }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        uint64_t hash;
        size_t offset;
        size_t length;
        uint32_t value;
    };

    std::string_view keyOf(const Entry& e) const { return std::string_view(bytes_).substr(e.offset, e.length); }

    // The slot holding `key`, or the empty slot where it belongs.
    size_t locate(std::string_view key, uint64_t hash) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = slots_[i];
            if (slot == 0) return i;
            const Entry& e = entries_[slot - 1];
            if (e.hash == hash && keyOf(e) == key) return i;
        }
    }

    bool put(std::string_view key, uint32_t value, bool replace) {
        if (2 * (entries_.size() + 1) > slots_.size()) rehash(flat::slotCount(entries_.size() + 1));
        const uint64_t hash = flat::hashText(key);
        const size_t i = locate(key, hash);
        if (slots_[i] != 0) {
            if (replace) entries_[slots_[i] - 1].value = value;
            return false;
        }
        entries_.push_back({hash, bytes_.size(), key.size(), value});
        try {
            bytes_.append(key);
        } catch (...) {
            entries_.pop_back();
            throw;
        }
        slots_[i] = static_cast<uint32_t>(entries_.size());
        return true;
    }

    void rehash(size_t count) {
        std::vector<uint32_t> slots(count, 0);
        const size_t mask = count - 1;
        for (size_t n = 0; n < entries_.size(); ++n) {
            size_t i = entries_[n].hash & mask;
            while (slots[i] != 0) i = (i + 1) & mask;
            slots[i] = static_cast<uint32_t>(n + 1);
        }
        slots_ = std::move(slots);
    }

    std::string bytes_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;  // 0: empty; otherwise position in entries_ plus one
};

// Distinct 64-bit numbers.
class NumberSet {
public:
    void reserve(size_t keys) {
        keys_.reserve(keys);
        if (flat::slotCount(keys) > slots_.size()) rehash(flat::slotCount(keys));
    }

    // Adds `key`; false when it is there already.
    bool insert(uint64_t key) {
        if (2 * (keys_.size() + 1) > slots_.size()) rehash(flat::slotCount(keys_.size() + 1));
        const size_t i = locate(key);
        if (slots_[i] != 0) return false;
        keys_.push_back(key);
        slots_[i] = static_cast<uint32_t>(keys_.size());
        return true;
    }
    bool contains(uint64_t key) const { return !slots_.empty() && slots_[locate(key)] != 0; }
    size_t size() const { return keys_.size(); }

private:
    size_t locate(uint64_t key) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = flat::mix(key) & mask;; i = (i + 1) & mask)
            if (slots_[i] == 0 || keys_[slots_[i] - 1] == key) return i;
    }

    void rehash(size_t count) {
        std::vector<uint32_t> slots(count, 0);
        const size_t mask = count - 1;
        for (size_t n = 0; n < keys_.size(); ++n) {
            size_t i = flat::mix(keys_[n]) & mask;
            while (slots[i] != 0) i = (i + 1) & mask;
            slots[i] = static_cast<uint32_t>(n + 1);
        }
        slots_ = std::move(slots);
    }

    std::vector<uint64_t> keys_;
    std::vector<uint32_t> slots_;  // 0: empty; otherwise position in keys_ plus one
};

}  // namespace vsim
