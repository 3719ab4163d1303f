// Last accepted value of every settable SDK parameter of one camera process, generated
// from the cell list (CacheCells.def); start values come from the deliverable record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "parameters/SdkParameters.h"
#include "variants/VariantDescriptor.h"

namespace veko {

enum class CellStorage : uint8_t { Int32, Double, UInt64, Text, Lut };

namespace cells {
template <CellStorage S> struct StorageOf;
template <> struct StorageOf<CellStorage::Int32> { using type = uint32_t; };
template <> struct StorageOf<CellStorage::Double> { using type = double; };
template <> struct StorageOf<CellStorage::UInt64> { using type = uint64_t; };
template <> struct StorageOf<CellStorage::Text> { using type = std::string; };
template <> struct StorageOf<CellStorage::Lut> { using type = std::vector<uint32_t>; };
template <CellStorage S, size_t N>
using CellType = std::conditional_t<N == 1, typename StorageOf<S>::type, std::array<typename StorageOf<S>::type, N>>;
}  // namespace cells

enum class Cell : uint8_t {
#define VEKO_CACHE_CELL(Member, FirstId, Storage, Count, IdStep, Initial, Presence) Member,
#include "handlers/CacheCells.def"
    None
};

struct SdkParameterCache {
    explicit SdkParameterCache(const VariantDescriptor& variant);

#define VEKO_CACHE_CELL(Member, FirstId, Storage, Count, IdStep, Initial, Presence) \
    cells::CellType<CellStorage::Storage, Count> Member{};
#include "handlers/CacheCells.def"
};

// One row of the cell list.
struct CellInfo {
    Cell cell;
    const char* member;
    parameters::SdkId firstId;
    CellStorage storage;
    uint8_t count;   // members of a repeated group
    uint8_t idStep;  // id distance between them
    uint32_t presence;
};

std::span<const CellInfo> cacheCells();
const CellInfo& cellInfo(Cell cell);
bool isPresentIn(const CellInfo& cell, const VariantDescriptor& variant);

// The address of member `index` of a cell (index 0 for a single cell); null for an index
// beyond the group. Its type follows the cell's storage.
void* cellAddress(SdkParameterCache& cache, Cell cell, uint32_t index);
const void* cellAddress(const SdkParameterCache& cache, Cell cell, uint32_t index);

uint32_t startPixelFormat(Colour colour);
uint32_t startFormat(Colour colour);

}  // namespace veko
