// The applet object's trees, copied from the deliverable's prototype at every start, equal the
// trees built from the rows with the direct-access categories after them, and belong to the
// object alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "applet/FgZoWrapperImpl.h"
#include "parameters/info/DirectAccessNodes.h"
#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "parameters/info/TreePrototype.h"
#include "support/Deliverables.h"
#include "support/EnvironmentGuard.h"
#include "support/Families.h"
#include "unit/info/TreeWalk.h"

namespace veko {
namespace {

using Index = std::map<int32_t, std::map<int32_t, ParameterInfoNode*>>;

const std::map<std::string, int32_t> kDirectZoIds = {{"DZOA_Device1_Process0_Buffer_XLength", 2000017}};

// The start's trees as the rows, direct register access and direct design access give them,
// port after port.
void buildReference(ParameterInfoRegistry& registry, const VariantDescriptor& variant, bool direct, Index& index) {
    const parameters::DesignImageRegisterMap registers(nullptr);
    for (int32_t port = 0; port < variant.cameraProcesses; ++port) {
        test::treeBuilderOf(variant)(registry, variant, port, index);
        if (!direct) continue;
        parameters::addDirectRegisterNodes(registry, registers, port, index);
        parameters::addDirectZoNodes(registry, kDirectZoIds, nullptr, port, index);
    }
}

// The image of each port with its index nodes located in it.
struct PortView {
    std::vector<int32_t> ids;
    std::vector<uint32_t> offsets;
    PortImage image;
};

PortView view(const ParameterInfoRegistry& registry, const Index& index, int32_t port) {
    PortView out;
    std::vector<const ParameterInfoNode*> nodes;
    if (const auto found = index.find(port); found != index.end())
        for (const auto& [id, node] : found->second) {
            out.ids.push_back(id);
            nodes.push_back(node);
        }
    out.offsets.resize(nodes.size());
    out.image = registry.packPort(port, nodes, out.offsets);
    return out;
}

// A deliverable started without or with direct access.
struct Start {
    const char* deliverable;
    bool direct;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.deliverable << (s.direct ? " with direct access" : ""); }

std::vector<Start> everyStart() {
    std::vector<Start> all;
    for (const char* name : test::kAllDeliverables)
        for (bool direct : {false, true}) all.push_back({name, direct});
    return all;
}

class TreeCopy : public ::testing::TestWithParam<Start> {};

TEST_P(TreeCopy, StartTreesEqualTheRowsFollowedByDirectAccess) {
    const auto [name, direct] = GetParam();
    const VariantDescriptor& variant = *findVariant(name);
    test::EnvironmentGuard dra("VEKO_ENABLE_DRA", direct ? "yes" : nullptr);
    FgZoWrapperImpl applet(variant);
    if (direct) applet.sdk.directZoParameterIds = kDirectZoIds;
    applet.buildParameterInfo();

    ParameterInfoRegistry reference(variant.cameraProcesses);
    Index referenceIndex;
    buildReference(reference, variant, direct, referenceIndex);
    EXPECT_EQ(applet.parameterInfoNodes.size(), referenceIndex.size());
    const ParameterInfoRegistry& started = *applet.getParameterInfoRegistry();
    for (int32_t port = 0; port < variant.cameraProcesses; ++port) {
        SCOPED_TRACE(port);
        const PortView expected = view(reference, referenceIndex, port);
        const PortView actual = view(started, applet.parameterInfoNodes, port);
        ASSERT_FALSE(expected.image.empty());
        EXPECT_TRUE(actual.image.sameNodesAs(expected.image));
        EXPECT_EQ(actual.ids, expected.ids);
        EXPECT_EQ(actual.offsets, expected.offsets);
        EXPECT_EQ(started.generation(port), reference.generation(port));
        EXPECT_EQ(ParameterInfoBuilderXML(started, name, port, nullptr).buildXml(),
                  ParameterInfoBuilderXML(reference, name, port, nullptr).buildXml());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDeliverable, TreeCopy, ::testing::ValuesIn(everyStart()), [](const auto& info) {
    return std::string(info.param.deliverable) + (info.param.direct ? "_DirectAccess" : "");
});

// Two objects of one deliverable: the limits and access one object's updaters write never show
// in the other's nodes or document.
TEST(TreeCopyOwnership, EachObjectChangesOnlyItsOwnNodes) {
    test::EnvironmentGuard dra("VEKO_ENABLE_DRA", nullptr);
    const VariantDescriptor& variant = *findVariant(VariantId::Tovika);
    FgZoWrapperImpl first(variant);
    FgZoWrapperImpl second(variant);
    first.buildParameterInfo();
    second.buildParameterInfo();
    const int32_t port = 2;
    const std::string untouched =
        ParameterInfoBuilderXML(*second.getParameterInfoRegistry(), variant.name, port, nullptr).buildXml();
    for (const auto& [id, node] : first.parameterInfoNodes.at(port)) {
        EXPECT_NE(second.parameterInfoNodes.at(port).at(id), node) << id;
        first.getParameterInfoRegistry()->setAccess(node, Access::ReadOnly);
        first.getParameterInfoRegistry()->setIntMaximum(node, 5);
    }
    EXPECT_EQ(ParameterInfoBuilderXML(*second.getParameterInfoRegistry(), variant.name, port, nullptr).buildXml(),
              untouched);
    EXPECT_NE(ParameterInfoBuilderXML(*first.getParameterInfoRegistry(), variant.name, port, nullptr).buildXml(),
              untouched);
    // Every index entry of an object is a node of its own tree under its own id.
    for (FgZoWrapperImpl* applet : {&first, &second}) {
        const auto walked = testing::walkPort(applet->getParameterInfoRegistry()->rootNode(port));
        for (const auto& [id, node] : applet->parameterInfoNodes.at(port)) {
            const bool found = std::any_of(walked.begin(), walked.end(), [node = node](const auto& w) { return w.node == node; });
            EXPECT_TRUE(found) << id;
            EXPECT_EQ(node->id, id);
        }
    }
}

}  // namespace
}  // namespace veko
