/*
 * Routes signals to the trigger process's select modules and reads the analyzer's difference and
 * the digital outputs back. A source or polarity change ends in setSelectModule, which joins it
 * with the module's other half, translates the pair and writes a select and an invert word.
 * Modules other than the camera trigger keep their pair in the board's lineOutputs, which is
 * updated only after both writes. The digital output goes through the ordinary source setters, so
 * its getter can work from that same shared state.
 */
#include "handlers/line/io/SignalRouting.h"

#include <cstring>
#include <iterator>

#include "handlers/CameraDesign.h"
#include "handlers/ParameterProcedure.h"
#include "handlers/ParameterTable.h"
#include "handlers/line/io/SignalSource.h"

namespace veko::handlers::line {
namespace {

using design::Zo;

constexpr int32_t kInvalid = FG_ERR_INVALID;

// The design's select and invert parameters of a run of modules; module `first + k` is their
// member k.
struct ModuleDesign {
    uint32_t first;
    uint32_t count;
    Zo select;
    Zo invert;
};

// The runs must not overlap, and together they must cover each module number the rows can pass:
// designOf takes the first match and throws for a number outside them all.
constexpr ModuleDesign kModules[] = {
    {lineoutput::Gpo, lineoutput::FrontGpo - lineoutput::Gpo,
     Zo::Trigger_OutputMapping_SelectGPO_Select_SelectSignal_Select,
     Zo::Trigger_OutputMapping_SelectGPO_Select_Polarity_Invert},
    {lineoutput::FrontGpo, lineoutput::SignalAnalyzer - lineoutput::FrontGpo,
     Zo::Trigger_OutputMapping_SelectFrontGPO_Select_SelectSignal_Select,
     Zo::Trigger_OutputMapping_SelectFrontGPO_Select_Polarity_Invert},
    {lineoutput::SignalAnalyzer, lineoutput::CustomSignalEvent - lineoutput::SignalAnalyzer,
     Zo::Trigger_Analyzer_Analyzer_Select_SelectSignal_Select, Zo::Trigger_Analyzer_Analyzer_Select_Polarity_Invert},
    {lineoutput::CustomSignalEvent, lineoutput::Count - lineoutput::CustomSignalEvent,
     Zo::Trigger_Events_SelectCustomSignalEvent_SelectSignal_Select,
     Zo::Trigger_Events_SelectCustomSignalEvent_Polarity_Invert},
    // The design has one per camera, each process reaching its own.
    {kCameraTrigger, 1, Zo::Trigger_OutputMapping_CamTrigger_SelectTrigger_SelectSignal_Select,
     Zo::Trigger_OutputMapping_CamTrigger_SelectTrigger_Polarity_Invert},
};

const ModuleDesign& designOf(uint32_t module) {
    // The first comparison guards the subtraction: for a module below the run's start, module -
    // first would wrap around as unsigned.
    for (const ModuleDesign& run : kModules)
        if (module >= run.first && module - run.first < run.count) return run;
    throw kInvalid;
}

// Returns a reference into the board's own settings, so an assignment through it is seen by every
// camera process.
OutputSetting& shared(const CameraContext& context, uint32_t module) {
    if (module >= context.board.lineOutputs.size()) throw kInvalid;
    return context.board.lineOutputs[module];
}

// The outputs FG_DIGIO_OUTPUT drives, by bit.
constexpr uint32_t kDigitalOutputs[] = {lineoutput::Gpo + 3, lineoutput::Gpo + 7};

constexpr auto kGround = static_cast<uint32_t>(parameters::kSignalGnd);
constexpr auto kSupply = static_cast<uint32_t>(parameters::kSignalVcc);

// A direct set of an output's source parameter, throwing whatever it refuses.
void setOutputSource(CameraContext& context, uint32_t output, uint32_t source) {
    // The source ids of the outputs follow each other in steps of 1, so the output's number serves
    // as the offset from GPO 0. This needs lineoutput::Gpo to be 0.
    const int32_t found = context.table.find(static_cast<int32_t>(parameters::SdkId::FG_TRIGGEROUT_GPO_0_SOURCE) +
                                             static_cast<int32_t>(output));
    if (found < 0) throw kInvalid;
    const TableEntry& entry = context.table.entry(found);
    SetValue value;
    value.integer = static_cast<int32_t>(source);
    // Running the full setter, not setSelectModule alone, takes the value through the output's own
    // row, with its allowed values and its cell.
    runSetter(context, *entry.row, entry.index, value, true);
}

}  // namespace

void setSelectModule(CameraContext& context, uint32_t module, Half half, int32_t value) {
    const ModuleDesign& design = designOf(module);
    const bool isShared = module != kCameraTrigger;
    const SdkParameterCache& cache = context.camera.cache;
    // A copy, so a refused translation or a failed write leaves the shared setting alone. For the
    // camera trigger both halves come from the process's cells.
    OutputSetting wanted =
        isShared ? shared(context, module) : OutputSetting{cache.triggerCameraSource, cache.triggerCameraPolarity};
    (half == Half::Source ? wanted.source : wanted.polarity) = static_cast<uint32_t>(value);
    // Source and polarity are translated together, so a change of either half writes both words
    // again.
    const SignalSelect select = translateSignalSource(
        static_cast<int32_t>(wanted.source), static_cast<int32_t>(wanted.polarity), context.variant.cameraProcesses);
    // Counted from the start of the run: module FrontGpo + 1 is member 1 of the front outputs, and
    // the camera trigger is member 0.
    const auto member = static_cast<int32_t>(module - design.first);
    writeDesignWord(context, design.select, select.select, member);
    writeDesignWord(context, design.invert, select.invert, member);
    if (isShared) shared(context, module) = wanted;
}

void applyAnalyzerClear(CameraContext& context, const SetValue&, uint32_t) {
    writeDesignWord(context, Zo::Trigger_Analyzer_Clear_Value, 1);
    // Without this second write the clear bit would stay set.
    writeDesignWord(context, Zo::Trigger_Analyzer_Clear_Value, 0);
}

void applyDigitalOutput(CameraContext& context, const SetValue& value, uint32_t) {
    if (value.integer < 0) return;  // -1 leaves the outputs as they are routed
    // A value of 2 puts GPO 3 on ground and GPO 7 on supply. If the second setter throws, the
    // first output has already been switched.
    for (size_t bit = 0; bit < std::size(kDigitalOutputs); ++bit)
        setOutputSource(context, kDigitalOutputs[bit], (value.integer >> bit) & 1 ? kSupply : kGround);
}

// Ground on GPO 3 and supply on GPO 7 read back as 2. The answer rests on the shared sources
// alone, so it also follows a source set directly or through another port; polarity plays no part.
void getDigitalOutput(CameraContext& context, void* out, uint32_t, int32_t) {
    int32_t answer = 0;
    for (size_t bit = 0; bit < std::size(kDigitalOutputs); ++bit) {
        const uint32_t source = shared(context, kDigitalOutputs[bit]).source;
        if (source != kGround && source != kSupply) {
            answer = -1;
            break;
        }
        if (source == kSupply) answer |= 1 << bit;
    }
    std::memcpy(out, &answer, sizeof answer);
}

void getPulseCountDifference(CameraContext& context, void* out, uint32_t, int32_t) {
    const int32_t camera = context.camera.index;
    uint64_t bits = 0;
    context.design.readZo(context.design.cell(Zo::Trigger_Analyzer_Difference_Status, camera), &bits,
                          static_cast<uint32_t>(camera), FG_VALUE_TYPE_INT64, true);
    // The design counts in 33 bits, two's complement.
    constexpr uint64_t kSign = uint64_t{1} << 32;
    // Fills bits 32 to 63 when bit 32 is set: 0x1FFFFFFFF becomes -1, while 5 stays 5.
    if ((bits & kSign) != 0) bits |= ~(kSign - 1);
    const auto difference = static_cast<int64_t>(bits);
    std::memcpy(out, &difference, sizeof difference);
}

}  // namespace veko::handlers::line
