/*
 * Keeps what parameter writes replace while a journal is open, and writes it back in reverse
 * order. Before a write the old value is copied into a shared byte buffer, with an entry recording
 * its offset. After the write, its status either updates the shadow of known numbers or drops that
 * entry again. The two halves are linked by kept_, so they must come in pairs around one write.
 */
#include "services/RuntimeJournal.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "services/AppletContext.h"
#include "veko/fg_types.h"

namespace veko {
namespace {

// The longest text a design parameter holds, and its NUL.
constexpr size_t kTextRoom = (size_t{1} << 20) + 1;

// Zero means the type is not a number: the shadow holds nothing for it, and callers test for that.
size_t numberWidth(int32_t type) {
    switch (type) {
        case FG_VALUE_TYPE_INT32:
        case FG_VALUE_TYPE_UINT32: return 4;
        case FG_VALUE_TYPE_INT64:
        case FG_VALUE_TYPE_UINT64:
        case FG_VALUE_TYPE_DOUBLE: return 8;
        default: return 0;
    }
}

}  // namespace

// Doubling from 64 keeps the size a power of two, which the probe's mask needs.
void RuntimeJournal::growShadow() {
    std::vector<Slot> old(std::max(kFirstShadowSlots, 2 * shadow_.size()));
    old.swap(shadow_);
    // For 64 slots this gives 58, leaving the top 6 bits of the product as the index. It must be
    // set before the slots are placed again below.
    shift_ = static_cast<unsigned>(64 - std::countr_zero(shadow_.size()));
    for (const Slot& s : old)
        if (s.used) *slot(s.id, s.port) = s;
}

void RuntimeJournal::noteWrite(int32_t id, const void* value, uint32_t port, int32_t type, int32_t status,
                               bool anyPort) {
    // A write the runtime refused did not reach the board: nothing of it to put back.
    if (status != 0 && std::exchange(kept_, false) && !entries_.empty()) {
        // The refused write's entry is the newest, so cutting the buffer at its offset removes
        // just its bytes. This precedes the width test so that text entries are dropped too.
        bytes_.resize(entries_.back().offset);
        entries_.pop_back();
    }
    if (anyPort) port = kAnyPort;
    const size_t width = numberWidth(type);
    if (width == 0) return;
    Slot* s = slot(id, port);
    if (status != 0) {
        // What the runtime holds after a failed write is not known.
        if (s != nullptr && s->used) s->known = false;
        return;
    }
    // With 64 slots the 33rd number triggers growth. Growing moves the slots, so the pointer is
    // looked up afresh.
    if (s == nullptr || (!s->used && !roomForOneMore())) {
        growShadow();
        s = slot(id, port);
    }
    // Starts at zero because a 4-byte number fills just part of it.
    uint64_t bits = 0;
    std::memcpy(&bits, value, width);
    used_ += s->used ? 0 : 1;
    *s = {id, port, bits, true, true};
}

void RuntimeJournal::keepReplacedValue(const AppletContext& runtime, Entry& entry, bool anyPort) {
    // A replaced value the runtime will not give stops the write: its failure is the step's.
    const auto read = [&](void* out) {
        const int32_t status = runtime.getParameterWithType(entry.id, out, entry.port, entry.type);
        if (status != 0) throw status;
    };
    const uint32_t shadowPort = anyPort ? kAnyPort : entry.port;
    const size_t width = numberWidth(entry.type);
    if (width != 0) {
        entry.size = width;
        bytes_.resize(entry.offset + width);
        // A known number saves a runtime read; after a failed write the slot is no longer known
        // and the value is read again.
        if (const Slot* s = slot(entry.id, shadowPort); s != nullptr && s->used && s->known) {
            std::memcpy(bytes_.data() + entry.offset, &s->bits, width);
            return;
        }
        return read(bytes_.data() + entry.offset);
    }
    if (entry.type != FG_VALUE_TYPE_STRING) throw std::logic_error("the journal cannot keep a value of this type");
    const auto text = std::make_unique_for_overwrite<char[]>(kTextRoom);
    // If the read leaves the buffer untouched, the text is empty rather than uninitialised memory.
    text[0] = '\0';
    read(text.get());
    // Bounds strlen even when the read fills the whole buffer. The kept size includes the NUL, so
    // "abc" takes 4 bytes.
    text[kTextRoom - 1] = '\0';
    entry.size = std::strlen(text.get()) + 1;
    bytes_.insert(bytes_.end(), text.get(), text.get() + entry.size);
}

void RuntimeJournal::keepReplaced(const AppletContext& runtime, int32_t id, uint32_t port, int32_t type,
                                  bool anyPort) {
    // An offset rather than a pointer, since bytes_ may move as it grows.
    Entry entry{id, port, type, bytes_.size(), 0, anyPort, tag_};
    try {
        keepReplacedValue(runtime, entry, anyPort);
    } catch (...) {
        // The write is not made: nothing of it is kept.
        bytes_.resize(entry.offset);
        throw;
    }
    // Added once the value is safely in bytes_; a throw above leaves no entry and kept_ still
    // false.
    entries_.push_back(entry);
    kept_ = true;
}

bool RuntimeJournal::rollBack(const AppletContext& runtime, std::vector<Unrestored>& unrestored) {
    // Each write back is tried in turn, whatever the others meet.
    const AppletContext::StepsEndAtFailure tries(runtime, false);
    // Stops beforeWrite from journalling the writes made here, which would change the vectors
    // being walked.
    rolling_ = true;
    bool whole = true;
    // Latest first matters when one parameter was written twice: 1 to 2 to 3 kept 1 and then 2, so
    // 2 goes back first and 1 ends up in place.
    for (size_t k = entries_.size(); k-- > 0;) {
        const Entry& entry = entries_[k];
        const void* value = bytes_.data() + entry.offset;
        std::optional<RuntimeFailure> failure = runtime.tried([&] {
            if (entry.anyPort) runtime.setDesignParameter(entry.id, value, entry.port, entry.type);
            else runtime.setParameterWithType(entry.id, value, entry.port, entry.type);
        });
        if (!failure) continue;
        whole = false;
        if (std::none_of(unrestored.begin(), unrestored.end(), [&](const Unrestored& u) { return u.tag == entry.tag; }))
            unrestored.push_back({entry.tag, std::move(*failure)});
    }
    // Entries that failed are dropped as well, so a second call does not retry them; unrestored is
    // their one record.
    entries_.clear();
    bytes_.clear();
    rolling_ = false;
    return whole;
}

}  // namespace veko
