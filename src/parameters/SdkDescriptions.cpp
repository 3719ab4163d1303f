/*
 * Looks up a fixed parameter's description in compile-time tables filled from the .def files. Line
 * scan has a table to itself; area scan has a common one and one of RGB wordings that takes
 * precedence for RGB. Static assertions tie the longest texts to the caller buffer sizes, so
 * editing a text can stop the build.
 */
#include "parameters/SdkDescriptions.h"

#include <span>

namespace veko::parameters {
namespace {

struct DescriptionRow {
    std::string_view name;
    std::string_view text;
};

constexpr DescriptionRow kTexts[] = {
#define VEKO_SDK_DESCRIPTION(name, text) {#name, text},
#include "parameters/SdkDescriptions.def"
};

constexpr DescriptionRow kRgbTexts[] = {
#define VEKO_SDK_RGB_DESCRIPTION(name, text) {#name, text},
#include "parameters/SdkDescriptions.def"
};

constexpr DescriptionRow kLineTexts[] = {
#define VEKO_LINE_SDK_DESCRIPTION(name, text) {#name, text},
#include "parameters/LineScanSdkDescriptions.def"
};

// Lengths leave out the terminating zero, hence the + 1 in the assertions below.
constexpr size_t longest(std::span<const DescriptionRow> rows) {
    size_t size = 0;
    for (const auto& row : rows) size = row.text.size() > size ? row.text.size() : size;
    return size;
}
static_assert(longest(kTexts) + 1 <= kDescriptionBufferSize, "a description outgrows the documented caller buffer");
static_assert(longest(kRgbTexts) + 1 <= kDescriptionBufferSize, "a description outgrows the documented caller buffer");
// The line-scan buffer is exactly the longest text and its terminator.
static_assert(longest(kLineTexts) + 1 == kLineScanDescriptionBufferSize,
              "the line-scan descriptions no longer match the documented caller buffer");

std::optional<std::string_view> find(std::span<const DescriptionRow> rows, std::string_view name) {
    for (const auto& row : rows)
        if (row.name == name) return row.text;
    return std::nullopt;
}

}  // namespace

// Line scan ignores the colour. An RGB name without its own wording falls back to the common area
// text.
std::optional<std::string_view> descriptionText(std::string_view name, Sensor sensor, Colour colour) {
    if (sensor == Sensor::Line) return find(kLineTexts, name);
    if (colour == Colour::Rgb)
        if (auto text = find(kRgbTexts, name)) return text;
    return find(kTexts, name);
}

}  // namespace veko::parameters
