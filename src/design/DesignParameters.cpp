#include "design/DesignParameters.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "veko/fg_types.h"

namespace veko::design {
namespace {

constexpr int32_t UInt32 = FG_VALUE_TYPE_UINT32;
constexpr int32_t Int32 = FG_VALUE_TYPE_INT32;
constexpr int32_t UInt64 = FG_VALUE_TYPE_UINT64;
constexpr int32_t Double = FG_VALUE_TYPE_DOUBLE;
constexpr int32_t String = FG_VALUE_TYPE_STRING;
constexpr int32_t ArrayBlock = FG_VALUE_TYPE_ARRAY_BLOCK;

constexpr ZoKind kAreaScanKinds[] = {
#define VEKO_ZO_PARAMETER(Id, Scope, Direction, Indexes, ValueType, Pattern) \
    {#Id, ZoScope::Scope, ZoDirection::Direction, Indexes, ValueType, Pattern},
#include "design/AreaScanParameters.def"
};

// Area-scan deliverables come first in VariantId order.
constexpr size_t kAreaScanCount = 9;

constexpr const char* kSixTables[] = {"R_0", "G_0", "B_0", "R_1", "G_1", "B_1"};
constexpr const char* kThreeTables[] = {"R", "G", "B"};

std::string_view lookupTableName(int32_t tables, int32_t index) {
    if (tables == 6) return kSixTables[index];
    if (tables == 3) return kThreeTables[index];
    return "LookupTable";
}

}  // namespace

std::span<const ZoKind> areaScanZoKinds() { return kAreaScanKinds; }

int32_t DesignParameterList::cell(uint16_t kind, int32_t camera, int32_t index) const {
    if (kind >= kinds_.size() || camera < 0 || camera >= settings_.cameras) return -1;
    const ZoKind& k = kinds_[kind];
    if (index < 0 || index >= k.indexes) return -1;
    if (k.scope == ZoScope::Board || k.scope == ZoScope::Trigger) camera = 0;
    return slots_[slotBase_[kind] + static_cast<size_t>(camera) * k.indexes + static_cast<size_t>(index)];
}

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

std::string DesignNameBuilder::expand(const ZoKind& kind, int32_t camera, int32_t index) const {
    const DesignNameSettings& s = list_.settings_;
    const bool banked = s.memoryBanks > 1;
    const int32_t process = kind.scope == ZoScope::Camera ? camera : kind.scope == ZoScope::Board ? 0 : s.cameras;
    std::string name = "Device1_Process" + std::to_string(process) + "_";
    const std::string_view pattern = kind.pattern;
    for (size_t at = 0; at < pattern.size();) {
        const size_t open = pattern.find('{', at);
        name.append(pattern.substr(at, open - at));
        if (open == std::string_view::npos) break;
        const size_t close = pattern.find('}', open);
        const std::string_view token = pattern.substr(open + 1, close - open - 1);
        at = close + 1;
        if (token == "c") name += std::to_string(camera);
        else if (token == "i") name += std::to_string(index);
        else if (token == "bank0") name += banked ? "DRAM_A_0_" : "";
        else if (token == "bank") name += banked ? "DRAM_A_" + std::to_string(index) + "_" : "";
        else if (token == "lut") name += lookupTableName(s.lookupTables, index);
        else if (token == "wb") name += s.colour == Colour::Bayer ? "Bayer" : "WhiteBalance";
        else name.append(pattern.substr(open, at - open));  // left visible: a test finds it
    }
    return name;
}

void DesignNameBuilder::add(uint16_t kind, int32_t camera, int32_t index) {
    const ZoKind& k = list_.kinds_[kind];
    const int32_t cell = static_cast<int32_t>(list_.names_.size());
    list_.names_.push_back(expand(k, camera, index));
    list_.entries_.push_back({kind, static_cast<int8_t>(camera), static_cast<uint8_t>(index)});
    list_.slots_[list_.slotBase_[kind] + static_cast<size_t>(camera) * k.indexes + static_cast<size_t>(index)] = cell;
}

DesignParameterList DesignNameBuilder::finish() { return std::move(list_); }

void addAreaScanNames(DesignNameBuilder& b, const DesignNameSettings& s) {
    const int32_t n = s.cameras;
    // A group listed for camera 0, then camera 1 ..., its members together per camera.
    const auto perCamera = [&](std::initializer_list<Zo> group, int32_t index = 0) {
        for (int32_t c = 0; c < n; ++c)
            for (Zo kind : group) b.add(kind, c, index);
    };
    const auto each = [&](std::initializer_list<Zo> group, int32_t camera) {
        for (Zo kind : group) b.add(kind, camera);
    };

    // A: each camera's image path, then its trigger basics.
    for (int32_t c = 0; c < n; ++c) {
        each({Zo::Buffer_0_SensorWidth, Zo::Buffer_0_SensorHeight, Zo::Buffer_0_XMirror, Zo::Buffer_0_YMirror,
              Zo::Buffer_0_PixelFormat, Zo::Buffer_0_XLength, Zo::Buffer_0_XOffset, Zo::Buffer_0_YLength,
              Zo::Buffer_0_YOffset, Zo::Buffer_0_DRAM_RamAddressWidth, Zo::Buffer_0_DRAM_RamDataWidth,
              Zo::OutputFormat_DynamicShift_Shift_Value, Zo::CameraSimulator_Size_ImageWidth,
              Zo::CameraSimulator_LineGap_Number, Zo::CameraSimulator_Size_ImageHeight,
              Zo::CameraSimulator_FrameGap_Number, Zo::CameraSimulator_PixelFrequency_ActivePixel_Number,
              Zo::CameraSimulator_PixelFrequency_SequenceLength_ImageWidth},
             c);
        for (int32_t t = 0; t < s.lookupTables; ++t) b.add(Zo::LookupTable_LUTcontent, c, t);
        if (s.colour == Colour::Bayer) each({Zo::Bayer_White_BayerInit, Zo::Bayer_Bayer_BayerInit}, c);
        b.add(Zo::Trigger_TriggerCam_PulseFormGenerators_Clear_Mode, c);
        if (c > 0) b.add(Zo::Trigger_TriggerCam_Synchronize_SlaveMode_Select, c);
        each({Zo::Trigger_TriggerCam_TriggerMode_SelectExternal_Select,
              Zo::Trigger_TriggerCam_PulseFormGenerators_Enable_Select,
              Zo::Trigger_Monitoring_CheckForMissingFrame_Cam_ResetMissing_Mode,
              Zo::Trigger_TriggerCam_Generators_ClearQueuePulse_Mode, Zo::Trigger_TriggerCam_Generators_EnableQueue_Select,
              Zo::Trigger_TriggerCam_Downscale_Clear_Mode, Zo::Trigger_TriggerCam_Generators_ClearDownscale_Mode},
             c);
    }

    // B: applet properties and board status, once.
    each({Zo::AppletProperties_AppletUid, Zo::AppletProperties_BuildTime, Zo::BoardStatus_FpgaTemperature,
          Zo::BoardStatus_FpgaVccInt, Zo::BoardStatus_FpgaVccAux, Zo::BoardStatus_FpgaVccBram,
          Zo::BoardStatus_PcieCurrentLinkWidth, Zo::BoardStatus_PcieCurrentLinkSpeed,
          Zo::BoardStatus_PcieLinkGen2Capable, Zo::BoardStatus_PcieLinkPartnerGen2Capable,
          Zo::BoardStatus_PcieTrainedPayloadSize, Zo::BoardStatus_ExtensionConnectorPresent,
          Zo::BoardStatus_AlternativeBoardDetection, Zo::BoardStatus_FpgaDNA},
         0);

    // C: camera settings, group by group.
    perCamera({Zo::Camera_Camera_TxTriggerPacketMode});
    perCamera({Zo::Buffer_0_LinkPixelSpace_Parallelism});
    for (int32_t c = 0; c < n; ++c) {
        b.add(Zo::Overflow_OverflowOccurred, c);
        for (int32_t bank = 0; bank < s.memoryBanks; ++bank) b.add(Zo::Buffer_0_DRAM_FillLevel, c, bank);
    }
    perCamera({Zo::OutputFormat_FG_FORMAT_SelectSource});
    perCamera({Zo::CameraSimulator_Enable_SelectSource});
    perCamera({Zo::CameraSimulator_EnableX_Enable_Value, Zo::CameraSimulator_Y_Divisor});
    perCamera({Zo::CameraSimulator_Offset_Value});
    perCamera({Zo::CameraSimulator_Frame_Divisor});
    perCamera({Zo::CameraSimulator_ControlPixelClock_Mode});
    perCamera({Zo::CameraSimulator_PixelFrequency_RepeatPat_Divisor});
    perCamera({Zo::CameraSimulator_TriggerValve_FreeRun_Select, Zo::CameraSimulator_TriggerValve_TriggerValve_Mode});
    perCamera({Zo::ImageSelector_FG_IMG_SELECT_PERIOD_Divisor});
    perCamera({Zo::ImageSelector_FG_IMG_SELECT_PHASE_Number});
    if (s.lutEnable) perCamera({Zo::LookupTable_EnableLUT_Value});
    if (s.colour == Colour::Bayer) {
        perCamera({Zo::White_GreenCoefficient});
        perCamera({Zo::White_RedCoefficient});
        perCamera({Zo::White_BlueCoefficient});
    } else if (s.colour == Colour::Rgb) {
        perCamera({Zo::White_RedCoefficient});
        perCamera({Zo::White_BlueCoefficient});
        perCamera({Zo::White_GreenCoefficient});
    }

    // D: the trigger unit.
    perCamera({Zo::Trigger_TriggerCam_Generators_Generator_MinimumPeriod_Number});
    b.add(Zo::Trigger_Monitoring_ReadQueueStatus_Status);
    perCamera({Zo::Trigger_Monitoring_ClearOverrideCam_Mode});
    each({Zo::Trigger_TriggerInput_Debounce8_Prescale_Period, Zo::Trigger_TriggerInput_InputStatus_Status,
          Zo::Trigger_TriggerInput_InputStatusFrontGPI_Status},
         0);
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

const DesignNameSettings* areaScanNameSettings(VariantId id) {
    static const auto settings = [] {
        std::array<DesignNameSettings, kAreaScanCount> all{};
        for (const VariantDescriptor& v : areaScanVariants())
            all[static_cast<size_t>(v.id)] = {v.cameraProcesses, v.colour, v.lut.contents, v.memoryBanks,
                                              v.lut.hasEnable};
        return all;
    }();
    const auto index = static_cast<size_t>(id);
    return index < settings.size() ? &settings[index] : nullptr;
}

const DesignParameterList& areaScanDesignParameters(VariantId id) {
    static const auto lists = [] {
        std::array<DesignParameterList, kAreaScanCount> all;
        for (const VariantDescriptor& v : areaScanVariants()) {
            const DesignNameSettings& s = *areaScanNameSettings(v.id);
            DesignNameBuilder builder(kAreaScanKinds, s);
            addAreaScanNames(builder, s);
            all[static_cast<size_t>(v.id)] = builder.finish();
        }
        return all;
    }();
    const auto index = static_cast<size_t>(id);
    return index < lists.size() ? lists[index] : noDesignParameters();
}

const DesignParameterList& noDesignParameters() {
    static const DesignParameterList empty;
    return empty;
}

}  // namespace veko::design
