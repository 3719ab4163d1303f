// What a load leaves is what the board holds: a value its setter refuses returns to the
// value before the load, numbers are taken only whole, a file that lacks a key changes
// nothing, and what a save writes loads back to the same file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ConfigText.h"
#include "support/ParameterFixture.h"
#include "support/Sanitizers.h"

namespace veko::test {
namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The level-2 lines of the logging dispatcher.
class Warnings {
public:
    Warnings() : library_(std::string(VEKO_BIN_DIR) + "/liblumivrel.so") {}
    std::vector<std::string> lines() const { return loggedLines(library_, 2); }
    bool has(const std::string& a, const std::string& b, const std::string& c, const std::string& d) const {
        for (const std::string& line : lines())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos &&
                line.find(c) != std::string::npos && line.find(d) != std::string::npos)
                return true;
        return false;
    }

private:
    Library library_;
};

class LoadConsistency : public Started {
protected:
    int32_t idOf(const char* name) { return api().Fg_getParameterIdByName(applet_->handle(), name); }
    int32_t save(const std::string& file) { return api().Fg_saveConfig(applet_->handle(), file.c_str()); }
    int32_t load(const std::string& file) { return api().Fg_loadConfig(applet_->handle(), file.c_str()); }
    // The file of the started instance.
    std::string saved(const char* name = "state.qvh") {
        const std::string path = dir.file(name);
        EXPECT_EQ(save(path), 0);
        return readFile(path);
    }
    int32_t loadText(const std::string& text) {
        const std::string path = dir.file("load.qvh");
        writeFile(path, text);
        log.clear();
        return load(path);
    }

    Dispatcher log;
    Warnings warnings;
    TempDir dir;
};

// A width off the step, or far beyond the sensor, reached the cell, the buffer and the next
// save; now the port keeps its width, its buffer and its file line, and a warning names them.
TEST_F(LoadConsistency, AWidthItsSetterRefusesLeavesNoTrace) {
    start("Tovika");
    const std::string valid = saved();
    const int32_t width = get(idOf("FG_WIDTH"), 0);
    for (const char* value : {"513", "2140521768"}) {
        runtime.clearJournal();
        ASSERT_EQ(loadText(withValue(valid, "FG_WIDTH", value, "[Port A]")), 0) << value;
        EXPECT_EQ(get(idOf("FG_WIDTH"), 0), width) << value;
        const auto lengths = writes("Process0_Buffer_0_XLength");
        ASSERT_FALSE(lengths.empty()) << value;
        EXPECT_EQ(lengths.back().second, static_cast<uint32_t>(width)) << value;
        EXPECT_EQ(valueIn(saved("after.qvh"), "FG_WIDTH", "[Port A]"), std::to_string(width)) << value;
        EXPECT_TRUE(warnings.has("FG_WIDTH", "[Port A]", value, "-")) << value;
    }
}

// A value that is not wholly the key's number is refused, not read as the number it starts with.
TEST_F(LoadConsistency, NumbersAreReadWhole) {
    start("Tovika");
    ASSERT_EQ(set(idOf("FG_TIMEOUT"), 4000, 0), 0);
    ASSERT_EQ(setDouble(idOf("FG_PROCESSING_GAMMA"), 1.5, 0), 0);
    const std::string valid = saved();
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"FG_TIMEOUT", "abc"},   {"FG_TIMEOUT", ""},     {"FG_TIMEOUT", "1e9"},  {"FG_TIMEOUT", "0.5"},
        {"FG_TIMEOUT", "5000x"}, {"FG_WIDTH", "-1"},     {"FG_WIDTH", "NaN"},    {"FG_WIDTH", "99999999999"},
        {"FG_PROCESSING_GAMMA", "NaN"}, {"FG_PROCESSING_GAMMA", "inf"}, {"FG_PROCESSING_GAMMA", "2.0.1"},
        {"FG_PROCESSING_GAMMA", "abc"}, {"FG_AREATRIGGERMODE", "1x"},
    };
    for (const Case& c : cases) {
        start("Tovika");
        const std::string before = saved("before.qvh");
        ASSERT_EQ(loadText(withValue(valid, c.key, c.value, "[Port A]")), 0) << c.key << "=" << c.value;
        const std::string after = saved("after.qvh");
        EXPECT_EQ(valueIn(after, c.key, "[Port A]"), valueIn(before, c.key, "[Port A]")) << c.key << "=" << c.value;
        // The other keys of the section took the file's values.
        if (std::string(c.key) != "FG_TIMEOUT") {
            EXPECT_EQ(valueIn(after, "FG_TIMEOUT", "[Port A]"), "4000") << c.key;
        }
        EXPECT_TRUE(warnings.has(c.key, "[Port A]", c.value, "-6000")) << c.key << "=" << c.value;
    }
    // Blanks around a number and a plus sign are still the number.
    start("Tovika");
    ASSERT_EQ(loadText(withValue(valid, "FG_TIMEOUT", " +4321 ", "[Port B]")), 0);
    EXPECT_EQ(get(idOf("FG_TIMEOUT"), 1), 4321);
}

