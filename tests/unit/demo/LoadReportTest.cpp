#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "demo/LoadReport.h"
#include "dispatch/ConfigurationKeys.h"
#include "parameters/SdkParameters.h"
#include "services/ConfigFileParser.h"

namespace {

using veko::demo::compareLoad;
using veko::demo::Finding;
using veko::demo::loadReads;
using veko::demo::readSections;
using veko::demo::sameValue;
using veko::demo::Sections;
using veko::demo::wholeRefusal;
using veko::record::Kind;
using veko::record::ValueRecord;

// Files of awkward forms: the tool reads each key's value as the plug-in's own reader does.
TEST(LoadReport, ReadsEachValueAsThePlugInsReader) {
    const std::string files[] = {
        "[Port A]\nFG_WIDTH=1024;\nFG_DEBUGFILE='a b.raw';\n[Port B]\nFG_WIDTH=512;\n",
        "[Port A]\r\nFG_WIDTH=1024;\r\nFG_DEBUGFILE='';\r\n",
        "[Port A]\nFG_WIDTH=1;\nFG_WIDTH=2;\n",  // the first line of a key counts
        "[Port A]\nFG_DEBUGFILE='[Port B].raw';\nFG_WIDTH= 8 ;\nnoise\n[Port B]\nFG_WIDTH=9\n",
        "head=[Port A]\n[Port A]\nFG_WIDTH=7;\n",  // a section named after a key's '=' is none
        std::string("[Port A]\nFG_WIDTH=7\0;junk\nFG_HEIGHT==='5';\n", 36),
        "[Port A]\nFG_WIDTH=1\n[Port A]\nFG_WIDTH=2\n",
        "[Port B]\nFG_WIDTH=3;\n",
        "[Port B] x [Port A]\nFG_WIDTH=4;\n",  // one line opens both sections
        "FG_X=[Port A]\n[Port A]\n[Port B]\nFG_WIDTH=5;\n[Port A]\nFG_WIDTH=6;\n",
        std::string("a\0[Port A]\n[Port A]\nFG_WIDTH=7;\n", 27),
        "[Port A]\nFG_WIDTH=8;\nFG_HEIGHT=9\r",  // a CR at the end goes with the line end
    };
    char folder[] = "/tmp/veko-demo-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/f.qvh";
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        Fg_ConfigFileParser parser(nullptr, path.c_str(), true);
        ASSERT_TRUE(parser.hasFile());
        const Sections sections = readSections(text, 2);
        ASSERT_EQ(sections.size(), 2u);
        for (int32_t port = 0; port < 2; ++port) {
            std::vector<std::pair<std::string, std::string>> expected;
            std::vector<std::string> seen;
            parser.forEachKeyLine(Fg_ConfigFileParser::portSectionName(port), [&](const auto& line) {
                const std::string key(line.key);
                for (const std::string& known : seen)
                    if (known == key) return;
                seen.push_back(key);
                std::string value(line.value);
                if (!value.empty() && value.back() == '\n') value.pop_back();
                expected.emplace_back(key, value);
            });
            const auto& section = sections[static_cast<size_t>(port)];
            ASSERT_EQ(section.keys.size(), expected.size()) << "port " << port;
            for (size_t k = 0; k < expected.size(); ++k) {
                EXPECT_EQ(section.keys[k], expected[k].first);
                EXPECT_EQ(*section.find(expected[k].first), expected[k].second) << expected[k].first;
            }
        }
    }
    unlink(path.c_str());
    rmdir(folder);
}

