// The search of the runtime's description tree and the module count of "Debug_Entries".
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "handlers/debug/DebugModules.h"

namespace veko::handlers::debug {
namespace {

// Nodes of a hand-built tree; categories own their children arrays.
class Tree {
public:
    ParameterInfoNode* parameter(int32_t id) {
        ParameterInfoNode& n = nodes_.emplace_back();
        n.type = PARAMETER_INFO_INT;
        n.id = id;
        return &n;
    }
    ParameterInfoNode* category(int32_t id, std::vector<ParameterInfoNode*> children) {
        ParameterInfoNode& n = nodes_.emplace_back();
        n.type = PARAMETER_INFO_CATEGORY;
        n.id = id;
        auto& list = lists_.emplace_back(std::move(children));
        n.u.category.childCount = static_cast<int32_t>(list.size());
        n.u.category.children = list.empty() ? nullptr : list.data();
        return &n;
    }
    static void chain(std::vector<ParameterInfoNode*> nodes) {
        for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1];
    }

private:
    std::deque<ParameterInfoNode> nodes_;  // stable addresses, zeroed
    std::deque<std::vector<ParameterInfoNode*>> lists_;
};

TEST(FindParameterNode, NullAndSingleNodes) {
    Tree t;
    EXPECT_EQ(findParameterNode(nullptr, 5), nullptr);
    ParameterInfoNode* p = t.parameter(5);
    EXPECT_EQ(findParameterNode(p, 5), p);
    EXPECT_EQ(findParameterNode(p, 6), nullptr);
    // A category is never the answer, even with the id.
    ParameterInfoNode* empty = t.category(5, {});
    EXPECT_EQ(findParameterNode(empty, 5), nullptr);
}

TEST(FindParameterNode, CategoryWithTheIdIsPassedOverBelowAndAfter) {
    Tree t;
    ParameterInfoNode* below = t.parameter(7);
    ParameterInfoNode* category = t.category(7, {t.parameter(1), below});
    EXPECT_EQ(findParameterNode(category, 7), below);

    ParameterInfoNode* after = t.parameter(8);
    ParameterInfoNode* other = t.category(8, {t.parameter(2)});
    Tree::chain({other, after});
    EXPECT_EQ(findParameterNode(other, 8), after);
}

TEST(FindParameterNode, FirstInDepthFirstOrder) {
    Tree t;
    // root1 { a, sub { deep(9) } , b(9) }  ->  root2 { c(9) } ; children not linked by next.
    ParameterInfoNode* deep = t.parameter(9);
    ParameterInfoNode* sub = t.category(0, {deep});
    ParameterInfoNode* b = t.parameter(9);
    ParameterInfoNode* root1 = t.category(0, {t.parameter(1), sub, b});
    ParameterInfoNode* c = t.parameter(9);
    ParameterInfoNode* root2 = t.category(0, {c});
    ParameterInfoNode* d = t.parameter(10);
    ParameterInfoNode* root3 = t.category(0, {d});
    Tree::chain({root1, root2, root3});
    EXPECT_EQ(findParameterNode(root1, 9), deep);
    EXPECT_EQ(findParameterNode(root2, 9), c);
    EXPECT_EQ(findParameterNode(root1, 10), d);
    EXPECT_EQ(findParameterNode(root1, 11), nullptr);
    // A parameter's own children are not searched.
    ParameterInfoNode* p = t.parameter(3);
    EXPECT_EQ(findParameterNode(p, 10), nullptr);
}

// Children linked by next as well as listed: each is searched once, and the first hit in
// the child-then-followers order wins.
TEST(FindParameterNode, LinkedChildrenAndCyclesEnd) {
    Tree t;
    ParameterInfoNode* x = t.parameter(1);
    ParameterInfoNode* y = t.parameter(2);
    ParameterInfoNode* z = t.parameter(3);
    Tree::chain({x, y, z});
    ParameterInfoNode* root = t.category(0, {x, y, z});
    EXPECT_EQ(findParameterNode(root, 3), z);
    EXPECT_EQ(findParameterNode(root, 4), nullptr);

    // A malformed tree whose lists run in a circle still ends.
    ParameterInfoNode* loopEnd = t.parameter(5);
    ParameterInfoNode* loop = t.category(0, {loopEnd});
    loopEnd->next = loop;
    EXPECT_EQ(findParameterNode(loop, 6), nullptr);
    EXPECT_EQ(findParameterNode(loop, 5), loopEnd);
    // A null child is skipped.
    std::vector<ParameterInfoNode*> withNull{nullptr, t.parameter(12)};
    ParameterInfoNode* holder = t.category(0, withNull);
    EXPECT_EQ(findParameterNode(holder, 12)->id, 12);
}

TEST(ModuleCount, DigitBoundedByTheModulesRead) {
    struct Case {
        const char* text;
        int32_t read;
        int32_t count;
    };
    const Case cases[] = {
        {"2", 2, 2}, {"5", 2, 2}, {"1", 2, 1}, {"0", 2, 0}, {"9xyz", 9, 9}, {"3", 0, 0},
        {"", 2, -1}, {"x", 2, -1}, {"-1", 2, -1}, {" 2", 2, -1}, {"2", -4, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(moduleCount(c.text, c.read), c.count) << '"' << c.text << "\" " << c.read;
}

}  // namespace
}  // namespace veko::handlers::debug
