#include "handlers/lut/LutOperations.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "design/ShadowTable.h"
#include "handlers/lut/GammaTable.h"
#include "services/lutfile/LutFile.h"

namespace veko::handlers::lut {
namespace {

constexpr int32_t kValue = FG_ERR_VALUE;
constexpr int32_t kInvalid = FG_ERR_INVALID;
constexpr int32_t kNoFile = FG_ERR_FILE;
constexpr int32_t kFileIo = FG_ERR_CONFIG_IO;
constexpr int32_t kGrayChannelId = 3;

uint32_t port(const CameraContext& context) { return static_cast<uint32_t>(context.camera.index); }

// The channel a design table feeds: the six-table designs repeat red, green, blue.
int32_t channelOfContent(const CameraContext& context, int32_t content) {
    return context.variant.lutChannels() == 1 ? 0 : content % 3;
}

// Writes one record to every design table of the channel, in order; the first failure is thrown.
void writeChannel(CameraContext& context, int32_t channel, const void* record, int32_t type) {
    for (int32_t content = 0; content < context.variant.lut.contents; ++content) {
        if (channelOfContent(context, content) != channel) continue;
        context.design.writeZo(context.design.cell(design::Zo::LookupTable_LUTcontent, context.camera.index, content),
                               record, port(context), type, true);
    }
}

void setEntry(CameraContext& context, std::span<uint32_t> table, int32_t channel, const ArrayElementRecord* record) {
    if (record == nullptr || record->index >= table.size() || record->value > context.variant.lut.maxValue)
        throw kValue;
    const uint32_t kept = table[record->index];
    design::storeArrayElement(table.data(), record);
    try {
        writeChannel(context, channel, record, FG_VALUE_TYPE_ARRAY_ELEMENT);
    } catch (int) {
        table[record->index] = kept;
        throw;
    }
}

bool isBlockInside(const ArrayBlockRecord& record, size_t entries) {
    return record.startIndex < entries && record.count <= entries && record.startIndex <= entries - record.count;
}

void setBlock(CameraContext& context, std::span<uint32_t> table, int32_t channel, const ArrayBlockRecord* record) {
    if (record == nullptr || !isBlockInside(*record, table.size())) throw kValue;
    const int32_t elementType = record->elementType;
    if (elementType != FG_VALUE_TYPE_INT32 && elementType != FG_VALUE_TYPE_UINT32 &&
        elementType != FG_VALUE_TYPE_ARRAY_ELEMENT)
        throw kInvalid;
    if (record->values == nullptr) throw kInvalid;
    const auto* values = static_cast<const uint32_t*>(record->values);
    for (uint32_t i = 0; i < record->count; ++i)
        if (values[i] > context.variant.lut.maxValue) throw kValue;
    // Every accepted element type carries 32-bit values: the shadow takes them all, and the
    // design receives them as unsigned 32-bit elements.
    ArrayBlockRecord written = *record;
    if (elementType == FG_VALUE_TYPE_ARRAY_ELEMENT) written.elementType = FG_VALUE_TYPE_UINT32;
    const auto at = table.begin() + record->startIndex;
    std::vector<uint32_t> rollback(at, at + record->count);
    std::copy(values, values + record->count, at);
    try {
        writeChannel(context, channel, &written, FG_VALUE_TYPE_ARRAY_BLOCK);
    } catch (int) {
        std::copy(rollback.begin(), rollback.end(), at);
        throw;
    }
}

void getEntry(std::span<const uint32_t> table, ArrayElementRecord* record) {
    if (record == nullptr || record->index >= table.size()) throw kInvalid;
    design::loadArrayElement(table.data(), record);
}

void getBlock(std::span<const uint32_t> table, ArrayBlockRecord* record) {
    if (record == nullptr || !isBlockInside(*record, table.size())) throw kInvalid;
    if (record->elementType != FG_VALUE_TYPE_INT32 && record->elementType != FG_VALUE_TYPE_UINT32) throw kInvalid;
    if (record->values == nullptr) throw kInvalid;
    design::loadArrayBlock(table.data(), record);
}

// Every value read fits the table's range; a negative one does not.
bool fitsTable(const LutChannel& channel, uint32_t top) {
    return std::all_of(channel.values.begin(), channel.values.end(),
                       [top](int32_t v) { return v >= 0 && static_cast<uint32_t>(v) <= top; });
}

// The channels of a data file as the deliverable's tables take them: 0, kNoFile or kFileIo.
int32_t readLutFile(const CameraContext& context, const char* path, LutChannel (&read)[3]) {
    if (!LutFile::exists(path)) return kNoFile;
    const uint32_t entries = context.variant.lut.entries;
    const int32_t channels = context.variant.lutChannels();
    LutFile file;
    int32_t status = 0;
    if (channels == 1) {
        read[0] = {{}, kGrayChannelId, entries, 0, 0};
        status = file.readLutSection(path, read[0], "[gray]");
    } else {
        for (int32_t c = 0; c < 3; ++c) read[c] = {{}, c, entries, 0, 0};
        status = file.readRgbLut(path, read[0], read[1], read[2]);
    }
    file.close();
    if (status != 0) return kFileIo;
    // A file holds each entry it counts once: a gap, a stray index or a repeated one is
    // a damaged or cut file, not a table of zeros.
    for (int32_t c = 0; c < channels; ++c)
        if (!read[c].complete) return kFileIo;
    // A value the hardware cannot hold rejects the whole file before any table changes.
    for (int32_t c = 0; c < channels; ++c)
        if (!fitsTable(read[c], context.variant.lut.maxValue)) return kFileIo;
    return 0;
}

}  // namespace

void copyTables(CameraContext& context, std::vector<uint32_t>& into) {
    into.clear();
    // Room for every channel at once: growing by doubling touches fresh pages several times.
    into.reserve(size_t{context.variant.lut.entries} * static_cast<size_t>(context.variant.lutChannels()));
    for (int32_t channel = 0; channel < context.variant.lutChannels(); ++channel) {
        const std::span<const uint32_t> table = channelTable(context, channel);
        into.insert(into.end(), table.begin(), table.end());
    }
}

bool tablesHold(CameraContext& context, std::span<const uint32_t> kept) {
    size_t at = 0;
    for (int32_t channel = 0; channel < context.variant.lutChannels(); ++channel) {
        const std::span<const uint32_t> table = channelTable(context, channel);
        if (at + table.size() > kept.size() || !std::equal(table.begin(), table.end(), kept.begin() + at)) return false;
        at += table.size();
    }
    return at == kept.size();
}

void putTablesBack(CameraContext& context, std::span<const uint32_t> kept) {
    size_t at = 0;
    for (int32_t channel = 0; channel < context.variant.lutChannels(); ++channel) {
        const std::span<uint32_t> table = channelTable(context, channel);
        if (at + table.size() > kept.size()) return;
        std::copy_n(kept.begin() + static_cast<std::ptrdiff_t>(at), table.size(), table.begin());
        at += table.size();
    }
}

std::span<uint32_t> channelTable(CameraContext& context, int32_t channel) {
    SdkParameterCache& cache = context.camera.cache;
    if (context.variant.lutChannels() == 1) return cache.lutValue;
    switch (channel) {
        case 0: return cache.lutValueRed;
        case 1: return cache.lutValueGreen;
        case 2: return cache.lutValueBlue;
        default: throw kInvalid;
    }
}

namespace {

// One design table whole, from the shadow of its channel.
void writeContent(CameraContext& context, int32_t content) {
    const std::span<uint32_t> table = channelTable(context, channelOfContent(context, content));
    const ArrayBlockRecord block{FG_VALUE_TYPE_UINT32, 0, static_cast<uint32_t>(table.size()), 0, table.data()};
    context.design.writeZo(context.design.cell(design::Zo::LookupTable_LUTcontent, context.camera.index, content),
                           &block, port(context), FG_VALUE_TYPE_ARRAY_BLOCK, true);
}

// The shadow tables as they were before a whole-table change, kept per thread so that a
// set allocates only the first time.
std::vector<uint32_t>& previousTables() {
    thread_local std::vector<uint32_t> tables;
    return tables;
}

// Under a port mark, the tables as they were before their first change are kept for its
// put-back, and the journal tag of each step that changes them; null when there is no mark or
// it has them already.
const std::vector<uint32_t>* keepForMark(CameraContext& context) {
    CameraProcess::TablesKept* undo = context.camera.lutUndo;
    if (undo == nullptr) return nullptr;
    const uint16_t tag = context.runtime.journal.tag();
    if (std::find(undo->tags.begin(), undo->tags.end(), tag) == undo->tags.end()) undo->tags.push_back(tag);
    if (undo->kept) return nullptr;
    copyTables(context, undo->tables);
    undo->kept = true;
    return &undo->tables;
}

// The tables before a whole-table change: the mark's copy where it is the first under a mark.
const std::vector<uint32_t>& keepTables(CameraContext& context) {
    if (const std::vector<uint32_t>* marked = keepForMark(context)) return *marked;
    std::vector<uint32_t>& kept = previousTables();
    copyTables(context, kept);
    return kept;
}

// Writes the changed tables; when a write fails, every channel whose first design table
// was not written gets its kept contents back, so the shadow holds what the design holds.
void writeChangedTables(CameraContext& context, const std::vector<uint32_t>& kept) {
    int32_t written = 0;
    try {
        for (; written < context.variant.lut.contents; ++written) writeContent(context, written);
    } catch (int) {
        size_t at = 0;
        for (int32_t channel = 0; channel < context.variant.lutChannels(); ++channel) {
            const std::span<uint32_t> table = channelTable(context, channel);
            // A channel's first design table is the one of its own number.
            if (channel >= written && at + table.size() <= kept.size())
                std::copy_n(kept.begin() + static_cast<std::ptrdiff_t>(at), table.size(), table.begin());
            at += table.size();
        }
        throw;
    }
}

}  // namespace

void writeTables(CameraContext& context) {
    for (int32_t content = 0; content < context.variant.lut.contents; ++content) writeContent(context, content);
}

std::optional<RuntimeFailure> rewriteTables(CameraContext& context) {
    std::optional<RuntimeFailure> failed;
    for (int32_t content = 0; content < context.variant.lut.contents; ++content) {
        try {
            if (std::optional<RuntimeFailure> failure = context.runtime.tried([&] { writeContent(context, content); }))
                failed = std::move(failure);
        } catch (int code) {
            // Refused before the runtime was called (no runtime): said as the write's failure.
            failed = RuntimeFailure{code, AppletContext::kSetExport, 0, {}};
        }
    }
    return failed;
}

void applyLutTables(CameraContext& context) {
    const SdkParameterCache& cache = context.camera.cache;
    if (cache.lutType != parameters::kLutTypeProcessing) return;
    const LutGeometry& lut = context.variant.lut;
    const std::vector<uint32_t>& kept = keepTables(context);
    // All channels receive the same curve: computed once, copied to the others.
    const std::span<uint32_t> first = channelTable(context, 0);
    context.camera.gammaCurve.fill(first, lut.bitsIn, lut.bitsOut, cache.processingGain, cache.processingGamma,
                                   cache.processingOffset, static_cast<int32_t>(cache.processingInvert));
    for (int32_t channel = 1; channel < context.variant.lutChannels(); ++channel) {
        const std::span<uint32_t> other = channelTable(context, channel);
        std::copy_n(first.begin(), std::min(first.size(), other.size()), other.begin());
    }
    writeChangedTables(context, kept);
}

int32_t lutFileCode(const CameraContext& context, const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    LutChannel read[3];
    return readLutFile(context, path, read);
}

void loadLutFile(CameraContext& context, const char* path) {
    if (context.camera.cache.lutType != parameters::kLutTypeCustom || path == nullptr || *path == '\0') return;
    LutChannel read[3];
    if (const int32_t code = readLutFile(context, path, read); code != 0) throw code;
    const int32_t channels = context.variant.lutChannels();
    const std::vector<uint32_t>& kept = keepTables(context);
    for (int32_t c = 0; c < channels; ++c) {
        const std::span<uint32_t> table = channelTable(context, c);
        const size_t n = std::min(read[c].values.size(), table.size());
        std::copy_n(read[c].values.begin(), n, table.begin());
    }
    writeChangedTables(context, kept);
}

void saveLutFile(CameraContext& context, const char* path) {
    if (path == nullptr || *path == '\0') return;
    const int32_t channels = context.variant.lutChannels();
    LutChannel written[3];
    for (int32_t c = 0; c < channels; ++c) {
        const std::span<uint32_t> table = channelTable(context, c);
        written[c] = {std::vector<int32_t>(table.begin(), table.end()), channels == 1 ? kGrayChannelId : c,
                      static_cast<uint32_t>(table.size()), 0, 0};
    }
    LutFile file;
    const int32_t status = channels == 1 ? file.writeGrayLut(path, written[0])
                                         : file.writeRgbLut(path, written[0], written[1], written[2]);
    if (status != 0) throw kFileIo;
}

void setValues(CameraContext& context, int32_t channel, const void* record, int32_t type) {
    keepForMark(context);
    const std::span<uint32_t> table = channelTable(context, channel);
    if (type == FG_VALUE_TYPE_ARRAY_BLOCK) setBlock(context, table, channel, static_cast<const ArrayBlockRecord*>(record));
    else setEntry(context, table, channel, static_cast<const ArrayElementRecord*>(record));
}

void getValues(CameraContext& context, int32_t channel, void* record, int32_t type) {
    const std::span<const uint32_t> table = channelTable(context, channel);
    if (type == FG_VALUE_TYPE_ARRAY_BLOCK) getBlock(table, static_cast<ArrayBlockRecord*>(record));
    else getEntry(table, static_cast<ArrayElementRecord*>(record));
}

}  // namespace veko::handlers::lut
