// A port put back to its mark is as it was: after random sets from the start, a mark of one port,
// random sets after it (refused ones among them, lookup-table entries and texts, board-wide keys
// through other ports), a put-back and a release, every getter of the port, every published field
// of its description, its lookup tables, the runtime values its setters write and every design
// value the runtime holds are as at the mark. A mark taken before the trees are built is checked
// too: the description is then compared with a twin object that took the same sets and built them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "applet/FgZoWrapperImpl.h"
#include "handlers/PortMark.h"
#include "integration/design/bound/BoundObject.h"
#include "parameters/AllowedValues.h"
#include "parameters/SdkParameters.h"
#include "support/AppletHost.h"
#include "support/Sanitizers.h"

namespace veko::test::port_mark_tests {
namespace {

using handlers::ParameterRow;
using handlers::TableEntry;
using handlers::ValueForm;

// One thing read: its status and value as text, and the elements of a table.
struct Reading {
    std::string text;
    std::vector<uint64_t> elements;
    bool operator==(const Reading&) const = default;
};
using State = std::map<std::string, Reading>;

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string answer(int32_t status, const std::string& value) {
    return status == 0 ? value : "refused " + std::to_string(status);
}

// Every getter of the port in its row's form; the tables whole.
void readGetters(FgZoWrapperImpl& object, const handlers::CameraContext& context, int32_t port, State& state) {
    for (const TableEntry& entry : context.table.entries()) {
        if (entry.id == parameters::kParamDescrId) continue;  // reads its buffer as a name
        const auto get = [&](void* value, int32_t type) {
            return object.getParameterWithType(entry.id, value, static_cast<uint32_t>(port), type);
        };
        Reading& reading = state[std::string("getter ") + entry.name];
        if (entry.row->form == ValueForm::Text) {
            char* text = nullptr;
            const int32_t status = get(&text, FG_VALUE_TYPE_HANDED_OUT_STRING);
            reading.text = answer(status, status == 0 && text != nullptr ? "'" + std::string(text) + "'" : "");
            if (status == 0)
                object.freeParameterStringWithType(entry.id, text, static_cast<uint32_t>(port),
                                                   FG_VALUE_TYPE_HANDED_OUT_STRING);
            continue;
        }
        if (entry.row->form == ValueForm::LutRecord) {
            std::vector<uint32_t> values(context.variant.lut.entries);
            ArrayBlockRecord block{FG_VALUE_TYPE_UINT32, 0, static_cast<uint32_t>(values.size()), 0, values.data()};
            reading.text = answer(get(&block, FG_VALUE_TYPE_ARRAY_BLOCK), "table");
            reading.elements.assign(values.begin(), values.end());
            continue;
        }
        // Room for the largest record a number's getter reads (a 64-bit element, at index 0).
        uint64_t words[2] = {};
        const int32_t type = entry.row->form == ValueForm::Int32    ? FG_VALUE_TYPE_INT32
                             : entry.row->form == ValueForm::Double ? FG_VALUE_TYPE_DOUBLE
                                                                    : FG_VALUE_TYPE_UINT64;
        const int32_t status = get(words, type);
        int32_t integer = 0;
        double real = 0.0;
        std::memcpy(&integer, words, sizeof integer);
        std::memcpy(&real, words, sizeof real);
        reading.text = answer(status, type == FG_VALUE_TYPE_INT32    ? std::to_string(integer)
                                      : type == FG_VALUE_TYPE_DOUBLE ? number(real)
                                                                     : std::to_string(words[0]));
        reading.elements.assign(std::begin(words), std::end(words));
    }
    // What the setters give the runtime's own parameters of the port.
    const auto runtimeGet = object.getRuntimeFunctionTable().get<Fg_getParameterWithType_t>(
        RuntimeFunctionTable::GetParameterWithType);
    for (const TableEntry& entry : context.table.entries())
        if (entry.row->apply == handlers::Apply::RuntimeParameter) {
            int64_t value = 0;
            const int32_t status = runtimeGet(object.getRuntimeHandle(), entry.row->runtimeId, &value,
                                              static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_INT64);
            state[std::string("runtime ") + entry.name].text = answer(status, std::to_string(value));
        }
}

// The published fields of every node of the port's tree, in tree order.
void readNodes(const FgZoWrapperImpl& object, int32_t port, State& state) {
    const ParameterInfoRegistry& registry = *object.getParameterInfoRegistry();
    const auto lock = registry.readLock();
    std::vector<const ParameterInfoNode*> pending;
    for (const ParameterInfoNode* root = registry.rootNode(port); root != nullptr; root = root->next)
        pending.insert(pending.begin(), root);
    for (size_t visited = 0; !pending.empty(); ++visited) {
        const ParameterInfoNode& node = *pending.back();
        pending.pop_back();
        if (node.type == PARAMETER_INFO_CATEGORY) {
            for (int32_t i = node.u.category.childCount; i-- > 0;)
                if (node.u.category.children[i] != nullptr) pending.push_back(node.u.category.children[i]);
            continue;
        }
        std::string text = "access " + std::to_string(node.access);
        switch (node.type) {
            case PARAMETER_INFO_INT:
            case PARAMETER_INFO_SIGNED_INT:
                text += ", minimum " + std::to_string(node.u.integer.minimum) + ", maximum " +
                        std::to_string(node.u.integer.maximum) + ", step " + std::to_string(node.u.integer.increment);
                break;
            case PARAMETER_INFO_DOUBLE:
                text += ", minimum " + number(node.u.floating.minimum) + ", maximum " +
                        number(node.u.floating.maximum) + ", step " + number(node.u.floating.increment);
                break;
            case PARAMETER_INFO_UINT64:
            case PARAMETER_INFO_TRIPLE64:
                text += ", " + std::to_string(node.u.integer64.minimum) + ", " + std::to_string(node.u.integer64.maximum) +
                        ", " + std::to_string(node.u.integer64.increment);
                break;
            case PARAMETER_INFO_INT_ARRAY:
            case PARAMETER_INFO_INT_ARRAY_ALT:
                text += ", minimum " + std::to_string(node.u.intArray.minimum) + ", maximum " +
                        std::to_string(node.u.intArray.maximum) + ", elements " +
                        std::to_string(node.u.intArray.elementCount);
                break;
            case PARAMETER_INFO_ENUM:
                text += ", entries";
                for (int32_t i = 0; i < node.u.enumeration.entryCount; ++i)
                    text += " " + std::to_string(node.u.enumeration.entryValues[i]);
                break;
            default: break;
        }
        const char* name = node.sdkName != nullptr ? node.sdkName : node.name != nullptr ? node.name : "";
        state["node " + std::to_string(visited) + " " + name].text = text;
    }
}

// Every design parameter the runtime holds for the object, read as the runtime's tree types it.
void readDesign(const FgZoWrapperImpl& object, State& state) {
    const RuntimeFunctionTable& functions = object.getRuntimeFunctionTable();
    const auto tree = functions.get<Fg_getParameterInfo_t>(RuntimeFunctionTable::ParameterInfo);
    const auto get = functions.get<Fg_getParameterWithType_t>(RuntimeFunctionTable::GetParameterWithType);
    const auto release =
        functions.get<Fg_freeParameterStringWithType_t>(RuntimeFunctionTable::FreeParameterStringWithType);
    void* handle = object.getRuntimeHandle();
    std::vector<const ParameterInfoNode*> pending;
    for (const ParameterInfoNode* root = tree(handle, 0); root != nullptr; root = root->next) pending.push_back(root);
    while (!pending.empty()) {
        const ParameterInfoNode& node = *pending.back();
        pending.pop_back();
        if (node.type == PARAMETER_INFO_CATEGORY) {
            for (int32_t i = 0; i < node.u.category.childCount; ++i) pending.push_back(node.u.category.children[i]);
            continue;
        }
        Reading& reading = state[std::string("design ") + node.sdkName];
        switch (node.type) {
            case PARAMETER_INFO_STRING: {
                char* text = nullptr;
                const int32_t status = get(handle, node.id, &text, 0, FG_VALUE_TYPE_HANDED_OUT_STRING);
                reading.text = answer(status, status == 0 ? "'" + std::string(text) + "'" : "");
                if (status == 0) release(handle, node.id, text, 0, FG_VALUE_TYPE_HANDED_OUT_STRING);
                break;
            }
            case PARAMETER_INFO_INT_ARRAY:
            case PARAMETER_INFO_INT_ARRAY_ALT: {
                reading.elements.assign(static_cast<size_t>(node.u.intArray.elementCount), 0);
                ArrayBlockRecord block{FG_VALUE_TYPE_UINT64, 0, static_cast<uint32_t>(reading.elements.size()), 0,
                                       reading.elements.data()};
                reading.text = answer(get(handle, node.id, &block, 0, FG_VALUE_TYPE_ARRAY_BLOCK), "table");
                break;
            }
            case PARAMETER_INFO_DOUBLE: {
                double value = 0.0;
                const int32_t status = get(handle, node.id, &value, 0, FG_VALUE_TYPE_DOUBLE);
                reading.text = answer(status, number(value));
                break;
            }
            default: {
                const bool wide = node.type == PARAMETER_INFO_UINT64 || node.type == PARAMETER_INFO_TRIPLE64;
                uint64_t value = 0;
                const int32_t status =
                    get(handle, node.id, &value, 0, wide ? FG_VALUE_TYPE_UINT64 : FG_VALUE_TYPE_UINT32);
                reading.text = answer(status, std::to_string(value));
                break;
            }
        }
    }
}

// Where two states differ, a line each (the first element of a table that differs).
std::string differences(const State& mark, const State& after) {
    std::string text;
    size_t count = 0;
    for (const auto& [key, before] : mark) {
        const auto found = after.find(key);
        const Reading now = found != after.end() ? found->second : Reading{"missing", {}};
        if (now == before) continue;
        if (++count > 12) continue;
        text += "\n  " + key + ": ";
        if (now.text != before.text || now.elements.size() != before.elements.size()) {
            text += before.text + " at the mark, " + now.text + " after the put-back";
            continue;
        }
        const auto [at, other] = std::mismatch(before.elements.begin(), before.elements.end(), now.elements.begin());
        text += "element " + std::to_string(at - before.elements.begin()) + " " + std::to_string(*at) +
                " at the mark, " + std::to_string(*other) + " after the put-back";
    }
    if (count > 12) text += "\n  and " + std::to_string(count - 12) + " more";
    return text;
}

// A value for a set, in the form the row reads.
struct Drawn {
    int32_t type = FG_VALUE_TYPE_INT32;
    int32_t integer = 0;
    double real = 0.0;
    uint64_t wide = 0;
    std::string text;
    ArrayElementRecord element{};
    ArrayBlockRecord block{};
    std::vector<uint32_t> values;

