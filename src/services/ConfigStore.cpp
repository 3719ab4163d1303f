/*
 * Parses settings text line by line into one sorted map of text keys and answers lookups from it.
 * A file is first read whole and handed to the text parse, while a stream feeds the same line
 * parser directly. Both loaders hold the store's lock for the whole parse, so readers never see a
 * half-loaded store. Keys are folded the same way when stored and when looked up. A section is no
 * object of its own, just the front part of a key.
 */
#include "services/ConfigStore.h"

#include <locale>

namespace veko {

using templates::platform::RecursiveMutexGuard;

namespace {

constexpr std::string_view kSectionSeparator = "::";

// Folding and white space follow the process's global locale, as the settings file always has.
const std::ctype<char>& globalCtype(const std::locale& locale) { return std::use_facet<std::ctype<char>>(locale); }

std::string toUpper(std::string text) {
    // This copy of the global locale must outlive the facet reference taken from it below.
    const std::locale locale;
    const auto& ctype = globalCtype(locale);
    ctype.toupper(text.data(), text.data() + text.size());
    return text;
}

// The global locale's classification, taken once per load rather than once per line.
std::string_view trim(std::string_view text, const std::ctype<char>& ctype) {
    auto isSpace = [&ctype](char c) { return ctype.is(std::ctype_base::space, c); };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

ConfigStore::ConfigStore(bool sectioned, bool caseSensitive) : sectioned_(sectioned), caseSensitive_(caseSensitive) {}

std::string ConfigStore::foldKey(std::string key) const { return caseSensitive_ ? key : toUpper(std::move(key)); }

// Affects keys folded from now on; entries already stored keep the spelling they have.
void ConfigStore::setCaseSensitive(bool caseSensitive) {
    RecursiveMutexGuard hold(&storeLock_);
    caseSensitive_ = caseSensitive;
}

bool ConfigStore::isCaseSensitive() const {
    RecursiveMutexGuard hold(&storeLock_);
    return caseSensitive_;
}

bool ConfigStore::load(const std::string& path, bool keepExisting, bool overwrite, SafeFileResult* result) {
    std::string text;
    // The file is read before the lock is taken, so slow input does not hold up other users of the
    // store, and a failed read returns before anything is cleared.
    const SafeFileResult read = readRegularFile(path.c_str(), text, kFileLimit);
    if (result != nullptr) *result = read;
    if (!read.ok()) return false;
    loadText(text, keepExisting, overwrite);
    return true;
}

void ConfigStore::loadText(std::string_view text, bool keepExisting, bool overwrite) {
    RecursiveMutexGuard hold(&storeLock_);
    if (!keepExisting) entries_.clear();
    const std::locale locale;
    const auto& ctype = globalCtype(locale);
    // Starts empty on each load, so in a sectioned store key lines ahead of the first header are
    // dropped.
    std::string section;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        loadLine(text.substr(0, end), section, overwrite, ctype);
        // A last line without a line feed gives npos, and the whole rest is removed, which ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

void ConfigStore::loadStream(std::istream& in, bool keepExisting, bool overwrite) {
    RecursiveMutexGuard hold(&storeLock_);
    if (!keepExisting) entries_.clear();
    const std::locale locale;
    const auto& ctype = globalCtype(locale);
    std::string section;
    std::string raw;
    while (std::getline(in, raw)) loadLine(raw, section, overwrite, ctype);
}

// Takes no lock itself: the loaders call it with the lock held.
void ConfigStore::loadLine(std::string_view view, std::string& section, bool overwrite,
                           const std::ctype<char>& ctype) {
    // The cut comes before any other parsing, so a '#' inside a value ends it too: "a=4#5" stores
    // "4".
    if (size_t comment = view.find('#'); comment != std::string_view::npos) view = view.substr(0, comment);
    const std::string_view line = trim(view, ctype);
    if (line.empty()) return;
    if (sectioned_) {
        if (line.front() == '[') {
            // A bare "[" or "[]" is skipped and leaves the current section in force. "[ ]" is long
            // enough to pass and trims to an empty name, so the key lines after it are ignored
            // until the next named header.
            if (line.size() <= 2) return;
            if (line.back() == ']') {
                section = foldKey(std::string(trim(line.substr(1, line.size() - 2), ctype)));
                return;
            }
        }
        // Key lines count only inside a named section.
        if (section.empty()) return;
    }
    // The first '=' splits the line, so "a=b=c" stores "b=c" under "a".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view name = trim(line.substr(0, equals), ctype);
    // With folding on, "[net]" followed by "port = 80" ends up as "NET::PORT" holding "80".
    std::string key = sectioned_ ? section + std::string(kSectionSeparator) : std::string();
    key.append(name);
    key = foldKey(std::move(key));
    // This also decides duplicates within one text: without overwrite the first line wins, with it
    // the last.
    if (!overwrite && entries_.count(key) != 0) return;
    entries_[std::move(key)] = std::string(trim(line.substr(equals + 1), ctype));
}

std::string ConfigStore::get(const std::string& key, bool* found) const {
    RecursiveMutexGuard hold(&storeLock_);
    // Folding reads caseSensitive_, so it has to happen under the lock.
    const auto it = entries_.find(foldKey(key));
    const bool present = it != entries_.end();
    if (found != nullptr) *found = present;
    return present ? it->second : defaultValue_;
}

bool ConfigStore::set(const std::string& key, const std::string& value) {
    RecursiveMutexGuard hold(&storeLock_);
    if (key.empty()) return false;
    if (sectioned_) {
        const size_t separator = key.find(kSectionSeparator);
        // Refuses a key with no separator, with nothing before it ("::x") or with nothing after it
        // ("x::"). Unlike loaded lines, the key and value are stored untrimmed.
        if (separator == std::string::npos || separator == 0 || separator + kSectionSeparator.size() == key.size()) {
            return false;
        }
    }
    entries_[foldKey(key)] = value;
    return true;
}

std::set<std::string> ConfigStore::keysOfSection(const std::string& section) const {
    RecursiveMutexGuard hold(&storeLock_);
    std::set<std::string> names;
    if (!sectioned_) return names;
    const std::string folded = foldKey(section);
    for (const auto& [key, value] : entries_) {
        // The first separator ends the section, so "A::B::C" is listed under "A" as "B::C". Names
        // come back as stored, that is folded if the store was folding when they went in.
        const size_t separator = key.find(kSectionSeparator);
        if (separator == std::string::npos) continue;
        if (std::string_view(key).substr(0, separator) == folded) {
            names.insert(key.substr(separator + kSectionSeparator.size()));
        }
    }
    return names;
}

}  // namespace veko
