// A port's GenApi document is kept while the port's tree is unchanged: every change of a
// node grows the port's generation, and the next request builds the document anew, or, when
// only limits and access flags changed, rewrites those in the last one.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "unit/info/CurrentDocument.h"

namespace veko {
namespace {

constexpr EnumEntry kModes[] = {{"Off", 0, "OFF"}, {"On", 1, "ON"}};

// A registry of two ports, with an integer, a double and an enumeration node on port 0 and a bare
// category on port 1. Members are initialised in the order of their declaration, so registry has
// to stay first and root ahead of the nodes added below it.
struct Tree {
    ParameterInfoRegistry registry{2};
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "ROI");
    ParameterInfoNode* width = registry.add(root, {.type = PARAMETER_INFO_INT, .name = "Width", .sdkName = "FG_WIDTH",
                                                   .id = 100, .intLimits = {16, 4096, 16}});
    ParameterInfoNode* rate = registry.add(root, {.type = PARAMETER_INFO_DOUBLE, .name = "Rate", .sdkName = "FG_RATE",
                                                  .id = 101, .doubleLimits = {0, 4000, 0}});
    ParameterInfoNode* mode = registry.add(root, {.type = PARAMETER_INFO_ENUM, .name = "Mode", .sdkName = "FG_MODE",
                                                  .id = 102, .entries = kModes});
    ParameterInfoNode* otherRoot = registry.addCategory(1, nullptr, "ROI");

