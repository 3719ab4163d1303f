// A port packed into one block and loaded into another registry: every field, text and entry
// of the copy equals the original's, and the copy owns all of it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "parameters/info/ParameterInfoRegistry.h"
#include "unit/info/CurrentDocument.h"
#include "unit/info/TreeWalk.h"

namespace veko {
namespace {

using testing::walkPort;

// Null prints without quotes and a string with them, so the two cannot be confused in a
// comparison. Null also has to be caught before std::string is built from it.
std::string text(const char* s) { return s == nullptr ? "(null)" : "'" + std::string(s) + "'"; }

// Every field of a node, its texts by content and its links by walk position.
std::string describe(const ParameterInfoNode& n, const ParameterInfoNode* parent) {
    // Addresses differ between a tree and its copy, so linked nodes are shown by name. A swapped
    // or missing neighbour then still changes the line. The parent is handed in by the walk, since
    // a parameter does not record its parent's name.
    std::string out = std::to_string(n.type) + " " + std::to_string(n.index) + " " + text(n.name) + " " +
                      text(n.sdkName) + " " + std::to_string(n.access) + " " + std::to_string(n.visibility) + " " +
                      std::to_string(n.exported) + " " + std::to_string(n.id) + " " + std::to_string(n.depth) + " " +
                      std::to_string(n.port) + " " + text(n.parentName) + " " + text(n.unit) + " parent " +
                      text(parent != nullptr ? parent->name : nullptr) + " next " +
                      text(n.next != nullptr ? n.next->name : nullptr) + " previous " +
                      text(n.previous != nullptr ? n.previous->name : nullptr) + " |";
    // The type decides which member of u may be read. Categories, enums and strings hold pointers
    // there and need a case of their own; a new type with pointers would need one too, or its copy
    // would never compare equal.
    switch (n.type) {
        case PARAMETER_INFO_CATEGORY:
            // The child pointers are not printed. The children follow in the walk with their own
            // lines, and the count shows a lost one.
            out += std::to_string(n.u.category.childCount) + " " + std::to_string(n.u.category.nextChildIndex);
            break;
        case PARAMETER_INFO_ENUM:
            out += std::to_string(n.u.enumeration.entryCount);
            for (int32_t i = 0; i < n.u.enumeration.entryCount; ++i)
                out += " [" + text(n.u.enumeration.entryNames[i]) + " " +
                       std::to_string(n.u.enumeration.entryValues[i]) + " " +
                       text(n.u.enumeration.entrySymbols[i]) + "]";
            break;
        case PARAMETER_INFO_STRING: out += text(n.u.string.filter); break;
        default:
            // Number types hold no pointers, so their whole type part is compared byte by byte,
            // including bytes that no named field covers.
            for (unsigned char byte : n.u.raw) out += " " + std::to_string(byte);
            break;
    }
    return out;
}

// Two ports are equal when these lists are: the order of the lines carries the shape of the tree,
// the lines carry its content.
std::vector<std::string> describePort(const ParameterInfoRegistry& registry, int32_t port) {
    std::vector<std::string> lines;
    for (const auto& w : walkPort(registry.rootNode(port))) lines.push_back(describe(*w.node, w.parent));
    return lines;
}

// Whether every pointer of the node leads into [begin, end).
bool ownedBy(const ParameterInfoNode& n, const std::byte* begin, const std::byte* end) {
    // Null counts as owned because it refers to nothing outside. The end is exclusive, and the
    // start of the pointed-to data is what gets tested, not its length.
    const auto inside = [&](const void* p) {
        const auto* b = static_cast<const std::byte*>(p);
        return p == nullptr || (b >= begin && b < end);
    };
    bool owned = inside(&n) && inside(n.name) && inside(n.sdkName) && inside(n.parentName) && inside(n.unit) &&
                 inside(n.next) && inside(n.previous);
    if (n.type == PARAMETER_INFO_CATEGORY) owned = owned && inside(n.u.category.children);
    if (n.type == PARAMETER_INFO_STRING) owned = owned && inside(n.u.string.filter);
    if (n.type == PARAMETER_INFO_ENUM) {
        const auto& e = n.u.enumeration;
        owned = owned && inside(e.entryNames) && inside(e.entryValues) && inside(e.entrySymbols);
        // The arrays and the texts they point to are separate pieces, so the texts need a test
        // each.
        for (int32_t i = 0; i < e.entryCount; ++i)
            owned = owned && inside(e.entryNames[i]) && inside(e.entrySymbols[i]);
    }
    return owned;
}

// The second entry has no symbol, which lets a null among the texts go through packing as well.
constexpr EnumEntry kEntries[] = {{"On", 1, "FG_ON"}, {"Off", 0, nullptr}, {"", 7, "FG_SEVEN"}};

// One port with a node of every type, nested categories, three roots and a category whose
// child list is not full (three children in room for four).
struct SampleTree {
    ParameterInfoRegistry registry{2};
    std::vector<ParameterInfoNode*> parameters;
    ParameterInfoNode* partial = nullptr;
    ParameterInfoNode* enumeration = nullptr;