// A file whose later section lacks a key was refused only after the earlier ones were
// applied; now nothing changes.
TEST_F(LoadConsistency, ARefusedFileChangesNothing) {
    start("Tovika");
    ASSERT_EQ(set(idOf("FG_TIMEOUT"), 4000, 0), 0);
    const std::string valid = saved();
    start("Tovika");
    const std::string before = saved("before.qvh");
    std::string text = valid;
    const size_t portB = text.find("[Port B]");
    const size_t line = text.find("\nFG_WIDTH=", portB);
    text.erase(line + 1, text.find('\n', line + 1) - line);
    runtime.clearJournal();
    EXPECT_EQ(loadText(text), FG_ERR_CONFIG_REJECTED);
    EXPECT_TRUE(writes("").empty());
    EXPECT_EQ(saved("after.qvh"), before);
}

// Doubles that twelve digits do not hold come back the same, and so do the tables computed
// from them: save, load, save gives the same file.
TEST_F(LoadConsistency, ASaveIsLossless) {
    for (const char* name : {"Tovika", "Melrun", "Yarrowin"}) {
        start(name);
        const double gain = 1.0 / 3.0, gamma = 0.7 + 1e-13, offset = -1.0 / 7.0;
        ASSERT_EQ(setDouble(idOf("FG_PROCESSING_GAIN"), gain, 0), 0);
        ASSERT_EQ(setDouble(idOf("FG_PROCESSING_GAMMA"), gamma, 0), 0);
        ASSERT_EQ(setDouble(idOf("FG_PROCESSING_OFFSET"), offset, 0), 0);
        if (idOf("FG_SCALINGFACTOR_RED") >= 0) {
            ASSERT_EQ(setDouble(idOf("FG_SCALINGFACTOR_RED"), 1.0 / 3.0, 0), 0);
        }
        const std::string first = saved();
        start(name);
        ASSERT_EQ(load(dir.file("state.qvh")), 0);
        EXPECT_EQ(getDouble(idOf("FG_PROCESSING_GAIN"), 0), gain) << name;
        EXPECT_EQ(getDouble(idOf("FG_PROCESSING_GAMMA"), 0), gamma) << name;
        EXPECT_EQ(getDouble(idOf("FG_PROCESSING_OFFSET"), 0), offset) << name;
        EXPECT_EQ(saved("again.qvh"), first) << name;
    }
}

// The keys of a port section that a set takes, each with its form (a 32-bit read leaves
// the upper half of 8 bytes as it was).
struct Key {
    std::string name;
    int32_t id;
    bool isDouble;
};

