// The design image's text form: the hand-written fixture, lossless write and read back,
// and a clear refusal of every malformed image.
#include <gtest/gtest.h>

#include <limits>

#include "RuntimeTestSupport.h"

namespace vsim {
namespace {

// Feeds image texts to parseDesignImage and checks the records or the reason for a refusal. This
// helper serves the texts that must parse: a refusal is recorded as a failure with the parser's
// message, and the test goes on with an empty image, so callers assert sizes before they index.
// Lossless writing is checked by parsing the written text and comparing whole images. The refusal
// tests call the parser directly, because there a missing image is the expected result.
DesignImage parseOrFail(const std::string& text) {
    std::string error;
    auto image = parseDesignImage(text, &error);
    EXPECT_TRUE(image.has_value()) << error;
    return image.value_or(DesignImage{});
}

TEST(DesignImage, ReadsTheHandWrittenFixture) {
    const DesignImage image = parseOrFail(test::fixtureText("small.vsim"));
    EXPECT_EQ(image.name, "Small");
    ASSERT_EQ(image.parameters.size(), 10u);
    const DesignParameter& lut = image.parameters[6];
    EXPECT_EQ(lut.name, "Device1_Process0_LookupTable_Red");
    EXPECT_EQ(lut.valueType, kArrayType);
    EXPECT_EQ(lut.elements, 8u);
    EXPECT_EQ(image.parameters[5].initial, "Inject Before Lut");
    EXPECT_EQ(image.parameters[7].access, Access::WriteOnly);
    ASSERT_EQ(image.registers.size(), 4u);
    // The fields are name, address, width in bits and whether it can be written.
    EXPECT_EQ(image.registers[1], (DesignRegister{"Process0_Counter", 12, 40, false}));
    ASSERT_EQ(image.events.size(), 4u);
    // Position and event index differ: the fourth record has index 4, because the fixture leaves
    // out index 3.
    EXPECT_EQ(image.events[3], (DesignEvent{4, "Process0_AfterGap", 1}));
    ASSERT_EQ(image.tree.size(), 13u);
    EXPECT_EQ(image.tree[0].sdkName, "Device1");
    const TreeNode& enumeration = image.tree[5];
    EXPECT_EQ(enumeration.path, "Device1/Process0/Buffer");
    ASSERT_EQ(enumeration.entries.size(), 2u);
    EXPECT_EQ(enumeration.entries[1], (std::pair<std::string, int32_t>{"On", 1}));
    // The symbols run parallel to the entries, and an entry without one keeps an empty text, so
    // "On" still has its place.
    EXPECT_EQ(enumeration.entrySymbols, (std::vector<std::string>{"FG_OFF", ""}));
    // A double cannot hold 18446744073709551615 exactly, which is why the 64-bit limit has a field
    // of its own.
    EXPECT_EQ(image.tree[8].maximum64, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(image.runtimeValues.size(), 3u);
}

TEST(DesignImage, WritesWhatItReadsBackUnchanged) {
    DesignImage image = parseOrFail(test::fixtureText("small.vsim"));
    EXPECT_EQ(parseOrFail(writeDesignImage(image)), image);

    // Texts that need quoting and numbers at the edges of their types.
    image.name = "A \"quoted\" name # with = signs";
    // Records end at the line break, so a line break inside a value must be written as an escape,
    // as must the quote and the backslash, or the text would not read back as one field.
    image.parameters.push_back({"Text", 20, 6, 1, Access::ReadWrite, "line one\nline\ttwo \\ \x01 end"});
    // This value and the next are the largest unsigned and the smallest signed 64-bit numbers; the
    // one after is the smallest positive double.
    image.parameters.push_back({"Max64", 21, 4, 1, Access::ReadOnly, "18446744073709551615"});
    image.parameters.push_back({"Min64", 22, 3, 1, Access::ReadOnly, "-9223372036854775808"});
    image.parameters.push_back({"Tiny", 23, 5, 1, Access::ReadOnly, "4.9406564584124654e-324"});
    TreeNode node;
    node.type = 6;
    node.path = "Device1";
    node.name = "Display name with spaces";
    node.parameter = "Tiny";
    node.minimum = -1.7976931348623157e308;
    // 0.1 has no exact binary form, so the writer must give enough digits for the same double to
    // come back.
    node.maximum = 0.1;
    node.increment = 1e-300;
    // The literal is split because C is a hex digit: in one piece, the escape would read on as
    // \xb0C.
    node.unit = "\xc2\xb0" "C";
    image.tree.push_back(node);
    EXPECT_EQ(parseOrFail(writeDesignImage(image)), image);
}

TEST(DesignImage, AcceptsCrlfCommentsAndBlankLines) {
    const DesignImage image = parseOrFail("VSIM-DESIGN 1\r\n\r\n  # comment\r\nparameter 5 P 2 1 rw 7\r\n");
    ASSERT_EQ(image.parameters.size(), 1u);
    // The carriage return belongs to the line end; if it were kept, the value would be "7\r".
    EXPECT_EQ(image.parameters[0].initial, "7");
}

TEST(DesignImage, RefusesMalformedImagesWithTheReason) {
    const std::string head = "VSIM-DESIGN 1\nparameter 1 P 2 1 rw\ncategory \"\" C\n";
    struct Case {
        std::string text;
        // Only a part of the message, so a row can leave out the line number.
        std::string reason;
    };
    // Many rows sit one step past a limit: 4294967296 is one more than 32 unsigned bits hold,
    // 2147483648 one more than a signed int32, and 1048577 one element over the largest array. Id
    // 600 lies within 1..999999 and is refused for another reason, as the runtime owns it. An
    // entry must come right after its enumeration node; even a parameter record in between breaks
    // the link.
    const Case cases[] = {
        {"", "empty image"},
        {"VSIM-DESIGN\n", "not a design image"},
        {"HELLO 1\n", "not a design image"},
        {"VSIM-DESIGN 2\n", "unsupported design image version"},
        {head + "parameter 0 Q 2 1 rw\n", "line 4: parameter id '0'"},
        {head + "parameter 600 Q 2 1 rw\n", "owned by the runtime"},
        {head + "parameter 1000000 Q 2 1 rw\n", "not in 1..999999"},
        {head + "parameter 1 Q 2 1 rw\n", "parameter id 1 used twice"},
        {head + "parameter 2 P 2 1 rw\n", "'P' declared twice"},
        {head + "parameter 2 Q 7 1 rw\n", "unknown value type"},
        {head + "parameter 2 Q 2 2 rw\n", "element count"},
        {head + "parameter 2 Q 4096 0 rw\n", "element count"},
        {head + "parameter 2 Q 4096 1048577 rw\n", "element count"},
        {head + "parameter 2 Q 2 1 rx\n", "access 'rx'"},
        {head + "parameter 2 Q 2 1 rw 4294967296\n", "does not fit type"},
        {head + "parameter 2 Q 1 1 rw 2147483648\n", "does not fit type"},
        {head + "parameter 2 Q 5 1 rw nan\n", "does not fit type"},
        {head + "parameter 2 Q 5 1 rw inf\n", "does not fit type"},
        {head + "parameter 2 Q 2 1 rw 12abc\n", "does not fit type"},
        {head + "parameter 2 Q 4096 3 rw 1,2\n", "does not fit 3 elements"},
        {head + "parameter 2 Q 2 1\n", "takes 5 to 6 fields"},
        {head + "register 0 R 32 rw\n", "register address '0'"},
        {head + "register 1000001 R 32 rw\n", "register address"},
        {head + "register 5 R 65 rw\n", "width '65'"},
        {head + "register 5 R 0 rw\n", "width '0'"},
        {head + "register 5 R 8 rw\nregister 5 S 8 rw\n", "declared twice"},
        {head + "event 65536 E 1\n", "event index"},
        {head + "event 3 E 1\nevent 3 F 1\n", "event index 3 used twice"},
        {head + "category Missing D\n", "parent 'Missing' is not declared"},
        {head + "category C \"a/b\"\n", "holds '/'"},
        {head + "node 1 Missing N P\n", "category 'Missing' is not declared"},
        {head + "node 1 \"\" N P\n", "category '' is not declared"},
        {head + "node 1 C N Unknown\n", "parameter 'Unknown' is not declared"},
        {head + "node 1 C N P\nnode 1 C M P\n", "second node"},
        {head + "node 2 C N P\n", "unknown node type"},
        {head + "node 1 C N P colour=red\n", "bad or repeated attribute"},
        {head + "node 1 C N P min=1 min=2\n", "bad or repeated attribute"},
        {head + "node 1 C N P min=-2147483649\n", "bad or repeated attribute"},
        {head + "node 1 C N P max=1.5\n", "bad or repeated attribute"},
        {head + "node 6 C N P max=inf\n", "bad or repeated attribute"},
        {head + "entry 0 Off\n", "does not follow an enumeration node"},
        {head + "node 3 C N P\nparameter 2 Q 2 1 rw\nentry 0 Off\n", "does not follow an enumeration node"},
        {head + "runtime 100 -1 5\n", "not a runtime-owned id"},
        {head + "runtime 600 256 5\n", "port '256'"},
        {head + "runtime 600 -1 5\nruntime 600 -1 6\n", "given twice"},
        {head + "design \"open\n", "unterminated quoted text"},
        {head + "design \"\\q\"\n", "unknown escape"},
        {head + "design \"\\x4\"\n", "bad \\x escape"},
        {head + "design A\ndesign B\n", "second 'design'"},
        {head + "frobnicate 1\n", "unknown record 'frobnicate'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseDesignImage(c.text, &error).has_value()) << c.text;
        // Checks the reason as well, since a row refused for some other fault would otherwise
        // pass.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(DesignImage, BoundsTheArrayElementsOfTheWholeImage) {
    std::string text = "VSIM-DESIGN 1\n";
    // Each table has the largest size allowed for one parameter. Sixteen of them make 16 * 1048576
    // = 16777216 elements, which is exactly the limit for the whole image.
    for (int i = 1; i <= 16; ++i) text += "parameter " + std::to_string(i) + " L" + std::to_string(i) + " 4096 1048576 rw\n";
    // The error text is optional; null is accepted.
    EXPECT_TRUE(parseDesignImage(text, nullptr).has_value());
    // One more element passes the total, though the table itself is as small as can be.
    text += "parameter 17 L17 4096 1 rw\n";
    std::string error;
    EXPECT_FALSE(parseDesignImage(text, &error).has_value());
    EXPECT_NE(error.find("too many array elements"), std::string::npos) << error;
}

}  // namespace
}  // namespace vsim
