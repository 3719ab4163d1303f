#include "services/RuntimeJournal.h"

#include <algorithm>
#include <cstring>
#include <memory>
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

bool RuntimeJournal::keepReplacedValue(const AppletContext& runtime, Entry& entry, const void* value, bool anyPort) {
    // A read that meets a failed runtime access is tried again, as every step of a load is.
    const auto read = [&](void* out) {
        int32_t status = 0;
        for (int attempt = 0; attempt < AppletContext::kRuntimeTries; ++attempt)
            if ((status = runtime.getParameterWithType(entry.id, out, entry.port, entry.type)) == 0) break;
        if (status != 0) unknownStatus_ = status;
        return status;
    };
    entry.offset = bytes_.size();
    const uint32_t shadowPort = anyPort ? kAnyPort : entry.port;
    const size_t width = numberWidth(entry.type);
    if (width != 0) {
        entry.size = width;
        bytes_.resize(entry.offset + width);
        if (Slot* s = slot(entry.id, shadowPort); s != nullptr && s->used && s->known) {
            std::memcpy(bytes_.data() + entry.offset, &s->bits, width);
            return true;
        }
        return read(bytes_.data() + entry.offset) == 0;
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
                return true;
            }
            const int32_t status = read(&record);
            std::memcpy(bytes_.data() + entry.offset, &record.value, entry.size);
            return status == 0;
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
                return true;
            }
            bytes_.resize(entry.offset + entry.size);
            ArrayBlockRecord record{written.elementType, written.startIndex, written.count, 0,
                                    bytes_.data() + entry.offset};
            return read(&record) == 0;
        }
        case FG_VALUE_TYPE_STRING: {
            const auto text = std::make_unique_for_overwrite<char[]>(kTextRoom);
            text[0] = '\0';
            const int32_t status = read(text.get());
            text[kTextRoom - 1] = '\0';
            entry.size = std::strlen(text.get()) + 1;
            bytes_.insert(bytes_.end(), text.get(), text.get() + entry.size);
            return status == 0;
        }
        default: return false;
    }
}

void RuntimeJournal::keepReplaced(const AppletContext& runtime, int32_t id, const void* value, uint32_t port,
                                  int32_t type, bool anyPort) {
    Entry entry{id, port, type, 0, 0, 0, 0, 0, anyPort, tag_};
    const bool kept = keepReplacedValue(runtime, entry, value, anyPort);
    if (kept && entry.size == 0) return;  // nothing to put back
    if (!kept) {
        // Not known, so not written back: a roll-back says it could not put this one back.
        unknown_.push_back(tag_);
        bytes_.resize(entry.offset);
        return;
    }
    entries_.push_back(entry);
}

int32_t RuntimeJournal::rollBack(const AppletContext& runtime, std::vector<uint16_t>* unrestored) {
    rolling_ = true;
    int32_t failed = unknown_.empty() ? 0 : int32_t{FG_ERR_INVALID};
    const auto notBack = [unrestored](uint16_t tag) {
        if (unrestored != nullptr && std::find(unrestored->begin(), unrestored->end(), tag) == unrestored->end())
            unrestored->push_back(tag);
    };
    for (const uint16_t tag : unknown_) notBack(tag);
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
        int32_t status = 0;
        for (int attempt = 0; attempt < AppletContext::kRuntimeTries; ++attempt)
            if ((status = entry.anyPort ? runtime.setDesignParameter(entry.id, value, entry.port, entry.type)
                                        : runtime.setParameterWithType(entry.id, value, entry.port, entry.type)) == 0)
                break;
        if (status != 0) {
            if (failed == 0) failed = status;
            notBack(entry.tag);
        }
    }
    entries_.clear();
    bytes_.clear();
    unknown_.clear();
    rolling_ = false;
    return failed;
}

}  // namespace veko
