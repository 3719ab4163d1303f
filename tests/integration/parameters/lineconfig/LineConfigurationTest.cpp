// Start-up defaults and configuration files of the line-scan deliverables: the values each port
// starts with, the layout of a saved file, a save and load round trip of changed values on
// every port, and the files a deliverable refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"

namespace veko::test::lineconfig_tests {
namespace {

// One row per deliverable and the parameter of the whole suite. The name goes to start(),
// processes bounds each loop over the ports and gives the expected number of sections, and gray
// picks the expected formats.
struct LineCase {
    const char* name;
    int32_t processes;
    bool gray;
    bool lutEnable;
    size_t keys;  // key lines per port section
};

// The key counts are compared exactly, so a key added to or dropped from the saved file needs a
// new number here. Colour rows expect 114 keys, gray rows 111, and Tumbrik, the one row with
// lutEnable false, 110.
constexpr LineCase kLine[] = {
    {"Korvid", 4, false, true, 114}, {"Hennox", 4, true, true, 111},   {"Wendral", 2, false, true, 114},
    {"Fuxley", 2, true, true, 111},  {"Eldmoor", 1, false, true, 114}, {"Tumbrik", 1, true, false, 110},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase; otherwise failure messages fall back to a generic dump of the row.
void PrintTo(const LineCase& c, std::ostream* os) { printWithProcesses(c.name, c.processes, os); }

// A port header with its brackets, such as "[Port A]", and the keys under it in file order,
// duplicates included.
struct Section {
    std::string name;
    std::vector<std::string> keys;
};

// Splits a saved file at its port headers. Key lines before the first header are dropped because
// there is no section to hold them, and a header of another kind does not end the current port
// section.
std::vector<Section> portSections(const std::string& path) {
    std::vector<Section> sections;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        // The key is the text before the first '=', so "FG_TIMEOUT=4321;" gives "FG_TIMEOUT" and a
        // further '=' in the value does no harm.
        if (line.starts_with("[Port")) sections.push_back({line, {}});
        else if (!sections.empty() && line.find('=') != std::string::npos)
            sections.back().keys.push_back(line.substr(0, line.find('=')));
    }
    return sections;
}

// Valid values other than the defaults, set on every port (a step per port where it may differ).
struct Change {
    // Looked up by name at run time; a deliverable that does not know the name skips the row.
    const char* key;
    double value;
    bool isDouble;
    // Added once per port number, so that a load which mixes up ports is noticed: FG_TIMEOUT
    // becomes 4321 on port 0 and 4324 on port 3. With 0 every port gets the same value.
    double step = 0;
};

// Rows are applied from top to bottom on one port before the next port starts, so the position of
// a row is part of the test. A new row belongs above the modes unless it needs the changed modes.
const Change kChanges[] = {
    {"FG_TIMEOUT", 4321, false, 1},
    {"FG_CXP_TRIGGER_PACKET_MODE", 1, false},
    {"FG_SENSORWIDTH", 2048, false},
    {"FG_WIDTH", 512, false},
    {"FG_HEIGHT", 400, false},
    {"FG_XOFFSET", 64, false},
    {"FG_BITALIGNMENT", 0, false},
    {"FG_CAMERASIMULATOR_ENABLE", 1, false},
    {"FG_CAMERASIMULATOR_PATTERN_OFFSET", 17, false},
    {"FG_CAMERASIMULATOR_ROLL", 0, false},
    {"FG_CAMERASIMULATOR_HEIGHT", 700, false},
    {"FG_IMG_SELECT_PERIOD", 5, false},
    {"FG_IMG_SELECT", 2, false},
    {"FG_PROCESSING_OFFSET", 0.125, true, 0.125},
    {"FG_PROCESSING_GAIN", 1.75, true, 0.5},
    {"FG_PROCESSING_GAMMA", 1.3, true},
    {"FG_PROCESSING_INVERT", 1, false},
    {"FG_LUT_ENABLE", 1, false},
    {"FG_SCALINGFACTOR_RED", 1.5, true, 0.5},
    {"FG_SCALINGFACTOR_BLUE", 0.75, true, 0.5},
    {"FG_SCALINGFACTOR_GREEN", 1.25, true, 0.5},
    {"FG_LINETRIGGERINSRC", 3, false},
    {"FG_LINETRIGGERINPOLARITY", 1, false},
    {"FG_LINETRIGGERDEBOUNCING", 0.5, true},
    {"FG_LINE_DOWNSCALE", 2, false},
    {"FG_SHAFTENCODERINSRC", 4, false},
    {"FG_SHAFTENCODERLEADING", 1, false},
    {"FG_SHAFTENCODER_COMPENSATION_ENABLE", 0, false},
    {"FG_LINEPERIODE", 150.0, true, 0.5},
    {"FG_LINEEXPOSURE", 20.0, true},
    {"FG_EXSYNCPOLARITY", 0, false},
    {"FG_LINETRIGGERDELAY", 1.0, true},
    {"FG_IMGTRIGGERON", 0, false},
    {"FG_FLASHON", 0, false},
    {"FG_IMGTRIGGER_ASYNC_HEIGHT", 512, false},
    {"FG_IMGTRIGGERINSRC", 2, false},
    {"FG_IMGTRIGGERINPOLARITY", 1, false},
    {"FG_IMGTRIGGERDEBOUNCING", 0.5, true},
    {"FG_FLASH_POLARITY", 0, false},
    {"FG_TRIGGERCAMERA_POLARITY", 0, false},
    {"FG_TRIGGEROUT_GPO_3_SOURCE", 2002, false},
    {"FG_TRIGGEROUT_GPO_0_POLARITY", 0, false},
    {"FG_SIGNAL_ANALYZER_0_SOURCE", 2001, false},
    {"FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 0, false},
    // The modes last: the settings above are taken in the start modes.
    {"FG_LINETRIGGERMODE", 2, false},
    {"FG_SHAFTENCODERON", 1, false},
    {"FG_IMGTRIGGERMODE", 2, false},
};

// No SetUp starts a plug-in here: each test calls start() itself, and must do so before idOf, save
// or load, which all use the handle of the started applet.
class LineConfiguration : public Started, public ::testing::WithParamInterface<LineCase> {
protected:
    // A negative result means the started deliverable has no parameter of that name.
    int32_t idOf(const char* name) { return api().Fg_getParameterIdByName(applet_->handle(), name); }
    int32_t save(const std::string& file) { return api().Fg_saveConfig(applet_->handle(), file.c_str()); }
    int32_t load(const std::string& file) { return api().Fg_loadConfig(applet_->handle(), file.c_str()); }

    // The design writes of the journal since the start.
    size_t setsOfFunction() const {
        // Counts by function name alone, so a set that failed counts as well as one that
        // succeeded.
        size_t n = 0;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i)
            if (std::string(runtime.entry(i).function) == "Fg_setParameterWithType") ++n;
        return n;
    }

    TempDir dir;
};

TEST_P(LineConfiguration, EveryPortStartsWithItsDefaults) {
    const LineCase& c = GetParam();
    start(c.name);
    for (int32_t port = 0; port < c.processes; ++port) {
        SCOPED_TRACE(port);
        // The sources are spaced ten apart per camera: port 0 reads 2000, port 3 reads 2030.
        EXPECT_EQ(get(200338, port), 2000 + 10 * port);  // FG_TRIGGERCAMERA_SOURCE: the port's own ExSync
        EXPECT_EQ(getDouble(96, port), 200.0);            // FG_LINEPERIODE
        EXPECT_EQ(getDouble(10030, port), 19.0);          // FG_LINEEXPOSURE
        EXPECT_EQ(get(200368, port), c.gray ? 257 : 1025);  // FG_PIXELFORMAT
        EXPECT_EQ(get(700, port), c.gray ? 3 : 2);          // FG_FORMAT
        EXPECT_EQ(get(200328, port), 1);                    // FG_CAMERASIMULATOR_SELECT_MODE: line rate
        // The shared outputs: camera 1 owns GPO 4 to 6 in the two-camera deliverables.
        const bool dual = c.processes == 2;
        // The values fall as the ids rise: with two cameras 200388 reads 2012 and 200390 reads
        // 2010, all counted from camera 1's base of 2000 + 10 * 1. Both ports must read the same,
        // since the outputs are shared.
        EXPECT_EQ(get(200388, port), dual ? 2012 : 5);
        EXPECT_EQ(get(200389, port), dual ? 2011 : 5);
        EXPECT_EQ(get(200390, port), dual ? 2010 : 5);
        // Expected unchanged from every port and in every deliverable, so port 3 reads 2002 too
        // and not 2032.
        EXPECT_EQ(get(200384, port), 2002);
    }
}

TEST_P(LineConfiguration, FlagsBitZeroSkipsTheDefaults) {
    const LineCase& c = GetParam();
    start(c.name);
    // Kept in a local because the next start() replaces the run it was counted in. The comparison
    // below relies on the count beginning anew with that start.
    const size_t withDefaults = setsOfFunction();
    start(c.name, 1);
    // Asks for fewer writes, not for none: a start may still write to the design without applying
    // the defaults.
    EXPECT_LT(setsOfFunction(), withDefaults);
    EXPECT_EQ(get(200338, c.processes - 1), 2000 + 10 * (c.processes - 1));  // the cells keep their start values
}

TEST_P(LineConfiguration, SavedFileHasOneSectionPerPortInKeyOrder) {
    const LineCase& c = GetParam();
    start(c.name);
    const std::string file = dir.file("layout.qvh");
    ASSERT_EQ(save(file), 0);
    const std::vector<Section> sections = portSections(file);
    // Has to stop the test on a mismatch, as the code below reads sections[0].
    ASSERT_EQ(sections.size(), static_cast<size_t>(c.processes));
    for (size_t p = 0; p < sections.size(); ++p) {
        // Port numbers become letters from 'A' on, so port 3 is "[Port D]".
        EXPECT_EQ(sections[p].name, std::string("[Port ") + static_cast<char>('A' + p) + "]");
        EXPECT_EQ(sections[p].keys.size(), c.keys);
        // Comparing the whole lists with those of the first port checks the order of the keys as
        // well as their presence.
        EXPECT_EQ(sections[p].keys, sections[0].keys);
    }
    // Guards front() and back(), which are undefined on an empty vector.
    ASSERT_FALSE(sections[0].keys.empty());
    EXPECT_EQ(sections[0].keys.front(), "FG_TIMEOUT");
    EXPECT_EQ(sections[0].keys.back(), "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY");
}

// The pulse-count difference is the file's one 64-bit key, written signed.
TEST_P(LineConfiguration, PulseCountDifferenceIsSavedAsASigned64BitNumber) {
    const LineCase& c = GetParam();
    start(c.name);
    // The process number is one past the last camera: Device1_Process4 for Korvid,
    // Device1_Process1 for Eldmoor.
    const std::string name = "Device1_Process" + std::to_string(c.processes) + "_Trigger_Analyzer_Difference_Status";
    // 4294967296 is 2 to the power of 32, the first value that 32 bits cannot hold; cut to 32 bits
    // it would be saved as 0. The file is expected to show it with the sign turned.
    ASSERT_EQ(runtime.seedValue(name.c_str(), "4294967296"), 0);
    const std::string file = dir.file("difference.qvh");
    ASSERT_EQ(save(file), 0);
    EXPECT_NE(readFile(file).find("FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE=-4294967296;\n"), std::string::npos);
}

TEST_P(LineConfiguration, ChangedValuesSurviveSaveAndLoad) {
    const LineCase& c = GetParam();
    start(c.name);
    for (int32_t port = 0; port < c.processes; ++port) {
        for (const Change& change : kChanges) {
            const int32_t id = idOf(change.key);
            if (id < 0) continue;
            const double value = change.value + change.step * port;
            const int32_t status =
                change.isDouble ? setDouble(id, value, port) : set(id, static_cast<int32_t>(value), port);
            EXPECT_EQ(status, 0) << change.key << " on port " << port;
        }
    }
    const std::string saved = dir.file("saved.qvh");
    ASSERT_EQ(save(saved), 0);
    // A fresh start, so that the changed values can only come back through the loaded file.
    start(c.name);
    ASSERT_EQ(load(saved), 0);
    const std::string again = dir.file("again.qvh");
    ASSERT_EQ(save(again), 0);
    // Compares the complete text, which covers every saved key on every port without a list of
    // expected values.
    EXPECT_EQ(readFile(again), readFile(saved));
    // Two direct reads, because equal files alone would also result if the sets had never taken
    // effect. For Korvid the last port reads 4324 here and 151.5 below; halves are exact in a
    // double, so plain equality works.
    EXPECT_EQ(get(600, c.processes - 1), 4321 + c.processes - 1);
    EXPECT_EQ(getDouble(96, c.processes - 1), 150.0 + 0.5 * (c.processes - 1));
}

TEST_P(LineConfiguration, FilesOfAnotherDeliverableOrWithoutAKeyAreRefused) {
    const LineCase& c = GetParam();
    start(c.name);
    const std::string own = dir.file("own.qvh");
    ASSERT_EQ(save(own), 0);
    // Another deliverable's file.
    const char* other = std::string(c.name) == "Korvid" ? "Hennox" : "Korvid";
    std::string text = readFile(own);
    // The first place where the file names its deliverable; only this one is replaced, and the
    // rest stays as saved.
    const size_t type = text.find(c.name);
    ASSERT_NE(type, std::string::npos);
    text.replace(type, std::strlen(c.name), other);
    const std::string foreign = dir.file("foreign.qvh");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // load() opens it.
    std::ofstream(foreign, std::ios::binary) << text;
    EXPECT_EQ(load(foreign), -5000);
    // A key missing from the last section.
    text = readFile(own);
    // The search from the end lands in the last port section, so the file is refused even though
    // the earlier ports are complete.
    const size_t last = text.rfind("FG_LINEPERIODE=");
    ASSERT_NE(last, std::string::npos);
    // Erases from the key through its line break, hence the + 1; no blank line stays behind.
    text.erase(last, text.find('\n', last) - last + 1);
    const std::string missing = dir.file("missing.qvh");
    std::ofstream(missing, std::ios::binary) << text;
    EXPECT_EQ(load(missing), -5000);
    // The unedited file still loads after both refusals, which ties them to the edits.
    EXPECT_EQ(load(own), 0);
}

// The name becomes part of the test name, so it must be unique in the table and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Deliverables, LineConfiguration, ::testing::ValuesIn(kLine),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace veko::test::lineconfig_tests
