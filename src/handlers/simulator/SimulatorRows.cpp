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
#include "parameters/info/ParameterInfoRegistry.h"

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

// Another setter of this topic, run with throwOnError on from inside a setter, and the check
// of its row alone.
void runNested(CameraContext& context, size_t row, double value);
void checkNested(const CameraContext& context, size_t row, double value);
constexpr size_t kPixelFrequencyRow = 9, kLineRateRow = 10, kFrameRateRow = 11;

// Access of the five mode-dependent parameters, in this order, per select mode. A value acts
// in the modes where its node is writable; set in another it is kept for those, which apply
// it on entry.
enum Dependant : size_t { kPixelFrequency, kLineRate, kFrameRate, kLineGap, kFrameGap };
constexpr SdkId kModeDependants[] = {SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, SdkId::FG_CAMERASIMULATOR_LINERATE,
                                     SdkId::FG_CAMERASIMULATOR_FRAMERATE, SdkId::FG_CAMERASIMULATOR_LINE_GAP,
                                     SdkId::FG_CAMERASIMULATOR_FRAME_GAP};
constexpr auto kFullAccess = static_cast<int32_t>(Access::Full);
constexpr auto kReadOnly = static_cast<int32_t>(Access::ReadOnly);
constexpr int32_t kModeAccess[3][5] = {
    {kFullAccess, kReadOnly, kReadOnly, kFullAccess, kFullAccess},
    {kReadOnly, kFullAccess, kReadOnly, kReadOnly, kFullAccess},
    {kReadOnly, kReadOnly, kFullAccess, kReadOnly, kReadOnly},
};

template <Dependant kWhich>
bool actsNow(const CameraContext& context) {
    const int32_t mode = cachedMode(context);
    return mode >= sim::kPixelFrequencyMode && mode <= sim::kFrameRateMode && kModeAccess[mode][kWhich] == kFullAccess;
}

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
//
// Each rate counts in its own select mode. Set in another mode it is kept for its own, which
// applies it on entry, and the timing in force stays as the mode's reading describes it. In
// its own mode a rate's cell takes the rate the whole ticks give, the one its getter reads,
// so a height or select-mode set applies it again unchanged. The frame-rate cell holds the
// frame rate in effect as the pixel-frequency and line-rate setters leave it, or the one set
// for frame-rate mode since: entering that mode applies it. A file carries the cells.

void checkPixelFrequency(const CameraContext& context, const SetValue& value) {
    sim::activeTicksFor(value.real, sim::Clock::of(context.variant));
}

void applyPixelFrequency(CameraContext& context, const SetValue& value, uint32_t) {
    const uint32_t active = sim::activeTicksFor(value.real, sim::Clock::of(context.variant));  // before any write
    if (!actsNow<kPixelFrequency>(context)) return;
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_ActivePixel_Number, active);
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_RepeatPat_Divisor, sim::kSequenceTicks / active);
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth, sim::kSequenceTicks);
    context.camera.cache.cameraSimulatorFrameRate = sim::frameRate(context, sim::kPixelFrequencyMode);
}

// A sequence of `ticks` per line with one active tick: the simulator runs at a line rate.
// The repeat divisor follows the one active tick as in pixel-frequency mode, so that the
// design holds what the settings say, whatever mode ran before.
void writeSequence(const CameraContext& context, uint32_t ticks) {
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth, ticks);
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_ActivePixel_Number, 1);
    sim::writeDesign(context, Zo::CameraSimulator_PixelFrequency_RepeatPat_Divisor, sim::kSequenceTicks);
}

// The ticks per line for `rate` over `lines` lines: the nearest count, held to the counts whose
// rate, as the getter reads it, lies between the floor and `maximum`, so that a rate read back
// is one the setter takes. -6000 when no count does.
uint32_t ticksWithin(uint32_t nearest, double maximum, uint64_t lines, const sim::Clock& clock) {
    const uint32_t least = sim::leastTicksPerLine(maximum, lines, clock);
    const uint32_t most = sim::mostTicksPerLine(sim::kLeastRate, lines, clock);
    if (least > most) throw kValue;
    return std::clamp(nearest, least, most);
}

uint32_t lineTicks(const CameraContext& context, double rate) {
    const double maximum = sim::lineRateMaximum(context);
    if (!(rate <= maximum)) throw kValue;
    const sim::Clock clock = sim::Clock::of(context.variant);
    return ticksWithin(sim::ticksPerLine(rate, clock), maximum, 1, clock);
}