    const void* pointer() {
        switch (type) {
            case FG_VALUE_TYPE_DOUBLE: return &real;
            case FG_VALUE_TYPE_UINT64: return &wide;
            case FG_VALUE_TYPE_STRING: return text.c_str();
            case FG_VALUE_TYPE_ARRAY_ELEMENT: return &element;
            case FG_VALUE_TYPE_ARRAY_BLOCK:
                block.values = values.data();
                return &block;
            default: return &integer;
        }
    }
    std::string describe() const {
        switch (type) {
            case FG_VALUE_TYPE_DOUBLE: return number(real);
            case FG_VALUE_TYPE_UINT64: return std::to_string(wide);
            case FG_VALUE_TYPE_STRING: return "'" + text + "'";
            case FG_VALUE_TYPE_ARRAY_ELEMENT:
                return "[" + std::to_string(element.index) + "]=" + std::to_string(element.value);
            case FG_VALUE_TYPE_ARRAY_BLOCK:
                return "[" + std::to_string(block.startIndex) + ", " + std::to_string(block.count) + " entries]";
            default: return std::to_string(integer);
        }
    }
};

// Random picks around published limits: the limits themselves, inside them, and just outside.
class Draw {
public:
    Draw(uint32_t seed, std::vector<std::string> texts) : random_(seed), texts_(std::move(texts)) {}

