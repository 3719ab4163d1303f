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

constexpr bool textsFit() {
    for (const auto& row : kTexts)
        if (row.text.size() + 1 > kDescriptionBufferSize) return false;
    for (const auto& row : kRgbTexts)
        if (row.text.size() + 1 > kDescriptionBufferSize) return false;
    return true;
}
static_assert(textsFit(), "a description outgrows the documented caller buffer");

std::optional<std::string_view> find(std::span<const DescriptionRow> rows, std::string_view name) {
    for (const auto& row : rows)
        if (row.name == name) return row.text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> descriptionText(std::string_view name, Colour colour) {
    if (colour == Colour::Rgb)
        if (auto text = find(kRgbTexts, name)) return text;
    return find(kTexts, name);
}

}  // namespace veko::parameters
