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
#include "templates/platform/PresentMemory.h"
#include "variants/VariantDescriptor.h"

namespace veko {

enum class CellStorage : uint8_t { Int32, Double, UInt64, Text, Lut };

namespace cells {
template <CellStorage S> struct StorageOf;
template <> struct StorageOf<CellStorage::Int32> { using type = uint32_t; };
template <> struct StorageOf<CellStorage::Double> { using type = double; };
template <> struct StorageOf<CellStorage::UInt64> { using type = uint64_t; };
template <> struct StorageOf<CellStorage::Text> { using type = std::string; };
// A lookup-table shadow is written whole by the start: its pages are made present at once.
template <> struct StorageOf<CellStorage::Lut> {
    using type = std::vector<uint32_t, templates::platform::PresentAllocator<uint32_t>>;
};
template <CellStorage S, size_t N>
using CellType = std::conditional_t<N == 1, typename StorageOf<S>::type, std::array<typename StorageOf<S>::type, N>>;
}  // namespace cells

enum class Cell : uint8_t {
#define VEKO_CACHE_CELL(Member, FirstId, Storage, Count, IdStep, Initial, Presence) Member,
#include "handlers/CacheCells.def"
    None
};

struct SdkParameterCache {
    // `process` is the camera process the block belongs to (a few start values follow it).
    explicit SdkParameterCache(const VariantDescriptor& variant, int32_t process = 0);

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

// The value a cell holds at construction, for member `index` of camera process `process`; 0 for
// a text (empty) or a table.
double startValue(Cell cell, const VariantDescriptor& variant, int32_t process, uint32_t index);

uint32_t startPixelFormat(Colour colour);
uint32_t startFormat(Colour colour);
// FG_CAMERASIMULATOR_SELECT_MODE at construction: FG_LINERATE (1) in line scan, 2 in area scan.
uint32_t startSimulatorSelectMode(Sensor sensor);

// The outputs of the line-scan trigger module that every port shares, by index: GPO 0 to 7,
// front GPO 0 and 1, signal analyzer 0 and 1, custom signal event 0 and 1.
namespace lineoutput {
constexpr uint32_t Gpo = 0;
constexpr uint32_t FrontGpo = 8;
constexpr uint32_t SignalAnalyzer = 10;
constexpr uint32_t CustomSignalEvent = 12;
constexpr uint32_t Count = 14;
}  // namespace lineoutput

// The signal a line-scan output carries at construction (polarity 1 for all): the GPOs and
// front GPOs as the deliverable's output selections say, the analyzers camera 0's Exsync and
// line start, the custom signal events its Exsync and flash.
uint32_t startOutputSource(const VariantDescriptor& variant, uint32_t output);

}  // namespace veko
