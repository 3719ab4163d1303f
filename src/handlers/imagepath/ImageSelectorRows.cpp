// Image selector.
// Of every FG_IMG_SELECT_PERIOD images only the one at position FG_IMG_SELECT passes;
// the two setters keep the position below the period.
#include "handlers/ParameterRow.h"
#include "handlers/imagepath/ImagePathRows.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using parameters::AllowedValueSet;
using parameters::SdkId;

// After the store: the other cell must still agree, then the camera's design parameter.
template <design::Zo kWritten>
void applySelection(CameraContext& context, const SetValue& value, uint32_t) {
    const SdkParameterCache& cache = context.camera.cache;
    if (cache.imgSelectPeriod <= cache.imgSelect) throw int32_t{FG_ERR_VALUE};
    const auto bits = static_cast<uint32_t>(value.integer);
    context.design.writeZo(context.design.cell(kWritten, context.camera.index), &bits,
                           static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_UINT32, true);
}

// Values are compared as unsigned: a negative one is out of range.
constexpr ParameterRow kRows[] = {
    inRange(limits::kImageSelectPeriod, {.id = SdkId::FG_IMG_SELECT_PERIOD, .cell = Cell::imgSelectPeriod,
     .apply = Apply::Function,
     .applyFunction = applySelection<design::Zo::ImageSelector_FG_IMG_SELECT_PERIOD_Divisor>}),
    inRange(limits::kImageSelect, {.id = SdkId::FG_IMG_SELECT, .cell = Cell::imgSelect, .apply = Apply::Function,
     .applyFunction = applySelection<design::Zo::ImageSelector_FG_IMG_SELECT_PHASE_Number>}),
};

}  // namespace

std::span<const ParameterRow> imageSelectorRows() { return kRows; }

}  // namespace veko::handlers
