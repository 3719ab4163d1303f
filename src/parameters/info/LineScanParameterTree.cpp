/*
 * Lays out the line-scan I/O and trigger part of a port's parameter tree as compile-time tables
 * and hands them to the shared buildFamilyPort. One table holds the categories, the other the
 * parameter rows, and a row finds its parent through a category index. A repeated row opens a
 * block that is laid down once per index {k}, with ids computed from the first one, so the
 * assertions after the rows pin the SDK's numbering. The data is constant and the single function
 * keeps no state. Tree order follows the rows, which makes moving a row a visible change.
 */
#include "parameters/info/LineScanParameterTree.h"

#include <iterator>

#include "parameters/info/ParameterTree.h"
#include "parameters/info/SharedTreeRows.h"

namespace veko::parameters {
namespace {

using namespace treerows;

// Categories of the line-scan I/O and trigger; a row names its parent by this index.
namespace cat {
// The values are positions in kLineScanCategories, so both lists must keep the same order. For
// example, Downscale is 7 here, and entry 7 of the table is "Downscale" below LineTriggerInput. An
// enumerator inserted in one list alone shifts the parent of every later category. Count stays
// last, because its value is then the number of categories, 15.
enum : CategoryIndex {
    DigitalIo, Camera, Gpo, Gpi, EventSource,
    // LineTrigger is the top-level category of this group. Downscale sits one level deeper than
    // its neighbours, below LineTriggerInput.
    LineTrigger, LineTriggerInput, Downscale, ShaftEncoder, ExSyncOutput,
    // Flash and SoftwareTrigger hang below ImageTriggerInput, not directly below ImageTrigger. The
    // rows that switch the flash and the image trigger on belong to ImageTrigger itself.
    ImageTrigger, ImageTriggerInput, Flash, SoftwareTrigger, SignalAnalyzer, Count
};
}  // namespace cat

// Each entry gives a caption and its parent, and a parent stands before its children, so a parent
// index is smaller than the entry's own. The order here serves the index lookup and does not
// decide where a category appears: "Flash" precedes "Software Trigger" in the tree because its
// first row comes earlier.
constexpr CategoryDef kLineScanCategories[] = {
    {"Digital I/O", kTopLevel, false},
    {"Camera", cat::DigitalIo, false},
    {"GPO", cat::DigitalIo, false},
    {"GPI", cat::DigitalIo, false},
    {"Event Source", cat::DigitalIo, false},
    {"Line Trigger / ExSync", kTopLevel, false},
    {"Line Trigger Input", cat::LineTrigger, false},
    {"Downscale", cat::LineTriggerInput, false},
    {"Shaft Encoder A/B Filter", cat::LineTrigger, false},
    {"ExSync Output", cat::LineTrigger, false},
    {"Image Trigger / Flash", kTopLevel, false},
    {"Image Trigger Input", cat::ImageTrigger, false},
    {"Flash", cat::ImageTriggerInput, false},
    {"Software Trigger", cat::ImageTriggerInput, false},
    {"Signal Analyzer", kTopLevel, false},
};
// Catches a category that was added to one list and not to the other. Two swapped entries still
// pass, as the count stays the same, so the order has to be compared by hand after an edit.
static_assert(std::size(kLineScanCategories) == cat::Count);

// The line trigger counts in ticks of 8 ns; every time limit is a whole number of ticks.
constexpr RowNumber kTick = D(limits::kLineTick);
// The largest unsigned 32-bit count times the tick: 4294967295 * 0.008 us = 34359738.36 us. The
// lower bound of the period rows is one tick, so the range runs from 1 to 4294967295 ticks.
constexpr RowNumber kAnalyzerPeriodMax = D(34359738.36);  // 4294967295 ticks

// The line-scan I/O and trigger rows in creation order, between the shared frame and image
// rows; categories are created right before their first child.
constexpr TreeRow kLineScanRows[] = {
    // I/O
    enumeration(cat::Camera, "Camera Trigger Source", FG_TRIGGERCAMERA_SOURCE, Full, V::SignalSource),
    enumeration(cat::Camera, "Camera Trigger Output Polarity", FG_TRIGGERCAMERA_POLARITY, Full, V::SignalPolarity),
    // Each output's source, then its polarity.
    repeated(enumeration(cat::Gpo, "GPO {k} Source", FG_TRIGGEROUT_GPO_0_SOURCE, Full, V::SignalSource), 8, 2, 1),
    enumeration(cat::Gpo, "GPO {k} Polarity", FG_TRIGGEROUT_GPO_0_POLARITY, Full, V::SignalPolarity),
    repeated(enumeration(cat::Gpo, "Front GPO {k} Source", FG_TRIGGEROUT_FRONT_GPO_0_SOURCE, Full, V::SignalSource),
             2, 2, 1),
    enumeration(cat::Gpo, "Front GPO {k} Polarity", FG_TRIGGEROUT_FRONT_GPO_0_POLARITY, Full, V::SignalPolarity),
    signedInteger(cat::Gpo, "Legacy Digital Output", FG_DIGIO_OUTPUT, Full, Basic, limits::kDigitalOutput, I(1)),
    integer(cat::Gpi, "Digital Input", FG_DIGIO_INPUT, ReadOnly, Basic, I(0), I(4095), I(1)),
    repeated(enumeration(cat::EventSource, "Custom Signal Event {k} Source", FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, Full,
                         V::ExtendedSignalSource),
             2, 2),
    enumeration(cat::EventSource, "Custom Signal Event {k} Polarity", FG_CUSTOM_SIGNAL_EVENT_0_POLARITY, Full,
                V::SignalPolarity),

    // Trigger
    integer(cat::Downscale, "Downscale", FG_LINE_DOWNSCALE, ReadWrite, Basic, limits::kLineDownscale, I(1), "pulses"),
    integer(cat::Downscale, "Phase", FG_LINE_DOWNSCALEINIT, ReadWrite, Basic, limits::kLineDownscale, I(1),
            "pulses"),
    enumeration(cat::LineTriggerInput, "Source A", FG_LINETRIGGERINSRC, Full, V::TriggerInputSource),
    enumeration(cat::LineTriggerInput, "Input Polarity", FG_LINETRIGGERINPOLARITY, Full, V::InputPolarity),
    real(cat::LineTriggerInput, "Debouncing Time", FG_LINETRIGGERDEBOUNCING, Full, Basic, limits::kDebouncing, kTick,
         kMicroseconds),
    enumeration(cat::ShaftEncoder, "Enable", FG_SHAFTENCODERON, Full, V::OnOff),
    enumeration(cat::ShaftEncoder, "Shaft Encoder Mode", FG_SHAFTENCODERMODE, Full, V::ShaftEncoderMode),
    enumeration(cat::ShaftEncoder, "Source B", FG_SHAFTENCODERINSRC, Full, V::TriggerInputSource),
    enumeration(cat::ShaftEncoder, "Leading Signal", FG_SHAFTENCODERLEADING, Full, V::ShaftEncoderLeading),
    enumeration(cat::ShaftEncoder, "Compensation Enable", FG_SHAFTENCODER_COMPENSATION_ENABLE, Full, V::OnOff),
    integer(cat::ShaftEncoder, "Compensation Count", FG_SHAFTENCODER_COMPENSATION_COUNT, Full, Basic,
            limits::kShaftEncoderCompensation, I(1), "pulses"),
    real(cat::ExSyncOutput, "Period", FG_LINEPERIODE, Full, Basic, limits::kLinePeriod, kTick, kMicroseconds),
    // Starts below the delay's maximum; the exposure updater moves it with the period.
    real(cat::ExSyncOutput, "Exposure Time", FG_LINEEXPOSURE, Full, Expert,
         D(limits::kLineExposure.minimum), D(1048.0), kTick, kMicroseconds),
    enumeration(cat::ExSyncOutput, "Polarity", FG_EXSYNCPOLARITY, Full, V::SignalPolarity),
    real(cat::ExSyncOutput, "Delay->Exsync", FG_LINETRIGGERDELAY, Full, Expert, D(0.0),
         D(limits::kLineExposure.maximum), kTick, kMicroseconds),
    enumeration(cat::LineTrigger, "Line Trigger Mode", FG_LINETRIGGERMODE, ReadWrite, V::LineTriggerMode),
    enumeration(cat::LineTrigger, "Exsync Enable", FG_EXSYNCON, Full, V::OnOff),
    enumeration(cat::Flash, "Flash Polarity", FG_FLASH_POLARITY, Full, V::SignalPolarity),
    enumeration(cat::SoftwareTrigger, "Software Trigger Pulse", FG_SENDSOFTWARETRIGGER, Full, V::Apply),
    enumeration(cat::SoftwareTrigger, "Software Trigger State", FG_SETSOFTWARETRIGGER, Full, V::SignalPolarity),
    enumeration(cat::ImageTriggerInput, "Source", FG_IMGTRIGGERINSRC, Full, V::ImageTriggerInput),
    enumeration(cat::ImageTriggerInput, "Polarity", FG_IMGTRIGGERINPOLARITY, Full, V::InputPolarity),
    integer(cat::ImageTriggerInput, "Gate Delay", FG_IMGTRIGGERGATEDELAY, ReadWrite, Basic, limits::kGateDelay, I(1),
            "lines"),
    real(cat::ImageTriggerInput, "Debouncing Time", FG_IMGTRIGGERDEBOUNCING, Full, Basic, limits::kDebouncing, kTick,
         kMicroseconds),
    integer(cat::ImageTriggerInput, "Flash Delay->Image Trigger", FG_STROBEPULSEDELAY, ReadWrite, Basic,
            limits::kStrobePulseDelay, I(1), "lines"),
    enumeration(cat::ImageTrigger, "Mode", FG_IMGTRIGGERMODE, ReadWrite, V::ImageTriggerMode),
    enumeration(cat::ImageTrigger, "Image Trigger Enable", FG_IMGTRIGGERON, Full, V::OnOff),
    enumeration(cat::ImageTrigger, "Flash Enable", FG_FLASHON, Full, V::OnOff),
    integer(cat::ImageTrigger, "Async Image Trigger Height", FG_IMGTRIGGER_ASYNC_HEIGHT, ReadWrite, Basic,
            limits::kAsyncImageHeight, I(1), "lines"),
    enumeration(cat::ImageTrigger, "Image Trigger is Busy", FG_IMGTRIGGER_IS_BUSY, ReadOnly, V::BusyFlag),
    // Analyzer 0 and 1 (ids 10 apart); the difference row comes before the clear row.
    repeated(enumeration(cat::SignalAnalyzer, "Signal Analyzer {k} Source", FG_SIGNAL_ANALYZER_0_SOURCE, Full,
                         V::ExtendedSignalSource),
             2, 6, 10),
    enumeration(cat::SignalAnalyzer, "Signal Analyzer {k} Polarity", FG_SIGNAL_ANALYZER_0_POLARITY, Full,
                V::SignalPolarity),
    real(cat::SignalAnalyzer, "Signal Analyzer {k} Current Period", FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT, ReadOnly,
         Basic, kTick, kAnalyzerPeriodMax, kTick, kMicroseconds),
    real(cat::SignalAnalyzer, "Signal Analyzer {k} Max Period", FG_SIGNAL_ANALYZER_0_PERIOD_MAX, ReadOnly, Basic,
         kTick, kAnalyzerPeriodMax, kTick, kMicroseconds),
    real(cat::SignalAnalyzer, "Signal Analyzer {k} Min Period", FG_SIGNAL_ANALYZER_0_PERIOD_MIN, ReadOnly, Basic,
         kTick, kAnalyzerPeriodMax, kTick, kMicroseconds),
    integer(cat::SignalAnalyzer, "Signal Analyzer {k} Pulse Count", FG_SIGNAL_ANALYZER_0_PULSE_COUNT, ReadOnly, Basic,
            I(0), I(4294967295), I(1), kMicroseconds),
    signed64(cat::SignalAnalyzer, "Signal Analyzer Pulse Count Difference", FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE,
             ReadOnly, Basic, I(-4294967296), I(4294967295), I(1), kMicroseconds),
    enumeration(cat::SignalAnalyzer, "Signal Analyzer Clear", FG_SIGNAL_ANALYZER_CLEAR, Full, V::Apply),
};

// Repeated blocks take their ids index after index.
static_assert(int32_t(FG_TRIGGEROUT_GPO_7_SOURCE) == int32_t(FG_TRIGGEROUT_GPO_0_SOURCE) + 7);
// Sources and polarities form two separate runs of ids, although their rows alternate in the tree.
// Each run must be gapless, since index k is reached by adding k to the id of output 0.
static_assert(int32_t(FG_TRIGGEROUT_GPO_7_POLARITY) == int32_t(FG_TRIGGEROUT_GPO_0_POLARITY) + 7);
// There are two front outputs, so index 1 is the last one and a distance of 1 covers the whole
// run.
static_assert(int32_t(FG_TRIGGEROUT_FRONT_GPO_1_SOURCE) == int32_t(FG_TRIGGEROUT_FRONT_GPO_0_SOURCE) + 1);
static_assert(int32_t(FG_TRIGGEROUT_FRONT_GPO_1_POLARITY) == int32_t(FG_TRIGGEROUT_FRONT_GPO_0_POLARITY) + 1);
// The custom events pass no id step of their own, and here source and polarity share one run.
// Event 0 takes offsets 0 and 1 and event 1 takes 2 and 3, so the last polarity lies 3 after the
// first source.
static_assert(int32_t(FG_CUSTOM_SIGNAL_EVENT_1_POLARITY) == int32_t(FG_CUSTOM_SIGNAL_EVENT_0_SOURCE) + 3);
// Checks the step between analyzers and the length of a block in one sum. The pulse count is the
// sixth row of the block, offset 5, and analyzer 1 starts 10 ids after analyzer 0, which gives 15.
// A row inserted into the block would shift the offsets of those behind it.
static_assert(int32_t(FG_SIGNAL_ANALYZER_1_PULSE_COUNT) == int32_t(FG_SIGNAL_ANALYZER_0_SOURCE) + 10 + 5);

// Every limit of these rows is a literal: no resolver.
constexpr TreeTable kLineScanTable{kLineScanCategories, kLineScanRows, nullptr};

}  // namespace

// Adds nothing of its own to the arguments: what sets a line-scan port apart is the table alone. A
// new parameter therefore belongs in the rows above, and a new category in both the enum and the
// category table.
void buildLineScanPort(ParameterInfoRegistry& registry, const VariantDescriptor& variant, int32_t port,
                       ParameterInfoIndex& index) {
    buildFamilyPort(registry, kLineScanTable, variant, port, index);
}

}  // namespace veko::parameters
