// A load stores the file's values, then runs the setters in file order, holding loosest only
// the bounds the rows declare (LoadHook::boundedBy). A setter that lowers another loaded key's
// published limit and leaves that key's value past it must therefore be declared on that key's
// row, or the load cannot bring the state back. Under each value of a key a load sets, every
// other loaded key is pushed to an end of its published limits (all maxima, all minima, or
// alternately); the key then takes its other values, and a key read outside its own published
// limits, inside before, names the key that lowered them. Port 0 of one deliverable per family.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "dispatch/ConfigurationKeys.h"
#include "handlers/FamilyTopics.h"
#include "handlers/ParameterTable.h"
#include "support/ParameterFixture.h"
#include "support/Sanitizers.h"

namespace veko::test::undeclared_bound {
namespace {

using dispatch::keypass::Pass1;
using dispatch::keypass::Pass2;

// A key a load reads, with what its row declares.
struct LoadKey {
    int32_t id = 0;
    std::string name;
    bool set = false;                  // its setter runs in a load
    std::set<int32_t> boundedBy;       // the keys declared to lower its limits
    bool appliedByAnother = false;     // stored only: the key that applies it judges it
};

// The deliverable's loaded keys in file order, as the load derives them from its key table and
// the rows' declarations (dispatch::configurationKeys).
std::vector<LoadKey> loadKeys(const char* deliverable) {
    const VariantDescriptor* variant = findVariant(deliverable);
    if (variant == nullptr) return {};
    const bool line = variant->sensor == Sensor::Line;
    const handlers::ParameterTable table(*variant, line ? handlers::lineScanTopics() : handlers::areaScanTopics());
    const std::span<const dispatch::ConfigurationKeyRow> rows =
        line ? std::span<const dispatch::ConfigurationKeyRow>(dispatch::kLineScanKeyRows)
             : std::span<const dispatch::ConfigurationKeyRow>(dispatch::kAreaScanKeyRows);
    std::vector<LoadKey> keys;
    std::set<int32_t> applied;
    for (const dispatch::ConfigurationKeyRow& row : rows) {
        const int32_t id = static_cast<int32_t>(row.id);
        if ((row.passes & (Pass1 | Pass2)) == 0 || !parameters::isPresentIn({nullptr, id, row.presence}, *variant))
            continue;
        const int32_t found = table.find(id);
        if (found < 0) continue;
        const handlers::TableEntry& entry = table.entry(found);
        LoadKey key{id, entry.name, (row.passes & Pass2) != 0, {}, false};
        if (const handlers::LoadHook* hook = entry.row->load) {
            for (parameters::SdkId bound : hook->boundedBy) key.boundedBy.insert(static_cast<int32_t>(bound));
            for (parameters::SdkId stored : hook->applies) applied.insert(static_cast<int32_t>(stored));
        }
        keys.push_back(std::move(key));
    }
    for (LoadKey& key : keys) key.appliedByAnother = applied.count(key.id) != 0;
    return keys;
}

bool writableNumber(const ParameterInfoNode* node) {
    return node != nullptr && (node->access & 2) != 0 &&
           (node->type == PARAMETER_INFO_INT || node->type == PARAMETER_INFO_SIGNED_INT ||
            node->type == PARAMETER_INFO_ENUM || node->type == PARAMETER_INFO_DOUBLE);
}

// Each key's node where it is a writable number, else null; in the order of `keys`.
std::vector<const ParameterInfoNode*> nodesOf(const ParameterInfoNode* root, const std::vector<LoadKey>& keys) {
    std::map<int32_t, size_t> at;
    for (size_t i = 0; i < keys.size(); ++i) at.emplace(keys[i].id, i);
    std::vector<const ParameterInfoNode*> nodes(keys.size(), nullptr);
    std::vector<const ParameterInfoNode*> pending;
    for (; root != nullptr; root = root->next) pending.push_back(root);
    while (!pending.empty()) {
        const ParameterInfoNode* node = pending.back();
        pending.pop_back();
        if (node->type == PARAMETER_INFO_CATEGORY) {
            for (int32_t i = 0; i < node->u.category.childCount; ++i)
                if (node->u.category.children[i] != nullptr) pending.push_back(node->u.category.children[i]);
        } else if (const auto found = at.find(node->id); found != at.end() && writableNumber(node)) {
            nodes[found->second] = node;
        }
    }
    return nodes;
}

// The limits a node publishes now, every integer form as its own numbers.
struct Limits {
    double low;
    double high;
};
Limits limitsOf(const ParameterInfoNode& node) {
    switch (node.type) {
        case PARAMETER_INFO_ENUM: {
            const auto& e = node.u.enumeration;
            if (e.entryCount <= 0) return {0, 0};
            const auto [low, high] = std::minmax_element(e.entryValues, e.entryValues + e.entryCount);
            return {static_cast<double>(*low), static_cast<double>(*high)};
        }
        case PARAMETER_INFO_DOUBLE: return {node.u.floating.minimum, node.u.floating.maximum};
        case PARAMETER_INFO_INT:
            return {static_cast<double>(static_cast<uint32_t>(node.u.integer.minimum)),
                    static_cast<double>(static_cast<uint32_t>(node.u.integer.maximum))};
        default: return {static_cast<double>(node.u.integer.minimum), static_cast<double>(node.u.integer.maximum)};
    }
}
double lowOf(const ParameterInfoNode& node) { return limitsOf(node).low; }
double highOf(const ParameterInfoNode& node) { return limitsOf(node).high; }
bool holds(const ParameterInfoNode& node, double value) {
    if (node.type == PARAMETER_INFO_ENUM) {
        const auto& e = node.u.enumeration;
        return std::find(e.entryValues, e.entryValues + e.entryCount, value) != e.entryValues + e.entryCount;
    }
    const double low = lowOf(node), high = highOf(node);
    const double slack = 1e-9 * std::max({1.0, std::fabs(low), std::fabs(high)});  // a double's rounding
    return value >= low - slack && value <= high + slack;
}
std::string limitsText(const ParameterInfoNode& node) {
    std::ostringstream text;
    if (node.type == PARAMETER_INFO_ENUM) {
        text << "{";
        for (int32_t i = 0; i < node.u.enumeration.entryCount; ++i)
            text << (i != 0 ? "," : "") << node.u.enumeration.entryValues[i];
        text << "}";
    } else {
        text << "[" << lowOf(node) << "," << highOf(node) << "]";
    }
    return text.str();
}

// At most this many values of one key: its limits, or its enum entries spread over their list.
constexpr size_t kValuesPerKey = 8;

std::vector<double> candidates(const ParameterInfoNode& node) {
    if (node.type != PARAMETER_INFO_ENUM) return {lowOf(node), highOf(node)};
    const auto& e = node.u.enumeration;
    const auto count = static_cast<size_t>(std::max(e.entryCount, 0));
    std::vector<double> values;
    for (size_t i = 0; i < std::min(count, kValuesPerKey); ++i)
        values.push_back(e.entryValues[count <= kValuesPerKey ? i : i * (count - 1) / (kValuesPerKey - 1)]);
    return values;
}

// Where the other keys are pushed: every one to its maximum, every one to its minimum, or
// alternately (neighbours such as a bit alignment and its shift then take opposite ends).
enum class Push { Maxima, Minima, EvenToMaximum, OddToMaximum };
// The thread checker slows this single-threaded walk tenfold and finds nothing in it that the
// other builds miss: two of the pushes keep it covered there.
#if defined(VEKO_TEST_THREAD_CHECKED)
constexpr Push kPushes[] = {Push::Maxima, Push::OddToMaximum};
#else
constexpr Push kPushes[] = {Push::Maxima, Push::Minima, Push::EvenToMaximum, Push::OddToMaximum};
#endif
bool toMaximum(Push push, size_t key) {
    switch (push) {
        case Push::Maxima: return true;
        case Push::Minima: return false;
        case Push::EvenToMaximum: return key % 2 == 0;
        default: return key % 2 == 1;
    }
}
const char* nameOf(Push push) {
    switch (push) {
        case Push::Maxima: return "maxima";
        case Push::Minima: return "minima";
        case Push::EvenToMaximum: return "maxima and minima, alternately";
        default: return "minima and maxima, alternately";
    }
}

class UndeclaredBound : public ::testing::TestWithParam<const char*> {
protected:
    static constexpr int32_t kPort = 0;
    using Nodes = std::vector<const ParameterInfoNode*>;

