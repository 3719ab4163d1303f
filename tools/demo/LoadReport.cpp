/*
 * Splits a configuration file's text into one section per port, compares those sections with the
 * object's values before and after a load, and words each difference as a line of text.
 * readSections builds the Sections that the other steps index by port; wholeRefusal and
 * unreadInText also scan the text itself, after the same line-end clean-up. compareLoad joins
 * values and records by port and key into findings, and tell turns one finding into one line. The
 * records unreadInText makes have the form of the load's own, so compareLoad can take either.
 * Nothing is kept between calls; the shared data are constant key lists.
 */
#include "LoadReport.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>

#include "veko/fg_parameters.h"
#include "veko/fg_status.h"

namespace veko::demo {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The view still points into the caller's text. Text of nothing but blanks returns early, because
// substr with npos as its start would throw.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// True when the number takes up the whole text: "12" passes, while "12abc", "+12" and empty text
// fail. A number too large for T fails too, which lets sameValue go on to its double comparison.
// After a failure the value may still have been written, so read it on true alone.
template <typename T>
bool whole(std::string_view text, T& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}


// A value that runs to the line's end, without its line feed.
std::string_view withoutFeed(std::string_view run) {
    return !run.empty() && run.back() == '\n' ? run.substr(0, run.size() - 1) : run;
}

// Where the port section's key lines start, npos when no line opens the section.
size_t sectionStart(std::string_view text, int32_t port) {
    // Each step moves past one line, its line feed included, so the loop ends even without a final
    // feed. A section header on the text's last line gives text.size(), not npos: the section
    // exists but has no key lines, and callers must check for that before reading at the position.
    for (size_t pos = 0; pos < text.size();) {
        const size_t feed = text.find('\n', pos);
        const size_t next = feed == std::string_view::npos ? text.size() : feed + 1;
        if (record::opensSection(text.substr(pos, next - pos), port)) return next;
        pos = next;
    }
    return std::string_view::npos;
}

// The text with line ends as the plug-in's reader takes them: CR LF as LF, a CR at the end dropped.
std::string normalised(std::string_view original) {
    std::string text;
    text.reserve(original.size());
    // A CR goes when an LF follows it at once; a lone CR inside a line stays, so "a\r\nb\rc"
    // becomes "a\nb\rc".
    for (size_t i = 0; i < original.size(); ++i)
        if (!(original[i] == '\r' && i + 1 < original.size() && original[i + 1] == '\n')) text += original[i];
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

// The value of the first line that holds the key anywhere, as the plug-in reads the head's
// texts; none when no line holds it.
std::optional<std::string> headValue(std::string_view text, std::string_view key) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t feed = text.find('\n', pos);
        const size_t next = feed == std::string_view::npos ? text.size() : feed + 1;
        std::string_view line = text.substr(pos, next - pos);
        // Text behind a NUL does not count, neither for finding the key nor for its value; without
        // a NUL, find gives npos and the line stays whole.
        line = line.substr(0, line.find('\0'));
        if (line.find(key) != std::string_view::npos) {
            // A line that holds the key but no '=' gives an empty string, not nullopt, so the key
            // counts as present. The match is by substring and the first such line decides, even
            // when the key stands in another key's value.
            const size_t equals = line.find('=');
            return std::string(equals == std::string_view::npos ? std::string_view()
                                                                : withoutFeed(record::lineValue(line.substr(equals + 1))));
        }
        pos = next;
    }
    return std::nullopt;
}

// Turns each key of the public header's lists into a string literal, so both arrays follow the
// header without a second list to maintain here.
#define VEKO_KEY_NAME(key) #key,
constexpr std::string_view kNotLoaded[] = {VEKO_CONFIG_KEYS_NOT_LOADED(VEKO_KEY_NAME)};
constexpr std::string_view kBoardWide[] = {VEKO_CONFIG_KEYS_BOARD_WIDE(VEKO_KEY_NAME)};
#undef VEKO_KEY_NAME