    int32_t below(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(random_); }

    int64_t integer(int64_t lo, int64_t hi, int64_t step) {
        step = std::max<int64_t>(step, 1);
        switch (below(8)) {
            case 0: return lo;
            case 1: return hi;
            case 2: return lo - 1;
            case 3: return hi + 1;
            case 4: return lo + step / 2;  // off the step where there is one
            default: {
                const int64_t drawn = std::uniform_int_distribution<int64_t>(lo, std::max(lo, hi))(random_);
                return lo + (drawn - lo) / step * step;
            }
        }
    }

    double real(double lo, double hi) {
        const double top = std::min(hi, lo + 1e6);  // a far bound stands for none
        switch (below(7)) {
            case 0: return lo;
            case 1: return hi;
            case 2: return lo - 1.0;
            case 3: return top + std::max(1.0, std::fabs(top) * 0.01);
            case 4: return std::numeric_limits<double>::quiet_NaN();
            default: return std::uniform_real_distribution<double>(lo, std::max(lo, top))(random_);
        }
    }

    // A value for the row on a port, from the node the port publishes for it where there is one.
    Drawn value(const ParameterRow& row, const ParameterInfoNode* node, const handlers::CameraContext& context) {
        Drawn drawn;
        switch (row.form) {
            case ValueForm::Double: {
                drawn.type = FG_VALUE_TYPE_DOUBLE;
                const bool published = node != nullptr && node->type == PARAMETER_INFO_DOUBLE;
                drawn.real = published ? real(node->u.floating.minimum, node->u.floating.maximum)
                                       : real(row.realMinimum, row.realMaximum);
                return drawn;
            }
            case ValueForm::UInt64: {
                drawn.type = FG_VALUE_TYPE_UINT64;
                const uint64_t top = node != nullptr && node->type == PARAMETER_INFO_UINT64 ? node->u.integer64.maximum
                                                                                            : (uint64_t{1} << 57) - 1;
                drawn.wide = below(4) == 0 ? top + 1 : std::uniform_int_distribution<uint64_t>(0, top)(random_);
                return drawn;
            }
            case ValueForm::Text:
                drawn.type = FG_VALUE_TYPE_STRING;
                drawn.text = texts_[static_cast<size_t>(below(static_cast<int32_t>(texts_.size())))];
                return drawn;
            case ValueForm::LutRecord: return table(context.variant.lut);
            default: break;
        }
        drawn.type = below(2) == 0 ? FG_VALUE_TYPE_INT32 : FG_VALUE_TYPE_UINT32;
        if (node != nullptr && node->type == PARAMETER_INFO_ENUM && node->u.enumeration.entryCount > 0) {
            const int32_t count = node->u.enumeration.entryCount;
            const int32_t* values = node->u.enumeration.entryValues;
            drawn.integer = below(6) == 0 ? *std::max_element(values, values + count) + 1 : values[below(count)];
        } else if (node != nullptr && node->type == PARAMETER_INFO_INT) {  // published unsigned
            drawn.integer = static_cast<int32_t>(integer(static_cast<uint32_t>(node->u.integer.minimum),
                                                         static_cast<uint32_t>(node->u.integer.maximum),
                                                         node->u.integer.increment));
        } else if (node != nullptr && node->type == PARAMETER_INFO_SIGNED_INT) {
            drawn.integer = static_cast<int32_t>(
                integer(node->u.integer.minimum, node->u.integer.maximum, node->u.integer.increment));
        } else if (row.check == handlers::Check::Range) {
            drawn.integer = static_cast<int32_t>(integer(row.minimum, row.maximum, 1));
        } else if (row.check == handlers::Check::Allowed) {
            const auto allowed = parameters::allowedValues(row.allowed, context.variant, context.camera.index);
            drawn.integer = allowed.empty() || below(6) == 0 ? 99 : allowed[static_cast<size_t>(below(
                                                                         static_cast<int32_t>(allowed.size())))].value;
        } else {
            drawn.integer = below(5);
        }
        return drawn;
    }

private:
    // One entry or a block of a table; now and then past its end or above its largest value.
    Drawn table(const LutGeometry& lut) {
        Drawn drawn;
        const auto entry = [&] {
            return std::uniform_int_distribution<uint32_t>(0, lut.maxValue + (below(10) == 0 ? 1 : 0))(random_);
        };
        const uint32_t end = lut.entries + (below(10) == 0 ? 1 : 0);
        if (below(2) == 0) {
            drawn.type = FG_VALUE_TYPE_ARRAY_ELEMENT;
            drawn.element = {entry(), std::uniform_int_distribution<uint32_t>(0, end - 1)(random_)};
            return drawn;
        }
        drawn.type = FG_VALUE_TYPE_ARRAY_BLOCK;
        const uint32_t count = std::uniform_int_distribution<uint32_t>(1, 64)(random_);
        const uint32_t start = std::uniform_int_distribution<uint32_t>(0, end - std::min(end, count))(random_);
        drawn.values.resize(count);
        for (uint32_t& value : drawn.values) value = entry();
        drawn.block = {FG_VALUE_TYPE_UINT32, start, count, 0, nullptr};
        return drawn;
    }

