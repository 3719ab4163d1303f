/*
 * Expands the cell list several times, each time with another meaning of VEKO_CACHE_CELL: as a
 * description table, as the constructor's start values, and as switches from a Cell to its start
 * value or its address. Because all of them come from one list, a cell added there reaches each of
 * them. Callers that handle cells generically walk cacheCells() and turn each entry into a pointer
 * with cellAddress().
 */
#include "handlers/SdkParameterCache.h"

#include "parameters/AllowedValues.h"

namespace veko {
namespace {

using parameters::CameraSignal;
using parameters::SdkId;
using parameters::signalCode;
using parameters::TransferSignal;

namespace presence = parameters::presence;

constexpr CellInfo kCells[] = {
#define VEKO_CACHE_CELL(Member, FirstId, Storage, Count, IdStep, Initial, Presence) \
    {Cell::Member, #Member, SdkId::FirstId, CellStorage::Storage, Count, IdStep, presence::Presence},
#include "handlers/CacheCells.def"
};
// The enum and this table follow the same list, so a cell's enum value is its index here and None,
// which comes last, equals the number of cells.
static_assert(std::size(kCells) == static_cast<size_t>(Cell::None));

template <typename T>
void setStart(T& member, const VariantDescriptor&, uint32_t, auto value) {
    // A text is not arithmetic, so its Initial is dropped and it stays empty.
    if constexpr (std::is_arithmetic_v<T>) member = static_cast<T>(value);
}

template <typename T, typename Allocator>
void setStart(std::vector<T, Allocator>& table, const VariantDescriptor& variant, uint32_t, auto) {
    // A table ignores its Initial as well: it gets the deliverable's number of entries, all zero.
    table.assign(variant.lut.entries, 0u);
}

template <typename T>
void* element(T& member, uint32_t index) {
    // A single cell counts as a group of one, so an index above 0 has no address.
    return index == 0 ? &member : nullptr;
}

template <typename T, size_t N>
void* element(std::array<T, N>& members, uint32_t index) {
    return index < N ? &members[index] : nullptr;
}

}  // namespace

uint32_t startPixelFormat(Colour colour) {
    switch (colour) {
        case Colour::Bayer: return 785;  // BayerGR8
        case Colour::Rgb: return 1025;   // RGB8
        case Colour::Gray: return 257;   // Mono8
    }
    // Reached only by a value outside the enumerators, which starts like Gray.
    return 257;
}

uint32_t startFormat(Colour colour) { return colour == Colour::Gray ? 3u : 2u; }

uint32_t startSimulatorSelectMode(Sensor sensor) { return sensor == Sensor::Line ? 1u : 2u; }

uint32_t startOutputSource(const VariantDescriptor& variant, uint32_t output) {
    // Indices 0 to 9, the GPOs and front GPOs, come from the deliverable; from 10 on the signal is
    // fixed here, and an index past the last output gets kSignalVcc.
    if (output < lineoutput::SignalAnalyzer) return variant.outputSelections[output];
    int32_t code = parameters::kSignalVcc;
    switch (output) {
        case lineoutput::SignalAnalyzer: code = signalCode(0, CameraSignal::Exsync); break;
        case lineoutput::SignalAnalyzer + 1: code = signalCode(0, TransferSignal::LineStart); break;
        case lineoutput::CustomSignalEvent: code = signalCode(0, CameraSignal::Exsync); break;
        case lineoutput::CustomSignalEvent + 1: code = signalCode(0, CameraSignal::Flash); break;
        default: break;
    }
    return static_cast<uint32_t>(code);
}

// A cell the deliverable lacks keeps its value-initialised state, so an absent table has no
// entries at all. The Initial expressions of the list are expanded inside the loop and may name
// variant, process and i; renaming these can break the list.
SdkParameterCache::SdkParameterCache(const VariantDescriptor& variant, int32_t process) {
#define VEKO_CACHE_CELL(Member, FirstId, Storage, Count, IdStep, Initial, Presence)                          \
    if (isPresentIn(kCells[static_cast<size_t>(Cell::Member)], variant)) {                                     \
        for (uint32_t i = 0; i < Count; ++i) {                                                                 \
            auto* at = static_cast<cells::StorageOf<CellStorage::Storage>::type*>(element(Member, i));         \
            setStart(*at, variant, i, Initial);                                                                \
        }                                                                                                      \
    }
#include "handlers/CacheCells.def"
}

// Every Initial must convert to double, those of texts and tables included, although the
// constructor ignores them there.
double startValue(Cell cell, const VariantDescriptor& variant, int32_t process, uint32_t i) {
    static_cast<void>(process);
    static_cast<void>(i);
    switch (cell) {
#define VEKO_CACHE_CELL(Member, FirstId, Storage, Count, IdStep, Initial, Presence) \
    case Cell::Member: return static_cast<double>(Initial);
#include "handlers/CacheCells.def"
        case Cell::None: break;
    }
    return 0.0;
}

std::span<const CellInfo> cacheCells() { return kCells; }

// The cell must not be None, whose value is one past the end of the table.
const CellInfo& cellInfo(Cell cell) { return kCells[static_cast<size_t>(cell)]; }

// The first id and presence decide for the whole group; members are not asked one by one.
bool isPresentIn(const CellInfo& cell, const VariantDescriptor& variant) {
    return parameters::isPresentIn({cell.member, static_cast<int32_t>(cell.firstId), cell.presence}, variant);
}

// The pointer goes into the cache itself and must be cast to the StorageOf type of the cell. For a
// lookup table it is the address of the vector, not of its first entry. None gives null.
void* cellAddress(SdkParameterCache& cache, Cell cell, uint32_t index) {
    switch (cell) {
#define VEKO_CACHE_CELL(Member, FirstId, Storage, Count, IdStep, Initial, Presence) \
    case Cell::Member: return element(cache.Member, index);
#include "handlers/CacheCells.def"
        case Cell::None: break;
    }
    return nullptr;
}

const void* cellAddress(const SdkParameterCache& cache, Cell cell, uint32_t index) {
    // The cast only lets both overloads share one switch; nothing is written, and the result is
    // const again.
    return cellAddress(const_cast<SdkParameterCache&>(cache), cell, index);
}

}  // namespace veko
