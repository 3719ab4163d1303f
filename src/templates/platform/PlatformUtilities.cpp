/*
 * Gathers small services over the clock, the file system and the environment. The monotonic clock
 * serves both the busy-wait and the seed of temporary names, which are drawn from one atomic
 * counter and settled by exclusive creation. createCoefTempFile builds on that name search, and
 * environmentSwitchOn hands the value it reads to isSwitchOn, which relies on equalsIgnoreCase.
 */
#include "templates/platform/PlatformUtilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <locale>
#include <string_view>


namespace veko {

namespace {

int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Process-wide; concurrent callers may try the same name, which the exclusive creation retries.
std::atomic<uint64_t> tempNameCounter{0};

constexpr std::string_view kTempAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kTempPlaceholder = "XXXXXX";
constexpr int kTempAttempts = 32767;
constexpr uint64_t kTempStep = 7777;

}  // namespace

bool equalsIgnoreCase(std::string_view text, std::string_view literal) {
    if (text.size() != literal.size()) return false;
    const std::locale locale;
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    for (size_t i = 0; i < text.size(); ++i) {
        if (ctype.toupper(text[i]) != ctype.toupper(literal[i])) return false;
    }
    return true;
}

bool isSwitchOn(std::string_view value) {
    for (std::string_view on : {"yes", "true", "on", "1"}) {
        if (equalsIgnoreCase(value, on)) return true;
    }
    return false;
}

int32_t preciseDelay(const Delay& delay) {
    // Whole microseconds, as the delay has always been counted; saturate rather than overflow.
    constexpr int64_t kPerSecond = 1000000000;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t target = 0;
    if (__builtin_mul_overflow(delay.seconds, kPerSecond, &target)) target = delay.seconds > 0 ? kMax : kMin;
    // Rounds toward zero to whole microseconds: 1999 ns counts as 1000, and 999 ns adds nothing.
    const int64_t micro = (static_cast<int64_t>(delay.nanoseconds) / 1000) * 1000;
    if (__builtin_add_overflow(target, micro, &target)) target = micro > 0 ? kMax : kMin;
    if (target <= 0) return 0;
    const int64_t start = monotonicNanoseconds();
    // Compares elapsed time rather than a deadline, since start plus a saturated target would
    // overflow.
    while (monotonicNanoseconds() - start < target) {
    }
    return 0;
}

int makeUniqueTempFile(std::string& templatePath, size_t suffixLength) {
    const size_t needed = suffixLength + kTempPlaceholder.size();
    if (templatePath.size() < needed) return -1;
    // For "coef-XXXXXX.tiff" with suffix length 5, needed is 11 and at is 16 - 11 = 5; the size
    // check above keeps this unsigned subtraction from wrapping.
    const size_t at = templatePath.size() - needed;
    if (std::string_view(templatePath).substr(at, kTempPlaceholder.size()) != kTempPlaceholder) return -1;
    const uint64_t ticks = static_cast<uint64_t>(monotonicNanoseconds() / 1000000);
    // fetch_add returns the old count, so ticks is added once more to get the new one.
    uint64_t value = tempNameCounter.fetch_add(ticks) + ticks;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        uint64_t digits = value;
        // Writes the value in base 62, lowest digit first: 7777 gives 27, 1, 2, 0, 0, 0 and so
        // "Bbcaaa".
        for (size_t i = 0; i < kTempPlaceholder.size(); ++i) {
            templatePath[at + i] = kTempAlphabet[digits % kTempAlphabet.size()];
            digits /= kTempAlphabet.size();
        }
        const int fd = open(templatePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        // Only a name already taken is worth another try.
        if (errno != EEXIST) break;
        value = tempNameCounter.fetch_add(kTempStep) + kTempStep;
    }
    // Reached after the last attempt and also after an open error other than EEXIST; both leave
    // the template empty.
    templatePath.clear();
    return -1;
}

std::optional<std::string> createCoefTempFile() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, and back() below needs a non-empty string.
    std::string path = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    if (path.back() != '/') path += '/';
    path += "coef-XXXXXX.tiff";
    const int fd = makeUniqueTempFile(path, 5);
    if (fd < 0) return std::nullopt;
    // The file stays on disk to keep its name taken until deleteTempFile removes it.
    close(fd);
    return path;
}

void deleteTempFile(const std::string& path) { unlink(path.c_str()); }

void clearStatus(int32_t* status) {
    if (status != nullptr) *status = 0;
}

bool environmentSwitchOn(const char* name) {
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    return value != nullptr && isSwitchOn(value);
}

}  // namespace veko
