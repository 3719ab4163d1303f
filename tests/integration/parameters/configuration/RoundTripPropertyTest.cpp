// The state survives a save and a load, and what is read sets back: random sequences of sets,
// every value drawn from the limits the parameter-information tree publishes at that moment,
// then a save, a fresh start of the same plug-in, a load, and a comparison of every getter,
// every design parameter the runtime holds and a second save. The saved start and a loaded one
// then take the same later sets and must still agree; a file mixed line by line from two saved
// files loads, into a fresh start or one that sets have moved, into a state that a save and a
// load bring back and whose read values set back. VEKO_ROUNDTRIP_SEQUENCES raises
// the sequences per deliverable, VEKO_ROUNDTRIP_SEED moves the seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/InfoNodes.h"
#include "support/ParameterFixture.h"

namespace veko::test::roundtrip {
namespace {

size_t environmentNumber(const char* name, size_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

// A load leaves these as they are, so a file does not carry them into another start.
bool exempt(const std::string& key) {
    return key == "FG_DEBUGSOURCE" || key == "FG_DEBUGINENABLE" || key == "FG_DEBUGOUTENABLE";
}

// The keys of the first port section, in file order.
std::vector<std::string> sectionKeys(const std::string& file) {
    std::vector<std::string> keys;
    const size_t from = file.find("[Port A]");
    std::istringstream lines(file.substr(from, file.find("\n[", from + 1) - from));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) keys.push_back(line.substr(0, equals));
    }
    return keys;
}

// A value as a set takes it and a get writes it: the 4 bytes of an integer or the 8 of a double.
struct Value {
    bool isDouble = false;
    int32_t integer = 0;
    double real = 0.0;
    std::string text() const { return isDouble ? (std::ostringstream() << real).str() : std::to_string(integer); }
};

// Inside the limits the node publishes now.
bool published(const ParameterInfoNode& node, const Value& value) {
    switch (node.type) {
        case PARAMETER_INFO_ENUM:
            for (int32_t i = 0; i < node.u.enumeration.entryCount; ++i)
                if (node.u.enumeration.entryValues[i] == value.integer) return true;
            return false;
        case PARAMETER_INFO_DOUBLE:
            return value.real >= node.u.floating.minimum && value.real <= node.u.floating.maximum;
        case PARAMETER_INFO_INT:  // published unsigned
            return static_cast<uint32_t>(value.integer) >= static_cast<uint32_t>(node.u.integer.minimum) &&
                   static_cast<uint32_t>(value.integer) <= static_cast<uint32_t>(node.u.integer.maximum);
        default: return value.integer >= node.u.integer.minimum && value.integer <= node.u.integer.maximum;
    }
}

// A value inside the node's limits: often one of them, else anywhere between, on the step.
Value draw(const ParameterInfoNode& node, std::mt19937& random) {
    Value value;
    const int pick = std::uniform_int_distribution<int>(0, 3)(random);
    switch (node.type) {
        case PARAMETER_INFO_ENUM: {
            const int32_t count = node.u.enumeration.entryCount;
            value.integer = count > 0 ? node.u.enumeration.entryValues[std::uniform_int_distribution<int32_t>(
                                            0, count - 1)(random)]
                                      : 0;
            break;
        }
        case PARAMETER_INFO_DOUBLE: {
            value.isDouble = true;
            const double lo = node.u.floating.minimum, hi = node.u.floating.maximum;
            // A bound far out stands for "no bound": the values that matter lie near the minimum.
            const double top = std::min(hi, lo + 1e6);
            value.real = pick == 0 ? lo : pick == 1 ? hi : std::uniform_real_distribution<double>(lo, top)(random);
            break;
        }
        default: {
            const bool isUnsigned = node.type == PARAMETER_INFO_INT;
            const int64_t lo = isUnsigned ? int64_t{static_cast<uint32_t>(node.u.integer.minimum)} : node.u.integer.minimum;
            const int64_t hi = isUnsigned ? int64_t{static_cast<uint32_t>(node.u.integer.maximum)} : node.u.integer.maximum;
            const int64_t step = std::max<int64_t>(node.u.integer.increment, 1);
            int64_t drawn = pick == 0 ? lo : pick == 1 ? hi : std::uniform_int_distribution<int64_t>(lo, std::max(lo, hi))(random);
            if (pick >= 2) drawn = std::min(hi, lo + (drawn - lo) / step * step);
            value.integer = static_cast<int32_t>(drawn);
            break;
        }
    }
    return value;
}

// A design parameter either life wrote, by id and port.
struct Written {
    int32_t type = 0;
    std::string name;
    bool pulsesOnly = true;  // every write was the pulse value 2: a command, not a setting
};

// The design parameters either of two runtime handles wrote.
std::map<std::pair<int32_t, int32_t>, Written> designWrites(const Runtime& runtime, void* first, void* second) {
    constexpr uint32_t kPulse = 2;
    std::map<std::pair<int32_t, int32_t>, Written> written;
    for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
        const T5SimCall call = runtime.entry(i);
        if ((call.handle != first && call.handle != second) || call.result != 0 ||
            std::strcmp(call.function, "Fg_setParameterWithType") != 0)
            continue;
        // Tables are compared through the settings they are computed from.
        if (call.type == FG_VALUE_TYPE_ARRAY_BLOCK || call.type == FG_VALUE_TYPE_ARRAY_ELEMENT ||
            call.type == FG_VALUE_TYPE_STRING || call.type == FG_VALUE_TYPE_HANDED_OUT_STRING)
            continue;
        Written& entry = written[{call.id, call.port}];
        entry.type = call.type;
        if (call.name != nullptr) entry.name = call.name;
        uint32_t word = 0;
        std::memcpy(&word, call.value, std::min<uint32_t>(call.valueSize, sizeof word));
        entry.pulsesOnly = entry.pulsesOnly && word == kPulse;
    }
    return written;
}

