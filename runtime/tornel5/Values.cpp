// Parameter values of a runtime handle: typed set and get with the value-type codes and
// array records the applets pass, and the runtime's own ids.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime.h"

namespace vsim::t5 {
namespace {

// Strings longer than this from a caller are refused (a missing terminator stops here).
constexpr size_t kMaxStringBytes = 1u << 20;
// The runtime-owned ids are kept as signed 64-bit values.
constexpr int32_t kOwnedType = 3;
// The one runtime-owned id that setValue accepts; every other owned id is refused with
// T5SIM_ERR_ACCESS_DENIED.
constexpr int32_t kTimeoutId = 600;

// As the conversions treat them: 1 is signed 32-bit, 2 unsigned 32-bit, 3 signed 64-bit, 4
// unsigned 64-bit and 5 a double. A caller's type is checked here first, because widthOf answers 8
// for an unknown code.
bool isNumberType(int32_t type) { return type >= 1 && type <= 5; }
size_t widthOf(int32_t type) { return type == 1 || type == 2 ? 4 : 8; }

// A caller's number as bits of its own type (32-bit types widened by their signedness).
bool readCaller(int32_t type, const void* p, uint64_t* bits) {
    // Type 1 is sign-extended: four bytes of 0xFF become 64 one bits, while type 2 keeps them as
    // 0xFFFFFFFF. The sign test in convert relies on this widening.
    if (widthOf(type) == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        *bits = type == 1 ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))) : v;
        return true;
    }
    std::memcpy(bits, p, 8);
    // NaN and infinities must stop here, since convert copies a double to a double without looking
    // at it.
    if (type != 5) return true;
    double d;
    std::memcpy(&d, bits, 8);
    return std::isfinite(d);
}

void writeCaller(int32_t type, uint64_t bits, void* p, JournalEntry& entry) {
    const size_t width = widthOf(type);
    // Narrowing the value before the copy writes its low 32 bits whatever the byte order of the
    // machine.
    const uint32_t low = static_cast<uint32_t>(bits);
    const void* source = width == 4 ? static_cast<const void*>(&low) : static_cast<const void*>(&bits);
    std::memcpy(p, source, width);
    entry.recordValue(source, width);
}

// Converts a number between value types; integers of one width keep their bit pattern, other
// conversions must keep the value. 0 or -6000.
int32_t convert(int32_t from, uint64_t bits, int32_t to, uint64_t* out) {
    const bool fromInt = from != 5, toInt = to != 5;
    // No range check applies here: 4294967295 given as type 2 to a type 1 parameter is stored as
    // -1, and a later read as type 2 returns 4294967295 again.
    if (fromInt && toInt && widthOf(from) == widthOf(to)) {
        if (widthOf(to) == 8) *out = bits;
        else if (to == 1) *out = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(bits)));
        else *out = static_cast<uint32_t>(bits);
        return 0;
    }
    if (!toInt) {
        double d;
        if (from == 5) std::memcpy(&d, &bits, 8);
        else if (from == 1 || from == 3) d = static_cast<double>(static_cast<int64_t>(bits));
        else d = static_cast<double>(bits);
        std::memcpy(out, &d, 8);
        return 0;
    }
    // To an integer: as a signed or unsigned magnitude, then the target's range.
    bool negative = false;
    uint64_t magnitude = 0;
    if (from == 5) {
        double d;
        std::memcpy(&d, &bits, 8);
        // NaN and fractions such as 2.5 fail the floor comparison. The bounds, -2^63 included and
        // 2^64 excluded, keep the cast to uint64_t below defined.
        if (d != std::floor(d) || d < -9223372036854775808.0 || d >= 18446744073709551616.0) return T5SIM_ERR_VALUE;
        negative = d < 0;
        magnitude = static_cast<uint64_t>(negative ? -d : d);
    } else if ((from == 1 || from == 3) && static_cast<int64_t>(bits) < 0) {
        negative = true;
        // Negating in unsigned arithmetic also covers the lowest 64-bit value, whose magnitude
        // 2^63 does not fit a signed integer.
        magnitude = ~bits + 1;
    } else {
        magnitude = bits;
    }
    const uint64_t positiveLimit = to == 1 ? 0x7fffffffu : to == 2 ? 0xffffffffu : to == 3 ? INT64_MAX : UINT64_MAX;
    // The negative side reaches one further than the positive: for type 1, -2147483648 passes and
    // -2147483649 is refused. Unsigned targets have the limit 0, so a negative value never fits
    // them.
    const uint64_t negativeLimit = to == 1 ? 0x80000000u : to == 3 ? 0x8000000000000000u : 0;
    if (negative ? magnitude > negativeLimit : magnitude > positiveLimit) return T5SIM_ERR_VALUE;
    *out = negative ? ~magnitude + 1 : magnitude;
    return 0;
}

