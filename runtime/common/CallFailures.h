// Failure injection by call, shared by the stand-ins' control interfaces: the nth call of a
// function ("*": of any function) from the moment the rule is added fails with a code;
// nth 0 makes every call fail. Callers hold their library's lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vsim {

class CallFailures {
public:
    void add(const char* function, uint32_t nth, int32_t code) { rules_.push_back({function, nth, 0, code}); }
    void clear() { rules_.clear(); }

    // Counts the call against the rules; true with *code when one of them fires.
    bool take(const char* function, int32_t* code) {
        for (auto it = rules_.begin(); it != rules_.end(); ++it) {
            if (it->function != "*" && it->function != function) continue;
            if (it->nth != 0 && ++it->seen != it->nth) continue;
            *code = it->code;
            if (it->nth != 0) rules_.erase(it);
            return true;
        }
        return false;
    }

private:
    struct Rule {
        std::string function;
        uint32_t nth;
        uint32_t seen;
        int32_t code;
    };
    std::vector<Rule> rules_;
};

}  // namespace vsim
