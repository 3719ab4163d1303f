// Helpers of the parameter tests: a design whose registers, events and runtime answers
// the test chooses.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "parameters/SdkTableBuild.h"
#include "services/ConfigStore.h"
#include "variants/VariantDescriptor.h"

namespace veko::testing {

// The settings store of an applet object, loaded from text.
inline std::unique_ptr<ConfigStore> settingsFrom(const std::string& text) {
    auto store = std::make_unique<ConfigStore>(true, false);
    store->setCaseSensitive(true);
    std::istringstream in(text);
    store->loadStream(in, true, true);
    return store;
}

struct FakeRegister {
    const char* name;  // null: a register without a name
    int32_t address;
};

struct FakeEvent {
    const char* name;
    int32_t kind = 1;
};

// A design the test lays out; counts how often each event index is fetched.
struct FakeDesign {
    std::vector<FakeRegister> registers;
    int32_t registerCountOverride = -1000;  // used instead of registers.size() when set
    std::map<uint32_t, FakeEvent> events;   // index -> event; absent indices have no record
    std::map<std::string, int32_t> runtimeIds;
    const ParameterInfoNode* tree = nullptr;
    mutable std::map<uint32_t, int> eventFetches;
    mutable int registerCalls = 0;

    parameters::DesignSources sources() const {
        parameters::DesignSources s;
        s.registerCount = [this] {
            ++registerCalls;
            return registerCountOverride != -1000 ? registerCountOverride : static_cast<int32_t>(registers.size());
        };
        s.registerName = [this](uint32_t number) {
            ++registerCalls;
            return number >= 1 && number <= registers.size() ? registers[number - 1].name : nullptr;
        };
        s.registerAddress = [this](const char* name) {
            ++registerCalls;
            for (const auto& r : registers)
                if (r.name != nullptr && std::string(r.name) == name) return r.address;
            return 0;
        };
        s.designEvent = [this](uint32_t index) -> const RavenaDesignEvent* {
            ++eventFetches[index];
            auto it = events.find(index);
            if (it == events.end()) return nullptr;
            auto& record = records_[index];
            record = RavenaDesignEvent{};
            record.name = it->second.name;
            record.kind = it->second.kind;
            return &record;
        };
        s.runtimeIdByName = [this](const char* name) {
            auto it = runtimeIds.find(name);
            return it == runtimeIds.end() ? 0 : it->second;
        };
        s.runtimeTree = [this] { return tree; };
        return s;
    }

private:
    mutable std::map<uint32_t, RavenaDesignEvent> records_;
};

// Collects the level-4 lines of a build.
struct LogSink {
    std::vector<std::string> lines;
    parameters::LogLine line() {
        return [this](const std::string& message) { lines.push_back(message); };
    }
};

}  // namespace veko::testing
