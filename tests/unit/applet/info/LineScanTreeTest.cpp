/*
 * Checks the parameter trees of the line-scan variants against golden values, the SDK parameter
 * table and the area-scan trees. The trees come ready from builtApplet; walkPort and walkSubtree
 * flatten them into nodes with their parents, and the helpers here turn those into name lists or
 * text rows that can be compared in one step. Single values are read through the applet's index by
 * port and id. Many limits live in a union with signed 32-bit fields, so the kind of a node
 * decides which member may be read and whether its bits count as unsigned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "applet/FgZoWrapperImpl.h"
#include "unit/applet/info/BuiltApplet.h"
#include "parameters/SdkParameters.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "support/EnvironmentGuard.h"
#include "unit/info/TreeWalk.h"

namespace veko {
namespace {

using testing::findBySdkName;
using testing::walkPort;
using testing::walkSubtree;
using testing::WalkedNode;
using Names = std::vector<std::string>;

using testing::builtApplet;

bool isCategory(const ParameterInfoNode* n) { return n->type == PARAMETER_INFO_CATEGORY; }

// Children of every category of a port, by category name, in index order.
std::map<std::string, Names> childrenByCategory(const std::vector<WalkedNode>& nodes) {
    std::map<std::string, Names> children;
    for (const auto& w : nodes) {
        // The bare lookup creates an empty list, so a category without children still appears in
        // the result.
        if (isCategory(w.node)) children[w.node->name];
        // Grouping goes by shown name, so the children of two categories with equal names would
        // end up in one list. A parameter may share its category's name, as Downscale does, since
        // only categories become parents.
        if (w.parent != nullptr) children[w.parent->name].push_back(w.node->name);
    }
    return children;
}

// Follows the links from the newest root to the oldest, so the result is the reverse of creation
// order.
Names rootsNewestFirst(const FgZoWrapperImpl& applet, int32_t port) {
    Names roots;
    for (const ParameterInfoNode* r = applet.getParameterInfoRoot(port); r != nullptr; r = r->next)
        roots.push_back(r->name);
    return roots;
}

// The SDK ids of the fixed list that the tree leaves out.
const std::set<int32_t> kWithoutNode = {5210, 3070, 3050, 3060, 3080, 3090, 601};

// Expected values of one line-scan variant, filled by position. The largest width is 65536 in all
// rows and therefore stands in the test, not here.
struct LineScanGolden {
    VariantId id;
    int ports;
    int parameters;
    int categories;
    // The largest x offset is 65536 minus the smallest width: 65524 for a minimum of 12. widthStep
    // serves both the width and the x offset, while the sensor width moves in steps of 1.
    int32_t widthMin, widthStep, xOffsetMax;
    int32_t lutElements;
    // Equal to lutElements in each row, 16384 or 65536.
    double gainMax;
    // Both grow with the number of cameras on top of 14 fixed entries, by 5 and by 9 per camera:
    // 14 + 4 * 5 = 34 and 14 + 4 * 9 = 50 for four cameras.
    int32_t signalSources, extendedSources;
    const char* firstPixelFormat;
    const char* firstFormat;
    Names gains;       // SDK names under "White Balance", in creation order
    Names lutValues;   // the table nodes under "Lookup Table"
    // False only for Tumbrik, whose parameter count is one below the other gray variants, 152
    // against 153.
    bool lutEnable;
};

const Names kLineScanRgbGains = {"FG_SCALINGFACTOR_RED", "FG_SCALINGFACTOR_BLUE", "FG_SCALINGFACTOR_GREEN"};
// Shown names, unlike the SDK names in the gain list, because the test collects the table nodes by
// name.
const Names kRgbTables = {"Red LUT Values", "Green LUT Values", "Blue LUT Values"};
const Names kGrayTable = {"LUT Values"};

// Copies the name lists above during static initialisation and so must stay below them. Gray rows
// have five parameters fewer than RGB rows, three gains and two tables, and lack the White Balance
// category.
const LineScanGolden kLineScanGolden[] = {
    {VariantId::Korvid, 4, 158, 30, 8, 4, 65528, 16384, 16384.0, 34, 50, "RGB8", "FG_COL24", kLineScanRgbGains, kRgbTables,
     true},
    {VariantId::Hennox, 4, 153, 29, 8, 8, 65528, 16384, 16384.0, 34, 50, "Mono8", "FG_GRAY", {}, kGrayTable, true},
    {VariantId::Wendral, 2, 158, 30, 12, 4, 65524, 16384, 16384.0, 24, 32, "RGB8", "FG_COL24", kLineScanRgbGains, kRgbTables,
     true},
    {VariantId::Fuxley, 2, 153, 29, 16, 16, 65520, 16384, 16384.0, 24, 32, "Mono8", "FG_GRAY", {}, kGrayTable, true},
    {VariantId::Eldmoor, 1, 158, 30, 16, 8, 65520, 16384, 16384.0, 19, 23, "RGB8", "FG_COL24", kLineScanRgbGains, kRgbTables,
     true},
    {VariantId::Tumbrik, 1, 152, 29, 16, 16, 65520, 65536, 65536.0, 19, 23, "Mono8", "FG_GRAY", {}, kGrayTable,
     false},
};

// Lets GoogleTest print the variant's name for a failing row; it is found through the namespace of
// LineScanGolden.
void PrintTo(const LineScanGolden& g, std::ostream* os) { *os << findVariant(g.id)->name; }

// Carries one golden row per run. The plain TESTs below have the same suite name but do not derive
// from it.
class LineScanTree : public ::testing::TestWithParam<LineScanGolden> {};

// First collects what the SDK table says about the variant, then holds each port's tree against
// that set and against the golden row.
TEST_P(LineScanTree, EveryPortHoldsTheDeliverablesNodesAndLimits) {
    const LineScanGolden& g = GetParam();
    const VariantDescriptor& variant = *findVariant(g.id);
    auto applet = builtApplet(g.id);
    ParameterInfoRegistry& registry = *applet->getParameterInfoRegistry();
    EXPECT_EQ(registry.rootNode(g.ports), nullptr);
    EXPECT_EQ(static_cast<int>(applet->parameterInfoNodes.size()), g.ports);

    // Every fixed parameter but the seven without a node, once, under the SDK table's name and id.
    std::set<std::pair<int32_t, std::string>> fixed;
    // Rows are kept as pairs of id and name, so a right id under a wrong name is found too.
    for (const auto& row : parameters::fixedSdkParameters(variant))
        if (kWithoutNode.count(row.id) == 0) fixed.insert({row.id, row.name});
    // Fatal, because the comparison below has no value if the reference set is already off. Two
    // equal rows in the SDK table would fold into one and show up here as a short count.
    ASSERT_EQ(static_cast<int>(fixed.size()), g.parameters);

    // Written newest first, the order in which the root list is linked.
    Names roots = {"Miscellaneous", "Camera Simulator", "Output Format", "Processing", "Lookup Table",
                   "White Balance", "Image Selector", "Overflow", "Signal Analyzer", "Image Trigger / Flash",
                   "Line Trigger / ExSync", "Digital I/O", "ROI", "Sensor Geometry", "CoaXPress"};
    // The gray variants have no gains and no category for them; the other roots keep their order.
    if (g.gains.empty()) std::erase(roots, "White Balance");

    for (int32_t port = 0; port < g.ports; ++port) {
        SCOPED_TRACE("port " + std::to_string(port));
        EXPECT_EQ(rootsNewestFirst(*applet, port), roots);
        const auto nodes = walkPort(registry.rootNode(port));
        std::set<std::pair<int32_t, std::string>> described;
        int parameters = 0;
        const auto& index = applet->parameterInfoNodes[port];
        for (const auto& w : nodes) {
            EXPECT_EQ(w.node->port, port);
            if (isCategory(w.node)) continue;
            ++parameters;
            // insert reports false if the same pair was seen before, so a parameter placed under
            // two categories fails here.
            EXPECT_TRUE(described.insert({w.node->id, w.node->sdkName}).second) << w.node->sdkName;
            // The index must point at the node of the tree itself, not at a copy.
            EXPECT_EQ(index.at(w.node->id), w.node) << w.node->sdkName;
            EXPECT_EQ(w.node->exported, 1);
            EXPECT_NE(w.node->unit, nullptr) << w.node->sdkName;
        }
        EXPECT_EQ(parameters, g.parameters);
        EXPECT_EQ(static_cast<int>(nodes.size()) - parameters, g.categories);
        EXPECT_EQ(static_cast<int>(index.size()), g.parameters);
        // Set equality works both ways: a parameter without a node and a node without a parameter
        // both fail.
        EXPECT_EQ(described, fixed);

        // A lambda with a return value cannot use a fatal ASSERT, so the EXPECT reports the name
        // that was not found.
        auto node = [&](const char* sdkName) {
            const ParameterInfoNode* n = findBySdkName(nodes, sdkName);
            EXPECT_NE(n, nullptr) << sdkName;
            return n;
        };
        // Unsigned, to match the way the limits are read back below.
        struct Limits {
            const char* sdkName;
            uint32_t minimum, maximum, increment;
        };
        // The height limit is 8388607, which is 2^23 - 1. The y offset stops one below it, since
        // at least one line must remain.
        for (const Limits& l : {Limits{"FG_SENSORWIDTH", uint32_t(g.widthMin), 65536, 1},
                                Limits{"FG_WIDTH", uint32_t(g.widthMin), 65536, uint32_t(g.widthStep)},
                                Limits{"FG_XOFFSET", 0, uint32_t(g.xOffsetMax), uint32_t(g.widthStep)},
                                Limits{"FG_DEBUGOUTXPOS", uint32_t(g.widthMin), 65536, 1},
                                Limits{"FG_SENSORHEIGHT", 1, 8388607, 1}, Limits{"FG_HEIGHT", 1, 8388607, 1},
                                Limits{"FG_YOFFSET", 0, 8388606, 1}, Limits{"FG_DEBUGOUTYPOS", 1, 8388607, 1}}) {
            const auto& n = node(l.sdkName)->u.integer;
            EXPECT_EQ(static_cast<uint32_t>(n.minimum), l.minimum) << l.sdkName;
            EXPECT_EQ(static_cast<uint32_t>(n.maximum), l.maximum) << l.sdkName;
            EXPECT_EQ(static_cast<uint32_t>(n.increment), l.increment) << l.sdkName;
        }
        EXPECT_EQ(node("FG_PROCESSING_GAIN")->u.floating.maximum, g.gainMax);

        Names tables, gains;
        for (const auto& w : nodes) {
            // Roots have no parent to ask for a name, and subcategories such as Applet Properties
            // are not parameters.
            if (w.parent == nullptr || isCategory(w.node)) continue;
            const std::string parent = w.parent->name;
            if (parent == "White Balance") gains.push_back(w.node->sdkName);
            // The kind picks the tables out of the other parameters of the category, such as Type
            // or Load File.
            if (parent == "Lookup Table" && w.node->type == PARAMETER_INFO_INT_ARRAY) {
                tables.push_back(w.node->name);
                EXPECT_EQ(w.node->u.intArray.elementCount, g.lutElements);
                EXPECT_EQ(w.node->u.intArray.maximum, 65535);
            }
        }
        EXPECT_EQ(gains, g.gains);
        EXPECT_EQ(tables, g.lutValues);
        EXPECT_EQ(findBySdkName(nodes, "FG_LUT_ENABLE") != nullptr, g.lutEnable);

        // The source tables follow the number of cameras and end with the front inputs.
        std::vector<std::pair<std::string, int32_t>> sources = {{"FG_TRIGGERCAMERA_SOURCE", g.signalSources}};
        // The lists below add up to 15 enumerations: the camera trigger, eight GPO outputs, two
        // front outputs, two custom events and two analyzers. The events and analyzers use the
        // longer table.
        for (int k = 0; k < 8; ++k)
            sources.push_back({"FG_TRIGGEROUT_GPO_" + std::to_string(k) + "_SOURCE", g.signalSources});
        for (int k = 0; k < 2; ++k) {
            sources.push_back({"FG_TRIGGEROUT_FRONT_GPO_" + std::to_string(k) + "_SOURCE", g.signalSources});
            sources.push_back({"FG_CUSTOM_SIGNAL_EVENT_" + std::to_string(k) + "_SOURCE", g.extendedSources});
            sources.push_back({"FG_SIGNAL_ANALYZER_" + std::to_string(k) + "_SOURCE", g.extendedSources});
        }
        for (const auto& [name, count] : sources) {
            const auto& e = node(name.c_str())->u.enumeration;
            // Fatal, because count - 1 is used as a position below.
            ASSERT_EQ(e.entryCount, count) << name;
            EXPECT_STREQ(e.entryNames[0], "Gnd") << name;
            EXPECT_EQ(e.entryValues[0], 4) << name;
            EXPECT_STREQ(e.entrySymbols[0], "GND") << name;
            // The last entry is the same for all variants, but its position follows the camera
            // count: 33 with four cameras, 18 with one.
            EXPECT_STREQ(e.entryNames[count - 1], "Front GPI 3") << name;
            EXPECT_EQ(e.entryValues[count - 1], 1111) << name;
            EXPECT_STREQ(e.entrySymbols[count - 1], "FG_SIGNAL_FRONT_GPI_3") << name;
        }
        EXPECT_EQ(node("FG_PIXELFORMAT")->u.enumeration.entryCount, 5);
        EXPECT_STREQ(node("FG_PIXELFORMAT")->u.enumeration.entrySymbols[0], g.firstPixelFormat);
        EXPECT_EQ(node("FG_FORMAT")->u.enumeration.entryCount, 5);
        EXPECT_STREQ(node("FG_FORMAT")->u.enumeration.entrySymbols[0], g.firstFormat);
    }
}

// The variant's name ends the test name, so two rows for the same variant would clash.
INSTANTIATE_TEST_SUITE_P(Deliverables, LineScanTree, ::testing::ValuesIn(kLineScanGolden),
                         [](const auto& info) { return std::string(findVariant(info.param.id)->name); });

// The number is the outer loop: ("GPO ", 2, {" Source", " Polarity"}) gives GPO 0 Source, GPO 0
// Polarity, GPO 1 Source, GPO 1 Polarity.
Names numbered(const std::string& prefix, int count, const Names& suffixes) {
    Names out;
    for (int k = 0; k < count; ++k)
        for (const auto& s : suffixes) out.push_back(prefix + std::to_string(k) + s);
    return out;
}

// Every category of a four-camera RGB port with its children in creation order.
TEST(LineScanTree, KorvidPortFollowsTheCategoryTables) {
    auto applet = builtApplet(VariantId::Korvid);
    const auto children = childrenByCategory(walkPort(applet->getParameterInfoRoot(2)));

    // 21 names in all: two for each of the eight outputs, two for each of the two front outputs,
    // and the legacy node last.
    Names gpo = numbered("GPO ", 8, {" Source", " Polarity"});
    for (const auto& n : numbered("Front GPO ", 2, {" Source", " Polarity"})) gpo.push_back(n);
    gpo.push_back("Legacy Digital Output");
    const Names perAnalyzer = {" Source", " Polarity", " Current Period", " Max Period", " Min Period", " Pulse Count"};
    // Two analyzers with six nodes each, followed by the two nodes that belong to both.
    Names analyzer = numbered("Signal Analyzer ", 2, perAnalyzer);
    analyzer.push_back("Signal Analyzer Pulse Count Difference");
    analyzer.push_back("Signal Analyzer Clear");
    Names misc = {"Debug", "Timeout", "Applet version", "Applet revision", "Applet Id", "Build Time", "HAP file",
                  "DMA Status", "Camera Status", "Camera Status Extended", "FGPA Temperature", "FGPA Vcc Int",
                  "FGPA Vcc Aux", "FGPA Vcc BRAM", "Current Link Width", "Current Link Speed",
                  "PCIe Link Gen 2 Capable", "PCIe Link Partner Gen 2 Capable", "PCIe Trained Payload Size",
                  "Extension Connector Present", "Alternative Board Detection", "FPGA DNA", "Channel Current",
                  "Channel Voltage", "Channel State"};

    // The map sorts the categories by name, so their own order is not checked here, but the order
    // of the children within each is. Subcategories appear twice, as a child of their parent and
    // as a key.
    const std::map<std::string, Names> expected = {
        {"CoaXPress", {"Pixel Format", "CXP Trigger Packet Mode"}},
        {"Sensor Geometry", {"Vantage Point", "Sensor Width", "Sensor Height"}},
        {"ROI", {"Width", "Height", "XOffset", "YOffset"}},
        {"Digital I/O", {"Camera", "GPO", "GPI", "Event Source"}},
        {"Camera", {"Camera Trigger Source", "Camera Trigger Output Polarity"}},
        {"GPO", gpo},
        {"GPI", {"Digital Input"}},
        {"Event Source", numbered("Custom Signal Event ", 2, {" Source", " Polarity"})},
        {"Line Trigger / ExSync",
         {"Line Trigger Input", "Shaft Encoder A/B Filter", "ExSync Output", "Line Trigger Mode", "Exsync Enable"}},
        {"Line Trigger Input", {"Downscale", "Source A", "Input Polarity", "Debouncing Time"}},
        {"Downscale", {"Downscale", "Phase"}},
        {"Shaft Encoder A/B Filter",
         {"Enable", "Shaft Encoder Mode", "Source B", "Leading Signal", "Compensation Enable", "Compensation Count"}},
        {"ExSync Output", {"Period", "Exposure Time", "Polarity", "Delay->Exsync"}},
        {"Image Trigger / Flash",
         {"Image Trigger Input", "Mode", "Image Trigger Enable", "Flash Enable", "Async Image Trigger Height",
          "Image Trigger is Busy"}},
        {"Image Trigger Input",
         {"Flash", "Software Trigger", "Source", "Polarity", "Gate Delay", "Debouncing Time",
          "Flash Delay->Image Trigger"}},
        {"Flash", {"Flash Polarity"}},
        {"Software Trigger", {"Software Trigger Pulse", "Software Trigger State"}},
        {"Signal Analyzer", analyzer},
        {"Overflow", {"Buffer fill level", "Buffer overflow"}},
        {"Image Selector", {"Image select period", "Image select"}},
        {"White Balance", {"Red Gain", "Blue Gain", "Green Gain"}},
        {"Lookup Table",
         {"Applet Properties", "Enabled", "Type", "Red LUT Values", "Green LUT Values", "Blue LUT Values", "Load File",
          "Save File"}},
        {"Applet Properties", {"LUT Implementation Type", "LUT In Bits", "LUT Out Bits"}},
        {"Processing", {"Offset", "Gain", "Gamma", "Invert"}},
        {"Output Format", {"Output Format", "Alignment", "Pixel Depth", "Bit Shift Right"}},
        {"Camera Simulator",
         {"Image Source", "Width", "Line Gap", "Height", "Frame Gap", "Pattern", "Pattern Offset", "Roll",
          "Speed Mode", "Pixel Frequency", "Line Rate", "Framerate", "Trigger Mode", "Active Parts",
          "Passive Parts"}},
        {"Miscellaneous", misc},
        {"Debug", {"Input", "Output", "Debug Source", "Debug Source Name", "Debug Save Config"}},
        {"Input",
         {"Debug Input Mode", "Debug File", "Debug Insert Image", "Debug Write Pixel", "Debug Write Flag",
          "Debug Write Ready"}},
        {"Output",
         {"Debug Output Mode", "Debug Output XPosition", "Debug Output YPosition", "Debug Output Pixel"}},
    };
    EXPECT_EQ(children, expected);
}

// A node as the application reads it, without its port and its addresses.
std::string describe(const WalkedNode& w) {
    const ParameterInfoNode* n = w.node;
    // A missing unit is written as (none), so null and empty text stay different. A missing SDK
    // name and an empty one look the same.
    std::string out = std::to_string(n->type) + "|" + n->name + "|" + (n->sdkName ? n->sdkName : "") + "|" +
                      std::to_string(n->access) + "|" + std::to_string(n->visibility) + "|" + std::to_string(n->id) +
                      "|" + (n->unit ? n->unit : "(none)") + "|" + (w.parent ? w.parent->name : "") + "|";
    // The entries are written out as text, because the node itself holds addresses, which differ
    // from port to port even if the texts are equal.
    if (n->type == PARAMETER_INFO_ENUM) {
        for (int32_t i = 0; i < n->u.enumeration.entryCount; ++i)
            out += std::string(n->u.enumeration.entryNames[i]) + "=" + std::to_string(n->u.enumeration.entryValues[i]) +
                   "=" + n->u.enumeration.entrySymbols[i] + ";";
    } else if (n->type != PARAMETER_INFO_CATEGORY && n->type != PARAMETER_INFO_STRING) {
        // Copies 24 bytes, the room of three 64-bit limits, with an explicit length so that zero
        // bytes do not end the text. Comparing bits instead of printed numbers also finds
        // differences that rounding in a decimal text would hide.
        out.append(reinterpret_cast<const char*>(n->u.raw), 24);  // the limits
    }
    return out;
}

// The four trees of a four-camera deliverable differ only in the port their nodes carry.
TEST(LineScanTree, PortsDifferOnlyInTheirNumber) {
    // Port 0 supplies the reference, and the other three ports must give the same rows in the same
    // order.
    auto applet = builtApplet(VariantId::Hennox);
    std::vector<std::string> first;
    for (int32_t port = 0; port < 4; ++port) {
        std::vector<std::string> described;
        // Counts nodes by kind. It is declared inside the loop, so each port starts from zero.
        std::map<int32_t, int> types;
        for (const auto& w : walkPort(applet->getParameterInfoRoot(port))) {
            described.push_back(describe(w));
            ++types[w.node->type];
        }
        if (port == 0) first = described;
        EXPECT_EQ(described, first) << port;
        // One signed node ("Legacy Digital Output") and one signed 64-bit node (the pulse-count difference).
        EXPECT_EQ(types[PARAMETER_INFO_SIGNED_INT], 1);
        EXPECT_EQ(types[PARAMETER_INFO_TRIPLE64], 1);
    }
}

// Camera 0's rows under the categories both sensor families share, in order, without enumeration
// entries (their tables may differ by family); the maxima that follow the record's height are
// checked against it and then left out.
Names sharedRows(const FgZoWrapperImpl& applet, const VariantDescriptor& v) {
    // Names of root categories. The trigger, digital I/O and analyzer roots are absent here
    // because the two families build them differently.
    const std::set<std::string> shared = {"CoaXPress", "Sensor Geometry", "ROI", "Overflow", "Image Selector",
                                          "White Balance", "Lookup Table", "Processing", "Output Format",
                                          "Camera Simulator", "Miscellaneous"};
    // The maxima that depend on the variant's height, by SDK name. The y offset is one lower than
    // the height, so that one line always fits.
    const std::map<std::string, int32_t> byHeight = {{"FG_SENSORHEIGHT", v.geometry.heightMaximum},
                                                     {"FG_HEIGHT", v.geometry.heightMaximum},
                                                     {"FG_YOFFSET", v.geometry.heightMaximum - 1},
                                                     {"FG_DEBUGOUTYPOS", v.geometry.heightMaximum}};
    Names rows;
    // Walks the chosen roots one by one, because a walk of the whole port would also return the
    // categories to be skipped.
    for (const ParameterInfoNode* root = applet.getParameterInfoRoot(0); root != nullptr; root = root->next) {
        if (shared.count(root->name) == 0) continue;
        std::vector<WalkedNode> nodes;
        walkSubtree(root, nullptr, nodes);
        for (const auto& w : nodes) {
            // A copy, since the maximum is cleared below and the applet's own node must stay
            // unchanged. The pointers inside still refer to the applet's texts.
            ParameterInfoNode n = *w.node;
            std::string row = std::to_string(n.type) + "|" + n.name + "|" + (n.sdkName ? n.sdkName : "") + "|" +
                              std::to_string(n.access) + "|" + std::to_string(n.visibility) + "|" +
                              std::to_string(n.id) + "|" + (n.unit ? n.unit : "") + "|" +
                              (w.parent ? w.parent->name : "") + "|";
            if (n.sdkName != nullptr && byHeight.count(n.sdkName) != 0) {
                EXPECT_EQ(n.u.integer.maximum, byHeight.at(n.sdkName)) << v.name << " " << n.sdkName;
                // Cleared after the check against the variant's own height, so that a line row and
                // an area row with different heights compare equal.
                n.u.integer.maximum = 0;
            }
            // Filters are added as text, because the union holds just a pointer to them.
            // Enumerations add nothing here, and the remaining kinds add their 24 bytes of limits.
            if (n.type == PARAMETER_INFO_STRING) row += n.u.string.filter;
            else if (!isCategory(&n) && n.type != PARAMETER_INFO_ENUM)
                row.append(reinterpret_cast<const char*>(n.u.raw), 24);  // the limits
            rows.push_back(row);
        }
    }
    return rows;
}

// A line deliverable and the area deliverable of the same colour, cameras and lookup tables
// build the same rows where the families share categories; only the record's height differs.
TEST(LineScanTree, SharedCategoriesMatchTheAreaDeliverableOfTheSameKind) {
    // Each pair agrees in camera count, colour and table size: four cameras RGB, four cameras
    // gray, and one camera gray with 65536 table elements.
    const std::pair<VariantId, VariantId> pairs[] = {{VariantId::Korvid, VariantId::Melrun},
                                                     {VariantId::Hennox, VariantId::Pashel},
                                                     {VariantId::Tumbrik, VariantId::Yarrowin}};
    for (const auto& [lineId, areaId] : pairs) {
        // The temporary applet lives until the end of this statement. That is long enough, as
        // sharedRows returns strings that own their text.
        const Names line = sharedRows(*builtApplet(lineId), *findVariant(lineId));
        const Names area = sharedRows(*builtApplet(areaId), *findVariant(areaId));
        // Two empty lists would also compare equal, for example if no root matched a shared name.
        // The lower bound rules that out.
        EXPECT_GT(line.size(), 90u) << findVariant(lineId)->name;
        EXPECT_EQ(line, area) << findVariant(lineId)->name;
    }
}

// The literal kinds, flags, units and limits of the rows, as every deliverable builds them.
TEST(LineScanTree, RowsCarryTheirKindsFlagsUnitsAndLimits) {
    // One Latin-1 byte for the micro sign, then the letter s.
    const std::string us = "\xB5s";
    // The kind, access and visibility numbers are written out, so a renumbered constant would be
    // noticed here.
    struct Row {
        int32_t id;
        const char* name;
        int32_t type, access, visibility;
        std::string unit;
    };
    // Equal shown names do not mean equal nodes: 110063 and 110064 are both Debouncing Time, and
    // Phase or Mode say little without the category. That is why the rows are keyed by id.
    const Row rows[] = {
        {200368, "Pixel Format", 3, 7, 1, ""},         {300112, "Vantage Point", 3, 3, 1, ""},
        {200220, "Sensor Width", 1, 3, 2, "pixel"},    {14020, "Legacy Digital Output", 11, 7, 1, ""},
        {14010, "Digital Input", 1, 1, 1, ""},         {24040, "Downscale", 1, 3, 1, "pulses"},
        {24050, "Phase", 1, 3, 1, "pulses"},           {110063, "Debouncing Time", 6, 7, 1, us},
        {110064, "Debouncing Time", 6, 7, 1, us},      {200371, "Compensation Count", 1, 7, 1, "pulses"},
        {96, "Period", 6, 7, 1, us},                   {10030, "Exposure Time", 6, 7, 2, us},
        {8900, "Delay->Exsync", 6, 7, 2, us},          {8102, "Line Trigger Mode", 3, 3, 1, ""},
        {8104, "Mode", 3, 3, 1, ""},                   {8118, "Gate Delay", 1, 3, 1, "lines"},
        {8700, "Flash Delay->Image Trigger", 1, 3, 1, "lines"},
        {110067, "Async Image Trigger Height", 1, 3, 1, "lines"},
        {110066, "Image Trigger is Busy", 3, 1, 1, ""},
        {200422, "Signal Analyzer 0 Current Period", 6, 1, 1, us},
        {200435, "Signal Analyzer 1 Pulse Count", 1, 1, 1, us},
        {200439, "Signal Analyzer Pulse Count Difference", 12, 1, 1, us},
        {200438, "Signal Analyzer Clear", 3, 7, 1, ""},
        {110086, "Buffer fill level", 1, 1, 1, "%"},   {700, "Output Format", 3, 3, 1, ""},
        {900010, "Debug Write Pixel", 9, 7, 2, ""},    {900009, "Debug Output Pixel", 1, 1, 2, "pixel"},
        {200349, "FPGA DNA", 9, 1, 1, ""},             {200350, "Channel Current", 8, 1, 1, "A"},
        {200353, "Channel State", 7, 1, 1, ""},        {24108, "HAP file", 5, 1, 1, ""},
        {300006, "LUT Implementation Type", 3, 1, 1, ""},
        {900012, "Debug Write Ready", 3, 1, 1, ""},   {200375, "PCIe Link Gen 2 Capable", 3, 1, 1, ""},
        {200381, "Alternative Board Detection", 3, 1, 1, ""},
    };
    // The two ends of the range, four cameras in colour and one in gray. The rows must therefore
    // name nodes that exist in both; a colour table's id would make at() throw for Tumbrik.
    for (VariantId id : {VariantId::Korvid, VariantId::Tumbrik}) {
        auto applet = builtApplet(id);
        const auto& index = applet->parameterInfoNodes[0];
        for (const Row& r : rows) {
            const ParameterInfoNode* n = index.at(r.id);
            EXPECT_STREQ(n->name, r.name) << r.id;
            EXPECT_EQ(n->type, r.type) << r.name;
            EXPECT_EQ(n->access, r.access) << r.name;
            EXPECT_EQ(n->visibility, r.visibility) << r.name;
            // A std::string cannot be made from null, so this relies on the rule that applet nodes
            // have at least an empty unit.
            EXPECT_EQ(std::string(n->unit), r.unit) << r.name;
        }
    }

    auto applet = builtApplet(VariantId::Korvid);
    const auto& index = applet->parameterInfoNodes[1];
    // 64-bit fields hold both -1 and 4294967295, which no single 32-bit type can.
    struct Integer {
        int32_t id;
        int64_t minimum, maximum, increment;
    };
    // Several maxima are powers of two or one less: 4095 is 2^12 - 1, 1048575 is 2^20 - 1 and
    // 16777216 is 2^24. An increment of 0 occurs with a real range as well, as for 200373.
    for (const Integer& i : {Integer{14020, -1, 3, 1}, Integer{14010, 0, 4095, 1}, Integer{24040, 1, 255, 1},
                             Integer{200371, 0, 1048575, 1}, Integer{110067, 1, 16777216, 1},
                             Integer{200425, 0, 4294967295, 1}, Integer{900009, 0, 4294967295, 1},
                             Integer{600, 2, 2147483646, 1}, Integer{24020, 0, 0, 0}, Integer{24030, 0, 0, 0},
                             Integer{24092, 0, 0, 0}, Integer{300007, 0, 0, 0}, Integer{300008, 0, 0, 0},
                             Integer{200373, 0, 15, 0}, Integer{200377, 0, 15, 0}}) {
        const ParameterInfoNode* n = index.at(i.id);
        const auto& limits = n->u.integer;
        const bool isSigned = n->type == PARAMETER_INFO_SIGNED_INT;
        // The same 32 bits mean different numbers depending on the kind. With all bits set, the
        // signed node 14020 gives -1, and an unsigned node gives 4294967295.
        auto value = [&](int32_t v) { return isSigned ? int64_t{v} : int64_t{static_cast<uint32_t>(v)}; };
        EXPECT_EQ(value(limits.minimum), i.minimum) << i.id;
        EXPECT_EQ(value(limits.maximum), i.maximum) << i.id;
        EXPECT_EQ(value(limits.increment), i.increment) << i.id;
    }
    const auto& difference = index.at(200439)->u.triple64;
    // The triple holds unsigned 64-bit values, so the negative minimum -2^32 is read back through
    // a signed cast.
    EXPECT_EQ(static_cast<int64_t>(difference.first), -4294967296);
    EXPECT_EQ(static_cast<int64_t>(difference.second), 4294967295);
    EXPECT_EQ(difference.third, 1u);
    // The maximum is 2^57 - 1.
    EXPECT_EQ(index.at(900010)->u.integer64.maximum, 144115188075855871ull);
    EXPECT_EQ(index.at(900010)->u.integer64.increment, 1u);
    EXPECT_EQ(index.at(200349)->u.integer64.increment, 0u);

    struct Real {
        int32_t id;
        double minimum, maximum, increment;
    };
    // Many of these limits are whole steps: 2097.144 is 262143 * 0.008, and 0.512 is 64 * 0.008.
    // The gain limit 3.9990234375 is 4095 / 1024 with a step of 1 / 1024. All are compared
    // exactly, so the tree must hold the same double as the literal.
    for (const Real& r : {Real{110063, 0.008, 30.0, 0.008}, Real{96, 0.512, 2097.144, 0.008},
                          Real{10030, 0.512, 1048.0, 0.008}, Real{8900, 0.0, 1048.568, 0.008},
                          Real{200434, 0.008, 34359738.36, 0.008}, Real{13000, 0.0, 3.9990234375, 0.0009765625},
                          Real{300004, -1.0, 1.0, 2.220446049250313e-16},
                          Real{30106, 0.0, 4000.0, 2.220446049250313e-16},
                          Real{200329, 0.1, 10000000.0, 2.220446049250313e-16}, Real{200342, -1000.0, 1000.0, 0.0}}) {
        const auto& limits = index.at(r.id)->u.floating;
        EXPECT_EQ(limits.minimum, r.minimum) << r.id;
        EXPECT_EQ(limits.maximum, r.maximum) << r.id;
        EXPECT_EQ(limits.increment, r.increment) << r.id;
    }
    struct Filter {
        int32_t id;
        const char* filter;
    };
    for (const Filter& f : {Filter{900013, "*.qvh"}, Filter{24108, "*.hap"}, Filter{300000, "*.lut"},
                            Filter{110021, "*.lut"}, Filter{900000, ""}, Filter{900006, ""}, Filter{24010, ""}})
        EXPECT_STREQ(index.at(f.id)->u.string.filter, f.filter) << f.id;
    // Array kinds keep an element count beside their limits, so they are read through their own
    // union members.
    EXPECT_EQ(index.at(200350)->u.doubleArray.elementCount, 4);
    EXPECT_EQ(index.at(200350)->u.doubleArray.maximum, 100000.0);
    EXPECT_EQ(index.at(200353)->u.intArray.maximum, 100000);
}

// Every time of the trigger categories lies on the 8 ns grid, in microseconds.
TEST(LineScanTree, TriggerTimesAreWholeTicks) {
    // Port 1 of a two-camera variant. The walk is limited to the three line-scan trigger roots,
    // since doubles elsewhere, such as the gamma or temperature limits, do not follow this grid.
    auto applet = builtApplet(VariantId::Wendral);
    int doubles = 0;
    for (const ParameterInfoNode* root = applet->getParameterInfoRoot(1); root != nullptr; root = root->next) {
        const std::string name = root->name;
        if (name != "Line Trigger / ExSync" && name != "Image Trigger / Flash" && name != "Signal Analyzer") continue;
        std::vector<WalkedNode> nodes;
        walkSubtree(root, nullptr, nodes);
        for (const auto& w : nodes) {
            if (w.node->type != PARAMETER_INFO_DOUBLE) continue;
            ++doubles;
            const auto& f = w.node->u.floating;
            EXPECT_EQ(f.increment, 0.008) << w.node->sdkName;
            // Checks the unit byte by byte: length 2, then 0xB5, then s. A UTF-8 micro sign would
            // make the length 3.
            EXPECT_EQ(std::strlen(w.node->unit), 2u);
            EXPECT_EQ(static_cast<unsigned char>(w.node->unit[0]), 0xB5);
            EXPECT_EQ(w.node->unit[1], 's');
            for (double limit : {f.minimum, f.maximum}) {
                // The nearest double to a whole number of ticks of 8 ns.
                const double ticks = std::nearbyint(limit / 0.008);
                // Dividing by 0.008 may miss the whole number by a rounding error, hence the
                // rounding above. Going back through ticks * 8 / 1000 must hit the limit exactly:
                // 30.0 gives 3750 ticks, and 3750 * 8 / 1000 is 30.0 again.
                EXPECT_EQ(ticks * 8 / 1000, limit) << w.node->sdkName;
            }
        }
    }
    // Without this count the test would also pass if a renamed category left the loop with nothing
    // to check.
    EXPECT_EQ(doubles, 11);
    // The longest period is 2^32 - 1 ticks of 8 ns, written with the same formula so that both
    // sides round alike.
    EXPECT_EQ(applet->parameterInfoNodes[0].at(200432)->u.floating.maximum, 4294967295.0 * 8 / 1000);
}

// Checks single entries of many enumerations by their position, together with the length of the
// table they stand in.
TEST(LineScanTree, EnumerationEntriesFollowTheirTables) {
    // count is the length of the whole table, at the position of the entry checked in it. Position
    // and value are independent: Cam0 Exsync stands at 2 with value 2000.
    struct Entry {
        VariantId deliverable;
        int32_t id;
        int32_t count;
        int32_t at;
        const char* name;
        int32_t value;
        const char* symbol;
    };
    const Entry entries[] = {
        {VariantId::Korvid, 200338, 34, 0, "Gnd", 4, "GND"},
        {VariantId::Korvid, 200338, 34, 2, "Cam0 Exsync", 2000, "FG_SIGNAL_CAM0_EXSYNC"},
        {VariantId::Korvid, 200338, 34, 33, "Front GPI 3", 1111, "FG_SIGNAL_FRONT_GPI_3"},
        {VariantId::Korvid, 200442, 50, 37, "Cam3 Frame Transfer End", 2133, "FG_SIGNAL_CAM3_FRAME_END"},
        {VariantId::Wendral, 200338, 24, 23, "Front GPI 3", 1111, "FG_SIGNAL_FRONT_GPI_3"},
        {VariantId::Wendral, 200385, 24, 11, "Cam1 FVAL", 2018, "FG_SIGNAL_CAM1_FVAL"},
        // One camera: Gnd, Vcc, the nine Cam0 rows, then the inputs.
        {VariantId::Eldmoor, 200430, 23, 10, "Cam0 Frame Transfer End", 2103, "FG_SIGNAL_CAM0_FRAME_END"},
        {VariantId::Eldmoor, 200430, 23, 11, "GPI 0", 1001, "FG_SIGNAL_GPI_0"},
        {VariantId::Hennox, 8113, 13, 12, "Software Trigger", -1, "TRGINSOFTWARE"},
        {VariantId::Hennox, 8112, 12, 4, "GPI Trigger Source 4 (not available on Pellucor)", 4, "TRGINSRC_GPI_4"},
        {VariantId::Hennox, 9100, 12, 11, "Front GPI Trigger Source 3", 19, "TRGINSRC_FRONT_GPI_3"},
        // Trigger inputs: "Low Active" is 1; signal polarities: "Low Active" is 0.
        {VariantId::Korvid, 8115, 2, 0, "Low Active", 1, "HIGH_ON_ZERO_LOW"},
        {VariantId::Korvid, 8116, 2, 0, "Low Active", 1, "HIGH_ON_ZERO_LOW"},
        {VariantId::Korvid, 24060, 2, 0, "Low Active", 0, "FG_LOW"},
        {VariantId::Korvid, 8420, 2, 0, "Low Active", 0, "FG_LOW"},
        {VariantId::Korvid, 8801, 2, 1, "High Active", 1, "FG_HIGH"},
        {VariantId::Korvid, 8800, 1, 0, "Apply", 1, "FG_APPLY"},
        {VariantId::Korvid, 200438, 1, 0, "Apply", 1, "FG_APPLY"},
        {VariantId::Korvid, 900003, 1, 0, "Apply", 1, "FG_APPLY"},
        {VariantId::Korvid, 8102, 4, 2, "Gated, Grabber controlled", 6, "GRABBER_CONTROLLED_GATED"},
        {VariantId::Korvid, 8104, 5, 4, "Gated Multi Buffer, External Triggered", 6, "ASYNC_GATED_MULTIFRAME"},
        {VariantId::Korvid, 110065, 3, 2, "Filter x4", 3, "FILTER_X4"},
        {VariantId::Korvid, 9120, 2, 1, "Source B", 1, "SOURCE_B"},
        {VariantId::Korvid, 9110, 2, 0, "On", 1, "FG_ON"},
        {VariantId::Korvid, 110066, 2, 1, "Busy Flag is not set", 0, "IS_NOT_BUSY"},
        {VariantId::Korvid, 200369, 2, 1, "Rising Edge Only", 1, "FG_RISING_EDGE_ONLY"},
        {VariantId::Korvid, 700, 5, 4, "Color 48bit", 6, "FG_COL48"},
        {VariantId::Tumbrik, 700, 5, 1, "Gray 10bit", 21, "FG_GRAY10"},
        {VariantId::Tumbrik, 200368, 5, 4, "Mono16", 261, "Mono16"},
        {VariantId::Korvid, 200375, 2, 0, "Yes", 1, "FG_YES"},
    };
    // Keeps one applet per variant, because many rows share one and building the trees for each
    // row would be repeated work.
    std::map<VariantId, std::unique_ptr<FgZoWrapperImpl>> applets;
    for (const Entry& e : entries) {
        auto& applet = applets[e.deliverable];
        // The lookup above creates an empty pointer for a new variant, and it is filled here at
        // first use.
        if (!applet) applet = builtApplet(e.deliverable);
        SCOPED_TRACE(std::string(findVariant(e.deliverable)->name) + " " + std::to_string(e.id));
        const ParameterInfoNode* n = applet->parameterInfoNodes[0].at(e.id);
        // Fatal, because the enumeration member of the union may only be read for a node of this
        // kind.
        ASSERT_EQ(n->type, PARAMETER_INFO_ENUM);
        const auto& en = n->u.enumeration;
        // Also fatal, so that e.at stays inside the three entry arrays.
        ASSERT_EQ(en.entryCount, e.count);
        EXPECT_STREQ(en.entryNames[e.at], e.name);
        EXPECT_EQ(en.entryValues[e.at], e.value);
        EXPECT_STREQ(en.entrySymbols[e.at], e.symbol);
    }
}

// Looks at the index itself: separate nodes per port, ids that exist only in colour or gray
// variants, and the port count of a one-camera applet.
TEST(LineScanTree, IndexHoldsEachPortsOwnNodes) {
    auto korvid = builtApplet(VariantId::Korvid);
    auto& nodes = korvid->parameterInfoNodes;
    EXPECT_EQ(nodes.size(), 4u);
    // The id is the same in all ports, so the address has to differ; a shared node could carry
    // only one port number.
    EXPECT_NE(nodes[3].at(100), nodes[0].at(100));
    EXPECT_EQ(nodes[3].at(100)->port, 3);
    EXPECT_STREQ(nodes[3].at(100)->name, "Width");
    EXPECT_STREQ(nodes[3].at(300009)->name, "Red LUT Values");
    // The two debouncing times are two nodes.
    EXPECT_NE(nodes[2].at(110063), nodes[2].at(110064));
    // Both nodes are shown as Debouncing Time, so they are told apart by their SDK name and the
    // category above them.
    std::map<std::string, std::string> parents;
    for (const auto& w : walkPort(korvid->getParameterInfoRoot(2)))
        if (w.node == nodes[2].at(110063) || w.node == nodes[2].at(110064)) parents[w.node->sdkName] = w.parent->name;
    EXPECT_EQ(parents, (std::map<std::string, std::string>{{"FG_LINETRIGGERDEBOUNCING", "Line Trigger Input"},
                                                           {"FG_IMGTRIGGERDEBOUNCING", "Image Trigger Input"}}));

    auto hennox = builtApplet(VariantId::Hennox);
    EXPECT_STREQ(hennox->parameterInfoNodes[3].at(300001)->name, "LUT Values");
    // Gray variants have their one table under 300001, and the id of the red table must be absent.
    // count() is used because at() would throw.
    EXPECT_EQ(hennox->parameterInfoNodes[3].count(300009), 0u);

    auto eldmoor = builtApplet(VariantId::Eldmoor);
    EXPECT_EQ(eldmoor->parameterInfoNodes.size(), 1u);
    // Port 1 is the first port that a one-camera applet does not have, and asking for its root
    // gives null.
    EXPECT_EQ(eldmoor->getParameterInfoRoot(1), nullptr);
}

// Ids that the two sensor families name differently take the deliverable's own name.
TEST(LineScanTree, SharedIdsCarryTheSensorFamilysName) {
    // Pairs an id with the names one variant gives it. The id stays the same across families, so
    // code that looks up by SDK name has to use the name of the applet's own family.
    struct Case {
        VariantId deliverable;
        int32_t id;
        const char* sdkName;
        const char* name;
    };
    // The same three ids appear once for Korvid, a line variant, and once for Tovika, an area
    // variant. For 8116 the shown name is equal and only the SDK name differs.
    const Case cases[] = {
        {VariantId::Korvid, 8116, "FG_IMGTRIGGERINPOLARITY", "Polarity"},
        {VariantId::Korvid, 200338, "FG_TRIGGERCAMERA_SOURCE", "Camera Trigger Source"},
        {VariantId::Korvid, 200393, "FG_TRIGGEROUT_FRONT_GPO_1_SOURCE", "Front GPO 1 Source"},
        {VariantId::Tovika, 8116, "FG_TRIGGERIN_POLARITY", "Polarity"},
        {VariantId::Tovika, 200338, "FG_TRIGGERCAMERA_OUT_SELECT", "Camera Trigger Out Mapping"},
        {VariantId::Tovika, 200393, "FG_TRIGGEROUT_SELECT_FRONT_GPO_1", "Output Front GPO 1"},
    };
    // Each case builds its own applet, which is released at the end of the round; the node pointer
    // must not outlive it.
    for (const Case& c : cases) {
        auto applet = builtApplet(c.deliverable);
        const ParameterInfoNode* n = applet->parameterInfoNodes[0].at(c.id);
        EXPECT_STREQ(n->sdkName, c.sdkName) << c.id;
        EXPECT_STREQ(n->name, c.name) << c.id;
    }
}

// The GenApi document of a line port: the written kinds with the line names, the others left out.
TEST(LineScanTree, DocumentDescribesTheLineNodes) {
    auto applet = builtApplet(VariantId::Korvid);
    // Two calls are needed. The first, without a buffer, reports the size through length, and the
    // second fills a buffer of that size. 0 is the success result of both.
    size_t length = 0;
    ASSERT_EQ(applet->getParameterInfoXML(nullptr, 3, nullptr, &length), 0);
    std::vector<char> buffer(length);
    ASSERT_EQ(applet->getParameterInfoXML(nullptr, 3, buffer.data(), &length), 0);
    // Reads up to the terminating zero, so the reported length has to include it.
    const std::string document(buffer.data());
    // The longer texts span several tags, so they also fix the order of description, register
    // reference and limits. The category names show that blanks and slashes are dropped: Line
    // Trigger / ExSync becomes LineTriggerExSync.
    for (const char* written :
         {"ModelName=\"Korvid\"",
          "<Float Name=\"FG_LINEPERIODE\">\n<Description>Period</Description>\n<pValue>FG_LINEPERIODE_Reg</pValue>\n"
          "<Min>0.512</Min>\n<Max>2097.144</Max>",
          "<Integer Name='FG_DIGIO_OUTPUT'>\n<Description>Legacy Digital Output</Description>\n"
          "<pValue>FG_DIGIO_OUTPUT_Reg</pValue>\n<Min>-1</Min>\n<Max>3</Max>",
          "<Enumeration Name='FG_IMGTRIGGERINPOLARITY'>", "<Address>8116</Address>",
          "<Category Name='LineTriggerExSync'", "<Category Name='ShaftEncoderABFilter'"})
        EXPECT_NE(document.find(written), std::string::npos) << written;
    // Area names of shared ids, the signed 64-bit node and the arrays are not written.
    for (const char* absent : {"FG_TRIGGERIN_POLARITY", "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE", "FG_LUT_VALUE_RED",
                               "FG_DEBUGWRITEPIXEL"})
        EXPECT_EQ(document.find(absent), std::string::npos) << absent;
}

// Direct register access closes each port's tree, as in area scan.
TEST(LineScanTree, DirectRegisterAccessIsTheNewestRoot) {
    for (const bool on : {false, true}) {
        // Lives for one round of the loop, so the setting is in place while the applet is built
        // and does not reach the next round.
        test::EnvironmentGuard dra("VEKO_ENABLE_DRA", on ? "yes" : nullptr);
        // Constructed here and not by builtApplet, since that helper sets the switch to off and
        // the second round needs it on.
        FgZoWrapperImpl applet(*findVariant(VariantId::Fuxley));
        applet.buildParameterInfo();
        for (int32_t port = 0; port < 2; ++port)
            EXPECT_STREQ(applet.getParameterInfoRoot(port)->name, on ? "Direct Register Access" : "Miscellaneous");
    }
}

}  // namespace
}  // namespace veko