class HostileLoad : public LoadConsistency {
protected:
    // Nothing here reads the journal, which would keep a copy of every table each load writes.
    void SetUp() override { runtime.setJournal(0); }
    std::vector<Key> settableKeys(const std::string& file) {
        std::vector<Key> keys;
        const size_t from = file.find("[Port A]");
        std::istringstream lines(file.substr(from, file.find("\n[", from + 1) - from));
        std::string line;
        while (std::getline(lines, line)) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos || line.find('\'') != std::string::npos) continue;
            Key key{line.substr(0, equals), 0, false};
            key.id = idOf(key.name.c_str());
            unsigned char probe[8];
            std::memset(probe, 0xA5, sizeof probe);
            if (api().Fg_getParameterWithType(applet_->handle(), key.id, probe, 0, FG_VALUE_TYPE_INT32) != 0) continue;
            if (api().Fg_setParameterWithType(applet_->handle(), key.id, probe, 0, FG_VALUE_TYPE_INT32) == -12) continue;
            key.isDouble = probe[4] != 0xA5 || probe[5] != 0xA5 || probe[6] != 0xA5 || probe[7] != 0xA5;
            keys.push_back(key);
        }
        return keys;
    }
    // Loads the text; then each key's value reads back and sets back, and the state saves to a
    // file that loads to itself.
    void expectConsistentAfter(const std::string& text, const std::vector<Key>& keys, const std::string& what) {
        ASSERT_EQ(loadText(text), 0) << what;
        for (const Key& key : keys) {
            int32_t status = 0;
            if (key.isDouble) {
                status = setDouble(key.id, getDouble(key.id, 0), 0);
            } else {
                const int32_t read = get(key.id, 0, &status);
                if (status == 0) status = set(key.id, read, 0);
            }
            EXPECT_EQ(status, 0) << what << ": " << key.name;
        }
        const std::string state = saved("state.qvh");
        ASSERT_EQ(load(dir.file("state.qvh")), 0) << what;
        EXPECT_EQ(saved("again.qvh"), state) << what;
    }
};

const char* const kHostileIntegers[] = {"513", "2140521768", "-1", "0", "4294967295", "-2147483648", "7"};
const char* const kHostileDoubles[] = {"-1", "0", "1e300", "1e-300", "10240.655", "123456.5", "0.5"};

// The thread checker slows these single-threaded loads tenfold and finds nothing in them that
// the other builds miss: a subset of each sweep keeps the path covered there. Each deliverable
// takes every other value set, alternating, so that every set still runs on some; one key at a
// time takes every third integer key and every double.
#if defined(VEKO_TEST_THREAD_CHECKED)
constexpr size_t kValueSetStride = 2, kKeyStride = 3;
#else
constexpr size_t kValueSetStride = 1, kKeyStride = 1;
#endif

// Every key of a port at once holds a hostile value.
TEST_F(HostileLoad, EveryKeyAtOnce) {
    const char* const deliverables[] = {"Tovika", "Melrun", "Pashel", "Zumbrel", "Yarrowin"};
    for (size_t d = 0; d < std::size(deliverables); ++d) {
        const char* name = deliverables[d];
        start(name);
        const std::string valid = saved();
        const std::vector<Key> keys = settableKeys(valid);
        ASSERT_GT(keys.size(), 60u) << name;
        for (size_t v = 0; v < std::size(kHostileIntegers); ++v) {
            if ((v + d) % kValueSetStride != 0) continue;
            std::string text = valid;
            for (const Key& key : keys)
                text = withValue(text, key.name, key.isDouble ? kHostileDoubles[v] : kHostileIntegers[v], "[Port A]");
            expectConsistentAfter(text, keys, std::string(name) + " values #" + std::to_string(v));
            ASSERT_EQ(loadText(valid), 0);
        }
    }
}

// One key at a time holds a hostile value, the others the file's valid ones.
TEST_F(HostileLoad, OneKeyAtATime) {
    start("Tovika");
    const std::string valid = saved();
    const std::vector<Key> keys = settableKeys(valid);
    for (size_t k = 0; k < keys.size(); ++k) {
        const Key& key = keys[k];
        if (k % kKeyStride != 0 && !key.isDouble) continue;
        for (size_t v : {size_t{4}}) {
            const char* value = key.isDouble ? kHostileDoubles[v] : kHostileIntegers[v];
            expectConsistentAfter(withValue(valid, key.name, value, "[Port A]"), keys, key.name + "=" + value);
            ASSERT_EQ(loadText(valid), 0);
        }
    }
}

}  // namespace
}  // namespace veko::test

