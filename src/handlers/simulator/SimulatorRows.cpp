// Camera simulator: its source, pattern and trigger settings, the frame geometry and the
// timing, set as a pixel frequency, a line rate or a frame rate (the select mode).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "handlers/ParameterProcedure.h"
#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"
#include "handlers/simulator/SimulatorOperations.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using design::Zo;
using parameters::AllowedValueSet;
using parameters::SdkId;
namespace sim = simulator;

constexpr int32_t kValue = FG_ERR_VALUE;

constexpr int32_t id(SdkId sdk) { return static_cast<int32_t>(sdk); }

uint32_t unsignedOf(const SetValue& value) { return static_cast<uint32_t>(value.integer); }

int32_t cachedMode(const CameraContext& context) {
    return static_cast<int32_t>(context.camera.cache.cameraSimulatorSelectMode);
}

// Another setter of this topic, run with throwOnError on from inside a setter.
void runNested(CameraContext& context, size_t row, double value);
constexpr size_t kPixelFrequencyRow = 9, kLineRateRow = 10, kFrameRateRow = 11;

// --- enumerated settings ---

void applyPattern(CameraContext& context, const SetValue& value, uint32_t) {
    // Horizontal 1, Vertical 2, Diagonal 3.
    sim::writeDesign(context, Zo::CameraSimulator_EnableX_Enable_Value, value.integer == 2 ? 0u : 1u);
    sim::writeDesign(context, Zo::CameraSimulator_Y_Divisor, value.integer == 1 ? 1u : 256u);
}

void applyRoll(CameraContext& context, const SetValue& value, uint32_t) {
    sim::writeDesign(context, Zo::CameraSimulator_Frame_Divisor, value.integer == 1 ? 256u : 1u);
}

void applyTriggerMode(CameraContext& context, const SetValue& value, uint32_t) {
    // Free run 0, line trigger 8, frame trigger 9.
    sim::writeDesign(context, Zo::CameraSimulator_TriggerValve_FreeRun_Select, value.integer == 0 ? 1u : 0u);
    sim::writeDesign(context, Zo::CameraSimulator_TriggerValve_TriggerValve_Mode, value.integer == 8 ? 1u : 2u);
}

// --- timing ---

void applyPixelFrequency(CameraContext& context, const SetValue& value, uint32_t) {
    const uint32_t active = sim::activeTicksFor(value.real, sim::Clock::of(context.variant));  // before any write
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_ActivePixel_Number, active);
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_RepeatPat_Divisor, sim::kSequenceTicks / active);
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth, sim::kSequenceTicks);
    context.camera.applied.simulatorFrameRate = sim::frameRate(context, cachedMode(context));
}

// A sequence of `ticks` per line with one active tick: the simulator runs at a line rate.
void writeSequence(const CameraContext& context, uint32_t ticks) {
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth, ticks);
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_ActivePixel_Number, 1);
}

void applyLineRate(CameraContext& context, const SetValue& value, uint32_t) {
    // In another select mode the rate is derived: a set keeps it for the line-rate mode,
    // which applies it, and leaves the mode's own timing alone.
    if (cachedMode(context) != sim::kLineRateMode) return;
    const double maximum = sim::lineRateMaximum(context);
    if (!(value.real <= maximum)) throw kValue;
    // Whole ticks that would run a little above the ceiling take the ceiling's count: the
    // rate read back is one the setter takes.
    const sim::Clock clock = sim::Clock::of(context.variant);
    writeSequence(context, std::max(sim::ticksPerLine(value.real, clock), sim::leastTicksPerLine(maximum, clock)));
    sim::setWidthAndLineGap(context, context.camera.applied.simulatorWidth, 0);
    context.camera.applied.simulatorFrameRate = sim::frameRate(context, cachedMode(context));
}

void applyFrameRate(CameraContext& context, const SetValue& value, uint32_t) {
    if (!(value.real <= sim::frameRateMaximum(context))) throw kValue;
    const uint32_t height = context.camera.cache.cameraSimulatorHeight;
    writeSequence(context, sim::ticksPerLineOfFrame(value.real, height, sim::Clock::of(context.variant)));
    sim::setWidthAndLineGap(context, context.camera.applied.simulatorWidth, 0);
    sim::setHeightAndFrameGap(context, height, 0);
    context.camera.applied.simulatorFrameRate = sim::frameRate(context, sim::kFrameRateMode);
}

