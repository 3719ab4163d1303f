// The state survives a save and a load, and what is read sets back: random sequences of sets,
// every value drawn from the limits the parameter-information tree publishes at that moment,
// then a save, a fresh start of the same plug-in, a load, and a comparison of every getter,
// every design parameter the runtime holds and a second save. The saved start and a loaded one
// then take the same later sets and must still agree; a file mixed line by line from two saved
// files loads, into a fresh start or one that sets have moved, into a state that a save and a
// load bring back and whose read values set back. A section that refuses values, read from the
// level-2 records, leaves the object as the same file does with those keys at their values
// before the section; the trigger timing driven to its limits in random orders comes back from
// every state's own file. VEKO_ROUNDTRIP_SEQUENCES raises the sequences per deliverable,
// VEKO_ROUNDTRIP_SEED moves the seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "handlers/FamilyTopics.h"
#include "handlers/ParameterTable.h"
#include "support/InfoNodes.h"
#include "support/ParameterFixture.h"
#include "support/Sanitizers.h"
#include "tornel5.h"
#include "veko/fg_value_record.h"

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
    // A double with every digit it needs to read back as itself, as a file carries it.
    std::string text() const {
        if (!isDouble) return std::to_string(integer);
        char digits[32];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, real).ptr);
    }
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

