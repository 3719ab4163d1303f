#include "services/ConfigFileParser.h"

#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <span>
#include <string_view>
#include <type_traits>

#include "veko/fg_value_record.h"

namespace {

constexpr const char* kHeaderSection = "[Kamerasektion]\n";
constexpr const char* kErrorText = "Error";
constexpr const char* kCWhiteSpace = " \t\n\v\f\r";

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// The classic "C" locale for number conversions; the process locale is never touched.
locale_t classicLocale() {
    static const struct Holder {
        locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
        ~Holder() {
            if (locale != nullptr) freelocale(locale);
        }
    } holder;
    return holder.locale;
}

// "%.<precision>g" in the "C" locale, into `buffer`.
std::string_view generalText(double value, int precision, std::span<char, 48> buffer) {
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, precision);
    return result.ec == std::errc() ? std::string_view(buffer.data(), result.ptr) : std::string_view("0");
}

// "%d", "%I64u" and "%I64i" of the file format: plain decimal, a minus where negative.
template <typename T>
std::string_view integerText(T value, std::span<char, 48> buffer) {
    return std::string_view(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

// "%.12g" of a double between 1e-4 and 1e12 that twelve digits hold exactly, found without
// reading text back: scaled to twelve digits and rounded, it is the number c with
// c / 10^scale == value (both exact doubles, so the quotient is what reading the text gives).
// No other text of at most twelve digits reads back as a normal double, so c's digits are the
// ones "%.12g" prints; placed as its fixed notation, trailing zeros of the fraction dropped.
bool twelveDigitText(double value, std::span<char, 48> buffer, std::string_view& text) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                         1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
    const double magnitude = std::fabs(value);
    if (!std::isnormal(value) || magnitude < 1e-4 || magnitude >= 1e12) return false;
    // The decade from the binary exponent (78913 / 2^18 is log10(2) closely enough for these
    // exponents): at most one too low, which the first product shows.
    const int binary = static_cast<int>(std::bit_cast<uint64_t>(magnitude) >> 52) - 1023;
    int scale = 11 - ((binary * 78913) >> 18);  // 0 to 16
    if (magnitude * kPowers[scale] >= 1e12) --scale;
    // Rounded half up: any other whole number fails the check below all the same.
    const auto rounded = static_cast<uint64_t>(magnitude * kPowers[scale] + 0.5);
    const auto scaled = static_cast<double>(rounded);
    if (scaled >= 1e12 || scaled / kPowers[scale] != magnitude) return false;
    char number[24];
    const std::string_view digits(number, std::to_chars(number, number + sizeof number, rounded).ptr);
    const auto point = static_cast<ptrdiff_t>(digits.size()) - scale;  // digits before the point
    if (point < -3) return false;  // below 1e-4 once rounded: "%g" turns to its exponent form
    std::string_view whole = "0", fraction = digits;
    char padded[24];
    if (point > 0) {
        whole = digits.substr(0, static_cast<size_t>(point));
        fraction = digits.substr(static_cast<size_t>(point));
    } else if (point < 0) {
        char* end = std::fill_n(padded, -point, '0');
        fraction = std::string_view(padded, std::copy(digits.begin(), digits.end(), end));
    }
    fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);  // npos + 1 is 0
    char* out = buffer.data();
    if (value < 0) *out++ = '-';
    out = std::copy(whole.begin(), whole.end(), out);
    if (!fraction.empty()) {
        *out++ = '.';
        out = std::copy(fraction.begin(), fraction.end(), out);
    }
    text = std::string_view(buffer.data(), out);
    return true;
}

// "%.12g" where that reads back as the same double, else the fewest further digits that
// do: a save loses nothing, and values that twelve digits hold keep the text they had.
std::string_view formatDouble(double value, std::span<char, 48> buffer) {
    std::string_view text;
    if (twelveDigitText(value, buffer, text)) return text;
    // No text of fewer digits than the shortest one that reads back does so.
    int precision = 12;
    if (std::isnormal(value)) {
        char shortest[32];
        const std::string_view digits(shortest, std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value),
                                                              std::chars_format::scientific).ptr);
        const size_t e = digits.find('e');
        precision = std::max(precision, static_cast<int>(e > 1 ? e - 1 : e));  // "d.ddd": the point is no digit
    }
    for (; precision <= 17; ++precision) {
        text = generalText(value, precision, buffer);
        double back = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), back, std::chars_format::general);
        if (back == value || !std::isfinite(value)) break;
    }
    return text;
}