bool listed(std::string_view key, std::span<const std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Such a record says nothing about the value the load took from the key's first line, so
// compareLoad keeps it from setting the verdict while another record can.
bool isSecondLine(const record::ValueRecord& r) {
    return r.kind == record::Kind::Skipped && r.skip == record::Skip::SecondLine;
}

// The verdict of a finding and its facts, from its first record.
void fill(Finding& finding, const record::ValueRecord& r) {
    using Kind = record::Kind;
    using Verdict = Finding::Verdict;
    // Replaces the verdict guessed from the values. Unsaved would leave that guess standing, but
    // compareLoad drops those records before grouping.
    switch (r.kind) {
        case Kind::Refused: finding.verdict = Verdict::Refused; break;
        case Kind::Overridden: finding.verdict = Verdict::Overridden; break;
        case Kind::Unreached: finding.verdict = Verdict::Unreached; break;
        case Kind::Unrestored: finding.verdict = Verdict::Unrestored; break;
        case Kind::Interrupted: finding.verdict = Verdict::Interrupted; break;
        case Kind::Skipped: finding.verdict = Verdict::Skipped; break;
        case Kind::Unsaved: break;  // a save's, never a load's
    }
    // In these two kinds the record's value field names the runtime call, not a value of the file,
    // so it goes to call. The code stays unset for the kinds that carry none, and tell then prints
    // no code.
    const bool runtime = r.kind == Kind::Unreached || r.kind == Kind::Unrestored;
    if (runtime || r.kind == Kind::Refused) finding.code = r.code;
    if (runtime) {
        finding.call = r.value;
        finding.parameter = r.parameter;
    }
    // Copied whatever the kind; tell reads each of these under the verdict it belongs to.
    finding.apart = r.apart;
    finding.by = r.by;
    finding.byPort = r.byPort;
    finding.cause = r.cause;
    finding.skip = r.skip;
}

// The records of one key of one port (key empty: of the section), in the load's order.
struct Group {
    int32_t port = 0;
    std::string key;
    // Borrowed from the records passed to compareLoad, which must outlive the group; never empty
    // once the group is built.
    std::vector<const record::ValueRecord*> records;
    // Set once a finding has taken the records, so the pass over leftover groups does not report
    // them again.
    bool told = false;
};

// A code of the plug-in's with its name; the runtime's own by number.
std::string codeName(int32_t code) {
    // A code without a known name, say -77, reads "-77, the runtime's code".
    const char* name = veko_statusName(code);
    return std::to_string(code) + (name != nullptr ? std::string(" ") + name : ", the runtime's code");
}

// " (the runtime answered -77 to Fg_setParameterWithType for DZOA_...)": what kept failing.
std::string answered(int32_t code, const std::string& call, const std::string& parameter) {
    return " (the runtime answered " + std::to_string(code) + (call.empty() ? "" : " to " + call) +
           (parameter.empty() ? "" : " for " + parameter) + ")";
}

// Why a board-wide value of a section is not the board's: the key and port that replaced it
// where the load's record names them.
std::string replaced(const std::string& by, int32_t byPort) {
    if (!by.empty()) return "not taken: " + by + " of port " + std::to_string(byPort) + " replaced it";
    return "not taken: another section's or key's value of this board-wide setting replaced it";
}

std::string causeOf(record::Cause cause) {
    return cause == record::Cause::OutOfMemory ? "the load ran out of memory" : "the load met a fault of its own";
}

std::string reasonOf(record::Skip skip) {
    // NoSuchPort leaves the switch for the return below it, which also gives the function a result
    // on every path.
    switch (skip) {
        case record::Skip::UnknownKey: return "no such key";
        case record::Skip::OtherFamily: return "a key of the other sensor family";
        case record::Skip::SecondLine: return "a second line of this key in its section, the first stands";
        case record::Skip::NoSuchPort: break;
    }
    return "the plug-in has no such port";
}

}  // namespace

// Null means the key is absent; a key with an empty value gives a pointer to an empty string. The
// pointer leads into the map and stays valid while more keys are added.
const std::string* Section::find(const std::string& key) const {
    const auto at = values.find(key);
    return at == values.end() ? nullptr : &at->second;
}

// Keeps each key once in keys, in file order, and the map holds a value for each of them; callers
// rely on this when they dereference find for a key from keys. With GAIN=1 and then GAIN=2, values
// holds 1 and repeated holds the pair GAIN, 2.
void Section::add(const std::string& key, std::string value) {
    // The value is copied here, not moved, because a key already present still needs it for
    // repeated.
    const auto [at, added] = values.emplace(key, value);
    if (added) keys.push_back(key);
    else repeated.emplace_back(key, std::move(value));
}

