#include "variants/VariantDescriptor.h"

#include <array>
#include <cstring>

namespace veko {
namespace {

// name, version, processes, sensor, colour, LUT entries, LUT max, LUT enable, design ids
constexpr std::array<VariantDescriptor, 9> kAreaScan{{
    {VariantId::Tovika, "Tovika", "2.6", 4, Sensor::Area, Colour::Bayer, 4096, 0x3fff, true, 505},
    {VariantId::Melrun, "Melrun", "2.5", 4, Sensor::Area, Colour::Rgb, 16384, 0xffff, true, 485},
    {VariantId::Pashel, "Pashel", "2.6", 4, Sensor::Area, Colour::Gray, 16384, 0xffff, true, 465},
    {VariantId::Zumbrel, "Zumbrel", "2.6", 2, Sensor::Area, Colour::Bayer, 16384, 0x3fff, false, 265},
    {VariantId::Ostavin, "Ostavin", "2.5", 2, Sensor::Area, Colour::Rgb, 16384, 0xffff, true, 261},
    {VariantId::Jerrik, "Jerrik", "2.6", 2, Sensor::Area, Colour::Gray, 16384, 0xffff, true, 253},
    {VariantId::Nobrath, "Nobrath", "2.5", 1, Sensor::Area, Colour::Bayer, 16384, 0x3fff, false, 151},
    {VariantId::Ivotek, "Ivotek", "2.4", 1, Sensor::Area, Colour::Rgb, 16384, 0xffff, true, 152},
    {VariantId::Yarrowin, "Yarrowin", "2.5", 1, Sensor::Area, Colour::Gray, 65536, 0xffff, false, 146},
}};

}  // namespace

std::span<const VariantDescriptor> areaScanVariants() { return kAreaScan; }

const VariantDescriptor* findVariant(VariantId id) {
    for (const auto& v : kAreaScan)
        if (v.id == id) return &v;
    return nullptr;
}

const VariantDescriptor* findVariant(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& v : kAreaScan)
        if (std::strcmp(v.name, name) == 0) return &v;
    return nullptr;
}

}  // namespace veko
