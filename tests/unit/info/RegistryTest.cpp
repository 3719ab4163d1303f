#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {
namespace {

template <typename T>
T at(const ParameterInfoNode* node, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(node) + offset, sizeof value);
    return value;
}

TEST(ParameterInfoRegistry, RootsAreListedNewestFirstAndDoublyLinked) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* a = registry.addCategory(0, nullptr, "A");
    ParameterInfoNode* b = registry.addCategory(0, nullptr, "B");
    ParameterInfoNode* c = registry.addCategory(0, nullptr, "C");
    EXPECT_EQ(registry.rootNode(0), c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(a->previous, b);
    EXPECT_EQ(b->previous, c);
    EXPECT_EQ(c->previous, nullptr);
    EXPECT_EQ(registry.nextNode(nullptr, 0), c);
    EXPECT_EQ(registry.nextNode(c, 0), b);
    EXPECT_EQ(registry.nextNode(c, 1), nullptr);
    EXPECT_EQ(c->depth, 0);
    EXPECT_EQ(c->parentName, nullptr);
}

TEST(ParameterInfoRegistry, ChildrenShareOneIndexSequenceInCreationOrder) {
    ParameterInfoRegistry registry(2);
    ParameterInfoNode* root = registry.addCategory(1, nullptr, "Root");
    ParameterInfoNode* sub = registry.addCategory(1, root, "Sub");
    ParameterInfoNode* p1 = registry.addIntParameter(root, "One", "FG_ONE", 0, 1, 1, 7, 1, 1, nullptr, 11, 1);
    ParameterInfoNode* p2 = registry.addDoubleParameter(root, "Two", "FG_TWO", 0, 1, 0.5, 7, 1, 1, "Hz", 12, 1);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(root->u.category.childCount, 3);
    EXPECT_EQ(root->u.category.nextChildIndex, 3);
    EXPECT_EQ(root->u.category.children[0], sub);
    EXPECT_EQ(root->u.category.children[1], p1);
    EXPECT_EQ(root->u.category.children[2], p2);
    EXPECT_EQ(sub->index, 0);
    EXPECT_EQ(p1->index, 1);
    EXPECT_EQ(p2->index, 2);
    EXPECT_EQ(sub->depth, 1);
    EXPECT_STREQ(sub->parentName, "Root");
    EXPECT_EQ(p1->parentName, nullptr);
    EXPECT_EQ(p1->next, nullptr);
    EXPECT_EQ(p1->port, 1);
    EXPECT_STREQ(p2->unit, "Hz");
    EXPECT_EQ(p1->unit, nullptr);
}

TEST(ParameterInfoRegistry, BuildersRefuseWithoutCreatingAnything) {
    ParameterInfoRegistry registry(2);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    ParameterInfoNode* param = registry.addIntParameter(root, "P", "FG_P", 1, 2, 3, 7, 1, 1, nullptr, 5, 0);
    ParameterInfoNode* otherPort = registry.addCategory(1, nullptr, "Other");
    for (int32_t port : {-1, 2}) {
        EXPECT_EQ(registry.addCategory(port, nullptr, "X"), nullptr) << port;
        EXPECT_EQ(registry.addIntParameter(root, "X", "FG_X", 0, 0, 0, 7, 1, 1, nullptr, 1, port), nullptr);
        EXPECT_EQ(registry.rootNode(port), nullptr);
        EXPECT_EQ(registry.nextNode(nullptr, port), nullptr);
        registry.setPortFinished(port);
        registry.resetPort(port);
    }
    // Missing parent, parameter as parent, parent of another port.
    EXPECT_EQ(registry.addStringParameter(nullptr, "X", "FG_X", "*.x", 7, 1, 1, nullptr, 1, 0), nullptr);
    EXPECT_EQ(registry.addCategory(0, param, "X"), nullptr);
    EXPECT_EQ(registry.addEnumParameter(param, "X", "FG_X", 2, 7, 1, 1, nullptr, 1, 0), nullptr);
    EXPECT_EQ(registry.addIntParameter(otherPort, "X", "FG_X", 0, 0, 0, 7, 1, 1, nullptr, 1, 0), nullptr);
    EXPECT_EQ(param->u.integer.minimum, 1);
    EXPECT_EQ(param->u.integer.maximum, 2);
    EXPECT_EQ(param->u.integer.increment, 3);
    EXPECT_EQ(root->u.category.childCount, 1);

    registry.setPortFinished(0);
    EXPECT_EQ(registry.addCategory(0, nullptr, "Late"), nullptr);
    EXPECT_EQ(registry.addIntParameter(root, "Late", "FG_LATE", 0, 0, 0, 7, 1, 1, nullptr, 1, 0), nullptr);
    EXPECT_NE(registry.addCategory(1, otherPort, "Open"), nullptr);  // other ports stay open

    registry.resetPort(0);
    EXPECT_EQ(registry.rootNode(0), nullptr);
    ParameterInfoNode* again = registry.addCategory(0, nullptr, "Again");
    EXPECT_EQ(registry.rootNode(0), again);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(registry.rootNode(1), otherPort);
}