// --- geometry ---

void applyWidth(CameraContext& context, const SetValue& value, uint32_t) {
    const uint32_t width = unsignedOf(value);
    if (width > sim::widthLimit(context)) throw kValue;
    sim::setWidthAndLineGap(context, width, sim::effectiveLineGap(context));
}

void applyLineGap(CameraContext& context, const SetValue& value, uint32_t) {
    const uint32_t gap = unsignedOf(value);
    if (gap > sim::lineGapLimit(context)) throw kValue;
    sim::setWidthAndLineGap(context, context.camera.applied.simulatorWidth, gap);
}

void applyHeight(CameraContext& context, const SetValue& value, uint32_t) {
    const uint32_t height = unsignedOf(value);
    // The frame rate in effect is the one of the height the design holds now.
    if (height > sim::heightLimit(context, context.camera.applied.simulatorHeight)) throw kValue;
    sim::setHeightAndFrameGap(context, height, sim::effectiveFrameGap(context));
    // Keep the frame rate the user set.
    if (cachedMode(context) == sim::kFrameRateMode)
        runNested(context, kFrameRateRow, context.camera.cache.cameraSimulatorFrameRate);
}

void applyFrameGap(CameraContext& context, const SetValue& value, uint32_t) {
    const uint32_t gap = unsignedOf(value);
    if (gap > sim::frameGapLimit(context)) throw kValue;
    sim::setHeightAndFrameGap(context, context.camera.cache.cameraSimulatorHeight, gap);
}

// Access of the five mode-dependent parameters, in this order, per select mode.
constexpr SdkId kModeDependants[] = {SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, SdkId::FG_CAMERASIMULATOR_LINERATE,
                                     SdkId::FG_CAMERASIMULATOR_FRAMERATE, SdkId::FG_CAMERASIMULATOR_LINE_GAP,
                                     SdkId::FG_CAMERASIMULATOR_FRAME_GAP};
constexpr int32_t kReadWrite = 7, kReadOnly = 1;
constexpr int32_t kModeAccess[3][5] = {
    {kReadWrite, kReadOnly, kReadOnly, kReadWrite, kReadWrite},
    {kReadOnly, kReadWrite, kReadOnly, kReadOnly, kReadWrite},
    {kReadOnly, kReadOnly, kReadWrite, kReadOnly, kReadOnly},
};

void applySelectMode(CameraContext& context, const SetValue& value, uint32_t) {
    const int32_t mode = value.integer;  // one of the three rows
    if (mode < sim::kPixelFrequencyMode || mode > sim::kFrameRateMode) throw kValue;
    for (size_t i = 0; i < std::size(kModeDependants); ++i)
        writeAccess(context, id(kModeDependants[i]), kModeAccess[mode][i]);
    sim::writeDesign(context, Zo::CameraSimulator_ControlPixelClock_Mode, mode == sim::kPixelFrequencyMode ? 0u : 1u);
    // The cached sizes, so that values a configuration file stored take effect; the rate
    // setters below clear the gaps that the mode does not count.
    const SdkParameterCache& cache = context.camera.cache;
    sim::setWidthAndLineGap(context, cache.cameraSimulatorWidth, cache.cameraSimulatorLineGap);
    sim::setHeightAndFrameGap(context, cache.cameraSimulatorHeight, cache.cameraSimulatorFrameGap);
    switch (mode) {
        case sim::kFrameRateMode: runNested(context, kFrameRateRow, context.camera.applied.simulatorFrameRate); break;
        case sim::kLineRateMode:
            runNested(context, kLineRateRow,
                      std::min(context.camera.cache.cameraSimulatorLineRate, sim::lineRateMaximum(context)));
            break;
        default: runNested(context, kPixelFrequencyRow, context.camera.cache.cameraSimulatorPixelFrequency); break;
    }
}

// --- getters ---

template <typename T>
void put(void* out, T value) {
    std::memcpy(out, &value, sizeof value);
}

void getWidth(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, context.camera.applied.simulatorWidth);
}
void getLineGap(CameraContext& context, void* out, uint32_t, int32_t) { put(out, sim::effectiveLineGap(context)); }
void getFrameGap(CameraContext& context, void* out, uint32_t, int32_t) { put(out, sim::effectiveFrameGap(context)); }
void getPixelFrequency(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, sim::pixelClock(context, cachedMode(context)));
}
void getLineRate(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, sim::lineRate(context, cachedMode(context)));
}
void getFrameRate(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, sim::frameRate(context, cachedMode(context)));
}