    // The tests rely on the order in here. parameters[0] is Int and parameters[2] is Real, and the
    // roots, newest first, come out as Empty, Partial, First.
    SampleTree() {
        const int32_t port = 1;
        ParameterInfoNode* first = registry.addCategory(port, nullptr, "First");
        ParameterInfoNode* inner = registry.addCategory(port, first, "Inner");
        registry.setCategorySdkName(inner, "INNER");
        partial = registry.addCategory(port, nullptr, "Partial");
        registry.addCategory(port, nullptr, "Empty");
        // Sets the port in its own copy of the description, so the calls below need not repeat it.
        // Without this the default port 0 would not match the parents on port 1, and add would
        // refuse.
        const auto add = [&](ParameterInfoNode* parent, NodeDescription d) {
            d.port = port;
            parameters.push_back(registry.add(parent, d));
            return parameters.back();
        };
        add(inner, {.type = PARAMETER_INFO_INT, .name = "Int", .sdkName = "FG_INT", .id = 10, .unit = "px",
                    .intLimits = {-3, 4096, 4}});
        add(inner, {.type = PARAMETER_INFO_SIGNED_INT, .name = "Signed", .sdkName = "FG_S", .id = 11,
                    .access = Access::ReadOnly, .intLimits = {-9, 9, 1}});
        // The unit begins with a byte above 127, which has to survive the copy unchanged. The
        // escape ends before the s, since s is no hexadecimal digit.
        add(inner, {.type = PARAMETER_INFO_DOUBLE, .name = "Real", .sdkName = "FG_D", .id = 12,
                    .visibility = Visibility::Expert, .unit = "\xB5s", .doubleLimits = {0.5, 1e9, 0.25}});
        add(first, {.type = PARAMETER_INFO_UINT64, .name = "U64", .sdkName = "FG_U", .id = 13,
                    .uint64Limits = {1, UINT64_MAX, 2}});
        // exported differs from its default of 1 here, so a copy that just filled in defaults
        // would be noticed.
        add(first, {.type = PARAMETER_INFO_TRIPLE64, .name = "T64", .sdkName = "FG_T", .id = 14, .exported = 0,
                    .uint64Limits = {5, 6, 7}});
        add(first, {.type = PARAMETER_INFO_INT_ARRAY, .name = "IA", .sdkName = "FG_IA", .id = 15,
                    .intLimits = {0, 255, 0}, .elementCount = 4096});
        add(first, {.type = PARAMETER_INFO_DOUBLE_ARRAY, .name = "DA", .sdkName = "FG_DA", .id = 16,
                    .doubleLimits = {-1, 1, 0}, .elementCount = 3});
        add(partial, {.type = PARAMETER_INFO_STRING, .name = "File", .sdkName = "FG_FILE", .id = 17,
                      .filter = "*.txt"});
        enumeration = add(partial, {.type = PARAMETER_INFO_ENUM, .name = "Choice", .sdkName = "FG_CHOICE", .id = 18,
                                    .entries = kEntries});
        add(partial, {.type = PARAMETER_INFO_ENUM, .name = "NoEntries", .sdkName = "FG_NONE", .id = 19});
        registry.setEnumEntry(enumeration, 1, "Off again", 3, "FG_OFF");  // a replaced entry
    }
};

TEST(PortImage, LoadedCopyEqualsTheOriginalAndOwnsEverything) {
    SampleTree sample;
    // packPort writes one offset for each marked node, in the same order, and needs room for all
    // of them. The offsets are how a node is found again in a loaded copy, whose addresses are
    // new.
    std::vector<uint32_t> offsets(sample.parameters.size());
    std::vector<const ParameterInfoNode*> marked(sample.parameters.begin(), sample.parameters.end());
    const PortImage image = sample.registry.packPort(1, marked, offsets);
    ASSERT_FALSE(image.empty());

    ParameterInfoRegistry copy(2);
    // A refused load is recognised by a null base. The assertion must come first, because base is
    // used below to turn offsets into nodes and to bound the block.
    const PortCopy loaded = copy.loadPort(1, image);
    ASSERT_NE(loaded.base, nullptr);
    EXPECT_EQ(describePort(copy, 1), describePort(sample.registry, 1));
    // The copy continues with the generation of the original and does not start its own count.
    EXPECT_EQ(copy.generation(1), sample.registry.generation(1));
    // The parent is given as null on both sides, since these nodes are looked up by offset and not
    // met in a walk.
    for (size_t i = 0; i < marked.size(); ++i)
        EXPECT_EQ(describe(*loaded.node(offsets[i]), nullptr), describe(*marked[i], nullptr));
    // Image size and block size are the same, so base plus size is the end of what the copy owns.
    // A pointer left aimed at the original would fall outside.
    for (const auto& w : walkPort(copy.rootNode(1)))
        EXPECT_TRUE(ownedBy(*w.node, loaded.base, loaded.base + image.size())) << w.node->name;
    EXPECT_EQ(copy.rootNode(0), nullptr);

    // The copy outlives the original and a second copy of the same image.
    const std::vector<std::string> expected = describePort(sample.registry, 1);
    {
        // This registry disappears at the end of the scope, and with it the second copy. If two
        // copies shared storage, the first would suffer.
        ParameterInfoRegistry second(2);
        second.loadPort(1, image);
    }
    // The expected lines had to be taken beforehand, as the original has no nodes left after this.
    sample.registry.resetPort(1);
    EXPECT_EQ(describePort(copy, 1), expected);
}

// What the start does after the copy (direct-access categories, limit updaters, entries) acts on
// the copy exactly as on the original.
TEST(PortImage, CopyTakesLaterChangesAsTheOriginalDoes) {
    SampleTree original;
    std::array<uint32_t, 2> offsets{};
    // Int and Real, in this order, so offsets[0] leads to the integer and offsets[1] to the double
    // in the copy.
    const std::array<const ParameterInfoNode*, 2> marked = {original.parameters[0], original.parameters[2]};
    const PortImage image = original.registry.packPort(1, marked, offsets);
    ParameterInfoRegistry copy(2);
    const PortCopy loaded = copy.loadPort(1, image);
    ASSERT_NE(loaded.base, nullptr);

    struct Side {
        ParameterInfoRegistry& registry;
        ParameterInfoNode* partial;
        ParameterInfoNode* enumeration;
        ParameterInfoNode* integer;
        ParameterInfoNode* real;
    };
    // Serves for the nodes that were not marked when packing. The first match is returned, which
    // is enough because the wanted names occur once in the sample. The walk hands out const nodes,
    // but the changes below need mutable ones.
    const auto findNamed = [](ParameterInfoRegistry& r, const char* name) {
        for (const auto& w : walkPort(r.rootNode(1)))
            if (std::strcmp(w.node->name, name) == 0) return const_cast<ParameterInfoNode*>(w.node);
        // The cast gives both return statements the same type, as a lambda with a deduced return
        // type requires.
        return static_cast<ParameterInfoNode*>(nullptr);
    };
    Side sides[] = {
        {original.registry, original.partial, original.enumeration, original.parameters[0], original.parameters[2]},
        {copy, findNamed(copy, "Partial"), findNamed(copy, "Choice"), loaded.node(offsets[0]), loaded.node(offsets[1])},
    };
    std::vector<std::vector<std::string>> results;
    std::vector<uint64_t> generations;
    // Both sides run through the same steps in the same order, so a difference in the results can
    // only come from how the port was made.
    for (Side& s : sides) {
        // What counts is how far the changes advance the generation, so the starting value is
        // subtracted later.
        const uint64_t before = s.registry.generation(1);
        // Two more children: the list outgrows its room of four on the second.
        for (const char* name : {"Late A", "Late B"})
            ASSERT_NE(s.registry.add(s.partial, {.type = PARAMETER_INFO_INT, .name = name, .id = 30, .port = 1}),
                      nullptr);
        // The new root goes in front of Empty, so a node that came with the image must accept a
        // link to one created afterwards.
        ASSERT_NE(s.registry.addCategory(1, nullptr, "Direct"), nullptr);
        // Replaces texts that were loaded with the image, which the copy must cope with as well as
        // with texts it stored later.
        EXPECT_EQ(s.registry.setEnumEntry(s.enumeration, 2, "Third", 9, "FG_NINE"), 0);
        EXPECT_TRUE(s.registry.setIntMaximum(s.integer, 77));
        EXPECT_TRUE(s.registry.setDoubleMaximum(s.real, 2.5));
        EXPECT_TRUE(s.registry.setAccess(s.integer, Access::ReadOnly));
        // Closing comes after the changes, because the additions above would otherwise be refused
        // as the next one is.
        s.registry.setPortFinished(1);
        EXPECT_EQ(s.registry.add(s.partial, {.type = PARAMETER_INFO_INT, .name = "Refused", .port = 1}), nullptr);
        results.push_back(describePort(s.registry, 1));
        generations.push_back(s.registry.generation(1) - before);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(generations[0], generations[1]);
}

TEST(PortImage, PortsPackedAlikeCompareEqual) {
    SampleTree a;
    SampleTree b;
    // No nodes are marked, so no offsets are needed and both spans may be empty.
    const PortImage first = a.registry.packPort(1, {}, {});
    EXPECT_TRUE(first.sameNodesAs(b.registry.packPort(1, {}, {})));
    // The minimum of Int goes from -3 to -4. One changed limit is enough to make the images
    // differ.
    b.registry.setIntMinimum(b.parameters[0], -4);
    EXPECT_FALSE(first.sameNodesAs(b.registry.packPort(1, {}, {})));
    ParameterInfoRegistry copy(2);
    copy.loadPort(1, first);
    // Loading and packing again gives an equal image, although the nodes now lie in one block
    // instead of where the sample created them.
    EXPECT_TRUE(first.sameNodesAs(copy.packPort(1, {}, {})));
}

TEST(PortImage, PackingRefusesWhatItCannotLocate) {
    // A port without nodes yields an empty image, the same answer as for a refusal.
    EXPECT_TRUE(ParameterInfoRegistry(1).packPort(0, {}, {}).empty());
    SampleTree sample;
    // Gives port 0 a node, so that the case with a node of another port fails because of the
    // marked node and not because the port is empty.
    sample.registry.addCategory(0, nullptr, "Zero");
    ParameterInfoRegistry other(2);
    // Sits on port 1 like the sample's nodes, so the port number alone does not reveal that it
    // belongs elsewhere.
    ParameterInfoNode* foreign = other.addCategory(1, nullptr, "Foreign");
    std::array<uint32_t, 1> offset{};
    const std::array<const ParameterInfoNode*, 1> foreignNode = {foreign};
    const std::array<const ParameterInfoNode*, 1> ownNode = {sample.parameters[0]};
    // The spans only refer to the arrays above, which therefore have to outlive the cases.
    struct Case {
        const char* what;
        int32_t port;
        std::span<const ParameterInfoNode* const> marked;
        std::span<uint32_t> offsets;
    };
    const Case cases[] = {
        {"port below range", -1, {}, {}},
        {"port above range", 2, {}, {}},
        {"node of another registry", 1, foreignNode, offset},
        {"node of another port", 0, ownNode, offset},
        {"no room for the offset", 1, ownNode, {}},
    };
    for (const Case& c : cases) EXPECT_TRUE(sample.registry.packPort(c.port, c.marked, c.offsets).empty()) << c.what;
}

TEST(PortImage, LoadingNeedsAnEmptyOpenPort) {
    SampleTree sample;
    const PortImage image = sample.registry.packPort(1, {}, {});
    struct Case {
        const char* what;
        int32_t port;
        bool finished;
        bool occupied;
        bool emptyImage;
    };
    const Case cases[] = {
        {"finished port", 1, true, false, false},   {"port with nodes", 1, false, true, false},
        {"port below range", -1, false, false, false}, {"port above range", 2, false, false, false},
        {"empty image", 1, false, false, true},
    };
    // A fresh registry per case leaves a single reason for each refusal.
    for (const Case& c : cases) {
        ParameterInfoRegistry target(2);
        if (c.finished) target.setPortFinished(1);
        if (c.occupied) target.addCategory(1, nullptr, "Present");
        // Taken after the preparation, which may itself advance the generation; a refused load
        // must not move it further.
        const uint64_t generation = target.generation(1);
        // A default-constructed image is empty and stands for a failed packing.
        const PortImage none;
        EXPECT_EQ(target.loadPort(c.port, c.emptyImage ? none : image).base, nullptr) << c.what;
        EXPECT_EQ(target.generation(1), generation) << c.what;
    }
}

// The kept document of a loaded port is dropped by the first change, as for a built one.
TEST(PortImage, LoadedPortKeepsItsDocumentUntilChanged) {
    SampleTree sample;
    ParameterInfoRegistry copy(2);
    // The image is a temporary and is gone after this statement, so the loaded port has to stand
    // without it.
    const PortCopy loaded = copy.loadPort(1, sample.registry.packPort(1, {}, {}));
    ASSERT_NE(loaded.base, nullptr);
    auto document = std::make_shared<PortDocument>();
    // The document carries the generation it belongs to, so the value must be read after loading
    // and before a further change.
    document->generation = copy.generation(1);
    copy.keepDocument(1, document);
    EXPECT_EQ(currentDocument(copy, 1), document);
    // Empty is the newest root and Partial follows it. The first child of Partial is the File
    // parameter, whose access goes from Full to ReadOnly below.
    const ParameterInfoNode* partial = copy.rootNode(1)->next;
    copy.setAccess(partial->u.category.children[0], Access::ReadOnly);
    EXPECT_EQ(currentDocument(copy, 1), nullptr);
}

}  // namespace
}  // namespace veko