TEST(LoadReport, ValuesAreTheSameAsTextOrAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : std::vector<Case>{{"512", "512", true},
                                           {" 512 ", "512", true},
                                           {"200", "200.0", true},
                                           {"0.00021", "0.00021000", true},
                                           {"0.00021", "0.00020999999999999998", false},
                                           {"1022", "1024", false},
                                           {"9007199254740993", "9007199254740992", false},
                                           {"a.raw", "a.raw", true},
                                           {"a.raw", "b.raw", false},
                                           {"", "", true},
                                           {"", "0", false}}) {
        EXPECT_EQ(sameValue(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(sameValue(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

Sections sectionsOf(std::vector<std::vector<std::pair<std::string, std::string>>> ports) {
    Sections sections(ports.size());
    for (size_t p = 0; p < ports.size(); ++p)
        for (auto& [key, value] : ports[p]) sections[p].add(key, value);
    return sections;
}

// What a load kept, key by key: refused where the value before the load is back, adjusted
// where the object holds a third value, and the record's code and kind where there is one.
TEST(LoadReport, NamesEveryValueTheObjectDoesNotHold) {
    using V = Finding::Verdict;
    struct Expected {
        V verdict;
        int32_t port;
        const char* key;
        const char* fileValue;
        const char* kept;
        std::optional<int32_t> code;
        bool apart;
    };
    struct Case {
        const char* name;
        std::vector<ValueRecord> records;
        std::vector<Expected> expected;
    };
    // Port 0: W refused (512 back), H adjusted (8 taken as 16, 4 before), X and T as in the file,
    // a key a load does not read at its value before, Y not in the file; port 1: W refused.
    const Sections file = sectionsOf({{{"W", "1022"}, {"H", "8"}, {"X", "3"}, {"T", "a.raw"}, {"FG_DEBUGINENABLE", "1"}},
                                      {{"W", "1022"}, {"H", "16"}}});
    const Sections before = sectionsOf({{{"W", "512"}, {"H", "4"}, {"X", "0"}, {"T", ""}, {"FG_DEBUGINENABLE", "0"}},
                                        {{"W", "1024"}, {"H", "16"}}});
    const Sections after = sectionsOf(
        {{{"W", "512"}, {"H", "16"}, {"X", "3"}, {"T", "a.raw"}, {"FG_DEBUGINENABLE", "0"}, {"Y", "1"}},
         {{"W", "1024"}, {"H", "16"}}});
    const std::vector<Case> cases = {
        {"without records",
         {},
         {{V::Refused, 0, "W", "1022", "512", std::nullopt, false},
          {V::Adjusted, 0, "H", "8", "16", std::nullopt, false},
          {V::NotLoaded, 0, "FG_DEBUGINENABLE", "1", "0", std::nullopt, false},
          {V::Refused, 1, "W", "1022", "1024", std::nullopt, false}}},
        {"with records",
         {{Kind::Refused, "W", 0, "1022", -7080, false},
          {Kind::Refused, "W", 1, "1022", -7080, true},
          {Kind::Unreached, "X", 0, "", -77, false},
          {Kind::Overridden, "Z", 3, "5", 0, false},
          {Kind::Unsaved, "T", 0, ";", 0, false}},
         {{V::Refused, 0, "W", "1022", "512", -7080, false},
          {V::Adjusted, 0, "H", "8", "16", std::nullopt, false},
          {V::Unreached, 0, "X", "3", "3", -77, false},
          {V::NotLoaded, 0, "FG_DEBUGINENABLE", "1", "0", std::nullopt, false},
          {V::Refused, 1, "W", "1022", "1024", -7080, true},
          {V::Overridden, 3, "Z", "5", "", std::nullopt, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Finding> found = compareLoad(file, before, after, c.records);
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(found[i].verdict, c.expected[i].verdict);
            EXPECT_EQ(found[i].port, c.expected[i].port);
            EXPECT_EQ(found[i].key, c.expected[i].key);
            EXPECT_EQ(found[i].fileValue, c.expected[i].fileValue);
            EXPECT_EQ(found[i].kept, c.expected[i].kept);
            EXPECT_EQ(found[i].code, c.expected[i].code);
            EXPECT_EQ(found[i].apart, c.expected[i].apart);
        }
    }
}

// The tool's keys a load does not read are the key tables' rows without a load pass, of both
// sensor families, as the public header carries them.
TEST(LoadReport, ReadsTheKeysTheKeyTablesLoad) {
    namespace keypass = veko::dispatch::keypass;
    using veko::dispatch::ConfigurationKeyRow;
    size_t notLoaded = 0;
    for (const veko::Sensor sensor : {veko::Sensor::Area, veko::Sensor::Line}) {
        const std::span<const ConfigurationKeyRow> table =
            sensor == veko::Sensor::Area ? std::span<const ConfigurationKeyRow>(veko::dispatch::kAreaScanKeyRows)
                                         : std::span<const ConfigurationKeyRow>(veko::dispatch::kLineScanKeyRows);
        for (const ConfigurationKeyRow& row : table) {
            const char* name = nullptr;
            for (const auto& sdk : veko::parameters::sdkParameterRows(sensor))
                if (sdk.id == static_cast<int32_t>(row.id)) name = sdk.name;
            ASSERT_NE(name, nullptr) << static_cast<int32_t>(row.id);
            const bool loaded = (row.passes & (keypass::Pass1 | keypass::Pass2)) != 0;
            EXPECT_EQ(loadReads(name), loaded) << name;
            notLoaded += loaded ? 0 : 1;
        }
    }
    EXPECT_GT(notLoaded, 0u);
    EXPECT_TRUE(loadReads("FG_NO_SUCH_KEY"));
}

// Why a load refuses a file whole, from its text: in the plug-in's order, the first reason.
TEST(LoadReport, TellsWhyAFileIsRefusedWhole) {
    const std::string head = "[Kamerasektion]\n\nHersteller='Orvanta GmbH';\nTyp='Tovika';\nVersion='2.5';\n";
    const std::string good = head + "AktivePort=0;\n\n[Port A]\nFG_WIDTH=1024;\nFG_DEBUGINENABLE=0;\n";
    const Sections saved = sectionsOf({{{"FG_WIDTH", "1024"}, {"FG_DEBUGINENABLE", "0"}}});
    struct Case {
        std::string text;
        std::string why;
    };
    for (const Case& c : std::vector<Case>{
             {good, ""},
             {good.substr(0, good.size() - 1), ""},  // a last line with its ';' is whole
             {good + "FG_HEIGHT=5", "the last line of f.qvh is cut short (no ';' and no line end)"},
             {"Typ='Melrun';\nFG_WIDTH=1", "the last line of f.qvh is cut short (no ';' and no line end)"},
             {"[Kamerasektion]\nTyp='Tovika';\nAktivePort=0;\n", "f.qvh has no Hersteller line in its head"},
             {"[Kamerasektion]\nHersteller='x';\nAktivePort=0;\n", "f.qvh has no Typ line in its head"},
             {head + "[Port A]\nFG_WIDTH=1024;\n", "f.qvh has no AktivePort line in its head"},
             {"[Kamerasektion]\nHersteller='x';\nTyp='Melrun';\nAktivePort=0;\n",
              "f.qvh is a configuration file of Melrun, not of Tovika"},
             {head + "AktivePort=0;\n[Port A]\nFG_DEBUGINENABLE=0;\n", "f.qvh has no FG_WIDTH for port 0"},
             {head + "AktivePort=0;\n[Port A]\nFG_WIDTH=1024;\n", ""},  // a key a load does not read may lack
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wholeRefusal(c.text, "f.qvh", "Tovika", readSections(c.text, 1), saved), c.why);
    }
}

}  // namespace
