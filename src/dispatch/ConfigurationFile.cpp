#include "dispatch/ConfigurationFile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "handlers/ParameterProcedure.h"
#include "handlers/SdkParameterCache.h"
#include "handlers/area/trigger/TriggerTiming.h"
#include "handlers/simulator/SimulatorOperations.h"
#include "logging/Logger.h"
#include "services/ConfigFileParser.h"

namespace veko::dispatch {
namespace {

using handlers::CameraContext;
using handlers::ParameterRow;
using handlers::SetValue;
using handlers::ValueForm;
using parameters::SdkId;

// The key order of a port section; the white-balance gains come in the colour's own order,
// and a key the deliverable lacks is left out.
constexpr SdkId kKeyOrder[] = {
    SdkId::FG_TIMEOUT, SdkId::FG_PIXELFORMAT, SdkId::FG_CXP_TRIGGER_PACKET_MODE, SdkId::FG_DEBUGSOURCE,
    SdkId::FG_DEBUGINENABLE, SdkId::FG_DEBUGFILE, SdkId::FG_DEBUGOUTENABLE, SdkId::FG_VANTAGEPOINT,
    SdkId::FG_SENSORWIDTH, SdkId::FG_SENSORHEIGHT, SdkId::FG_WIDTH, SdkId::FG_HEIGHT, SdkId::FG_XOFFSET,
    SdkId::FG_YOFFSET, SdkId::FG_FORMAT, SdkId::FG_BITALIGNMENT, SdkId::FG_CUSTOM_BIT_SHIFT_RIGHT,
    SdkId::FG_CAMERASIMULATOR_ENABLE, SdkId::FG_CAMERASIMULATOR_WIDTH, SdkId::FG_CAMERASIMULATOR_LINE_GAP,
    SdkId::FG_CAMERASIMULATOR_HEIGHT, SdkId::FG_CAMERASIMULATOR_FRAME_GAP, SdkId::FG_CAMERASIMULATOR_PATTERN,
    SdkId::FG_CAMERASIMULATOR_PATTERN_OFFSET, SdkId::FG_CAMERASIMULATOR_ROLL, SdkId::FG_CAMERASIMULATOR_SELECT_MODE,
    SdkId::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, SdkId::FG_CAMERASIMULATOR_LINERATE,
    SdkId::FG_CAMERASIMULATOR_FRAMERATE, SdkId::FG_CAMERASIMULATOR_TRIGGER_MODE, SdkId::FG_CAMERASIMULATOR_ACTIVE,
    SdkId::FG_CAMERASIMULATOR_PASSIVE, SdkId::FG_IMG_SELECT_PERIOD, SdkId::FG_IMG_SELECT, SdkId::FG_LUT_ENABLE,
    SdkId::FG_LUT_TYPE, SdkId::FG_LUT_CUSTOM_FILE, SdkId::FG_PROCESSING_OFFSET, SdkId::FG_PROCESSING_GAIN,
    SdkId::FG_PROCESSING_GAMMA, SdkId::FG_PROCESSING_INVERT, SdkId::FG_SCALINGFACTOR_GREEN,
    SdkId::FG_SCALINGFACTOR_RED, SdkId::FG_SCALINGFACTOR_BLUE, SdkId::FG_AREATRIGGERMODE, SdkId::FG_TRIGGERSTATE,
    SdkId::FG_TRIGGER_FRAMESPERSECOND, SdkId::FG_TRIGGERIN_DEBOUNCE, SdkId::FG_TRIGGERIN_SRC,
    SdkId::FG_TRIGGERIN_POLARITY, SdkId::FG_TRIGGERIN_DOWNSCALE, SdkId::FG_TRIGGERIN_DOWNSCALE_PHASE,
    SdkId::FG_TRIGGERIN_STATS_SOURCE, SdkId::FG_TRIGGERIN_STATS_POLARITY, SdkId::FG_TRIGGER_MULTIPLY_PULSES,
    SdkId::FG_TRIGGERQUEUE_MODE, SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD,
    SdkId::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD,
    SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE,
    SdkId::FG_TRIGGER_PULSEFORMGEN0_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN0_WIDTH,
    SdkId::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, SdkId::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE,
    SdkId::FG_TRIGGER_PULSEFORMGEN1_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN1_WIDTH,
    SdkId::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE, SdkId::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE,
    SdkId::FG_TRIGGER_PULSEFORMGEN2_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN2_WIDTH,
    SdkId::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE, SdkId::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE,
    SdkId::FG_TRIGGER_PULSEFORMGEN3_DELAY, SdkId::FG_TRIGGER_PULSEFORMGEN3_WIDTH,
    SdkId::FG_TRIGGERCAMERA_OUT_SELECT, SdkId::FG_TRIGGERCAMERA_GPO0, SdkId::FG_TRIGGERCAMERA_GPO1,
    SdkId::FG_TRIGGERCAMERA_GPO2, SdkId::FG_TRIGGERCAMERA_GPO3, SdkId::FG_TRIGGERCAMERA_GPO4,
    SdkId::FG_TRIGGERCAMERA_GPO5, SdkId::FG_TRIGGERCAMERA_GPO6, SdkId::FG_TRIGGERCAMERA_GPO7,
    SdkId::FG_TRIGGEROUT_SELECT_GPO_0, SdkId::FG_TRIGGEROUT_SELECT_GPO_1, SdkId::FG_TRIGGEROUT_SELECT_GPO_2,
    SdkId::FG_TRIGGEROUT_SELECT_GPO_3, SdkId::FG_TRIGGEROUT_SELECT_GPO_4, SdkId::FG_TRIGGEROUT_SELECT_GPO_5,
    SdkId::FG_TRIGGEROUT_SELECT_GPO_6, SdkId::FG_TRIGGEROUT_SELECT_GPO_7, SdkId::FG_TRIGGEROUT_SELECT_FRONT_GPO_0,
    SdkId::FG_TRIGGEROUT_SELECT_FRONT_GPO_1, SdkId::FG_TRIGGEROUT_STATS_SOURCE, SdkId::FG_TRIGGER_OUTPUT_EVENT_SELECT,
};
constexpr SdkId kRgbGains[] = {SdkId::FG_SCALINGFACTOR_RED, SdkId::FG_SCALINGFACTOR_BLUE,
                               SdkId::FG_SCALINGFACTOR_GREEN};

constexpr bool reads(uint8_t config) { return (config & (handlers::config::Pass1 | handlers::config::Pass2)) != 0; }

// The longest text a file carries: as long as the design's own texts can be.
constexpr size_t kTextLimit = size_t{1} << 20;

// A read of a text: the parser answers "Error" for a value longer than the buffer, so a
// second read with room for the longest text takes any text the writer wrote.
bool readText(Fg_ConfigFileParser& parser, int32_t port, const char* key, std::string& text) {
    text.assign(1024, '\0');
    if (parser.parsePortKey(port, key, text.data(), text.size()) != 0) {
        text.assign(kTextLimit + 1, '\0');
        if (parser.parsePortKey(port, key, text.data(), text.size()) != 0) return false;
    }
    text.resize(std::strlen(text.c_str()));
    return true;
}

// What a text line can carry: the value runs up to the next quote or equals sign, a line
// ends at the first line feed or NUL, and the load reads at most kTextLimit characters.
bool writableText(std::string_view text) {
    return text.size() <= kTextLimit && text.find_first_of(std::string_view("'=\n\r\0", 5)) == std::string_view::npos && text != ";";
}

// A value of the file for one key, in the row's form.
struct FileValue {
    SetValue value;
    std::string text;
};

bool readValue(Fg_ConfigFileParser& parser, int32_t port, const handlers::TableEntry& entry, FileValue& read) {
    read = FileValue{};
    switch (entry.row->form) {
        case ValueForm::Double:
            read.value.type = FG_VALUE_TYPE_DOUBLE;
            return parser.parsePortDoubleKey(port, entry.name, &read.value.real) == 0;
        case ValueForm::Text:
            read.value.type = FG_VALUE_TYPE_STRING;
            if (!readText(parser, port, entry.name, read.text)) return false;
            // An empty text is written as its two quotes, which the line reader takes for ";".
            if (read.text == ";") read.text.clear();
            read.value.text = read.text.c_str();
            return true;
        default:
            read.value.type = FG_VALUE_TYPE_INT32;
            return parser.parsePortIntKey(port, entry.name, &read.value.integer) == 0;
    }
}

// The trigger frequency is written to 12 digits, which can land a limit just outside it.
void clampToLimits(const CameraContext& context, const handlers::TableEntry& entry, SetValue& value) {
    if (entry.id != static_cast<int32_t>(SdkId::FG_TRIGGER_FRAMESPERSECOND)) return;
    const trigger::FrequencyLimits limits = trigger::frequencyLimits(context.variant.triggerPeriodNs);
    constexpr double kRounding = 1e-11;
    if (std::fabs(value.real - limits.minimum) <= limits.minimum * kRounding) value.real = limits.minimum;
    if (std::fabs(value.real - limits.maximum) <= limits.maximum * kRounding) value.real = limits.maximum;
}

// The trigger frequency's fixed limits are checked by its apply step, not by its row.
bool withinFixedLimits(const CameraContext& context, const handlers::TableEntry& entry, const SetValue& value) {
    if (entry.id != static_cast<int32_t>(SdkId::FG_TRIGGER_FRAMESPERSECOND)) return true;
    const trigger::FrequencyLimits limits = trigger::frequencyLimits(context.variant.triggerPeriodNs);
    return value.real >= limits.minimum && value.real <= limits.maximum;
}

void logLine(tools::logging::Logger* logger, const char* what, const handlers::TableEntry& entry, int32_t port) {
    if (logger == nullptr || !logger->isEnabled(4)) return;
    tools::logging::logMessage(logger, 4,
                               std::string("configuration load: ") + what + " " + entry.name + " of port " +
                                   std::to_string(port));
}

// A key the file lacks (or cannot be read) refuses the whole file: said at level 2.
bool refuseMissingKey(tools::logging::Logger* logger, const handlers::TableEntry& entry, int32_t port) {
    if (logger != nullptr && logger->isEnabled(2))
        tools::logging::logMessage(logger, 2, std::string("configuration file refused: no readable key '") +
                                                  entry.name + "' for port " + std::to_string(port));
    return false;
}

// Pass 1: the value goes into the cell when it passes the parameter's own check.
void storeValue(CameraContext& context, const handlers::TableEntry& entry, const FileValue& read,
                tools::logging::Logger* logger, int32_t port) {
    const ParameterRow& row = *entry.row;
    void* cell = cellAddress(context.camera.cache, row.cell, entry.index);
    if (cell == nullptr || handlers::validate(context, row, read.value) != 0 ||
        !withinFixedLimits(context, entry, read.value)) {
        logLine(logger, "kept the cached value of", entry, port);
        return;
    }
    switch (cellInfo(row.cell).storage) {
        case CellStorage::Int32: {
            const auto bits = static_cast<uint32_t>(read.value.integer);
            std::memcpy(cell, &bits, sizeof bits);
            break;
        }
        case CellStorage::Double: std::memcpy(cell, &read.value.real, sizeof(double)); break;
        case CellStorage::UInt64: {
            const auto bits = static_cast<uint64_t>(static_cast<uint32_t>(read.value.integer));
            std::memcpy(cell, &bits, sizeof bits);
            break;
        }
        case CellStorage::Text: static_cast<std::string*>(cell)->assign(read.text); break;
        case CellStorage::Lut: break;
    }
}

// True when the setter took the value.
bool runLoadedSetter(CameraContext& context, const handlers::TableEntry& entry, const FileValue& read) {
    try {
        handlers::runSetter(context, *entry.row, entry.index, read.value, true);
        return true;
    } catch (int) {
        return false;
    }
}

// The simulator's frame rate takes effect as a set would, where the select mode uses it.
bool setsInPass2(const CameraContext& context, const ConfigurationKey& key) {
    if ((key.config & handlers::config::Pass2) != 0) return true;
    return key.entry->id == static_cast<int32_t>(SdkId::FG_CAMERASIMULATOR_FRAMERATE) &&
           static_cast<int32_t>(context.camera.cache.cameraSimulatorSelectMode) == handlers::simulator::kFrameRateMode;
}

}  // namespace

std::vector<ConfigurationKey> configurationKeys(const VariantDescriptor& variant, const handlers::ParameterTable& table) {
    std::vector<ConfigurationKey> keys;
    size_t gain = 0;
    for (SdkId id : kKeyOrder) {
        const bool isGain = id == SdkId::FG_SCALINGFACTOR_GREEN || id == SdkId::FG_SCALINGFACTOR_RED ||
                            id == SdkId::FG_SCALINGFACTOR_BLUE;
        if (isGain && variant.colour == Colour::Rgb) id = kRgbGains[gain++];
        const int32_t found = table.find(static_cast<int32_t>(id));
        if (found < 0) continue;
        const handlers::TableEntry& entry = table.entry(found);
        if ((entry.row->config & handlers::config::Saved) == 0) continue;
        keys.push_back({&entry, entry.row->config});
    }
    return keys;
}

int32_t writeConfigurationSections(Fg_ConfigFileParser& parser, std::span<const ConfigurationKey> keys,
                                   std::span<CameraProcess> cameras, const ContextOf& contextOf) {
    for (CameraProcess& camera : cameras) {
        CameraContext context = contextOf(camera);
        parser.writeConfigFilePortSection(camera.index);
        for (const ConfigurationKey& key : keys) {
            const handlers::TableEntry& entry = *key.entry;
            try {
                switch (entry.row->form) {
                    case ValueForm::Double: {
                        double value = 0.0;
                        handlers::runGetter(context, *entry.row, entry.index, &value, FG_VALUE_TYPE_DOUBLE);
                        parser.wrtiteConfigFileDoubleKey(entry.name, value);
                        break;
                    }
                    case ValueForm::Text: {
                        const std::string text(handlers::getText(context, *entry.row, entry.index));
                        if (!writableText(text)) throw static_cast<int>(FG_ERR_CONFIG_IO);
                        parser.writeConfigFile(entry.name, text.c_str());
                        break;
                    }
                    default: {
                        int32_t value = 0;
                        handlers::runGetter(context, *entry.row, entry.index, &value, FG_VALUE_TYPE_INT32);
                        parser.writeConfigFileIntKey(entry.name, value);
                        break;
                    }
                }
            } catch (int) {
                // A file without a key the load reads would be refused by that load.
                if (reads(key.config)) return FG_ERR_CONFIG_IO;
            }
        }
    }
    return 0;
}

bool applyConfigurationSections(Fg_ConfigFileParser& parser, std::span<const ConfigurationKey> keys,
                                std::span<CameraProcess> cameras, const ContextOf& contextOf,
                                tools::logging::Logger* logger) {
    FileValue read;
    std::vector<std::pair<const handlers::TableEntry*, FileValue>> refused;
    try {
        for (CameraProcess& camera : cameras) {
            CameraContext context = contextOf(camera);
            const int32_t port = camera.index;
            for (const ConfigurationKey& key : keys) {
                if ((key.config & handlers::config::Pass1) == 0) continue;
                if (!readValue(parser, port, *key.entry, read)) return refuseMissingKey(logger, *key.entry, port);
                clampToLimits(context, *key.entry, read.value);
                storeValue(context, *key.entry, read, logger, port);
            }
            refused.clear();
            for (const ConfigurationKey& key : keys) {
                if (!reads(key.config)) continue;
                if (!setsInPass2(context, key)) continue;
                if (!readValue(parser, port, *key.entry, read)) return refuseMissingKey(logger, *key.entry, port);
                clampToLimits(context, *key.entry, read.value);
                if (!runLoadedSetter(context, *key.entry, read)) refused.emplace_back(key.entry, std::move(read));
            }
            // Checks against values later in the list (delays and widths for the rates and
            // downscales) see the file's values now.
            for (auto& [entry, value] : refused) {
                if (entry->row->form == ValueForm::Text) value.value.text = value.text.c_str();
                if (!runLoadedSetter(context, *entry, value)) logLine(logger, "the setter refused", *entry, port);
            }
        }
    } catch (int) {
        return false;
    }
    return true;
}

}  // namespace veko::dispatch
