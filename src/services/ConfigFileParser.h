// Reader and writer of the configuration file (".qvh"): a "[Kamerasektion]" head with
// the applet's identity, then one "[Port X]" section per camera port with one key line
// per SDK parameter. Numbers are written and read in the classic "C" locale whatever the
// process locale is; a save builds the text in memory and writes it in one step to a
// temporary file that replaces the target only when the write and its sync succeeded. A
// file to read is opened once, without blocking, and read whole into memory when it is a
// regular file of at most kFileLimit bytes; every lookup works on that copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/SafeFile.h"

namespace veko {

// Optional trace log of the parser: only errors and explicit values reach the file.
class TraceLog {
public:
    // The log writes to a file opened by its owner; close() hands it back closed.
    explicit TraceLog(std::FILE* file = nullptr) : file_(file) {}

    void trace(const char*) {}
    void info(const char*) {}
    void error(const char* text);
    void infoValue(const char* text, int32_t value);
    void errorValue(const char* text, const char* what, int32_t value);
    void errorValue(const char* text, const char* what, double value);
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void writeBanner();
    void close();

    // The local time as asctime gives it, line feed included.
    static std::string currentTimeText();

private:
    void writeAndFlush(const std::string& text);

    std::FILE* file_;
};

}  // namespace veko

class Fg_ConfigFileParser {
public:
    static constexpr int32_t kKeyMissing = -8000;
    static constexpr int32_t kTypedLookupFailed = -1;
    // Far above any real configuration file; a larger one is refused unread.
    static constexpr size_t kFileLimit = veko::kSafeFileDefaultLimit;

    // Reads an existing ".qvh" file into memory (readOnly is kept for the interface: writes
    // go only to a file started with setSaveFile). Never fails: without a usable name, or
    // for a file that is missing, not a regular file or too large, the parser has no file.
    Fg_ConfigFileParser(veko::TraceLog* log, const char* fileName, bool readOnly);
    // Closes the file; a save that was never committed is discarded, the target untouched.
    ~Fg_ConfigFileParser();
    Fg_ConfigFileParser(const Fg_ConfigFileParser&) = delete;
    Fg_ConfigFileParser& operator=(const Fg_ConfigFileParser&) = delete;

    bool checkFileType(const char* fileName);
    // Whether the name opens (without blocking) as a regular file of at most kFileLimit bytes.
    bool checkFileExist(const char* fileName);
    // Whether the constructor read a file: the one check a load needs, with no second open.
    bool hasFile() const { return loaded_; }
    // How the constructor's read went (OpenFailed with ENOENT when no name was tried).
    veko::SafeFileResult fileStatus() const { return readStatus_; }
    // Whether the file read ends in a line with neither a ";" nor a line end (blanks alone
    // aside): the writer ends every line with a line end, so such a file was cut short, and
    // its last value may be too. A load refuses it; the lookups still answer.
    bool lastLineCut() const;

    // Starts a save to fileName (name must contain ".qvh"): a temporary file in the same
    // directory is created at once, the lines gather in memory until commitSaveFile().
    bool setSaveFile(const char* fileName);
    // Writes the gathered lines in one step, syncs and closes the temporary file and renames
    // it over the target (a device or pipe is written in place). False when a line could
    // not be taken or the commit itself fails; the previous file then stays as it was.
    bool commitSaveFile();

    void writeConfigFileHeader();
    void writeConfigFile(const char* key, const char* text);
    void writeConfigFile(const char* key, std::string_view text);  // a text that need not end in a NUL
    void writeConfigFileValue(const char* key, const char* text);
    void writeConfigFileIntKey(const char* key, int32_t value);
    void writeConfigFileUInt64Key(const char* key, uint64_t value);
    void writeConfigFileUInt64Key(const char* key, int64_t value);
    void wrtiteConfigFileDoubleKey(const char* key, double value);
    void writeConfigFilePortSection(int32_t port);
    static std::string portSectionName(int32_t port);

    // Lookups work on the copy in memory: a section is located once, and a key is the
    // first line of its section that begins with the key and "=". Text lookups give 0, or
    // kKeyMissing with "Error" in out (also when the value does not fit outSize).
    int32_t parseKeyFromLine(const char* key, char* out, size_t outSize);
    int32_t parseKey(const char* section, const char* key, char* out, size_t outSize);
    // Typed lookups give 0, or kTypedLookupFailed with *out untouched.
    int32_t parseIntKey(const char* section, const char* key, int32_t* out);
    int32_t parseIntKey(const char* section, const char* key, uint64_t* out);
    int32_t parseIntKey(const char* section, const char* key, int64_t* out);
    int32_t parseDoubleKey(const char* section, const char* key, double* out);
    int32_t parseIntKeyFromHeader(const char* key, int32_t* out);