Sections readSections(std::string_view original, int32_t ports) {
    const std::string text = normalised(original);
    // One entry per port even when the text lacks its section, so the index is the port number; a
    // port count of zero or less gives an empty result.
    Sections sections(ports > 0 ? static_cast<size_t>(ports) : 0);
    for (int32_t port = 0; port < ports; ++port) {
        size_t pos = sectionStart(text, port);
        // The '[' test matters for a section without key lines: the search for "\n[" starts after
        // the header's line feed, would miss the header right at pos, and would give the next
        // section's keys to this port.
        if (pos == std::string_view::npos || pos >= text.size() || text[pos] == '[') continue;
        const size_t next = text.find("\n[", pos);
        // The end includes the last line's feed and stops before the next '['.
        const size_t end = next == std::string::npos ? text.size() : next + 1;
        while (pos < end) {
            const size_t feed = text.find('\n', pos);
            const size_t lineEnd = feed == std::string::npos ? text.size() : feed + 1;
            std::string_view line = std::string_view(text).substr(pos, lineEnd - pos);
            line = line.substr(0, line.find('\0'));  // the line's text ends at a NUL
            // Moved on before the test for '=', so a line without one is skipped rather than read
            // forever.
            pos = lineEnd;
            // The key is everything before the first '=', blanks included, and a line that starts
            // with '=' is stored under an empty key.
            const size_t equals = line.find('=');
            if (equals == std::string_view::npos) continue;
            sections[static_cast<size_t>(port)].add(std::string(line.substr(0, equals)),
                                                    std::string(withoutFeed(record::lineValue(line.substr(equals + 1)))));
        }
    }
    return sections;
}

// Tells the listed exceptions apart from all other keys, so a key nobody knows counts as read too;
// unreadInText therefore also checks the object's save.
bool loadReads(std::string_view key) { return !listed(key, kNotLoaded); }

bool boardWide(std::string_view key) { return listed(key, kBoardWide); }

std::vector<record::ValueRecord> unreadInText(std::string_view original, int32_t ports, const Sections& file,
                                              const Sections& saved) {
    std::vector<record::ValueRecord> unread;
    // Builds a record in the load's own form; fields not set here keep their defaults.
    const auto skipped = [&](record::Skip skip, size_t port, const std::string& key, const std::string& value) {
        record::ValueRecord r;
        r.kind = record::Kind::Skipped;
        r.skip = skip;
        r.port = static_cast<int32_t>(port);
        r.key = key;
        r.value = value;
        unread.push_back(std::move(r));
    };
    // Stops at the shorter of the two lists. An unknown key that is repeated gives an UnknownKey
    // record and a SecondLine record for each later line.
    for (size_t port = 0; port < file.size() && port < saved.size(); ++port) {
        for (const std::string& key : file[port].keys)
            if (!key.empty() && saved[port].find(key) == nullptr && loadReads(key))
                skipped(record::Skip::UnknownKey, port, key, *file[port].find(key));
        for (const auto& [key, value] : file[port].repeated) skipped(record::Skip::SecondLine, port, key, value);
    }
    const std::string text = normalised(original);
    // Looks for sections past the plug-in's ports: with 4 ports it tries 4 to 25. The empty key
    // marks the record as one about the whole section.
    for (int32_t port = std::max(ports, 0); port < 26; ++port)
        if (sectionStart(text, port) != std::string_view::npos)
            skipped(record::Skip::NoSuchPort, static_cast<size_t>(port), "", "");
    return unread;
}

std::string wholeRefusal(std::string_view original, const std::string& name, const std::string& deliverable,
                         const Sections& file, const Sections& saved) {
    const std::string text = normalised(original);
    // Without a final line feed the last line must hold a ';' or be blank: "FG_WIDTH=10" at the
    // end is refused, "FG_WIDTH=1024;" is not.
    if (!text.empty() && text.back() != '\n') {
        const std::string_view last = std::string_view(text).substr(text.rfind('\n') + 1);  // npos + 1 is 0
        if (last.find(';') == std::string_view::npos && last.find_first_not_of(" \t") != std::string_view::npos)
            return "the last line of " + name + " is cut short (no ';' and no line end)";
    }
    for (const char* key : {"Hersteller", "Typ"})
        if (!headValue(text, key)) return name + " has no " + key + " line in its head";
    // Safe to dereference because the loop before it has returned when there is no Typ line.
    const std::string owner = *headValue(text, "Typ");
    if (owner != deliverable) return name + " is a configuration file of " + owner + ", not of " + deliverable;
    // The '=' is part of the search, unlike for the two keys before; the value after it is not
    // looked at.
    if (!headValue(text, "AktivePort=")) return name + " has no AktivePort line in its head";
    // A port whose section is missing altogether has an empty entry in file, so the first key of
    // its save that a load reads is the one named.
    for (size_t port = 0; port < saved.size() && port < file.size(); ++port)
        for (const std::string& key : saved[port].keys)
            if (loadReads(key) && file[port].find(key) == nullptr)
                return name + " has no " + key + " for port " + std::to_string(port);
    return "";
}

