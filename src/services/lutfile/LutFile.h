// The lookup-table data file: integer tables ("# Lut data file v1.1", colour and gray),
// floating-point knee tables (v1.0 and v1.1) and a plain header-and-count form.
// A file is read whole (a regular file of at most 16 MiB) and parsed line by line; a file
// is written beside its target and renamed over it, so a failed save leaves the old one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veko {

// One integer channel: entry i at position i.
struct LutChannel {
    std::vector<int32_t> values;
    int32_t id = 0;  // 0 red, 1 green, 2 blue, 3 gray
    uint32_t nrOfElements = 0;
    int32_t format = 0;  // kept and written unchanged
    int32_t number = 0;  // kept and written unchanged
    // Set by a read: the section held exactly one element line for each index below its
    // count and none beyond it, so the values are the file's and not zeros of a gap.
    bool complete = false;
};

// One floating-point channel of a knee table.
struct KneeLutChannel {
    std::vector<double> values;
    int32_t reserved[3] = {};  // neither read nor written by the file operations
    uint32_t count = 0;
};

class LutFile {
public:
    static constexpr uint64_t kMaxFileBytes = 16u << 20;
    // No table is larger; a count beyond it is refused before anything is allocated.
    static constexpr uint32_t kMaxElements = 65536;

    LutFile() = default;
    ~LutFile();
    LutFile(const LutFile&) = delete;
    LutFile& operator=(const LutFile&) = delete;

    // Ends the work: drops what was read, or commits what was written (false when the
    // commit failed; the target then keeps its old contents).
    bool close();

    // A regular file that opens for reading.
    static bool exists(const char* path);
    // Not null and not empty.
    static bool isValidPath(const char* path);

    // Reads the whole file; false for an invalid path, a file that is not regular, cannot
    // be opened or read, is larger than kMaxFileBytes or holds a NUL byte. The flag is kept
    // for the callers' sake: a read never changes the file.
    bool openForRead(const char* path, bool readOnly = true);
    // Starts a new file beside the target; false when it cannot be created or the target
    // exists and is not a regular, writable file.
    bool openForWrite(const char* path);

    // Writes of an open write; a failure is kept and fails the commit.
    void writeString(std::string_view text);
    // name, delimiter, value, ";" and a line end; name and value at most 255 characters.
    void writeLine(std::string_view name, std::string_view value, std::string_view delimiter);
    void writeIntKey(std::string_view name, int32_t value, std::string_view delimiter);
    void writeDoubleKey(std::string_view name, double value, std::string_view delimiter);
    void writeIntElement(int32_t index, int32_t value, std::string_view delimiter);
    void writeDoubleElement(int32_t index, double value, std::string_view delimiter);

    // atoi and atof in the "C" locale: leading white space, a sign, digits; none give 0.
    static void toInt(const char* text, int32_t* value);
    static void toDouble(const char* text, double* value);

    // The value text of the first line that starts with the key (after the delimiter
    // characters, up to ";"), or "Error" when no line has the key.
    std::string findKeyValue(std::string_view key, std::string_view delimiters) const;
    // 0 found, -1 no line has the key (value 0), -2 the line holds no number that fits.
    int32_t readIntKey(std::string_view key, int32_t* value, std::string_view delimiters) const;
    int32_t readDoubleKey(std::string_view key, double* value, std::string_view delimiters) const;
    // Fills entries from the lines "index<delimiter>value" between the section line and
    // the next section line; an index beyond the values is passed over. 0, or -1 when the
    // section is missing, an element line holds no value that fits, or the file ends in an
    // element line without its ";" (cut inside its value).
    int32_t readIntElements(std::span<int32_t> values, char delimiter, std::string_view section) const;
    int32_t readDoubleElements(std::span<double> values, char delimiter, std::string_view section) const;

    // One integer channel from its section: keys, then elements. 0, or -1 (the channel
    // then has no values) for a file that cannot be read, a missing section, a count
    // beyond kMaxElements or a malformed line.
    int32_t readLutSection(const char* path, LutChannel& channel, std::string_view section);
    int32_t readRgbLut(const char* path, LutChannel& red, LutChannel& green, LutChannel& blue);
    // 0, or -1 when the file cannot be written (the target is then unchanged) or a
    // channel holds fewer values than its count.
    int32_t writeGrayLut(const char* path, const LutChannel& gray);
    int32_t writeRgbLut(const char* path, const LutChannel& red, const LutChannel& green, const LutChannel& blue);

    // Knee channels: count taken from the record; entries without a line hold 0.0.
    int32_t readKneeLutSection(const char* path, KneeLutChannel& channel, std::string_view section);
    int32_t readRgbKneeLut(const char* path, KneeLutChannel& red, KneeLutChannel& green, KneeLutChannel& blue);
    int32_t writeKneeLut(const char* path, const KneeLutChannel& channel, const char* text);
    int32_t writeRgbKneeLut(const char* path, const KneeLutChannel& red, const KneeLutChannel& green,
                            const KneeLutChannel& blue);

    // The header unchanged, "nrOfElements=<count>;" and count element lines (none for a
    // count of 0 or less); -1 when the file cannot be written or count exceeds the values.
    int32_t writeValues(const char* path, const char* header, std::span<const int32_t> values, int32_t count);

private:
    void discard();
    bool commit();
    int32_t finishWrite();
    bool writeChannel(const LutChannel& channel);
    bool writeKneeChannel(const KneeLutChannel& channel);
    int32_t readSection(LutChannel& channel, std::string_view section);
    template <typename T>
    int32_t readElements(std::span<T> values, char delimiter, std::string_view section) const;

    std::string content_;  // the file read
    bool reading_ = false;
    std::FILE* file_ = nullptr;  // the temporary file of a write
    std::string tempPath_;
    std::string targetPath_;
    bool writeFailed_ = false;
};

}  // namespace veko
