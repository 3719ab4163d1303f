// A thread-safe store of text values under text keys, filled from an INI-like settings file.
#pragma once

#include <istream>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "templates/platform/PlatformUtilities.h"
#include "templates/platform/RecursiveMutex.h"

namespace veko {

class ConfigStore {
public:
    // sectioned: keys are "<section>::<name>"; not caseSensitive: keys are folded to upper case.
    ConfigStore(bool sectioned, bool caseSensitive);
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // False when the file cannot be opened (the store is then untouched). keepExisting false
    // empties the store first; overwrite false keeps a value already stored under a key.
    bool load(const std::string& path, bool keepExisting, bool overwrite);
    // The same parse over any text stream.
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

    mutable templates::platform::RecursiveMutex storeLock_;
    std::map<std::string, std::string> entries_;
    const bool sectioned_;
    bool caseSensitive_;
    const std::string defaultValue_;
};

}  // namespace veko
