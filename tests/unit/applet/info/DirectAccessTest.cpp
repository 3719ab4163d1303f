/*
 * Checks the two optional branches of the parameter tree, direct register access and direct ZO
 * access. The first groups of tests call addDirectRegisterNodes and addDirectZoNodes on an empty
 * registry, with a fake register map or a small hand-made runtime tree as the source. Both
 * functions add a root category to the registry and enter the new nodes in an index by port and
 * id, so the tests look at both places. The last test goes through FgZoWrapperImpl to see when the
 * branches appear at all.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "applet/FgZoWrapperImpl.h"
#include "support/EnvironmentGuard.h"
#include "parameters/info/DirectAccessNodes.h"
#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "unit/info/TreeWalk.h"

namespace veko::parameters {
namespace {

// One register of the fake map. An empty name stands for a register that has no name.
struct FakeRegister {
    std::string name;
    int32_t address;
    int32_t width;
    bool writable;
};

// A register map held in memory. A number gives a name, the name gives an address, and the address
// gives width and access, so each register used in a test needs its own address.
class FakeRegisterMap : public RegisterMap {
public:
    // claimed lets count() report a number other than that of the registers held; a negative value
    // takes the true number. The size is read from registers_ after the move, because the
    // parameter is empty by then.
    FakeRegisterMap(std::vector<FakeRegister> registers, int32_t claimed = -1)
        : registers_(std::move(registers)), claimed_(claimed < 0 ? static_cast<int32_t>(registers_.size()) : claimed) {}
    int32_t count() const override { return claimed_; }
    const char* name(uint32_t number) const override {
        // Register numbers start at 1, hence the - 1. Number 0, numbers past the end and empty
        // names give null.
        if (number < 1 || number > registers_.size() || registers_[number - 1].name.empty()) return nullptr;
        return registers_[number - 1].name.c_str();
    }
    int32_t address(const char* name) const override { return find(name).address; }
    int32_t width(int32_t address) const override { return byAddress(address).width; }
    bool writable(int32_t address) const override { return byAddress(address).writable; }

private:
    const FakeRegister& find(const std::string& name) const {
        for (const auto& r : registers_)
            if (r.name == name) return r;
        // Throws instead of returning a default, so a lookup of a name that the map never handed
        // out ends the test.
        throw std::logic_error("unknown register");
    }
    const FakeRegister& byAddress(int32_t address) const {
        for (const auto& r : registers_)
            if (r.address == address) return r;
        throw std::logic_error("unknown address");
    }
    // Has to stay declared before claimed_: members are initialised in declaration order, and
    // claimed_ reads the size of this vector.
    std::vector<FakeRegister> registers_;
    int32_t claimed_;
};

// Shifting a 64-bit value by 64 or more, or by a negative count, is undefined in C++. The cases
// stand on both sides of those borders: width 0 and below gives 0, width 40 gives 2^40 - 1, and 64
// and 65 both give all bits set.
TEST(DirectAccessNodes, RegisterMaximumNeedsNoUndefinedShift) {
    struct Case {
        int32_t width;
        uint64_t maximum;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{31, 0x7fffffffu}, Case{32, 0xffffffffu},
                          Case{40, (uint64_t{1} << 40) - 1}, Case{63, ~uint64_t{0} >> 1}, Case{64, ~uint64_t{0}},
                          Case{65, ~uint64_t{0}}})
        EXPECT_EQ(registerMaximum(c.width), c.maximum) << c.width;
}

TEST(DirectAccessNodes, OneNodePerRegisterInRegisterOrder) {
    ParameterInfoRegistry registry(2);
    ParameterInfoIndex index;
    // The addresses 12, 40, 7 and 8 are not sorted, so the child order below shows register order
    // and not address order.
    const FakeRegisterMap registers({{"Control", 12, 32, true}, {"Stamp", 40, 40, false}, {"Flag", 7, 1, true},
                                     {"Wide", 8, 64, true}});
    // Both ports write into the same index, which must keep them apart although the ids repeat.
    for (int32_t port = 0; port < 2; ++port) addDirectRegisterNodes(registry, registers, port, index);

    const ParameterInfoNode* category = registry.rootNode(1);
    ASSERT_STREQ(category->name, "Direct Register Access");
    ASSERT_EQ(category->u.category.childCount, 4);
    const ParameterInfoNode* control = category->u.category.children[0];
    // The shown name carries the width in brackets; the SDK name is the register name with DRA_ in
    // front.
    EXPECT_STREQ(control->name, "Control (32)");
    EXPECT_STREQ(control->sdkName, "DRA_Control");
    EXPECT_EQ(control->type, PARAMETER_INFO_INT);
    EXPECT_EQ(control->u.integer.minimum, 0);
    // The maximum of a 32-bit register fills all bits of the field, so it is read back as
    // unsigned.
    EXPECT_EQ(static_cast<uint32_t>(control->u.integer.maximum), 4294967295u);
    EXPECT_EQ(control->u.integer.increment, 1);
    // A writable register gets access 7; the read-only Stamp below gets 1.
    EXPECT_EQ(control->access, 7);
    EXPECT_EQ(control->visibility, 1);
    EXPECT_EQ(control->exported, 1);
    // Register nodes have no unit text at all, unlike the applet's own parameters, whose unit is
    // an empty string.
    EXPECT_EQ(control->unit, nullptr);
    // The id is 1000000 plus the address: 1000000 + 12.
    EXPECT_EQ(control->id, 1000012);
    const ParameterInfoNode* stamp = category->u.category.children[1];
    // Stamp is 40 bits wide, too wide for the 32-bit limits, so it becomes a 64-bit node. Wide
    // takes the same path, while Control with exactly 32 bits does not.
    EXPECT_EQ(stamp->type, PARAMETER_INFO_UINT64);
    EXPECT_EQ(stamp->u.integer64.maximum, (uint64_t{1} << 40) - 1);
    EXPECT_EQ(stamp->access, 1);
    EXPECT_EQ(category->u.category.children[2]->u.integer.maximum, 1);
    EXPECT_EQ(category->u.category.children[3]->u.integer64.maximum, ~uint64_t{0});
    EXPECT_EQ(index[0].at(1000040)->port, 0);
    // The same id leads to a different node in each port: port 1 must give the node found in its
    // own tree above.
    EXPECT_EQ(index[1].at(1000040), stamp);
    EXPECT_EQ(index[1].size(), 4u);

    // The register nodes are never written as registers of the document.
    const std::string document = ParameterInfoBuilderXML(registry, "Tovika", 1, nullptr).buildXml();
    EXPECT_EQ(document.find("DRA_"), std::string::npos);
}

// Empty maps must still give a category, only without children. In the last map Low at 0 and High
// at 1000001 fall outside the band and the second entry has no name, so Only and Edge remain. The
// huge claimed count must not add nodes beyond the five registers.
TEST(DirectAccessNodes, RegisterCountsThatDoNotMatchTheMap) {
    ParameterInfoRegistry registry(3);
    ParameterInfoIndex index;
    addDirectRegisterNodes(registry, FakeRegisterMap({}, 0), 0, index);
    addDirectRegisterNodes(registry, FakeRegisterMap({}, -4), 1, index);
    // A count beyond the named registers, a register without name, addresses outside the band.
    addDirectRegisterNodes(registry,
                           FakeRegisterMap({{"Low", 0, 8, true}, {"", 5, 8, true}, {"Only", 3, 8, true},
                                            {"High", 1000001, 8, true}, {"Edge", 1000000, 8, true}},
                                           2000000000),
                           2, index);
    EXPECT_EQ(registry.rootNode(0)->u.category.childCount, 0);
    EXPECT_EQ(registry.rootNode(1)->u.category.childCount, 0);
    ASSERT_EQ(registry.rootNode(2)->u.category.childCount, 2);
    EXPECT_STREQ(registry.rootNode(2)->u.category.children[0]->sdkName, "DRA_Only");
    // Address 1000000 is the last one accepted and gives id 1000000 + 1000000.
    EXPECT_EQ(registry.rootNode(2)->u.category.children[1]->id, 2000000);
}

// The runtime's own description tree, made with the same record.
struct RuntimeTree {
    // Must stay the first member: the initialisers of a, b and c below already add categories to
    // it.
    ParameterInfoRegistry registry{1};
    ParameterInfoNode* a = registry.addCategory(0, nullptr, "Process0");
    ParameterInfoNode* b = registry.addCategory(0, a, "Buffer");
    ParameterInfoNode* c = registry.addCategory(0, nullptr, "Trigger");
    RuntimeTree() {
        registry.setCategorySdkName(a, "Device1_Process0");
        registry.add(b, {.type = PARAMETER_INFO_INT, .name = "XLength", .sdkName = "Device1_Process0_Buffer_XLength",
                         .id = 17, .unit = "pixel", .intLimits = {1, 65536, 1}});
        // Auto has a null symbol, to show that a missing symbol is copied as null.
        const EnumEntry modes[] = {{"Off", 0, "MODE_OFF"}, {"On", 1, "MODE_ON"}, {"Auto", 2, nullptr}};
        registry.add(b, {.type = PARAMETER_INFO_ENUM, .name = "Mode", .sdkName = "Device1_Process0_Buffer_Mode",
                         .id = 18, .access = Access::ReadWrite, .visibility = Visibility::Expert, .entries = modes});
        // An array node, which the copy is expected to leave out although its name is among the
        // requested ids.
        registry.add(b, {.type = PARAMETER_INFO_INT_ARRAY, .name = "Table", .sdkName = "Device1_Process0_Buffer_Table",
                         .id = 19, .intLimits = {0, 9}, .elementCount = 4});
        registry.add(c, {.type = PARAMETER_INFO_DOUBLE, .name = "Rate", .sdkName = "Device1_Process4_Trigger_Rate",
                         .id = 21, .access = Access::ReadOnly, .exported = 0, .unit = "Hz",
                         .doubleLimits = {0.5, 1e6, 0.25}});
        registry.add(c, {.type = PARAMETER_INFO_TRIPLE64, .name = "Blob", .sdkName = "Device1_Process4_Trigger_Blob",
                         .id = 22, .uint64Limits = {1, 0xdead, 0xbeef}});
    }
};

// Asks for six names, of which four can be copied. The categories above each hit are recreated
// under Direct ZO Access, once each, even if several parameters share them.
TEST(DirectAccessNodes, DesignParametersAreCopiedBelowMirroredCategories) {
    RuntimeTree runtime;
    ParameterInfoRegistry registry(1);
    ParameterInfoIndex index;
    // Keys are runtime SDK names with DZOA_ in front, values the ids of the copies. The map is
    // sorted by name, which sets the order of the copies: Mode comes before XLength although the
    // runtime tree created XLength first.
    const std::map<std::string, int32_t> ids = {{"DZOA_Device1_Process0_Buffer_Mode", 2000018},
                                                {"DZOA_Device1_Process0_Buffer_Table", 2000019},
                                                {"DZOA_Device1_Process0_Buffer_XLength", 2000017},
                                                {"DZOA_Device1_Process4_Trigger_Blob", 2000022},
                                                {"DZOA_Device1_Process4_Trigger_Rate", 2000021},
                                                {"DZOA_Missing", 2000099}};
    addDirectZoNodes(registry, ids, runtime.registry.rootNode(0), 0, index);

    const auto nodes = veko::testing::walkPort(registry.rootNode(0));
    std::vector<std::string> outline;
    // Writes each node as parent/name, with the shown name for categories and the SDK name for
    // parameters, so one comparison covers nesting and order.
    for (const auto& w : nodes)
        outline.push_back((w.parent != nullptr ? std::string(w.parent->name) + "/" : "") +
                          (w.node->type == PARAMETER_INFO_CATEGORY ? w.node->name : w.node->sdkName));
    EXPECT_EQ(outline, (std::vector<std::string>{"Direct ZO Access", "Direct ZO Access/Process0", "Process0/Buffer",
                                                 "Buffer/DZOA_Device1_Process0_Buffer_Mode",
                                                 "Buffer/DZOA_Device1_Process0_Buffer_XLength",
                                                 "Direct ZO Access/Trigger",
                                                 "Trigger/DZOA_Device1_Process4_Trigger_Blob",
                                                 "Trigger/DZOA_Device1_Process4_Trigger_Rate"}));
    EXPECT_STREQ(nodes[1].node->sdkName, "Device1_Process0");
    // Buffer was given no SDK name in the runtime tree, so its mirror has none either.
    EXPECT_EQ(nodes[2].node->sdkName, nullptr);

    const ParameterInfoNode* mode = index[0].at(2000018);
    EXPECT_STREQ(mode->name, "Mode");
    EXPECT_EQ(mode->access, 3);
    EXPECT_EQ(mode->visibility, 2);
    ASSERT_EQ(mode->u.enumeration.entryCount, 3);
    EXPECT_STREQ(mode->u.enumeration.entryNames[2], "Auto");
    EXPECT_EQ(mode->u.enumeration.entryValues[2], 2);
    EXPECT_EQ(mode->u.enumeration.entrySymbols[2], nullptr);
    EXPECT_STREQ(mode->u.enumeration.entrySymbols[1], "MODE_ON");
    const ParameterInfoNode* length = index[0].at(2000017);
    EXPECT_EQ(length->u.integer.maximum, 65536);
    EXPECT_STREQ(length->unit, "pixel");
    const ParameterInfoNode* rate = index[0].at(2000021);
    EXPECT_EQ(rate->u.floating.increment, 0.25);
    // The runtime node was created with exported 0, and the copy must keep that.
    EXPECT_EQ(rate->exported, 0);
    EXPECT_EQ(index[0].at(2000022)->u.triple64.second, 0xdeadu);
    // The array was left out and DZOA_Missing has no counterpart in the runtime tree. Neither may
    // leave an entry in the index.
    EXPECT_EQ(index[0].count(2000019), 0u);
    EXPECT_EQ(index[0].count(2000099), 0u);
}

// A null runtime tree is valid input and gives an empty category.
TEST(DirectAccessNodes, WithoutRuntimeTreeTheCategoryStaysEmpty) {
    ParameterInfoRegistry registry(1);
    ParameterInfoIndex index;
    addDirectZoNodes(registry, {{"DZOA_X", 2000001}}, nullptr, 0, index);
    EXPECT_STREQ(registry.rootNode(0)->name, "Direct ZO Access");
    EXPECT_EQ(registry.rootNode(0)->u.category.childCount, 0);

    // Roots that link back to each other end the search instead of looping.
    ParameterInfoNode first{}, second{};
    first.next = &second;
    second.next = &first;
    addDirectZoNodes(registry, {{"DZOA_X", 2000001}}, &first, 0, index);
    // Covers both calls above, since they share the index.
    EXPECT_TRUE(index.empty());
}

TEST(DirectAccessNodes, AppletObjectAddsTheCategoriesOnlyWhenSwitchedOn) {
    for (const bool on : {false, true}) {
        // Set before the applet is built and kept to the end of the round. The null in the off
        // case keeps a value from the caller's environment out of the test.
        test::EnvironmentGuard dra("VEKO_ENABLE_DRA", on ? "yes" : nullptr);
        // Built directly and not through builtApplet, because that helper switches the register
        // access off.
        FgZoWrapperImpl applet(*findVariant(VariantId::Zumbrel));
        applet.buildParameterInfo();
        for (int32_t port = 0; port < 2; ++port) {
            const ParameterInfoNode* newest = applet.getParameterInfoRoot(port);
            EXPECT_STREQ(newest->name, on ? "Direct Register Access" : "Miscellaneous") << port;
        }
    }
    test::EnvironmentGuard dra("VEKO_ENABLE_DRA", nullptr);
    FgZoWrapperImpl applet(*findVariant(VariantId::Zumbrel));
    // Has to be filled before buildParameterInfo, which is what reads it. One id is enough for the
    // category to appear as the newest root, even with register access off.
    applet.sdk.directZoParameterIds = {{"DZOA_Device1_Process0_Buffer_XLength", 2000017}};
    applet.buildParameterInfo();
    EXPECT_STREQ(applet.getParameterInfoRoot(1)->name, "Direct ZO Access");
}

}  // namespace
}  // namespace veko::parameters