// The ticks per line for a frame rate over frames of `width` x `height`.
uint32_t frameTicks(const CameraContext& context, double rate, uint32_t width, uint32_t height) {
    const double maximum = sim::highestRate(context, width, height);
    if (!(rate <= maximum)) throw kValue;
    const sim::Clock clock = sim::Clock::of(context.variant);
    return ticksWithin(sim::ticksPerLineOfFrame(rate, height, clock), maximum, height, clock);
}

uint32_t frameTicks(const CameraContext& context, double rate) {
    return frameTicks(context, rate, context.camera.applied.simulatorWidth, context.camera.cache.cameraSimulatorHeight);
}

void checkLineRate(const CameraContext& context, const SetValue& value) {
    if (cachedMode(context) == sim::kLineRateMode) lineTicks(context, value.real);
}

void checkFrameRate(const CameraContext& context, const SetValue& value) {
    if (cachedMode(context) == sim::kFrameRateMode) frameTicks(context, value.real);
}

void applyLineRate(CameraContext& context, const SetValue& value, uint32_t) {
    if (!actsNow<kLineRate>(context)) return;
    writeSequence(context, lineTicks(context, value.real));
    sim::setWidthAndLineGap(context, context.camera.applied.simulatorWidth, 0);
    context.camera.cache.cameraSimulatorLineRate = sim::lineRate(context, sim::kLineRateMode);
    context.camera.cache.cameraSimulatorFrameRate = sim::frameRate(context, sim::kLineRateMode);
}

void applyFrameRate(CameraContext& context, const SetValue& value, uint32_t) {
    if (!actsNow<kFrameRate>(context)) return;
    writeSequence(context, frameTicks(context, value.real));
    sim::setWidthAndLineGap(context, context.camera.applied.simulatorWidth, 0);
    sim::setHeightAndFrameGap(context, context.camera.cache.cameraSimulatorHeight, 0);
    context.camera.cache.cameraSimulatorFrameRate = sim::frameRate(context, sim::kFrameRateMode);
}

// --- geometry ---

void checkWidth(const CameraContext& context, const SetValue& value) {
    if (unsignedOf(value) > sim::widthLimit(context)) throw kValue;
}

void checkLineGap(const CameraContext& context, const SetValue& value) {
    if (unsignedOf(value) > sim::lineGapLimit(context)) throw kValue;
}

void checkHeight(const CameraContext& context, const SetValue& value) {
    if (unsignedOf(value) > sim::heightLimit(context)) throw kValue;
}

void checkFrameGap(const CameraContext& context, const SetValue& value) {
    if (unsignedOf(value) > sim::frameGapLimit(context)) throw kValue;
}

void applyWidth(CameraContext& context, const SetValue& value, uint32_t) {
    checkWidth(context, value);
    sim::setWidthAndLineGap(context, unsignedOf(value), sim::effectiveLineGap(context));
}

void applyLineGap(CameraContext& context, const SetValue& value, uint32_t) {
    checkLineGap(context, value);
    if (!actsNow<kLineGap>(context)) return;
    sim::setWidthAndLineGap(context, context.camera.applied.simulatorWidth, unsignedOf(value));
}

void applyHeight(CameraContext& context, const SetValue& value, uint32_t) {
    checkHeight(context, value);
    sim::setHeightAndFrameGap(context, unsignedOf(value), sim::effectiveFrameGap(context));
    // Keep the frame rate in effect.
    if (cachedMode(context) == sim::kFrameRateMode)
        runNested(context, kFrameRateRow, context.camera.cache.cameraSimulatorFrameRate);
}

void applyFrameGap(CameraContext& context, const SetValue& value, uint32_t) {
    checkFrameGap(context, value);
    sim::setHeightAndFrameGap(context, context.camera.cache.cameraSimulatorHeight, unsignedOf(value));
}

