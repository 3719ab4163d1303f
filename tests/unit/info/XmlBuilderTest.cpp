/*
 * Checks the GenApi XML text that ParameterInfoBuilderXML writes for one port of a
 * ParameterInfoRegistry. Most tests fill a small registry by hand, build the document through
 * xmlOf and compare it, or the part cut out by body or categories, with literal text. The
 * comparisons are byte for byte, including the odd line endings, so a change in the writer's
 * layout shows up here. Other tests cover which nodes are left out, how names and invalid bytes
 * are cleaned, and that doubles survive the trip through text. The last one builds documents while
 * another thread changes limits in the same registry.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <limits>
#include <string>
#include <thread>

#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {
namespace {

// The model name in this header has to match the one xmlOf passes to the builder, or every
// whole-document comparison fails.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n"
    "<RegisterDescription\n"
    "ModelName=\"Tovika\"\n"
    "VendorName=\"Orvanta\"\n"
    "StandardNameSpace=\"None\"\n"
    "SchemaMajorVersion=\"1\"\n"
    "SchemaMinorVersion=\"0\"\n"
    "SchemaSubMinorVersion=\"1\"\n"
    "MajorVersion=\"1\"\n"
    "MinorVersion=\"0\"\n"
    "SubMinorVersion=\"0\"\n"
    "ProductGuid=\"0\"\n"
    "VersionGuid=\"0\"\n"
    "xmlns=\"http://www.genicam.org/GenApi/Version_1_0\"\n"
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
    "xsi:schemaLocation=\"http://www.genicam.org/GenApi/Version_1_0 GenApiSchema_Version_1_0.xsd\">\n";
// What follows the header when no feature is written: the Root category is still there, only
// without entries.
const std::string kEmptyRootAndTail =
    "<Category Name='Root' NameSpace='Standard' >\n</Category>\n"
    "<Port Name=\"DevicePort\"></Port>\n</RegisterDescription>\n";

// Port 0 is the default because the registries here are created with a single port.
std::string xmlOf(const ParameterInfoRegistry& registry, int32_t port = 0) {
    return ParameterInfoBuilderXML(registry, "Tovika", port, nullptr).buildXml();
}

// The text between the header and the category elements: the registers and features.
std::string body(const std::string& document) {
    // If the document does not open with the expected header, the cut starts at 0. The wrong
    // header then stays in the result and makes the comparison fail visibly.
    const size_t start = document.find(kHead) == 0 ? kHead.size() : 0;
    return document.substr(start, document.find("<Category Name='Root'") - start);
}

// Runs from the Root category up to the port element, so it holds the Root list and all category
// elements after it.
std::string categories(const std::string& document) {
    const size_t start = document.find("<Category Name='Root'");
    return document.substr(start, document.find("<Port ") - start);
}

// The initialiser of root uses registry, and members are initialised in declaration order, so
// registry must stay declared first.
struct Fixture {
    ParameterInfoRegistry registry{1};
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "ROI");
};

// ROI holds nothing but the category Empty, so neither has a feature to offer and both disappear
// from the document, including from the Root list.
TEST(ParameterInfoBuilderXML, PortOfCategoriesOnlyGivesTheFrame) {
    Fixture f;
    f.registry.addCategory(0, f.root, "Empty");
    EXPECT_EQ(xmlOf(f.registry), kHead + kEmptyRootAndTail);
}

TEST(ParameterInfoBuilderXML, IntegerParameterIsAnIntRegAndAnInteger) {
    Fixture f;
    f.registry.add(f.root, {.type = PARAMETER_INFO_INT, .name = "Width", .sdkName = "FG_WIDTH", .id = 100,
                            .access = Access::ReadWrite, .visibility = Visibility::Expert, .unit = "pixel",
                            .intLimits = {8, 8192, 4}});
    const std::string document = xmlOf(f.registry);
    // One parameter gives two elements: the register carries address (the id, 100), length and
    // access, and the Integer points to it through pValue and carries the limits. Unit and
    // visibility are set above but leave no text. The \n\r after the last element is part of the
    // expected bytes.
    EXPECT_EQ(document, kHead +
                            "<IntReg Name=\"FG_WIDTH_Reg\">\n"
                            "<Address>100</Address>\n"
                            "<Length>4</Length>\n"
                            "<AccessMode>RW</AccessMode>\n"
                            "<pPort>DevicePort</pPort>\n"
                            "<Sign>Signed</Sign>\n"
                            "<Endianess>LittleEndian</Endianess>\n"
                            "</IntReg>\n"
                            "<Integer Name='FG_WIDTH'>\n"
                            "<Description>Width</Description>\n"
                            "<pValue>FG_WIDTH_Reg</pValue>\n"
                            "<Min>8</Min>\n"
                            "<Max>8192</Max>\n"
                            "<Inc>4</Inc>\n"
                            "</Integer>\n\r"
                            "<Category Name='Root' NameSpace='Standard' >\n"
                            "<pFeature>ROI</pFeature>\n"
                            "</Category>\n"
                            "<Category Name='ROI'  >\n"
                            "<pFeature>FG_WIDTH</pFeature>\n"
                            "</Category>\n"
                            "<Port Name=\"DevicePort\"></Port>\n"
                            "</RegisterDescription>\n");
}

// Each row names one text that must occur and one that must not, so a line that is merely added
// next to the wrong one is caught as well.
TEST(ParameterInfoBuilderXML, OptionalLinesSignsAndAccessModes) {
    struct Case {
        // Type 11 selects PARAMETER_INFO_SIGNED_INT below, and every other value
        // PARAMETER_INFO_INT. The access numbers are cast to Access as they are, which lets the
        // rows use values without a mode, such as 0 and 4.
        int32_t type, access, id, minimum, maximum, increment;
        const char* name;
        const char* sdkName;
        std::string present;
        std::string absent;
    };
    // Increment 0, an empty name and id 0 each drop their line. Access 1, 2 and 7 give RO, WO and
    // RW, while 0 and 4 leave the element empty. A plain int writes its limits as unsigned 32-bit
    // numbers, so -2 becomes 4294967296 - 2 = 4294967294, but the signed type keeps -5 instead of
    // 4294967291. FG_TRANSFER_LEN gets length 8 although its type is the same as in the rows with
    // 4.
    const Case cases[] = {
        {1, 1, 5, 0, 10, 0, "X", "FG_A", "<AccessMode>RO</AccessMode>", "<Inc>"},
        {1, 2, 5, 0, 10, 1, "", "FG_A", "<AccessMode>WO</AccessMode>", "<Description>"},
        {1, 7, 0, 0, 10, 1, "X", "FG_A", "<AccessMode>RW</AccessMode>", "<Address>"},
        {1, 0, 5, 0, 10, 1, "X", "FG_A", "<AccessMode></AccessMode>", ">RO<"},
        {1, 4, 5, 0, 10, 1, "X", "FG_A", "<AccessMode></AccessMode>", ">RW<"},
        {11, 7, 5, -5, 10, 1, "X", "FG_A", "<Min>-5</Min>", "4294967291"},
        {1, 7, 5, 0, -2, 1, "X", "FG_A", "<Max>4294967294</Max>", "<Max>-2</Max>"},
        {1, 7, 5, 0, 10, 1, "X", "FG_TRANSFER_LEN", "<Length>8</Length>", "<Length>4</Length>"},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.type == 11)
            f.registry.add(f.root, {.type = PARAMETER_INFO_SIGNED_INT, .name = c.name, .sdkName = c.sdkName, .id = c.id,
                                    .access = static_cast<Access>(c.access),
                                    .intLimits = {c.minimum, c.maximum, c.increment}});
        else
            f.registry.add(f.root, {.type = PARAMETER_INFO_INT, .name = c.name, .sdkName = c.sdkName, .id = c.id,
                                    .access = static_cast<Access>(c.access),
                                    .intLimits = {c.minimum, c.maximum, c.increment}});
        const std::string document = xmlOf(f.registry);
        // The search covers the whole document. The angle brackets in texts such as ">RO<" keep it
        // from matching inside a name.
        EXPECT_NE(document.find(c.present), std::string::npos) << c.present;
        EXPECT_EQ(document.find(c.absent), std::string::npos) << c.absent;
    }
}

TEST(ParameterInfoBuilderXML, EnumerationListsSymbolEntriesInValueOrder) {
    Fixture f;
    // Deliberately unsorted, with value 1 given twice and one entry without a symbol. The output
    // is sorted by value, UNO replaces the earlier ONE, and the entry with value 9 is dropped for
    // want of a symbol.
    const EnumEntry entries[] = {
        {"Three", 3, "THREE"}, {"One", 1, "ONE"}, {"Two", 2, "TWO"}, {"Uno", 1, "UNO"}, {"Hidden", 9, nullptr},
    };
    f.registry.add(f.root, {.type = PARAMETER_INFO_ENUM, .name = "Mode", .sdkName = "FG_MODE", .id = 42,
                            .access = Access::ReadOnly, .entries = entries});
    // The enumeration comes before its register, the reverse of the order used for integers and
    // floats, and the register is marked Unsigned.
    EXPECT_EQ(body(xmlOf(f.registry)),
              "<Enumeration Name='FG_MODE'>\n"
              "<Description>Mode</Description>\n"
              "<EnumEntry Name=\"UNO\">\n<Value>1</Value>\n</EnumEntry>\n"
              "<EnumEntry Name=\"TWO\">\n<Value>2</Value>\n</EnumEntry>\n"
              "<EnumEntry Name=\"THREE\">\n<Value>3</Value>\n</EnumEntry>\n"
              "<pValue>FG_MODE_Reg</pValue>\n"
              "</Enumeration>\n\n"
              "<IntReg Name=\"FG_MODE_Reg\">\n"
              "<Address>42</Address>\n"
              "<Length>4</Length>\n"
              "<AccessMode>RO</AccessMode>\n"
              "<pPort>DevicePort</pPort>\n"
              "<Sign>Unsigned</Sign>\n"
              "<Endianess>LittleEndian</Endianess>\n"
              "</IntReg>\n\r");
}

TEST(ParameterInfoBuilderXML, FloatAndStringRegisters) {
    Fixture f;
    // The third limit, the step, is set but must not appear: a Float gets no Inc line. Access is
    // not given for this node or the next, and both come out as RW.
    f.registry.add(f.root, {.type = PARAMETER_INFO_DOUBLE, .name = "Frames/Sec",
                            .sdkName = "FG_TRIGGER_FRAMESPERSECOND", .id = 90, .visibility = Visibility::Expert,
                            .unit = "Hz",
                            .doubleLimits = {0.03725290298461914, 15999999.999999998, 2.220446049250313e-16}});
    // A string needs only one element, which holds its own address and so has no _Reg partner or
    // pValue. The filter is not written.
    f.registry.add(f.root, {.type = PARAMETER_INFO_STRING, .name = "Load File", .sdkName = "FG_LUT_CUSTOM_FILE",
                            .id = 300000, .filter = "*.lut"});
    EXPECT_EQ(body(xmlOf(f.registry)),
              "<FloatReg Name=\"FG_TRIGGER_FRAMESPERSECOND_Reg\">\n"
              "<Address>90</Address>\n"
              "<Length>8</Length>\n"
              "<AccessMode>RW</AccessMode>\n"
              "<pPort>DevicePort</pPort>\n"
              "<Endianess>LittleEndian</Endianess>\n"
              "</FloatReg>\n"
              "<Float Name=\"FG_TRIGGER_FRAMESPERSECOND\">\n"
              "<Description>Frames/Sec</Description>\n"
              "<pValue>FG_TRIGGER_FRAMESPERSECOND_Reg</pValue>\n"
              "<Min>0.03725290298461914</Min>\n"
              "<Max>15999999.999999998</Max>\n"
              "</Float>\n\r"
              "<StringReg Name=\"FG_LUT_CUSTOM_FILE\">\n"
              "<Description>Load File</Description>\n"
              "<Address>300000</Address>\n"
              "<Length>4096</Length>\n"
              "<AccessMode>RW</AccessMode>\n"
              "<pPort>DevicePort</pPort>\n"
              "</StringReg>\n\r");
}

// A client that sets the advertised limit must be accepted: every written limit reads
// back as exactly the stored double.
TEST(ParameterInfoBuilderXML, FloatLimitsReadBackExactly) {
    // The values cover numbers that need up to 17 significant digits, very small and very large
    // exponents, a negative number and 0.1, which has no exact binary form.
    for (double value : {15999999.999999998, 0.0291038304567337, 4095.0 / 1024, 1e-300, 999.9999999999999, -1000.0,
                         0.1, 1e22}) {
        Fixture f;
        f.registry.add(f.root, {.type = PARAMETER_INFO_DOUBLE, .name = "D", .sdkName = "FG_D", .id = 1,
                                .doubleLimits = {value, value, 0}});
        const std::string document = xmlOf(f.registry);
        // The 5 skips the tag <Max> itself. Minimum and maximum are the same value, so reading one
        // of them is enough.
        const size_t start = document.find("<Max>") + 5;
        const std::string text = document.substr(start, document.find("</Max>") - start);
        double parsed = 0;
        // If the text cannot be parsed, parsed stays 0. None of the values is 0, so the comparison
        // then fails.
        std::from_chars(text.data(), text.data() + text.size(), parsed);
        EXPECT_EQ(parsed, value) << text;
    }
    Fixture f;
    // Non-finite limits use the XML Schema spellings INF and NaN, not the inf and nan that C++
    // formatting gives.
    f.registry.add(f.root, {.type = PARAMETER_INFO_DOUBLE, .name = "D", .sdkName = "FG_D", .id = 1,
                            .doubleLimits = {-std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::quiet_NaN(), 0}});
    const std::string document = xmlOf(f.registry);
    EXPECT_NE(document.find("<Min>-INF</Min>\n<Max>NaN</Max>"), std::string::npos);
}

TEST(ParameterInfoBuilderXML, UnwrittenNodesLeaveNoTrace) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* registers = registry.addCategory(0, nullptr, "Direct Register Access");
    // An int with an id and default access, which elsewhere is enough to be written, yet this
    // direct register node must not show up.
    registry.add(registers, {.type = PARAMETER_INFO_INT, .name = "R (32)", .sdkName = "DRA_R", .id = 1000012,
                             .intLimits = {0, -1, 1}});
    ParameterInfoNode* misc = registry.addCategory(0, nullptr, "Miscellaneous");
    // Same type and limits as written parameters; exported = 0 alone keeps it out.
    registry.add(misc, {.type = PARAMETER_INFO_INT, .name = "Hidden", .sdkName = "FG_HIDDEN", .id = 7, .exported = 0,
                        .intLimits = {0, 1, 1}});
    // From here on the type decides: int and double arrays, the alternative int array, UINT64 and
    // TRIPLE64 have no element in the document.
    registry.add(misc, {.type = PARAMETER_INFO_INT_ARRAY, .name = "Lut", .sdkName = "FG_LUT", .id = 8,
                        .intLimits = {0, 1}, .elementCount = 4});
    registry.add(misc, {.type = PARAMETER_INFO_DOUBLE_ARRAY, .name = "I", .sdkName = "FG_I", .id = 9,
                        .doubleLimits = {0, 1}, .elementCount = 4});
    registry.add(misc, {.type = PARAMETER_INFO_UINT64, .name = "Dna", .sdkName = "FG_DNA", .id = 10,
                        .uint64Limits = {0, 1, 1}});
    registry.add(misc, {.type = PARAMETER_INFO_TRIPLE64, .name = "T", .sdkName = "FG_T", .id = 11,
                        .uint64Limits = {0, 1, 1}});
    registry.add(misc, {.type = PARAMETER_INFO_INT_ARRAY_ALT, .name = "A", .sdkName = "FG_A", .id = 12,
                        .intLimits = {0, 1}, .elementCount = 4});
    // With all their parameters skipped, both categories vanish too, and the result equals that of
    // a port without features.
    EXPECT_EQ(xmlOf(registry), kHead + kEmptyRootAndTail);
}

// Two roots each contain a category named Statistics, at different depths, to show that the
// nesting is lost and equal names are joined.
TEST(ParameterInfoBuilderXML, CategoriesAreFlatMergedAndNewestRootFirst) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* a = registry.addCategory(0, nullptr, "A");
    ParameterInfoNode* input = registry.addCategory(0, a, "Trigger Input");
    ParameterInfoNode* stats1 = registry.addCategory(0, input, "Statistics");
    registry.add(input, {.type = PARAMETER_INFO_INT, .name = "P", .sdkName = "FG_IN", .id = 1, .intLimits = {0, 1, 1}});
    registry.add(stats1, {.type = PARAMETER_INFO_INT, .name = "P", .sdkName = "FG_S1", .id = 2,
                          .intLimits = {0, 1, 1}});
    ParameterInfoNode* b = registry.addCategory(0, nullptr, "B");
    ParameterInfoNode* stats2 = registry.addCategory(0, b, "Statistics");
    registry.add(stats2, {.type = PARAMETER_INFO_INT, .name = "P", .sdkName = "FG_S2&X", .id = 3,
                          .intLimits = {0, 1, 1}});
    const std::string document = xmlOf(registry);
    // B was added after A, so its parameter is written first.
    EXPECT_LT(document.find("FG_S2"), document.find("FG_IN"));
    // The ampersand is escaped in the register's name and in the reference to it, so the two still
    // match. The category list uses the sanitised name instead, where it is removed: FG_S2X.
    EXPECT_NE(document.find("<IntReg Name=\"FG_S2&amp;X_Reg\">"), std::string::npos);
    EXPECT_NE(document.find("<pValue>FG_S2&amp;X_Reg</pValue>"), std::string::npos);
    // A and B have no parameters of their own and are therefore missing. Both Statistics share one
    // element, with the entry from the newer root B ahead of the one from A, and the space in
    // Trigger Input is dropped.
    EXPECT_EQ(categories(document),
              "<Category Name='Root' NameSpace='Standard' >\n"
              "<pFeature>Statistics</pFeature>\n"
              "<pFeature>TriggerInput</pFeature>\n"
              "</Category>\n"
              "<Category Name='Statistics'  >\n"
              "<pFeature>FG_S2X</pFeature>\n"
              "<pFeature>FG_S1</pFeature>\n"
              "</Category>\n"
              "<Category Name='TriggerInput'  >\n"
              "<pFeature>FG_IN</pFeature>\n"
              "</Category>\n");
}

TEST(ParameterInfoBuilderXML, NamesAreEscapedAndSanitised) {
    EXPECT_EQ(escapeXml("a\"b&c'd<e>f"), "a&quot;b&amp;c&apos;d&lt;e&gt;f");
    // A digit is removed only as the very first character of the input. Here the space holds that
    // place, so the 1 stays, while in the next case the 1 leads and goes.
    EXPECT_EQ(sanitizeFeatureName(" 1a"), "1a");
    EXPECT_EQ(sanitizeFeatureName("1_a b-c"), "_abc");
    // Slash, space and both bytes of the micro sign are removed, not replaced.
    EXPECT_EQ(sanitizeFeatureName("Frames/Sec \xC2\xB5"), "FramesSec");
}

// Texts copied from the runtime may hold any bytes; the document stays well-formed UTF-8.
TEST(ParameterInfoBuilderXML, InvalidBytesAndForbiddenCharactersAreReplaced) {
    // A valid two-byte sequence passes unchanged, whereas its second byte alone, as in the next
    // case, becomes U+FFFD (EF BF BD).
    EXPECT_EQ(escapeXml("\xC2\xB5s"), "\xC2\xB5s");
    EXPECT_EQ(escapeXml("\xB5s"), "\xEF\xBF\xBDs");
    // Tab is one of the few control characters XML 1.0 permits, so it stays. 0x01 is not, and 0xFF
    // never occurs in UTF-8.
    EXPECT_EQ(escapeXml("a\x01\tb\xFF"), "a\xEF\xBF\xBD\tb\xEF\xBF\xBD");
    // Malformed input costs one replacement per byte: two here, three for the surrogate below.
    EXPECT_EQ(escapeXml("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong '/'
    EXPECT_EQ(escapeXml("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    // These three bytes are well-formed UTF-8 for a single character, so they give one replacement
    // rather than three.
    EXPECT_EQ(escapeXml("\xEF\xBF\xBE"), "\xEF\xBF\xBD");  // U+FFFE is no XML character
    // The complete four-byte character is kept. The sequence after it breaks off after two of its
    // three bytes, and each of those is replaced.
    EXPECT_EQ(escapeXml("\xF0\x9F\x98\x80\xE2\x82"), "\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ParameterInfoBuilderXML, CopiedNodeWithoutAccessModeOrAddressIsLeftOut) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* zo = registry.addCategory(0, nullptr, "Direct ZO Access");
    ParameterInfoNode* process = registry.addCategory(0, zo, "Process0");
    // For an ordinary parameter access 4 only leaves the AccessMode element empty, as the table of
    // cases above shows. Under Direct ZO Access the whole node has to go.
    registry.add(process, {.type = PARAMETER_INFO_INT, .name = "No access", .sdkName = "DZOA_A", .id = 2000005,
                           .access = static_cast<Access>(4), .intLimits = {0, 1, 1}});
    // Likewise for id 0, which elsewhere drops just the Address line.
    registry.add(process, {.type = PARAMETER_INFO_INT, .name = "No address", .sdkName = "DZOA_B", .id = 0,
                           .intLimits = {0, 1, 1}});
    // The one node that must survive. Its name ends in a lone 0xB5, which shows that descriptions
    // go through the same byte replacement as escapeXml.
    registry.add(process, {.type = PARAMETER_INFO_INT, .name = "Fine \xB5", .sdkName = "DZOA_C", .id = 2000007,
                           .access = Access::ReadOnly, .intLimits = {0, 1, 1}});
    const std::string document = xmlOf(registry);
    EXPECT_EQ(document.find("DZOA_A"), std::string::npos);
    EXPECT_EQ(document.find("DZOA_B"), std::string::npos);
    EXPECT_NE(document.find("<Description>Fine \xEF\xBF\xBD</Description>"), std::string::npos);
    // DZOA_C is the first entry of its category, so the two skipped nodes leave no dangling
    // pFeature behind.
    EXPECT_NE(document.find("<Category Name='Process0'  >\n<pFeature>DZOA_C</pFeature>"), std::string::npos);
}

// The writer and the limit updaters share the registry's lock (run under ThreadSanitizer).
TEST(ParameterInfoBuilderXML, DocumentsAreBuiltWhileLimitsChange) {
    Fixture f;
    ParameterInfoNode* send = f.registry.add(f.root, {.type = PARAMETER_INFO_INT, .name = "Send", .sdkName = "FG_SEND",
                                                      .id = 8800, .visibility = Visibility::Expert,
                                                      .intLimits = {1, 1, 1}});
    ParameterInfoNode* rate = f.registry.add(f.root, {.type = PARAMETER_INFO_DOUBLE, .name = "Rate",
                                                      .sdkName = "FG_RATE", .id = 1, .visibility = Visibility::Expert,
                                                      .doubleLimits = {0, 4000, 0}});
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Each maximum switches between two known values, and the maximum of 1 that send starts
        // with is one of its pair. The reader can thus tell a whole value from a torn one at any
        // moment.
        for (int32_t i = 0; i < 2000; ++i) {
            f.registry.setIntMaximum(send, i % 2 == 0 ? 2040 : 1);
            f.registry.setAccess(send, i % 2 == 0 ? 1 : 7);
            f.registry.setDoubleMaximum(rate, i % 2 == 0 ? 1280.0 : 4000.0);
        }
        done = true;
    });
    int documents = 0;
    // The second condition guarantees at least one document even if the writer finishes before the
    // loop begins.
    while (!done || documents == 0) {
        const std::string document = xmlOf(f.registry);
        // Only send can satisfy this. The maximum of rate is 1280 or 4000, and the closing tag
        // keeps <Max>1</Max> from matching the start of 1280.
        const bool oneOfTheTwoMaxima = document.find("<Max>2040</Max>") != std::string::npos ||
                                       document.find("<Max>1</Max>") != std::string::npos;
        // A fatal assertion would return from the test before the join below, and destroying a
        // joinable std::thread terminates the program.
        EXPECT_TRUE(oneOfTheTwoMaxima);
        ++documents;
    }
    // The writer uses the fixture and the flag by reference, so it must have ended before they go
    // out of scope.
    writer.join();
}

}  // namespace
}  // namespace veko
