// Every deliverable's fixed port trees as copied from its prototype equal the trees built from
// the rows: nodes, texts, layout, generation, GenApi document and index.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "parameters/info/TreePrototype.h"
#include "support/Deliverables.h"
#include "support/Families.h"

namespace veko::parameters {
namespace {

// Index entries of one port as two parallel vectors. The ids can be compared by value across
// registries, while the node addresses differ and are only good for asking packPort where each
// node lies in the image.
struct Port {
    std::vector<const ParameterInfoNode*> nodes;  // index entries in id order
    std::vector<int32_t> ids;
};

// A port absent from the index gives an empty Port rather than a failure, so callers that need
// entries have to check for them.
Port indexed(const ParameterInfoIndex& index, int32_t port) {
    Port out;
    EXPECT_LE(index.size(), 1u);  // nothing of another port
    if (const auto found = index.find(port); found != index.end())
        for (const auto& [id, node] : found->second) {
            out.ids.push_back(id);
            out.nodes.push_back(node);
        }
    return out;
}

class EveryDeliverable : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryDeliverable, CopiedPortsEqualBuiltPorts) {
    const VariantDescriptor& variant = *findVariant(GetParam());
    const TreePrototype* prototype = treePrototype(variant, test::treeBuilderOf(variant));
    ASSERT_NE(prototype, nullptr);
    for (int32_t port = 0; port < variant.cameraProcesses; ++port) {
        SCOPED_TRACE(port);
        EXPECT_TRUE(prototype->packed(port));
        // Separate registries keep the two builds from sharing nodes. Each is sized for all camera
        // ports so that the loop at the end can look at the neighbours too.
        ParameterInfoRegistry built(variant.cameraProcesses);
        ParameterInfoRegistry copied(variant.cameraProcesses);
        ParameterInfoIndex builtIndex;
        ParameterInfoIndex copiedIndex;
        test::treeBuilderOf(variant)(built, variant, port, builtIndex);
        buildFixedPort(copied, variant, test::treeBuilderOf(variant), port, copiedIndex);

        const Port expected = indexed(builtIndex, port);
        const Port actual = indexed(copiedIndex, port);
        // Two empty indexes would compare equal, so an empty expectation stops the test here.
        ASSERT_FALSE(expected.ids.empty());
        EXPECT_EQ(actual.ids, expected.ids);
        // Equal images with the index nodes at equal offsets: the same trees, the same index.
        std::vector<uint32_t> expectedOffsets(expected.nodes.size());
        // One slot per index node, sized before packPort receives the vector.
        std::vector<uint32_t> actualOffsets(actual.nodes.size());
        const PortImage expectedImage = built.packPort(port, expected.nodes, expectedOffsets);
        const PortImage actualImage = copied.packPort(port, actual.nodes, actualOffsets);
        ASSERT_FALSE(expectedImage.empty());
        EXPECT_TRUE(actualImage.sameNodesAs(expectedImage));
        EXPECT_EQ(actualOffsets, expectedOffsets);
        EXPECT_EQ(copied.generation(port), built.generation(port));
        EXPECT_EQ(ParameterInfoBuilderXML(copied, variant.name, port, nullptr).buildXml(),
                  ParameterInfoBuilderXML(built, variant.name, port, nullptr).buildXml());
        // Copying one port must leave every other port without a root, since a copy that spilled
        // over would pass all the checks above.
        for (int32_t other = 0; other < variant.cameraProcesses; ++other)
            if (other != port) {
                EXPECT_EQ(copied.rootNode(other), nullptr);
            }
    }
}

// The deliverable's name becomes the test name suffix. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(TreePrototype, EveryDeliverable, ::testing::ValuesIn(test::kAllDeliverables),
                         [](const auto& info) { return std::string(info.param); });

