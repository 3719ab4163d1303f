// A configuration file whose last line has neither its ";" nor its line end, as a file cut
// short has, is refused whole through the export: -5000, and no parameter changes. A last
// line that kept its ";", and a file with CR LF line ends, still load.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/ParameterFixture.h"

namespace veko::test::cut_file_tests {
namespace {

struct Deliverable {
    const char* name;
    int32_t ports;
};

void PrintTo(const Deliverable& d, std::ostream* os) { printWithProcesses(d.name, d.ports, os); }

// One area-scan and one line-scan deliverable.
constexpr Deliverable kDeliverables[] = {{"Tovika", 4}, {"Korvid", 4}};

class CutFile : public Started, public ::testing::WithParamInterface<Deliverable> {
protected:
    int32_t timeoutId() { return api().Fg_getParameterIdByName(applet_->handle(), "FG_TIMEOUT"); }
    int32_t load(const std::string& text) {
        const std::string path = dir.file("load.qvh");
        std::ofstream(path, std::ios::binary) << text;
        runtime.clearJournal();
        log.clear();
        return api().Fg_loadConfig(applet_->handle(), path.c_str());
    }
    bool warnedCut() const {
        for (const std::string& line : loggedLines(lumivrel, 2))
            if (line.find(dir.file("load.qvh")) != std::string::npos && line.find("cut") != std::string::npos)
                return true;
        return false;
    }

    Dispatcher log;  // before any start, so that the applets' loggers reach it
    Library lumivrel{std::string(VEKO_BIN_DIR) + "/liblumivrel.so"};
    TempDir dir;
};

TEST_P(CutFile, CutLastLineRefusesTheWholeFile) {
    const Deliverable& d = GetParam();
    start(d.name);
    for (int32_t port = 0; port < d.ports; ++port) ASSERT_EQ(set(timeoutId(), 4321 + port, port), 0);
    const std::string saved = dir.file("saved.qvh");
    ASSERT_EQ(api().Fg_saveConfig(applet_->handle(), saved.c_str()), 0);
    // The last port's timeout moved to the file's end (a key may stand anywhere in its
    // section), so that a cut there shortens a number the load would otherwise take.
    std::string text = readFile(saved);
    const std::string line = "FG_TIMEOUT=" + std::to_string(4321 + d.ports - 1) + ";\n";
    const size_t at = text.find("\n" + line, text.rfind("\n[Port "));
    ASSERT_NE(at, std::string::npos);
    text.erase(at + 1, line.size());
    text += line;
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    const struct {
        const char* what;
        const std::string& file;
        size_t dropped;  // bytes cut from the end
        bool refused;
    } cases[] = {
        {"cut in the middle of the value", text, 4, true},   // FG_TIMEOUT=43
        {"cut before the semicolon", text, 2, true},         // the number whole, the line still cut
        {"cut right after the key", text, 6, true},
        {"CR LF file cut in the middle of the value", crlf, 6, true},
        {"semicolon without line end", text, 1, false},
        {"CR LF file cut between CR and LF", crlf, 1, false},
        {"whole CR LF file", crlf, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(d.name);
        const int32_t before = get(timeoutId(), 0);
        ASSERT_NE(before, 4321);
        EXPECT_EQ(load(c.file.substr(0, c.file.size() - c.dropped)), c.refused ? FG_ERR_CONFIG_REJECTED : 0);
        EXPECT_EQ(api().Fg_getLastErrorNumber(applet_->handle()), c.refused ? FG_ERR_CONFIG_REJECTED : 0);
        for (int32_t port = 0; port < d.ports; ++port)
            EXPECT_EQ(get(timeoutId(), port), c.refused ? before : 4321 + port) << "port " << port;
        if (!c.refused) continue;
        EXPECT_TRUE(warnedCut());
        for (const std::string& function : runtime.functions()) EXPECT_NE(function, "Fg_setParameterWithType");
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, CutFile, ::testing::ValuesIn(kDeliverables),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veko::test::cut_file_tests