    const AppletExports& api() const { return plugin_->api; }
    void* handle() { return applet_->handle(); }
    // The nodes stay where they are until the port's tree is built anew.
    const Nodes& nodes() {
        const ParameterInfoNode* root = api().Fg_getParameterInfo(handle(), kPort);
        if (root != root_) nodes_ = nodesOf(root, keys_), root_ = root;
        return nodes_;
    }

    int32_t write(const ParameterInfoNode& node, double value) {
        if (node.type == PARAMETER_INFO_DOUBLE)
            return api().Fg_setParameterWithType(handle(), node.id, &value, kPort, FG_VALUE_TYPE_DOUBLE);
        auto integer = static_cast<int32_t>(static_cast<int64_t>(value));
        return api().Fg_setParameterWithType(handle(), node.id, &integer, kPort, FG_VALUE_TYPE_INT32);
    }

    // What every key with a node reads; NaN where it has none or its getter refuses.
    std::vector<double> readAll(const Nodes& nodes) {
        std::vector<double> values(nodes.size(), std::nan(""));
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i] == nullptr) continue;
            if (nodes[i]->type == PARAMETER_INFO_DOUBLE) {
                if (api().Fg_getParameterWithType(handle(), nodes[i]->id, &values[i], kPort, FG_VALUE_TYPE_DOUBLE) != 0)
                    values[i] = std::nan("");
                continue;
            }
            int64_t bytes = 0;  // room for a wider answer
            if (api().Fg_getParameterWithType(handle(), nodes[i]->id, &bytes, kPort, FG_VALUE_TYPE_INT32) != 0)
                continue;
            const auto word = static_cast<uint32_t>(bytes);
            values[i] = nodes[i]->type == PARAMETER_INFO_INT ? double(word) : double(static_cast<int32_t>(word));
        }
        return values;
    }

    // Every key but `except` to an end of the limits published at its set, twice: a key whose
    // limits a later one widened reaches the wider end. A refusal leaves the key as it was.
    // A set is slow (a lookup table is computed anew): a key at its end already is left be.
    void pushAll(Push push, size_t except) {
        const Nodes& at = nodes();
        for (int round = 0; round < 2; ++round) {
            const std::vector<double> now = readAll(at);
            for (size_t i = 0; i < at.size(); ++i) {
                if (i == except || at[i] == nullptr) continue;
                const double end = toMaximum(push, i) ? highOf(*at[i]) : lowOf(*at[i]);
                if (!same(now[i], end)) write(*at[i], end);
            }
        }
    }

    // Every key to its value in `values` where it differs, twice (a later one may widen a limit).
    void setAll(const std::vector<double>& values) {
        const Nodes& at = nodes();
        for (int round = 0; round < 2; ++round) {
            const std::vector<double> now = readAll(at);
            for (size_t i = 0; i < at.size(); ++i)
                if (at[i] != nullptr && !std::isnan(values[i]) && !same(now[i], values[i])) write(*at[i], values[i]);
        }
    }

    static bool same(double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); }

    std::unique_ptr<Plugin> plugin_;
    std::unique_ptr<StartedApplet> applet_;
    std::vector<LoadKey> keys_;
    const ParameterInfoNode* root_ = nullptr;
    Nodes nodes_;
    TempDir dir_;
};

