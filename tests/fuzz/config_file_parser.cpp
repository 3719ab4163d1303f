// Feeds arbitrary bytes as a configuration file through the lookups of a load: the
// identity checks of the head, then every key of every port section in its own type, for
// one, two and four camera ports.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// The lookup rules as a plain walk through the file's lines, to hold the parser's index
// against: CR LF read as LF, a line cut at its first NUL, the first line that holds the
// section text (with no "=" before it) opens the section, the next "[" line ends it.
std::vector<std::string> referenceLines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const size_t feed = bytes.find('\n');
        std::string line(bytes.substr(0, feed == std::string_view::npos ? bytes.size() : feed + 1));
        bytes.remove_prefix(line.size());
        if (line.size() >= 2 && line.ends_with("\r\n")) {
            line.erase(line.size() - 2, 1);
        } else if (line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line.substr(0, line.find('\0')));
    }
    return lines;
}

bool referenceLookup(const std::vector<std::string>& lines, std::string_view section, std::string_view key,
                     std::string& value) {
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        const size_t at = lines[i].find(section);
        if (at != std::string::npos && lines[i].substr(0, at).find('=') == std::string::npos) break;
    }
    for (++i; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!line.empty() && line.front() == '[') return false;
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
            const std::string_view rest = line.substr(key.size() + 1);
            const size_t start = rest.find_first_not_of("=;'");
            value.clear();
            if (start == std::string_view::npos) return true;
            const std::string_view run = rest.substr(start, rest.find_first_of("=;'", start) - start);
            if (!run.empty() && run.front() != '\r' && run.front() != '\n') value = run;
            return true;
        }
    }
    return false;
}

void compareWithReference(Fg_ConfigFileParser& parser, const std::vector<std::string>& lines,
                          const std::string& section, const char* key) {
    std::string expected;
    const bool found = referenceLookup(lines, section, key, expected);
    char value[1024];
    const int32_t result = parser.parseKey(section.c_str(), key, value);
    const bool fits = found && expected.size() < sizeof value;
    if ((result == 0) != fits || (fits && expected != value)) __builtin_trap();
}

// The one walk of a section that a load makes: every key line in file order, the first line
// of each key giving the value its lookup gives.
void compareWalkWithReference(Fg_ConfigFileParser& parser, const std::vector<std::string>& lines,
                              const std::string& section) {
    std::vector<std::string> seen;
    const bool walked = parser.forEachKeyLine(section, [&](const Fg_ConfigFileParser::KeyLine& line) {
        const std::string key(line.key);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
        seen.push_back(key);
        std::string expected;
        if (!referenceLookup(lines, section, key, expected) || expected != line.value) __builtin_trap();
    });
    if (!walked && !seen.empty()) __builtin_trap();
    // A key the walk met nowhere has no line in the section.
    std::string ignored;
    for (const char* key : {"FG_WIDTH", "FG_TRIGGERIN_DOWNSCALE", "AktivePort", ""})
        if (std::find(seen.begin(), seen.end(), key) == seen.end() && referenceLookup(lines, section, key, ignored))
            __builtin_trap();
}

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

    // Every lookup answers as the plain walk does, for the keys above and for keys and
    // sections taken from the input itself.
    const std::vector<std::string> lines =
        referenceLines(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> sections = {"[Kamerasektion]\n", "[Port A]", "[Port B]", "[Port D]"};
    std::vector<std::string> keys = {"", "FG_WIDTH", "FG_TRIGGERIN_DOWNSCALE", "AktivePort"};
    for (size_t i = 0; i < lines.size() && i < 8; ++i) {
        const std::string& line = lines[i];
        sections.push_back(line.substr(0, std::min<size_t>(line.size(), 9)));
        keys.push_back(line.substr(0, line.find('=')));
        if (line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.rfind('=')));
    }
    for (const std::string& section : sections) {
        for (const std::string& key : keys) compareWithReference(parser, lines, section, key.c_str());
        compareWalkWithReference(parser, lines, section);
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
