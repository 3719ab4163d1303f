/*
 * Collects the refusals logged during a configuration load and splits such lines into key, value,
 * port, code and remark. The capture looks for a dispatcher library already in the process, learns
 * one logger's id and level, and notes how many records exist. If the logger's level would hide
 * the refusals, it is lowered until lines() or the destructor puts it back. lines() then returns
 * the records added since, and only on its first call. Without a usable dispatcher the capture
 * stays inactive and returns nothing. The parser needs no capture and works on a single line.
 */
#include "LoadLog.h"

#include <dlfcn.h>
#include <link.h>

#include <charconv>
#include <cstdlib>

#include "lumivrel.h"

namespace veko::demo {
namespace {

constexpr uint32_t kLoadLevel = 2;  // the level of the load's refusals
constexpr std::string_view kPrefix = "configuration load: ";
constexpr std::string_view kRefused = "] refused with ";
constexpr std::string_view kNotWritten = "] did not reach the board";
constexpr std::string_view kAnswered = "answered ";

// substr cuts off at the end of the text, so a text shorter than the start simply compares
// unequal.
bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Turns "thread-id=7|text" into "text". A line without the tag, or with the tag but no bar, is
// kept whole.
std::string_view withoutThread(std::string_view line) {
    constexpr std::string_view tag = "thread-id=";
    const size_t bar = line.find('|');
    return startsWith(line, tag) && bar != std::string_view::npos ? line.substr(bar + 1) : line;
}

// "Port A" is port 0; a number is taken as the port itself.
bool portOf(std::string_view section, int32_t& port) {
    constexpr std::string_view tag = "Port ";
    if (!startsWith(section, tag)) return false;
    const std::string_view rest = section.substr(tag.size());
    if (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z') {
        port = rest[0] - 'A';
        return true;
    }
    // The number must use up the rest: "Port 12" gives 12, while "Port 12x" and "Port " are
    // refused.
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), port);
    return result.ec == std::errc() && result.ptr == rest.data() + rest.size() && !rest.empty();
}

// The code at the start of text, and the remark after it without its separator.
bool codeAt(std::string_view text, int32_t& code, std::string& remark) {
    // "-5, bad value" gives code -5 and remark "bad value". When no number is there, code and
    // remark stay as they were.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), code);
    if (result.ec != std::errc()) return false;
    std::string_view rest(result.ptr, static_cast<size_t>(text.data() + text.size() - result.ptr));
    while (!rest.empty() && (rest.front() == ',' || rest.front() == ';' || rest.front() == ' ')) rest.remove_prefix(1);
    remark = rest;
    return true;
}

// Callback of dl_iterate_phdr. Returning 1 ends the walk, so the first match is kept; without one
// the caller's string stays empty.
int findDispatcher(dl_phdr_info* info, size_t, void* data) {
    constexpr std::string_view name = "/liblumivrel.so";
    const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (path.size() <= name.size() || path.substr(path.size() - name.size()) != name) return 0;
    *static_cast<std::string*>(data) = path;
    return 1;
}

}  // namespace

// "configuration load: K=5 in [Port B] refused with -3, bad" gives key K, value 5, port 1, code -3
// and remark "bad". A line that does not fit comes back with only its text set.
LoadLine parseLoadLine(std::string_view line) {
    LoadLine parsed;
    const std::string_view text = withoutThread(line);
    parsed.text = text;
    if (!startsWith(text, kPrefix)) return parsed;
    const std::string_view body = text.substr(kPrefix.size());
    LoadLine::Kind kind = LoadLine::Kind::Refused;
    size_t tail = body.find(kRefused);
    if (tail == std::string_view::npos) {
        kind = LoadLine::Kind::NotWritten;
        tail = body.find(kNotWritten);
    }
    if (tail == std::string_view::npos) return parsed;
    // The last " in [" before the tail: a file's value may hold one too.
    const size_t open = body.rfind(" in [", tail);
    if (open == std::string_view::npos) return parsed;
    int32_t port = 0;
    if (!portOf(body.substr(open + 5, tail - open - 5), port)) return parsed;
    const std::string_view head = body.substr(0, open);
    // The split is at the first equals sign, so a value may contain more of them. A refusal must
    // have one; a line about a failed write may lack it, and then the whole head is the key.
    const size_t equals = head.find('=');
    if (kind == LoadLine::Kind::Refused && equals == std::string_view::npos) return parsed;
    const std::string_view key = head.substr(0, equals);
    if (key.empty() || key.find(' ') != std::string_view::npos) return parsed;
    std::string_view rest;
    if (kind == LoadLine::Kind::Refused) {
        rest = body.substr(tail + kRefused.size());
    } else {
        const size_t answered = body.find(kAnswered, tail);
        if (answered == std::string_view::npos) return parsed;
        rest = body.substr(answered + kAnswered.size());
    }
    // Comes before the other fields are set because it is the last step that can fail, and it
    // changes nothing when it does.
    if (!codeAt(rest, parsed.code, parsed.remark)) return parsed;
    parsed.kind = kind;
    parsed.key = key;
    if (equals != std::string_view::npos) parsed.value = head.substr(equals + 1);
    parsed.port = port;
    return parsed;
}