// Active and passive ticks of the pixel-frequency sequence; outside that mode there is none.
uint32_t activeTicks(const CameraContext& context) {
    return cachedMode(context) == sim::kPixelFrequencyMode
               ? sim::readDesign(context, Zo::CameraSimulator_PixelFrequency_ActivePixel_Number)
               : 0;
}
void getActive(CameraContext& context, void* out, uint32_t, int32_t) { put(out, activeTicks(context)); }
void getPassive(CameraContext& context, void* out, uint32_t, int32_t) {
    const uint32_t active = activeTicks(context);
    put(out, cachedMode(context) == sim::kPixelFrequencyMode ? sim::kSequenceTicks - active : 0u);
}

// --- updaters ---

// A rate maximum is never below the smallest normal double; one that is not finite is not written.
double rateMaximum(double maximum) {
    if (!std::isfinite(maximum)) throw kValue;
    return std::max(maximum, std::numeric_limits<double>::min());
}

// What a rate leaves of the line or frame; where that is less than a size's least value,
// the least value is published.
void updateWidth(CameraContext& context, uint32_t) {
    writeIntMaximumAtLeastMinimum(context, id(SdkId::FG_CAMERASIMULATOR_WIDTH), sim::widthLimit(context));
}
void updateLineGap(CameraContext& context, uint32_t) {
    writeIntMaximumAtLeastMinimum(context, id(SdkId::FG_CAMERASIMULATOR_LINE_GAP), sim::lineGapLimit(context));
}
void updateHeight(CameraContext& context, uint32_t) {
    writeIntMaximumAtLeastMinimum(context, id(SdkId::FG_CAMERASIMULATOR_HEIGHT),
                                  sim::heightLimit(context, context.camera.cache.cameraSimulatorHeight));
}
void updateFrameGap(CameraContext& context, uint32_t) {
    writeIntMaximumAtLeastMinimum(context, id(SdkId::FG_CAMERASIMULATOR_FRAME_GAP), sim::frameGapLimit(context));
}
void updateLineRate(CameraContext& context, uint32_t) {
    writeDoubleMaximum(context, id(SdkId::FG_CAMERASIMULATOR_LINERATE), rateMaximum(sim::lineRateMaximum(context)));
}
void updateFrameRate(CameraContext& context, uint32_t) {
    writeDoubleMaximum(context, id(SdkId::FG_CAMERASIMULATOR_FRAMERATE), rateMaximum(sim::frameRateMaximum(context)));
}

constexpr double kNoUpperRate = std::numeric_limits<double>::max();