TEST_P(UndeclaredBound, EverySetterThatLeavesAKeyPastALimitItLoweredIsDeclaredOnThatKey) {
    plugin_ = std::make_unique<Plugin>(GetParam());
    keys_ = loadKeys(GetParam());
    ASSERT_FALSE(keys_.empty()) << GetParam();
    applet_ = std::make_unique<StartedApplet>(*plugin_);
    ASSERT_TRUE(applet_->started());
    const std::string start = dir_.file("start.qvh");
    ASSERT_EQ(api().Fg_saveConfig(handle(), start.c_str()), 0);

    // The values of a start: often between a key's limits, where a bound can still rise above.
    const std::vector<double> started = readAll(nodes());
    std::set<std::string> violations;
    size_t tried = 0;
    for (const Push push : kPushes) {
        ASSERT_EQ(api().Fg_loadConfig(handle(), start.c_str()), 0);
        for (size_t at = 0; at < keys_.size(); ++at) {
            const LoadKey& bound = keys_[at];
            Nodes nodes = this->nodes();
            if (!bound.set || nodes[at] == nullptr) continue;
            // Under the key's value at the start and under each of its candidates the others are
            // pushed to their ends; then the key takes each candidate its limits offer there, and
            // the state is put back by sets (a load is slow).
            std::vector<double> froms = {started[at]};
            for (const double value : candidates(*nodes[at]))
                if (std::find(froms.begin(), froms.end(), value) == froms.end()) froms.push_back(value);
            for (const double from : froms) {
                if (std::isnan(from)) continue;
                if (write(*nodes[at], from) != 0) {
                    // The others at their ends may refuse it (two sizes bound each other).
                    setAll(started);
                    if (write(*nodes[at], from) != 0) continue;
                }
                std::vector<double> prepared;
                std::vector<bool> pastBefore(keys_.size());
                const auto prepare = [&] {
                    pushAll(push, at);
                    nodes = this->nodes();
                    prepared = readAll(nodes);
                    for (size_t i = 0; i < keys_.size(); ++i)
                        pastBefore[i] = !std::isnan(prepared[i]) && !holds(*nodes[i], prepared[i]);
                };
                prepare();
                std::vector<double> values = candidates(*nodes[at]);
                for (const double value : froms)
                    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
                for (const double value : values) {
                    if (value == from) continue;
                    ++tried;
                    if (write(*nodes[at], value) != 0) continue;  // a refusal leaves nothing past a limit
                    std::vector<double> now = readAll(nodes);
                    for (size_t i = 0; i < keys_.size(); ++i) {
                        const LoadKey& kept = keys_[i];
                        if (i == at || kept.appliedByAnother || pastBefore[i] || std::isnan(now[i]) ||
                            kept.boundedBy.count(bound.id) != 0 || holds(*nodes[i], now[i]))
                            continue;
                        std::ostringstream line;
                        line << kept.name << " kept past a limit " << bound.name << " lowered (" << bound.name << "="
                             << value << " after " << from << ", " << kept.name << "=" << now[i] << ", limits "
                             << limitsText(*nodes[i]) << "; the other keys pushed to their " << nameOf(push) << ")";
                        violations.insert(line.str());
                    }
                    // Back: the key first, then what its setter moved; else pushed again.
                    write(*nodes[at], prepared[at]);
                    bool back = false;
                    for (int round = 0; round < 3 && !back; ++round) {
                        now = readAll(nodes);
                        back = std::equal(now.begin(), now.end(), prepared.begin(), same);
                        for (size_t i = 0; i < keys_.size() && !back; ++i)
                            if (!same(now[i], prepared[i]) && !std::isnan(prepared[i])) write(*nodes[i], prepared[i]);
                    }
                    if (!back) prepare();
                }
            }
        }
    }
    EXPECT_GT(tried, 100u) << GetParam() << ": too few values of keys a load sets were tried";
    std::string all;
    for (const std::string& line : violations) all += "\n  " + line;
    EXPECT_TRUE(violations.empty()) << GetParam() << ": a setter lowers a loaded key's limit without a declared bound:"
                                    << all;
}

INSTANTIATE_TEST_SUITE_P(Deliverables, UndeclaredBound, ::testing::Values("Tovika", "Korvid"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace veko::test::undeclared_bound