// Entering a mode applies the cached sizes and the mode's rate. All of it is checked before
// the first write, so that a mode refused leaves the simulator as it was.
void checkModeEntry(const CameraContext& context, int32_t mode, double frameRate) {
    const SdkParameterCache& cache = context.camera.cache;
    const sim::Line line = sim::lineOf(context, cache.cameraSimulatorWidth,
                                       mode == sim::kPixelFrequencyMode ? cache.cameraSimulatorLineGap : 0);
    sim::checkFrame(cache.cameraSimulatorHeight, mode == sim::kFrameRateMode ? 0 : cache.cameraSimulatorFrameGap);
    switch (mode) {
        case sim::kFrameRateMode:
            checkNested(context, kFrameRateRow, frameRate);
            frameTicks(context, frameRate, line.width, cache.cameraSimulatorHeight);
            break;
        case sim::kLineRateMode: break;  // lowered to the line's ceiling, far above the floor
        default:
            checkNested(context, kPixelFrequencyRow, cache.cameraSimulatorPixelFrequency);
            sim::activeTicksFor(cache.cameraSimulatorPixelFrequency, sim::Clock::of(context.variant));
            break;
    }
}

void applySelectMode(CameraContext& context, const SetValue& value, uint32_t) {
    const int32_t mode = value.integer;  // one of the three rows
    if (mode < sim::kPixelFrequencyMode || mode > sim::kFrameRateMode) throw kValue;
    const double frameRate = context.camera.cache.cameraSimulatorFrameRate;
    checkModeEntry(context, mode, frameRate);
    for (size_t i = 0; i < std::size(kModeDependants); ++i)
        writeAccess(context, id(kModeDependants[i]), kModeAccess[mode][i]);
    sim::writeDesign(context, Zo::CameraSimulator_ControlPixelClock_Mode, mode == sim::kPixelFrequencyMode ? 0u : 1u);
    // The cached sizes and rate, so that values a configuration file stored take effect; a
    // gap only where the mode counts it (a frame gap set before stays in line-rate mode).
    const SdkParameterCache& cache = context.camera.cache;
    sim::setWidthAndLineGap(context, cache.cameraSimulatorWidth,
                            mode == sim::kPixelFrequencyMode ? cache.cameraSimulatorLineGap : 0);
    sim::setHeightAndFrameGap(context, cache.cameraSimulatorHeight,
                              mode == sim::kFrameRateMode ? 0 : cache.cameraSimulatorFrameGap);
    switch (mode) {
        case sim::kFrameRateMode: runNested(context, kFrameRateRow, frameRate); break;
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
    writeIntMaximumAtLeastMinimum(context, id(SdkId::FG_CAMERASIMULATOR_HEIGHT), sim::heightLimit(context));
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
//
// A load stores these and the select mode applies them; a file carries their cells, the
// values kept for the modes they act in. While one acts, what the load stored must be what
// its setter takes once the file's other values are in place.
template <void (*kCheck)(const CameraContext&, const SetValue&)>
int32_t judged(const CameraContext& context, const SetValue& value) {
    try {
        kCheck(context, value);
    } catch (int code) {
        return code;
    }
    return 0;
}

// A gap is kept where it does not act; a frame gap set in pixel-frequency mode stays in
// line-rate mode, where only 0 can be set.
void checkLoadedLineGap(const CameraContext& context, const SetValue& value) {
    if (actsNow<kLineGap>(context)) checkLineGap(context, value);
}
void checkLoadedFrameGap(const CameraContext& context, const SetValue& value) {
    if (cachedMode(context) == sim::kPixelFrequencyMode) {
        checkFrameGap(context, value);
    } else if (actsNow<kFrameGap>(context) &&
               unsignedOf(value) > int64_t{sim::kFrameLimit} - context.camera.cache.cameraSimulatorHeight) {
        throw kValue;
    }
}

constexpr LoadHook kWidthLoad{.judge = judged<checkWidth>};
constexpr LoadHook kLineGapLoad{.appliedNow = actsNow<kLineGap>, .judge = judged<checkLoadedLineGap>};
constexpr LoadHook kHeightLoad{.judge = judged<checkHeight>};
constexpr LoadHook kFrameGapLoad{.appliedNow = actsNow<kFrameGap>, .judge = judged<checkLoadedFrameGap>};
constexpr LoadHook kPixelFrequencyLoad{.appliedNow = actsNow<kPixelFrequency>, .judge = judged<checkPixelFrequency>};
constexpr LoadHook kLineRateLoad{.appliedNow = actsNow<kLineRate>, .judge = judged<checkLineRate>};
constexpr LoadHook kFrameRateLoad{.appliedNow = actsNow<kFrameRate>, .judge = judged<checkFrameRate>};

constexpr SdkId kTiming[] = {SdkId::FG_CAMERASIMULATOR_WIDTH,           SdkId::FG_CAMERASIMULATOR_LINE_GAP,
                             SdkId::FG_CAMERASIMULATOR_HEIGHT,          SdkId::FG_CAMERASIMULATOR_FRAME_GAP,
                             SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, SdkId::FG_CAMERASIMULATOR_LINERATE,
                             SdkId::FG_CAMERASIMULATOR_FRAMERATE};
constexpr LoadHook kSelectModeLoad{.applies = kTiming};

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_CAMERASIMULATOR_ENABLE, .cell = Cell::cameraSimulatorEnable, .check = Check::Allowed,
     .allowed = AllowedValueSet::SimulatorEnable, .apply = Apply::DesignWrite,
     .zo = Zo::CameraSimulator_Enable_SelectSource},
    inRange(limits::kSimulatorLine, {.id = SdkId::FG_CAMERASIMULATOR_WIDTH, .cell = Cell::cameraSimulatorWidth,
     .apply = Apply::Function, .applyFunction = applyWidth, .get = Get::Function, .getFunction = getWidth,
     .load = &kWidthLoad}),
    inRange(limits::kSimulatorLineGap, {.id = SdkId::FG_CAMERASIMULATOR_LINE_GAP,
     .cell = Cell::cameraSimulatorLineGap, .apply = Apply::Function, .applyFunction = applyLineGap,
     .get = Get::Function, .getFunction = getLineGap, .load = &kLineGapLoad}),
    inRange(limits::kSimulatorFrame, {.id = SdkId::FG_CAMERASIMULATOR_HEIGHT, .cell = Cell::cameraSimulatorHeight,
     .apply = Apply::Function, .applyFunction = applyHeight, .load = &kHeightLoad}),
    inRange(limits::kSimulatorFrameGap, {.id = SdkId::FG_CAMERASIMULATOR_FRAME_GAP,
     .cell = Cell::cameraSimulatorFrameGap, .apply = Apply::Function, .applyFunction = applyFrameGap,
     .get = Get::Function, .getFunction = getFrameGap, .load = &kFrameGapLoad}),
    {.id = SdkId::FG_CAMERASIMULATOR_PATTERN, .cell = Cell::cameraSimulatorPattern, .check = Check::Allowed,
     .allowed = AllowedValueSet::SimulatorPattern, .apply = Apply::Function, .applyFunction = applyPattern},
    inRange(limits::kSimulatorPatternOffset, {.id = SdkId::FG_CAMERASIMULATOR_PATTERN_OFFSET,
     .cell = Cell::cameraSimulatorPatternOffset, .apply = Apply::DesignWrite, .zo = Zo::CameraSimulator_Offset_Value}),
    {.id = SdkId::FG_CAMERASIMULATOR_ROLL, .cell = Cell::cameraSimulatorRoll, .check = Check::Allowed,
     .allowed = AllowedValueSet::OnOff, .apply = Apply::Function, .applyFunction = applyRoll},
    {.id = SdkId::FG_CAMERASIMULATOR_SELECT_MODE, .cell = Cell::cameraSimulatorSelectMode, .check = Check::Allowed,
     .allowed = AllowedValueSet::SimulatorSelectMode, .apply = Apply::Function, .applyFunction = applySelectMode,
     .load = &kSelectModeLoad},
    inRange(limits::kSimulatorPixelFrequency, {.id = SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY,
     .form = ValueForm::Double, .cell = Cell::cameraSimulatorPixelFrequency, .apply = Apply::Function,
     .applyFunction = applyPixelFrequency, .get = Get::Function, .getFunction = getPixelFrequency,
     .load = &kPixelFrequencyLoad}),
    {.id = SdkId::FG_CAMERASIMULATOR_LINERATE, .form = ValueForm::Double, .cell = Cell::cameraSimulatorLineRate,
     .check = Check::DoubleRange, .realMinimum = limits::kSimulatorRate.minimum, .realMaximum = kNoUpperRate,
     .apply = Apply::Function, .applyFunction = applyLineRate, .get = Get::Function, .getFunction = getLineRate,
     .load = &kLineRateLoad},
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

void checkNested(const CameraContext& context, size_t row, double value) {
    SetValue set;
    set.real = value;
    if (const int32_t code = validate(context, kRows[row], set); code != 0) throw code;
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