// The design parameter an access names, unless it is unknown, failing on request, or of the
// access that the call is refused for.
int32_t openParameter(Handle& handle, int32_t id, bool write, JournalEntry& entry, size_t* index,
                      const DesignParameter** parameter) {
    *index = handle.byId.find(id);
    if (*index == IdTable::kNone) return T5SIM_ERR_INVALID_PARAMETER;
    *parameter = &handle.design.parameters[*index];
    // Recorded before the checks that follow, so a refused access still shows which parameter it
    // named.
    entry.recordName((*parameter)->name);
    const int32_t direction = write ? T5SIM_ACCESS_SET : T5SIM_ACCESS_GET;
    // A requested failure is taken before the access check, so its code wins over
    // T5SIM_ERR_ACCESS_DENIED.
    if (int32_t code = runtime().parameterFailures.take((*parameter)->name, direction)) return code;
    return (*parameter)->access == (write ? Access::ReadOnly : Access::WriteOnly) ? T5SIM_ERR_ACCESS_DENIED : 0;
}

// A value stored for the exact port wins, then the one under port -1, then 0. Setting id 600 on
// port 2 therefore hides the -1 entry for port 2 alone.
int64_t runtimeValue(const Handle& handle, int32_t id, int32_t port) {
    auto it = handle.runtimeValues.find({id, port});
    if (it == handle.runtimeValues.end()) it = handle.runtimeValues.find({id, -1});
    return it == handle.runtimeValues.end() ? 0 : it->second;
}

// Here value points to a char* that receives a new NUL-terminated copy, allocated with new[] and
// remembered in handle.handedOut.
int32_t handOut(Handle& handle, const std::string& text, void* value, JournalEntry& entry) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    // Registered while the unique_ptr still owns the copy: if the insert throws, the copy is freed
    // and the caller's pointer stays untouched.
    handle.handedOut.insert(copy.get());
    *static_cast<char**>(value) = copy.release();
    entry.recordValue(text.data(), text.size());
    return 0;
}

int32_t readText(Handle& handle, const std::string& text, void* value, int32_t type, JournalEntry& entry) {
    if (type == FG_VALUE_TYPE_HANDED_OUT_STRING) return handOut(handle, text, value, entry);
    // A caller's text buffer holds the longest text the runtime takes (1 MiB with its NUL),
    // never more: a longer text from an image is refused rather than written past it.
    if (text.size() >= kMaxStringBytes) return T5SIM_ERR_VALUE;
    std::memcpy(value, text.c_str(), text.size() + 1);
    entry.recordValue(text.data(), text.size());
    return 0;
}

// Array records: which elements a record covers, in which width.
struct ArraySpan {
    // start and count are in elements, width is in bytes, and values points into the caller's
    // memory.
    uint32_t start = 0, count = 0;
    size_t width = 4;
    void* values = nullptr;
};

// Serves both directions: an element record's span points at its own value field, which a set
// reads and a get overwrites, hence the const_cast. A block's span points at the buffer the block
// names.
int32_t arraySpan(const DesignParameter& p, const void* record, int32_t type, ArraySpan* span, JournalEntry& entry) {
    if (type == FG_VALUE_TYPE_ARRAY_ELEMENT) {
        auto* element = static_cast<const ArrayElementRecord*>(record);
        *span = {element->index, 1, 4, const_cast<uint32_t*>(&element->value)};
        entry.call.elementType = FG_VALUE_TYPE_UINT32;
    } else if (type == FG_VALUE_TYPE_ARRAY_BLOCK) {
        auto* block = static_cast<const ArrayBlockRecord*>(record);
        if (!isNumberType(block->elementType)) return T5SIM_ERR_INVALID_TYPE;
        *span = {block->startIndex, block->count, widthOf(block->elementType), block->values};
        entry.call.elementType = block->elementType;
        // A null buffer is accepted only for an empty block, whose copy loops never run.
        if (span->count > 0 && span->values == nullptr) return T5SIM_ERR_INVALID_PARAMETER;
    } else {
        return T5SIM_ERR_INVALID_TYPE;
    }
    entry.call.arrayIndex = span->start;
    entry.call.arrayCount = span->count;
    // Summed in 64 bits: start 4294967295 with count 2 would wrap to 1 in 32 bits and pass. An
    // empty block may start right at the end of the array.
    if (uint64_t(span->start) + span->count > p.elements) return T5SIM_ERR_VALUE;
    return 0;
}

}  // namespace

