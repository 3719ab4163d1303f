/*
 * Holds the two master lists of fixed parameters as compile-time tables and derives from them the
 * list a deliverable offers. fixedSdkParameters walks the sensor family's table and keeps the rows
 * whose presence bits suit the variant's colour, sensor and LUT enable; the resulting order is the
 * index order. Lookups by name or id search the family's whole table, whether or not a given
 * variant offers the row.
 */
#include "parameters/SdkParameters.h"

#include <algorithm>
#include <cstring>

namespace veko::parameters {
namespace {

constexpr SdkParameterRow kRows[] = {
#define VEKO_SDK_PARAMETER(name, id, where) {#name, id, presence::where},
#include "parameters/SdkParameters.def"
};

constexpr SdkParameterRow kLineRows[] = {
#define VEKO_LINE_SDK_SHARED(name, id, where) {#name, id, presence::where},
#define VEKO_LINE_SDK_PARAMETER(name, id, where) {#name, id, presence::where},
#include "parameters/LineScanSdkParameters.def"
};

// A name both lists carry has one id: the enum holds it once, from the area list.
#define VEKO_LINE_SDK_SHARED(name, id, where) \
    static_assert(static_cast<int32_t>(SdkId::name) == (id), #name " has another id in the area list");
#include "parameters/LineScanSdkParameters.def"

uint32_t colourBit(veko::Colour colour) {
    switch (colour) {
        case veko::Colour::Bayer: return presence::Bayer;
        case veko::Colour::Rgb: return presence::Rgb;
        case veko::Colour::Gray: return presence::Gray;
    }
    // Reached only by a value outside the enum; no bit then matches, so isPresentIn turns down
    // each row.
    return 0;
}

// The sensor bit a row of the other family carries.
uint32_t otherSensorBit(veko::Sensor sensor) {
    return sensor == veko::Sensor::Line ? presence::AreaSensor : presence::LineSensor;
}

const SdkParameterRow* findIn(std::span<const SdkParameterRow> rows, const char* name) {
    // strcmp must not be given null, so a null name counts as not found.
    if (name == nullptr) return nullptr;
    for (const auto& row : rows)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

const SdkParameterRow* findIn(std::span<const SdkParameterRow> rows, int32_t id) {
    for (const auto& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace

std::span<const SdkParameterRow> sdkParameterRows() { return kRows; }

std::span<const SdkParameterRow> sdkParameterRows(Sensor sensor) {
    if (sensor == Sensor::Line) return kLineRows;
    return kRows;
}

bool isPresentIn(const SdkParameterRow& row, const VariantDescriptor& variant) {
    if ((row.presence & colourBit(variant.colour)) == 0) return false;
    // Tests for the other family's bit rather than its own, so a row with neither bit passes in
    // both: for line scan, AreaOnly fails and All passes.
    if ((row.presence & otherSensorBit(variant.sensor)) != 0) return false;
    return (row.presence & presence::NeedsLutEnable) == 0 || variant.lut.hasEnable;
}

std::vector<SdkParameterRow> fixedSdkParameters(const VariantDescriptor& variant) {
    std::vector<SdkParameterRow> list;
    for (const auto& row : sdkParameterRows(variant.sensor))
        if (isPresentIn(row, variant)) list.push_back(row);
    if (variant.sensor == veko::Sensor::Area && variant.colour == veko::Colour::Rgb) {
        // The area RGB lists name the white-balance gains red, blue, green.
        auto green = std::find_if(list.begin(), list.end(),
                                  [](const SdkParameterRow& r) { return r.id == int32_t(SdkId::FG_SCALINGFACTOR_GREEN); });
        // Green moves behind the two rows after it: green, a, b becomes a, b, green. With fewer
        // than two rows after it the list stays as it is.
        if (green != list.end() && list.end() - green >= 3) std::rotate(green, green + 1, green + 3);
    }
    return list;
}

const SdkParameterRow* findSdkParameter(const char* name, Sensor sensor) {
    return findIn(sdkParameterRows(sensor), name);
}

const SdkParameterRow* findSdkParameter(int32_t id, Sensor sensor) { return findIn(sdkParameterRows(sensor), id); }

}  // namespace veko::parameters