    std::mt19937 random_;
    std::vector<std::string> texts_;
};

// One object with a port to mark. Where the mark comes before the trees are built, a twin takes
// every set up to the mark, builds its trees and publishes the limits and the description at
// the mark; otherwise the object does.
class MarkedPort {
public:
    MarkedPort(const Runtime& runtime, const char* deliverable, bool treesBuilt, int32_t port)
        : runtime_(runtime),
          deliverable_(deliverable),
          bound_(findVariant(deliverable)->id, embeddedImage(deliverable), true),
          twin_(treesBuilt ? nullptr : std::make_unique<BoundObject>(findVariant(deliverable)->id,
                                                                      embeddedImage(deliverable), true)),
          port_(port),
          context_(object().cameraContext(port)) {
        limits().getParameterInfoRoot(0);
    }

    FgZoWrapperImpl& object() { return *bound_.object; }
    FgZoWrapperImpl& limits() { return twin_ ? *twin_->object : object(); }
    int32_t port() const { return port_; }
    const handlers::CameraContext& context() const { return context_; }

    // The published node of a parameter on a port, where the trees are built.
    const ParameterInfoNode* node(int32_t port, int32_t id) {
        const auto ports = limits().parameterInfoNodes.find(port);
        if (ports == limits().parameterInfoNodes.end()) return nullptr;
        const auto found = ports->second.find(id);
        return found != ports->second.end() ? found->second : nullptr;
    }

