// Reading back what the dispatcher stand-in recorded.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lvsim.h"

namespace veko::testing {

struct LoggedLine {
    uint64_t id = 0;
    uint32_t level = 0;
    std::string text;
    int32_t value = -1;
    void* extra = nullptr;
};

inline std::vector<LoggedLine> loggedLines(uint64_t id) {
    std::vector<LoggedLine> lines;
    for (size_t i = 0; i < lvsim_recordCount(); ++i) {
        LoggedLine line;
        const int32_t length = lvsim_record(i, &line.id, &line.level, nullptr, 0, &line.value, &line.extra);
        if (length < 0 || line.id != id) continue;
        // The first call, with no buffer, only yields the length. The extra byte holds the
        // terminator that the assignment below needs.
        std::vector<char> text(static_cast<size_t>(length) + 1);
        lvsim_record(i, nullptr, nullptr, text.data(), text.size(), nullptr, nullptr);
        line.text = text.data();
        lines.push_back(line);
    }
    return lines;
}

// The head of every line logged by the calling thread.
inline std::string threadPrefix() { return "thread-id=" + std::to_string(static_cast<uint32_t>(gettid())) + "|"; }

// The message behind a well-formed "thread-id=<decimal>|" head, or nothing.
inline std::optional<std::string> messageOf(const std::string& line) {
    const std::string head = "thread-id=";
    if (line.rfind(head, 0) != 0) return std::nullopt;
    size_t at = head.size();
    const size_t digits = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    // At least one digit and the closing bar are required, so "thread-id=|x" and "thread-id=12"
    // both give nothing.
    if (at == digits || at >= line.size() || line[at] != '|') return std::nullopt;
    return line.substr(at + 1);
}

}  // namespace veko::testing