bool sameValue(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    if (a == b) return true;
    int64_t x = 0;
    int64_t y = 0;
    // Integers come before doubles because a double cannot tell 9007199254740993 from
    // 9007199254740992. "007" equals "7" here, while "5" and "5.0" fail as integers and match as
    // doubles, compared without a tolerance.
    if (whole(a, x) && whole(b, y)) return x == y;
    double u = 0.0;
    double v = 0.0;
    return whole(a, u) && whole(b, v) && u == v;
}

std::vector<Finding> compareLoad(const Sections& file, const Sections& before, const Sections& after,
                                 const std::vector<record::ValueRecord>& records) {
    std::vector<Group> groups;
    for (const record::ValueRecord& r : records) {
        if (r.kind == record::Kind::Unsaved) continue;
        // Groups stay in the order of their first records, which the leftover pass uses as its
        // output order.
        auto at = std::find_if(groups.begin(), groups.end(),
                               [&](const Group& g) { return g.port == r.port && g.key == r.key; });
        if (at == groups.end()) at = groups.insert(groups.end(), Group{r.port, r.key, {}, false});
        at->records.push_back(&r);
    }
    // The group's records into the finding: the first one not about a later line of the key
    // gives the verdict (returned; null when every one is about a later line), the rest are its
    // other facts.
    const auto take = [](Group& group, Finding& finding) -> const record::ValueRecord* {
        group.told = true;
        const record::ValueRecord* first = nullptr;
        for (const record::ValueRecord* r : group.records) {
            // With the records SecondLine, Refused, Unrestored, the second gives the verdict and
            // the other two go to also in that order.
            if (first == nullptr && !isSecondLine(*r)) first = r;
            else finding.also.push_back(*r);
        }
        if (first != nullptr) fill(finding, *first);
        return first;
    };
    // A key whose value the load took, or had none to take, and of which a later line was not read.
    const auto laterLine = [](Finding& finding) {
        // Needs a non-empty also, which holds when take returned null, since a group has at least
        // one record. The front record is used up before it is erased, and erasing it keeps tell
        // from printing it twice.
        fill(finding, finding.also.front());
        finding.fileValue = finding.also.front().value;
        finding.also.erase(finding.also.begin());
    };
    std::vector<Finding> findings;
    for (size_t port = 0; port < after.size() && port < file.size(); ++port) {
        const int32_t number = static_cast<int32_t>(port);
        for (const std::string& key : after[port].keys) {
            const std::string* fileValue = file[port].find(key);
            if (fileValue == nullptr) continue;  // a key the file lacks is no value it set
            const std::string& kept = *after[port].find(key);
            const auto group = std::find_if(groups.begin(), groups.end(),
                                            [&](const Group& g) { return g.port == number && g.key == key; });
            const bool same = sameValue(*fileValue, kept);
            // Equal values alone do not end the matter: a key with a record is reported even when
            // the object holds the file's value.
            if (group == groups.end() && same) continue;
            Finding finding{Finding::Verdict::Adjusted, number, key, *fileValue, kept};
            // A verdict from the values alone, which take overwrites when a record gives one. A
            // key no load reads is settled first, whatever its value did.
            if (!loadReads(key)) {
                finding.verdict = Finding::Verdict::NotLoaded;
            } else if (boardWide(key)) {
                finding.verdict = Finding::Verdict::Overridden;
            } else {
                // With 1022 in the file and 512 before the load, 512 afterwards means refused and
                // 1024 means adjusted. Without an earlier value to compare, adjusted stands.
                const std::string* old = port < before.size() ? before[port].find(key) : nullptr;
                if (old != nullptr && sameValue(*old, kept)) finding.verdict = Finding::Verdict::Refused;
            }
            // When the value was taken and the records concern later lines alone, the finding is
            // about the first of those lines: GAIN=1, then GAIN=2, with 1 kept, reports the unread
            // 2. When the values differ, their verdict stands and the later lines stay in also.
            if (group != groups.end() && take(*group, finding) == nullptr && same) laterLine(finding);
            findings.push_back(std::move(finding));
        }
    }
    // Keys neither the file nor the object's save holds, and sections, as their records tell them.
    for (Group& group : groups) {
        if (group.told) continue;
        // The verdict is a placeholder that take or laterLine replaces from a record; kept stays
        // empty, so tell names no value after the load.
        Finding finding{Finding::Verdict::Refused, group.port, group.key};
        const record::ValueRecord* first = take(group, finding);
        const size_t port = static_cast<size_t>(group.port);
        // The sign is tested before the cast port is used, since a negative port would become a
        // huge index. The file's value serves the kinds whose record is not used for it, such as
        // Unreached, where the record's value is a call.
        const std::string* held = group.port >= 0 && port < file.size() ? file[port].find(group.key) : nullptr;
        if (first == nullptr) laterLine(finding);
        else if (first->kind == record::Kind::Refused || first->kind == record::Kind::Overridden ||
                 first->kind == record::Kind::Skipped)
            finding.fileValue = first->value;  // the value as the load read it
        else if (held != nullptr)
            finding.fileValue = *held;
        findings.push_back(std::move(finding));
    }
    // The sort must be stable: within a port, findings in the save's order stay ahead of those
    // added from leftover records.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.port < b.port; });
    return findings;
}

