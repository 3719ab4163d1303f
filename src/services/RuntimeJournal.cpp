#include "services/RuntimeJournal.h"

#include <algorithm>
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

size_t elementWidth(int32_t elementType) { return elementType == 1 || elementType == 2 ? 4 : numberWidth(elementType); }

}  // namespace

RuntimeJournal::RuntimeJournal() : shadow_(kShadowSlots) {
    // A section's writes, so that a journalled set does not allocate.
    entries_.reserve(kShadowSlots / 4);
    bytes_.reserve(kShadowSlots);
}

RuntimeJournal::ArrayShadow* RuntimeJournal::array(int32_t id, uint32_t port, bool add) {
    for (ArrayShadow& shadow : arrays_)
        if (shadow.id == id && shadow.port == port) return &shadow;
    if (!add) return nullptr;
    return &arrays_.emplace_back(ArrayShadow{id, port, {}});
}

void RuntimeJournal::keepArray(int32_t id, uint32_t port, int32_t type, const void* value, int32_t status,
                               bool unchanged) {
    if (type == FG_VALUE_TYPE_ARRAY_ELEMENT) {
        const auto& written = *static_cast<const ArrayElementRecord*>(value);
        ArrayShadow* shadow = array(id, port, written.index == 0);
        if (shadow == nullptr) return;
        std::vector<uint32_t>& values = shadow->values;
        // After a failed write the element and what follows are not known.
        if (status != 0) values.resize(std::min<size_t>(values.size(), written.index));
        else if (written.index < values.size()) values[written.index] = written.value;
        else if (written.index == values.size()) values.push_back(written.value);
        return;
    }
    const auto& written = *static_cast<const ArrayBlockRecord*>(value);
    if (elementWidth(written.elementType) != 4) return;
    ArrayShadow* shadow = array(id, port, written.startIndex == 0);
    if (shadow == nullptr) return;
    std::vector<uint32_t>& values = shadow->values;
    if (status != 0 || written.startIndex > values.size() || (written.count > 0 && written.values == nullptr)) {
        values.resize(std::min<size_t>(values.size(), written.startIndex));
        return;
    }
    const size_t end = size_t{written.startIndex} + written.count;
    const size_t bytes = size_t{written.count} * sizeof(uint32_t);
    // The journal compared it already where it kept what the write replaced.
    if (unchanged || (end <= values.size() && std::memcmp(values.data() + written.startIndex, written.values, bytes) == 0))
        return;
    values.resize(std::max(values.size(), end));
    if (written.count > 0) std::memcpy(values.data() + written.startIndex, written.values, bytes);
}

void RuntimeJournal::noteWrite(int32_t id, const void* value, uint32_t port, int32_t type, int32_t status,
                               bool anyPort) {
    // A write the runtime refused did not reach the board: nothing of it to put back.
    if (status != 0 && std::exchange(kept_, false) && !entries_.empty()) {
        bytes_.resize(entries_.back().offset);
        entries_.pop_back();
    }
    if (anyPort) port = kAnyPort;
    const bool unchanged = std::exchange(unchanged_, false);
    if (value != nullptr && (type == FG_VALUE_TYPE_ARRAY_BLOCK || type == FG_VALUE_TYPE_ARRAY_ELEMENT))
        return keepArray(id, port, type, value, status, unchanged);
    const size_t width = numberWidth(type);
    if (width == 0) return;
    Slot* s = slot(id, port);
    if (s == nullptr) return;
    if (status != 0) {
        // What the runtime holds after a failed write is not known.
        if (s->used) s->known = false;
        return;
    }
    uint64_t bits = 0;
    std::memcpy(&bits, value, width);
    *s = {id, port, bits, true, true};
}

