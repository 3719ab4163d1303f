/*
 * Keeps the address of each copy it hands out, so that release frees only what add allocated and
 * the destructor frees what was not given back.
 */
#include "dispatch/HandedOutStrings.h"

#include <cstring>
#include <memory>

namespace veko::dispatch {

HandedOutStrings::~HandedOutStrings() {
    for (char* text : strings_) delete[] text;
}

char* HandedOutStrings::add(std::string_view text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    // Inserted while the unique_ptr still owns the copy, so a throwing insert leaks nothing.
    strings_.insert(copy.get());
    return copy.release();
}

bool HandedOutStrings::release(const void* text) {
    auto own = strings_.find(static_cast<char*>(const_cast<void*>(text)));
    if (own == strings_.end()) return false;
    delete[] *own;
    strings_.erase(own);
    return true;
}

}  // namespace veko::dispatch
