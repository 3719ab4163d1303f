// Edits of a configuration file's text, as the load tests make them.
#pragma once

#include <sstream>
#include <string>

namespace veko::test {

// The text with the key's first value in `section` replaced.
inline std::string withValue(std::string text, const std::string& key, const std::string& value,
                             const std::string& section = "[Port A]") {
    const size_t at = text.find("\n" + key + "=", text.find(section));
    const size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at - 1, key + "=" + value + ";");
    return text;
}

// The key's first value in `section`.
inline std::string valueIn(const std::string& text, const std::string& key, const std::string& section = "[Port A]") {
    const size_t at = text.find("\n" + key + "=", text.find(section));
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find(';', start) - start);
}

// The lines where two files differ, "" where none does.
inline std::string difference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::ostringstream text;
    for (std::string x, y; std::getline(left, x) && std::getline(right, y);)
        if (x != y) text << "\n  " << x << " -> " << y;
    return text.str();
}

}  // namespace veko::test
