/*
 * Builds the ordered list of design-parameter names of a deliverable, with a lookup from kind,
 * camera and index back to a position in it. designParameters picks a rule set by the sensor, and
 * the rule set calls DesignNameBuilder::add once per name; add expands the kind's pattern and
 * files the result in the list's parallel vectors and slot table. The order of the add calls is
 * the order of the cells, so moving a call changes cell numbers. Finished lists stay in static
 * storage, one per variant.
 */
#include "design/DesignParameters.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <mutex>
#include <string_view>

#include "veko/fg_types.h"

namespace veko::design {
namespace {

constexpr int32_t UInt32 = FG_VALUE_TYPE_UINT32;
constexpr int32_t Int32 = FG_VALUE_TYPE_INT32;
constexpr int32_t Int64 = FG_VALUE_TYPE_INT64;
constexpr int32_t UInt64 = FG_VALUE_TYPE_UINT64;
constexpr int32_t Double = FG_VALUE_TYPE_DOUBLE;
constexpr int32_t String = FG_VALUE_TYPE_STRING;
constexpr int32_t ArrayBlock = FG_VALUE_TYPE_ARRAY_BLOCK;

// One array over both tables, so a Zo value indexes it in every deliverable.
constexpr ZoKind kZoKinds[] = {
#define VEKO_ZO_PARAMETER(Id, Scope, Direction, Indexes, ValueType, Pattern) \
    {#Id, ZoScope::Scope, ZoDirection::Direction, Indexes, ValueType, Pattern},
#include "design/AreaScanParameters.def"
#define VEKO_ZO_PARAMETER(Id, Scope, Direction, Indexes, ValueType, Pattern) \
    {#Id, ZoScope::Scope, ZoDirection::Direction, Indexes, ValueType, Pattern},
#include "design/LineScanParameters.def"
};

// Sizes the arrays indexed by VariantId, so Tumbrik has to remain the highest enumerator.
constexpr size_t kVariantCount = static_cast<size_t>(VariantId::Tumbrik) + 1;

// The colour runs fastest and the suffix second: index 1 is G_0 and index 4 is G_1.
constexpr const char* kSixTables[] = {"R_0", "G_0", "B_0", "R_1", "G_1", "B_1"};
constexpr const char* kThreeTables[] = {"R", "G", "B"};

// The index must lie below tables in the cases of 6 and 3. Any other count gives the same name for
// every index.
std::string_view lookupTableName(int32_t tables, int32_t index) {
    if (tables == 6) return kSixTables[index];
    if (tables == 3) return kThreeTables[index];
    return "LookupTable";
}

}  // namespace

std::span<const ZoKind> zoKinds() { return kZoKinds; }
// Works because AreaScanParameters.def is expanded first in kZoKinds; swapping the two includes
// would break this view and the next.
std::span<const ZoKind> areaScanZoKinds() { return std::span(kZoKinds).first(kAreaScanKindCount); }
std::span<const ZoKind> lineScanOnlyZoKinds() { return std::span(kZoKinds).subspan(kAreaScanKindCount); }

// Gives -1 for arguments out of range and for a slot that no add call filled. The camera is
// checked against the deliverable's own count, not kMaxCameras. In a default-constructed list
// kinds_ is empty, so the first test already answers.
int32_t DesignParameterList::cell(uint16_t kind, int32_t camera, int32_t index) const {
    if (kind >= kinds_.size() || camera < 0 || camera >= settings_.cameras) return -1;
    const ZoKind& k = kinds_[kind];
    if (index < 0 || index >= k.indexes) return -1;
    // Comes after the range check, so a camera the deliverable lacks still gives -1 for these
    // kinds. Their cell is looked up under camera 0, and the rule sets have to add it there.
    if (k.scope == ZoScope::Board || k.scope == ZoScope::Trigger) camera = 0;
    // The same formula as in add: with indexes 4, camera 2 and index 3 the slot is the kind's base
    // plus 2 * 4 + 3 = 11.
    return slots_[slotBase_[kind] + static_cast<size_t>(camera) * k.indexes + static_cast<size_t>(index)];
}

// Lays out the slot table before names are added. A kind gets kMaxCameras * indexes slots whatever
// the real camera count, so kinds with 1, 4 and 2 indexes start at slots 0, 4 and 20.
DesignNameBuilder::DesignNameBuilder(std::span<const ZoKind> kinds, const DesignNameSettings& settings) {
    list_.kinds_ = kinds;
    list_.settings_ = settings;
    size_t slots = 0;
    for (const ZoKind& k : kinds) {
        list_.slotBase_.push_back(slots);
        slots += static_cast<size_t>(kMaxCameras) * k.indexes;
    }
    list_.slots_.assign(slots, -1);
}

void DesignNameBuilder::expand(const ZoKind& kind, int32_t camera, int32_t index) {
    const DesignNameSettings& s = list_.settings_;
    const bool banked = s.memoryBanks > 1;
    // Board kinds belong to process 0, and both trigger scopes to the process after the last
    // camera, which is Process2 in a design with two cameras.
    const int32_t process = kind.scope == ZoScope::Camera ? camera : kind.scope == ZoScope::Board ? 0 : s.cameras;
    std::string& name = scratch_;
    name.assign("Device1_Process").append(std::to_string(process)).append("_");
    const std::string_view pattern = kind.pattern;
    for (size_t at = 0; at < pattern.size();) {
        const size_t open = pattern.find('{', at);
        // Take a pattern Cam{c}_Level and camera 1: the first round copies Cam, appends 1 and
        // moves at to 6. The second finds no brace, so open is npos, substr clips the length to
        // what is left, and _Level is copied before the break.
        name.append(pattern.substr(at, open - at));
        if (open == std::string_view::npos) break;
        const size_t close = pattern.find('}', open);
        const std::string_view token = pattern.substr(open + 1, close - open - 1);
        at = close + 1;
        // The bank0 token names bank 0 whatever the index, while bank takes its number from the
        // index: with two banks and index 1 it gives DRAM_A_1_. With one bank both expand to
        // nothing.
        if (token == "c") name += std::to_string(camera);
        else if (token == "i") name += std::to_string(index);
        else if (token == "bank0") name += banked ? "DRAM_A_0_" : "";
        else if (token == "bank") name += banked ? "DRAM_A_" + std::to_string(index) + "_" : "";
        else if (token == "lut") name += lookupTableName(s.lookupTables, index);
        else if (token == "wb") name += s.colour == Colour::Bayer ? "Bayer" : "WhiteBalance";
        else name.append(pattern.substr(open, at - open));  // left visible: a test finds it
    }
}

// Files a name in three places that have to stay in step: names_ and entries_ at the same
// position, and the slot that leads back to it. The camera must be below kMaxCameras and the index
// below the kind's indexes, or the slot belongs to something else. Adding the same triple twice
// lists two names, of which cell finds the later.
void DesignNameBuilder::add(uint16_t kind, int32_t camera, int32_t index) {
    const ZoKind& k = list_.kinds_[kind];
    const int32_t cell = static_cast<int32_t>(list_.names_.size());
    expand(k, camera, index);
    list_.names_.emplace_back(scratch_);  // one allocation, of the name's own size
    list_.entries_.push_back({kind, static_cast<int8_t>(camera), static_cast<uint8_t>(index)});
    list_.slots_[list_.slotBase_[kind] + static_cast<size_t>(camera) * k.indexes + static_cast<size_t>(index)] = cell;
}

// Moves the list out together with its slot tables, so add must not be called on this builder
// afterwards.
DesignParameterList DesignNameBuilder::finish() { return std::move(list_); }

namespace {

// A group listed for camera 0, then camera 1 ..., its members together per camera.
void addPerCamera(DesignNameBuilder& b, int32_t cameras, std::initializer_list<Zo> group, int32_t index = 0) {
    // Two cameras and the group A, B give A0, B0, A1, B1.
    for (int32_t c = 0; c < cameras; ++c)
        for (Zo kind : group) b.add(kind, c, index);
}

// Groups of one name each, one after the other.
void addGroups(DesignNameBuilder& b, int32_t cameras, std::initializer_list<Zo> kinds) {
    // With one kind per call the cameras run fastest: the kinds A, B give A0, A1, B0, B1.
    for (Zo kind : kinds) addPerCamera(b, cameras, {kind});
}

void addEach(DesignNameBuilder& b, std::initializer_list<Zo> group, int32_t camera = 0) {
    for (Zo kind : group) b.add(kind, camera);
}

// The start of a camera's image path, the same in both sensor types up to the lookup tables.
void addImagePathHead(DesignNameBuilder& b, const DesignNameSettings& s, int32_t c, bool yOffset) {
    addEach(b, {Zo::Buffer_0_SensorWidth, Zo::Buffer_0_SensorHeight, Zo::Buffer_0_XMirror, Zo::Buffer_0_YMirror,
                Zo::Buffer_0_PixelFormat, Zo::Buffer_0_XLength, Zo::Buffer_0_XOffset, Zo::Buffer_0_YLength},
            c);
    if (yOffset) b.add(Zo::Buffer_0_YOffset, c);
    addEach(b, {Zo::Buffer_0_DRAM_RamAddressWidth, Zo::Buffer_0_DRAM_RamDataWidth,
                Zo::OutputFormat_DynamicShift_Shift_Value, Zo::CameraSimulator_Size_ImageWidth,
                Zo::CameraSimulator_LineGap_Number, Zo::CameraSimulator_Size_ImageHeight,
                Zo::CameraSimulator_FrameGap_Number, Zo::CameraSimulator_PixelFrequency_ActivePixel_Number,
                Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth},
            c);
    // A camera's tables stay together: three tables and two cameras give three names in each
    // camera's block, six in all. The count must not exceed the indexes of this kind.
    for (int32_t t = 0; t < s.lookupTables; ++t) b.add(Zo::LookupTable_LUTcontent, c, t);
}

// Applet properties and board status, once, in process 0.
void addBoardNames(DesignNameBuilder& b) {
    // The camera stays at its default 0, so these 14 names appear once however many cameras there
    // are.
    addEach(b, {Zo::AppletProperties_AppletUid, Zo::AppletProperties_BuildTime, Zo::BoardStatus_FpgaTemperature,
                Zo::BoardStatus_FpgaVccInt, Zo::BoardStatus_FpgaVccAux, Zo::BoardStatus_FpgaVccBram,
                Zo::BoardStatus_PcieCurrentLinkWidth, Zo::BoardStatus_PcieCurrentLinkSpeed,
                Zo::BoardStatus_PcieLinkGen2Capable, Zo::BoardStatus_PcieLinkPartnerGen2Capable,
                Zo::BoardStatus_PcieTrainedPayloadSize, Zo::BoardStatus_ExtensionConnectorPresent,
                Zo::BoardStatus_AlternativeBoardDetection, Zo::BoardStatus_FpgaDNA});
}

// The camera settings both sensor types share, from the camera link to the image selector.
void addCameraSettingsHead(DesignNameBuilder& b, const DesignNameSettings& s) {
    // Adds 15 names per camera plus one fill level per memory bank, so two cameras with two banks
    // make 34. Exchanging addGroups and addPerCamera for a group would keep the set of names but
    // renumber its cells.
    const int32_t n = s.cameras;
    addGroups(b, n, {Zo::Camera_Camera_TxTriggerPacketMode, Zo::Buffer_0_LinkPixelSpace_Parallelism});
    for (int32_t c = 0; c < n; ++c) {
        b.add(Zo::Overflow_OverflowOccurred, c);
        // Fill levels follow their own camera's overflow name: with two banks, camera 0 gets
        // overflow, bank 0 and bank 1 before camera 1 starts.
        for (int32_t bank = 0; bank < s.memoryBanks; ++bank) b.add(Zo::Buffer_0_DRAM_FillLevel, c, bank);
    }
    addGroups(b, n, {Zo::OutputFormat_FG_FORMAT_SelectSource, Zo::CameraSimulator_Enable_SelectSource});
    addPerCamera(b, n, {Zo::CameraSimulator_EnableX_Enable_Value, Zo::CameraSimulator_Y_Divisor});
    addGroups(b, n, {Zo::CameraSimulator_Offset_Value, Zo::CameraSimulator_Frame_Divisor,
                     Zo::CameraSimulator_ControlPixelClock_Mode, Zo::CameraSimulator_PixelFrequency_RepeatPat_Divisor});
    addPerCamera(b, n, {Zo::CameraSimulator_TriggerValve_FreeRun_Select, Zo::CameraSimulator_TriggerValve_TriggerValve_Mode});
    addGroups(b, n, {Zo::ImageSelector_FG_IMG_SELECT_PERIOD_Divisor, Zo::ImageSelector_FG_IMG_SELECT_PHASE_Number});
}

// White balance: green, red, blue in Bayer designs; red, blue, green in RGB designs.
void addWhiteBalance(DesignNameBuilder& b, const DesignNameSettings& s) {
    // Gray designs match neither branch and get no coefficients, so cell answers -1 for these
    // kinds.
    if (s.colour == Colour::Bayer)
        addGroups(b, s.cameras, {Zo::White_GreenCoefficient, Zo::White_RedCoefficient, Zo::White_BlueCoefficient});
    else if (s.colour == Colour::Rgb)
        addGroups(b, s.cameras, {Zo::White_RedCoefficient, Zo::White_BlueCoefficient, Zo::White_GreenCoefficient});
}

void addLutEnable(DesignNameBuilder& b, const DesignNameSettings& s) {
    // The flag is independent of lookupTables, so table contents can be listed without an enable
    // name.
    if (s.lutEnable) addPerCamera(b, s.cameras, {Zo::LookupTable_EnableLUT_Value});
}

}  // namespace

// Runs four stages, A to D, whose order fixes the cell numbers. Stage A finishes one camera before
// it starts the next, whereas C and D go through the cameras anew for each per-camera group.
void addAreaScanNames(DesignNameBuilder& b, const DesignNameSettings& s) {
    const int32_t n = s.cameras;
    const auto perCamera = [&](std::initializer_list<Zo> group, int32_t index = 0) {
        addPerCamera(b, n, group, index);
    };
    const auto each = [&](std::initializer_list<Zo> group, int32_t camera) { addEach(b, group, camera); };

    // A: each camera's image path, then its trigger basics.
    for (int32_t c = 0; c < n; ++c) {
        addImagePathHead(b, s, c, true);
        if (s.colour == Colour::Bayer) each({Zo::Bayer_White_BayerInit, Zo::Bayer_Bayer_BayerInit}, c);
        b.add(Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode, c);
        // Camera 0 gets no such name, so cell answers -1 for it, and a design with one camera has
        // none at all.
        if (c > 0) b.add(Zo::Trigger_TriggerCam_Synchronize_SlaveMode_Select, c);
        each({Zo::Trigger_TriggerCam_TriggerMode_SelectExternal_Select,
              Zo::Trigger_TriggerCam_PulseFormGenerators_Enable_Select,
              Zo::Trigger_Monitoring_CheckForMissingFrame_Cam_ResetMissing_Mode,
              Zo::Trigger_TriggerCam_Generators_ClearQueuePulse_Mode, Zo::Trigger_TriggerCam_Generators_EnableQueue_Select,
              Zo::Trigger_TriggerCam_Downscale_Clear_Mode, Zo::Trigger_TriggerCam_Generators_ClearDownscale_Mode},
             c);
    }

    // B: applet properties and board status, once.
    addBoardNames(b);

    // C: camera settings, group by group; the lookup-table enable before the white balance.
    addCameraSettingsHead(b, s);
    addLutEnable(b, s);
    addWhiteBalance(b, s);

    // D: the trigger unit.
    perCamera({Zo::Trigger_TriggerCam_Generators_Generator_MinimumPeriod_Number});
    b.add(Zo::Trigger_Monitoring_ReadQueueStatus_Status);
    perCamera({Zo::Trigger_Monitoring_ClearOverrideCam_Mode});
    each({Zo::Trigger_TriggerInput_Debounce8_Prescale_Period, Zo::Trigger_TriggerInput_InputStatus_Status,
          Zo::Trigger_TriggerInput_InputStatusFrontGPI_Status},
         0);
    // A call per kind lets the cells run through the cameras before the next kind starts, unlike
    // the pairs passed in one call further down.
    for (Zo kind : {Zo::Trigger_TriggerCam_InputSelect_Select_Value, Zo::Trigger_TriggerCam_InputSelect_Polarity_Invert,
                    Zo::Trigger_TriggerCam_Downscale_Downscale_Downscale,
                    Zo::Trigger_TriggerCam_Downscale_Downscale_SelectedPulse,
                    Zo::Trigger_TriggerCam_TriggerMode_SoftwareTrigger_Mode})
        perCamera({kind});
    perCamera({Zo::Trigger_TriggerCam_Generators_Generator_MaximumReached_Status,
               Zo::Trigger_TriggerCam_Generators_QueueValue_Status});
    for (Zo kind : {Zo::Trigger_TriggerCam_StatisticsSelect_Select_Value,
                    Zo::Trigger_TriggerCam_StatisticsSelect_Polarity_Invert,
                    Zo::Trigger_TriggerCam_InputStatistics_ReadPulses_Status,
                    Zo::Trigger_TriggerCam_InputStatistics_ClearPulses_Mode,
                    Zo::Trigger_TriggerCam_InputStatistics_ReadPeriod_Status,
                    Zo::Trigger_TriggerCam_InputStatistics_ReadMax_Status,
                    Zo::Trigger_TriggerCam_InputStatistics_ReadMin_Status,
                    Zo::Trigger_TriggerCam_InputStatistics_ClearMinMax_Value})
        perCamera({kind});
    perCamera({Zo::Trigger_TriggerCam_Generators_Sequence_Downscale,
               Zo::Trigger_TriggerCam_Generators_Sequence_SelectedPulse});
    perCamera({Zo::Trigger_TriggerCam_Generators_Queue_QueueFullValue_Number,
               Zo::Trigger_TriggerCam_Generators_Queue_QueueEnabled_Select});
    perCamera({Zo::Trigger_TriggerCam_Hysteresis_OnLevel_Number});
    perCamera({Zo::Trigger_TriggerCam_Hysteresis_OffLevel_Number});
    // Nests generator, then item, then camera: two cameras give 4 * 4 * 2 = 32 names, starting
    // with generator 0's downscale for cameras 0 and 1. The bound has to fit the indexes of these
    // kinds, because add computes slots from that number.
    for (int32_t g = 0; g < 4; ++g)
        for (Zo item : {Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Downscale_Downscale,
                        Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Downscale_SelectedPulse,
                        Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Delay_Delay_Width,
                        Zo::Trigger_TriggerCam_PulseFormGenerators_PulseFormGenerator_Width_Width})
            perCamera({item}, g);
    perCamera({Zo::Trigger_TriggerOutput_CameraControl_SelectTrigger_Select_Select_Value,
               Zo::Trigger_TriggerOutput_CameraControl_SelectTrigger_Polarity_Invert});
    for (int32_t sel = 0; sel < 8; ++sel)
        perCamera({Zo::Trigger_TriggerOutput_CameraControl_Select_Select_Select_Value,
                   Zo::Trigger_TriggerOutput_CameraControl_Select_Polarity_Invert},
                  sel);
    // There is no camera loop here: the 16 names are filed under camera 0, select and polarity
    // alternating.
    for (int32_t sel = 0; sel < 8; ++sel) {
        b.add(Zo::Trigger_TriggerOutput_SelectOutput_Select_Select_Select_Value, 0, sel);
        b.add(Zo::Trigger_TriggerOutput_SelectOutput_Select_Polarity_Invert, 0, sel);
    }
    for (int32_t sel = 0; sel < 2; ++sel) {
        b.add(Zo::Trigger_TriggerOutput_SelectFrontOutput_Select_Select_Select_Value, 0, sel);
        b.add(Zo::Trigger_TriggerOutput_SelectFrontOutput_Select_Polarity_Invert, 0, sel);
    }
    for (Zo kind : {Zo::Trigger_TriggerCam_OutputStatistics_Select_Select,
                    Zo::Trigger_TriggerCam_OutputStatistics_ReadPulses_Status,
                    Zo::Trigger_TriggerCam_OutputStatistics_ClearPulses_Mode, Zo::Trigger_Monitoring_ClearMissingFrame_Cam_Mode,
                    Zo::Trigger_TriggerCam_OutputEvent_Select_Select})
        perCamera({kind});
}

// Shares its helpers for image path, board names and camera settings with the area-scan rule set,
// so a change in one of them renumbers the cells of both sensor types. The trigger names are its
// own.
void addLineScanNames(DesignNameBuilder& b, const DesignNameSettings& s) {
    const int32_t n = s.cameras;

    // 1: each camera's image path.
    for (int32_t c = 0; c < n; ++c) {
        addImagePathHead(b, s, c, false);
        addEach(b, {Zo::Trigger_Trigger_YOffset, Zo::Trigger_Trigger_YLength, Zo::ImageHeight_ImageHeight}, c);
    }

    // 2: applet properties and board status, once.
    addBoardNames(b);

    // 3: camera settings, group by group; the white balance before the lookup-table enable.
    addCameraSettingsHead(b, s);
    addWhiteBalance(b, s);
    addLutEnable(b, s);
    addGroups(b, n, {Zo::Trigger_Trigger_LineTriggerMode, Zo::Trigger_Trigger_ExsyncEnable});
    addPerCamera(b, n, {Zo::Trigger_Trigger_LineTrgInSourceA, Zo::Trigger_InputSignal_LineTrgInSourceA_Input_Select});
    addGroups(b, n, {Zo::Trigger_Trigger_LineTrgInPolarity});
    // The one trigger-process name of this run follows camera 0's debouncing time.
    for (int32_t c = 0; c < n; ++c) {
        // Two cameras give debouncing time 0, prescaler, debouncing time 1, an order that a plain
        // addGroups call could not produce.
        b.add(Zo::Trigger_Trigger_LineTrgDebouncingTime, c);
        if (c == 0) b.add(Zo::Trigger_Inputs_Debounce8_Prescale_Period);
    }
    addGroups(b, n, {Zo::Trigger_Trigger_LineTrgDownscaler, Zo::Trigger_Trigger_LineTrgPhase,
                     Zo::Trigger_Trigger_EncoderABMode});
    addPerCamera(b, n, {Zo::Trigger_Trigger_LineTrgInSourceB, Zo::Trigger_InputSignal_LineTrgInSourceB_Input_Select});
    addGroups(b, n, {Zo::Trigger_Trigger_EncoderABLead, Zo::Trigger_Trigger_EncoderCompensation,
                     Zo::Trigger_Trigger_EncoderCompensationCount, Zo::Trigger_Trigger_ExsyncPeriod,
                     Zo::Trigger_Trigger_ExsyncExposure, Zo::Trigger_Trigger_ExsyncPolarity,
                     Zo::Trigger_Trigger_Exsync2Delay});
    addPerCamera(b, n, {Zo::Trigger_Trigger_ImgTriggerMode, Zo::Trigger_Trigger_MaxGatedHeight});
    addGroups(b, n, {Zo::Trigger_Trigger_ImgTriggerEnable, Zo::Trigger_Trigger_FlashEnable,
                     Zo::Trigger_Trigger_ImgTrgIsBusy});
    addPerCamera(b, n, {Zo::Trigger_Trigger_ImgTrgInSource, Zo::Trigger_InputSignal_ImgTrgInSource_Input_Select});
    addGroups(b, n, {Zo::Trigger_Trigger_ImgTrgInPolarity, Zo::Trigger_Trigger_ImgTrgDelay,
                     Zo::Trigger_Trigger_ImgTrgDebouncingTime, Zo::Trigger_Trigger_FlashPolarity,
                     Zo::Trigger_Trigger_FlashDelay, Zo::Trigger_Trigger_SoftwareTrgPulse,
                     Zo::Trigger_Trigger_SoftwareTrgInput});

    // 4: the trigger process, 2N + 39 names.
    addPerCamera(b, n, {Zo::Trigger_OutputMapping_CamTrigger_SelectTrigger_SelectSignal_Select,
                        Zo::Trigger_OutputMapping_CamTrigger_SelectTrigger_Polarity_Invert});
    // Indexed kinds of the trigger process: index after index, the kinds side by side.
    const auto byIndex = [&](std::initializer_list<Zo> kinds) {
        // The first kind's indexes sets the loop for the whole group, so kinds listed together
        // need equal index counts, and the list must not be empty. Kinds A, B with two indexes
        // give A0, B0, A1, B1.
        for (int32_t i = 0; i < kZoKinds[static_cast<size_t>(*kinds.begin())].indexes; ++i)
            for (Zo kind : kinds) b.add(kind, 0, i);
    };
    byIndex({Zo::Trigger_OutputMapping_SelectGPO_Select_SelectSignal_Select,
             Zo::Trigger_OutputMapping_SelectGPO_Select_Polarity_Invert});
    byIndex({Zo::Trigger_OutputMapping_SelectFrontGPO_Select_SelectSignal_Select,
             Zo::Trigger_OutputMapping_SelectFrontGPO_Select_Polarity_Invert});
    b.add(Zo::Trigger_Inputs_InputStatus_Status);
    byIndex({Zo::Trigger_Analyzer_Analyzer_Select_SelectSignal_Select, Zo::Trigger_Analyzer_Analyzer_Select_Polarity_Invert,
             Zo::Trigger_Analyzer_Analyzer_PeriodCurrent, Zo::Trigger_Analyzer_Analyzer_PeriodMax,
             Zo::Trigger_Analyzer_Analyzer_PeriodMin, Zo::Trigger_Analyzer_Analyzer_PulseCountSignal_Status});
    addEach(b, {Zo::Trigger_Analyzer_Difference_Status, Zo::Trigger_Analyzer_Clear_Value});
    byIndex({Zo::Trigger_Events_SelectCustomSignalEvent_SelectSignal_Select,
             Zo::Trigger_Events_SelectCustomSignalEvent_Polarity_Invert});
}

// Relies on the area-scan kinds coming first in Zo, so one comparison settles the kinds of the
// line scan alone; the four shared kinds lie below that border and are tested by name. A value
// past the table is refused first, since it would otherwise pass the comparison.
bool isLineScanAccessorKind(uint16_t kind) {
    if (kind >= std::size(kZoKinds)) return false;
    if (kind >= kAreaScanKindCount) return true;
    for (Zo shared : {Zo::LookupTable_LUTcontent, Zo::White_RedCoefficient, Zo::White_BlueCoefficient,
                      Zo::White_GreenCoefficient})
        if (kind == static_cast<uint16_t>(shared)) return true;
    return false;
}

// The table is filled from allVariants on the first call, and initialization of a local static is
// thread-safe. The pointer returned refers into that table, so the caller doesn't own it.
const DesignNameSettings* designNameSettings(VariantId id) {
    static const auto settings = [] {
        std::array<DesignNameSettings, kVariantCount> all{};
        // The braces fill DesignNameSettings by position, so the values must follow its field
        // order: cameras, colour, lookupTables, memoryBanks, lutEnable.
        for (const VariantDescriptor& v : allVariants())
            all[static_cast<size_t>(v.id)] = {v.cameraProcesses, v.colour, v.lut.contents, v.memoryBanks,
                                              v.lut.hasEnable};
        return all;
    }();
    const auto index = static_cast<size_t>(id);
    // An id in range but without a record still has an entry holding the defaults, one gray
    // camera, so findVariant has to decide whether it counts.
    return index < settings.size() && findVariant(id) != nullptr ? &settings[index] : nullptr;
}

const DesignParameterList& designParameters(VariantId id) {
    // Each list is built on its first use only: a plug-in needs just its own.
    static std::array<std::once_flag, kVariantCount> built;
    static std::array<DesignParameterList, kVariantCount> lists;
    const VariantDescriptor* v = findVariant(id);
    const auto index = static_cast<size_t>(id);
    if (v == nullptr || index >= lists.size()) return noDesignParameters();
    // Threads asking for the same id wait until its list is complete, while other ids have flags
    // of their own. If building throws, the flag stays unset and the next call tries again.
    std::call_once(built[index], [&] {
        // Not null here: the checks above are the same two that designNameSettings makes.
        const DesignNameSettings& s = *designNameSettings(id);
        // The list keeps a span over kZoKinds, not a copy, which works because that table has
        // static storage.
        DesignNameBuilder builder(kZoKinds, s);
        if (v->sensor == Sensor::Line) addLineScanNames(builder, s);
        else addAreaScanNames(builder, s);
        lists[index] = builder.finish();
    });
    return lists[index];
}

// Gives designParameters something to return for an unknown id, so its callers get a list of size
// 0 and need no null check.
const DesignParameterList& noDesignParameters() {
    static const DesignParameterList empty;
    return empty;
}

// Searches ten kinds in a row; DesignState::prepare asks once per cell and stores the answers, so
// writes don't repeat the search. A kind missing here is written as an ordinary setting.
bool firesCommand(Zo kind) {
    constexpr Zo kCommands[] = {
        Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode,
        Zo::Trigger_Monitoring_CheckForMissingFrame_Cam_ResetMissing_Mode,
        Zo::Trigger_TriggerCam_Generators_ClearQueuePulse_Mode,
        Zo::Trigger_TriggerCam_Downscale_Clear_Mode,
        Zo::Trigger_TriggerCam_Generators_ClearDownscale_Mode,
        Zo::Trigger_Monitoring_ClearOverrideCam_Mode,
        Zo::Trigger_TriggerCam_TriggerMode_SoftwareTrigger_Mode,
        Zo::Trigger_TriggerCam_InputStatistics_ClearPulses_Mode,
        Zo::Trigger_TriggerCam_OutputStatistics_ClearPulses_Mode,
        Zo::Trigger_Monitoring_ClearMissingFrame_Cam_Mode,
    };
    return std::find(std::begin(kCommands), std::end(kCommands), kind) != std::end(kCommands);
}

}  // namespace veko::design
