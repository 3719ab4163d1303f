/*
 * Exercises the registry that owns the parameter nodes of a number of ports, from creation to
 * later changes. Categories come from addCategory and parameters from add with a description; both
 * hang the node into its port's tree and return null when they refuse. The setters then alter
 * single nodes and report through their result whether they accepted the call. A port can be
 * closed with setPortFinished and emptied with resetPort, after which it takes nodes again. One
 * test reads nodes by byte offset, because the position of the type-dependent values is part of
 * what is promised.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {
namespace {

// Reads a T at a byte offset from the start of the node. memcpy keeps this valid for any offset
// and type without alignment or aliasing trouble, as long as T is trivially copyable.
template <typename T>
T at(const ParameterInfoNode* node, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(node) + offset, sizeof value);
    return value;
}

// A new root goes in front of the old ones, so creating A, B, C gives the chain C, B, A. Both
// directions are checked, since an insertion has to set next on the new node and previous on the
// former head.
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
    // A null node asks for the first root, so a caller can start a loop over the roots with it.
    // Port 1 does not exist in a registry of one port, and the answer is null even though c has a
    // successor.
    EXPECT_EQ(registry.nextNode(nullptr, 0), c);
    EXPECT_EQ(registry.nextNode(c, 0), b);
    EXPECT_EQ(registry.nextNode(c, 1), nullptr);
    EXPECT_EQ(c->depth, 0);
    EXPECT_EQ(c->parentName, nullptr);
}

// Categories and parameters draw their index from one counter of the parent: Sub gets 0, One gets
// 1, Two gets 2, and each index is also the place in the children array.
TEST(ParameterInfoRegistry, ChildrenShareOneIndexSequenceInCreationOrder) {
    ParameterInfoRegistry registry(2);
    ParameterInfoNode* root = registry.addCategory(1, nullptr, "Root");
    ParameterInfoNode* sub = registry.addCategory(1, root, "Sub");
    // The description's port must be that of the parent, here 1; left out, it would be 0 and add
    // would refuse.
    ParameterInfoNode* p1 = registry.add(root, {.type = PARAMETER_INFO_INT, .name = "One", .sdkName = "FG_ONE",
                                                .id = 11, .port = 1, .intLimits = {0, 1, 1}});
    ParameterInfoNode* p2 = registry.add(root, {.type = PARAMETER_INFO_DOUBLE, .name = "Two", .sdkName = "FG_TWO",
                                                .id = 12, .port = 1, .unit = "Hz", .doubleLimits = {0, 1, 0.5}});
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
    // A parent name is recorded for a category but not for a parameter. Children are reached
    // through the parent's array, so p1 has no next although Two was added after it.
    EXPECT_EQ(p1->parentName, nullptr);
    EXPECT_EQ(p1->next, nullptr);
    EXPECT_EQ(p1->port, 1);
    EXPECT_STREQ(p2->unit, "Hz");
    EXPECT_EQ(p1->unit, nullptr);
}

// Each refused call must return null and leave the tree as it was, so the counts and limits set up
// here are read again afterwards.
TEST(ParameterInfoRegistry, BuildersRefuseWithoutCreatingAnything) {
    ParameterInfoRegistry registry(2);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    // No port is given: the default of 0 is the port of root.
    ParameterInfoNode* param = registry.add(root, {.type = PARAMETER_INFO_INT, .name = "P", .sdkName = "FG_P", .id = 5,
                                                   .intLimits = {1, 2, 3}});
    ParameterInfoNode* otherPort = registry.addCategory(1, nullptr, "Other");
    // With two ports the valid numbers are 0 and 1, so -1 and 2 lie just outside on either side.
    // setPortFinished and resetPort have no result to check; they must simply return without
    // touching another port, as the later use of ports 0 and 1 shows.
    for (int32_t port : {-1, 2}) {
        EXPECT_EQ(registry.addCategory(port, nullptr, "X"), nullptr) << port;
        EXPECT_EQ(registry.add(root, {.type = PARAMETER_INFO_INT, .name = "X", .sdkName = "FG_X", .id = 1, .port = port,
                                      .intLimits = {0, 0, 0}}), nullptr);
        EXPECT_EQ(registry.rootNode(port), nullptr);
        EXPECT_EQ(registry.nextNode(nullptr, port), nullptr);
        registry.setPortFinished(port);
        registry.resetPort(port);
    }
    // Missing parent, parameter as parent, parent of another port.
    EXPECT_EQ(registry.add(nullptr, {.type = PARAMETER_INFO_STRING, .name = "X", .sdkName = "FG_X", .id = 1,
                                     .filter = "*.x"}), nullptr);
    EXPECT_EQ(registry.addCategory(0, param, "X"), nullptr);
    EXPECT_EQ(registry.add(param, {.type = PARAMETER_INFO_ENUM, .name = "X", .sdkName = "FG_X", .id = 1,
                                   .entries = std::vector<EnumEntry>(2)}), nullptr);
    // otherPort lives on port 1 while the description says 0 by default, so the two disagree.
    EXPECT_EQ(registry.add(otherPort, {.type = PARAMETER_INFO_INT, .name = "X", .sdkName = "FG_X", .id = 1,
                                       .intLimits = {0, 0, 0}}), nullptr);
    // param was offered as a parent twice. Its limits still read 1, 2, 3, so no child bookkeeping
    // was written into its type part.
    EXPECT_EQ(param->u.integer.minimum, 1);
    EXPECT_EQ(param->u.integer.maximum, 2);
    EXPECT_EQ(param->u.integer.increment, 3);
    EXPECT_EQ(root->u.category.childCount, 1);

    // Closing a port stops new roots and new children alike, even under a parent that was valid a
    // moment ago.
    registry.setPortFinished(0);
    EXPECT_EQ(registry.addCategory(0, nullptr, "Late"), nullptr);
    EXPECT_EQ(registry.add(root, {.type = PARAMETER_INFO_INT, .name = "Late", .sdkName = "FG_LATE", .id = 1,
                                  .intLimits = {0, 0, 0}}), nullptr);
    EXPECT_NE(registry.addCategory(1, otherPort, "Open"), nullptr);  // other ports stay open

    // A reset also lifts the finished state, otherwise the next addCategory would return null.
    // Neither root nor param is used from here on, while otherPort stays good because it belongs
    // to port 1.
    registry.resetPort(0);
    EXPECT_EQ(registry.rootNode(0), nullptr);
    ParameterInfoNode* again = registry.addCategory(0, nullptr, "Again");
    EXPECT_EQ(registry.rootNode(0), again);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(registry.rootNode(1), otherPort);
}

// Port, parent and names of these descriptions are acceptable, so the type number alone is the
// reason for the refusal. Neither a child nor a further root may be left behind.
TEST(ParameterInfoRegistry, AddMakesOnlyParameterNodes) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    for (int32_t type : {0, 2, 4, 10, 14, 15}) {
        const NodeDescription description{.type = static_cast<ParameterInfoNodeType>(type), .name = "X", .sdkName = "FG_X", .id = 1};
        EXPECT_EQ(registry.add(root, description), nullptr) << type;
    }
    EXPECT_EQ(root->u.category.childCount, 0);
    EXPECT_EQ(root->next, nullptr);
}

// Reads the type part by offset and not by member name, so a reordered or resized member fails
// here even if the code still compiles. The values start at byte 40 of the node.
TEST(ParameterInfoRegistry, TypePartsSitAtTheirFixedOffsets) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    ParameterInfoNode* ints = registry.add(root, {.type = PARAMETER_INFO_INT_ARRAY, .name = "Lut", .sdkName = "FG_LUT",
                                                  .id = 300009, .intLimits = {10, 16383}, .elementCount = 4096});
    EXPECT_EQ(ints->type, 7);
    // The integer array holds minimum, maximum and element count in four bytes each at 40, 44 and
    // 48, and the minimum once more at 56. The third limit is not given and so is 0.
    EXPECT_EQ(at<int32_t>(ints, 40), 10);
    EXPECT_EQ(at<int32_t>(ints, 44), 16383);
    EXPECT_EQ(at<int32_t>(ints, 48), 4096);
    EXPECT_EQ(at<int32_t>(ints, 52), 0);
    EXPECT_EQ(at<int32_t>(ints, 56), 10);
    EXPECT_EQ(registry.add(root, {.type = PARAMETER_INFO_INT_ARRAY_ALT, .name = "Alt", .sdkName = "FG_ALT", .id = 1,
                                  .intLimits = {1, 2}, .elementCount = 4})->type, 13);

    ParameterInfoNode* doubles = registry.add(root, {.type = PARAMETER_INFO_DOUBLE_ARRAY, .name = "I",
                                                     .sdkName = "FG_I", .id = 200350, .access = Access::ReadOnly,
                                                     .unit = "A", .doubleLimits = {-100000.0, 100000.0},
                                                     .elementCount = 4});
    // With doubles the limits take eight bytes each, which moves the count to 56. It ends at 60,
    // and the repeated minimum sits at 64, the next multiple of eight.
    EXPECT_EQ(at<double>(doubles, 40), -100000.0);
    EXPECT_EQ(at<double>(doubles, 48), 100000.0);
    EXPECT_EQ(at<int32_t>(doubles, 56), 4);
    EXPECT_EQ(at<double>(doubles, 64), -100000.0);

    ParameterInfoNode* big = registry.add(root, {.type = PARAMETER_INFO_UINT64, .name = "Dna", .sdkName = "FG_DNA",
                                                 .id = 200349, .access = Access::ReadOnly,
                                                 .uint64Limits = {0, 144115188075855871ull, 1}});
    EXPECT_EQ(big->type, 9);
    // The maximum is 2 to the power of 57 minus 1. A double has 53 bits of precision and would
    // round it up to the power itself, so this comparison fails if the value ever passes through
    // floating point.
    EXPECT_EQ(at<uint64_t>(big, 48), 144115188075855871ull);
    ParameterInfoNode* triple = registry.add(root, {.type = PARAMETER_INFO_TRIPLE64, .name = "T", .sdkName = "FG_T",
                                                    .id = 9, .uint64Limits = {1, 2, 3}});
    EXPECT_EQ(triple->type, 12);
    // Three values of eight bytes from 40 on put the third at 56.
    EXPECT_EQ(at<uint64_t>(triple, 56), 3u);

    ParameterInfoNode* text = registry.add(root, {.type = PARAMETER_INFO_STRING, .name = "File", .sdkName = "FG_FILE",
                                                  .id = 300000, .unit = "", .filter = "*.lut"});
    EXPECT_EQ(text->type, 5);
    EXPECT_STREQ(text->u.string.filter, "*.lut");
    EXPECT_STREQ(text->unit, "");
    EXPECT_EQ(at<int32_t>(text, 40), 0);
    // A description without a filter is valid and leaves the pointer null, so readers of the node
    // have to allow for that.
    const NodeDescription noFilter{.type = PARAMETER_INFO_STRING, .name = "F", .sdkName = "FG_F", .id = 1};
    EXPECT_EQ(registry.add(root, noFilter)->u.string.filter, nullptr);
    EXPECT_EQ(registry.add(root, {.type = PARAMETER_INFO_SIGNED_INT, .name = "S", .sdkName = "FG_S", .id = 1,
                                  .intLimits = {-5, 5, 1}})->type, 11);
}

// The number of entries is fixed when the node is created, by the size of the entries list.
// setEnumEntry fills or replaces a slot within that number and cannot add one.
TEST(ParameterInfoRegistry, EnumEntriesAreCopiedReplacedAndBounded) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    ParameterInfoNode* none =
        registry.add(root, {.type = PARAMETER_INFO_ENUM, .name = "E0", .sdkName = "FG_E0", .id = 1});
    EXPECT_EQ(none->u.enumeration.entryCount, 0);
    // With zero slots even index 0 is out of range; -2070 is the answer for a wrong index as well
    // as for a wrong node.
    EXPECT_EQ(registry.setEnumEntry(none, 0, "X", 1, "FG_X"), -2070);

    // Two value-initialised entries reserve two empty slots, to be filled later.
    ParameterInfoNode* e = registry.add(root, {.type = PARAMETER_INFO_ENUM, .name = "E", .sdkName = "FG_E", .id = 2,
                                               .entries = std::vector<EnumEntry>(2)});
    EXPECT_EQ(e->u.enumeration.entryNames[1], nullptr);
    EXPECT_EQ(e->u.enumeration.entryValues[1], 0);
    std::string name = "Standard";
    EXPECT_EQ(registry.setEnumEntry(e, 0, name.c_str(), 0, "FG_STANDARD"), 0);
    name[0] = 'X';  // the node holds its own copy
    EXPECT_STREQ(e->u.enumeration.entryNames[0], "Standard");
    // The new name is longer than the old one, 16 characters against 8, so a replacement cannot
    // rely on the room of the former text. A missing symbol is accepted, unlike a missing name.
    EXPECT_EQ(registry.setEnumEntry(e, 0, "Rising Edge Only", 1, nullptr), 0);
    EXPECT_STREQ(e->u.enumeration.entryNames[0], "Rising Edge Only");
    EXPECT_EQ(e->u.enumeration.entryValues[0], 1);
    EXPECT_EQ(e->u.enumeration.entrySymbols[0], nullptr);
    // For two slots -1 and 2 are the nearest indices outside the range.
    for (int32_t index : {-1, 2})
        EXPECT_EQ(registry.setEnumEntry(e, index, "X", 9, "FG_X"), -2070) << index;
    EXPECT_EQ(registry.setEnumEntry(nullptr, 0, "X", 9, "FG_X"), -2070);
    EXPECT_EQ(registry.setEnumEntry(root, 0, "X", 9, "FG_X"), -2070);
    // A missing name cannot be stored: the entry is left without name and symbol.
    EXPECT_EQ(registry.setEnumEntry(e, 1, "One", 1, "FG_ONE"), 0);
    // The slot was filled just before, so this shows that a failed call also removes the former
    // name and symbol instead of keeping them.
    EXPECT_EQ(registry.setEnumEntry(e, 1, nullptr, 2, "FG_TWO"), -500);
    EXPECT_EQ(e->u.enumeration.entryNames[1], nullptr);
    EXPECT_EQ(e->u.enumeration.entrySymbols[1], nullptr);
}

// The same rules as for setEnumEntry apply when the entries come with the description. The
// nameless entry in the middle keeps its slot, so Falling stays at index 2 and the count at 3.
TEST(ParameterInfoRegistry, EnumEntriesOfTheDescriptionAreCopied) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    std::string name = "Rising Edge";
    const EnumEntry entries[] = {{name.c_str(), 1, "FG_RISING"}, {nullptr, 5, "FG_NONE"}, {"Falling", 0, nullptr}};
    ParameterInfoNode* e = registry.add(root, {.type = PARAMETER_INFO_ENUM, .name = "Polarity",
                                               .sdkName = "FG_POLARITY", .id = 3, .entries = entries});
    name[0] = 'X';  // the node holds its own copy
    const auto& stored = e->u.enumeration;
    ASSERT_EQ(stored.entryCount, 3);
    EXPECT_STREQ(stored.entryNames[0], "Rising Edge");
    EXPECT_EQ(stored.entryValues[0], 1);
    EXPECT_STREQ(stored.entrySymbols[0], "FG_RISING");
    // An entry without a name stays empty, as setEnumEntry leaves it.
    EXPECT_EQ(stored.entryNames[1], nullptr);
    // The 5 given for the nameless entry is dropped together with its symbol.
    EXPECT_EQ(stored.entryValues[1], 0);
    EXPECT_EQ(stored.entrySymbols[1], nullptr);
    EXPECT_STREQ(stored.entryNames[2], "Falling");
    EXPECT_EQ(stored.entrySymbols[2], nullptr);
}

// The numbers form nested bit patterns, 001, 011 and 111 in binary, so each wider access contains
// the narrower one. They are compared as plain numbers because the node stores them that way.
TEST(ParameterInfoRegistry, NamedAccessAndVisibilityKeepTheirValues) {
    EXPECT_EQ(static_cast<int32_t>(Access::ReadOnly), 1);
    EXPECT_EQ(static_cast<int32_t>(Access::ReadWrite), 3);
    EXPECT_EQ(static_cast<int32_t>(Access::Full), 7);
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    ParameterInfoNode* p = registry.add(root, {.type = PARAMETER_INFO_INT, .name = "P", .sdkName = "FG_P", .id = 1});
    // Neither access nor visibility was given, so these are the defaults of a description, and
    // exported is on by default.
    EXPECT_EQ(p->access, 7);
    EXPECT_EQ(p->visibility, 1);
    EXPECT_EQ(p->exported, 1);
    EXPECT_TRUE(registry.setAccess(p, Access::ReadOnly));
    EXPECT_EQ(p->access, 1);
    ParameterInfoNode* q = registry.add(root, {.type = PARAMETER_INFO_INT, .name = "Q", .sdkName = "FG_Q", .id = 2,
                                               .access = Access::ReadWrite, .visibility = Visibility::Expert});
    EXPECT_EQ(q->access, 3);
    EXPECT_EQ(q->visibility, 2);
}

// An updater checks the type of the node before writing. A wrong kind gives false and leaves the
// value alone, which matters because the limits of different types occupy the same bytes.
TEST(ParameterInfoRegistry, UpdatersChangeOnlyNodesOfTheirKind) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "Root");
    ParameterInfoNode* i = registry.add(root, {.type = PARAMETER_INFO_INT, .name = "I", .sdkName = "FG_I", .id = 8800,
                                               .visibility = Visibility::Expert, .intLimits = {1, 1, 1}});
    ParameterInfoNode* d = registry.add(root, {.type = PARAMETER_INFO_DOUBLE, .name = "D", .sdkName = "FG_D",
                                               .id = 30106, .visibility = Visibility::Expert, .unit = "MHz",
                                               .doubleLimits = {0, 4000, 0}});
    // The maximum is raised before the minimum, so the range is never upside down: 1 to 1, then 1
    // to 2040, then 2 to 2040.
    EXPECT_TRUE(registry.setIntMaximum(i, 2040));
    EXPECT_TRUE(registry.setIntMinimum(i, 2));
    // Access can also be passed as a plain number.
    EXPECT_TRUE(registry.setAccess(i, 1));
    EXPECT_TRUE(registry.setDoubleMaximum(d, 1280.0));
    EXPECT_EQ(i->u.integer.maximum, 2040);
    EXPECT_EQ(i->u.integer.minimum, 2);
    EXPECT_EQ(i->access, 1);
    EXPECT_EQ(d->u.floating.maximum, 1280.0);
    EXPECT_FALSE(registry.setIntMaximum(d, 5));
    EXPECT_FALSE(registry.setDoubleMaximum(i, 5.0));
    // A category has no access to set, and null is answered with false too.
    EXPECT_FALSE(registry.setAccess(root, 7));
    EXPECT_FALSE(registry.setAccess(nullptr, 7));
    EXPECT_EQ(d->u.floating.maximum, 1280.0);
}

// A new category has no SDK name. Setting one twice replaces the first, and null clears it again.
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