    std::shared_ptr<const PortDocument> document(int32_t port = 0) {
        return portXmlDocument(registry, "Tovika", port, nullptr);
    }
    // Builds from scratch, which gives the text that document() is measured against.
    std::string fresh(int32_t port = 0) const { return ParameterInfoBuilderXML(registry, "Tovika", port, nullptr).buildXml(); }
};

TEST(KeptDocument, UnchangedTreeHandsOutTheSameDocument) {
    Tree t;
    const auto first = t.document();
    EXPECT_EQ(first->text, t.fresh());
    // Compares pointers, not texts: the second request must return the very same object.
    EXPECT_EQ(t.document(), first);
    EXPECT_EQ(first->generation, t.registry.generation(0));
}

// Every writer of a node: the port's generation grows and the next document shows the change.
// A change of anything but a limit or an access flag also grows the port's layout, so that
// no part of the last document is reused.
TEST(KeptDocument, EveryChangeOfANodeBuildsTheDocumentAnew) {
    struct Case {
        const char* what;
        bool limit;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"access", true, [](Tree& t) { t.registry.setAccess(t.width, Access::ReadOnly); }},
        {"int minimum", true, [](Tree& t) { t.registry.setIntMinimum(t.width, 32); }},
        {"int maximum", true, [](Tree& t) { t.registry.setIntMaximum(t.width, 2048); }},
        {"double maximum", true, [](Tree& t) { t.registry.setDoubleMaximum(t.rate, 1280.0); }},
        {"enumeration entry", false, [](Tree& t) { t.registry.setEnumEntry(t.mode, 1, "Auto", 7, "AUTO"); }},
        {"category SDK name", false, [](Tree& t) { t.registry.setCategorySdkName(t.root, "FG_ROI"); }},
        {"new parameter", false, [](Tree& t) {
             t.registry.add(t.root, {.type = PARAMETER_INFO_INT, .name = "Height", .sdkName = "FG_HEIGHT", .id = 103});
         }},
        {"new category", false, [](Tree& t) { t.registry.addCategory(0, t.root, "Sub"); }},
        {"port reset", false, [](Tree& t) {
             // The port 0 node pointers in t are not used again after the reset; the checks below
             // go through the registry alone.
             t.registry.resetPort(0);
             t.registry.addCategory(0, nullptr, "Other");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own tree, so no change builds on the one before.
        Tree t;
        // Requested before the change so that the registry has a document to start from. Holding
        // it also keeps its address from being used again, which makes the pointer comparison
        // below reliable.
        const auto before = t.document();
        const uint64_t generation = t.registry.generation(0);
        const uint64_t layout = t.registry.layout(0);
        c.change(t);
        EXPECT_GT(t.registry.generation(0), generation);
        // Checks both directions: a limit case must keep the layout number, and every other case
        // must alter it.
        EXPECT_EQ(t.registry.layout(0) == layout, c.limit);
        const auto after = t.document();
        EXPECT_NE(after, before);
        EXPECT_EQ(after->text, t.fresh());
        EXPECT_EQ(t.document(), after);
    }
}

// Limits and access flags that change back and forth, into values whose texts differ in
// length, vanish (an increment of 0, an access mode of 0) or leave a copied node out: after
// every step the document handed out equals one built from scratch, lines logged included.
TEST(KeptDocument, RewrittenLimitsEqualAFreshBuildAfterEveryChange) {
    // One tree goes through all the steps, so each rewrite starts from the text the previous step
    // left, and a slip in one would carry over to the next.
    Tree t;
    ParameterInfoRegistry& r = t.registry;
    ParameterInfoNode* offset = r.add(t.root, {.type = PARAMETER_INFO_SIGNED_INT, .name = "Offset",
                                               .sdkName = "FG_OFFSET", .id = 104, .intLimits = {-8, 8, 0}});
    ParameterInfoNode* zo = r.addCategory(0, nullptr, "Direct ZO Access");
    // The builder leaves this node out while it has no access mode; the steps use that to take a
    // node out of the text and bring it back.
    ParameterInfoNode* copied = r.add(r.addCategory(0, zo, "Process0"),
                                      {.type = PARAMETER_INFO_INT, .name = "Copied", .sdkName = "DZOA_X",
                                       .id = 2000001, .access = Access::ReadOnly, .intLimits = {0, 1, 1}});
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The order matters. The increment steps write the field directly and then set a new maximum,
    // because it is the setter that grows the port's generation; the write alone would leave the
    // kept document current. The left-out node's maximum becomes 5 while the node is absent from
    // the text, and must show once its access mode is back. The last step rewrites a limit in a
    // document whose layout is new.
    const Step steps[] = {
        {"start", [] {}},
        {"longer maximum", [&] { r.setIntMaximum(t.width, 1000000); }},
        {"negative minimum of an unsigned node", [&] { r.setIntMinimum(t.width, -1); }},
        {"signed limits", [&] { r.setIntMinimum(offset, -2147483647 - 1), r.setIntMaximum(offset, 0); }},
        {"same value again", [&] { r.setIntMaximum(offset, 0); }},
        {"increment appears", [&] { offset->u.integer.increment = 2, r.setIntMaximum(offset, 9); }},
        {"increment vanishes", [&] { offset->u.integer.increment = 0, r.setIntMaximum(offset, 10); }},
        {"no access mode", [&] { r.setAccess(t.width, 0); }},
        {"access bit 2 only", [&] { r.setAccess(t.width, 4); }},
        {"NaN maximum", [&] { r.setDoubleMaximum(t.rate, kNaN); }},
        {"infinite maximum", [&] { r.setDoubleMaximum(t.rate, -kInfinity); }},
        {"shortest double", [&] { r.setDoubleMaximum(t.rate, 0.1); }},
        {"copied node left out", [&] { r.setAccess(copied, 0); }},
        {"limit of a left-out node", [&] { r.setIntMaximum(copied, 5); }},
        {"copied node back", [&] { r.setAccess(copied, Access::ReadWrite); }},
        {"all back", [&] {
             r.setIntMinimum(t.width, 16), r.setIntMaximum(t.width, 4096), r.setAccess(t.width, Access::Full);
             r.setDoubleMaximum(t.rate, 4000), r.setIntMinimum(offset, -8), r.setIntMaximum(offset, 8);
         }},
        {"enumeration entry", [&] { r.setEnumEntry(t.mode, 0, "Auto", 7, "AUTO"); }},
        {"after the layout changed", [&] { r.setIntMaximum(t.width, 64); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const auto document = t.document();
        // Built as a whole document to get the notes too: a rewritten document must report the
        // same left-out nodes as a new one.
        const PortDocument fresh = ParameterInfoBuilderXML(r, "Tovika", 0, nullptr).buildDocument();
        EXPECT_EQ(document->text, fresh.text);
        EXPECT_EQ(document->notes, fresh.notes);
        EXPECT_EQ(document->generation, r.generation(0));
        EXPECT_EQ(t.document(), document);
    }
}

TEST(KeptDocument, RefusedChangesAndOtherPortsKeepTheDocument) {
    Tree t;
    // Both documents are held to the end of the test, so a rebuilt one cannot get the same
    // address.
    const auto kept = t.document();
    const auto keptOther = t.document(1);
    // The refusals cover a setter of the wrong type, a null node, entry 5 of a two-entry
    // enumeration, and a node of port 1 under a category of port 0. The request after them must
    // still return the kept object.
    EXPECT_FALSE(t.registry.setIntMaximum(t.rate, 5));        // not an integer node
    EXPECT_FALSE(t.registry.setDoubleMaximum(t.width, 5.0));  // not a double node
    EXPECT_FALSE(t.registry.setAccess(nullptr, 1));
    EXPECT_NE(t.registry.setEnumEntry(t.mode, 5, "x", 1, "X"), 0);
    EXPECT_EQ(t.registry.add(t.root, {.type = PARAMETER_INFO_INT, .port = 1}), nullptr);
    EXPECT_EQ(t.document(), kept);
    t.registry.add(t.otherRoot, {.type = PARAMETER_INFO_INT, .name = "Other", .sdkName = "FG_OTHER", .id = 5, .port = 1});
    EXPECT_EQ(t.document(), kept);
    EXPECT_NE(t.document(1), keptOther);
    EXPECT_EQ(t.document(1)->text, t.fresh(1));
    // Numbers outside the registry's two ports still get an answer: generation 0 for -1, and no
    // document for 2, the first number past the end.
    EXPECT_EQ(t.registry.generation(-1), 0u);
    EXPECT_EQ(currentDocument(t.registry, 2), nullptr);
}

TEST(KeptDocument, AnOlderDocumentDoesNotReplaceANewerOne) {
    Tree t;
    const auto old = t.document();
    t.registry.setIntMaximum(t.width, 64);
    const auto newer = t.document();
    // Plays a slow request that hands in its result after a quicker, later one. If old took the
    // place, currentDocument would find its generation behind the port's and return null.
    t.registry.keepDocument(0, old);
    EXPECT_EQ(currentDocument(t.registry, 0), newer);
}

TEST(KeptDocument, LinesOfLeftOutNodesAreKeptWithTheDocument) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* zo = registry.addCategory(0, nullptr, "Direct ZO Access");
    ParameterInfoNode* process = registry.addCategory(0, zo, "Process0");
    // An id of 0 counts as no address, so the node is left out and one line is noted.
    registry.add(process, {.type = PARAMETER_INFO_INT, .name = "No address", .sdkName = "DZOA_B", .id = 0});
    const auto document = portXmlDocument(registry, "Tovika", 0, nullptr);
    ASSERT_EQ(document->notes.size(), 1u);
    EXPECT_EQ(document->notes[0], "parameter 'DZOA_B' left out of the XML description: no valid access mode or address");
    EXPECT_EQ(portXmlDocument(registry, "Tovika", 0, nullptr), document);
}

// Requests without a lock of their own while the updaters change limits (run under
// ThreadSanitizer): each document is whole, and the last one shows the final state.
TEST(KeptDocument, ConcurrentRequestsWhileLimitsChange) {
    Tree t;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Ends at i = 499, which is odd, so the final state is a maximum of 4096 and access 7.
        for (int32_t i = 0; i < 500; ++i) {
            t.registry.setIntMaximum(t.width, i % 2 == 0 ? 2048 : 4096);
            t.registry.setAccess(t.width, i % 2 == 0 ? 1 : 7);
        }
        done = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            while (!done) {
                const auto document = t.document();
                const std::string& text = document->text;
                // Either maximum is right, depending on the moment of the request; a text with
                // neither would be a torn rewrite. Rate's maximum of 4000 cannot match by
                // accident.
                EXPECT_TRUE(text.find("<Max>2048</Max>") != std::string::npos ||
                            text.find("<Max>4096</Max>") != std::string::npos);
                // The closing tag has to be the very end, so bytes left over or lost in a rewrite
                // to another length would show here.
                const std::string tail = "</RegisterDescription>\n";
                EXPECT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0);
            }
        });
    // The writer is joined first because the readers stop only once it has set done.
    writer.join();
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(t.document()->text, t.fresh());
}

