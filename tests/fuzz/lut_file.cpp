// Feeds arbitrary bytes as a lookup-table data file through every reader: the colour and
// gray sections, the knee sections, the keys and the element lines.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "services/lutfile/LutFile.h"

namespace {

// One scratch file per fuzzing process, removed when the process ends.
struct ScratchFile {
    std::string path =
        (std::filesystem::temp_directory_path() / ("veko-fuzz-lut-" + std::to_string(getpid()) + ".lut")).string();
    ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile scratch;
    const char* path = scratch.path.c_str();
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }

    veko::LutFile file;
    veko::LutChannel red, green, blue, gray;
    if (file.readRgbLut(path, red, green, blue) == 0) {
        for (const veko::LutChannel* c : {&red, &green, &blue})
            if (c->values.size() != c->nrOfElements) __builtin_trap();
    }
    file.readLutSection(path, gray, "[gray]");
    if (file.openForRead(path)) {
        int32_t i = 0;
        double d = 0.0;
        file.readIntKey("nrOfElements", &i, "='");
        file.readDoubleKey("format", &d, "=");
        (void)file.findKeyValue("id", "='");
        int32_t values[16] = {};
        file.readIntElements(values, ',', "[red]");
        double reals[16] = {};
        file.readDoubleElements(reals, ',', "");
    }
    veko::KneeLutChannel knee;
    knee.count = 64;
    file.readKneeLutSection(path, knee, "");
    veko::KneeLutChannel r, g, b;
    r.count = g.count = b.count = 8;
    file.readRgbKneeLut(path, r, g, b);
    file.close();
    return 0;
}
