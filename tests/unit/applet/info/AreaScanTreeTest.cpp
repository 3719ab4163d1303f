/*
 * Checks the parameter trees that an applet object builds for the area-scan variants. builtApplet
 * returns an applet whose trees are ready, walkPort flattens one port's tree into nodes paired
 * with their parents, and the tests compare that list and the applet's index by id with expected
 * values. One parameterised test runs through the golden table, so a changed limit of a variant is
 * changed in its row there. The plain tests pin what the table does not hold, such as creation
 * order, literal flags, units and file filters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "applet/FgZoWrapperImpl.h"
#include "unit/applet/info/BuiltApplet.h"
#include "support/EnvironmentGuard.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "unit/info/TreeWalk.h"

namespace veko {
namespace {

using testing::findBySdkName;
using testing::walkPort;
using testing::WalkedNode;

using testing::builtApplet;

// Counts the nodes that are not categories. The caller takes the rest of the walk as categories: a
// Tovika port must give 185 nodes, 155 counted here and 30 left over.
int countParameters(const std::vector<WalkedNode>& nodes) {
    int count = 0;
    for (const auto& w : nodes) count += w.node->type != PARAMETER_INFO_CATEGORY ? 1 : 0;
    return count;
}

// Expected values of one variant. The rows of kGolden fill the fields by position, so a new field
// needs its value at the same place in every row, and two swapped int32_t neighbours still
// compile.
struct Golden {
    VariantId id;
    int ports;
    int parameters;
    int categories;
    // The largest x offset leaves room for the narrowest image: 8192 - 8 = 8184 for Tovika, 65536
    // - 12 = 65524 for Ostavin. The width increment is also the step of the x offset.
    int32_t sensorWidthMin, sensorWidthMax, widthIncrement, xOffsetMax, heightMin;
    int32_t lutElements, lutMax;
    // These values hang together in each row. The gain limit equals the number of table elements.
    // The pulse step is 1000000 / statsFrequencyMax (1000000 / 160000000 = 0.00625), and fpsMin is
    // statsFrequencyMax / 2^32.
    double gainMax, statsFrequencyMax, pulseStep, fpsMin, fpsMax;
    int32_t pixelFormats;
    const char* firstPixelFormat;
    const char* firstFormat;
    // Grows by eight entries for each port on top of 34: 42 with one port, 50 with two, 66 with
    // four. The last entry is looked up at outputSources - 1.
    int32_t outputSources;
    // An empty list also marks a gray variant, for which the test expects a single lookup table
    // node instead of three.
    std::vector<std::string> whiteBalance;  // SDK names in creation order
    // Where this is false the port has one parameter fewer: 154 for Zumbrel against 155 for
    // Ostavin.
    bool lutEnable;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Golden. Without it a failing case would be printed as raw bytes.
void PrintTo(const Golden& g, std::ostream* os) { *os << findVariant(g.id)->name; }

// The order counts, because the test compares whole vectors: Bayer variants create green first,
// RGB variants create it last.
const std::vector<std::string> kBayerGains = {"FG_SCALINGFACTOR_GREEN", "FG_SCALINGFACTOR_RED",
                                              "FG_SCALINGFACTOR_BLUE"};
const std::vector<std::string> kRgbGains = {"FG_SCALINGFACTOR_RED", "FG_SCALINGFACTOR_BLUE",
                                            "FG_SCALINGFACTOR_GREEN"};
// This is 125000000 / 2^32. It is compared with EXPECT_EQ, so the literal must give exactly the
// double that the tree holds.
constexpr double kFps125Min = 0.0291038304567337;

// The rows copy kBayerGains and kRgbGains during static initialisation, so the table has to stay
// below them. Gray rows have five parameters and one category fewer than colour rows with the same
// switches: three gains and two tables fall away, 155 - 5 = 150, together with the White Balance
// category.
const Golden kGolden[] = {
    {VariantId::Tovika, 4, 155, 30, 8, 8192, 4, 8184, 4, 4096, 16383, 4096, 160000000, 0.00625,
     0.03725290298461914, 15999999.999999998, 16, "BayerGR8", "FG_COL24", 66, kBayerGains, true},
    {VariantId::Melrun, 4, 155, 30, 8, 65536, 4, 65528, 1, 16384, 65535, 16384, 125000000, 0.008, kFps125Min,
     12500000, 5, "RGB8", "FG_COL24", 66, kRgbGains, true},
    {VariantId::Pashel, 4, 150, 29, 8, 65536, 8, 65528, 1, 16384, 65535, 16384, 125000000, 0.008, kFps125Min,
     12500000, 5, "Mono8", "FG_GRAY", 66, {}, true},
    {VariantId::Zumbrel, 2, 154, 30, 8, 16384, 8, 16376, 4, 16384, 16383, 16384, 125000000, 0.008, kFps125Min,
     12500000, 16, "BayerGR8", "FG_COL24", 50, kBayerGains, false},
    {VariantId::Ostavin, 2, 155, 30, 12, 65536, 4, 65524, 1, 16384, 65535, 16384, 125000000, 0.008, kFps125Min,
     12500000, 5, "RGB8", "FG_COL24", 50, kRgbGains, true},
    {VariantId::Jerrik, 2, 150, 29, 16, 65536, 16, 65520, 1, 16384, 65535, 16384, 125000000, 0.008, kFps125Min,
     12500000, 5, "Mono8", "FG_GRAY", 50, {}, true},
    {VariantId::Nobrath, 1, 154, 30, 8, 49152, 8, 49144, 4, 16384, 16383, 16384, 125000000, 0.008, kFps125Min,
     12500000, 16, "BayerGR8", "FG_COL24", 42, kBayerGains, false},
    {VariantId::Ivotek, 1, 155, 30, 16, 65536, 8, 65520, 1, 16384, 65535, 16384, 125000000, 0.008, kFps125Min,
     12500000, 5, "RGB8", "FG_COL24", 42, kRgbGains, true},
    {VariantId::Yarrowin, 1, 149, 29, 16, 65536, 16, 65520, 1, 65536, 65535, 65536, 125000000, 0.008, kFps125Min,
     12500000, 5, "Mono8", "FG_GRAY", 42, {}, false},
};

// The leading colons are needed: inside veko, plain testing means veko::testing. The parameterised
// runs appear under Deliverables/AreaScanTree, while the plain TESTs below share the name but do
// not use this class.
class AreaScanTree : public ::testing::TestWithParam<Golden> {};

// Runs once per golden row and repeats all checks for each port, since the ports are expected to
// have equal limits.
TEST_P(AreaScanTree, EveryPortHoldsTheDeliverablesNodesAndLimits) {
    const Golden& g = GetParam();
    auto applet = builtApplet(g.id);
    ParameterInfoRegistry& registry = *applet->getParameterInfoRegistry();
    // Ports count from 0, so g.ports is the first number without a tree and must give null.
    EXPECT_EQ(registry.rootNode(g.ports), nullptr);
    for (int32_t port = 0; port < g.ports; ++port) {
        SCOPED_TRACE("port " + std::to_string(port));
        const auto nodes = walkPort(registry.rootNode(port));
        EXPECT_EQ(countParameters(nodes), g.parameters);
        // Subtracts the expected number, not the counted one, so a wrong parameter count makes
        // this line fail as well.
        EXPECT_EQ(static_cast<int>(nodes.size()) - g.parameters, g.categories);

        // The index holds exactly the port's parameter nodes under their ids.
        const auto& index = applet->parameterInfoNodes[port];
        // The lookups below would not notice surplus entries. The size together with one
        // successful lookup per walked node shows that tree and index hold the same set.
        EXPECT_EQ(static_cast<int>(index.size()), g.parameters);
        for (const auto& w : nodes) {
            EXPECT_EQ(w.node->port, port);
            if (w.node->type == PARAMETER_INFO_CATEGORY) continue;
            // Compares addresses: the index must point at the very node in the tree, not at an
            // equal copy. An id that is absent makes at() throw, which ends the test as failed.
            EXPECT_EQ(index.at(w.node->id), w.node) << w.node->sdkName;
            EXPECT_EQ(w.node->exported, 1);
            // Parameters without a unit carry the empty text, never null.
            EXPECT_NE(w.node->unit, nullptr) << w.node->sdkName;
        }
        EXPECT_STREQ(index.at(100)->name, "Width");

        // The lambda returns a value, so a fatal ASSERT cannot be used inside it. The EXPECT
        // prints the name that was looked for.
        auto node = [&](const char* sdkName) {
            const ParameterInfoNode* n = findBySdkName(nodes, sdkName);
            EXPECT_NE(n, nullptr) << sdkName;
            return n;
        };
        for (const char* name : {"FG_SENSORWIDTH", "FG_WIDTH", "FG_DEBUGOUTXPOS"}) {
            EXPECT_EQ(node(name)->u.integer.minimum, g.sensorWidthMin) << name;
            EXPECT_EQ(node(name)->u.integer.maximum, g.sensorWidthMax) << name;
        }
        EXPECT_EQ(node("FG_WIDTH")->u.integer.increment, g.widthIncrement);
        EXPECT_EQ(node("FG_XOFFSET")->u.integer.maximum, g.xOffsetMax);
        EXPECT_EQ(node("FG_XOFFSET")->u.integer.increment, g.widthIncrement);
        for (const char* name : {"FG_SENSORHEIGHT", "FG_HEIGHT", "FG_DEBUGOUTYPOS", "FG_CAMERASIMULATOR_ACTIVE",
                                 "FG_CAMERASIMULATOR_PASSIVE"})
            EXPECT_EQ(node(name)->u.integer.minimum, g.heightMin) << name;
        const char* luts[] = {"FG_LUT_VALUE_RED", "FG_LUT_VALUE_GREEN", "FG_LUT_VALUE_BLUE"};
        // Gray variants are recognised by their empty gain list and have the one table
        // FG_LUT_VALUE; the others have one table per colour with equal limits.
        for (const char* name : g.whiteBalance.empty() ? std::vector<const char*>{"FG_LUT_VALUE"}
                                                       : std::vector<const char*>(std::begin(luts), std::end(luts))) {
            EXPECT_EQ(node(name)->u.intArray.elementCount, g.lutElements) << name;
            EXPECT_EQ(node(name)->u.intArray.maximum, g.lutMax) << name;
        }
        EXPECT_EQ(node("FG_PROCESSING_GAIN")->u.floating.maximum, g.gainMax);
        for (const char* name : {"FG_TRIGGERIN_STATS_FREQUENCY", "FG_TRIGGERIN_STATS_MINFREQUENCY",
                                 "FG_TRIGGERIN_STATS_MAXFREQUENCY"})
            EXPECT_EQ(node(name)->u.floating.maximum, g.statsFrequencyMax) << name;
        for (int k = 0; k < 4; ++k)
            for (const char* part : {"_DELAY", "_WIDTH"}) {
                // Builds eight names, for example FG_TRIGGER_PULSEFORMGEN2_WIDTH for k = 2. The
                // string is kept in a variable because node() takes a plain pointer into it.
                const std::string name = "FG_TRIGGER_PULSEFORMGEN" + std::to_string(k) + part;
                EXPECT_EQ(node(name.c_str())->u.floating.increment, g.pulseStep) << name;
            }
        EXPECT_EQ(node("FG_TRIGGER_FRAMESPERSECOND")->u.floating.minimum, g.fpsMin);
        // An exact comparison: Tovika's 15999999.999999998 is not the same double as 16000000, so
        // the literal must not be rounded.
        EXPECT_EQ(node("FG_TRIGGER_FRAMESPERSECOND")->u.floating.maximum, g.fpsMax);

        EXPECT_EQ(node("FG_PIXELFORMAT")->u.enumeration.entryCount, g.pixelFormats);
        EXPECT_STREQ(node("FG_PIXELFORMAT")->u.enumeration.entrySymbols[0], g.firstPixelFormat);
        EXPECT_EQ(node("FG_FORMAT")->u.enumeration.entryCount, 5);
        EXPECT_STREQ(node("FG_FORMAT")->u.enumeration.entrySymbols[0], g.firstFormat);
        const ParameterInfoNode* outSelect = node("FG_TRIGGEROUT_SELECT_GPO_7");
        EXPECT_EQ(outSelect->u.enumeration.entryCount, g.outputSources);
        EXPECT_STREQ(outSelect->name, "Output GPO 7 (not available on Pellucor)");
        // The last entry sits at a different position per port count, at 65 with four ports and at
        // 41 with one. Finding it there shows that the table ends where it should.
        EXPECT_STREQ(outSelect->u.enumeration.entrySymbols[g.outputSources - 1], "NOT_PULSEGEN3");

        // Collects direct children by the name of their parent. Without such a category the list
        // stays empty and matches the empty golden list.
        std::vector<std::string> gains;
        for (const auto& w : nodes)
            if (w.parent != nullptr && std::string(w.parent->name) == "White Balance") gains.push_back(w.node->sdkName);
        EXPECT_EQ(gains, g.whiteBalance);
        EXPECT_EQ(findBySdkName(nodes, "FG_LUT_ENABLE") != nullptr, g.lutEnable);
    }
}

// The variant's name becomes the end of the test name, so it has to be unique among the rows and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Deliverables, AreaScanTree, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(findVariant(info.param.id)->name); });

// The three variants have four, two and one ports, so the last one covers a tree with camera 0
// alone.
TEST(AreaScanTree, OnlyCameraZeroLacksTheSynchronizedTriggerMode) {
    for (VariantId id : {VariantId::Tovika, VariantId::Jerrik, VariantId::Yarrowin}) {
        auto applet = builtApplet(id);
        for (int32_t port = 0; port < applet->cameraProcesses(); ++port) {
            const ParameterInfoNode* mode = applet->parameterInfoNodes[port].at(300200);
            const auto& e = mode->u.enumeration;
            // Fatal, because entry 3 is read below and exists only when the count is 4.
            ASSERT_EQ(e.entryCount, port == 0 ? 3 : 4) << findVariant(id)->name << " port " << port;
            EXPECT_STREQ(e.entryNames[2], "Software");
            // An entry's value is not its position: Software stands at 2 with value 4,
            // Synchronized at 3 with value 3.
            EXPECT_EQ(e.entryValues[2], 4);
            if (port > 0) {
                EXPECT_STREQ(e.entryNames[3], "Synchronized");
                EXPECT_EQ(e.entryValues[3], 3);
                EXPECT_STREQ(e.entrySymbols[3], "ATM_SYNCHRONIZED");
            }
        }
    }
}

// Creation order and the literal values of one port of the four-camera Bayer deliverable.
TEST(AreaScanTree, TovikaPortFollowsTheTable) {
    auto applet = builtApplet(VariantId::Tovika);
    const auto nodes = walkPort(applet->getParameterInfoRegistry()->rootNode(2));

    std::vector<std::string> roots;
    // The root list runs from the newest category to the oldest. Inserting at the front turns it
    // back into creation order, so CoaXPress, created first, comes first.
    for (const ParameterInfoNode* r = applet->getParameterInfoRoot(2); r != nullptr; r = r->next)
        roots.insert(roots.begin(), r->name);
    EXPECT_EQ(roots, (std::vector<std::string>{"CoaXPress", "Sensor Geometry", "ROI", "Trigger", "Overflow",
                                               "Image Selector", "White Balance", "Lookup Table", "Processing",
                                               "Output Format", "Camera Simulator", "Miscellaneous"}));

    // Takes direct children only; the nodes inside Trigger Input or Queue have those categories as
    // parents.
    std::vector<std::string> triggerChildren;
    for (const auto& w : nodes)
        if (w.parent != nullptr && std::string(w.parent->name) == "Trigger") triggerChildren.push_back(w.node->name);
    EXPECT_EQ(triggerChildren,
              (std::vector<std::string>{"Trigger Input", "Sequencer", "Queue", "Pulse Form Generator 0",
                                        "Pulse Form Generator 1", "Pulse Form Generator 2", "Pulse Form Generator 3",
                                        "Camera Out Signal Mapping", "Digital Output", "Output Event",
                                        "Area Trigger Mode", "Trigger State", "Frames/Sec"}));

    const auto& index = applet->parameterInfoNodes[2];
    // Kind, access and visibility are written as plain numbers, so renumbering the constants
    // behind them would make this test fail.
    struct Literal {
        int32_t id;
        const char* name;
        int32_t type, access, visibility;
    };
    for (const Literal& l : {Literal{8800, "Send Pulses", 1, 7, 2}, Literal{300206, "Downscale Phase", 1, 7, 2},
                             Literal{300231, "Signal Width", 6, 7, 1}, Literal{700, "Output Format", 3, 3, 1},
                             Literal{900010, "Debug Write Pixel", 9, 7, 2}, Literal{200353, "Channel State", 7, 1, 1},
                             Literal{200350, "Channel Current", 8, 1, 1}, Literal{24108, "HAP file", 5, 1, 1}}) {
        const ParameterInfoNode* n = index.at(l.id);
        EXPECT_STREQ(n->name, l.name);
        EXPECT_EQ(n->type, l.type) << l.name;
        EXPECT_EQ(n->access, l.access) << l.name;
        EXPECT_EQ(n->visibility, l.visibility) << l.name;
    }
    EXPECT_EQ(index.at(8800)->u.integer.minimum, 1);
    EXPECT_EQ(index.at(8800)->u.integer.maximum, 1);
    // The limit is 2^32 - 2, beyond the range of int32_t. The cast reads the stored 32 bits as
    // unsigned, and a signed comparison would see -2.
    EXPECT_EQ(static_cast<uint32_t>(index.at(300206)->u.integer.maximum), 4294967294u);
    EXPECT_EQ(static_cast<uint32_t>(index.at(900009)->u.integer.maximum), 4294967295u);
    // This is 2^57 - 1.
    EXPECT_EQ(index.at(900010)->u.integer64.maximum, 144115188075855871ull);
    EXPECT_EQ(index.at(30106)->u.floating.maximum, 4000.0);
    // This is 2^-52, the gap between 1.0 and the next double.
    EXPECT_EQ(index.at(30106)->u.floating.increment, 2.220446049250313e-16);
    // The micro sign is the single byte 0xB5, not the two bytes of UTF-8. The escape ends before
    // the s because s is no hexadecimal digit.
    EXPECT_STREQ(index.at(300218)->unit, "\xB5s");
    for (int32_t id : {140100, 300200, 24108, 200353}) EXPECT_STREQ(index.at(id)->unit, "") << id;
    EXPECT_STREQ(index.at(200350)->unit, "A");
    EXPECT_EQ(index.at(13030)->u.floating.maximum, 4095.0 / 1024);
    for (int32_t id : {300007, 300008, 24020, 24030, 24092}) {
        const auto& limits = index.at(id)->u.integer;
        // The bitwise OR is zero only if all three limits are zero, so one check covers them.
        EXPECT_EQ(limits.minimum | limits.maximum | limits.increment, 0) << id;
    }
    struct Filter {
        int32_t id;
        const char* filter;
    };
    for (const Filter& f : {Filter{900013, "*.qvh"}, Filter{24108, "*.hap"}, Filter{300000, "*.lut"},
                            Filter{110021, "*.lut"}, Filter{900000, ""}, Filter{900006, ""}, Filter{24010, ""},
                            Filter{24011, ""}})
        EXPECT_STREQ(index.at(f.id)->u.string.filter, f.filter) << f.id;
    const auto& vantage = index.at(300112)->u.enumeration;
    EXPECT_STREQ(vantage.entryNames[0], "Top-Left");
    EXPECT_STREQ(vantage.entrySymbols[0], "FG_VANTAGEPOINT_TOP_LEFT");
    const auto& source = index.at(200338)->u.enumeration;
    EXPECT_STREQ(source.entryNames[0], "Vcc");
    EXPECT_EQ(source.entryValues[0], 5);
    EXPECT_STREQ(source.entryNames[43], "Not Bypass GPI 4 (not available on Pellucor)");
}

// Walks from the newest root of port 0. Both the number of table nodes and their place between
// Type and Load File are fixed by the ordered comparison.
TEST(AreaScanTree, GrayDeliverablesHaveOneTableNodeWhereTheColourOnesWere) {
    auto applet = builtApplet(VariantId::Pashel);
    const auto nodes = walkPort(applet->getParameterInfoRoot(0));
    std::vector<std::string> lookupTable;
    for (const auto& w : nodes)
        if (w.parent != nullptr && std::string(w.parent->name) == "Lookup Table") lookupTable.push_back(w.node->name);
    EXPECT_EQ(lookupTable, (std::vector<std::string>{"Applet Properties", "Enabled", "Type", "LUT Values",
                                                     "Load File", "Save File"}));
    EXPECT_EQ(applet->parameterInfoNodes[0].at(300001)->access, 7);
    for (const auto& w : nodes) EXPECT_STRNE(w.node->name, "White Balance");
}

}  // namespace
}  // namespace veko