// Entries in value order; of entries with one value the last one written counts, and an
// entry without a symbol is left out.
TEST(KeptDocument, EnumerationEntriesOfEqualValueKeepTheLast) {
    ParameterInfoRegistry registry(1);
    ParameterInfoNode* root = registry.addCategory(0, nullptr, "ROI");
    // Value 2 comes twice and value 1 has no symbol, so the text must hold MINUS, ZERO and
    // LAST_TWO, in the order -1, 0, 2.
    const EnumEntry entries[] = {{"a", 2, "FIRST_TWO"}, {"b", 0, "ZERO"}, {"c", 2, "LAST_TWO"}, {"d", 1, nullptr},
                                 {"e", -1, "MINUS"}};
    registry.add(root, {.type = PARAMETER_INFO_ENUM, .name = "Mode", .sdkName = "FG_MODE", .id = 9, .entries = entries});
    const std::string text = portXmlDocument(registry, "Tovika", 0, nullptr)->text;
    const size_t minus = text.find("\"MINUS\""), zero = text.find("\"ZERO\""), two = text.find("\"LAST_TWO\"");
    // find gives npos, the largest size_t, for a missing name. A missing ZERO would fail zero <
    // two, but a missing LAST_TWO would pass it, hence the separate check of two.
    ASSERT_NE(minus, std::string::npos);
    EXPECT_LT(minus, zero);
    EXPECT_LT(zero, two);
    EXPECT_NE(two, std::string::npos);
    EXPECT_EQ(text.find("FIRST_TWO"), std::string::npos);
    EXPECT_EQ(text.find("<Value>1</Value>"), std::string::npos);
}

TEST(KeptDocument, PlainRunsAndSpecialCharactersEscapeAsBefore) {
    // The five markup characters become entities, while tab, line feed, carriage return and DEL
    // pass. Control character 1 and the byte FF, which cannot occur in UTF-8, each become U+FFFD,
    // written EF BF BD; the valid pair C2 B5 stays. Literals are split before "end" because the
    // hex escape would take the e as another digit.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"plain text only", "plain text only"},
        {"<a>", "&lt;a&gt;"},
        {"x & y 'z' \"w\"", "x &amp; y &apos;z&apos; &quot;w&quot;"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {"del\x7F", "del\x7F"},
        {"\x01lead", "\xEF\xBF\xBDlead"},
        {"mid\xC2\xB5\xFF" "end", "mid\xC2\xB5\xEF\xBF\xBD" "end"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeXml(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace veko
