// The runtime's own parameter tree over the contributed design parameters: a category per
// name level ("Device1" / "Process0" / module) and a typed node per parameter, named by the
// parameter, with limits, access, visibility and units taken from its type and name.
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Contributions.h"

namespace veko::imagegen {
namespace {

bool contains(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// On/off switches: "..._EnableLUT_Value", "..._Enable_Value".
bool isSwitch(const std::string& name) {
    const std::string suffix = "_Value";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const size_t start = name.rfind('_', name.size() - suffix.size() - 1);
    return start != std::string::npos && name.compare(start + 1, 6, "Enable") == 0;
}

// Levels of the category path: "Device1_Process0_Buffer_0_XLength" -> Device1, Process0, Buffer.
std::vector<std::string> categoryLevels(const std::string& name) {
    std::vector<std::string> tokens;
    size_t start = 0;
    while (true) {
        const size_t end = name.find('_', start);
        tokens.push_back(name.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    tokens.pop_back();  // the parameter's own last token is no category
    if (tokens.size() > 3) tokens.resize(3);
    if (tokens.empty() || tokens[0].empty()) return {"Design"};
    for (const auto& token : tokens)
        if (token.empty()) return {"Design"};
    return tokens;
}

const char* unitOf(const std::string& name) {
    if (contains(name, "Frequency")) return "Hz";
    if (contains(name, "Temperature")) return "C";
    if (contains(name, "Voltage") || contains(name, "Vcc")) return "V";
    if (contains(name, "Current")) return "A";
    if (contains(name, "Delay") || contains(name, "Period")) return "us";
    if (contains(name, "XLength") || contains(name, "YLength") || contains(name, "Offset") || contains(name, "Width") ||
        contains(name, "Height"))
        return "pixel";
    return "";
}

vsim::TreeNode nodeFor(const VariantDescriptor& variant, const vsim::DesignParameter& p, const std::string& path) {
    vsim::TreeNode n;
    n.path = path;
    n.name = p.name;  // the runtime names its nodes by the design parameter
    n.parameter = p.name;
    n.access = p.access == vsim::Access::ReadOnly ? 1 : p.access == vsim::Access::WriteOnly ? 2 : 7;
    n.visibility = contains(p.name, "Debug") ? 2 : 1;
    n.unit = unitOf(p.name);
    switch (p.valueType) {
        case 1:
            n.type = 11;
            n.minimum = std::numeric_limits<int32_t>::min();
            n.maximum = std::numeric_limits<int32_t>::max();
            break;
        case 2:
            if (isSwitch(p.name)) {
                n.type = 3;
                n.entries = {{"Off", 0}, {"On", 1}};
                n.entrySymbols = {"FG_OFF", "FG_ON"};
            } else {
                n.type = 1;
                n.maximum = std::numeric_limits<uint32_t>::max();
            }
            break;
        case 3:
        case 4:
            // Read-only 64-bit values are described in the design's own 64-bit form (type 12).
            n.type = p.access == vsim::Access::ReadOnly ? 12 : 9;
            n.maximum64 = p.valueType == 4 ? std::numeric_limits<uint64_t>::max()
                                           : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
            break;
        case 5:
            n.type = 6;
            n.minimum = -1e12;
            n.maximum = 1e12;
            n.increment = 0;
            break;
        case 6:
            n.type = 5;
            if (contains(p.name, "File")) n.filter = "*.*";
            break;
        default:  // arrays: lookup tables get their deliverable's value range
            n.type = 7;
            n.maximum = contains(p.name, "Lut") || contains(p.name, "LookupTable") ? variant.lut.maxValue
                                                                                   : std::numeric_limits<uint32_t>::max();
            break;
    }
    return n;
}

}  // namespace

void contributeTree(const VariantDescriptor& variant, vsim::DesignImage& image) {
    std::set<std::string> declared;
    for (const auto& node : image.tree)
        if (node.type == 0) declared.insert(node.path.empty() ? node.name : node.path + "/" + node.name);
    for (const auto& p : image.parameters) {
        std::string path;
        for (const auto& level : categoryLevels(p.name)) {
            const std::string full = path.empty() ? level : path + "/" + level;
            if (declared.insert(full).second) {
                vsim::TreeNode category;
                category.path = path;
                category.name = level;
                if (path.empty()) category.sdkName = level;
                image.tree.push_back(std::move(category));
            }
            path = full;
        }
        image.tree.push_back(nodeFor(variant, p, path));
    }
}

}  // namespace veko::imagegen
