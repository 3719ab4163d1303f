/*
 * Turns lookup-table text files into channel records and back. A read loads the whole file into
 * content_, and the key and element parsers then work on views into that buffer, so they find
 * nothing until openForRead has succeeded. A write runs from openForWrite through the write
 * methods, which fill a temporary file, to commit, which renames that file over the target; write
 * errors gather in writeFailed_ and are judged there. Both opens call close first, which drops
 * loaded text and commits a write still in progress. Numbers are parsed and formatted without the
 * process locale.
 */
#include "services/lutfile/LutFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace veko {
namespace {

constexpr std::string_view kLutHeader = "# Lut data file v1.1";
constexpr std::string_view kKneeHeader10 = "# KneeLut data file v1.0";
constexpr std::string_view kKneeHeader11 = "# KneeLut data file v1.1";
// The order matches the red, green, blue pointer arrays in the RGB methods, which pair channel i
// with section i.
constexpr std::string_view kSections[] = {"[red]", "[green]", "[blue]"};
constexpr std::string_view kKeyDelimiters = "='";
constexpr size_t kMaxLineField = 255;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimLeft(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view trim(std::string_view text) {
    text = trimLeft(text);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The next line of `rest` without its line end (LF, or CR LF).
bool nextLine(std::string_view& rest, std::string_view& line) {
    // An empty rest is the end of the text, so a final line feed does not yield one more, empty
    // line.
    if (rest.empty()) return false;
    const size_t end = rest.find('\n');
    // With no line feed left, end is npos and substr takes all that remains, so a last line
    // without a line end is still returned.
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

// Any line whose first non-blank character is a bracket ends a section, whether or not its name is
// known.
bool isSectionLine(std::string_view line) {
    line = trimLeft(line);
    return !line.empty() && line.front() == '[';
}

// The lines after the section line up to the next section line; the start of the text up
// to the first section line for an empty section; nothing when the section is missing.
std::optional<std::string_view> sectionOf(std::string_view content, std::string_view section) {
    std::string_view rest = content;
    std::string_view line;
    if (!section.empty()) {
        // The search stops just past the matching line, so rest already begins at the section's
        // first line. The line is trimmed at both ends before the comparison, but text after the
        // closing bracket prevents a match.
        bool found = false;
        while (!found && nextLine(rest, line)) found = trim(line) == section;
        if (!found) return std::nullopt;
    }
    const std::string_view body = rest;
    size_t length = 0;
    while (true) {
        // The length grows by the bytes consumed, line ends included. For "0,7;\n[green]\n" the
        // first line adds 5 and the section line stops the loop before it is added, so the body is
        // "0,7;\n". fillElements relies on that kept line feed.
        const std::string_view before = rest;
        if (!nextLine(rest, line) || isSectionLine(line)) break;
        length += before.size() - rest.size();
    }
    return body.substr(0, length);
}

// A signed decimal that fits 32 bits: optional sign, at least one digit; what follows is ignored.
bool parseInt32(std::string_view text, int32_t& value) {
    // On failure value is left untouched; readKey and fillElements therefore give it a zero
    // beforehand.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !isDigit(text.front())) return false;
    int64_t magnitude = 0;
    for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1)) {
        magnitude = magnitude * 10 + (text.front() - '0');
        // The bound is 2147483648, one above INT32_MAX, because that magnitude is valid with a
        // minus sign. Testing after each digit also keeps a long run of digits from overflowing
        // the 64-bit sum.
        if (magnitude > int64_t{INT32_MAX} + 1) return false;
    }
    if (!negative && magnitude > INT32_MAX) return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// A finite decimal number; what follows is ignored.
bool parseDouble(std::string_view text, double& value) {
    // from_chars does not accept a leading plus sign, so it is removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // The first character is checked because from_chars also reads "inf" and "nan"; "-inf" passes
    // this test and is refused by isfinite below.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '-' || text.front() == '.')) return false;
    double parsed = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// The overloads let readKey and fillElements pick the parser by their value type.
bool parse(std::string_view text, int32_t& value) { return parseInt32(text, value); }
bool parse(std::string_view text, double& value) { return parseDouble(text, value); }

// Missing and Malformed are kept apart because sectionKey looks further for a missing key but
// fails at once on a malformed one.
enum class KeyState { Missing, Malformed, Found };

// The first line of `content` that starts with the key, followed by a delimiter, ";" or
// its end; `value` is what follows the delimiters.
KeyState findKey(std::string_view content, std::string_view key, std::string_view delimiters,
                 std::string_view& value) {
    std::string_view rest = content;
    std::string_view line;
    while (nextLine(rest, line)) {
        line = trimLeft(line);
        if (line.substr(0, key.size()) != key) continue;
        // For the key "id", the line "id = 3;" leaves "= 3;" and is accepted, "idx=3;" leaves
        // "x=3;" and the search goes on, and a bare "id" or "id;" ends it as Malformed.
        std::string_view after = trimLeft(line.substr(key.size()));
        const bool isDelimiter = !after.empty() && delimiters.find(after.front()) != std::string_view::npos;
        if (!after.empty() && !isDelimiter && after.front() != ';') continue;  // a longer name
        if (!isDelimiter) return KeyState::Malformed;
        // Delimiters and blanks may be mixed and repeated, so "id = '5';" with the delimiters "='"
        // gives "5';", from which the number parsers read 5.
        while (!after.empty() && (delimiters.find(after.front()) != std::string_view::npos || isBlank(after.front())))
            after.remove_prefix(1);
        value = after;
        return KeyState::Found;
    }
    return KeyState::Missing;
}

// Returns 0 when found, -1 for a missing key and -2 for a null pointer or a line without a usable
// number. The value is zeroed first, so every failure with a valid pointer leaves 0.
template <typename T>
int32_t readKey(std::string_view content, std::string_view key, T* value, std::string_view delimiters) {
    if (value == nullptr) return -2;
    *value = T{};
    std::string_view text;
    switch (findKey(content, key, delimiters, text)) {
        case KeyState::Missing: return -1;
        case KeyState::Malformed: return -2;
        case KeyState::Found: break;
    }
    return parse(text, *value) ? 0 : -2;
}

// A key of a section, else of the whole file; 0, or -1 for a key line without a number.
int32_t sectionKey(std::string_view content, std::string_view body, std::string_view key, int32_t& value) {
    // The section's own line wins. The fallback takes the first matching line anywhere in the
    // file, so a key placed ahead of the sections serves those that lack it. A malformed line in
    // the section is not covered up by the fallback.
    int32_t status = readKey(body, key, &value, kKeyDelimiters);
    if (status == -1) status = readKey(content, key, &value, kKeyDelimiters);
    if (status == -1) value = 0;  // a missing key reads as 0
    return status == -2 ? -1 : 0;
}

// What the element lines of a section covered.
struct ElementTally {
    std::vector<uint8_t> seen;  // per index below the count
    size_t covered = 0;         // indices with a line
    bool strayOrTwice = false;  // an index beyond the count, or one given twice
    // With a count of 3, lines for 0, 1 and 2 are complete; lines for 0 and 1 leave covered at 2,
    // and lines for 0, 1 and 1 also set strayOrTwice.
    bool complete() const { return !strayOrTwice && covered == seen.size(); }
};

// Lines that do not start with a digit, such as keys and comments, are skipped, as are digits not
// followed by the delimiter. Once the delimiter is there, a bad value fails the whole call, and
// entries already stored stay in values.
template <typename T>
int32_t fillElements(std::string_view body, std::span<T> values, char delimiter, ElementTally* tally = nullptr) {
    std::string_view rest = body;
    std::string_view line;
    while (nextLine(rest, line)) {
        // Only the file's last line can lack its line end.
        const bool endsFile = rest.empty() && body.back() != '\n';
        line = trimLeft(line);
        if (line.empty() || !isDigit(line.front())) continue;
        // The index stops growing at 2^40, far beyond any table, so a very long number cannot wrap
        // round to a small, valid index.
        uint64_t index = 0;
        for (; !line.empty() && isDigit(line.front()); line.remove_prefix(1))
            index = std::min<uint64_t>(index * 10 + static_cast<uint64_t>(line.front() - '0'), uint64_t{1} << 40);
        line = trimLeft(line);
        if (line.empty() || line.front() != delimiter) continue;  // not an element line
        // Without its ";" the file's last value may have been cut short.
        if (endsFile && line.find(';') == std::string_view::npos) return -1;
        T value{};
        if (!parse(trimLeft(line.substr(1)), value)) return -1;
        // When an index appears twice the later line wins; an index beyond the span is parsed but
        // not stored.
        if (index < values.size()) values[index] = value;
        if (tally == nullptr) continue;
        if (index >= tally->seen.size() || tally->seen[index] != 0) {
            tally->strayOrTwice = true;
        } else {
            tally->seen[index] = 1;
            ++tally->covered;
        }
    }
    return 0;
}

// "%0.12lf" and "%.*g" with precision 12, locale-free.
std::string fixed12(double value) {
    // The largest finite double has 309 integer digits; with a sign, the point and 12 decimals
    // that makes 323 characters, so the buffer holds any finite value.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 12);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

std::string general12(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

std::string decimal(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Opens a regular file without blocking on a device or pipe; -1 otherwise.
int openRegular(const char* path, struct stat& status) {
    // On success the caller owns the descriptor and status describes the opened file; on refusal
    // the descriptor is closed here.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The temporary file has to lie in the target's own directory, because rename cannot move a file
// between file systems. "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, empty file beside the target, mode 0666 so that the umask applies as to the target.
int createTemporary(const std::string& directory, std::string& path) {
    // The process id separates processes and the atomic counter separates threads and objects
    // within one process.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 64; ++attempt) {
        path = directory + "/.lut-save-" + decimal(getpid()) + "-" + decimal(counter++);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes an existing name fail with EEXIST, for which the next counter value is
        // tried. Any other error would recur under a new name and ends the attempts at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

// Destroying an object with an open write commits it, and the outcome is lost; a caller that needs
// the result calls close first.
LutFile::~LutFile() { close(); }

// Drops a write in any state and returns the members to idle. A non-empty tempPath_ means the
// temporary file is still this object's to delete.
void LutFile::discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty()) unlink(tempPath_.c_str());
    tempPath_.clear();
    targetPath_.clear();
    writeFailed_ = false;
}

bool LutFile::commit() {
    if (file_ == nullptr) return false;
    bool ok = !writeFailed_;
    if (std::fflush(file_) != 0) ok = false;
    // The data is flushed to the kernel and then to storage before the rename, so the target's
    // name is not given to a file whose contents are still unwritten. fclose runs even after a
    // failure, since it releases the stream.
    if (fsync(fileno(file_)) != 0) ok = false;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (ok && std::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) ok = false;
    // After the rename the temporary name no longer belongs to this object, so it is cleared
    // before discard would unlink it. On failure it stays set and discard removes the file.
    if (ok) tempPath_.clear();
    discard();
    return ok;
}

// True when no write was open, unlike commit, which reports false in that case.
bool LutFile::close() {
    content_.clear();
    content_.shrink_to_fit();
    reading_ = false;
    return file_ == nullptr || commit();
}

bool LutFile::isValidPath(const char* path) { return path != nullptr && *path != '\0'; }

bool LutFile::exists(const char* path) {
    if (!isValidPath(path)) return false;
    struct stat status {};
    const int fd = openRegular(path, status);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool LutFile::openForRead(const char* path, bool) {
    close();
    if (!isValidPath(path)) return false;
    struct stat status {};
    const int fd = openRegular(path, status);
    if (fd < 0) return false;
    // The size is checked before the buffer is sized from it, which bounds the allocation.
    bool ok = static_cast<uint64_t>(status.st_size) <= kMaxFileBytes;
    if (ok) {
        // One byte of room beyond the limit tells a file that grew while it was read.
        content_.resize(static_cast<size_t>(status.st_size) + 1);
        size_t filled = 0;
        while (ok) {
            // A 100-byte file gets a 101-byte buffer: one read fills 100, the next returns 0 and
            // the loop ends without growing. A file that grew doubles the buffer up to 16777217
            // bytes, and filling even that means it is over the limit.
            if (filled == content_.size()) {
                if (content_.size() > kMaxFileBytes) {
                    ok = false;
                    break;
                }
                content_.resize(std::min<size_t>(content_.size() * 2, kMaxFileBytes + 1));
            }
            const ssize_t got = read(fd, content_.data() + filled, content_.size() - filled);
            // A signal can interrupt a read before any data arrives; that is no error, and the
            // read is repeated.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) ok = false;
            if (got <= 0) break;
            filled += static_cast<size_t>(got);
        }
        // Cuts off the spare room, whose zero bytes would otherwise fail the NUL check below.
        content_.resize(filled);
        if (filled > kMaxFileBytes) ok = false;
        // No text file holds a NUL byte; one that does is damaged.
        if (content_.find('\0') != std::string::npos) ok = false;
    }
    ::close(fd);
    if (!ok) content_.clear();
    reading_ = ok;
    return ok;
}

bool LutFile::openForWrite(const char* path) {
    close();
    if (!isValidPath(path)) return false;
    std::string target = path;
    struct stat status {};
    const bool exists = stat(path, &status) == 0;
    if (exists) {
        // Only a regular file is replaced; through a symbolic link, the file it names.
        if (!S_ISREG(status.st_mode)) return false;
        // Renaming over a symbolic link would replace the link itself, so the resolved path
        // becomes the target, and the temporary file goes into that path's directory.
        if (char* resolved = realpath(path, nullptr)) {
            target = resolved;
            std::free(resolved);
        }
        // The rename would also replace a file that its owner made read-only.
        const int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return false;
        ::close(probe);
    }
    const int fd = createTemporary(directoryOf(target), tempPath_);
    if (fd < 0) {
        // createTemporary leaves the last name it tried in tempPath_. That file may belong to
        // someone else, so the name is cleared lest a later discard unlink it.
        tempPath_.clear();
        return false;
    }
    // The new file takes over the old one's permission bits, which the umask would otherwise
    // decide; the mask leaves out the file type bits.
    if (exists) fchmod(fd, status.st_mode & 07777);
    file_ = fdopen(fd, "w");
    if (file_ == nullptr) {
        ::close(fd);
        // The stream was never made, so the descriptor is closed by hand and discard only has to
        // remove the temporary file.
        discard();
        return false;
    }
    targetPath_ = target;
    writeFailed_ = false;
    return true;
}

// Failure is recorded rather than returned, so callers can write a whole table and check once at
// the commit. The flag stays set until discard or the next openForWrite.
void LutFile::writeString(std::string_view text) {
    if (file_ == nullptr) {
        writeFailed_ = true;
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) writeFailed_ = true;
}

void LutFile::writeLine(std::string_view name, std::string_view value, std::string_view delimiter) {
    // An over-long field drops the whole line instead of shortening it, and the save then fails.
    // With 12 decimals a positive double reaches 256 characters at 243 integer digits.
    if (name.size() > kMaxLineField || value.size() > kMaxLineField) {
        writeFailed_ = true;
        return;
    }
    std::string line;
    line.reserve(name.size() + delimiter.size() + value.size() + 2);
    line.append(name).append(delimiter).append(value).append(";\n");
    writeString(line);
}

void LutFile::writeIntKey(std::string_view name, int32_t value, std::string_view delimiter) {
    writeLine(name, decimal(value), delimiter);
}

// Keys use 12 significant digits and elements 12 decimals: 0.5 is written as "0.5" here and as
// "0.500000000000" by writeDoubleElement.
void LutFile::writeDoubleKey(std::string_view name, double value, std::string_view delimiter) {
    writeLine(name, general12(value), delimiter);
}

void LutFile::writeIntElement(int32_t index, int32_t value, std::string_view delimiter) {
    writeLine(decimal(index), decimal(value), delimiter);
}

void LutFile::writeDoubleElement(int32_t index, double value, std::string_view delimiter) {
    writeLine(decimal(index), fixed12(value), delimiter);
}

// More lenient than readIntKey: line ends count as leading space, text without digits gives 0, and
// "9999999999" gives 2147483647 where readIntKey returns -2.
void LutFile::toInt(const char* text, int32_t* value) {
    if (value == nullptr) return;
    *value = 0;
    if (text == nullptr) return;
    std::string_view view(text);
    while (!view.empty() && std::string_view(" \t\n\v\f\r").find(view.front()) != std::string_view::npos)
        view.remove_prefix(1);
    bool negative = false;
    if (!view.empty() && (view.front() == '+' || view.front() == '-')) {
        negative = view.front() == '-';
        view.remove_prefix(1);
    }
    // Capping at 2147483648 keeps the sum small and still lets a negative value reach INT32_MIN; a
    // positive one is cut to INT32_MAX when it is stored.
    int64_t magnitude = 0;
    for (; !view.empty() && isDigit(view.front()); view.remove_prefix(1))
        magnitude = std::min<int64_t>(magnitude * 10 + (view.front() - '0'), int64_t{INT32_MAX} + 1);
    // Beyond the range the value saturates (atoi leaves it undefined).
    *value = static_cast<int32_t>(negative ? -magnitude : std::min<int64_t>(magnitude, INT32_MAX));
}

void LutFile::toDouble(const char* text, double* value) {
    if (value == nullptr) return;
    *value = 0.0;
    if (text == nullptr) return;
    std::string_view view(text);
    while (!view.empty() && std::string_view(" \t\n\v\f\r").find(view.front()) != std::string_view::npos)
        view.remove_prefix(1);
    // Text that parseDouble refuses, such as "abc" or "1e999", gives 0.0.
    if (!parseDouble(view, *value)) *value = 0.0;
}

// "Error" is also returned for a line with the key but no delimiter, while "name=;" gives an empty
// string.
std::string LutFile::findKeyValue(std::string_view key, std::string_view delimiters) const {
    std::string_view value;
    if (findKey(content_, key, delimiters, value) != KeyState::Found) return "Error";
    value = value.substr(0, value.find(';'));
    // Closing delimiters are removed as well, so "name='abc';" with the delimiters "='" gives
    // "abc".
    while (!value.empty() && (delimiters.find(value.back()) != std::string_view::npos || isBlank(value.back())))
        value.remove_suffix(1);
    return std::string(value);
}

int32_t LutFile::readIntKey(std::string_view key, int32_t* value, std::string_view delimiters) const {
    return readKey(content_, key, value, delimiters);
}

int32_t LutFile::readDoubleKey(std::string_view key, double* value, std::string_view delimiters) const {
    return readKey(content_, key, value, delimiters);
}

// Keeps no tally, so gaps and repeated indices go unreported; entries without a line keep what the
// caller put there.
template <typename T>
int32_t LutFile::readElements(std::span<T> values, char delimiter, std::string_view section) const {
    const auto body = sectionOf(content_, section);
    if (!body) return -1;
    return fillElements(*body, values, delimiter);
}

int32_t LutFile::readIntElements(std::span<int32_t> values, char delimiter, std::string_view section) const {
    return readElements(values, delimiter, section);
}

int32_t LutFile::readDoubleElements(std::span<double> values, char delimiter, std::string_view section) const {
    return readElements(values, delimiter, section);
}

// Works on text already loaded. On -1 the values are empty, but id, nrOfElements and the other
// keys may already have been overwritten, so the caller must go by the status.
int32_t LutFile::readSection(LutChannel& channel, std::string_view section) {
    channel.values.clear();
    channel.complete = false;
    const auto body = sectionOf(content_, section);
    if (!body) return -1;
    int32_t count = 0;
    if (sectionKey(content_, *body, "id", channel.id) != 0 || sectionKey(content_, *body, "nrOfElements", count) != 0)
        return -1;
    // The sign is tested first, because a negative count would turn into a huge unsigned one.
    if (count < 0 || static_cast<uint32_t>(count) > kMaxElements) return -1;  // refused before any allocation
    channel.nrOfElements = static_cast<uint32_t>(count);
    if (sectionKey(content_, *body, "format", channel.format) != 0 ||
        sectionKey(content_, *body, "number", channel.number) != 0)
        return -1;
    // Entries without a line stay 0; the tally is what tells such a gap from a 0 in the file.
    channel.values.assign(static_cast<size_t>(count), 0);
    ElementTally tally;
    tally.seen.assign(static_cast<size_t>(count), 0);
    if (fillElements(*body, std::span<int32_t>(channel.values), ',', &tally) != 0) {
        channel.values.clear();
        return -1;
    }
    channel.complete = tally.complete();
    return 0;
}

int32_t LutFile::readLutSection(const char* path, LutChannel& channel, std::string_view section) {
    channel.values.clear();
    channel.complete = false;
    if (!openForRead(path, true)) return -1;
    return readSection(channel, section);
}

// The file is opened once and all three sections come from the same loaded text. When a later
// section fails, the channels read before it keep their values.
int32_t LutFile::readRgbLut(const char* path, LutChannel& red, LutChannel& green, LutChannel& blue) {
    LutChannel* channels[] = {&red, &green, &blue};
    for (LutChannel* channel : channels) {
        channel->values.clear();
        channel->complete = false;
    }
    if (!openForRead(path, true)) return -1;
    for (size_t i = 0; i < 3; ++i)
        if (const int32_t status = readSection(*channels[i], kSections[i])) return status;
    return 0;
}

int32_t LutFile::finishWrite() { return commit() ? 0 : -1; }

// Writes the same four keys that readSection looks up, then the elements in index order, so a
// channel written here reads back as complete.
bool LutFile::writeChannel(const LutChannel& channel) {
    if (channel.values.size() < channel.nrOfElements || channel.nrOfElements > INT32_MAX) return false;
    writeIntKey("id", channel.id, "=");
    writeIntKey("nrOfElements", static_cast<int32_t>(channel.nrOfElements), "=");
    writeIntKey("format", channel.format, "=");
    writeIntKey("number", channel.number, "=");
    for (uint32_t i = 0; i < channel.nrOfElements; ++i)
        writeIntElement(static_cast<int32_t>(i), channel.values[i], ",");
    return true;
}

int32_t LutFile::writeGrayLut(const char* path, const LutChannel& gray) {
    // The length test comes before the open, so a channel that is too short creates no temporary
    // file and leaves the target alone.
    if (gray.values.size() < gray.nrOfElements || !openForWrite(path)) return -1;
    writeString(kLutHeader);
    writeString("\n\n\n\n[gray]\n\n");
    writeChannel(gray);
    return finishWrite();
}

int32_t LutFile::writeRgbLut(const char* path, const LutChannel& red, const LutChannel& green,
                             const LutChannel& blue) {
    // All three channels are checked before anything is opened, so a short blue channel is found
    // before red is written.
    const LutChannel* channels[] = {&red, &green, &blue};
    for (const LutChannel* channel : channels)
        if (channel->values.size() < channel->nrOfElements) return -1;
    if (!openForWrite(path)) return -1;
    writeString(kLutHeader);
    writeString("\n\n");
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) writeString("\n\n");
        writeString(kSections[i]);
        writeString("\n\n");
        writeChannel(*channels[i]);
    }
    return finishWrite();
}

// The caller sets channel.count beforehand, since no count is read from the file; lines with an
// index at or beyond it are passed over.
int32_t LutFile::readKneeLutSection(const char* path, KneeLutChannel& channel, std::string_view section) {
    channel.values.clear();
    if (channel.count > kMaxElements || !openForRead(path, true)) return -1;
    channel.values.assign(channel.count, 0.0);
    if (readElements(std::span<double>(channel.values), ',', section) != 0) {
        channel.values.clear();
        return -1;
    }
    return 0;
}

// Opens and loads the file anew for each channel, unlike readRgbLut. At the first failure the
// remaining channels are left as they were before the call.
int32_t LutFile::readRgbKneeLut(const char* path, KneeLutChannel& red, KneeLutChannel& green,
                                KneeLutChannel& blue) {
    KneeLutChannel* channels[] = {&red, &green, &blue};
    for (size_t i = 0; i < 3; ++i)
        if (const int32_t status = readKneeLutSection(path, *channels[i], kSections[i])) return status;
    return 0;
}

bool LutFile::writeKneeChannel(const KneeLutChannel& channel) {
    if (channel.values.size() < channel.count || channel.count > INT32_MAX) return false;
    for (uint32_t i = 0; i < channel.count; ++i) writeDoubleElement(static_cast<int32_t>(i), channel.values[i], ",");
    return true;
}

// No section line is written here, so unless text contains one, the values are read back with an
// empty section name, which covers the start of the file up to the first section line.
int32_t LutFile::writeKneeLut(const char* path, const KneeLutChannel& channel, const char* text) {
    if (channel.values.size() < channel.count || !openForWrite(path)) return -1;
    writeString(kKneeHeader10);
    writeString("\n\n");
    writeString(text != nullptr ? text : "");
    writeString("\n\n");
    writeKneeChannel(channel);
    return finishWrite();
}

// Each section holds element lines only. The counts are not stored, so a reader has to know them.
int32_t LutFile::writeRgbKneeLut(const char* path, const KneeLutChannel& red, const KneeLutChannel& green,
                                 const KneeLutChannel& blue) {
    const KneeLutChannel* channels[] = {&red, &green, &blue};
    for (const KneeLutChannel* channel : channels)
        if (channel->values.size() < channel->count) return -1;
    if (!openForWrite(path)) return -1;
    writeString(kKneeHeader11);
    writeString("\n\n");
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) writeString("\n\n");
        writeString(kSections[i]);
        writeString("\n\n");
        writeKneeChannel(*channels[i]);
    }
    return finishWrite();
}

int32_t LutFile::writeValues(const char* path, const char* header, std::span<const int32_t> values, int32_t count) {
    // A count of 0 or less skips the comparison, as a negative one would become a huge size_t; it
    // is still written into the key line.
    if (count > 0 && static_cast<size_t>(count) > values.size()) return -1;
    // Any path the system can create; the validity test is not consulted here.
    if (path == nullptr || !openForWrite(path)) return -1;
    // No line end is added after the header. It must bring its own for nrOfElements to begin a
    // line, the only place where findKey looks for a key.
    writeString(header != nullptr ? header : "");
    writeIntKey("nrOfElements", count, "=");
    for (int32_t i = 0; i < count; ++i) writeIntElement(i, values[static_cast<size_t>(i)], ",");
    return finishWrite();
}

}  // namespace veko
