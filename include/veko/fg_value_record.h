/* The plug-ins' level-2 lines about single values of a configuration file, as records: the
 * value a load refused, a setting that did not reach the board, a setting the board was not
 * put back from, a section the load ended for a cause of its own, a board-wide value another
 * key replaced, a text a save cannot write; and the level-4 lines of what a load did not read
 * (a key it does not know, a second line of a key, a port the plug-in lacks). The plug-ins write each line with
 * veko::record::format and veko::record::parse reads it back; a file's value is quoted, so any
 * text comes back whole. Also what a configuration file's text line can carry, and how its
 * readers take a key line's value and a port's section line. C++17 or newer, header only.
 *
 *     if (std::optional<veko::record::ValueRecord> r = veko::record::parse(line)) ...
 */
#ifndef VEKO_FG_VALUE_RECORD_H
#define VEKO_FG_VALUE_RECORD_H

#ifndef __cplusplus
#error "veko/fg_value_record.h is a C++ header"
#endif

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace veko::record {

enum class Kind {
    Refused,     // a load refused the file's value
    Unreached,   // a load's setting did not reach the board: the runtime kept failing
    Unrestored,  // a load's setting the board was not put back from: the runtime kept failing
    Overridden,  // a board-wide value of a section that another key's value replaced
    Unsaved,     // a save refused: a text holds what a configuration file cannot carry
    Interrupted, // a load's section ended by no runtime failure: out of memory, or a fault of its own
    Skipped,     // level 4: a line or a section a load did not read
};

// Why a load did not read a line (Skipped).
enum class Skip {
    UnknownKey,   // no key of the plug-in's
    OtherFamily,  // a key of the other sensor family
    SecondLine,   // a key's second line in its section: the first stands
    NoSuchPort,   // a section of a port the plug-in lacks (the record has no key)
};

// What ended a section that no runtime failure ended (Interrupted).
enum class Cause {
    OutOfMemory,
    OwnFault,
};

struct ValueRecord {
    Kind kind = Kind::Refused;
    std::string key{};
    int32_t port = 0;
    // Refused, Overridden, Skipped (but NoSuchPort): the file's value as the load read it.
    // Unsaved: the character the file cannot carry, empty when the text is longer than a file
    // carries. Unreached, Unrestored: the runtime export that kept failing (may be empty).
    std::string value{};
    int32_t code = 0;    // Refused: the setter's code; Unreached, Unrestored: the runtime's
    bool apart = false;  // Refused: the setter's writes before its failing one stay on the board
    // Unreached, Unrestored: the design parameter the failing call named (may be empty).
    std::string parameter{};
    // Overridden: the key that replaced the value and its section; empty: the same key of a
    // later section.
    std::string by{};
    int32_t byPort = 0;
    Skip skip = Skip::UnknownKey;     // Skipped
    Cause cause = Cause::OutOfMemory;  // Interrupted
};

// The longest text a configuration file carries.
constexpr size_t kFileTextLimit = size_t{1} << 20;

// The readers of a file end a value at a quote, '=' or ';', and a line at a line break or NUL.
constexpr bool fileCarries(char c) {
    return c != '\'' && c != '=' && c != ';' && c != '\n' && c != '\r' && c != '\0';
}

// The first character of text a configuration file cannot carry, npos when it carries them all.
inline size_t uncarriedAt(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (!fileCarries(text[i])) return i;
    return std::string_view::npos;
}

inline bool fileCarries(std::string_view text) {
    return text.size() <= kFileTextLimit && uncarriedAt(text) == std::string_view::npos;
}

// The value of a key line after its '=', as every reader of a file takes it: the quotes, '='
// and ';' in front skipped, then the run up to the next of them; a run that starts at the
// line's end is empty.
inline std::string_view lineValue(std::string_view rest) {
    const auto delimiter = [](char c) { return c == '=' || c == ';' || c == '\''; };
    size_t start = 0;
    while (start < rest.size() && delimiter(rest[start])) ++start;
    size_t end = start;
    while (end < rest.size() && !delimiter(rest[end])) ++end;
    const std::string_view run = rest.substr(start, end - start);
    if (run.empty() || run.front() == '\r' || run.front() == '\n') return {};
    return run;
}

// The line that opens a port's section of a configuration file, "[Port A]" for port 0; a port
// past 'Z' by its number, as the records name it.
inline std::string portSection(int32_t port) {
    std::string name = "[Port ";
    if (port >= 0 && port < 26) name += static_cast<char>('A' + port);
    else name += std::to_string(port);
    name += ']';
    return name;
}

// Whether a line of a file opens the section of a port, as every reader of a file takes it:
// the section's name stands in the line's text (which ends at a NUL) with no '=' before it,
// where it would be a key's value. A line may hold the names of several sections.
inline bool opensSection(std::string_view line, int32_t port) {
    const size_t at = line.find(portSection(port));
    return at != std::string_view::npos &&
           line.substr(0, at).find_first_of(std::string_view("=\0", 2)) == std::string_view::npos;
}

namespace detail {

constexpr std::string_view kLoad = "configuration load: ";
constexpr std::string_view kSave = "configuration save: ";
constexpr std::string_view kRefused = " refused with ";
constexpr std::string_view kKept = ", the value before the load kept";
constexpr std::string_view kApart = ", the setter's earlier writes stay on the board";
constexpr std::string_view kUnreached = " did not reach the board: the runtime answered ";
constexpr std::string_view kUnrestored = " not put back on the board: the runtime answered ";
constexpr std::string_view kTo = " to ";
constexpr std::string_view kFor = " for ";
constexpr std::string_view kOverridden = " not taken: a later section's value of this board-wide setting replaced it";
constexpr std::string_view kNotTaken = " not taken: ";
constexpr std::string_view kReplaced = " replaced it";
constexpr std::string_view kEnded = " ended its section: the load ";
constexpr std::string_view kNotRead = " not read: ";
constexpr std::string_view kCauses[] = {"ran out of memory", "met a fault of its own"};
constexpr std::string_view kSkips[] = {"no such key", "a key of the other sensor family",
                                       "a second line of this key in its section, the first stands",
                                       "the plug-in has no such port"};
constexpr std::string_view kHolds = " holds ";
constexpr std::string_view kUncarried = ", which a configuration file cannot carry";
constexpr std::string_view kTooLong = " holds a text longer than a configuration file carries";
constexpr std::string_view kHex = "0123456789abcdef";

// In double quotes: a quote and a backslash escaped, a control character as \n, \r, \t or \xHH;
// every other byte as it is.
inline void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The quoted text at the start of rest, consumed; false when it is not one appendQuoted writes.
inline bool takeQuoted(std::string_view& rest, std::string& out) {
    if (rest.empty() || rest.front() != '"') return false;
    out.clear();
    for (size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
            rest.remove_prefix(i + 1);
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == rest.size()) return false;
        switch (rest[i]) {
            case '"':
            case '\\': out += rest[i]; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                if (i + 2 >= rest.size()) return false;
                const size_t high = kHex.find(rest[i + 1]);
                const size_t low = kHex.find(rest[i + 2]);
                if (high == std::string_view::npos || low == std::string_view::npos) return false;
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return false;
}

inline bool take(std::string_view& rest, std::string_view text) {
    if (rest.substr(0, text.size()) != text) return false;
    rest.remove_prefix(text.size());
    return true;
}

// "[Port A]" for port 0, as the file names the section; a port past 'Z' by its number.
inline void appendSection(std::string& out, int32_t port) {
    out += " in ";
    out += portSection(port);
}

// "[Port A]" as portSection writes it.
inline bool takePort(std::string_view& rest, int32_t& port) {
    if (!take(rest, "[Port ")) return false;
    const size_t close = rest.find(']');
    if (close == std::string_view::npos || close == 0) return false;
    const std::string_view name = rest.substr(0, close);
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        port = name[0] - 'A';
    } else {
        const auto result = std::from_chars(name.data(), name.data() + name.size(), port);
        if (result.ec != std::errc() || result.ptr != name.data() + name.size() || (port >= 0 && port < 26))
            return false;
    }
    rest.remove_prefix(close + 1);
    return true;
}

inline bool takeSection(std::string_view& rest, int32_t& port) { return take(rest, " in ") && takePort(rest, port); }

// The rest whole as a code.
inline bool takeCode(std::string_view rest, int32_t& code) {
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    return result.ec == std::errc() && result.ptr == rest.data() + rest.size() && !rest.empty();
}

// A key runs up to its '=' or the blank before " in [".
inline bool takeKey(std::string_view& rest, std::string& key) {
    const size_t end = rest.find_first_of("= ");
    if (end == 0 || end == std::string_view::npos) return false;
    key = rest.substr(0, end);
    rest.remove_prefix(end);
    return true;
}

}  // namespace detail

// The line of a record, without the logger's "thread-id=N|" in front.
inline std::string format(const ValueRecord& r) {
    using namespace detail;
    std::string line(r.kind == Kind::Unsaved ? kSave : kLoad);
    const bool section = r.kind == Kind::Skipped && r.skip == Skip::NoSuchPort;
    line += r.key;
    if (r.kind == Kind::Refused || r.kind == Kind::Overridden || (r.kind == Kind::Skipped && !section)) {
        line += '=';
        appendQuoted(line, r.value);
    }
    if (section) line += portSection(r.port);
    else appendSection(line, r.port);
    switch (r.kind) {
        case Kind::Refused:
            line += kRefused;
            line += std::to_string(r.code);
            line += r.apart ? kApart : kKept;
            break;
        case Kind::Unreached:
        case Kind::Unrestored:
            line += r.kind == Kind::Unreached ? kUnreached : kUnrestored;
            line += std::to_string(r.code);
            if (!r.value.empty()) {
                line += kTo;
                line += r.value;
            }
            if (!r.parameter.empty()) {
                line += kFor;
                line += r.parameter;
            }
            break;
        case Kind::Overridden:
            if (r.by.empty()) {
                line += kOverridden;
                break;
            }
            line += kNotTaken;
            line += r.by;
            appendSection(line, r.byPort);
            line += kReplaced;
            break;
        case Kind::Interrupted:
            line += kEnded;
            line += kCauses[static_cast<size_t>(r.cause)];
            break;
        case Kind::Skipped:
            line += kNotRead;
            line += kSkips[static_cast<size_t>(r.skip)];
            break;
        case Kind::Unsaved:
            if (r.value.empty()) {
                line += kTooLong;
            } else {
                line += kHolds;
                appendQuoted(line, r.value);
                line += kUncarried;
            }
            break;
    }
    return line;
}

// The record a line says, with or without the logger's "thread-id=N|" in front; none for any
// other line.
inline std::optional<ValueRecord> parse(std::string_view line) {
    using namespace detail;
    if (take(line, "thread-id=")) {
        const size_t bar = line.find('|');
        if (bar == std::string_view::npos || bar == 0 ||
            line.substr(0, bar).find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        line.remove_prefix(bar + 1);
    }
    ValueRecord r;
    const bool save = take(line, kSave);
    if (!save && !take(line, kLoad)) return std::nullopt;
    // A section of a port the plug-in lacks: no key.
    if (!save && takePort(line, r.port)) {
        if (!take(line, kNotRead) || line != kSkips[static_cast<size_t>(Skip::NoSuchPort)]) return std::nullopt;
        r.kind = Kind::Skipped;
        r.skip = Skip::NoSuchPort;
        return r;
    }
    if (!takeKey(line, r.key)) return std::nullopt;
    const bool valued = take(line, "=");
    if (valued && (save || !takeQuoted(line, r.value))) return std::nullopt;
    if (!takeSection(line, r.port)) return std::nullopt;
    if (save) {
        r.kind = Kind::Unsaved;
        if (line == kTooLong) return r;
        if (take(line, kHolds) && takeQuoted(line, r.value) && r.value.size() == 1 && line == kUncarried) return r;
        return std::nullopt;
    }
    if (!valued) {
        if (take(line, kEnded)) {
            r.kind = Kind::Interrupted;
            for (size_t c = 0; c < std::size(kCauses); ++c)
                if (line == kCauses[c]) {
                    r.cause = static_cast<Cause>(c);
                    return r;
                }
            return std::nullopt;
        }
        r.kind = take(line, kUnreached) ? Kind::Unreached : Kind::Unrestored;
        if (r.kind == Kind::Unrestored && !take(line, kUnrestored)) return std::nullopt;
        if (const size_t named = line.find(kFor); named != std::string_view::npos) {
            r.parameter = line.substr(named + kFor.size());
            line = line.substr(0, named);
            if (r.parameter.empty()) return std::nullopt;
        }
        if (const size_t to = line.find(kTo); to != std::string_view::npos) {
            r.value = line.substr(to + kTo.size());
            line = line.substr(0, to);
            if (r.value.empty()) return std::nullopt;
        }
        if (takeCode(line, r.code)) return r;
        return std::nullopt;
    }
    if (line == kOverridden) {
        r.kind = Kind::Overridden;
        return r;
    }
    if (take(line, kNotRead)) {
        r.kind = Kind::Skipped;
        for (size_t k = 0; k < std::size(kSkips); ++k)
            if (line == kSkips[k] && static_cast<Skip>(k) != Skip::NoSuchPort) {
                r.skip = static_cast<Skip>(k);
                return r;
            }
        return std::nullopt;
    }
    if (take(line, kNotTaken)) {
        r.kind = Kind::Overridden;
        if (!takeKey(line, r.by) || !takeSection(line, r.byPort) || line != kReplaced) return std::nullopt;
        return r;
    }
    if (!take(line, kRefused)) return std::nullopt;
    r.kind = Kind::Refused;
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos || !takeCode(line.substr(0, comma), r.code)) return std::nullopt;
    line.remove_prefix(comma);
    if (line == kApart) r.apart = true;
    else if (line != kKept) return std::nullopt;
    return r;
}

}  // namespace veko::record

#endif