// Sizes and rates are checked against limits that follow from the other settings, in their
// apply functions; the rows refuse what no setting admits. Integers compare as unsigned.
// A loaded frame rate takes effect as a set would, where the select mode uses it.
bool setsFrameRateAfterStore(const CameraContext& context) { return cachedMode(context) == sim::kFrameRateMode; }
constexpr LoadHook kFrameRateLoad{.setsAfterStore = setsFrameRateAfterStore};

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_CAMERASIMULATOR_ENABLE, .cell = Cell::cameraSimulatorEnable, .check = Check::Allowed,
     .allowed = AllowedValueSet::SimulatorEnable, .apply = Apply::DesignWrite,
     .zo = Zo::CameraSimulator_Enable_SelectSource},
    inRange(limits::kSimulatorLine, {.id = SdkId::FG_CAMERASIMULATOR_WIDTH, .cell = Cell::cameraSimulatorWidth,
     .apply = Apply::Function, .applyFunction = applyWidth, .get = Get::Function, .getFunction = getWidth}),
    inRange(limits::kSimulatorLineGap, {.id = SdkId::FG_CAMERASIMULATOR_LINE_GAP,
     .cell = Cell::cameraSimulatorLineGap, .apply = Apply::Function, .applyFunction = applyLineGap,
     .get = Get::Function, .getFunction = getLineGap}),
    inRange(limits::kSimulatorFrame, {.id = SdkId::FG_CAMERASIMULATOR_HEIGHT, .cell = Cell::cameraSimulatorHeight,
     .apply = Apply::Function, .applyFunction = applyHeight}),
    inRange(limits::kSimulatorFrameGap, {.id = SdkId::FG_CAMERASIMULATOR_FRAME_GAP,
     .cell = Cell::cameraSimulatorFrameGap, .apply = Apply::Function, .applyFunction = applyFrameGap,
     .get = Get::Function, .getFunction = getFrameGap}),
    {.id = SdkId::FG_CAMERASIMULATOR_PATTERN, .cell = Cell::cameraSimulatorPattern, .check = Check::Allowed,
     .allowed = AllowedValueSet::SimulatorPattern, .apply = Apply::Function, .applyFunction = applyPattern},
    inRange(limits::kSimulatorPatternOffset, {.id = SdkId::FG_CAMERASIMULATOR_PATTERN_OFFSET,
     .cell = Cell::cameraSimulatorPatternOffset, .apply = Apply::DesignWrite, .zo = Zo::CameraSimulator_Offset_Value}),
    {.id = SdkId::FG_CAMERASIMULATOR_ROLL, .cell = Cell::cameraSimulatorRoll, .check = Check::Allowed,
     .allowed = AllowedValueSet::OnOff, .apply = Apply::Function, .applyFunction = applyRoll},
    {.id = SdkId::FG_CAMERASIMULATOR_SELECT_MODE, .cell = Cell::cameraSimulatorSelectMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::SimulatorSelectMode, .apply = Apply::Function, .applyFunction = applySelectMode},
    inRange(limits::kSimulatorPixelFrequency, {.id = SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY,
     .form = ValueForm::Double, .cell = Cell::cameraSimulatorPixelFrequency, .apply = Apply::Function,
     .applyFunction = applyPixelFrequency, .get = Get::Function, .getFunction = getPixelFrequency}),
    {.id = SdkId::FG_CAMERASIMULATOR_LINERATE, .form = ValueForm::Double, .cell = Cell::cameraSimulatorLineRate,
     .check = Check::DoubleRange, .realMinimum = limits::kSimulatorRate.minimum, .realMaximum = kNoUpperRate,
     .apply = Apply::Function, .applyFunction = applyLineRate, .get = Get::Function, .getFunction = getLineRate},
    {.id = SdkId::FG_CAMERASIMULATOR_FRAMERATE, .form = ValueForm::Double, .cell = Cell::cameraSimulatorFrameRate,
     .check = Check::DoubleRange, .realMinimum = limits::kSimulatorRate.minimum, .realMaximum = kNoUpperRate,
     .apply = Apply::Function, .applyFunction = applyFrameRate, .get = Get::Function, .getFunction = getFrameRate,
     .load = &kFrameRateLoad},
    {.id = SdkId::FG_CAMERASIMULATOR_TRIGGER_MODE, .cell = Cell::cameraSimulatorTriggerMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::SimulatorTriggerMode, .apply = Apply::Function, .applyFunction = applyTriggerMode},
    {.id = SdkId::FG_CAMERASIMULATOR_ACTIVE, .settable = false, .get = Get::Function, .getFunction = getActive},
    {.id = SdkId::FG_CAMERASIMULATOR_PASSIVE, .settable = false, .get = Get::Function, .getFunction = getPassive},
};

static_assert(kRows[kPixelFrequencyRow].id == SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY);
static_assert(kRows[kLineRateRow].id == SdkId::FG_CAMERASIMULATOR_LINERATE);
static_assert(kRows[kFrameRateRow].id == SdkId::FG_CAMERASIMULATOR_FRAMERATE);

void runNested(CameraContext& context, size_t row, double value) {
    SetValue set;
    set.real = value;
    runSetter(context, kRows[row], 0, set, true);
}

constexpr UpdaterBinding kUpdaters[] = {
    {Updater::SimulatorWidth, updateWidth},       {Updater::SimulatorLineGap, updateLineGap},
    {Updater::SimulatorHeight, updateHeight},     {Updater::SimulatorFrameGap, updateFrameGap},
    {Updater::SimulatorLineRate, updateLineRate}, {Updater::SimulatorFrameRate, updateFrameRate},
};

}  // namespace

std::span<const ParameterRow> simulatorRows() { return kRows; }

std::span<const UpdaterBinding> simulatorUpdaters() { return kUpdaters; }

}  // namespace veko::handlers
