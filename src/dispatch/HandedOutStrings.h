// Texts handed out with type 22: allocated here, released only through the release export.
#pragma once

#include <set>
#include <string_view>

namespace veko::dispatch {

class HandedOutStrings {
public:
    HandedOutStrings() = default;
    HandedOutStrings(const HandedOutStrings&) = delete;
    HandedOutStrings& operator=(const HandedOutStrings&) = delete;
    ~HandedOutStrings();

    // A fresh NUL-terminated copy, kept until released.
    char* add(std::string_view text);
    // Frees a text handed out here; false for any other address.
    bool release(const void* text);
    bool empty() const { return strings_.empty(); }
    size_t size() const { return strings_.size(); }

private:
    std::set<char*> strings_;
};

}  // namespace veko::dispatch