// The lines where two files differ, with their sections.
std::string difference(const std::string& before, const std::string& after) {
    std::istringstream a(before), b(after);
    std::string section, left, right;
    std::ostringstream text;
    while (std::getline(a, left) && std::getline(b, right)) {
        if (left.rfind('[', 0) == 0) section = left;
        if (left != right) text << "\n  " << section << " " << left << " -> " << right;
    }
    return text.str();
}

struct Step {
    int32_t port;
    std::string name;
    Value value;
    int32_t status;
    int32_t otherStatus = 0;  // the answer of the second start, where two take the set
};

using Keys = std::vector<std::pair<std::string, int32_t>>;  // name, id

// The text split after each newline, every byte kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size() - 1) + 1;
        lines.push_back(text.substr(from, end - from));
        from = end;
    }
    return lines;
}

std::string keyOf(const std::string& line) { return line.substr(0, line.find('=')); }

// Each line from one file or the other at random, where both hold the same key there.
std::string mixed(const std::string& a, const std::string& b, std::mt19937& random) {
    const std::vector<std::string> left = linesOf(a), right = linesOf(b);
    std::string text;
    for (size_t i = 0; i < left.size(); ++i) {
        const bool fromRight = i < right.size() && keyOf(left[i]) == keyOf(right[i]) &&
                               std::uniform_int_distribution<int>(0, 1)(random) == 1;
        text += fromRight ? right[i] : left[i];
    }
    return text;
}

class RoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    using Get = decltype(&::Fg_getParameterWithType);

    void SetUp() override {
        plugin_ = std::make_unique<Plugin>(GetParam());
        runtimeGet_ = runtimeControl<Get>("Fg_getParameterWithType");
        latestHandle_ = runtimeControl<decltype(&t5sim_latestHandle)>("t5sim_latestHandle");
    }

    const AppletExports& api() const { return plugin_->api; }

    int32_t ports(StartedApplet& applet) {
        int32_t count = 1;
        api().Fg_getParameterWithType(applet.handle(), 3070, &count, 0, FG_VALUE_TYPE_INT32);
        return count;
    }

    Value read(StartedApplet& applet, int32_t id, int32_t port, int32_t* status) {
        unsigned char bytes[8];
        std::memset(bytes, 0xA5, sizeof bytes);
        *status = api().Fg_getParameterWithType(applet.handle(), id, bytes, port, FG_VALUE_TYPE_INT32);
        Value value;
        // A 32-bit answer leaves the upper half as it was; a double fills all 8 bytes.
        value.isDouble = bytes[4] != 0xA5 || bytes[5] != 0xA5 || bytes[6] != 0xA5 || bytes[7] != 0xA5;
        if (value.isDouble) std::memcpy(&value.real, bytes, sizeof value.real);
        else std::memcpy(&value.integer, bytes, sizeof value.integer);
        return value;
    }

    int32_t write(StartedApplet& applet, int32_t id, const Value& value, int32_t port) {
        return value.isDouble
                   ? api().Fg_setParameterWithType(applet.handle(), id, &value.real, port, FG_VALUE_TYPE_DOUBLE)
                   : api().Fg_setParameterWithType(applet.handle(), id, &value.integer, port, FG_VALUE_TYPE_INT32);
    }

    std::string saved(StartedApplet& applet, const std::string& name) {
        const std::string path = dir_.file(name);
        EXPECT_EQ(api().Fg_saveConfig(applet.handle(), path.c_str()), 0);
        return readFile(path);
    }

    int32_t load(StartedApplet& applet, const std::string& name) {
        return api().Fg_loadConfig(applet.handle(), dir_.file(name).c_str());
    }

    static std::string describe(const std::vector<Step>& steps, bool both = false) {
        std::ostringstream text;
        for (const Step& step : steps) {
            text << "\n  port " << step.port << " " << step.name << "=" << step.value.text() << " -> " << step.status;
            if (both && step.otherStatus != step.status) text << " / " << step.otherStatus;
        }
        return text.str();
    }

    // The keys of the file that a load sets.
    Keys settableKeys(StartedApplet& applet) {
        Keys settable;
        for (const std::string& key : sectionKeys(saved(applet, "keys.qvh")))
            if (!exempt(key)) settable.emplace_back(key, api().Fg_getParameterIdByName(applet.handle(), key.c_str()));
        return settable;
    }

    // A set of a random key on a random port, its value drawn inside the limits `applet`
    // publishes there now; false where the key takes no number or is read-only there.
    bool drawSet(StartedApplet& applet, int32_t portCount, const Keys& keys, std::mt19937& random, Step* step,
                 int32_t* id) {
        const int32_t port = std::uniform_int_distribution<int32_t>(0, portCount - 1)(random);
        const auto& [name, keyId] = keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(random)];
        const auto nodes = nodesById(api().Fg_getParameterInfo(applet.handle(), port));
        const auto found = nodes.find(keyId);
        if (found == nodes.end() || !numeric(*found->second) || (found->second->access & 2) == 0) return false;
        *step = {port, name, draw(*found->second, random), 0};
        *id = keyId;
        return true;
    }

    // Two starts hold the same state: the same saved file, the same answer of every numeric
    // getter on every port, the same value of every design parameter either wrote.
    bool agree(StartedApplet& a, void* aRuntime, const std::string& aFile, const char* aWhen, StartedApplet& b,
               void* bRuntime, const std::string& bFile, const char* bWhen, const std::string& context) {
        EXPECT_TRUE(bFile == aFile) << "the file saved " << bWhen << " differs:" << difference(aFile, bFile) << "; "
                                    << context;
        if (bFile != aFile) return false;

        // Every number of the table answers the same on every port (the texts are the files').
        bool same = true;
        const int32_t portCount = ports(a);
        const int32_t count = api().Fg_getNrOfParameter(a.handle());
        std::vector<std::map<int32_t, const ParameterInfoNode*>> trees;
        for (int32_t port = 0; port < portCount; ++port)
            trees.push_back(nodesById(api().Fg_getParameterInfo(a.handle(), port)));
        for (int32_t i = 0; i < count && same; ++i) {
            const int32_t id = api().Fg_getParameterId(a.handle(), i);
            const char* name = api().Fg_getParameterName(a.handle(), i);
            if (name == nullptr || exempt(name)) continue;
            for (int32_t port = 0; port < portCount && same; ++port) {
                const auto found = trees[static_cast<size_t>(port)].find(id);
                if (found == trees[static_cast<size_t>(port)].end() || !numeric(*found->second)) continue;
                int32_t aStatus = 0, bStatus = 0;
                const Value x = read(a, id, port, &aStatus), y = read(b, id, port, &bStatus);
                if (aStatus != 0 && aStatus == bStatus) continue;
                const bool equal = aStatus == bStatus && x.isDouble == y.isDouble &&
                                   (x.isDouble ? std::memcmp(&x.real, &y.real, sizeof x.real) == 0 : x.integer == y.integer);
                EXPECT_TRUE(equal) << name << " on port " << port << ": " << x.text() << " (" << aStatus << ") " << aWhen
                                   << ", " << y.text() << " (" << bStatus << ") " << bWhen << "; " << context;
                same = equal;
            }
        }
        if (!same) return false;
        // Every design parameter either start wrote holds the same value in both.
        for (const auto& [where, entry] : designWrites(runtime_, aRuntime, bRuntime)) {
            const auto [id, port] = where;
            // One debounce prescaler serves every line-scan camera: the camera that set its time
            // last decides it, which no file says. Alike in every camera, it comes back.
            const bool lastWriterDecides =
                portCount > 1 && entry.name.find("_Trigger_Inputs_Debounce8_Prescale_Period") != std::string::npos;
            if (lastWriterDecides || entry.pulsesOnly) continue;
            const int32_t type = entry.type;
            uint64_t x = 0, y = 0;
            const int32_t aStatus = runtimeGet_(aRuntime, id, &x, static_cast<uint32_t>(port), type);
            const int32_t bStatus = runtimeGet_(bRuntime, id, &y, static_cast<uint32_t>(port), type);
            if (aStatus == bStatus && x == y) continue;
            // The writes of each start tell which setter left the value.
            std::ostringstream history;
            for (uint32_t i = 0; i < runtime_.journalSize(); ++i) {
                const T5SimCall call = runtime_.entry(i);
                if (call.id != id || call.port != port || std::strcmp(call.function, "Fg_setParameterWithType") != 0 ||
                    (call.handle != aRuntime && call.handle != bRuntime))
                    continue;
                uint32_t word = 0;
                std::memcpy(&word, call.value, std::min<uint32_t>(call.valueSize, sizeof word));
                history << (call.handle == aRuntime ? " a:" : " b:") << word;
            }
            ADD_FAILURE() << "design parameter " << entry.name << " (" << id << ") on port " << port << ": " << x << " "
                          << aWhen << ", " << y << " " << bWhen << "; writes" << history.str() << "; " << context;
            return false;
        }
        return true;
    }

    // One sequence, with later sets on its saved start and a loaded one if `later`; false after
    // the first failure it reports.
    bool sequence(uint32_t seed, size_t length, bool later) {
        std::mt19937 random(seed);
        lastFile_.clear();
        runtime_.clearJournal();
        StartedApplet first(*plugin_);
        if (!first.started()) return false;
        void* firstHandle = latestHandle_();
        const int32_t portCount = ports(first);
        const Keys settable = settableKeys(first);

        std::vector<Step> steps;
        for (size_t n = 0; n < length; ++n) {
            Step step;
            int32_t id = 0;
            if (!drawSet(first, portCount, settable, random, &step, &id)) continue;
            step.status = write(first, id, step.value, step.port);
            steps.push_back(step);
        }
        const std::string context = std::string(GetParam()) + " seed " + std::to_string(seed) + describe(steps);

        const std::string before = saved(first, "before.qvh");
        lastFile_ = before;
        StartedApplet second(*plugin_);
        if (!second.started()) return false;
        void* secondHandle = latestHandle_();
        const int32_t loaded = load(second, "before.qvh");
        EXPECT_EQ(loaded, 0) << context;
        if (loaded != 0 ||
            !agree(first, firstHandle, before, "before the save", second, secondHandle, saved(second, "after.qvh"),
                   "after the load", context))
            return false;

        if (!readValuesSetBack(second, portCount, settable, context)) return false;
        return !later || continuation(first, firstHandle, seed, settable, context);
    }

    // A value read inside the limits published now sets back, on a port where none is kept
    // past a bound lowered later (its setter checks the others against it).
    bool readValuesSetBack(StartedApplet& applet, int32_t portCount, const Keys& settable, const std::string& context) {
        for (int32_t port = 0; port < portCount; ++port) {
            const auto nodes = nodesById(api().Fg_getParameterInfo(applet.handle(), port));
            const bool keptPastBound = std::any_of(settable.begin(), settable.end(), [&](const auto& key) {
                const auto found = nodes.find(key.second);
                if (found == nodes.end() || !numeric(*found->second) || (found->second->access & 2) == 0) return false;
                int32_t status = 0;
                const Value value = read(applet, key.second, port, &status);
                return status == 0 && !published(*found->second, value);
            });
            if (keptPastBound) continue;
            for (const auto& [name, id] : settable) {
                const auto found = nodes.find(id);
                if (found == nodes.end() || !numeric(*found->second) || (found->second->access & 2) == 0) continue;
                int32_t status = 0;
                const Value value = read(applet, id, port, &status);
                if (status != 0 || !published(*found->second, value)) continue;
                status = write(applet, id, value, port);
                EXPECT_EQ(status, 0) << name << "=" << value.text() << " read on port " << port
                                     << " does not set back; " << context;
                if (status != 0) return false;
            }
        }
        return true;
    }

    // The saved start and another start loaded with its file take the same later sets, half of
    // them the camera simulator's (its select mode applies what each mode keeps), and still agree.
    bool continuation(StartedApplet& first, void* firstHandle, uint32_t seed, const Keys& settable,
                      const std::string& context) {
        StartedApplet loaded(*plugin_);  // the set-back step has written to the first loaded start
        if (!loaded.started()) return false;
        void* loadedHandle = latestHandle_();
        EXPECT_EQ(load(loaded, "before.qvh"), 0) << context;
        Keys simulator;
        std::copy_if(settable.begin(), settable.end(), std::back_inserter(simulator),
                     [](const auto& key) { return key.first.rfind("FG_CAMERASIMULATOR_", 0) == 0; });
        std::mt19937 random(seed ^ 0x9E3779B9u);
        const int32_t portCount = ports(first);
        const size_t length = std::uniform_int_distribution<size_t>(20, 60)(random);
        std::vector<Step> later;
        for (size_t n = 0; n < length; ++n) {
            const bool fromSimulator = !simulator.empty() && std::uniform_int_distribution<int>(0, 1)(random) == 1;
            Step step;
            int32_t id = 0;
            if (!drawSet(first, portCount, fromSimulator ? simulator : settable, random, &step, &id)) continue;
            step.status = write(first, id, step.value, step.port);
            step.otherStatus = write(loaded, id, step.value, step.port);
            later.push_back(step);
        }
        const std::string laterContext =
            context + "\n save; then on the saved start and on a start loaded with its file:" + describe(later, true);
        const bool sameAnswers = std::all_of(later.begin(), later.end(),
                                             [](const Step& step) { return step.status == step.otherStatus; });
        EXPECT_TRUE(sameAnswers) << "a later set answers the saved start and the loaded one differently; "
                                 << laterContext;
        return sameAnswers && agree(first, firstHandle, saved(first, "saved-later.qvh"), "in the saved start", loaded,
                                    loadedHandle, saved(loaded, "loaded-later.qvh"), "in the loaded start", laterContext);
    }

    // A file mixed line by line from two saved files loads or is refused as a whole; loaded, its
    // state comes back from its own save into another fresh start.
    bool mixedFile(uint32_t seed, const std::string& a, const std::string& b) {
        std::mt19937 random(seed ^ 0x85EBCA6Bu);
        const std::string text = mixed(a, b, random);
        std::ofstream(dir_.file("mixed.qvh"), std::ios::binary) << text;
        runtime_.clearJournal();
        StartedApplet first(*plugin_);
        if (!first.started()) return false;
        void* firstHandle = latestHandle_();
        const std::string context = std::string(GetParam()) + " seed " + std::to_string(seed) +
                                    ": a fresh start's file with these lines loaded:" +
                                    difference(saved(first, "fresh.qvh"), text);
        const int32_t status = load(first, "mixed.qvh");
        EXPECT_TRUE(status == 0 || status == FG_ERR_CONFIG_REJECTED) << status << "; " << context;
        if (status != 0) return status == FG_ERR_CONFIG_REJECTED;
        const std::string own = saved(first, "mixed-saved.qvh");
        StartedApplet second(*plugin_);
        if (!second.started()) return false;
        void* secondHandle = latestHandle_();
        EXPECT_EQ(load(second, "mixed-saved.qvh"), 0) << context;
        return agree(first, firstHandle, own, "in the start loaded with the mixed file", second, secondHandle,
                     saved(second, "again.qvh"), "in a start loaded with its save", context);
    }

    // A file mixed from two saved files loaded into a start that random sets have moved: a
    // value it refuses gets back its value before the load whole (cell, getter and board), so
    // that no pair the setters refuse stays and a fresh start loaded with the start's own save
    // agrees with it, whatever the load answered.
    bool mixedIntoMoved(uint32_t seed, const std::string& a, const std::string& b) {
        std::mt19937 random(seed ^ 0xC2B2AE35u);
        const std::string text = mixed(a, b, random);
        std::ofstream(dir_.file("mixed-moved.qvh"), std::ios::binary) << text;
        runtime_.clearJournal();
        StartedApplet moved(*plugin_);
        if (!moved.started()) return false;
        void* movedHandle = latestHandle_();
        const int32_t portCount = ports(moved);
        const Keys settable = settableKeys(moved);
        const size_t length = std::uniform_int_distribution<size_t>(10, 40)(random);
        std::vector<Step> steps;
        for (size_t n = 0; n < length; ++n) {
            Step step;
            int32_t id = 0;
            if (!drawSet(moved, portCount, settable, random, &step, &id)) continue;
            step.status = write(moved, id, step.value, step.port);
            steps.push_back(step);
        }
        const std::string context = std::string(GetParam()) + " seed " + std::to_string(seed) + ": the sets" +
                                    describe(steps) + "\n then a load of a file with these lines:" +
                                    difference(saved(moved, "moved.qvh"), text);
        const int32_t status = load(moved, "mixed-moved.qvh");
        EXPECT_TRUE(status == 0 || status == FG_ERR_CONFIG_REJECTED) << status << "; " << context;
        if (status != 0 && status != FG_ERR_CONFIG_REJECTED) return false;
        const std::string own = saved(moved, "moved-saved.qvh");
        StartedApplet fresh(*plugin_);
        if (!fresh.started()) return false;
        void* freshHandle = latestHandle_();
        EXPECT_EQ(load(fresh, "moved-saved.qvh"), 0) << context;
        const std::string when = "in the moved start after the load (" + std::to_string(status) + ")";
        return agree(moved, movedHandle, own, when.c_str(), fresh, freshHandle, saved(fresh, "moved-again.qvh"),
                     "in a fresh start loaded with its save", context) &&
               readValuesSetBack(moved, portCount, settable, context);
    }

    Runtime runtime_;
    std::unique_ptr<Plugin> plugin_;
    TempDir dir_;
    Get runtimeGet_ = nullptr;
    decltype(&t5sim_latestHandle) latestHandle_ = nullptr;
    std::string lastFile_;  // the file the last sequence saved
};