bool dispatcherShows(uint32_t level) {
    // Only a single digit from 0 to 7 counts. With level 2 the settings 0, 1 and 2 answer true; an
    // unset variable answers false.
    const char* text = std::getenv("VSIM_LUMIVREL_LEVEL");
    return text != nullptr && text[0] >= '0' && text[0] <= '7' && text[1] == '\0' &&
           static_cast<uint32_t>(text[0] - '0') <= level;
}

LoadLogCapture::LoadLogCapture(const std::string& logger) {
    // The dispatcher the plug-in loaded from below its installation root, if any.
    std::string path;
    dl_iterate_phdr(&findDispatcher, &path);
    if (path.empty()) return;
    // RTLD_NOLOAD never brings the library in; it only adds a reference to a loaded one, which the
    // destructor gives back.
    library_ = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library_ == nullptr) return;
    const auto* descriptor =
        static_cast<const LoggingDispatcherDescriptor*>(dlsym(library_, LUMIVREL_DESCRIPTOR_SYMBOL));
    // The records and levels are the stand-in's own; another dispatcher has no such calls.
    recordCount_ = reinterpret_cast<decltype(recordCount_)>(dlsym(library_, "lvsim_recordCount"));
    record_ = reinterpret_cast<decltype(record_)>(dlsym(library_, "lvsim_record"));
    changeLevel_ = reinterpret_cast<decltype(changeLevel_)>(dlsym(library_, "lvsim_changeLevel"));
    if (descriptor == nullptr || descriptor->registerClient == nullptr || descriptor->unregisterClient == nullptr ||
        recordCount_ == nullptr || record_ == nullptr || changeLevel_ == nullptr)
        return;
    // A client of its own just long enough to learn the logger's id and level.
    static char client;
    lumivrel_get_logger_fn getLogger = nullptr;
    lumivrel_message_fn message = nullptr;
    if (descriptor->registerClient(&client, nullptr, nullptr, &getLogger, &message) != 0) return;
    int32_t level = 0;
    const bool known = getLogger != nullptr && getLogger(logger.c_str(), &id_, &level) == 0;
    descriptor->unregisterClient(&client);
    if (!known) return;
    // Records before this number are older than the capture and are left out by lines().
    first_ = recordCount_();
    // Higher numbers let less through. If the change fails, the capture stays inactive and there
    // is no level to put back.
    if (level > static_cast<int32_t>(kLoadLevel)) {
        if (changeLevel_(id_, kLoadLevel) != 0) return;
        previousLevel_ = level;
        lowered_ = true;
    }
    active_ = true;
}

LoadLogCapture::~LoadLogCapture() {
    // The level goes back first, because changeLevel_ points into the library that is closed next.
    restore();
    if (library_ != nullptr) dlclose(library_);
}

void LoadLogCapture::restore() {
    if (lowered_) changeLevel_(id_, previousLevel_);
    // Clearing the flag lets both lines() and the destructor call this, with only the first call
    // changing the level.
    lowered_ = false;
}

std::vector<std::string> LoadLogCapture::lines() {
    std::vector<std::string> found;
    if (!active_) return found;
    restore();
    active_ = false;
    std::vector<char> text(512);
    for (size_t i = first_, count = recordCount_(); i < count; ++i) {
        uint64_t id = 0;
        uint32_t level = 0;
        int32_t length = record_(i, &id, &level, text.data(), text.size(), nullptr, nullptr);
        // The count covers every logger's records, so those of other loggers or levels are
        // skipped, as are records that cannot be read.
        if (length < 0 || id != id_ || level != kLoadLevel) continue;
        // A length that does not fit with its terminator means the text was cut: 511 characters
        // fit into 512, and 600 need a second read into 601. The larger buffer is kept for later
        // records.
        if (static_cast<size_t>(length) >= text.size()) {
            text.resize(static_cast<size_t>(length) + 1);
            length = record_(i, nullptr, nullptr, text.data(), text.size(), nullptr, nullptr);
        }
        found.emplace_back(withoutThread(std::string_view(text.data(), static_cast<size_t>(length))));
    }
    return found;
}

}  // namespace veko::demo