TEST(TreePrototype, EveryCameraPortIsCopiedAndNoOtherPort) {
    struct Case {
        VariantId id;
        int32_t port;
        bool same;
    };
    // Tovika is tried at both ends of its range: ports 0 and 3 are packed, 4 and -1 just outside
    // are not. Tumbrik has port 0 only, so port 1 is already out. An out-of-range port must answer
    // false.
    const Case cases[] = {
        {VariantId::Tovika, 0, true},  {VariantId::Tovika, 3, true},   {VariantId::Tovika, 4, false},
        {VariantId::Tovika, -1, false}, {VariantId::Yarrowin, 0, true}, {VariantId::Korvid, 0, true},
        {VariantId::Korvid, 3, true},  {VariantId::Tumbrik, 0, true},   {VariantId::Tumbrik, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(treePrototype(*findVariant(c.id), test::treeBuilderOf(*findVariant(c.id)))->packed(c.port), c.same) << findVariant(c.id)->name << " " << c.port;
}

TEST(TreePrototype, OneForEachDeliverableRecordAndNoneForACopy) {
    const VariantDescriptor& tovika = *findVariant(VariantId::Tovika);
    // Pointers are compared, not contents: asking twice for the same record must give the same
    // object.
    EXPECT_EQ(treePrototype(tovika, test::treeBuilderOf(tovika)), treePrototype(tovika, test::treeBuilderOf(tovika)));
    EXPECT_NE(treePrototype(tovika, test::treeBuilderOf(tovika)), treePrototype(*findVariant(VariantId::Melrun), test::treeBuilderOf(*findVariant(VariantId::Melrun))));

    // An altered copy under the same id gets trees of its own numbers, never the record's.
    VariantDescriptor altered = tovika;
    // Only the geometry changes. Id and name stay those of the record, so a lookup by id alone
    // would wrongly return the record's prototype.
    altered.geometry.sensorWidthMaximum /= 2;
    EXPECT_EQ(treePrototype(altered, test::treeBuilderOf(altered)), nullptr);
    ParameterInfoRegistry fromCopy(altered.cameraProcesses);
    ParameterInfoRegistry fromRecord(altered.cameraProcesses);
    ParameterInfoIndex index;
    // buildFixedPort has to work for a descriptor without a prototype as well. The index is shared
    // by both builds because only the documents are compared.
    buildFixedPort(fromCopy, altered, test::treeBuilderOf(altered), 0, index);
    buildFixedPort(fromRecord, tovika, test::treeBuilderOf(tovika), 0, index);
    // Both documents get the same model name, so a difference can come only from the trees.
    EXPECT_NE(ParameterInfoBuilderXML(fromCopy, "Tovika", 0, nullptr).buildXml(),
              ParameterInfoBuilderXML(fromRecord, "Tovika", 0, nullptr).buildXml());
}

// Starts of one deliverable racing for its first prototype all get the same one.
TEST(TreePrototype, FirstUseFromSeveralThreadsBuildsOnce) {
    const VariantDescriptor& variant = *findVariant(VariantId::Zumbrel);
    // Each thread writes only its own element and neither vector is resized meanwhile, so the
    // results need no lock.
    std::vector<const TreePrototype*> seen(4);
    std::vector<std::string> documents(seen.size());
    {
        // Leaving this block destroys the jthreads, which joins them. The checks below therefore
        // read finished results.
        std::vector<std::jthread> threads;
        for (size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([&, t] {
                seen[t] = treePrototype(variant, test::treeBuilderOf(variant));
                ParameterInfoRegistry registry(variant.cameraProcesses);
                ParameterInfoIndex index;
                buildFixedPort(registry, variant, test::treeBuilderOf(variant), 1, index);
                documents[t] = ParameterInfoBuilderXML(registry, variant.name, 1, nullptr).buildXml();
            });
    }
    EXPECT_NE(seen[0], nullptr);
    // Together with the null check above, this proves that all threads got one and the same
    // prototype.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), seen[0]), static_cast<long>(seen.size()));
    EXPECT_EQ(std::count(documents.begin(), documents.end(), documents[0]), static_cast<long>(documents.size()));
}

}  // namespace
}  // namespace veko::parameters
