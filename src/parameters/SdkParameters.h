// The master list of fixed SDK parameters (SdkParameters.def) and the per-deliverable
// fixed lists derived from it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "variants/VariantDescriptor.h"

namespace veko::parameters {

namespace presence {
constexpr uint32_t Bayer = 1u << 0;
constexpr uint32_t Rgb = 1u << 1;
constexpr uint32_t Gray = 1u << 2;
constexpr uint32_t NeedsLutEnable = 1u << 3;  // only where the deliverable has FG_LUT_ENABLE
constexpr uint32_t All = Bayer | Rgb | Gray;
constexpr uint32_t Colour = Bayer | Rgb;
constexpr uint32_t AllWithLutEnable = All | NeedsLutEnable;
}  // namespace presence

// Ids of the fixed SDK parameters, by name: SdkId::FG_WIDTH == 100.
enum class SdkId : int32_t {
#define VEKO_SDK_PARAMETER(name, id, presence) name = id,
#include "parameters/SdkParameters.def"
};

// Read-only parameter answering descriptions; in no name or index table.
constexpr int32_t kParamDescrId = 24114;

struct SdkParameterRow {
    const char* name;
    int32_t id;
    uint32_t presence;
};

// Every row of the master list, in its order (a superset of every deliverable's list).
std::span<const SdkParameterRow> sdkParameterRows();

bool isPresentIn(const SdkParameterRow& row, const VariantDescriptor& variant);

// The deliverable's fixed list, in its own order (index = position).
std::vector<SdkParameterRow> fixedSdkParameters(const VariantDescriptor& variant);

// The master row of a name or an id, or null.
const SdkParameterRow* findSdkParameter(const char* name);
const SdkParameterRow* findSdkParameter(int32_t id);

}  // namespace veko::parameters
