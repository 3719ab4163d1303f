// The deliverable record: everything that distinguishes one deliverable from another and
// that more than one layer reads. One record per deliverable, in one table (Variants.cpp);
// the machinery reads only this, never a table of its own keyed by deliverable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace veko {

enum class VariantId : int32_t {
    Tovika, Melrun, Pashel, Zumbrel, Ostavin, Jerrik, Nobrath, Ivotek, Yarrowin,
    Korvid, Hennox, Wendral, Fuxley, Eldmoor, Tumbrik
};

enum class Sensor : int32_t { Area, Line };
enum class Colour : int32_t { Bayer, Rgb, Gray };

// Lookup tables of one camera process.
struct LutGeometry {
    uint32_t entries;   // entries per channel
    uint32_t maxValue;  // largest accepted entry
    bool hasEnable;     // FG_LUT_ENABLE exists
    int32_t contents;   // lookup-table contents per camera in the design: 6, 3 or 1
    int32_t bitsIn;     // input bits of a table (entries = 2^bitsIn)
    int32_t bitsOut;    // output bits of an entry
};

// Limits the parameter-information tree publishes and the setters validate against.
struct GeometryLimits {
    int32_t sensorWidthMinimum;     // least sensor width and width
    int32_t sensorWidthMaximum;     // H: largest sensor width, and x offset + width without x mirroring
    int32_t widthIncrement;         // step of width and x offset
    int32_t heightMinimum;          // least sensor height and height
    int32_t mirroredWidthMaximum;   // M: the horizontal limit with x mirroring
    int32_t heightMaximum;          // largest sensor height, and y offset + height without y mirroring
};

// The camera simulator's clock: P pixels per tick of T seconds.
struct SimulatorLimits {
    double maxPixelRate;           // pixels per second
    double pixelFrequencyMaximum;  // MHz, the maximum its description publishes
    uint32_t pixelsPerTick;        // P
    double tickSeconds;            // T
};

// Texts the Info export answers.
struct AppletTexts {
    const char* classText;    // 0x1020
    const char* version;      // 0x1060
    const char* buildStamp;   // 0x1070
    const char* description;  // 0x1000
    const char* imageGuid;    // 0x413
    const char* appletGuid;   // 0x414
};

struct VariantDescriptor {
    VariantId id;
    const char* name;     // applet name, library base name, .hap name
    const char* version;  // applet version
    int32_t cameraProcesses;
    Sensor sensor;
    Colour colour;
    LutGeometry lut;
    int32_t memoryBanks;     // frame-memory banks per camera: 1 plain, more banked
    double triggerPeriodNs;  // one period of the shared trigger unit's clock
    int32_t pixelDepth;      // FG_PIXELDEPTH: bits per colour component of the processing
    GeometryLimits geometry;
    SimulatorLimits simulator;
    // Start values of the ten board-wide output selections: GPO 0 to 7, front GPO 0 and 1.
    std::array<uint32_t, 10> outputSelections;
    AppletTexts texts;

    int32_t lutChannels() const { return colour == Colour::Gray ? 1 : 3; }
};

struct EmbeddedImage {
    const unsigned char* data;
    size_t size;
};

// Every deliverable, in VariantId order.
std::span<const VariantDescriptor> allVariants();
// Direct index by id (no search); null for a deliverable not built.
const VariantDescriptor* findVariant(VariantId id);
const VariantDescriptor* findVariant(const char* name);

// Defined once per plug-in: the deliverable it is, its embedded design image and its icon
// (a 32 x 32 RGBA PNG, the bytes of variants/<Name>/icon.png).
const VariantDescriptor& thisVariant();
const EmbeddedImage& embeddedDesignImage();
const EmbeddedImage& embeddedIcon();

}  // namespace veko
