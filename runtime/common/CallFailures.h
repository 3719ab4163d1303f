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

    // Counts the call against every rule of its function, so that rules added together keep
    // their own counts; true with *code when one fires (the earliest added wins). A counted
    // rule that reaches its nth call is used up, even when an earlier rule decided the code.
    bool take(const char* function, int32_t* code) {
        bool fired = false;
        for (auto it = rules_.begin(); it != rules_.end();) {
            if (it->function != "*" && it->function != function) {
                ++it;
                continue;
            }
            const bool fires = it->nth == 0 || ++it->seen == it->nth;
            if (fires && !fired) {
                *code = it->code;
                fired = true;
            }
            it = fires && it->nth != 0 ? rules_.erase(it) : it + 1;
        }
        return fired;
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
