#include "RecordCapture.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string_view>

#include "veko/fg_value_record.h"

namespace veko::demo {
namespace {

constexpr uint32_t kLoadLevel = 2;    // the level of the records about single values
constexpr uint32_t kUnreadLevel = 4;  // the level of a load's lines of what it did not read

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

std::string_view withoutThread(std::string_view line) {
    constexpr std::string_view tag = "thread-id=";
    const size_t bar = line.find('|');
    return startsWith(line, tag) && bar != std::string_view::npos ? line.substr(bar + 1) : line;
}

int findDispatcher(dl_phdr_info* info, size_t, void* data) {
    constexpr std::string_view name = "/liblumivrel.so";
    const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (path.size() <= name.size() || path.substr(path.size() - name.size()) != name) return 0;
    *static_cast<std::string*>(data) = path;
    return 1;
}

// The path of the dispatcher the plug-in loaded from below its installation root; empty for none.
std::string dispatcherPath() {
    std::string path;
    dl_iterate_phdr(&findDispatcher, &path);
    return path;
}

}  // namespace

Dispatcher loadedDispatcher() {
    const std::string path = dispatcherPath();
    if (path.empty()) return Dispatcher::None;
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return Dispatcher::Other;
    const bool simulated = dlsym(library, "lvsim_recordCount") != nullptr;
    dlclose(library);
    return simulated ? Dispatcher::Simulated : Dispatcher::Other;
}

bool dispatcherShows(uint32_t level) {
    const char* text = std::getenv("VSIM_LUMIVREL_LEVEL");
    return text != nullptr && text[0] >= '0' && text[0] <= '7' && text[1] == '\0' &&
           static_cast<uint32_t>(text[0] - '0') <= level && loadedDispatcher() == Dispatcher::Simulated;
}

RecordCapture::RecordCapture(const std::string& logger) {
    // The dispatcher the plug-in loaded from below its installation root, if any.
    const std::string path = dispatcherPath();
    if (path.empty()) return;
    library_ = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library_ == nullptr) return;
    const auto* descriptor =
        static_cast<const LoggingDispatcherDescriptor*>(dlsym(library_, LUMIVREL_DESCRIPTOR_SYMBOL));
    // The records and levels are the stand-in's own control calls; another dispatcher has none.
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
    first_ = recordCount_();
    if (level > static_cast<int32_t>(kLoadLevel)) {
        if (changeLevel_(id_, kLoadLevel) != 0) return;
        previousLevel_ = level;
        lowered_ = true;
    }
    active_ = true;
}

RecordCapture::~RecordCapture() {
    restore();
    if (library_ != nullptr) dlclose(library_);
}

void RecordCapture::restore() {
    if (lowered_) changeLevel_(id_, previousLevel_);
    lowered_ = false;
}

std::vector<std::string> RecordCapture::lines() {
    std::vector<std::string> found;
    if (!active_) return found;
    restore();
    active_ = false;
    std::vector<char> text(512);
    for (size_t i = first_, count = recordCount_(); i < count; ++i) {
        uint64_t id = 0;
        uint32_t level = 0;
        int32_t length = record_(i, &id, &level, text.data(), text.size(), nullptr, nullptr);
        if (length < 0 || id != id_ || (level != kLoadLevel && level != kUnreadLevel)) continue;
        if (static_cast<size_t>(length) >= text.size()) {
            text.resize(static_cast<size_t>(length) + 1);
            length = record_(i, nullptr, nullptr, text.data(), text.size(), nullptr, nullptr);
        }
        const std::string_view line = withoutThread(std::string_view(text.data(), static_cast<size_t>(length)));
        // Of level 4, only the records of what a load did not read: the rest is no value's.
        if (level == kUnreadLevel) {
            const std::optional<record::ValueRecord> said = record::parse(line);
            if (!said || said->kind != record::Kind::Skipped) continue;
        }
        found.emplace_back(line);
    }
    return found;
}

}  // namespace veko::demo
