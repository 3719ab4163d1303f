// What a started plug-in holds, to tell a load from a clean one: its saved file, what each
// numeric getter answers and the design parameters its runtime was written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/AppletHost.h"
#include "support/ConfigText.h"
#include "support/InfoNodes.h"
#include "support/ParameterFixture.h"
#include "tornel5.h"

namespace veko::test {

class HeldStates {
public:
    // A getter's status and the 8 bytes it leaves (a 32-bit answer keeps the upper half as it was).
    using Answer = std::pair<int32_t, std::array<unsigned char, 8>>;
    struct State {
        std::string file;
        std::vector<Answer> getters;
    };
    using Design = std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, std::string>>;  // (id, port) -> type, name
    struct Getter {
        int32_t id;
        int32_t port;
        std::string name;
    };
    // `path`: where a state's file is saved.
    HeldStates(const AppletExports& api, const Runtime& runtime, std::string path)
        : api_(api), runtime_(runtime), path_(std::move(path)),
          get_(runtimeControl<Fg_getParameterWithType_t>("Fg_getParameterWithType")) {}

    // Takes the numeric getters of every port of `applet`; answers its port count.
    int32_t gatherGetters(void* applet) {
        int32_t ports = 1;
        api_.Fg_getParameterWithType(applet, TORNEL5_ID_NR_OF_PROCESSES, &ports, 0, FG_VALUE_TYPE_INT32);
        const int32_t count = api_.Fg_getNrOfParameter(applet);
        for (int32_t port = 0; port < ports; ++port) {
            const auto nodes = nodesById(api_.Fg_getParameterInfo(applet, port));
            for (int32_t i = 0; i < count; ++i) {
                const auto found = nodes.find(api_.Fg_getParameterId(applet, i));
                if (found != nodes.end() && numeric(*found->second))
                    getters_.push_back({found->first, port, api_.Fg_getParameterName(applet, i)});
            }
        }
        return ports;
    }
    const std::vector<Getter>& getters() const { return getters_; }

    State of(void* applet) const {
        State state;
        EXPECT_EQ(api_.Fg_saveConfig(applet, path_.c_str()), 0);
        state.file = readFile(path_);
        for (const Getter& getter : getters_) {
            std::array<unsigned char, 8> bytes;
            bytes.fill(0xA5);
            const int32_t status =
                api_.Fg_getParameterWithType(applet, getter.id, bytes.data(), getter.port, FG_VALUE_TYPE_INT32);
            state.getters.emplace_back(status, bytes);
        }
        return state;
    }

    // The design parameters `handle` wrote from journal entry `from` on. Tables are compared
    // through the settings they are computed from.
    Design designWrites(void* handle, uint32_t from) const {
        Design written;
        for (uint32_t i = from; i < runtime_.journalSize(); ++i) {
            const T5SimCall call = runtime_.entry(i);
            if (call.handle != handle || call.result != 0 ||
                std::strcmp(call.function, "Fg_setParameterWithType") != 0 || call.type == FG_VALUE_TYPE_ARRAY_BLOCK ||
                call.type == FG_VALUE_TYPE_ARRAY_ELEMENT || call.type == FG_VALUE_TYPE_STRING ||
                call.type == FG_VALUE_TYPE_HANDED_OUT_STRING)
                continue;
            written[{call.id, call.port}] = {call.type, call.name != nullptr ? call.name : ""};
        }
        return written;
    }

    // A getter's answer as a number: a double where it filled all 8 bytes.
    static std::string shown(const Answer& answer) {
        const auto& bytes = answer.second;
        std::ostringstream text;
        if (std::all_of(bytes.begin() + 4, bytes.end(), [](unsigned char b) { return b == 0xA5; })) {
            int32_t integer = 0;
            std::memcpy(&integer, bytes.data(), sizeof integer);
            text << integer;
        } else {
            double real = 0;
            std::memcpy(&real, bytes.data(), sizeof real);
            text << real;
        }
        text << " (" << answer.first << ")";
        return text.str();
    }

    // How a start loaded since journal entry `from` differs from a clean load (what it left, what
    // its start and load wrote, its runtime): its saved file, its getters and every design
    // parameter either start wrote; "" when in nothing.
    std::string fromClean(const State& clean, const Design& cleanDesign, void* cleanRuntime, void* applet,
                          void* runtimeHandle, uint32_t from) const {
        std::ostringstream text;
        const State now = of(applet);
        if (now.file != clean.file) text << "\n the saved file:" << difference(clean.file, now.file);
        for (size_t i = 0; i < getters_.size(); ++i)
            if (now.getters[i] != clean.getters[i])
                text << "\n getter " << getters_[i].name << " on port " << getters_[i].port << ": "
                     << shown(clean.getters[i]) << " -> " << shown(now.getters[i]);
        Design written = designWrites(runtimeHandle, from);
        written.insert(cleanDesign.begin(), cleanDesign.end());
        for (const auto& [where, entry] : written) {
            const auto [id, port] = where;
            uint64_t a = 0, b = 0;
            const int32_t aStatus = get_(cleanRuntime, id, &a, static_cast<uint32_t>(port), entry.first);
            const int32_t bStatus = get_(runtimeHandle, id, &b, static_cast<uint32_t>(port), entry.first);
            if (aStatus != bStatus || a != b)
                text << "\n design " << entry.second << " on port " << port << ": " << a << " (" << aStatus << ") -> "
                     << b << " (" << bStatus << ")";
        }
        return text.str();
    }

private:
    const AppletExports& api_;
    const Runtime& runtime_;
    std::string path_;
    Fg_getParameterWithType_t get_;
    std::vector<Getter> getters_;
};

}  // namespace veko::test
