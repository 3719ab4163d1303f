// What distinguishes one deliverable from another: the only per-deliverable data the
// machinery reads. Subsystem tables keyed by VariantId hold the rest.
#pragma once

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

struct VariantDescriptor {
    VariantId id;
    const char* name;     // applet name, library base name, .hap name
    const char* version;  // applet version
    int32_t cameraProcesses;
    Sensor sensor;
    Colour colour;
    uint32_t lutEntries;   // entries per lookup-table channel
    uint32_t lutMaxValue;  // largest accepted entry
    bool hasLutEnable;     // FG_LUT_ENABLE exists
    int32_t designParameterCount;  // design-parameter ids of an area-scan deliverable

    int32_t lutChannels() const { return colour == Colour::Gray ? 1 : 3; }
};

struct EmbeddedImage {
    const unsigned char* data;
    size_t size;
};

// The nine area-scan deliverables, in VariantId order.
std::span<const VariantDescriptor> areaScanVariants();
const VariantDescriptor* findVariant(VariantId id);
const VariantDescriptor* findVariant(const char* name);

// Defined once per plug-in: the deliverable it is and its embedded design image.
const VariantDescriptor& thisVariant();
const EmbeddedImage& embeddedDesignImage();

}  // namespace veko