// CR LF line ends (files written on Windows) become LF, and a CR that ends the text is
// dropped, as the line reader of the format always did.
void normaliseLineEnds(std::string& text) {
    size_t out = text.find('\r');  // the text before the first CR stays as it is
    if (out == std::string::npos) return;
    for (size_t in = out; in < text.size(); ++in) {
        if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n') continue;
        text[out++] = text[in];
    }
    if (out > 0 && text[out - 1] == '\r') --out;
    text.resize(out);
}


// The second run of characters other than "=" and "'" (the first is the key).
std::string_view secondRun(std::string_view line) {
    constexpr std::string_view delimiters = "='";
    size_t position = 0;
    for (int run = 0; run < 2; ++run) {
        size_t start = line.find_first_not_of(delimiters, position);
        if (start == std::string_view::npos) return {};
        size_t end = line.find_first_of(delimiters, start);
        if (end == std::string_view::npos) end = line.size();
        if (run == 1) return line.substr(start, end - start);
        position = end;
    }
    return {};
}

// Copies a found value, or "Error" when it is missing or does not fit the caller's buffer.
int32_t deliverText(bool found, std::string_view value, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return Fg_ConfigFileParser::kKeyMissing;
    if (found && value.size() < outSize) {
        out[value.copy(out, value.size())] = '\0';
        return 0;
    }
    size_t errorLength = std::strlen(kErrorText);
    if (errorLength < outSize) {
        std::memcpy(out, kErrorText, errorLength + 1);
    } else {
        out[0] = '\0';
    }
    return Fg_ConfigFileParser::kKeyMissing;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

enum class Reading { NoNumber, Fits, OutOfRange };

// One strto*_l conversion in the "C" locale.
template <typename V, typename Convert>
Reading readNumber(const char* text, V& value, Convert convert, int base) {
    locale_t classic = classicLocale();
    if (classic == nullptr) return Reading::OutOfRange;
    char* end = nullptr;
    errno = 0;
    value = convert(text, &end, base, classic);
    if (end == text) return Reading::NoNumber;
    return errno == ERANGE ? Reading::OutOfRange : Reading::Fits;
}

// A new, empty file beside the target; created with mode 0666 so that the umask applies
// as it would to the target itself.
int createTemporaryFile(const std::string& directory, std::string& path) {
    static std::atomic<unsigned> counter{0};
    // Taken once: a process forked later that meets a name of its parent's takes the next one.
    static const long process = static_cast<long>(getpid());
    for (int attempt = 0; attempt < 64; ++attempt) {
        char name[96];
        std::snprintf(name, sizeof name, "/.qvh-save-%ld-%u-%lx", process, counter++,
                      static_cast<unsigned long>(std::time(nullptr)));
        path = directory + name;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A device or pipe opened for writing without waiting for a reader; once open, its writes
// block as usual. -1 when nobody reads it.
int openSpecialForWriting(const char* path) {
    const int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the process may write an existing file (with its effective ids, as an open would).
bool opensForWriting(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

}  // namespace

namespace veko {

void TraceLog::writeAndFlush(const std::string& text) {
    if (file_ == nullptr) return;
    std::fputs(text.c_str(), file_);
    std::fflush(file_);
}

void TraceLog::error(const char* text) {
    writeAndFlush(std::string("kestrumIV::Error >> ") + orEmpty(text) + ";\n");
}

void TraceLog::infoValue(const char* text, int32_t value) {
    writeAndFlush(std::string("kestrumIV::Info >> ") + orEmpty(text) + " >> " + std::to_string(value) + ";\n");
}

void TraceLog::errorValue(const char* text, const char* what, int32_t value) {
    writeAndFlush(std::string("kestrumIV::Error >> ") + orEmpty(text) + " >> " + orEmpty(what) + " >> " +
                  std::to_string(value) + ";\n");
}

void TraceLog::errorValue(const char* text, const char* what, double value) {
    char number[48];
    writeAndFlush(std::string("kestrumIV::Error >> ") + orEmpty(text) + " >> " + orEmpty(what) + " >> " +
                  std::string(generalText(value, 12, number)) + ";\n");
}

void TraceLog::print(const char* format, ...) {
    if (file_ == nullptr || format == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file_, format, arguments);
    va_end(arguments);
}

void TraceLog::writeBanner() {
    if (file_ == nullptr) return;
    const std::string dashes = std::string(73, '-') + "\n";
    std::fputs(dashes.c_str(), file_);
    std::fputs("Contents: Log details for kestrum Dll\n", file_);
    std::fputs(currentTimeText().c_str(), file_);
    std::fputs(dashes.c_str(), file_);
}

void TraceLog::close() {
    if (file_ == nullptr) return;
    std::fflush(file_);
    std::fclose(file_);
    file_ = nullptr;
}

std::string TraceLog::currentTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char buffer[64];
    if (localtime_r(&now, &local) == nullptr || asctime_r(&local, buffer) == nullptr) return "\n";
    return buffer;
}

}  // namespace veko

Fg_ConfigFileParser::Fg_ConfigFileParser(veko::TraceLog* log, const char* fileName, bool /*readOnly*/) : log_(log) {
    trace("Fg_ConfigFileParser::Fg_ConfigFileParser(char * filename)");
    if (fileName != nullptr && checkFileType(fileName)) {
        // One open of the name, checked on its own descriptor: a FIFO or device put in place
        // at any moment is refused, never waited on.
        readStatus_ = veko::readRegularFile(fileName, text_, kFileLimit);
        loaded_ = readStatus_.ok();
        if (loaded_) normaliseLineEnds(text_);
        hasNul_ = text_.find('\0') != std::string::npos;
    }
}

Fg_ConfigFileParser::~Fg_ConfigFileParser() {
    trace("Fg_ConfigFileParser::~Fg_ConfigFileParser");
    discardSaveFile();
}

void Fg_ConfigFileParser::trace(const char* text) {
    if (log_ != nullptr) log_->trace(text);
}

void Fg_ConfigFileParser::discardSaveFile() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) unlink(tempPath_.c_str());
    tempPath_.clear();
    targetPath_.clear();
    pendingSize_ = 0;
    writeFailed_ = false;
}

bool Fg_ConfigFileParser::lastLineCut() const {
    if (!loaded_ || text_.empty() || text_.back() == '\n') return false;
    // A CR that ended the file went with the line ends: the line is judged by its ";" alone.
    const std::string_view last = std::string_view(text_).substr(text_.rfind('\n') + 1);  // npos + 1 is 0
    return last.find(';') == std::string_view::npos && last.find_first_not_of(" \t") != std::string_view::npos;
}

bool Fg_ConfigFileParser::checkFileType(const char* fileName) {
    trace("Fg_ConfigFileParser::checkFileType");
    bool ok = fileName != nullptr && std::strstr(fileName, ".qvh") != nullptr;
    trace(ok ? "File type ok" : "File type not ok");
    return ok;
}

bool Fg_ConfigFileParser::checkFileExist(const char* fileName) {
    trace("Fg_ConfigFileParser::checkFileExist");
    // Only a regular file holds lines to read: a directory has none, and a device or pipe may
    // never end (or never open). The check runs on the descriptor the name opened to.
    const bool ok = veko::probeRegularFile(fileName, kFileLimit).ok();
    if (log_ != nullptr) log_->info(ok ? "Config File exist" : "Config File don't exist");
    return ok;
}

bool Fg_ConfigFileParser::setSaveFile(const char* fileName) {
    trace("Fg_ConfigFileParser::setSaveFile");
    if (!checkFileType(fileName)) {
        if (log_ != nullptr) log_->error("Config File is Invalid");
        return false;
    }
    discardSaveFile();

    // The name itself first: only a symbolic link needs the file it names looked up.
    struct stat status {};
    bool exists = lstat(fileName, &status) == 0;
    const bool link = exists && S_ISLNK(status.st_mode);
    if (link) exists = stat(fileName, &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or pipe cannot be replaced; it is written in place, writes still checked.
        // The open does not wait: a pipe that nobody reads fails the save at once.
        fd_ = openSpecialForWriting(fileName);
        targetPath_ = fileName;
    } else {
        std::string target = fileName;
        if (link && exists) {
            // Through a symbolic link the file it names is replaced, not the link.
            if (char* resolved = realpath(fileName, nullptr)) {
                target = resolved;
                std::free(resolved);
            }
        }
        // The rename would also replace a file that its owner made read-only.
        fd_ = !exists || opensForWriting(target) ? createTemporaryFile(directoryOf(target), tempPath_) : -1;
        if (fd_ >= 0) {
            if (exists) fchmod(fd_, status.st_mode & 07777);
            targetPath_ = target;
        } else {
            tempPath_.clear();
        }
    }
    if (fd_ < 0) {
        if (log_ != nullptr) log_->error("Config File: fopen failed");
        return false;
    }
    if (log_ != nullptr) log_->info("Config File is valid");
    return true;
}

bool Fg_ConfigFileParser::commitSaveFile() {
    trace("Fg_ConfigFileParser::commitSaveFile");
    if (fd_ < 0 || targetPath_.empty()) return false;
    // The whole text in one write (continued where the system takes part of it), then one sync.
    bool ok = !writeFailed_;
    for (std::string_view rest(pending_.get(), pendingSize_); ok && !rest.empty();) {
        const ssize_t written = write(fd_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        ok = written > 0;
        if (ok) rest.remove_prefix(static_cast<size_t>(written));
    }
    if (ok && !tempPath_.empty() && fsync(fd_) != 0) ok = false;
    if (close(fd_) != 0) ok = false;
    fd_ = -1;
    if (ok && !tempPath_.empty() && std::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) ok = false;
    if (ok) tempPath_.clear();
    discardSaveFile();
    return ok;
}

void Fg_ConfigFileParser::growPending(size_t size) {
    // Grown without filling: every byte up to pendingSize_ is written before it is read.
    const size_t capacity = std::max({2 * pendingCapacity_, pendingSize_ + size, kSaveReserve});
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (pendingSize_ > 0) std::memcpy(grown.get(), pending_.get(), pendingSize_);
    pending_ = std::move(grown);
    pendingCapacity_ = capacity;
}

void Fg_ConfigFileParser::writeLine(std::string_view line) {
    if (fd_ >= 0) std::memcpy(lineSpace(line.size()), line.data(), line.size());
}

inline void Fg_ConfigFileParser::writeKeyLine(const char* key, std::string_view before, std::string_view value,
                                              std::string_view after) {
    if (key == nullptr || fd_ < 0) return;
    const std::string_view name(key);
    char* out = lineSpace(name.size() + before.size() + value.size() + after.size());
    for (std::string_view part : {name, before, value, after}) out = std::copy(part.begin(), part.end(), out);
}

void Fg_ConfigFileParser::writeTextKeyLine(const char* key, std::string_view before, std::string_view value,
                                           std::string_view after) {
    if (key == nullptr) return;
    if (value.find('\n') != std::string_view::npos) {
        // The format has no escapes: a line feed would end the line early and put the rest
        // of the value in as lines of their own. Such a save fails instead.
        writeFailed_ = true;
        return;
    }
    writeKeyLine(key, before, value, after);
}

void Fg_ConfigFileParser::writeConfigFileHeader() {
    trace("Fg_ConfigFileParser::writeConfigFileHeader");
    writeLine("[Kamerasektion]\n\nConfigFileVersion=2.0;\n");
}

void Fg_ConfigFileParser::writeConfigFile(const char* key, const char* text) {
    writeConfigFile(key, std::string_view(orEmpty(text)));
}

void Fg_ConfigFileParser::writeConfigFile(const char* key, std::string_view text) {
    trace("Fg_ConfigFileParser::writeConfigFile");
    writeTextKeyLine(key, "='", text, "';\n");
}

void Fg_ConfigFileParser::writeConfigFileValue(const char* key, const char* text) {
    trace("Fg_ConfigFileParser::writeConfigFileValue");
    writeTextKeyLine(key, "=", orEmpty(text), ";\n");
}

void Fg_ConfigFileParser::writeConfigFileIntKey(const char* key, int32_t value) {
    trace("Fg_ConfigFileParser::writeConfigFileIntKey");
    char number[48];
    writeKeyLine(key, "=", integerText(value, number), ";\n");
}

void Fg_ConfigFileParser::writeConfigFileUInt64Key(const char* key, uint64_t value) {
    trace("Fg_ConfigFileParser::writeConfigFileUInt64Key");
    char number[48];
    writeKeyLine(key, "=", integerText(value, number), ";\n");
}

void Fg_ConfigFileParser::writeConfigFileUInt64Key(const char* key, int64_t value) {
    trace("Fg_ConfigFileParser::writeConfigFileUInt64Key");
    char number[48];
    writeKeyLine(key, "=", integerText(value, number), ";\n");
}

double Fg_ConfigFileParser::savedDouble(double value) {
    char number[48];
    double back = value;
    wholeDouble(formatDouble(value, number), &back);
    return back;
}

void Fg_ConfigFileParser::wrtiteConfigFileDoubleKey(const char* key, double value) {
    trace("Fg_ConfigFileParser::wrtiteConfigFileDoubleKey");
    char number[48];
    writeKeyLine(key, "=", formatDouble(value, number), ";\n");
}

void Fg_ConfigFileParser::writeConfigFilePortSection(int32_t port) {
    trace("Fg_ConfigFileParser::writeConfigFilePortSection");
    writeLine("\n");
    writeLine(portSectionName(port));
    writeLine("\n");
}

std::string Fg_ConfigFileParser::portSectionName(int32_t port) {
    char letter = static_cast<char>(static_cast<unsigned char>('A' + static_cast<uint32_t>(port)));
    return std::string("[Port ") + letter + "]";
}

std::vector<int32_t> Fg_ConfigFileParser::portSections() const {
    std::vector<int32_t> ports;
    std::string_view line;
    size_t next = 0;
    for (size_t pos = 0; loaded_ && lineAt(pos, line, next); pos = next) {
        const size_t at = line.find("[Port ");
        if (at == std::string_view::npos || line.substr(0, at).find('=') != std::string_view::npos) continue;
        std::string_view rest = line.substr(at);
        int32_t port = 0;
        if (veko::record::detail::takePort(rest, port)) ports.push_back(port);
    }
    return ports;
}

bool Fg_ConfigFileParser::lineAt(size_t pos, std::string_view& line, size_t& next) const {
    if (pos >= text_.size()) return false;
    const std::string_view rest = std::string_view(text_).substr(pos);
    const size_t feed = rest.find('\n');
    const std::string_view physical = feed == std::string_view::npos ? rest : rest.substr(0, feed + 1);
    // The text of a line ends at its first NUL, as every C-string reader of the format saw it.
    line = hasNul_ ? physical.substr(0, physical.find('\0')) : physical;
    next = pos + physical.size();
    return true;
}

const Fg_ConfigFileParser::SectionRange& Fg_ConfigFileParser::sectionRange(std::string_view section) {
    for (const SectionRange& known : sections_) {
        if (known.name == section) return known;
    }
    SectionRange range{std::string(section), false, 0, 0};
    // The first line that holds the section's text with no "=" before it (a value that quotes
    // a section's name, a file path holding "[Port B]", stands after its key's "=") opens the
    // section. The text is searched whole; an occurrence counts when no "=" and no NUL (which
    // ends the line's text) stands between it and the start of its line.
    const std::string_view text(text_);
    // A line holds a line feed only as its last character.
    const bool oneLine = section.find('\n') >= section.size() - 1;
    for (size_t at = text.empty() || !oneLine ? std::string_view::npos : text.find(section); at != std::string_view::npos;
         at = text.find(section, at + 1)) {
        const size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;  // npos + 1 is 0
        if (text.substr(lineStart, at - lineStart).find_first_of(std::string_view("=\0", 2)) != std::string_view::npos)
            continue;
        range.found = true;
        const size_t feed = text.find('\n', at + section.size() - (section.ends_with('\n') ? 1 : 0));
        range.begin = feed == std::string_view::npos ? text.size() : feed + 1;
        break;
    }
    // A key belongs to its own section only: the section ends at the next line that begins with "[".
    range.end = range.begin;
    if (range.found && range.begin < text.size() && text[range.begin] != '[') {
        const size_t next = text.find("\n[", range.begin);
        range.end = next == std::string_view::npos ? text.size() : next + 1;
    }
    sections_.push_back(std::move(range));
    return sections_.back();
}

bool Fg_ConfigFileParser::nextKeyLine(size_t& pos, size_t end, KeyLine& keyLine) const {
    std::string_view line;
    size_t next = 0;
    while (pos < end && lineAt(pos, line, next)) {
        pos = next;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        keyLine.key = line.substr(0, equals);
        keyLine.value = veko::record::lineValue(line.substr(equals + 1));
        return true;
    }
    return false;
}

bool Fg_ConfigFileParser::findKeyInSection(const char* section, const char* key, std::string_view& value) {
    if (!loaded_ || section == nullptr || key == nullptr) return false;
    const SectionRange& range = sectionRange(section);
    if (!range.found) return false;
    // The first line that begins with the key followed by "=" (a key may hold "=" itself).
    const std::string_view name(key);
    std::string_view line;
    size_t next = 0;
    for (size_t pos = range.begin; pos < range.end && lineAt(pos, line, next); pos = next) {
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == '=') {
            value = veko::record::lineValue(line.substr(name.size() + 1));
            return true;
        }
    }
    return false;
}

int32_t Fg_ConfigFileParser::parseKeyFromLine(const char* key, char* out, size_t outSize) {
    trace("Fg_ConfigFileParser::parseKeyFromLine");
    if (loaded_ && key != nullptr) {
        std::string_view line;
        size_t next = 0;
        for (size_t pos = 0; lineAt(pos, line, next); pos = next) {
            if (line.find(key) != std::string_view::npos) return deliverText(true, secondRun(line), out, outSize);
        }
    }
    return deliverText(false, {}, out, outSize);
}

int32_t Fg_ConfigFileParser::parseKey(const char* section, const char* key, char* out, size_t outSize) {
    trace("Fg_ConfigFileParser::parseKey");
    std::string_view value;
    bool found = findKeyInSection(section, key, value);
    return deliverText(found, value, out, outSize);
}

template <typename T>
int32_t Fg_ConfigFileParser::parseTypedKey(const char* section, const char* key, T* out) {
    std::string_view found;
    if (out == nullptr || !findKeyInSection(section, key, found) || found.find(kErrorText) != std::string::npos) {
        return kTypedLookupFailed;
    }
    const std::string value(found);  // the conversions read a C string
    int32_t converted;
    if constexpr (std::is_same_v<T, double>) {
        converted = getDoubleValue(value.c_str(), out);
    } else {
        converted = getIntValue(value.c_str(), out);
    }
    return converted == 0 ? 0 : kTypedLookupFailed;
}

int32_t Fg_ConfigFileParser::parseIntKey(const char* section, const char* key, int32_t* out) {
    trace("Fg_ConfigFileParser::parseIntKey");
    return parseTypedKey(section, key, out);
}

int32_t Fg_ConfigFileParser::parseIntKey(const char* section, const char* key, uint64_t* out) {
    trace("Fg_ConfigFileParser::parseIntKey");
    return parseTypedKey(section, key, out);
}

int32_t Fg_ConfigFileParser::parseIntKey(const char* section, const char* key, int64_t* out) {
    trace("Fg_ConfigFileParser::parseIntKey");
    return parseTypedKey(section, key, out);
}

int32_t Fg_ConfigFileParser::parseDoubleKey(const char* section, const char* key, double* out) {
    trace("Fg_ConfigFileParser::parseDoubleKey");
    return parseTypedKey(section, key, out);
}

int32_t Fg_ConfigFileParser::parseIntKeyFromHeader(const char* key, int32_t* out) {
    trace("Fg_ConfigFileParser::parseIntKeyFromHeader");
    return parseIntKey(kHeaderSection, key, out);
}

int32_t Fg_ConfigFileParser::parsePortIntKey(int32_t port, const char* key, int32_t* out) {
    trace("Fg_ConfigFileParser::parsePortIntKey");
    return key == nullptr ? kTypedLookupFailed : parseIntKey(portSectionName(port).c_str(), key, out);
}

int32_t Fg_ConfigFileParser::parsePortUInt64Key(int32_t port, const char* key, uint64_t* out) {
    trace("Fg_ConfigFileParser::parsePortUInt64Key");
    return key == nullptr ? kTypedLookupFailed : parseIntKey(portSectionName(port).c_str(), key, out);
}

int32_t Fg_ConfigFileParser::parsePortInt64Key(int32_t port, const char* key, int64_t* out) {
    trace("Fg_ConfigFileParser::parsePortInt64Key");
    return key == nullptr ? kTypedLookupFailed : parseIntKey(portSectionName(port).c_str(), key, out);
}

int32_t Fg_ConfigFileParser::parsePortDoubleKey(int32_t port, const char* key, double* out) {
    trace("Fg_ConfigFileParser::parsePortDoubleKey");
    return key == nullptr ? kTypedLookupFailed : parseDoubleKey(portSectionName(port).c_str(), key, out);
}

int32_t Fg_ConfigFileParser::parsePortKey(int32_t port, const char* key, char* out, size_t outSize) {
    trace("Fg_ConfigFileParser::parsePortKey");
    return key == nullptr ? kTypedLookupFailed : parseKey(portSectionName(port).c_str(), key, out, outSize);
}

int32_t Fg_ConfigFileParser::getIntValue(const char* text, int32_t* out) {
    trace("Fg_ConfigFileParser::getIntValue");
    long long value = 0;
    if (text == nullptr || out == nullptr) return kTypedLookupFailed;
    Reading reading = readNumber(text, value, strtoll_l, 10);
    if (reading == Reading::NoNumber) value = 0;  // no digits read as 0
    if (reading == Reading::OutOfRange || value < INT32_MIN || value > INT32_MAX) return kTypedLookupFailed;
    *out = static_cast<int32_t>(value);
    return 0;
}

int32_t Fg_ConfigFileParser::getIntValue(const char* text, uint64_t* out) {
    trace("Fg_ConfigFileParser::getIntValue");
    unsigned long long value = 0;
    if (text == nullptr || out == nullptr) return kTypedLookupFailed;
    Reading reading = readNumber(text, value, strtoull_l, 10);
    if (reading == Reading::NoNumber) return 0;  // output unchanged
    // strtoull wraps a negative number around; it does not fit an unsigned key.
    bool negative = text[std::strspn(text, kCWhiteSpace)] == '-' && value != 0;
    if (reading == Reading::OutOfRange || negative) return kTypedLookupFailed;
    *out = static_cast<uint64_t>(value);
    return 0;
}

int32_t Fg_ConfigFileParser::getIntValue(const char* text, int64_t* out) {
    trace("Fg_ConfigFileParser::getIntValue");
    long long value = 0;
    if (text == nullptr || out == nullptr) return kTypedLookupFailed;
    Reading reading = readNumber(text, value, strtoll_l, 0);  // "0x" hexadecimal, "0" octal
    if (reading == Reading::NoNumber) return 0;
    if (reading == Reading::OutOfRange) return kTypedLookupFailed;
    *out = static_cast<int64_t>(value);
    return 0;
}

int32_t Fg_ConfigFileParser::getDoubleValue(const char* text, double* out) {
    trace("Fg_ConfigFileParser::getDoubleValue");
    double value = 0.0;
    if (text == nullptr || out == nullptr) return kTypedLookupFailed;
    auto strtod = [](const char* from, char** end, int, locale_t locale) { return strtod_l(from, end, locale); };
    // Underflow reads as the tiny or zero value; only what is not finite is refused.
    if (readNumber(text, value, strtod, 0) == Reading::NoNumber) value = 0.0;
    if (!std::isfinite(value)) return kTypedLookupFailed;
    *out = value;
    return 0;
}

namespace {

std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

int32_t Fg_ConfigFileParser::wholeInt32(std::string_view text, bool negative, int32_t* out) {
    text = trimBlanks(text);
    if (out == nullptr || text.empty()) return kNotWholeNumber;
    const bool minus = text.front() == '-';
    if (minus && !negative) return kNotWholeNumber;
    if (minus || text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return kNotWholeNumber;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, 10);
    if (error != std::errc() || end != text.data() + text.size()) return kNotWholeNumber;
    if (magnitude > (minus ? uint64_t{1} << 31 : uint64_t{INT32_MAX})) return kNotWholeNumber;
    *out = static_cast<int32_t>(minus ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
    return 0;
}

int32_t Fg_ConfigFileParser::wholeDouble(std::string_view text, double* out) {
    text = trimBlanks(text);
    if (out == nullptr || text.empty()) return kNotWholeNumber;
    if (text.front() == '+') text.remove_prefix(1);
    // Digits, a point or one minus first: no second sign, no "inf" or "nan".
    const std::string_view rest = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (rest.empty() || !((rest.front() >= '0' && rest.front() <= '9') || rest.front() == '.')) return kNotWholeNumber;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return kNotWholeNumber;
    *out = value;
    return 0;
}