    // Before the mark the twin takes the set too; after it the set is noted for the report.
    int32_t set(const TableEntry& entry, int32_t port, Drawn& value) {
        const auto apply = [&](FgZoWrapperImpl& target) {
            return target.setParameterWithType(entry.id, value.pointer(), static_cast<uint32_t>(port), value.type);
        };
        const int32_t status = apply(object());
        if (twin_ && !marked_) apply(*twin_->object);
        if (marked_)
            steps_ += "\n  " + std::string(entry.name) + "=" + value.describe() + " on port " + std::to_string(port) +
                      " -> " + std::to_string(status);
        return status;
    }

    void take() {
        readGetters(object(), context_, port_, atMark_);
        readNodes(limits(), port_, atMark_);
        readDesign(object(), atMark_);
        builtAtMark_ = !context_.camera.nodes.empty();
        mark_.take(context_);
        marked_ = true;
    }

    // Puts the port back and releases the mark: what differs from the mark, with what was set
    // after it; empty when nothing does.
    std::string putBack(const std::string& seed) {
        const std::vector<std::string> pulses = pulseRegisters();
        std::vector<handlers::PortMark::Unrestored> unrestored;
        const bool whole = mark_.putBack(context_, unrestored);
        mark_.release(context_);
        State after;
        readGetters(object(), context_, port_, after);
        object().getParameterInfoRoot(port_);  // a mark before the trees: they are built now
        readNodes(object(), port_, after);
        readDesign(object(), after);
        for (const std::string& name : pulses) {
            atMark_.erase("design " + name);
            after.erase("design " + name);
        }
        std::string differing = differences(atMark_, after);
        if (!whole) differing += "\n  the put-back answered " + std::to_string(unrestored.front().failure.code);
        if (differing.empty()) return {};
        return deliverable_ + " " + seed + ", mark on port " + std::to_string(port_) +
               (builtAtMark_ ? "" : " before the trees were built") + ":" + differing + "\n the sets after the mark:" +
               steps_;
    }

private:
    // The design parameters the object wrote only with the pulse value 2: commands, whose
    // registers no mark keeps.
    std::vector<std::string> pulseRegisters() {
        std::map<std::string, bool> pulsesOnly;
        for (uint32_t i = 0; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            if (call.handle != object().getRuntimeHandle() || call.result != 0 ||
                std::strcmp(call.function, "Fg_setParameterWithType") != 0)
                continue;
            uint32_t word = 0;
            if (call.value != nullptr) std::memcpy(&word, call.value, std::min<uint32_t>(call.valueSize, sizeof word));
            bool& pulses = pulsesOnly.emplace(call.name, true).first->second;
            pulses = pulses && call.type == FG_VALUE_TYPE_UINT32 && word == 2;
        }
        std::vector<std::string> registers;
        for (const auto& [name, pulses] : pulsesOnly)
            if (pulses) registers.push_back(name);
        return registers;
    }

