// What an applet object wrote to the runtime, so that a step can be undone on the board:
// the last value of every number it wrote (a shadow, so that an open journal learns what a
// write replaces without asking the runtime), and while a journal is open the value each
// write replaced. Calls are serialised by the object's lock, as every runtime write is.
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
    RuntimeJournal();

    // Around each write of the object; `status` is the runtime's answer. A design parameter is
    // one value whichever port writes it (`anyPort`); a runtime parameter is one per port. While
    // open, a write whose replaced value the runtime will not give is not made: beforeWrite throws
    // the read's code (the runtime binding tells what failed), so nothing reaches the board that
    // could not be put back.
    void beforeWrite(const AppletContext& runtime, int32_t id, const void* value, uint32_t port, int32_t type,
                     bool anyPort) {
        kept_ = false;
        if (open_ && !rolling_ && value != nullptr) keepReplaced(runtime, id, value, port, type, anyPort);
    }
    void afterWrite(int32_t id, const void* value, uint32_t port, int32_t type, int32_t status, bool anyPort) {
        // A 32-bit number written, the set path's common case: straight into its slot.
        if (status == 0 && value != nullptr && (type == FG_VALUE_TYPE_UINT32 || type == FG_VALUE_TYPE_INT32)) {
            const uint32_t key = anyPort ? kAnyPort : port;
            if (Slot* s = slot(id, key)) {
                uint32_t bits = 0;
                std::memcpy(&bits, value, sizeof bits);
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
        int32_t elementType;  // array blocks
        uint32_t index;       // array blocks and elements: the first position
        uint32_t count;       // array blocks
        size_t offset;
        size_t size;
        bool anyPort;
        uint16_t tag;
    };

    // An array of 32-bit elements the object wrote (a lookup table's content), as far as its
    // writes from the first position on reach.
    struct ArrayShadow {
        int32_t id;
        uint32_t port;
        std::vector<uint32_t> values;
    };

    // More numbers than any design and its runtime parameters give one object, twice over.
    static constexpr size_t kShadowSlots = size_t{1} << 13;
    // The shadow's port of a design parameter, which is one value for every port.
    static constexpr uint32_t kAnyPort = UINT32_MAX;

    Slot* slot(int32_t id, uint32_t port) {
        size_t at = (static_cast<uint32_t>(id) * 2654435761u ^ port * 40503u) & (kShadowSlots - 1);
        for (size_t probe = 0; probe < kShadowSlots; ++probe, at = (at + 1) & (kShadowSlots - 1)) {
            Slot& s = shadow_[at];
            if (!s.used || (s.id == id && s.port == port)) return &s;
        }
        return nullptr;
    }
    void keepReplaced(const AppletContext& runtime, int32_t id, const void* value, uint32_t port, int32_t type,
                      bool anyPort);
    void noteWrite(int32_t id, const void* value, uint32_t port, int32_t type, int32_t status, bool anyPort);
    ArrayShadow* array(int32_t id, uint32_t port, bool add);
    void keepArray(int32_t id, uint32_t port, int32_t type, const void* value, int32_t status, bool unchanged);
    void keepReplacedValue(const AppletContext& runtime, Entry& entry, const void* value, bool anyPort);

    std::vector<Slot> shadow_;
    std::vector<ArrayShadow> arrays_;
    std::vector<Entry> entries_;
    std::vector<uint8_t> bytes_;
    uint16_t tag_ = 0;
    bool unchanged_ = false;  // the table being written holds what the shadow holds
    bool kept_ = false;       // the write being made has an entry: a failed one drops it
    bool open_ = false;
    bool rolling_ = false;
};

}  // namespace veko