TEST(ParameterInfoRegistry, TypePartsSitAtTheirFixedOffsets) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    ParameterInfoNode* ints = registry.addIntArrayParameter(root, "Lut", "FG_LUT", 4096, 10, 16383, 7, 1, 1, nullptr,
                                                            300009, 0);
    EXPECT_EQ(ints->type, 7);
    EXPECT_EQ(at<int32_t>(ints, 40), 10);
    EXPECT_EQ(at<int32_t>(ints, 44), 16383);
    EXPECT_EQ(at<int32_t>(ints, 48), 4096);
    EXPECT_EQ(at<int32_t>(ints, 52), 0);
    EXPECT_EQ(at<int32_t>(ints, 56), 10);
    EXPECT_EQ(registry.addType13Parameter(root, "Alt", "FG_ALT", 4, 1, 2, 7, 1, 1, nullptr, 1, 0)->type, 13);

    ParameterInfoNode* doubles = registry.addDoubleArrayParameter(root, "I", "FG_I", 4, -100000.0, 100000.0, 1, 1, 1,
                                                                  "A", 200350, 0);
    EXPECT_EQ(at<double>(doubles, 40), -100000.0);
    EXPECT_EQ(at<double>(doubles, 48), 100000.0);
    EXPECT_EQ(at<int32_t>(doubles, 56), 4);
    EXPECT_EQ(at<double>(doubles, 64), -100000.0);

    ParameterInfoNode* big = registry.addUInt64Parameter(root, "Dna", "FG_DNA", 0, 144115188075855871ull, 1, 1, 1, 1,
                                                         nullptr, 200349, 0);
    EXPECT_EQ(big->type, 9);
    EXPECT_EQ(at<uint64_t>(big, 48), 144115188075855871ull);
    ParameterInfoNode* triple = registry.addType12Parameter(root, "T", "FG_T", 1, 2, 3, 7, 1, 1, nullptr, 9, 0);
    EXPECT_EQ(triple->type, 12);
    EXPECT_EQ(at<uint64_t>(triple, 56), 3u);

    ParameterInfoNode* text = registry.addStringParameter(root, "File", "FG_FILE", "*.lut", 7, 1, 1, "", 300000, 0);
    EXPECT_EQ(text->type, 5);
    EXPECT_STREQ(text->u.string.filter, "*.lut");
    EXPECT_STREQ(text->unit, "");
    EXPECT_EQ(at<int32_t>(text, 40), 0);
    EXPECT_EQ(registry.addStringParameter(root, "F", "FG_F", nullptr, 7, 1, 1, nullptr, 1, 0)->u.string.filter,
              nullptr);
    EXPECT_EQ(registry.addSignedIntParameter(root, "S", "FG_S", -5, 5, 1, 7, 1, 1, nullptr, 1, 0)->type, 11);
}

