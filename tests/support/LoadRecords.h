// What a load says, read back through the record header, and what it must say of a section a
// failure ended: the failure, and a refusal of each value of that section the file would change.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/ParameterFixture.h"
#include "veko/fg_value_record.h"

namespace veko::test {

// The level-2 records of the plug-ins, read back by the header's parser.
class LoadRecords {
public:
    void clear() { log_.clear(); }
    std::vector<record::ValueRecord> all() const {
        std::vector<record::ValueRecord> found;
        for (const std::string& line : loggedLines(lumivrel_, 2))
            if (std::optional<record::ValueRecord> r = record::parse(line)) found.push_back(*r);
        return found;
    }
    // Each record as the header formats it, in order.
    std::vector<std::string> formatted() const {
        std::vector<std::string> lines;
        for (const record::ValueRecord& r : all()) lines.push_back(record::format(r));
        return lines;
    }
    std::string shown() const {
        std::string text;
        for (const std::string& line : loggedLines(lumivrel_, 2)) text += "\n  " + line;
        return text;
    }

private:
    Dispatcher log_;  // opens the plug-ins' loggers
    Library lumivrel_{std::string(VEKO_BIN_DIR) + "/liblumivrel.so"};
};

// The key lines of each port section of a file, values as a load reads them: port -> key -> value.
inline std::map<int32_t, std::map<std::string, std::string>> portSections(const std::string& text) {
    std::map<int32_t, std::map<std::string, std::string>> found;
    std::istringstream lines(text);
    int32_t port = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[Port ", 0) == 0 && line.size() > 6) port = line[6] - 'A';
        const size_t equals = line.find('=');
        if (port >= 0 && equals != std::string::npos && equals > 0)
            found[port][line.substr(0, equals)] = record::lineValue(std::string_view(line).substr(equals + 1));
    }
    return found;
}

// The text with the section of `port` as `from` has it.
inline std::string withSectionOf(std::string text, const std::string& from, int32_t port) {
    const auto span = [port](const std::string& t) {
        const size_t begin = t.find(record::portSection(port));
        const size_t end = begin == std::string::npos ? begin : t.find("\n[", begin);
        return std::pair{begin, end == std::string::npos ? t.size() : end};
    };
    const auto [begin, end] = span(text);
    const auto [fromBegin, fromEnd] = span(from);
    if (begin == std::string::npos || fromBegin == std::string::npos) return text;
    return text.replace(begin, end - begin, from, fromBegin, fromEnd - fromBegin);
}

// Two values of a file as the getters read them: as numbers where both are.
inline bool sameValue(std::string_view a, std::string_view b) {
    const auto number = [](std::string_view text, double& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    double x = 0, y = 0;
    return number(a, x) && number(b, y) ? x == y : a == b;
}

// What a load says of a section of `file` that `failure` ended, on an object whose own save
// before the load was `before`: the failure and a refusal of each value the file would change,
// but the value of the key whose step the failure ended, which its record says.
inline std::vector<record::ValueRecord> failedSection(const std::string& file, const std::string& before,
                                                     const record::ValueRecord& failure) {
    std::vector<record::ValueRecord> said{failure};
    const auto held = portSections(before)[failure.port];
    const auto read = portSections(file)[failure.port];
    for (const auto& [key, value] : read) {
        const auto was = held.find(key);
        if (was == held.end() || sameValue(was->second, value)) continue;
        if (failure.kind != record::Kind::Unrestored && key == failure.key) continue;
        said.push_back({.kind = record::Kind::Refused, .key = key, .port = failure.port, .value = value});
    }
    return said;
}

// Records as the oracle compares them, sorted: a refusal by its key, section and file value (its
// code is the setter's where a pass refused it before the failure), every other record whole.
inline std::vector<std::string> shapes(const std::vector<record::ValueRecord>& records) {
    std::vector<std::string> shaped;
    for (const record::ValueRecord& r : records)
        shaped.push_back(r.kind != record::Kind::Refused
                             ? record::format(r)
                             : "refused " + r.key + "=\"" + r.value + "\" in " + record::portSection(r.port));
    std::sort(shaped.begin(), shaped.end());
    return shaped;
}

inline std::string linesShown(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

}  // namespace veko::test
