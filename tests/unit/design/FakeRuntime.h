// A runtime seen through the design layer's binding: names with ids, seeded values,
// a journal of every typed access, failure injection per id, and the log lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "design/DesignRuntime.h"

namespace veko::design::testing {

class FakeRuntime : public DesignRuntime {
public:
    struct Access {
        bool write;
        int32_t id;
        const void* value;
        uint32_t port;
        int32_t type;
    };

    // Every name is known unless listed here; ids count from 1 in lookup order.
    std::map<std::string, int32_t> answers;  // name -> forced answer
    bool resolveAll = true;
    std::map<std::string, std::string> texts;  // name -> text read with type 6
    std::map<int32_t, int32_t> failures;       // id -> result of any access
    bool warnings = true;

    mutable std::vector<std::string> lookups;
    mutable std::vector<Access> journal;
    mutable std::vector<std::string> warned;
    mutable int32_t warningQueries = 0;

    int32_t parameterIdByName(const char* name) const override {
        lookups.emplace_back(name);
        if (auto it = answers.find(name); it != answers.end()) return it->second;
        if (!resolveAll && !texts.contains(name)) return 0;
        return idOf(name);
    }
    int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const override {
        journal.push_back({true, id, value, port, type});
        return failureOf(id);
    }
    int32_t getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) const override {
        journal.push_back({false, id, value, port, type});
        if (const int32_t failure = failureOf(id); failure != 0) return failure;
        if (type == 6) {
            auto name = nameOf(id);
            auto text = texts.find(name);
            if (text == texts.end()) return -2070;  // a name the design lacks
            std::memcpy(value, text->second.c_str(), text->second.size() + 1);
        }
        return 0;
    }
    bool warningEnabled() const override {
        ++warningQueries;
        return warnings;
    }
    void warn(std::string_view message) const override { warned.emplace_back(message); }

    // The id a name gets (stable per fake).
    int32_t idOf(const std::string& name) const {
        auto [it, added] = ids_.try_emplace(name, static_cast<int32_t>(ids_.size()) + 1);
        return it->second;
    }
    std::string nameOf(int32_t id) const {
        for (const auto& [name, value] : ids_)
            if (value == id) return name;
        return {};
    }

private:
    int32_t failureOf(int32_t id) const {
        auto it = failures.find(id);
        return it == failures.end() ? 0 : it->second;
    }
    mutable std::map<std::string, int32_t> ids_;
};

}  // namespace veko::design::testing