// The thread checker slows these single-threaded sequences tenfold and finds nothing in them
// that the other builds miss: a few keep the path covered there.
#if defined(__SANITIZE_THREAD__)
constexpr size_t kSequences = 4;
#else
constexpr size_t kSequences = 24;
#endif

TEST_P(RoundTrip, SavedStateComesBackAndReadValuesSetBack) {
    const size_t sequences = environmentNumber("VEKO_ROUNDTRIP_SEQUENCES", kSequences);
    const size_t base = environmentNumber("VEKO_ROUNDTRIP_SEED", 1);
    size_t failures = 0;
    std::string previous;  // the file of the last long sequence
    for (size_t s = 0; s < sequences && failures < 3; ++s) {
        // Short sequences reach the states next to the start; long ones wander further.
        const size_t length = s % 3 == 0 ? 8 : s % 3 == 1 ? 40 : 120;
        const auto seed = static_cast<uint32_t>(base * 100003 + s);
        // The long ones also take later sets, and their files are mixed: they hold the most
        // values kept for another mode or past a bound.
        const bool further = length == 120;
        if (!sequence(seed, length, further)) ++failures;
        if (!further || lastFile_.empty()) continue;
        if (!previous.empty() && !mixedFile(seed, previous, lastFile_)) ++failures;
        if (!previous.empty() && !mixedIntoMoved(seed, previous, lastFile_)) ++failures;
        previous = lastFile_;
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, RoundTrip, ::testing::ValuesIn(kAllDeliverables),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A rate set in a select mode other than its own is kept for that mode, and a switch to it
// applies it; a file brings that back into a fresh start.
class SimulatorKeptRate : public Started {};

TEST_F(SimulatorKeptRate, AppliedOnEntryAfterALoad) {
    struct Case {
        int32_t keptIn;
        const char* rate;
        double value;
        int32_t entered;
    };
    const Case cases[] = {
        {1, "FG_CAMERASIMULATOR_FRAMERATE", 30.0, 2},
        {2, "FG_CAMERASIMULATOR_PIXEL_FREQUENCY", 40.32, 0},
    };
    constexpr int32_t kPort = 3;
    TempDir dir;
    const std::string file = dir.file("kept.qvh");
    for (const Case& c : cases) {
        const std::string what = std::string("Tovika port 3: FG_CAMERASIMULATOR_SELECT_MODE=") +
                                 std::to_string(c.keptIn) + ", " + c.rate + "=" + (std::ostringstream() << c.value).str() +
                                 ", save, FG_CAMERASIMULATOR_SELECT_MODE=" + std::to_string(c.entered);
        start("Tovika");
        const int32_t mode = api().Fg_getParameterIdByName(applet_->handle(), "FG_CAMERASIMULATOR_SELECT_MODE");
        const int32_t rate = api().Fg_getParameterIdByName(applet_->handle(), c.rate);
        ASSERT_EQ(set(mode, c.keptIn, kPort), 0) << what;
        ASSERT_EQ(setDouble(rate, c.value, kPort), 0) << what;
        ASSERT_EQ(api().Fg_saveConfig(applet_->handle(), file.c_str()), 0);
        ASSERT_EQ(set(mode, c.entered, kPort), 0) << what;
        const double kept = getDouble(rate, kPort);
        EXPECT_NEAR(kept, c.value, c.value * 1e-3) << what;

        start("Tovika");
        ASSERT_EQ(api().Fg_loadConfig(applet_->handle(), file.c_str()), 0) << what;
        ASSERT_EQ(set(mode, c.entered, kPort), 0) << what;
        EXPECT_EQ(getDouble(rate, kPort), kept) << what << "; the same in a start loaded with the file";
    }
}

}  // namespace
}  // namespace veko::test::roundtrip
