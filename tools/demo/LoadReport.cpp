#include "LoadReport.h"

#include <charconv>
#include <optional>

#include "veko/fg_parameters.h"

namespace veko::demo {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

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
        line = line.substr(0, line.find('\0'));
        if (line.find(key) != std::string_view::npos) {
            const size_t equals = line.find('=');
            return std::string(equals == std::string_view::npos ? std::string_view()
                                                                : withoutFeed(record::lineValue(line.substr(equals + 1))));
        }
        pos = next;
    }
    return std::nullopt;
}

constexpr std::string_view kNotLoaded[] = {
#define VEKO_KEY_NAME(key) #key,
    VEKO_CONFIG_KEYS_NOT_LOADED(VEKO_KEY_NAME)
#undef VEKO_KEY_NAME
};

}  // namespace

const std::string* Section::find(const std::string& key) const {
    const auto at = values.find(key);
    return at == values.end() ? nullptr : &at->second;
}

void Section::add(const std::string& key, std::string value) {
    if (values.emplace(key, std::move(value)).second) keys.push_back(key);
}

Sections readSections(std::string_view original, int32_t ports) {
    const std::string text = normalised(original);
    Sections sections(ports > 0 ? static_cast<size_t>(ports) : 0);
    for (int32_t port = 0; port < ports; ++port) {
        size_t pos = sectionStart(text, port);
        if (pos == std::string_view::npos || pos >= text.size() || text[pos] == '[') continue;
        const size_t next = text.find("\n[", pos);
        const size_t end = next == std::string::npos ? text.size() : next + 1;
        while (pos < end) {
            const size_t feed = text.find('\n', pos);
            const size_t lineEnd = feed == std::string::npos ? text.size() : feed + 1;
            std::string_view line = std::string_view(text).substr(pos, lineEnd - pos);
            line = line.substr(0, line.find('\0'));  // the line's text ends at a NUL
            pos = lineEnd;
            const size_t equals = line.find('=');
            if (equals == std::string_view::npos) continue;
            sections[static_cast<size_t>(port)].add(std::string(line.substr(0, equals)),
                                                    std::string(withoutFeed(record::lineValue(line.substr(equals + 1)))));
        }
    }
    return sections;
}

bool loadReads(std::string_view key) {
    for (const std::string_view known : kNotLoaded)
        if (key == known) return false;
    return true;
}

std::string wholeRefusal(std::string_view original, const std::string& name, const std::string& deliverable,
                         const Sections& file, const Sections& saved) {
    const std::string text = normalised(original);
    if (!text.empty() && text.back() != '\n') {
        const std::string_view last = std::string_view(text).substr(text.rfind('\n') + 1);  // npos + 1 is 0
        if (last.find(';') == std::string_view::npos && last.find_first_not_of(" \t") != std::string_view::npos)
            return "the last line of " + name + " is cut short (no ';' and no line end)";
    }
    for (const char* key : {"Hersteller", "Typ"})
        if (!headValue(text, key)) return name + " has no " + key + " line in its head";
    const std::string owner = *headValue(text, "Typ");
    if (owner != deliverable) return name + " is a configuration file of " + owner + ", not of " + deliverable;
    if (!headValue(text, "AktivePort=")) return name + " has no AktivePort line in its head";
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
    if (whole(a, x) && whole(b, y)) return x == y;
    double u = 0.0;
    double v = 0.0;
    return whole(a, u) && whole(b, v) && u == v;
}

std::vector<Finding> compareLoad(const Sections& file, const Sections& before, const Sections& after,
                                 const std::vector<record::ValueRecord>& records) {
    std::vector<Finding> findings;
    std::vector<bool> told(records.size(), false);
    const auto recordOf = [&](int32_t port, const std::string& key) -> const record::ValueRecord* {
        for (size_t i = 0; i < records.size(); ++i) {
            const record::ValueRecord& r = records[i];
            if (told[i] || r.kind == record::Kind::Unsaved || r.port != port || r.key != key) continue;
            told[i] = true;
            return &r;
        }
        return nullptr;
    };
    const auto fill = [](Finding& finding, const record::ValueRecord& r) {
        switch (r.kind) {
            case record::Kind::Refused: finding.verdict = Finding::Verdict::Refused; break;
            case record::Kind::Overridden: finding.verdict = Finding::Verdict::Overridden; break;
            case record::Kind::Unrestored: finding.verdict = Finding::Verdict::Unrestored; break;
            default: finding.verdict = Finding::Verdict::Unreached; break;
        }
        if (r.kind == record::Kind::Unreached || r.kind == record::Kind::Unrestored) finding.call = r.value;
        if (r.kind != record::Kind::Overridden) finding.code = r.code;
        finding.apart = r.apart;
    };
    for (size_t port = 0; port < after.size() && port < file.size(); ++port) {
        const int32_t number = static_cast<int32_t>(port);
        for (const std::string& key : after[port].keys) {
            const std::string* fileValue = file[port].find(key);
            if (fileValue == nullptr) continue;  // a key the file lacks is no value it set
            const std::string& kept = *after[port].find(key);
            const record::ValueRecord* r = recordOf(number, key);
            if (r == nullptr && sameValue(*fileValue, kept)) continue;
            Finding finding{Finding::Verdict::Adjusted, number, key, *fileValue, kept, std::nullopt, false, {}};
            if (r != nullptr) {
                fill(finding, *r);
            } else if (!loadReads(key)) {
                finding.verdict = Finding::Verdict::NotLoaded;
            } else {
                const std::string* old = port < before.size() ? before[port].find(key) : nullptr;
                if (old != nullptr && sameValue(*old, kept)) finding.verdict = Finding::Verdict::Refused;
            }
            findings.push_back(std::move(finding));
        }
    }
    // Records of keys neither the file nor the object's save holds are told as they are.
    for (size_t i = 0; i < records.size(); ++i) {
        if (told[i] || records[i].kind == record::Kind::Unsaved) continue;
        Finding finding{Finding::Verdict::Refused, records[i].port, records[i].key, records[i].value, "", std::nullopt,
                        false, {}};
        fill(finding, records[i]);
        findings.push_back(std::move(finding));
    }
    return findings;
}

}  // namespace veko::demo
