// The master lists of fixed SDK parameters (SdkParameters.def for area scan,
// LineScanSdkParameters.def for line scan) and the per-deliverable fixed lists derived from them.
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
// A row with neither sensor bit is in both sensor families.
constexpr uint32_t AreaSensor = 1u << 4;  // only in the area-scan deliverables
constexpr uint32_t LineSensor = 1u << 5;  // only in the line-scan deliverables
constexpr uint32_t All = Bayer | Rgb | Gray;
constexpr uint32_t Colour = Bayer | Rgb;
constexpr uint32_t AllWithLutEnable = All | NeedsLutEnable;
constexpr uint32_t AreaOnly = All | AreaSensor;
constexpr uint32_t LineOnly = All | LineSensor;
}  // namespace presence

// Ids of the fixed SDK parameters of both sensor families, by name: SdkId::FG_WIDTH == 100.
// A few ids carry another name in line scan (FG_IMGTRIGGERINPOLARITY == FG_TRIGGERIN_POLARITY).
enum class SdkId : int32_t {
#define VEKO_SDK_PARAMETER(name, id, presence) name = id,
#include "parameters/SdkParameters.def"
#define VEKO_LINE_SDK_PARAMETER(name, id, presence) name = id,
#include "parameters/LineScanSdkParameters.def"
};

// Read-only parameter answering descriptions; in no name or index table.
constexpr int32_t kParamDescrId = 24114;

struct SdkParameterRow {
    const char* name;
    int32_t id;
    uint32_t presence;
};

// Every row of the area master list, in its order (a superset of every area deliverable's list).
std::span<const SdkParameterRow> sdkParameterRows();
// Every row of a sensor family's master list, in its order.
std::span<const SdkParameterRow> sdkParameterRows(Sensor sensor);

bool isPresentIn(const SdkParameterRow& row, const VariantDescriptor& variant);

// The deliverable's fixed list, in its own order (index = position).
std::vector<SdkParameterRow> fixedSdkParameters(const VariantDescriptor& variant);

// The row of a name or an id in the sensor family's own list, or null: for a line-scan
// deliverable 8116 is FG_IMGTRIGGERINPOLARITY.
const SdkParameterRow* findSdkParameter(const char* name, Sensor sensor);
const SdkParameterRow* findSdkParameter(int32_t id, Sensor sensor);

}  // namespace veko::parameters
