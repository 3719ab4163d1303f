// A deliverable's whole design image, as the build embeds it and the tests read it.
#include <utility>

#include "Contributions.h"

namespace veko::imagegen {
namespace {

// What the runtime answers for its own ids in this deliverable: DMA channels and cameras per
// process count, and each port's own DMA and camera port.
void addRuntimeValues(const VariantDescriptor& variant, vsim::DesignImage& image) {
    for (int32_t id : {3050, 3060, 3070}) image.runtimeValues.push_back({id, -1, variant.cameraProcesses});
    for (int32_t port = 0; port < variant.cameraProcesses; ++port)
        for (int32_t id : {3080, 3090}) image.runtimeValues.push_back({id, port, port});
}

}  // namespace

vsim::DesignImage buildDesignImage(const VariantDescriptor& variant) {
    vsim::DesignImage image;
    image.name = variant.name;
    contributeParameters(variant, image);
    contributeEvents(variant, image);
    contributeRegisters(variant, image);
    contributeTree(variant, image);
    addRuntimeValues(variant, image);
    return image;
}

std::string designImageText(const VariantDescriptor& variant, const vsim::DesignImage& image) {
    std::string identifiers;
    for (const auto& [role, guid] : {std::pair{"image", variant.texts.imageGuid}, {"applet", variant.texts.appletGuid}})
        if (guid != nullptr) identifiers += std::string("# identifier ") + role + " " + guid + "\n";
    std::string text = vsim::writeDesignImage(image);
    text.insert(text.find('\n') + 1, identifiers);  // the magic line stays first
    return text;
}

}  // namespace veko::imagegen
