// A thread-safe store of text values under text keys, filled from an INI-like settings file.
#pragma once

#include <cstddef>
#include <istream>
#include <locale>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "services/SafeFile.h"
#include "templates/platform/PlatformUtilities.h"
#include "templates/platform/RecursiveMutex.h"

namespace veko {

class ConfigStore {
public:
    // sectioned: keys are "<section>::<name>"; not caseSensitive: keys are folded to upper case.
    ConfigStore(bool sectioned, bool caseSensitive);
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // A settings file names a few design parameters (kilobytes). A file of the general
    // 16 MiB limit could hold 1.6 million keys, some 230 MB and seconds of parsing on every
    // start, so settings stop at 1 MiB; anything larger is refused unread.
    static constexpr size_t kFileLimit = size_t{1} << 20;

    // False when the file cannot be read: missing, not a regular file (a FIFO or device
    // would block or never end), larger than kFileLimit, or failing to read. The store is
    // then untouched, and result (when given) tells why. keepExisting false empties the
    // store first; overwrite false keeps a value already stored under a key.
    bool load(const std::string& path, bool keepExisting, bool overwrite, SafeFileResult* result = nullptr);
    // The same parse over a text in memory, and over any text stream.
    void loadText(std::string_view text, bool keepExisting, bool overwrite);
    void loadStream(std::istream& in, bool keepExisting, bool overwrite);

    // The stored value, or the (empty) default value; found tells which.
    std::string get(const std::string& key, bool* found = nullptr) const;
    // False for an empty key, or in a sectioned store for a key without "<section>::<name>".
    bool set(const std::string& key, const std::string& value);
    // The key names stored under a section, byte-wise ascending.
    std::set<std::string> keysOfSection(const std::string& section) const;

    void setCaseSensitive(bool caseSensitive);
    bool isCaseSensitive() const;
    bool isSectioned() const { return sectioned_; }

private:
    std::string foldKey(std::string key) const;
    // One line (without its line feed); section is the current section, kept across lines.
    void loadLine(std::string_view raw, std::string& section, bool overwrite, const std::ctype<char>& ctype);

    mutable templates::platform::RecursiveMutex storeLock_;
    std::map<std::string, std::string> entries_;
    const bool sectioned_;
    bool caseSensitive_;
    const std::string defaultValue_;
};

}  // namespace veko