namespace veko::test {
namespace {

// The digital output drives the GPO 3 and GPO 7 sources. When the GPO 7 write keeps failing in
// a load, the section ends as it was before it: both sources and the board's GPO 3 polarity as
// before the load (putting the old output back by applying it again once overwrote GPO 3 with
// the output's, not the section's). The failure is said with its export; the load fails.
TEST_F(LoadConsistency, ADigitalOutputThatKeepsFailingPutsItsSectionBack) {
    constexpr int32_t kGnd = 4;
    start("Korvid");
    ASSERT_EQ(set(idOf("FG_DIGIO_OUTPUT"), 1, 0), 0);  // GPO 3 VCC, GPO 7 GND
    const std::string file = saved();
    start("Korvid");
    for (int32_t port = 0; port < 4; ++port) ASSERT_EQ(set(idOf("FG_DIGIO_OUTPUT"), 0, port), 0);  // GND, GND
    const auto fail = runtimeControl<decltype(&t5sim_failParameter)>("t5sim_failParameter");
    const char* gpo7 = "Device1_Process4_Trigger_OutputMapping_SelectGPO_Select7_SelectSignal_Select";
    fail(gpo7, -6000);
    EXPECT_EQ(loadText(file), FG_ERR_CONFIG_REJECTED);
    fail(gpo7, 0);
    for (int32_t port = 0; port < 4; ++port) {
        EXPECT_EQ(get(idOf("FG_TRIGGEROUT_GPO_3_SOURCE"), port), kGnd) << port;
        EXPECT_EQ(get(idOf("FG_TRIGGEROUT_GPO_7_SOURCE"), port), kGnd) << port;
        EXPECT_EQ(get(idOf("FG_DIGIO_OUTPUT"), port), 0) << port;
    }
    // The GPO 7 source's step meets the failure first, where the journal reads what its write
    // would replace (a failed write left that unknown): the write is not made. The output is
    // refused with its code.
    EXPECT_TRUE(warnings.has("FG_TRIGGEROUT_GPO_7_SOURCE in [Port D]", "did not reach the board: the runtime answered -6000",
                             std::string("to Fg_getParameterWithType for ") + gpo7, "]"));
    // A write the runtime failed did not reach the board: nothing of it to put back.
    EXPECT_FALSE(warnings.has("FG_TRIGGEROUT_GPO_7_SOURCE", "not put back", "-6000", "]"));
    EXPECT_TRUE(warnings.has("FG_DIGIO_OUTPUT", "[Port D]", "=\"1\"", "refused with -6000"));
    // The board drives GPO 3 as ground again: not inverted.
    const auto inverts = writes("SelectGPO_Select3_Polarity_Invert");
    ASSERT_FALSE(inverts.empty());
    EXPECT_EQ(inverts.back().second, 0u);
}

}  // namespace
}  // namespace veko::test

namespace veko::test {
namespace {

// A setting lowered or turned after the values it bounds leaves them as they were; a file of
// that state brings it back into a fresh start.
TEST_F(LoadConsistency, ValuesPastABoundLoweredLaterComeBack) {
    struct Set {
        const char* name;
        double value;
        bool isDouble;
    };
    struct Case {
        const char* deliverable;
        std::vector<Set> sets;
    };
    const Case cases[] = {
        {"Korvid", {{"FG_LINEPERIODE", 1000, true}, {"FG_LINEEXPOSURE", 500, true}, {"FG_LINEPERIODE", 100, true}}},
        {"Korvid", {{"FG_LINEPERIODE", 1000, true}, {"FG_LINETRIGGERDELAY", 700, true}, {"FG_LINEPERIODE", 100, true}}},
        {"Korvid", {{"FG_SENSORHEIGHT", 8388607, false}, {"FG_VANTAGEPOINT", 2, false}}},
        {"Hennox", {{"FG_FORMAT", 1, false}, {"FG_CUSTOM_BIT_SHIFT_RIGHT", 15, false}, {"FG_FORMAT", 3, false}}},
        {"Tovika", {{"FG_FORMAT", 6, false}, {"FG_CUSTOM_BIT_SHIFT_RIGHT", 15, false}, {"FG_FORMAT", 2, false}}},
    };
    for (const Case& c : cases) {
        start(c.deliverable);
        for (const Set& s : c.sets)
            ASSERT_EQ(s.isDouble ? setDouble(idOf(s.name), s.value, 0) : set(idOf(s.name), static_cast<int32_t>(s.value), 0),
                      0)
                << c.deliverable << " " << s.name;
        const std::string before = saved();
        start(c.deliverable);
        log.clear();
        ASSERT_EQ(load(dir.file("state.qvh")), 0) << c.deliverable;
        EXPECT_EQ(saved("again.qvh"), before) << c.deliverable << " " << c.sets.front().name;
        EXPECT_TRUE(warnings.lines().empty()) << c.deliverable << ": " << warnings.lines().front();
    }
}

}  // namespace
}  // namespace veko::test
