#include "dispatch/DefaultsPass.h"

#include "handlers/ParameterProcedure.h"

namespace veko::dispatch {
namespace {

using parameters::SdkId;
namespace presence = parameters::presence;
using S = DefaultSource;

constexpr uint32_t kAll = presence::All;
constexpr uint32_t kBayer = presence::Bayer;
constexpr uint32_t kRgb = presence::Rgb;

constexpr DefaultCall lit(SdkId id, double value, uint32_t colours = kAll) { return {id, S::Literal, value, colours}; }

constexpr SdkId plus(SdkId id, int32_t offset) { return static_cast<SdkId>(static_cast<int32_t>(id) + offset); }

#define VEKO_PULSE_FORM_GENERATOR_DEFAULTS(g)                                    \
    lit(plus(SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, 4 * (g)), 1),            \
    lit(plus(SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, 4 * (g)), 0),      \
    lit(plus(SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, 4 * (g)), 0.0),              \
    lit(plus(SdkId::FG_TRIGGER_PULSEFORMGEN0_WIDTH, 4 * (g)), 4.0)

// The list in its order; a call the deliverable's SDK list lacks is left out, and the
// white-balance gains come in the colour's own order.
constexpr DefaultCall kDefaults[] = {
    lit(SdkId::FG_TIMEOUT, 1000000),
    {SdkId::FG_PIXELFORMAT, S::PixelFormat, 0, kAll},
    lit(SdkId::FG_CXP_TRIGGER_PACKET_MODE, 0),
    {SdkId::FG_DEBUGFILE, S::EmptyText, 0, kAll},
    lit(SdkId::FG_VANTAGEPOINT, 0),
    lit(SdkId::FG_SENSORWIDTH, 1024),
    lit(SdkId::FG_SENSORHEIGHT, 1024),
    lit(SdkId::FG_WIDTH, 1024),
    lit(SdkId::FG_HEIGHT, 1024),
    lit(SdkId::FG_XOFFSET, 0),
    lit(SdkId::FG_YOFFSET, 0),
    {SdkId::FG_FORMAT, S::Format, 0, kAll},
    lit(SdkId::FG_BITALIGNMENT, 1),
    lit(SdkId::FG_CUSTOM_BIT_SHIFT_RIGHT, 0),
    lit(SdkId::FG_CAMERASIMULATOR_ENABLE, 0),
    lit(SdkId::FG_CAMERASIMULATOR_PATTERN, 3),
    lit(SdkId::FG_CAMERASIMULATOR_PATTERN_OFFSET, 0),
    lit(SdkId::FG_CAMERASIMULATOR_ROLL, 1),
    lit(SdkId::FG_CAMERASIMULATOR_SELECT_MODE, 2),
    lit(SdkId::FG_CAMERASIMULATOR_TRIGGER_MODE, 0),
    lit(SdkId::FG_IMG_SELECT_PERIOD, 1),
    lit(SdkId::FG_IMG_SELECT, 0),
    lit(SdkId::FG_LUT_ENABLE, 0),
    lit(SdkId::FG_LUT_TYPE, 3),
    lit(SdkId::FG_SCALINGFACTOR_GREEN, 1.0, kBayer),
    lit(SdkId::FG_SCALINGFACTOR_RED, 1.0, kBayer),
    lit(SdkId::FG_SCALINGFACTOR_BLUE, 1.0, kBayer),
    lit(SdkId::FG_SCALINGFACTOR_RED, 1.0, kRgb),
    lit(SdkId::FG_SCALINGFACTOR_BLUE, 1.0, kRgb),
    lit(SdkId::FG_SCALINGFACTOR_GREEN, 1.0, kRgb),
    lit(SdkId::FG_AREATRIGGERMODE, 1),   // ATM_GENERATOR, before the state
    lit(SdkId::FG_TRIGGERSTATE, 2),      // TS_SYNC_STOP
    lit(SdkId::FG_TRIGGER_FRAMESPERSECOND, 8.0),
    lit(SdkId::FG_TRIGGERIN_DEBOUNCE, 1.0),
    lit(SdkId::FG_TRIGGERIN_SRC, 0),
    lit(SdkId::FG_TRIGGERIN_POLARITY, 0),
    lit(SdkId::FG_TRIGGERIN_DOWNSCALE, 1),
    lit(SdkId::FG_TRIGGERIN_DOWNSCALE_PHASE, 0),
    lit(SdkId::FG_TRIGGERIN_STATS_SOURCE, 0),
    lit(SdkId::FG_TRIGGERIN_STATS_POLARITY, 0),
    lit(SdkId::FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, 1),  // the one action: clears the counter at start
    lit(SdkId::FG_TRIGGER_MULTIPLY_PULSES, 1),
    lit(SdkId::FG_TRIGGERQUEUE_MODE, 0),
    lit(SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, 2047),
    lit(SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, 2),
    VEKO_PULSE_FORM_GENERATOR_DEFAULTS(0),
    VEKO_PULSE_FORM_GENERATOR_DEFAULTS(1),
    VEKO_PULSE_FORM_GENERATOR_DEFAULTS(2),
    VEKO_PULSE_FORM_GENERATOR_DEFAULTS(3),
    lit(SdkId::FG_TRIGGERCAMERA_OUT_SELECT, 0),
    lit(SdkId::FG_TRIGGERCAMERA_GPO0, 4), lit(SdkId::FG_TRIGGERCAMERA_GPO1, 4),
    lit(SdkId::FG_TRIGGERCAMERA_GPO2, 4), lit(SdkId::FG_TRIGGERCAMERA_GPO3, 4),
    lit(SdkId::FG_TRIGGERCAMERA_GPO4, 4), lit(SdkId::FG_TRIGGERCAMERA_GPO5, 4),
    lit(SdkId::FG_TRIGGERCAMERA_GPO6, 4), lit(SdkId::FG_TRIGGERCAMERA_GPO7, 4),
    {SdkId::FG_TRIGGEROUT_SELECT_GPO_0, S::OutputSelection, 0, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_GPO_1, S::OutputSelection, 1, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_GPO_2, S::OutputSelection, 2, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_GPO_3, S::OutputSelection, 3, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_GPO_4, S::OutputSelection, 4, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_GPO_5, S::OutputSelection, 5, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_GPO_6, S::OutputSelection, 6, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_GPO_7, S::OutputSelection, 7, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_FRONT_GPO_0, S::OutputSelection, 8, kAll},
    {SdkId::FG_TRIGGEROUT_SELECT_FRONT_GPO_1, S::OutputSelection, 9, kAll},
    lit(SdkId::FG_TRIGGEROUT_STATS_SOURCE, 0),
    lit(SdkId::FG_TRIGGER_OUTPUT_EVENT_SELECT, 0),
};
#undef VEKO_PULSE_FORM_GENERATOR_DEFAULTS

handlers::SetValue valueOf(const DefaultCall& call, const VariantDescriptor& variant) {
    static const char kEmpty[] = "";
    handlers::SetValue value;
    switch (call.source) {
        case S::Literal:
            value.integer = static_cast<int32_t>(call.value);
            value.real = call.value;
            break;
        case S::PixelFormat: value.integer = static_cast<int32_t>(startPixelFormat(variant.colour)); break;
        case S::Format: value.integer = static_cast<int32_t>(startFormat(variant.colour)); break;
        case S::OutputSelection:
            value.integer = static_cast<int32_t>(variant.outputSelections[static_cast<size_t>(call.value)]);
            break;
        case S::EmptyText: value.text = kEmpty; break;
    }
    return value;
}

}  // namespace

std::span<const DefaultCall> areaScanDefaults() { return kDefaults; }

std::vector<DefaultCall> defaultCalls(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                      std::span<const DefaultCall> list) {
    std::vector<DefaultCall> calls;
    for (const DefaultCall& call : list) {
        if (!parameters::isPresentIn({nullptr, static_cast<int32_t>(call.id), call.colours}, variant)) continue;
        const int32_t entry = table.find(static_cast<int32_t>(call.id));
        if (entry < 0 || !table.entry(entry).row->settable) continue;
        calls.push_back(call);
    }
    return calls;
}

void runDefaultsPass(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                     std::span<const DefaultCall> calls, std::span<CameraProcess> cameras,
                     const std::function<handlers::CameraContext(CameraProcess&)>& contextOf) {
    for (CameraProcess& camera : cameras) {
        handlers::CameraContext context = contextOf(camera);
        for (const DefaultCall& call : calls) {
            try {
                const handlers::TableEntry& entry = table.entry(table.find(static_cast<int32_t>(call.id)));
                handlers::runSetter(context, *entry.row, entry.index, valueOf(call, variant), false);
            } catch (...) {
                // The start never fails on a default.
            }
        }
    }
}

}  // namespace veko::dispatch