std::string tell(const Finding& finding, const ShownValue& shownAs) {
    const std::string port = "port " + std::to_string(finding.port) + ": ";
    std::string line = port + finding.key;
    if (finding.key.empty()) line += record::portSection(finding.port);
    const std::string kept = finding.kept.empty() ? "" : shownAs(finding.port, finding.key, finding.kept, true);
    const std::string reads = kept.empty() ? "" : ", reads " + kept;
    // No "=value" for a whole section or for a failed runtime call; an interrupted section shows
    // one if the finding has it.
    const bool valued = !finding.key.empty() && finding.verdict != Finding::Verdict::Unreached &&
                        finding.verdict != Finding::Verdict::Unrestored &&
                        (finding.verdict != Finding::Verdict::Interrupted || !finding.fileValue.empty());
    if (valued) line += "=" + shownAs(finding.port, finding.key, finding.fileValue, false);
    switch (finding.verdict) {
        case Finding::Verdict::Refused:
            line += " refused" + (finding.code ? " (" + codeName(*finding.code) + ")" : "");
            // When earlier writes stay on the board, "keeps" would claim too much, so the line
            // gives what the object reads instead.
            if (finding.apart) line += reads + "; the setter's earlier writes stay on the board";
            else line += kept.empty() ? ", the value before the load kept" : ", keeps " + kept;
            break;
        case Finding::Verdict::Adjusted: line += " adjusted to " + kept; break;
        case Finding::Verdict::Overridden: line += " " + replaced(finding.by, finding.byPort) + reads; break;
        case Finding::Verdict::NotLoaded: line += " not loaded: a load does not read this key" + reads; break;
        case Finding::Verdict::Unreached:
        case Finding::Verdict::Unrestored:
            line += (finding.verdict == Finding::Verdict::Unreached ? " did not reach the board"
                                                                    : " was not put back on the board") +
                    answered(finding.code.value_or(0), finding.call, finding.parameter) + reads;
            break;
        case Finding::Verdict::Interrupted: line += " ended its section: " + causeOf(finding.cause) + reads; break;
        case Finding::Verdict::Skipped: line += " not read: " + reasonOf(finding.skip); break;
    }
    // The key's other records on the same line.
    for (const record::ValueRecord& also : finding.also) {
        line += "; ";
        switch (also.kind) {
            case record::Kind::Refused: line += "refused (" + codeName(also.code) + ")"; break;
            case record::Kind::Overridden: line += replaced(also.by, also.byPort); break;
            case record::Kind::Unreached:
            case record::Kind::Unrestored:
                line += (also.kind == record::Kind::Unreached ? "did not reach the board" : "not put back on the board") +
                        answered(also.code, also.value, also.parameter);
                break;
            case record::Kind::Interrupted: line += "ended its section: " + causeOf(also.cause); break;
            case record::Kind::Skipped:
                // A later line has a value of its own, so it is printed with it; the other reasons
                // concern the key already named at the start.
                if (also.skip == record::Skip::SecondLine)
                    line += "a later line " + also.key + "=" + shownAs(also.port, also.key, also.value, false) +
                            " not read";
                else
                    line += "not read: " + reasonOf(also.skip);
                break;
            case record::Kind::Unsaved: break;
        }
    }
    return line;
}

}  // namespace veko::demo
