// Camera triggers, outputs, signal analyzers, custom signal events and the digital inputs and
// outputs of the line-scan trigger process. The shared modules' cells of a camera process keep
// what was set through its port; every port reads the applet's setting.
#include "handlers/line/io/SignalRouting.h"
#include "handlers/status/StatusReadings.h"

namespace veko::handlers::line {
namespace {

namespace limits = parameters::limits;

using design::Zo;
using parameters::AllowedValueSet;
using parameters::SdkId;
using status::getDesignValue;

// Every row of this table carries this presence, through the builders or directly; a new row
// written out by hand has to name it itself.
constexpr uint32_t kLine = parameters::presence::LineOnly;
// Each of these three starts is used twice per row: the apply step adds the element's index to it
// to find the module, and the getter's boardFirst is set from it. Both must name the same module,
// or a parameter would set one and read another.
constexpr uint32_t kOutputs = lineoutput::Gpo;
constexpr uint32_t kAnalyzers = lineoutput::SignalAnalyzer;
constexpr uint32_t kEvents = lineoutput::CustomSignalEvent;
constexpr int32_t kDouble = FG_VALUE_TYPE_DOUBLE;
constexpr int32_t kUInt32 = FG_VALUE_TYPE_UINT32;

// A source or polarity parameter of a run of select modules; the process's own camera trigger
// answers from its cells, the shared modules from the applet's settings.
constexpr ParameterRow selectRow(SdkId id, uint8_t count, uint8_t idStep, Cell cell, AllowedValueSet allowed,
                                 ApplyFunction apply, Get get = Get::Cached,
                                 BoardArray array = BoardArray::LineOutputSource, uint8_t first = 0) {
    // The element's index selects both the id, in steps of idStep, and the module. Board-wide
    // follows from the getter: a row read from the board's cells is marked so, and one left at the
    // cached default is not, which is why the camera trigger's rows can omit the last three
    // arguments.
    return {.id = id, .count = count, .idStep = idStep, .cell = cell, .check = Check::Allowed, .allowed = allowed,
            .apply = Apply::Function, .applyFunction = apply, .get = get, .boardWide = get == Get::BoardCell,
            .boardArray = array, .boardFirst = first, .presence = kLine};
}

template <uint32_t kFirst>
constexpr ParameterRow sourceRow(SdkId id, uint8_t count, uint8_t idStep, Cell cell, AllowedValueSet allowed) {
    // kFirst goes in as the template argument for writing and as the first board cell for reading,
    // so the two cannot drift apart. Element 9 of the GPO sources sets module kOutputs + 9, which
    // designOf resolves to a front output.
    return selectRow(id, count, idStep, cell, allowed, applySelectModule<kFirst, Half::Source>, Get::BoardCell,
                     BoardArray::LineOutputSource, kFirst);
}

template <uint32_t kFirst>
constexpr ParameterRow polarityRow(SdkId id, uint8_t count, uint8_t idStep, Cell cell) {
    // Differs from the source row in the half it sets and the board array it reads; the allowed
    // values are the same for every polarity, so they are no parameter here.
    return selectRow(id, count, idStep, cell, AllowedValueSet::SignalPolarity,
                     applySelectModule<kFirst, Half::Polarity>, Get::BoardCell, BoardArray::LineOutputPolarity,
                     kFirst);
}

// Analyzer readings: analyzer 1's ids follow analyzer 0's by 10.
template <Zo kKind, int32_t kType>
constexpr ParameterRow readingRow(SdkId id, uint8_t count = 1, ValueForm form = ValueForm::Int32) {
    // Not settable, so the row has no cell or apply step and each read goes to the getter. A
    // single reading gets step 0. The cast is needed because the conditional yields an int, which
    // braces would refuse to narrow to uint8_t.
    return {.id = id, .count = count, .idStep = static_cast<uint8_t>(count > 1 ? 10 : 0), .settable = false,
            .form = form, .get = Get::Function, .getFunction = getDesignValue<kKind, kType>, .presence = kLine};
}


// Source and polarity rows of one group must agree in count, idStep and start, since element k of
// both addresses the same module. The steps follow the SDK's numbering: 1 for the outputs, 10 for
// the analyzers, 2 for the events. One run of 10 spans the GPOs and the front GPOs, although the
// design selects them through different parameters. FG_DIGIO_OUTPUT is marked board-wide by hand,
// because its getter is a function and not a board cell. The pulse count difference has its own
// getter, since its 33-bit value needs extending.
constexpr ParameterRow kRows[] = {
    // The camera trigger is the process's own: its cells are its cache.
    selectRow(SdkId::FG_TRIGGERCAMERA_SOURCE, 1, 0, Cell::triggerCameraSource, AllowedValueSet::SignalSource,
              applySelectModule<kCameraTrigger, Half::Source>),
    selectRow(SdkId::FG_TRIGGERCAMERA_POLARITY, 1, 0, Cell::triggerCameraPolarity, AllowedValueSet::SignalPolarity,
              applySelectModule<kCameraTrigger, Half::Polarity>),
    // GPO 0 to 7, then front GPO 0 and 1.
    sourceRow<kOutputs>(SdkId::FG_TRIGGEROUT_GPO_0_SOURCE, 10, 1, Cell::triggerOutSource,
                        AllowedValueSet::SignalSource),
    polarityRow<kOutputs>(SdkId::FG_TRIGGEROUT_GPO_0_POLARITY, 10, 1, Cell::triggerOutPolarity),
    sourceRow<kAnalyzers>(SdkId::FG_SIGNAL_ANALYZER_0_SOURCE, 2, 10, Cell::signalAnalyzerSource,
                          AllowedValueSet::ExtendedSignalSource),
    polarityRow<kAnalyzers>(SdkId::FG_SIGNAL_ANALYZER_0_POLARITY, 2, 10, Cell::signalAnalyzerPolarity),
    sourceRow<kEvents>(SdkId::FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, 2, 2, Cell::customSignalEventSource,
                       AllowedValueSet::ExtendedSignalSource),
    polarityRow<kEvents>(SdkId::FG_CUSTOM_SIGNAL_EVENT_0_POLARITY, 2, 2, Cell::customSignalEventPolarity),
    {.id = SdkId::FG_SIGNAL_ANALYZER_CLEAR, .cell = Cell::signalAnalyzerClear, .check = Check::Allowed,
     .allowed = AllowedValueSet::Apply, .apply = Apply::Function, .applyFunction = applyAnalyzerClear,
     .presence = kLine},
    inRange(limits::kDigitalOutput, {.id = SdkId::FG_DIGIO_OUTPUT, .cell = Cell::digioOutput,
     .apply = Apply::Function, .applyFunction = applyDigitalOutput, .get = Get::Function,
     .boardWide = true, .getFunction = getDigitalOutput, .presence = kLine}),
    readingRow<Zo::Trigger_Analyzer_Analyzer_PeriodCurrent, kDouble>(SdkId::FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT, 2,
                                                                     ValueForm::Double),
    readingRow<Zo::Trigger_Analyzer_Analyzer_PeriodMax, kDouble>(SdkId::FG_SIGNAL_ANALYZER_0_PERIOD_MAX, 2,
                                                                 ValueForm::Double),
    readingRow<Zo::Trigger_Analyzer_Analyzer_PeriodMin, kDouble>(SdkId::FG_SIGNAL_ANALYZER_0_PERIOD_MIN, 2,
                                                                 ValueForm::Double),
    readingRow<Zo::Trigger_Analyzer_Analyzer_PulseCountSignal_Status, kUInt32>(SdkId::FG_SIGNAL_ANALYZER_0_PULSE_COUNT,
                                                                               2),
    readingRow<Zo::Trigger_Inputs_InputStatus_Status, kUInt32>(SdkId::FG_DIGIO_INPUT),
    {.id = SdkId::FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, .settable = false, .form = ValueForm::UInt64,
     .get = Get::Function, .getFunction = getPulseCountDifference, .presence = kLine},
};

}  // namespace

// The span views a constant array of static storage, so callers may keep it for the life of the
// program.
std::span<const ParameterRow> signalRoutingRows() {
    return kRows;
}

}  // namespace veko::handlers::line