void RuntimeJournal::keepReplacedValue(const AppletContext& runtime, Entry& entry, const void* value, bool anyPort) {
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
        if (Slot* s = slot(entry.id, shadowPort); s != nullptr && s->used && s->known) {
            std::memcpy(bytes_.data() + entry.offset, &s->bits, width);
            return;
        }
        return read(bytes_.data() + entry.offset);
    }
    switch (entry.type) {
        case FG_VALUE_TYPE_ARRAY_ELEMENT: {
            ArrayElementRecord record{0, static_cast<const ArrayElementRecord*>(value)->index};
            entry.index = record.index;
            entry.size = sizeof record.value;
            bytes_.resize(entry.offset + entry.size);
            const ArrayShadow* shadow = array(entry.id, shadowPort, false);
            if (shadow != nullptr && record.index < shadow->values.size()) {
                std::memcpy(bytes_.data() + entry.offset, &shadow->values[record.index], entry.size);
                return;
            }
            read(&record);
            std::memcpy(bytes_.data() + entry.offset, &record.value, entry.size);
            return;
        }
        case FG_VALUE_TYPE_ARRAY_BLOCK: {
            const auto& written = *static_cast<const ArrayBlockRecord*>(value);
            entry.elementType = written.elementType;
            entry.index = written.startIndex;
            entry.count = written.count;
            entry.size = size_t{written.count} * elementWidth(written.elementType);
            const ArrayShadow* shadow = array(entry.id, shadowPort, false);
            if (shadow != nullptr && elementWidth(written.elementType) == 4 &&
                size_t{written.startIndex} + written.count <= shadow->values.size()) {
                const uint32_t* held = shadow->values.data() + written.startIndex;
                // A table written as it stands changes nothing to put back.
                unchanged_ = entry.size == 0 || std::memcmp(held, written.values, entry.size) == 0;
                if (unchanged_) entry.size = 0;
                else bytes_.insert(bytes_.end(), reinterpret_cast<const uint8_t*>(held),
                                   reinterpret_cast<const uint8_t*>(held) + entry.size);
                return;
            }
            bytes_.resize(entry.offset + entry.size);
            ArrayBlockRecord record{written.elementType, written.startIndex, written.count, 0,
                                    bytes_.data() + entry.offset};
            return read(&record);
        }
        case FG_VALUE_TYPE_STRING: {
            const auto text = std::make_unique_for_overwrite<char[]>(kTextRoom);
            text[0] = '\0';
            read(text.get());
            text[kTextRoom - 1] = '\0';
            entry.size = std::strlen(text.get()) + 1;
            bytes_.insert(bytes_.end(), text.get(), text.get() + entry.size);
            return;
        }
        default: throw std::logic_error("the journal cannot keep a value of this type");
    }
}

void RuntimeJournal::keepReplaced(const AppletContext& runtime, int32_t id, const void* value, uint32_t port,
                                  int32_t type, bool anyPort) {
    Entry entry{id, port, type, 0, 0, 0, bytes_.size(), 0, anyPort, tag_};
    try {
        keepReplacedValue(runtime, entry, value, anyPort);
    } catch (...) {
        // The write is not made: nothing of it is kept.
        bytes_.resize(entry.offset);
        unchanged_ = false;
        throw;
    }
    if (entry.size == 0) return;  // nothing to put back
    entries_.push_back(entry);
    kept_ = true;
}

bool RuntimeJournal::rollBack(const AppletContext& runtime, std::vector<Unrestored>& unrestored) {
    // Each write back is tried in turn, whatever the others meet.
    const AppletContext::StepsEndAtFailure tries(runtime, false);
    rolling_ = true;
    bool whole = true;
    for (size_t k = entries_.size(); k-- > 0;) {
        const Entry& entry = entries_[k];
        uint8_t* bytes = bytes_.data() + entry.offset;
        ArrayElementRecord element{};
        ArrayBlockRecord block{};
        const void* value = bytes;
        if (entry.type == FG_VALUE_TYPE_ARRAY_ELEMENT) {
            std::memcpy(&element.value, bytes, sizeof element.value);
            element.index = entry.index;
            value = &element;
        } else if (entry.type == FG_VALUE_TYPE_ARRAY_BLOCK) {
            block = {entry.elementType, entry.index, entry.count, 0, bytes};
            value = &block;
        }
        std::optional<RuntimeFailure> failure = runtime.tried([&] {
            if (entry.anyPort) runtime.setDesignParameter(entry.id, value, entry.port, entry.type);
            else runtime.setParameterWithType(entry.id, value, entry.port, entry.type);
        });
        if (!failure) continue;
        whole = false;
        if (std::none_of(unrestored.begin(), unrestored.end(), [&](const Unrestored& u) { return u.tag == entry.tag; }))
            unrestored.push_back({entry.tag, std::move(*failure)});
    }
    entries_.clear();
    bytes_.clear();
    rolling_ = false;
    return whole;
}

}  // namespace veko