// An integer node's limits in its own sign, and its step.
struct IntegerRange {
    int64_t lo, hi, step;
};
IntegerRange integerRange(const ParameterInfoNode& node) {
    const bool isUnsigned = node.type == PARAMETER_INFO_INT;
    return {isUnsigned ? int64_t{static_cast<uint32_t>(node.u.integer.minimum)} : node.u.integer.minimum,
            isUnsigned ? int64_t{static_cast<uint32_t>(node.u.integer.maximum)} : node.u.integer.maximum,
            std::max<int64_t>(node.u.integer.increment, 1)};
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
            const auto [lo, hi, step] = integerRange(node);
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

// The design parameters each runtime handle wrote, read from the journal as it grows, so that
// the comparisons of a long run do not walk it from its start each time.
class DesignWrites {
public:
    explicit DesignWrites(const Runtime& runtime) : runtime_(runtime) {}

    void clearJournal() {
        runtime_.clearJournal();
        byHandle_.clear();
        read_ = 0;
    }

    // The design parameters either of two runtime handles wrote.
    std::map<std::pair<int32_t, int32_t>, Written> of(void* first, void* second) {
        catchUp();
        std::map<std::pair<int32_t, int32_t>, Written> written = byHandle_[first];
        for (const auto& [where, entry] : byHandle_[second]) {
            const auto [at, added] = written.emplace(where, entry);
            if (added) continue;
            at->second.pulsesOnly = at->second.pulsesOnly && entry.pulsesOnly;
            if (at->second.name.empty()) at->second.name = entry.name;
        }
        return written;
    }

private:
    void catchUp() {
        constexpr uint32_t kPulse = 2;
        for (const uint32_t size = runtime_.journalSize(); read_ < size; ++read_) {
            const T5SimCall call = runtime_.entry(read_);
            if (call.result != 0 || std::strcmp(call.function, "Fg_setParameterWithType") != 0) continue;
            // Tables are compared through the settings they are computed from.
            if (call.type == FG_VALUE_TYPE_ARRAY_BLOCK || call.type == FG_VALUE_TYPE_ARRAY_ELEMENT ||
                call.type == FG_VALUE_TYPE_STRING || call.type == FG_VALUE_TYPE_HANDED_OUT_STRING)
                continue;
            Written& entry = byHandle_[call.handle][{call.id, call.port}];
            entry.type = call.type;
            if (call.name != nullptr) entry.name = call.name;
            uint32_t word = 0;
            std::memcpy(&word, call.value, std::min<uint32_t>(call.valueSize, sizeof word));
            entry.pulsesOnly = entry.pulsesOnly && word == kPulse;
        }
    }

    const Runtime& runtime_;
    std::map<void*, std::map<std::pair<int32_t, int32_t>, Written>> byHandle_;
    uint32_t read_ = 0;
};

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

// The value of the key's line in the port's section, as its first and past-the-end offsets.
std::pair<size_t, size_t> valueSpan(const std::string& text, int32_t port, const std::string& key) {
    const size_t section = text.find("[Port " + std::string(1, static_cast<char>('A' + port)) + "]");
    const size_t line = section == std::string::npos ? section : text.find("\n" + key + "=", section);
    if (line == std::string::npos) return {line, line};
    const size_t from = line + key.size() + 2;
    return {from, text.find(';', from)};
}

std::string valueAt(const std::string& text, int32_t port, const std::string& key) {
    const auto [from, to] = valueSpan(text, port, key);
    return from == std::string::npos ? std::string() : text.substr(from, to - from);
}

void setValueAt(std::string& text, int32_t port, const std::string& key, const std::string& value) {
    const auto [from, to] = valueSpan(text, port, key);
    if (from != std::string::npos) text.replace(from, to - from, value);
}

// A value at a limit the node publishes now or a step inside it, now and then a step past it
// (a double's step is a billionth of the limit).
Value nearLimit(const ParameterInfoNode& node, std::mt19937& random) {
    const int pick = std::uniform_int_distribution<int>(0, 7)(random);
    const bool high = pick % 2 == 1;
    const int inward = pick < 4 ? 0 : pick < 6 ? 1 : -1;
    Value value;
    switch (node.type) {
        case PARAMETER_INFO_ENUM: {
            std::vector<int64_t> entries(node.u.enumeration.entryValues,
                                         node.u.enumeration.entryValues + std::max(node.u.enumeration.entryCount, 0));
            if (entries.empty()) break;
            std::sort(entries.begin(), entries.end());
            const size_t at = std::min<size_t>(inward > 0 ? 1 : 0, entries.size() - 1);
            const int64_t chosen = high ? entries[entries.size() - 1 - at] : entries[at];
            value.integer = static_cast<int32_t>(inward < 0 ? chosen + (high ? 1 : -1) : chosen);
            break;
        }
        case PARAMETER_INFO_DOUBLE: {
            value.isDouble = true;
            const double limit = high ? node.u.floating.maximum : node.u.floating.minimum;
            const double step = std::max(std::fabs(limit) * 1e-9, 1e-12);
            value.real = limit + (high ? -1 : 1) * inward * step;
            break;
        }
        default: {
            const auto [lo, hi, step] = integerRange(node);
            value.integer = static_cast<int32_t>(high ? hi - inward * step : lo + inward * step);
            break;
        }
    }
    return value;
}

// The keys whose rows give them a role in a load beyond their own value: board-wide keys (the
// getter reads the board; the digital output reads and drives two of its shared outputs),
// bounds and the keys they bound, and the trigger timing judged as one (the frequency, the
// generators' downscales, delays and widths, and the downscale phases that bound the
// downscales).
struct Roles {
    std::set<std::string> boardWide, bounding, timing;
    bool any(const std::string& key) const {
        return boardWide.count(key) != 0 || bounding.count(key) != 0 || timing.count(key) != 0;
    }
};

Roles rolesOf(const char* deliverable) {
    Roles roles;
    const VariantDescriptor* variant = findVariant(deliverable);
    if (variant == nullptr) return roles;
    const handlers::ParameterTable table(
        *variant, variant->sensor == Sensor::Line ? handlers::lineScanTopics() : handlers::areaScanTopics());
    for (const handlers::TableEntry& entry : table.entries()) {
        const handlers::ParameterRow& row = *entry.row;
        if (row.get == handlers::Get::BoardCell || row.id == parameters::SdkId::FG_DIGIO_OUTPUT)
            roles.boardWide.insert(entry.name);
        if (row.id == parameters::SdkId::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE) roles.timing.insert(entry.name);
        if (row.load == nullptr) continue;
        if (!row.load->boundedBy.empty() || row.load->loosest != nullptr) roles.bounding.insert(entry.name);
        if (row.load->cluster.empty()) continue;
        roles.timing.insert(entry.name);
        for (const parameters::SdkId member : row.load->cluster)
            if (const int32_t found = table.find(static_cast<int32_t>(member)); found >= 0)
                roles.timing.insert(table.entry(found).name);
    }
    return roles;
}

// One port's trigger timing, as the getters or a file say it.
struct Timing {
    double hz = 0.0;
    std::array<double, 4> downscale{}, phase{}, delay{}, width{};
};

constexpr const char* kFrequency = "FG_TRIGGER_FRAMESPERSECOND";
constexpr std::string_view kGenerator = "FG_TRIGGER_PULSEFORMGEN";

std::string generatorKey(uint32_t g, const char* what) {
    return std::string(kGenerator) + std::to_string(g) + "_" + what;
}

template <typename Read>
Timing timingOf(Read&& read) {
    Timing t;
    t.hz = read(kFrequency);
    for (uint32_t g = 0; g < 4; ++g) {
        t.downscale[g] = read(generatorKey(g, "DOWNSCALE"));
        t.phase[g] = read(generatorKey(g, "DOWNSCALE_PHASE"));
        t.delay[g] = read(generatorKey(g, "DELAY"));
        t.width[g] = read(generatorKey(g, "WIDTH"));
    }
    return t;
}

// A value of a timing key where the others stop it, or half a clock tick or a last bit either
// side: a delay or width at its generator's share of the trigger period, the frequency at the
// longest share, a downscale at the smallest that fits, a phase at its downscale. None for
// another key, or where nothing stops it.
std::optional<Value> timingEdge(const std::string& key, const Timing& t, double tickUs, std::mt19937& random) {
    const auto pick = [&random](std::initializer_list<double> candidates) {
        return candidates.begin()[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random)];
    };
    Value value;
    value.isDouble = true;
    if (key == kFrequency) {
        double share = 0.0;
        for (uint32_t g = 0; g < 4; ++g)
            if (t.downscale[g] > 0) share = std::max({share, t.delay[g] / t.downscale[g], t.width[g] / t.downscale[g]});
        if (!(share > 0.0) || !std::isfinite(share)) return std::nullopt;
        const double edge = 1e6 / share;
        value.real = pick({edge, std::nextafter(edge, 0.0), edge * (1 + 1e-12), edge * (1 - 1e-12), edge * (1 - 1e-6)});
        return value;
    }
    if (key.rfind(kGenerator, 0) != 0 || key.size() < kGenerator.size() + 3) return std::nullopt;
    const auto g = static_cast<size_t>(key[kGenerator.size()] - '0');
    const std::string what = key.substr(kGenerator.size() + 2);
    if (g >= 4 || !(t.hz > 0.0)) return std::nullopt;
    if (what == "DELAY" || what == "WIDTH") {
        const double share = t.downscale[g] * 1e6 / t.hz;
        value.real = pick({share, std::nextafter(share, 0.0), share - tickUs / 2, std::nextafter(share - tickUs / 2, 0.0),
                           share + tickUs / 2, share - tickUs});
        return value;
    }
    value.isDouble = false;
    const double fits = std::floor(std::max(t.delay[g], t.width[g]) * t.hz / 1e6) + 1;
    if (what == "DOWNSCALE") value.real = pick({fits - 1, fits, fits + 1, t.phase[g], t.phase[g] + 1});
    else if (what == "DOWNSCALE_PHASE") value.real = pick({0.0, t.downscale[g] - 1, t.downscale[g]});
    else return std::nullopt;
    if (!std::isfinite(value.real)) return std::nullopt;
    value.integer = static_cast<int32_t>(std::clamp(value.real, -1.0, 1e6));
    value.real = 0.0;
    return value;
}

class RoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    using Get = Fg_getParameterWithType_t;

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

    // `length` draws of a random set, each taken or refused by `applet`.
    std::vector<Step> walk(StartedApplet& applet, int32_t portCount, const Keys& keys, std::mt19937& random,
                           size_t length) {
        std::vector<Step> steps;
        for (size_t n = 0; n < length; ++n) {
            Step step;
            int32_t id = 0;
            if (!drawSet(applet, portCount, keys, random, &step, &id)) continue;
            step.status = write(applet, id, step.value, step.port);
            steps.push_back(step);
        }
        return steps;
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
        for (const auto& [where, entry] : writes_.of(aRuntime, bRuntime)) {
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
        writes_.clearJournal();
        StartedApplet first(*plugin_);
        if (!first.started()) return false;
        void* firstHandle = latestHandle_();
        const int32_t portCount = ports(first);
        const Keys settable = settableKeys(first);

        const std::vector<Step> steps = walk(first, portCount, settable, random, length);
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
        writes_.clearJournal();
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
        writes_.clearJournal();
        StartedApplet moved(*plugin_);
        if (!moved.started()) return false;
        void* movedHandle = latestHandle_();
        const int32_t portCount = ports(moved);
        const Keys settable = settableKeys(moved);
        const size_t length = std::uniform_int_distribution<size_t>(10, 40)(random);
        const std::vector<Step> steps = walk(moved, portCount, settable, random, length);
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

    // The sequences [from, to) of a seed base; the long ones' files are mixed pairwise.
    void properties(size_t base, size_t from, size_t to) {
        size_t failures = 0;
        std::string previous;  // the file of the last long sequence
        for (size_t s = from; s < to && failures < 3; ++s) {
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

    Runtime runtime_;
    DesignWrites writes_{runtime_};
    std::unique_ptr<Plugin> plugin_;
    TempDir dir_;
    Get runtimeGet_ = nullptr;
    decltype(&t5sim_latestHandle) latestHandle_ = nullptr;
    std::string lastFile_;  // the file the last sequence saved
};

// The thread checker slows these single-threaded sequences tenfold and finds nothing in them
// that the other builds miss: a few keep the path covered there. The address checker slows them
// fivefold; half of them still walk every kind of value it looks at, and Release walks them all.
#if defined(VEKO_TEST_THREAD_CHECKED)
constexpr size_t kSequences = 4;
#elif defined(VEKO_TEST_ADDRESS_CHECKED)
constexpr size_t kSequences = 12;
#else
constexpr size_t kSequences = 24;
#endif

// Seeds that once failed, run besides the others: the deliverable, the seed base and the
// sequences from the long one before the failing one.
struct Reproduction {
    const char* deliverable;
    size_t base, from, to;
};
constexpr Reproduction kOnceFailed[] = {
    // A mixed file whose trigger timing the setters reached in one order only.
    {"Yarrowin", 103, 17, 21},
};

TEST_P(RoundTrip, SavedStateComesBackAndReadValuesSetBack) {
    const size_t sequences = environmentNumber("VEKO_ROUNDTRIP_SEQUENCES", kSequences);
    properties(environmentNumber("VEKO_ROUNDTRIP_SEED", 1), 0, sequences);
    for (const Reproduction& again : kOnceFailed)
        if (std::strcmp(again.deliverable, GetParam()) == 0) properties(again.base, again.from, again.to);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, RoundTrip, ::testing::ValuesIn(kAllDeliverables),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The round trip with the plug-ins' level-2 records read: what a load refused, by section.
class Logged : public RoundTrip {
protected:
    // The values the latest load refused by port and key, with the file's text; every other
    // level-2 line of it (a setting that did not reach the board) in `other`.
    struct Refusals {
        std::map<int32_t, std::map<std::string, std::string>> byPort;
        std::string other;
        bool none() const { return byPort.empty() && other.empty(); }
        std::string text() const {
            std::string text;
            for (const auto& [port, keys] : byPort)
                for (const auto& [key, value] : keys)
                    text += "\n  [Port " + std::string(1, static_cast<char>('A' + port)) + "] " + key + "=" + value;
            return text + other;
        }
    };

    // Loads the file and reads what the load refused.
    Refusals loadRead(StartedApplet& applet, const std::string& name, const std::string& context) {
        log_.clear();
        EXPECT_EQ(load(applet, name), 0) << context;
        Refusals found;
        for (const std::string& line : loggedLines(lumivrel_, 2)) {
            const std::optional<record::ValueRecord> said = record::parse(line);
            if (said && said->kind == record::Kind::Refused) found.byPort[said->port][said->key] = said->value;
            else if (!said || said->kind != record::Kind::Overridden) found.other += "\n  " + line;
        }
        return found;
    }

    // The steps set again on another start, which answers each as the first did.
    bool replay(StartedApplet& applet, const std::vector<Step>& steps, const std::string& context) {
        for (const Step& step : steps) {
            const int32_t id = api().Fg_getParameterIdByName(applet.handle(), step.name.c_str());
            const int32_t status = write(applet, id, step.value, step.port);
            EXPECT_EQ(status, step.status) << "the same sets answer another start differently at port " << step.port
                                           << " " << step.name << "; " << context;
            if (status != step.status) return false;
        }
        return true;
    }

    double tickUs() const { return findVariant(GetParam())->triggerPeriodNs / 1000.0; }

    Dispatcher log_;  // opens the plug-ins' loggers before the fixture loads the plug-in
    Library lumivrel_{std::string(VEKO_BIN_DIR) + "/liblumivrel.so"};
};

// A port section that refuses values leaves the port as a load of the same section does whose
// refused keys hold their values before it, for files mixed from two saved states and files
// whose bounding, board-wide and trigger timing keys sit at or next to their limits.
class LoadContract : public Logged {
protected:
    void SetUp() override {
        Logged::SetUp();
        roles_ = rolesOf(GetParam());
    }

    // A saved state after a random walk, and its file with keys at their limits.
    struct Saved {
        std::string file, atLimits;
    };
    Saved walked(std::mt19937& random) {
        StartedApplet applet(*plugin_);
        if (!applet.started()) return {};
        const int32_t portCount = ports(applet);
        const Keys settable = settableKeys(applet);
        walk(applet, portCount, settable, random, 60);
        Saved saved_ = {saved(applet, "walked.qvh"), {}};
        saved_.atLimits = atLimits(applet, saved_.file, portCount, settable, random);
        return saved_;
    }

    // The file with each bounding, board-wide and timing key of each section, at even odds, at
    // or next to a limit `applet` publishes there, or (a timing key) where the section's other
    // timing values stop it.
    std::string atLimits(StartedApplet& applet, std::string text, int32_t portCount, const Keys& settable,
                         std::mt19937& random) {
        for (int32_t port = 0; port < portCount; ++port) {
            const auto nodes = nodesById(api().Fg_getParameterInfo(applet.handle(), port));
            for (const auto& [name, id] : settable) {
                const auto found = nodes.find(id);
                if (!roles_.any(name) || found == nodes.end() || !numeric(*found->second) ||
                    (found->second->access & 2) == 0 || std::uniform_int_distribution<int>(0, 1)(random) == 0)
                    continue;
                std::optional<Value> value;
                if (roles_.timing.count(name) != 0 && std::uniform_int_distribution<int>(0, 1)(random) == 1) {
                    const Timing timing = timingOf(
                        [&](const std::string& key) { return std::strtod(valueAt(text, port, key).c_str(), nullptr); });
                    value = timingEdge(name, timing, tickUs(), random);
                }
                setValueAt(text, port, name, (value ? *value : nearLimit(*found->second, random)).text());
            }
        }
        return text;
    }

    // What a start at M holds when the file's section `port` begins, as it saves it: a start at
    // M loaded with the file's sections before that one and M's own from it on, in which every
    // board-wide key leaves the board as it is: a select holds a value its check refuses, the
    // digital output -1 (the outputs as routed).
    std::string beforeSection(const std::vector<Step>& steps, const std::string& file, const std::string& atM,
                              int32_t port, const std::string& context) {
        const std::vector<std::string> fromFile = linesOf(file), fromM = linesOf(atM);
        EXPECT_EQ(fromFile.size(), fromM.size()) << context;
        std::string text;
        int32_t section = -1;
        for (size_t i = 0; i < fromM.size() && i < fromFile.size(); ++i) {
            if (fromM[i].rfind("[Port ", 0) == 0) ++section;
            const std::string key = keyOf(fromM[i]);
            text += section < port                       ? fromFile[i]
                    : roles_.boardWide.count(key) != 0 ? key + (key == "FG_DIGIO_OUTPUT" ? "=-1;\n" : "=2147483647;\n")
                                                       : fromM[i];
        }
        std::ofstream(dir_.file("before-section.qvh"), std::ios::binary) << text;
        keep_.push_back(std::make_unique<StartedApplet>(*plugin_));  // its handle is not reused
        StartedApplet& start = *keep_.back();
        if (!start.started() || !replay(start, steps, context)) return {};
        loadRead(start, "before-section.qvh", context);
        return saved(start, "before-section-saved.qvh");
    }

    // The file loaded into a start that random sets moved to a state M, and into another start
    // at M with each refused key at its value before its section: both agree, and the first's
    // own save brings its state into a fresh start.
    bool asItsValuesBefore(uint32_t seed, const std::string& file, const char* kind) {
        std::mt19937 random(seed ^ 0x27D4EB2Fu);
        std::ofstream(dir_.file("contract.qvh"), std::ios::binary) << file;
        writes_.clearJournal();
        keep_.clear();
        StartedApplet first(*plugin_);
        if (!first.started()) return false;
        void* firstHandle = latestHandle_();
        const int32_t portCount = ports(first);
        const size_t length = std::uniform_int_distribution<size_t>(10, 40)(random);
        const std::vector<Step> steps = walk(first, portCount, settableKeys(first), random, length);
        const std::string atM = saved(first, "at-m.qvh");
        std::string context = std::string(GetParam()) + " seed " + std::to_string(seed) + ", " + kind + ": the sets" +
                              describe(steps) + "\n then a load of a file with these lines:" + difference(atM, file);
        const Refusals refused = loadRead(first, "contract.qvh", context);
        EXPECT_TRUE(refused.other.empty()) << refused.other << "; " << context;
        refusedSeen_ += refused.byPort.size();
        // A section's load touches its own port and the board-wide cells only (its mark holds
        // those), so a key of the port holds before it what it held at M; a board-wide key
        // holds what the earlier sections left on the board.
        std::string asBefore = file;
        for (const auto& [port, keys] : refused.byPort) {
            const bool boardWide = std::any_of(keys.begin(), keys.end(),
                                               [&](const auto& key) { return roles_.boardWide.count(key.first) != 0; });
            const std::string board = port > 0 && boardWide ? beforeSection(steps, file, atM, port, context) : atM;
            for (const auto& [key, value] : keys)
                setValueAt(asBefore, port, key, valueAt(roles_.boardWide.count(key) != 0 ? board : atM, port, key));
        }
        context += "\n which refused:" + refused.text() +
                   "\n so the same file with these lines at their values before their sections:" +
                   difference(file, asBefore);
        std::ofstream(dir_.file("as-before.qvh"), std::ios::binary) << asBefore;
        StartedApplet second(*plugin_);
        if (!second.started()) return false;
        void* secondHandle = latestHandle_();
        if (!replay(second, steps, context)) return false;
        if (const Refusals again = loadRead(second, "as-before.qvh", context); !again.none())
            context += "\n which refused:" + again.text();
        const std::string own = saved(first, "contract-saved.qvh");
        if (!agree(first, firstHandle, own, "after the file", second, secondHandle, saved(second, "as-before-saved.qvh"),
                   "after the file with the refused values before", context))
            return false;
        StartedApplet fresh(*plugin_);
        if (!fresh.started()) return false;
        void* freshHandle = latestHandle_();
        EXPECT_EQ(load(fresh, "contract-saved.qvh"), 0) << context;
        return agree(first, firstHandle, own, "after the file", fresh, freshHandle, saved(fresh, "contract-again.qvh"),
                     "in a fresh start loaded with its save", context);
    }

    Roles roles_;
    std::vector<std::unique_ptr<StartedApplet>> keep_;
    size_t refusedSeen_ = 0;  // sections that refused a value
};

// The sanitizer builds run these several times slower, the thread checker tenfold: fewer keep
// the paths covered there (the thread checker loads only the files at the limits).
#if defined(VEKO_TEST_THREAD_CHECKED)
constexpr size_t kContractCases = 1, kOrderWalks = 1, kOrderRounds = 2;
constexpr bool kContractMixed = false;
#elif defined(VEKO_TEST_ADDRESS_CHECKED)
constexpr size_t kContractCases = 1, kOrderWalks = 2, kOrderRounds = 2;
constexpr bool kContractMixed = true;
#else
constexpr size_t kContractCases = 2, kOrderWalks = 2, kOrderRounds = 4;
constexpr bool kContractMixed = true;
#endif

TEST_P(LoadContract, ARefusedSectionLoadsAsItsRefusedKeysAtTheirValuesBefore) {
    const size_t base = environmentNumber("VEKO_ROUNDTRIP_SEED", 1);
    size_t failures = 0;
    for (size_t c = 0; c < kContractCases && failures < 2; ++c) {
        const auto seed = static_cast<uint32_t>(base * 100003 + 50000 + c);
        std::mt19937 random(seed);
        const Saved a = walked(random);
        if (!asItsValuesBefore(seed, a.atLimits, "a saved file with keys at and next to their limits")) ++failures;
        if (!kContractMixed) continue;
        const Saved b = walked(random);
        if (!asItsValuesBefore(seed, mixed(a.file, b.file, random), "a file mixed from two saved states")) ++failures;
    }
    EXPECT_GT(refusedSeen_, 0u) << "no load refused a value: are the level-2 records read?";
}

INSTANTIATE_TEST_SUITE_P(Deliverables, LoadContract, ::testing::ValuesIn(kAllDeliverables),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The trigger frequency and the pulse-form generators' downscales, phases, delays and widths
// set in random orders at and next to their limits (most sets refused): every state the
// setters reach comes back from its own file, nothing refused, into a fresh start and into a
// start at another such state.
class TriggerOrders : public Logged {
protected:
    struct Walker {
        std::unique_ptr<StartedApplet> applet;
        void* handle = nullptr;
        std::vector<Step> steps;  // every set since its start, and those of the state it loaded
    };

    // Timing sets on random ports until one is taken, at most `tries`.
    void timingSets(Walker& walker, int32_t portCount, const Keys& keys, std::mt19937& random, int tries) {
        StartedApplet& applet = *walker.applet;
        std::map<std::string, int32_t> ids(keys.begin(), keys.end());
        for (int n = 0; n < tries; ++n) {
            const int32_t port = std::uniform_int_distribution<int32_t>(0, portCount - 1)(random);
            // The frequency, which every generator checks, as often as a generator's four keys.
            const size_t at = std::uniform_int_distribution<size_t>(0, keys.size() + 2)(random);
            const auto& [name, id] = keys[at < keys.size() ? at : 0];
            const auto nodes = nodesById(api().Fg_getParameterInfo(applet.handle(), port));
            const auto found = nodes.find(id);
            if (found == nodes.end()) continue;
            std::optional<Value> value;
            if (std::uniform_int_distribution<int>(0, 1)(random) == 1) {
                const Timing timing = timingOf([&](const std::string& key) {
                    int32_t status = 0;
                    const Value read_ = read(applet, ids[key], port, &status);
                    return read_.isDouble ? read_.real : read_.integer;
                });
                value = timingEdge(name, timing, tickUs(), random);
            }
            Step step{port, name, value ? *value : nearLimit(*found->second, random), 0};
            step.status = write(applet, id, step.value, port);
            walker.steps.push_back(step);
            if (step.status == 0) return;
        }
    }

    // The file of `origin` loads with nothing refused into `loaded`, which then agrees with it.
    bool comesBack(StartedApplet& origin, void* originHandle, const char* originWhere, const std::string& file,
                   StartedApplet& loaded, void* loadedHandle, const char* where, const std::string& context) {
        if (const Refusals refused = loadRead(loaded, file, context); !refused.none()) {
            ADD_FAILURE() << "the file of a state the setters reached refuses" << refused.text() << " " << where
                          << "; " << context;
            return false;
        }
        return agree(origin, originHandle, readFile(dir_.file(file)), originWhere, loaded, loadedHandle,
                     saved(loaded, "loaded.qvh"), where, context);
    }

    bool orders(uint32_t seed, size_t rounds) {
        std::mt19937 random(seed);
        writes_.clearJournal();
        std::array<Walker, 2> walkers;
        for (Walker& walker : walkers) {
            walker.applet = std::make_unique<StartedApplet>(*plugin_);
            if (!walker.applet->started()) return false;
            walker.handle = latestHandle_();
        }
        StartedApplet& any = *walkers[0].applet;
        const int32_t portCount = ports(any);
        Keys keys = {{kFrequency, api().Fg_getParameterIdByName(any.handle(), kFrequency)}};
        for (uint32_t g = 0; g < 4; ++g)
            for (const char* what : {"DOWNSCALE", "DOWNSCALE_PHASE", "DELAY", "WIDTH"}) {
                const std::string key = generatorKey(g, what);
                keys.emplace_back(key, api().Fg_getParameterIdByName(any.handle(), key.c_str()));
            }
        std::vector<std::unique_ptr<StartedApplet>> fresh;  // kept: their handles are not reused
        for (size_t round = 0; round < rounds; ++round) {
            std::array<std::string, 2> context, file;
            std::array<void*, 2> freshHandles{};
            for (size_t i = 0; i < 2; ++i) {
                timingSets(walkers[i], portCount, keys, random, 6);
                context[i] = std::string(GetParam()) + " seed " + std::to_string(seed) + " round " +
                             std::to_string(round) + ": from a start, the sets" + describe(walkers[i].steps);
                file[i] = "walker" + std::to_string(i) + ".qvh";
                saved(*walkers[i].applet, file[i]);
                fresh.push_back(std::make_unique<StartedApplet>(*plugin_));
                freshHandles[i] = latestHandle_();
                if (!fresh.back()->started() ||
                    !comesBack(*walkers[i].applet, walkers[i].handle, "in the start the sets reached", file[i],
                               *fresh.back(), freshHandles[i], "in a fresh start loaded with its file", context[i]))
                    return false;
            }
            // Each walker takes the other's file: walker 1's state, then walker 0's as the fresh
            // start loaded with it holds it.
            const char* where = "in a start at another such state loaded with its file";
            if (!comesBack(*walkers[1].applet, walkers[1].handle, "in the start the sets reached", file[1],
                           *walkers[0].applet, walkers[0].handle, where, context[1]) ||
                !comesBack(*fresh[fresh.size() - 2], freshHandles[0], "in a fresh start loaded with its file", file[0],
                           *walkers[1].applet, walkers[1].handle, where, context[0]))
                return false;
            std::swap(walkers[0].steps, walkers[1].steps);
        }
        return true;
    }
};

TEST_P(TriggerOrders, EveryTimingTheSettersReachComesBackFromItsFile) {
    const size_t base = environmentNumber("VEKO_ROUNDTRIP_SEED", 1);
    size_t failures = 0;
    for (size_t walk = 0; walk < kOrderWalks && failures < 2; ++walk)
        if (!orders(static_cast<uint32_t>(base * 100003 + 70000 + walk), kOrderRounds)) ++failures;
}

INSTANTIATE_TEST_SUITE_P(AreaDeliverables, TriggerOrders, ::testing::ValuesIn(kAreaScanDeliverables),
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

// Loads the checks above once found leaving a state other than the one they should.
class OnceFailedLoad : public Started {
protected:
    int32_t idOf(const char* name) { return api().Fg_getParameterIdByName(applet_->handle(), name); }
    std::string saved(const std::string& name) {
        EXPECT_EQ(api().Fg_saveConfig(applet_->handle(), dir.file(name).c_str()), 0);
        return readFile(dir.file(name));
    }
    int32_t loadText(const std::string& text) {
        std::ofstream(dir.file("load.qvh"), std::ios::binary) << text;
        return api().Fg_loadConfig(applet_->handle(), dir.file("load.qvh").c_str());
    }
    uint32_t minimumPeriod() const {
        uint32_t value = 0;
        for (const auto& [port, written] : writes("Generators_Generator_MinimumPeriod_Number"))
            if (port == 0) value = written;
        return value;
    }
    TempDir dir;
};

// A frequency whose period is a whole number of clock periods, or a last bit off one: counted
// from the value set and from the value the getter reports and the file carries, the
// generator's minimum period truncates one count apart.
TEST_F(OnceFailedLoad, AFrequencyOfAWholeClockPeriodComesBackFromItsFile) {
    const std::pair<const char*, double> cases[] = {
        {"Nobrath", 2.3948281979946624}, {"Tovika", 3.4629711742928753}, {"Melrun", 10.691979800540688}};
    for (const auto& [deliverable, hz] : cases) {
        SCOPED_TRACE(std::string(deliverable) + ": FG_TRIGGER_FRAMESPERSECOND=" + (Value{true, 0, hz}).text());
        start(deliverable);
        ASSERT_EQ(setDouble(idOf("FG_TRIGGER_FRAMESPERSECOND"), hz), 0);
        const uint32_t set = minimumPeriod();
        const std::string file = saved("set.qvh");
        start(deliverable);
        ASSERT_EQ(loadText(file), 0);
        EXPECT_EQ(minimumPeriod(), set);
    }
}

// A simulator line rate the load refuses is judged at its value before too: the width, height
// and frame rate that do not fit it are refused, as the same section with the line rate at
// that value refuses them, not taken while the kept line rate moves with the width.
TEST_F(OnceFailedLoad, ARefusedSimulatorLineRateLoadsAsItsValueBefore) {
    const auto reach = [&] {
        start("Tumbrik");
        ASSERT_EQ(set(idOf("FG_CAMERASIMULATOR_WIDTH"), 1), 0);
        ASSERT_EQ(setDouble(idOf("FG_CAMERASIMULATOR_LINERATE"), 597997.3768075912), 0);
    };
    reach();
    const std::string atM = saved("m.qvh");
    std::string file = atM;
    for (const auto& [key, value] : {std::pair{"FG_CAMERASIMULATOR_WIDTH", "43942"}, {"FG_CAMERASIMULATOR_HEIGHT", "9413"},
                                     {"FG_CAMERASIMULATOR_LINERATE", "654450.2617801047"},
                                     {"FG_CAMERASIMULATOR_FRAMERATE", "9.986118496400524"}})
        setValueAt(file, 0, key, value);
    ASSERT_EQ(loadText(file), 0);
    const std::string refused = saved("refused.qvh");
    reach();
    setValueAt(file, 0, "FG_CAMERASIMULATOR_LINERATE", valueAt(atM, 0, "FG_CAMERASIMULATOR_LINERATE"));
    ASSERT_EQ(loadText(file), 0);
    EXPECT_EQ(saved("as-before.qvh"), refused);
}

}  // namespace
}  // namespace veko::test::roundtrip