TEST(ParameterInfoRegistry, EnumEntriesAreCopiedReplacedAndBounded) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    ParameterInfoNode* none = registry.addEnumParameter(root, "E0", "FG_E0", 0, 7, 1, 1, nullptr, 1, 0);
    EXPECT_EQ(none->u.enumeration.entryCount, 0);
    EXPECT_EQ(registry.setEnumEntry(none, 0, "X", 1, "FG_X"), -2070);

    ParameterInfoNode* e = registry.addEnumParameter(root, "E", "FG_E", 2, 7, 1, 1, nullptr, 2, 0);
    EXPECT_EQ(e->u.enumeration.entryNames[1], nullptr);
    EXPECT_EQ(e->u.enumeration.entryValues[1], 0);
    std::string name = "Standard";
    EXPECT_EQ(registry.setEnumEntry(e, 0, name.c_str(), 0, "FG_STANDARD"), 0);
    name[0] = 'X';  // the node holds its own copy
    EXPECT_STREQ(e->u.enumeration.entryNames[0], "Standard");
    EXPECT_EQ(registry.setEnumEntry(e, 0, "Rising Edge Only", 1, nullptr), 0);
    EXPECT_STREQ(e->u.enumeration.entryNames[0], "Rising Edge Only");
    EXPECT_EQ(e->u.enumeration.entryValues[0], 1);
    EXPECT_EQ(e->u.enumeration.entrySymbols[0], nullptr);
    for (int32_t index : {-1, 2})
        EXPECT_EQ(registry.setEnumEntry(e, index, "X", 9, "FG_X"), -2070) << index;
    EXPECT_EQ(registry.setEnumEntry(nullptr, 0, "X", 9, "FG_X"), -2070);
    EXPECT_EQ(registry.setEnumEntry(root, 0, "X", 9, "FG_X"), -2070);
    // A missing name cannot be stored: the entry is left without name and symbol.
    EXPECT_EQ(registry.setEnumEntry(e, 1, "One", 1, "FG_ONE"), 0);
    EXPECT_EQ(registry.setEnumEntry(e, 1, nullptr, 2, "FG_TWO"), -500);
    EXPECT_EQ(e->u.enumeration.entryNames[1], nullptr);
    EXPECT_EQ(e->u.enumeration.entrySymbols[1], nullptr);
}

TEST(ParameterInfoRegistry, UpdatersChangeOnlyNodesOfTheirKind) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    ParameterInfoNode* i = registry.addIntParameter(root, "I", "FG_I", 1, 1, 1, 7, 2, 1, nullptr, 8800, 0);
    ParameterInfoNode* d = registry.addDoubleParameter(root, "D", "FG_D", 0, 4000, 0, 7, 2, 1, "MHz", 30106, 0);
    EXPECT_TRUE(registry.setIntMaximum(i, 2040));
    EXPECT_TRUE(registry.setIntMinimum(i, 2));
    EXPECT_TRUE(registry.setAccess(i, 1));
    EXPECT_TRUE(registry.setDoubleMaximum(d, 1280.0));
    EXPECT_EQ(i->u.integer.maximum, 2040);
    EXPECT_EQ(i->u.integer.minimum, 2);
    EXPECT_EQ(i->access, 1);
    EXPECT_EQ(d->u.floating.maximum, 1280.0);
    EXPECT_FALSE(registry.setIntMaximum(d, 5));
    EXPECT_FALSE(registry.setDoubleMaximum(i, 5.0));
    EXPECT_FALSE(registry.setAccess(root, 7));
    EXPECT_FALSE(registry.setAccess(nullptr, 7));
    EXPECT_EQ(d->u.floating.maximum, 1280.0);
}

TEST(ParameterInfoRegistry, CategoryKeepsAnSdkNameOfItsOwn) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    EXPECT_EQ(root->sdkName, nullptr);
    registry.setCategorySdkName(root, "Device1_Process0");
    registry.setCategorySdkName(root, "Device1_Process1");
    EXPECT_STREQ(root->sdkName, "Device1_Process1");
    registry.setCategorySdkName(root, nullptr);
    EXPECT_EQ(root->sdkName, nullptr);
}

}  // namespace
}  // namespace veko
