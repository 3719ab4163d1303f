// What an applet object wrote to the runtime, so that a step can be undone on the board:
// the last value of every number it wrote (a shadow, so that an open journal learns what a
// write replaces without asking the runtime, sized to the numbers written), and while a journal
// is open the value each write replaced. The lookup tables are no part of it: the design's are
// written from the applet's own shadow of them, which the port mark keeps and puts back. Calls
// are serialised by the object's lock, as every runtime write is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "services/RuntimeFailure.h"
#include "veko/fg_types.h"

namespace veko {

struct AppletContext;

class RuntimeJournal {
public:
    // Around each write of the object; `status` is the runtime's answer. A design parameter is
    // one value whichever port writes it (`anyPort`); a runtime parameter is one per port. While
    // open, a write whose replaced value the runtime will not give is not made: beforeWrite throws
    // the read's code (the runtime binding tells what failed), so nothing reaches the board that
    // could not be put back.
    void beforeWrite(const AppletContext& runtime, int32_t id, const void* value, uint32_t port, int32_t type,
                     bool anyPort) {
        kept_ = false;
        if (open_ && !rolling_ && value != nullptr && !isTable(type))
            keepReplaced(runtime, id, port, type, anyPort);
    }
    void afterWrite(int32_t id, const void* value, uint32_t port, int32_t type, int32_t status, bool anyPort) {
        // A 32-bit number written, the set path's common case: straight into its slot.
        if (status == 0 && value != nullptr && (type == FG_VALUE_TYPE_UINT32 || type == FG_VALUE_TYPE_INT32)) {
            const uint32_t key = anyPort ? kAnyPort : port;
            if (Slot* s = slot(id, key); s != nullptr && (s->used || roomForOneMore())) {
                uint32_t bits = 0;
                std::memcpy(&bits, value, sizeof bits);
                used_ += s->used ? 0 : 1;
                *s = {id, key, bits, true, true};
                return;
            }
        }
        noteWrite(id, value, port, type, status, anyPort);
    }

    // From now on every write keeps the value it replaced, until close(): a point to put the
    // runtime back to.
    void open() {
        entries_.clear();
        bytes_.clear();
        open_ = true;
    }
    // A write a roll-back could not put back, each write tried AppletContext::kRuntimeTries
    // times: the tag it carried and the runtime's last answer.
    struct Unrestored {
        uint16_t tag;
        RuntimeFailure failure;
    };
    // Writes back what the writes since open() replaced, the latest first; stays open. True when
    // every one went back; the others go to `unrestored`, one per tag.
    bool rollBack(const AppletContext& runtime, std::vector<Unrestored>& unrestored);
    void close() { open_ = false; }
    // Whether it is open: every write then keeps what it replaced.
    bool isOpen() const { return open_; }

    // The tag the writes carry now (0: none).
    uint16_t tag() const { return tag_; }
    // Tags the writes made in its scope (a step of the caller's), so that a roll-back names the
    // steps it could not put back.
    class Tagged {
    public:
        Tagged(RuntimeJournal& journal, uint16_t tag) : journal_(journal), was_(journal.tag_) { journal.tag_ = tag; }
        ~Tagged() { journal_.tag_ = was_; }
        Tagged(const Tagged&) = delete;
        Tagged& operator=(const Tagged&) = delete;

    private:
        RuntimeJournal& journal_;
        uint16_t was_;
    };

private:
    struct Slot {
        int32_t id = 0;
        uint32_t port = 0;
        uint64_t bits = 0;
        bool used = false;   // the slot is this id's and port's
        bool known = false;  // bits are what the runtime holds
    };
    // One write since open(): where its replaced value sits in bytes_.
    struct Entry {
        int32_t id;
        uint32_t port;
        int32_t type;
        size_t offset;
        size_t size;
        bool anyPort;
        uint16_t tag;
    };

    // The shadow's first size; it doubles before a number more would fill it past half, so that
    // an object holds room for about two to four times the numbers it wrote (a few hundred).
    static constexpr size_t kFirstShadowSlots = 64;
    // The shadow's port of a design parameter, which is one value for every port.
    static constexpr uint32_t kAnyPort = UINT32_MAX;

    static bool isTable(int32_t type) {
        return type == FG_VALUE_TYPE_ARRAY_BLOCK || type == FG_VALUE_TYPE_ARRAY_ELEMENT;
    }
    // The number's slot, or the free slot it would take; null before the first number. The
    // shadow is never more than half full, so the probe ends. The key's product's top bits
    // pick the first slot, which spreads ids that differ in their high bits alone.
    Slot* slot(int32_t id, uint32_t port) {
        if (shadow_.empty()) return nullptr;
        const uint64_t key = uint64_t{static_cast<uint32_t>(id)} << 32 | port;
        const size_t mask = shadow_.size() - 1;
        for (size_t at = (key * 0x9E3779B97F4A7C15u) >> shift_;; at = (at + 1) & mask) {
            Slot& s = shadow_[at];
            if (!s.used || (s.id == id && s.port == port)) return &s;
        }
    }
    bool roomForOneMore() const { return 2 * (used_ + 1) <= shadow_.size(); }
    void growShadow();
    void keepReplaced(const AppletContext& runtime, int32_t id, uint32_t port, int32_t type, bool anyPort);
    void noteWrite(int32_t id, const void* value, uint32_t port, int32_t type, int32_t status, bool anyPort);
    void keepReplacedValue(const AppletContext& runtime, Entry& entry, bool anyPort);

    std::vector<Slot> shadow_;
    size_t used_ = 0;     // slots of the shadow in use
    unsigned shift_ = 0;  // 64 less the bits of the shadow's size
    std::vector<Entry> entries_;
    std::vector<uint8_t> bytes_;
    uint16_t tag_ = 0;
    bool kept_ = false;       // the write being made has an entry: a failed one drops it
    bool open_ = false;
    bool rolling_ = false;
};

}  // namespace veko