void IdTable::build(const std::vector<DesignParameter>& parameters) {
    // Starting at 0 keeps the casts to size_t valid for an empty list or negative ids. With 100
    // parameters the table stays dense up to a highest id of 4496.
    int32_t highest = 0;
    for (const DesignParameter& p : parameters) highest = std::max(highest, p.id);
    // Ids run from 1 upward in generated images; a few scattered ids up to 999999 in a
    // hand-written one are not worth megabytes per handle.
    sparse_ = static_cast<size_t>(highest) > 4 * parameters.size() + 4096;
    dense_.clear();
    sorted_.clear();
    if (sparse_) {
        sorted_.reserve(parameters.size());
        for (size_t i = 0; i < parameters.size(); ++i) sorted_.emplace_back(parameters[i].id, static_cast<uint32_t>(i));
        std::sort(sorted_.begin(), sorted_.end());  // ids are unique in a parsed image
        return;
    }
    // One slot for each id from 0 to the highest; kEmpty marks ids without a parameter, and
    // negative ids get no slot.
    dense_.assign(static_cast<size_t>(highest) + 1, kEmpty);
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id >= 0) dense_[parameters[i].id] = static_cast<uint32_t>(i);
}

std::unique_ptr<Handle> createHandle(std::shared_ptr<const DesignImage> image) {
    auto handle = std::make_unique<Handle>(std::move(image));
    const DesignImage& design = handle->design;
    // values runs parallel to design.parameters, so one index selects both. It must be sized
    // before applyText writes into it.
    handle->values.resize(design.parameters.size());
    handle->byId.build(design.parameters);
    size_t nameBytes = 0;
    for (const auto& p : design.parameters) nameBytes += p.name.size();
    handle->byName.reserve(design.parameters.size(), nameBytes);
    for (size_t i = 0; i < design.parameters.size(); ++i) {
        const auto& p = design.parameters[i];
        handle->byName.assign(p.name, static_cast<uint32_t>(i));
        // An initial text that applyText refuses gives way to the empty text, which makes a number
        // 0, instead of failing the creation.
        if (applyText(*handle, i, p.initial) != 0) applyText(*handle, i, "");
    }
    for (const auto& v : design.runtimeValues) handle->runtimeValues[{v.id, v.port}] = v.value;
    return handle;
}

// Sets a value from text without access checks, requested failures or a journal entry. A number is
// stored only after it has parsed, so a refused text keeps the old one.
int32_t applyText(Handle& handle, size_t parameter, std::string_view text) {
    const DesignParameter& p = handle.design.parameters[parameter];
    Value& value = handle.values[parameter];
    if (p.valueType == 6) {
        value.text = std::string(text);
        return 0;
    }
    if (p.valueType == vsim::kArrayType)
        return parseArrayText(text, p.elements, &value.elements) ? 0 : T5SIM_ERR_INVALID_PARAMETER;
    uint64_t bits = 0;
    if (!text.empty() && !parseScalarText(p.valueType, text, &bits)) return T5SIM_ERR_INVALID_PARAMETER;
    value.bits = bits;
    return 0;
}

// An id the design lacks is answered as FG_VALUE_TYPE_UINT32, not as an error; openParameter is
// where such an id is refused.
int32_t declaredType(const Handle& handle, int32_t id) {
    const size_t index = handle.byId.find(id);
    return index == IdTable::kNone ? FG_VALUE_TYPE_UINT32 : handle.design.parameters[index].valueType;
}