    int32_t parsePortIntKey(int32_t port, const char* key, int32_t* out);
    int32_t parsePortUInt64Key(int32_t port, const char* key, uint64_t* out);
    int32_t parsePortInt64Key(int32_t port, const char* key, int64_t* out);
    int32_t parsePortDoubleKey(int32_t port, const char* key, double* out);
    int32_t parsePortKey(int32_t port, const char* key, char* out, size_t outSize);

    template <size_t N>
    int32_t parseKeyFromLine(const char* key, char (&out)[N]) { return parseKeyFromLine(key, out, N); }
    template <size_t N>
    int32_t parseKey(const char* section, const char* key, char (&out)[N]) { return parseKey(section, key, out, N); }
    template <size_t N>
    int32_t parsePortKey(int32_t port, const char* key, char (&out)[N]) { return parsePortKey(port, key, out, N); }

    // A key line of a section: the text before its first "=" and its value as a lookup of
    // that key gives it (pointing into the file read).
    struct KeyLine {
        std::string_view key;
        std::string_view value;
    };
    // Visits the key lines of a section in file order, in one walk; the first line of a key
    // is the one its lookup finds. False (nothing visited) without the file or the section.
    template <typename Visit>
    bool forEachKeyLine(std::string_view section, Visit&& visit) {
        if (!loaded_) return false;
        const SectionRange& range = sectionRange(section);
        if (!range.found) return false;
        const size_t end = range.end;  // a visit may look up another section
        KeyLine line;
        for (size_t pos = range.begin; nextKeyLine(pos, end, line);) visit(line);
        return true;
    }

    // The ports whose section a line of the file opens, in file order (a port past 'Z' by its
    // number), as record::opensSection takes a line.
    std::vector<int32_t> portSections() const;

    // Conversions of a value text: 0 on success (text without a number gives 0 for the
    // 32-bit int and the double, and leaves the 64-bit outputs as they were); -1 with
    // *out untouched when the number does not fit the type or is not finite.
    int32_t getIntValue(const char* text, int32_t* out);
    int32_t getIntValue(const char* text, uint64_t* out);
    int32_t getIntValue(const char* text, int64_t* out);
    int32_t getDoubleValue(const char* text, double* out);

    // Conversions that take a value only when the whole text is the number (blanks around
    // it aside): decimal digits with an optional sign ("-" only where negative is true) for
    // an integer that fits 32 bits, a finite decimal number for a double. 0, or
    // kNotWholeNumber with *out untouched.
    static constexpr int32_t kNotWholeNumber = -2;
    static int32_t wholeInt32(std::string_view text, bool negative, int32_t* out);
    static int32_t wholeDouble(std::string_view text, double* out);
    // A double as a save writes it and a load reads it back.
    static double savedDouble(double value);

private:
    struct SectionRange {
        std::string name;
        bool found;
        size_t begin;  // first line after the section line
        size_t end;    // start of the next line that begins with "[", or the text's end
    };

    bool findKeyInSection(const char* section, const char* key, std::string_view& value);
    // The logical line at pos (CR LF already made LF; cut at its first NUL) and where the
    // next one starts; false at the end of the text.
    bool lineAt(size_t pos, std::string_view& line, size_t& next) const;
    const SectionRange& sectionRange(std::string_view section);
    // The next key line (a line holding "=") from pos, before end; pos moves past it.
    bool nextKeyLine(size_t& pos, size_t end, KeyLine& keyLine) const;
    template <typename T>
    int32_t parseTypedKey(const char* section, const char* key, T* out);
    // Room for `size` more bytes at the end of the pending text.
    char* lineSpace(size_t size) {
        if (pendingSize_ + size > pendingCapacity_) growPending(size);
        char* out = pending_.get() + pendingSize_;
        pendingSize_ += size;
        return out;
    }
    void growPending(size_t size);
    void writeLine(std::string_view line);
    void writeKeyLine(const char* key, std::string_view before, std::string_view value, std::string_view after);
    // A text line: a text holding a line feed fails the save.
    void writeTextKeyLine(const char* key, std::string_view before, std::string_view text, std::string_view after);
    void trace(const char* text);
    void discardSaveFile();

    // A configuration file is some 10 KiB per four ports: room for it from the start.
    static constexpr size_t kSaveReserve = size_t{16} << 10;

    int fd_ = -1;  // the temporary (or in-place) file of a pending save
    std::unique_ptr<char[]> pending_;  // its text until the commit: the first pendingSize_ bytes
    size_t pendingSize_ = 0;
    size_t pendingCapacity_ = 0;
    veko::TraceLog* log_ = nullptr;
    std::string text_;  // the file read, CR LF line ends made LF
    bool hasNul_ = false;  // whether a line of it may end at a NUL before its line feed
    bool loaded_ = false;
    veko::SafeFileResult readStatus_{veko::SafeFileStatus::OpenFailed, ENOENT};
    std::vector<SectionRange> sections_;  // sections looked up so far
    std::string targetPath_;  // set while a save is pending
    std::string tempPath_;
    bool writeFailed_ = false;
};
