// Feeds arbitrary bytes as a configuration file through the lookups of a load: the
// identity checks of the head, then every key of every port section in its own type, for
// one, two and four camera ports.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "services/ConfigFileParser.h"

namespace {

enum class KeyType { Int, Double, Text, UInt64, Int64 };

struct Key {
    const char* name;
    KeyType type;
};

constexpr Key kPortKeys[] = {
    {"FG_TIMEOUT", KeyType::Int},
    {"FG_PIXELFORMAT", KeyType::Int},
    {"FG_DEBUGFILE", KeyType::Text},
    {"FG_SENSORWIDTH", KeyType::Int},
    {"FG_WIDTH", KeyType::Int},
    {"FG_XOFFSET", KeyType::Int},
    {"FG_CAMERASIMULATOR_PATTERN", KeyType::Int},
    {"FG_CAMERASIMULATOR_PATTERN_OFFSET", KeyType::Int},
    {"FG_CAMERASIMULATOR_PIXEL_FREQUENCY", KeyType::Double},
    {"FG_CAMERASIMULATOR_FRAMERATE", KeyType::Double},
    {"FG_LUT_TYPE", KeyType::Int},
    {"FG_LUT_CUSTOM_FILE", KeyType::Text},
    {"FG_PROCESSING_GAMMA", KeyType::Double},
    {"FG_SCALINGFACTOR_BLUE", KeyType::Double},
    {"FG_AREATRIGGERMODE", KeyType::Int},
    {"FG_TRIGGERIN_DOWNSCALE", KeyType::Int},
    {"FG_TRIGGERIN_DOWNSCALE_PHASE", KeyType::Int},
    {"FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE", KeyType::Int},
    {"FG_TRIGGER_PULSEFORMGEN0_DELAY", KeyType::Double},
    {"FG_TRIGGEROUT_SELECT_FRONT_GPO_1", KeyType::Int},
    {"FG_LINE_DOWNSCALE", KeyType::UInt64},
    {"FG_SHAFTENCODER_LEADING", KeyType::Int64},
};

// One scratch file per fuzzing process, removed when the process ends.
struct ScratchFile {
    std::string path =
        (std::filesystem::temp_directory_path() / ("veko-fuzz-" + std::to_string(getpid()) + ".qvh")).string();
    ~ScratchFile() { std::remove(path.c_str()); }
};

void lookUpPort(Fg_ConfigFileParser& parser, int32_t port) {
    for (const Key& key : kPortKeys) {
        int32_t i32 = 0;
        double d = 0.0;
        char text[1024];
        uint64_t u64 = 0;
        int64_t i64 = 0;
        switch (key.type) {
            case KeyType::Int: parser.parsePortIntKey(port, key.name, &i32); break;
            case KeyType::Double: parser.parsePortDoubleKey(port, key.name, &d); break;
            case KeyType::Text: parser.parsePortKey(port, key.name, text); break;
            case KeyType::UInt64: parser.parsePortUInt64Key(port, key.name, &u64); break;
            case KeyType::Int64: parser.parsePortInt64Key(port, key.name, &i64); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile scratch;
    const std::string& path = scratch.path;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }

    Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
    if (!parser.checkFileExist(path.c_str()) || !parser.checkFileType(path.c_str())) return 0;
    char value[256];
    parser.parseKeyFromLine("Hersteller", value);
    parser.parseKeyFromLine("Typ", value);
    int32_t activePort = 0;
    parser.parseIntKeyFromHeader("AktivePort", &activePort);
    for (int32_t ports : {1, 2, 4}) {
        for (int32_t port = 0; port < ports; ++port) lookUpPort(parser, port);
    }

    // The conversions on the raw bytes as one text.
    std::string text(reinterpret_cast<const char*>(data), size);
    int32_t i32 = 0;
    uint64_t u64 = 0;
    int64_t i64 = 0;
    double d = 0.0;
    parser.getIntValue(text.c_str(), &i32);
    parser.getIntValue(text.c_str(), &u64);
    parser.getIntValue(text.c_str(), &i64);
    parser.getDoubleValue(text.c_str(), &d);
    return 0;
}