// The port matters only for runtime-owned ids; a design parameter has one value for all ports. A
// refused set leaves the stored value as it was.
int32_t setValue(Handle& handle, int32_t id, const void* value, int32_t port, int32_t type, JournalEntry& entry) {
    if (value == nullptr) return T5SIM_ERR_INVALID_PARAMETER;
    // Owned ids are settled before openParameter, so neither requested failures nor the design's
    // access rules apply to them.
    if (isRuntimeOwnedId(id)) {
        if (id != kTimeoutId) return T5SIM_ERR_ACCESS_DENIED;
        if (!isNumberType(type)) return T5SIM_ERR_INVALID_TYPE;
        uint64_t bits = 0, stored = 0;
        if (!readCaller(type, value, &bits)) return T5SIM_ERR_VALUE;
        // Recorded before the conversion, so a number refused for its range still appears in the
        // journal.
        entry.recordValue(value, widthOf(type));
        if (int32_t rc = convert(type, bits, kOwnedType, &stored)) return rc;
        handle.runtimeValues[{id, port}] = static_cast<int64_t>(stored);
        return 0;
    }
    size_t index = 0;
    const DesignParameter* p = nullptr;
    if (int32_t rc = openParameter(handle, id, true, entry, &index, &p)) return rc;
    Value& stored = handle.values[index];
    if (p->valueType == 6) {
        if (type != FG_VALUE_TYPE_STRING) return T5SIM_ERR_INVALID_TYPE;
        const char* text = static_cast<const char*>(value);
        // The longest accepted text is 1048575 bytes; a count of 1048576 means no NUL was found
        // within the limit.
        const size_t length = strnlen(text, kMaxStringBytes);
        if (length == kMaxStringBytes) return T5SIM_ERR_VALUE;
        stored.text.assign(text, length);
        entry.recordValue(text, length);
        return 0;
    }
    if (p->valueType == vsim::kArrayType) {
        ArraySpan span;
        if (int32_t rc = arraySpan(*p, value, type, &span, entry)) return rc;
        const auto* bytes = static_cast<const uint8_t*>(span.values);
        entry.recordValue(bytes, span.count * span.width);
        for (uint32_t i = 0; i < span.count; ++i) {
            // Elements are kept as raw bits, without convert. Clearing the variable first leaves
            // the unused bytes of a 4-byte element zero, so on a little-endian machine a type 1
            // element of -1 is stored as 4294967295.
            uint64_t element = 0;
            std::memcpy(&element, bytes + i * span.width, span.width);
            stored.elements[span.start + i] = element;
        }
        return 0;
    }
    if (!isNumberType(type)) return T5SIM_ERR_INVALID_TYPE;
    uint64_t bits = 0, converted = 0;
    if (!readCaller(type, value, &bits)) return T5SIM_ERR_VALUE;
    entry.recordValue(value, widthOf(type));
    if (int32_t rc = convert(type, bits, p->valueType, &converted)) return rc;
    stored.bits = converted;
    return 0;
}

// Mirrors setValue, but for arrays value is a record that names the destination, and texts can be
// copied or handed out.
int32_t getValue(Handle& handle, int32_t id, void* value, int32_t port, int32_t type, JournalEntry& entry) {
    if (value == nullptr) return T5SIM_ERR_INVALID_PARAMETER;
    if (isRuntimeOwnedId(id)) {
        const int64_t owned = runtimeValue(handle, id, port);
        if (type == FG_VALUE_TYPE_STRING || type == FG_VALUE_TYPE_HANDED_OUT_STRING)
            return readText(handle, std::to_string(owned), value, type, entry);
        if (!isNumberType(type)) return T5SIM_ERR_INVALID_TYPE;
        uint64_t out = 0;
        // An owned 5000000000 is refused for type 1 but comes back exactly as type 5.
        if (int32_t rc = convert(kOwnedType, static_cast<uint64_t>(owned), type, &out)) return rc;
        writeCaller(type, out, value, entry);
        return 0;
    }
    size_t index = 0;
    const DesignParameter* p = nullptr;
    if (int32_t rc = openParameter(handle, id, false, entry, &index, &p)) return rc;
    const Value& stored = handle.values[index];
    if (p->valueType == 6) {
        if (type != FG_VALUE_TYPE_STRING && type != FG_VALUE_TYPE_HANDED_OUT_STRING) return T5SIM_ERR_INVALID_TYPE;
        return readText(handle, stored.text, value, type, entry);
    }
    if (p->valueType == vsim::kArrayType) {
        ArraySpan span;
        if (int32_t rc = arraySpan(*p, value, type, &span, entry)) return rc;
        // The whole span is checked before anything is copied, so a refused read leaves the
        // caller's buffer unchanged.
        for (uint32_t i = 0; i < span.count; ++i)
            if (span.width == 4 && stored.elements[span.start + i] > UINT32_MAX) return T5SIM_ERR_VALUE;
        auto* bytes = static_cast<uint8_t*>(span.values);
        for (uint32_t i = 0; i < span.count; ++i) std::memcpy(bytes + i * span.width, &stored.elements[span.start + i], span.width);
        // Recorded after the copy, because only then does the buffer hold the values read.
        entry.recordValue(bytes, span.count * span.width);
        return 0;
    }
    if (!isNumberType(type)) return T5SIM_ERR_INVALID_TYPE;
    uint64_t out = 0;
    // The caller's memory is written only after the conversion succeeds.
    if (int32_t rc = convert(p->valueType, stored.bits, type, &out)) return rc;
    writeCaller(type, out, value, entry);
    return 0;
}

}  // namespace vsim::t5