    const Runtime& runtime_;
    std::string deliverable_;
    BoundObject bound_;
    std::unique_ptr<BoundObject> twin_;
    int32_t port_;
    handlers::CameraContext context_;
    handlers::PortMark mark_;
    bool marked_ = false;
    bool builtAtMark_ = false;
    State atMark_;
    std::string steps_;
};

struct Case {
    const char* deliverable;
    bool treesBuilt;  // false: the mark is taken before any use of the trees
};

class PortMarkPutBack : public ::testing::TestWithParam<Case> {
protected:
    // One sequence; the differences it leaves ("" none).
    std::string sequence(uint32_t seed, int32_t* taken, int32_t* refused) {
        const Case c = GetParam();
        runtime_.clearJournal();
        const std::string savedTable = dir_.file("table-" + std::to_string(seed) + ".txt");
        Draw draw(seed, {"", savedTable, dir_.file("missing.txt"), dir_.file("no/such/folder/file.txt")});
        const int32_t ports = findVariant(c.deliverable)->cameraProcesses;
        MarkedPort marked(runtime_, c.deliverable, c.treesBuilt, draw.below(ports));
        const int32_t port = marked.port();
        std::vector<const TableEntry*> settable, boardWide;
        for (const TableEntry& entry : marked.context().table.entries()) {
            if (!entry.row->settable) continue;
            settable.push_back(&entry);
            if (entry.row->get == handlers::Get::BoardCell) boardWide.push_back(&entry);
        }
        const auto pick = [&](const std::vector<const TableEntry*>& from) {
            return from[static_cast<size_t>(draw.below(static_cast<int32_t>(from.size())))];
        };
        const auto set = [&](const TableEntry& entry, int32_t on) {
            Drawn value = draw.value(*entry.row, marked.node(on, entry.id), marked.object().cameraContext(on));
            return marked.set(entry, on, value);
        };

        // The sets before the mark, on every port, after a table saved for the custom table to load.
        for (const TableEntry* entry : settable)
            if (entry->id == static_cast<int32_t>(parameters::SdkId::FG_LUT_SAVE_FILE)) {
                Drawn value;
                value.type = FG_VALUE_TYPE_STRING;
                value.text = savedTable;
                marked.set(*entry, port, value);
            }
        for (int32_t n = 0; n < 20; ++n) {
            const TableEntry* entry = pick(settable);
            set(*entry, draw.below(ports));
        }

        marked.take();
        const int32_t length = 10 + draw.below(51);
        for (int32_t n = 0; n < length; ++n) {
            // Mostly the port's own keys; tables and texts often; board-wide keys through other ports.
            const int32_t kind = draw.below(20);
            int32_t on = port;
            const TableEntry* entry = pick(settable);
            if (kind < 3 && ports > 1 && !boardWide.empty()) {
                on = (port + 1 + draw.below(ports - 1)) % ports;
                entry = pick(boardWide);
            } else if (kind < 6) {
                const ValueForm wanted = kind < 5 ? ValueForm::LutRecord : ValueForm::Text;
                std::vector<const TableEntry*> of;
                for (const TableEntry* candidate : settable)
                    if (candidate->row->form == wanted) of.push_back(candidate);
                if (!of.empty()) entry = pick(of);
            }
            (set(*entry, on) == 0 ? *taken : *refused) += 1;
        }
        return marked.putBack("seed " + std::to_string(seed));
    }

