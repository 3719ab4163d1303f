// The state survives a save and a load, and what is read sets back: random sequences of sets,
// every value drawn from the limits the parameter-information tree publishes at that moment,
// then a save, a fresh start of the same plug-in, a load, and a comparison of every getter,
// every design parameter the runtime holds and a second save. VEKO_ROUNDTRIP_SEQUENCES raises
// the sequences per deliverable, VEKO_ROUNDTRIP_SEED moves the seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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

// The nodes of a port's tree by id.
std::map<int32_t, const ParameterInfoNode*> nodesById(const ParameterInfoNode* root) {
    std::map<int32_t, const ParameterInfoNode*> nodes;
    std::vector<const ParameterInfoNode*> pending;
    for (; root != nullptr; root = root->next) pending.push_back(root);
    while (!pending.empty()) {
        const ParameterInfoNode* node = pending.back();
        pending.pop_back();
        if (node->type != PARAMETER_INFO_CATEGORY) {
            nodes.emplace(node->id, node);
            continue;
        }
        for (int32_t i = 0; i < node->u.category.childCount; ++i)
            if (node->u.category.children[i] != nullptr) pending.push_back(node->u.category.children[i]);
    }
    return nodes;
}

bool numeric(const ParameterInfoNode& node) {
    return node.type == PARAMETER_INFO_INT || node.type == PARAMETER_INFO_SIGNED_INT ||
           node.type == PARAMETER_INFO_ENUM || node.type == PARAMETER_INFO_DOUBLE;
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

// The design parameters the first life (its start and sets) and the second (from `secondFrom`
// on: its start and the load) wrote on their runtime handles.
std::map<std::pair<int32_t, int32_t>, Written> designWrites(const Runtime& runtime, void* first, void* second,
                                                           uint32_t secondFrom) {
    constexpr uint32_t kPulse = 2;
    std::map<std::pair<int32_t, int32_t>, Written> written;
    for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
        const T5SimCall call = runtime.entry(i);
        if (call.handle != (i < secondFrom ? first : second) || call.result != 0 ||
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
};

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

    static std::string describe(const std::vector<Step>& steps) {
        std::ostringstream text;
        for (const Step& step : steps)
            text << "\n  port " << step.port << " " << step.name << "=" << step.value.text() << " -> " << step.status;
        return text.str();
    }

    // One sequence; false after the first failure it reports.
    bool sequence(uint32_t seed, size_t length) {
        std::mt19937 random(seed);
        runtime_.clearJournal();
        StartedApplet first(*plugin_);
        if (!first.started()) return false;
        void* firstHandle = latestHandle_();
        const int32_t portCount = ports(first);
        const std::vector<std::string> keys = sectionKeys(saved(first, "keys.qvh"));
        std::vector<std::pair<std::string, int32_t>> settable;  // name, id
        for (const std::string& key : keys)
            if (!exempt(key)) settable.emplace_back(key, api().Fg_getParameterIdByName(first.handle(), key.c_str()));

        std::vector<Step> steps;
        for (size_t n = 0; n < length; ++n) {
            const int32_t port = std::uniform_int_distribution<int32_t>(0, portCount - 1)(random);
            const auto& [name, id] = settable[std::uniform_int_distribution<size_t>(0, settable.size() - 1)(random)];
            const auto nodes = nodesById(api().Fg_getParameterInfo(first.handle(), port));
            const auto found = nodes.find(id);
            if (found == nodes.end() || !numeric(*found->second) || (found->second->access & 2) == 0) continue;
            const Value value = draw(*found->second, random);
            steps.push_back({port, name, value, write(first, id, value, port)});
        }
        const std::string context = std::string(GetParam()) + " seed " + std::to_string(seed) + describe(steps);

        const std::string before = saved(first, "before.qvh");
        const uint32_t secondFrom = runtime_.journalSize();
        StartedApplet second(*plugin_);
        if (!second.started()) return false;
        void* secondHandle = latestHandle_();
        const int32_t loaded = api().Fg_loadConfig(second.handle(), dir_.file("before.qvh").c_str());
        EXPECT_EQ(loaded, 0) << context;
        const std::string after = saved(second, "after.qvh");
        EXPECT_TRUE(after == before) << "the file of the loaded start differs:" << difference(before, after) << "; "
                                     << context;
        if (loaded != 0 || after != before) return false;

        // Every number of the table answers the same on every port (the texts are the files').
        bool same = true;
        const int32_t count = api().Fg_getNrOfParameter(first.handle());
        std::vector<std::map<int32_t, const ParameterInfoNode*>> trees;
        for (int32_t port = 0; port < portCount; ++port)
            trees.push_back(nodesById(api().Fg_getParameterInfo(first.handle(), port)));
        for (int32_t i = 0; i < count && same; ++i) {
            const int32_t id = api().Fg_getParameterId(first.handle(), i);
            const char* name = api().Fg_getParameterName(first.handle(), i);
            if (name == nullptr || exempt(name)) continue;
            for (int32_t port = 0; port < portCount && same; ++port) {
                const auto found = trees[static_cast<size_t>(port)].find(id);
                if (found == trees[static_cast<size_t>(port)].end() || !numeric(*found->second)) continue;
                int32_t firstStatus = 0, secondStatus = 0;
                const Value a = read(first, id, port, &firstStatus), b = read(second, id, port, &secondStatus);
                if (firstStatus != 0 && firstStatus == secondStatus) continue;
                const bool equal = firstStatus == secondStatus && a.isDouble == b.isDouble &&
                                   (a.isDouble ? std::memcmp(&a.real, &b.real, sizeof a.real) == 0 : a.integer == b.integer);
                EXPECT_TRUE(equal) << name << " on port " << port << ": " << a.text() << " (" << firstStatus
                                   << ") before the save, " << b.text() << " (" << secondStatus << ") after the load; "
                                   << context;
                same = equal;
            }
        }
        // Every design parameter either start wrote holds the same value in both.
        for (const auto& [where, entry] : designWrites(runtime_, firstHandle, secondHandle, secondFrom)) {
            const auto [id, port] = where;
            // One debounce prescaler serves every line-scan camera: the camera that set its time
            // last decides it, which no file says. Alike in every camera, it comes back.
            const bool lastWriterDecides =
                portCount > 1 && entry.name.find("_Trigger_Inputs_Debounce8_Prescale_Period") != std::string::npos;
            if (lastWriterDecides || entry.pulsesOnly) continue;
            const int32_t type = entry.type;
            uint64_t a = 0, b = 0;
            const int32_t firstStatus = runtimeGet_(firstHandle, id, &a, static_cast<uint32_t>(port), type);
            const int32_t secondStatus = runtimeGet_(secondHandle, id, &b, static_cast<uint32_t>(port), type);
            if (firstStatus == secondStatus && a == b) continue;
            // The writes of each life tell which setter left the value.
            std::ostringstream history;
            for (uint32_t i = 0; i < runtime_.journalSize(); ++i) {
                const T5SimCall call = runtime_.entry(i);
                if (call.id != id || call.port != port || std::strcmp(call.function, "Fg_setParameterWithType") != 0)
                    continue;
                uint32_t word = 0;
                std::memcpy(&word, call.value, std::min<uint32_t>(call.valueSize, sizeof word));
                history << (i < secondFrom ? " a:" : " b:") << word;
            }
            ADD_FAILURE() << "design parameter " << entry.name << " (" << id << ") on port " << port << ": " << a
                          << " before the save, " << b << " after the load; writes" << history.str() << "; "
                          << context;
            same = false;
            break;
        }
        if (!same) return false;

        // A value read inside the limits published now sets back, on a port where none is kept
        // past a bound lowered later (its setter checks the others against it).
        for (int32_t port = 0; port < portCount; ++port) {
            const auto nodes = nodesById(api().Fg_getParameterInfo(second.handle(), port));
            const bool keptPastBound = std::any_of(settable.begin(), settable.end(), [&](const auto& key) {
                const auto found = nodes.find(key.second);
                if (found == nodes.end() || !numeric(*found->second) || (found->second->access & 2) == 0) return false;
                int32_t status = 0;
                const Value value = read(second, key.second, port, &status);
                return status == 0 && !published(*found->second, value);
            });
            if (keptPastBound) continue;
            for (const auto& [name, id] : settable) {
                const auto found = nodes.find(id);
                if (found == nodes.end() || !numeric(*found->second) || (found->second->access & 2) == 0) continue;
                int32_t status = 0;
                const Value value = read(second, id, port, &status);
                if (status != 0 || !published(*found->second, value)) continue;
                status = write(second, id, value, port);
                EXPECT_EQ(status, 0) << name << "=" << value.text() << " read on port " << port
                                     << " does not set back; " << context;
                if (status != 0) return false;
            }
        }
        return true;
    }

    Runtime runtime_;
    std::unique_ptr<Plugin> plugin_;
    TempDir dir_;
    Get runtimeGet_ = nullptr;
    decltype(&t5sim_latestHandle) latestHandle_ = nullptr;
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
    for (size_t s = 0; s < sequences && failures < 3; ++s) {
        // Short sequences reach the states next to the start; long ones wander further.
        const size_t length = s % 3 == 0 ? 8 : s % 3 == 1 ? 40 : 120;
        if (!sequence(static_cast<uint32_t>(base * 100003 + s), length)) ++failures;
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, RoundTrip, ::testing::ValuesIn(kAllDeliverables),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace veko::test::roundtrip