    Runtime runtime_;
    TempDir dir_;
};

// Each seed is a start and a random run of sets: the checkers slow them five- to tenfold, and a
// few seeds keep every kind of set under them; Release runs them all.
#if defined(VEKO_TEST_THREAD_CHECKED)
constexpr uint32_t kSeeds = 2;
#elif defined(VEKO_TEST_ADDRESS_CHECKED)
constexpr uint32_t kSeeds = 4;
#else
constexpr uint32_t kSeeds = 8;
#endif

TEST_P(PortMarkPutBack, RandomSetsAfterTheMarkLeaveNothingBehind) {
    int32_t taken = 0, refused = 0, failures = 0;
    for (uint32_t seed = 1; seed <= kSeeds && failures < 2; ++seed) {
        const std::string differing = sequence(seed, &taken, &refused);
        EXPECT_EQ(differing, "");
        failures += differing.empty() ? 0 : 1;
    }
    // The draws reach both answers.
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, PortMarkPutBack,
                         ::testing::Values(Case{"Tovika", true}, Case{"Tovika", false}, Case{"Zumbrel", true},
                                           Case{"Yarrowin", true}, Case{"Korvid", true}, Case{"Korvid", false},
                                           Case{"Fuxley", true}),
                         [](const auto& info) {
                             return std::string(info.param.deliverable) + (info.param.treesBuilt ? "" : "_TreesUnbuilt");
                         });

// Settings that lead a put-back astray: a setter that builds the trees after the mark, and a
// register whose level 2 is no command's pulse, switched to it after the mark or before it.
struct Scenario {
    const char* deliverable;
    bool treesBuilt;
    const char* name;
    std::vector<double> before;  // set in this order before the mark, then the others after it
    std::vector<double> after;
};

TEST(PortMarkScenarios, SettingsAfterTheMarkLeaveNothingBehind) {
    const Scenario scenarios[] = {
        {"Korvid", false, "FG_SHAFTENCODERON", {0}, {1}},
        {"Yarrowin", true, "FG_CAMERASIMULATOR_TRIGGER_MODE", {8}, {0}},
        {"Yarrowin", true, "FG_CAMERASIMULATOR_TRIGGER_MODE", {8, 0}, {8}},
    };
    Runtime runtime;
    for (const Scenario& s : scenarios) {
        runtime.clearJournal();
        MarkedPort marked(runtime, s.deliverable, s.treesBuilt, 0);
        const int32_t id = marked.object().getParameterIdByName(s.name);
        const int32_t entry = marked.context().table.find(id);
        ASSERT_GE(entry, 0) << s.deliverable << " " << s.name;
        const TableEntry& row = marked.context().table.entry(entry);
        const auto set = [&](double number) {
            Drawn value;
            value.type = row.row->form == ValueForm::Double ? FG_VALUE_TYPE_DOUBLE : FG_VALUE_TYPE_INT32;
            value.real = number;
            value.integer = static_cast<int32_t>(number);
            EXPECT_EQ(marked.set(row, 0, value), 0) << s.deliverable << " " << s.name << "=" << number;
        };
        for (double number : s.before) set(number);
        marked.take();
        for (double number : s.after) set(number);
        EXPECT_EQ(marked.putBack("(" + std::string(s.name) + " from its value before the mark)"), "");
    }
}

}  // namespace
}  // namespace veko::test::port_mark_tests
