// Reader and writer of the simulated design image's text form (see vsim/design_image.h).
#include "vsim/design_image.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "FlatIndex.h"

namespace vsim {
namespace {

// Turns a line-based text description of a design into a DesignImage and writes such an image back
// as text. A Parser, made fresh for one parse, checks the magic line, then splits each further
// line into fields and hands them to the handler for its record kind. The handlers share index
// sets of what was declared so far, so a record can refer only to earlier ones: parents before
// children, parameters before their nodes, an enumeration node directly before its entries. The
// first bad line ends the parse with a numbered message and no image. The number and text helpers
// serve both the parser and the public functions at the end.
constexpr std::string_view kMagic = "VSIM-DESIGN";
constexpr int32_t kSupportedVersion = 1;

// Type 0 is refused here because the tree uses it for categories, which have their own record; the
// writer tells the two apart by that 0.
bool isValidNodeType(int32_t type) {
    switch (type) {
        case 1: case 3: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 13: return true;
        default: return false;
    }
}

// Types 1 to 5 are scalars that parseScalarText can read, 6 keeps its initial value as text, and
// kArrayType takes a comma-separated list.
bool isValueType(int32_t type) { return (type >= 1 && type <= 6) || type == kArrayType; }

// Decides which set of limit fields a node uses: these types go through minimum64, maximum64 and
// increment64, the others through the double fields. Reader and writer both ask here, so they stay
// in step.
bool is64BitNodeType(int32_t type) { return type == 9 || type == 12; }

// Limits of these types are held as doubles but must be whole numbers that fit 32 bits;
// parseAttribute enforces that.
bool is32BitNodeType(int32_t type) { return type == 1 || type == 11 || type == 7 || type == 13; }

// Integers: optional sign, decimal or 0x hexadecimal.
template <typename T>
bool parseInteger(std::string_view text, T* out) {
    // The sign is taken off by hand and the digits are read as an unsigned 64-bit magnitude, so
    // one path serves every width and a hexadecimal number may carry a sign too: "-0x10" gives
    // -16.
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    // The size test demands a digit after the prefix. A bare "0x" stays decimal and fails below,
    // because reading stops at the 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    // Catches an empty text, a lone sign and a second sign, as in "+-5" or "0x-5".
    if (digits.empty() || digits[0] == '-' || digits[0] == '+') return false;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // The end must be the end of the text, so trailing characters such as in "12a" refuse the
    // whole number instead of yielding 12. A magnitude over 64 bits is reported through ec.
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    if constexpr (std::is_signed_v<T>) {
        constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<T>::max());
        if (negative) {
            // The negative range reaches one further than the positive. For int32_t a magnitude of
            // 2147483648 passes; it is stored as -(2147483647) - 1, since negating 2147483648
            // directly would not fit the type.
            if (magnitude > maxPositive + 1) return false;
            *out = magnitude == 0 ? T(0) : static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
        } else {
            if (magnitude > maxPositive) return false;
            *out = static_cast<T>(magnitude);
        }
    } else {
        // "-0" is accepted for an unsigned type; other negative numbers are refused rather than
        // wrapped.
        if (negative && magnitude != 0) return false;
        if (magnitude > std::numeric_limits<T>::max()) return false;
        *out = static_cast<T>(magnitude);
    }
    // *out is written only on success, so callers may try a second type on the same text, as
    // parseAttribute does.
    return true;
}

// Reads the whole text as a decimal or exponent number. Infinity and NaN are refused although
// from_chars can read them, and so is a value beyond the range of double.
bool parseFiniteDouble(std::string_view text, double* out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    // from_chars takes no leading '+', so it is skipped here. With "+-5" it is left in place,
    // which makes the call fail instead of reading -5.
    if (*begin == '+' && text.size() > 1 && begin[1] != '-') ++begin;
    double value = 0;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// to_chars without a precision gives the shortest text that reads back as the same double, so
// limits and values survive a write and a read unchanged. It also ignores the locale.
std::string doubleText(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// One line split into fields; a field may mix bare and quoted segments (key="a b"). A bare
// field views the line; a field with quotes is unescaped into `scratch`, reserved to the
// line's length first (a field never grows by unescaping), so that no view into it moves.
bool tokenize(std::string_view line, std::vector<std::string_view>* fields, std::string* scratch,
              std::string* error) {
    // Both buffers are emptied but keep their capacity. The fields of the previous line are
    // invalid from here on, so a handler must copy what it wants to keep.
    fields->clear();
    scratch->clear();
    scratch->reserve(line.size());
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Trailing blanks end here without adding an empty field. An empty field has to be written
        // as "".
        if (i >= line.size()) return true;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"') ++i;
        // A field without quotes is passed on as a view into the line, with backslashes taken
        // literally, since escapes count only inside quotes.
        if (i >= line.size() || line[i] != '"') {
            fields->push_back(line.substr(start, i - start));
            continue;
        }
        // The field's text starts at this offset in scratch, after the fields unescaped earlier on
        // the same line. The bare part already passed, such as unit= in unit="a b", is copied
        // first so that the field is one contiguous text.
        const size_t begin = scratch->size();
        scratch->append(line.substr(start, i - start));
        // Alternates between bare characters and quoted segments until a blank outside quotes. The
        // field a"b c"d becomes ab cd.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            if (line[i] != '"') {
                scratch->push_back(line[i++]);
                continue;
            }
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    scratch->push_back(c);
                    continue;
                }
                // A backslash as the last character leaves closed false, so the line is reported
                // as unterminated.
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case '\\': scratch->push_back('\\'); break;
                    case '"': scratch->push_back('"'); break;
                    case 'n': scratch->push_back('\n'); break;
                    case 'r': scratch->push_back('\r'); break;
                    case 't': scratch->push_back('\t'); break;
                    case 'x': {
                        uint8_t byte = 0;
                        // Exactly two hexadecimal digits are needed. The length is tested first so
                        // that from_chars does not read past the line, and the end pointer shows
                        // whether both characters were digits: "\x4" followed by a quote is
                        // refused.
                        if (i + 2 > line.size() ||
                            std::from_chars(line.data() + i, line.data() + i + 2, byte, 16).ptr != line.data() + i + 2) {
                            *error = "bad \\x escape";
                            return false;
                        }
                        i += 2;
                        scratch->push_back(static_cast<char>(byte));
                        break;
                    }
                    default: *error = std::string("unknown escape \\") + e; return false;
                }
            }
            if (!closed) {
                *error = "unterminated quoted text";
                return false;
            }
        }
        // At this moment the field is the tail of scratch, so its view runs from begin to the
        // current end. Later fields are appended behind it and do not alter it.
        fields->push_back(std::string_view(*scratch).substr(begin));
    }
}

// An error text joined from strings and string views.
template <typename... Texts>
std::string cat(const Texts&... texts) {
    // Each argument is viewed as a string_view, so literals, strings and fields can be mixed;
    // numbers must go through std::to_string first.
    std::string out;
    (out.append(std::string_view(texts)), ...);
    return out;
}

// Writes a text so that tokenize reads it back as the same bytes. Plain words stay bare; an empty
// text, blanks, control characters, quotes, backslashes, '#', '=' and bytes from 0x7f up bring
// quotes.
std::string quoted(std::string_view text) {
    bool plain = !text.empty();
    for (unsigned char c : text)
        if (c <= ' ' || c == '"' || c == '\\' || c == '#' || c == '=' || c >= 0x7f) plain = false;
    if (plain) return std::string(text);
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Control characters without a short escape become two hexadecimal digits, the
                // form tokenize expects: byte 0x07 is written as \x07. Bytes from 0x80 up are
                // copied as they are, so UTF-8 text stays readable.
                if (c < ' ' || c == 0x7f) {
                    char buffer[8];
                    static const char kHex[] = "0123456789abcdef";
                    buffer[0] = '\\';
                    buffer[1] = 'x';
                    buffer[2] = kHex[c >> 4];
                    buffer[3] = kHex[c & 15];
                    out.append(buffer, 4);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out += '"';
    return out;
}

// A name of a parameter, register or event: non-empty, no blanks or control characters.
bool isPlainName(std::string_view name) {
    // Works on unsigned bytes, so those from 0x80 up are accepted; as signed characters they would
    // compare below ' ' and be refused.
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool parseAccess(std::string_view text, Access* access) {
    if (text == "ro") *access = Access::ReadOnly;
    else if (text == "wo") *access = Access::WriteOnly;
    else if (text == "rw") *access = Access::ReadWrite;
    else return false;
    return true;
}

// The inverse of parseAccess: the words must match there, or a written image could not be read
// again.
const char* accessText(Access access) {
    switch (access) {
        case Access::ReadOnly: return "ro";
        case Access::WriteOnly: return "wo";
        default: return "rw";
    }
}

// Reads an array text's comma-separated numbers into out[0..elements) (out may be null: a
// check only). How many are listed, or 0 for a text that is no such list or lists too many.
size_t readArrayNumbers(std::string_view text, uint32_t elements, uint64_t* out) {
    // Nothing is allocated and the count is checked before each store, so a long list cannot write
    // past out.
    size_t listed = 0;
    while (true) {
        const size_t comma = text.find(',');
        uint64_t v = 0;
        // An empty piece is not a number, so "1,,2" and "1," are refused. A list with too many
        // numbers also returns 0, but by then out already holds the first ones, and parseArrayText
        // has to wipe them.
        if (!parseInteger(text.substr(0, comma), &v) || listed >= elements) return 0;
        if (out != nullptr) out[listed] = v;
        ++listed;
        if (comma == std::string_view::npos) return listed;
        text.remove_prefix(comma + 1);
    }
}

// Whether parseArrayText takes the text, without building the values.
bool arrayTextFits(std::string_view text, uint32_t elements) {
    // An empty text means all zeros. A single number stands for every element, so with 4 elements
    // "7" and "1,2,3,4" fit while "1,2" does not.
    if (text.empty()) return true;
    const size_t listed = readArrayNumbers(text, elements, nullptr);
    return listed == 1 || (listed != 0 && listed == elements);
}

// Fields of one line: views into the line or into the tokenizer's scratch text.
using Fields = std::vector<std::string_view>;

// The attributes a node takes, each at most once.
constexpr std::string_view kNodeAttributes[] = {"access", "visibility", "exported", "unit",
                                                "filter", "min",        "max",      "inc"};

// Packs id and port into one number for the duplicate check, id in the upper half. The port goes
// through uint32_t first: port -1 must become 0xffffffff in the lower half, whereas sign extension
// would overwrite the id. Id 1 with port -1 gives 0x1ffffffff.
uint64_t runtimeValueKey(int32_t id, int32_t port) {
    return static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32 | static_cast<uint32_t>(port);
}

// Holds the image being built and the indexes used to check it. One object reads one text: parse
// moves the image out at the end, and the indexes are not reset. After a failed record the indexes
// may hold part of it, which does no harm because parsing stops there.
class Parser {
public:
    Parser() { categories_.insert("", 0); }  // "" stands for "no parent"; nodes may not use it

    std::optional<DesignImage> parse(std::string_view text, std::string* error) {
        bool first = true;
        size_t lineNumber = 0;
        while (!text.empty()) {
            // Lines are cut at '\n' before quotes are looked at, so a quoted text cannot span
            // lines and a line break inside one has to be written as \n. A final newline does not
            // start another line.
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            ++lineNumber;
            // Accepts files with Windows line ends; the '\r' would otherwise become part of the
            // last field.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            std::string why;
            bool ok = first ? parseMagic(line, &why) : parseLine(line, &why);
            first = false;
            if (!ok) {
                if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
                return std::nullopt;
            }
        }
        // Still true only when the text held no line at all. A blank or comment line at the top
        // counts as the first line and fails in parseMagic.
        if (first) {
            if (error) *error = "empty image: the first line must be \"VSIM-DESIGN 1\"";
            return std::nullopt;
        }
        return std::move(image_);
    }

private:
    bool parseMagic(std::string_view line, std::string* why) {
        // The message from tokenize is replaced on purpose: if the first line cannot be split, it
        // is reported as not being a design image.
        if (!tokenize(line, &fields_, &scratch_, why) || fields_.size() != 2 || fields_[0] != kMagic) {
            *why = "not a design image: the first line must be \"VSIM-DESIGN 1\"";
            return false;
        }
        if (!parseInteger(fields_[1], &image_.version) || image_.version != kSupportedVersion) {
            *why = cat("unsupported design image version '", fields_[1], "'");
            return false;
        }
        return true;
    }

    bool parseLine(std::string_view line, std::string* why) {
        size_t start = line.find_first_not_of(" \t");
        // Comments count only when '#' is the first non-blank character; later in a line it is
        // ordinary text. Past this test the line has at least one field, so f[0] below exists.
        if (start == std::string_view::npos || line[start] == '#') return true;
        if (!tokenize(line, &fields_, &scratch_, why)) return false;
        const Fields& f = fields_;
        const std::string_view kind = f[0];
        // lastEnum_ points into image_.tree, and the next push_back there may move the elements.
        // Dropping it at any other record keeps it from dangling and makes entries follow their
        // node directly. Blank and comment lines returned above, so they may stand between
        // entries.
        if (kind != "entry") lastEnum_ = nullptr;
        if (kind == "design") return parseDesign(f, why);
        if (kind == "parameter") return parseParameter(f, why);
        if (kind == "register") return parseRegister(f, why);
        if (kind == "event") return parseEvent(f, why);
        if (kind == "category") return parseCategory(f, why);
        if (kind == "node") return parseNode(f, why);
        if (kind == "entry") return parseEntry(f, why);
        if (kind == "runtime") return parseRuntimeValue(f, why);
        *why = cat("unknown record '", kind, "'");
        return false;
    }

    // The bounds include the record word itself, while the message counts only what follows it:
    // limits 6 and 7 for a parameter are reported as "takes 5 to 6 fields".
    static bool fieldCount(const Fields& f, size_t least, size_t most, std::string* why) {
        if (f.size() >= least && f.size() <= most) return true;
        *why = cat("'", f[0], "' takes ", std::to_string(least - 1),
                   least == most ? std::string() : " to " + std::to_string(most - 1), " fields, found ",
                   std::to_string(f.size() - 1));
        return false;
    }

    bool parseDesign(const Fields& f, std::string* why) {
        if (!fieldCount(f, 2, 2, why)) return false;
        // The record may be left out, which leaves the name as it is by default, but may not be
        // repeated.
        if (seenDesign_) {
            *why = "second 'design' record";
            return false;
        }
        seenDesign_ = true;
        image_.name = f[1];
        return true;
    }

    // Fields are id, name, value type, element count, access and an optional initial value. The
    // type is read before the count and the initial value because it decides what both may be.
    bool parseParameter(const Fields& f, std::string* why) {
        if (!fieldCount(f, 6, 7, why)) return false;
        DesignParameter p;
        p.name = f[2];
        if (f.size() > 6) p.initial = f[6];
        // Runtime-owned ids are refused here and are the only ones the runtime record accepts, so
        // an id cannot come from both.
        if (!parseInteger(f[1], &p.id) || p.id < 1 || p.id > kMaxParameterId || isRuntimeOwnedId(p.id)) {
            *why = cat("parameter id '", f[1], "' is not in 1..999999 or is owned by the runtime");
            return false;
        }
        if (!isPlainName(p.name)) {
            *why = cat("parameter name '", p.name, "' is empty or holds blanks");
            return false;
        }
        if (!parseInteger(f[3], &p.valueType) || !isValueType(p.valueType)) {
            *why = cat("parameter '", p.name, "': unknown value type '", f[3], "'");
            return false;
        }
        // Scalars must state an element count of exactly 1; arrays may have from 1 to
        // kMaxArrayElements.
        const bool array = p.valueType == kArrayType;
        if (!parseInteger(f[4], &p.elements) || p.elements < 1 || (!array && p.elements != 1) ||
            p.elements > kMaxArrayElements) {
            *why = cat("parameter '", p.name, "': element count '", f[4], "' does not fit its type");
            return false;
        }
        if (!parseAccess(f[5], &p.access)) {
            *why = cat("parameter '", p.name, "': access '", f[5], "' is not ro, wo or rw");
            return false;
        }
        if (array) {
            // The sum runs over the whole image, because many arrays that are each within their
            // own limit could still add up to too much. The count is in 64 bits, so the addition
            // does not wrap before the test.
            totalElements_ += p.elements;
            if (totalElements_ > kMaxTotalArrayElements) {
                *why = "too many array elements in the image";
                return false;
            }
            // Checks the list without building it; the image keeps the text, and parseArrayText
            // later turns it into values by the same rules.
            if (!arrayTextFits(p.initial, p.elements)) {
                *why = cat("parameter '", p.name, "': initial value does not fit ", std::to_string(p.elements),
                           " elements");
                return false;
            }
        } else if (p.valueType != 6) {
            uint64_t bits = 0;
            // The bits are thrown away: this only proves that the text fits the type. An empty
            // initial value is accepted for every type, and type 6 skips the check because any
            // text will do.
            if (!p.initial.empty() && !parseScalarText(p.valueType, p.initial, &bits)) {
                *why = cat("parameter '", p.name, "': initial value '", p.initial, "' does not fit type ", f[3]);
                return false;
            }
        }
        if (!parameterIds_.insert(static_cast<uint32_t>(p.id))) {
            *why = cat("parameter id ", f[1], " used twice");
            return false;
        }
        // Nodes name their parameter by this text, so names must be unique as well as ids.
        if (!parameters_.insert(p.name, 0)) {
            *why = cat("parameter '", p.name, "' declared twice");
            return false;
        }
        image_.parameters.push_back(std::move(p));
        return true;
    }

    bool parseRegister(const Fields& f, std::string* why) {
        if (!fieldCount(f, 5, 5, why)) return false;
        DesignRegister r;
        r.name = f[2];
        if (!parseInteger(f[1], &r.address) || r.address < 1 || r.address > kMaxRegisterAddress) {
            *why = cat("register address '", f[1], "' is not in 1..1000000");
            return false;
        }
        if (!isPlainName(r.name)) {
            *why = cat("register name '", r.name, "' is empty or holds blanks");
            return false;
        }
        if (!parseInteger(f[3], &r.width) || r.width < 1 || r.width > 64) {
            *why = cat("register '", r.name, "': width '", f[3], "' is not in 1..64");
            return false;
        }
        // Unlike a parameter, a register has no "wo", so parseAccess is not used and the result is
        // a single flag.
        if (f[4] != "ro" && f[4] != "rw") {
            *why = cat("register '", r.name, "': access '", f[4], "' is not ro or rw");
            return false;
        }
        r.writable = f[4] == "rw";
        // Address and name must both be new; one message covers either clash.
        if (!registerAddresses_.insert(static_cast<uint32_t>(r.address)) || !registerNames_.insert(r.name, 0)) {
            *why = cat("register '", r.name, "' or its address declared twice");
            return false;
        }
        image_.registers.push_back(std::move(r));
        return true;
    }

    bool parseEvent(const Fields& f, std::string* why) {
        if (!fieldCount(f, 4, 4, why)) return false;
        DesignEvent e;
        e.name = f[2];
        if (!parseInteger(f[1], &e.index) || e.index > kMaxEventIndex) {
            *why = cat("event index '", f[1], "' is not in 0..65535");
            return false;
        }
        if (!isPlainName(e.name)) {
            *why = cat("event name '", e.name, "' is empty or holds blanks");
            return false;
        }
        if (!parseInteger(f[3], &e.kind)) {
            *why = cat("event '", e.name, "': kind '", f[3], "' is not a 32-bit integer");
            return false;
        }
        // Uniqueness is checked for the index alone, so two events may share a name.
        if (!eventIndexes_.insert(e.index)) {
            *why = cat("event index ", f[1], " used twice");
            return false;
        }
        image_.events.push_back(std::move(e));
        return true;
    }

    // A category's full path, "parent/name" or the name alone below the root.
    std::string_view categoryKey(std::string_view path, std::string_view name) {
        // Builds the path in key_, so the returned view lasts until the next call. Path "a/b" with
        // name "c" gives "a/b/c"; an empty path gives "c" without a leading slash.
        key_.assign(path);
        if (!path.empty()) key_ += '/';
        key_ += name;
        return key_;
    }

    bool parseCategory(const Fields& f, std::string* why) {
        if (!fieldCount(f, 3, 4, why)) return false;
        TreeNode c;
        c.path = f[1];
        c.name = f[2];
        // The parent must stand earlier in the text, which keeps parents ahead of children in
        // image_.tree. An empty path places the category at the top.
        if (!c.path.empty() && !categories_.contains(c.path)) {
            *why = cat("category '", c.name, "': parent '", c.path, "' is not declared");
            return false;
        }
        // A slash in a name would make paths ambiguous: a category "a/b" at the top would collide
        // with "b" below "a".
        if (c.name.empty() || c.name.find('/') != std::string::npos) {
            *why = cat("category name '", c.name, "' is empty or holds '/'");
            return false;
        }
        if (f.size() == 4) {
            if (f[3].rfind("sdk=", 0) != 0) {
                *why = cat("category '", c.name, "': unknown attribute '", f[3], "'");
                return false;
            }
            c.sdkName = f[3].substr(4);
        }
        // The full path is the key, so the same name may appear under different parents. key_
        // still holds that path for the message below.
        if (!categories_.insert(categoryKey(c.path, c.name), 0)) {
            *why = cat("category '", key_, "' declared twice");
            return false;
        }
        image_.tree.push_back(std::move(c));
        return true;
    }

    // Fields are type, category path, name and parameter name, then key=value attributes in any
    // order. The type must be set before the attributes are read, because it decides how min, max
    // and inc are parsed and stored.
    bool parseNode(const Fields& f, std::string* why) {
        if (!fieldCount(f, 5, 14, why)) return false;
        TreeNode n;
        n.path = f[2];
        n.name = f[3];
        n.parameter = f[4];
        if (!parseInteger(f[1], &n.type) || !isValidNodeType(n.type)) {
            *why = cat("node '", n.name, "': unknown node type '", f[1], "'");
            return false;
        }
        // A node needs a category; the empty path is tested separately because categories_
        // contains it as the root.
        if (n.path.empty() || !categories_.contains(n.path)) {
            *why = cat("node '", n.name, "': category '", n.path, "' is not declared");
            return false;
        }
        if (!parameters_.contains(n.parameter)) {
            *why = cat("node '", n.name, "': parameter '", n.parameter, "' is not declared");
            return false;
        }
        // Keeps the relation one to one: a parameter has at most one node, though it may have
        // none.
        if (!nodeParameters_.insert(n.parameter, 0)) {
            *why = cat("parameter '", n.parameter, "' has a second node");
            return false;
        }
        unsigned seen = 0;
        for (size_t i = 5; i < f.size(); ++i) {
            const size_t eq = f[i].find('=');
            const std::string_view key = f[i].substr(0, eq);
            const auto known = std::find(std::begin(kNodeAttributes), std::end(kNodeAttributes), key);
            // One bit per position in kNodeAttributes. For "min", at index 5, the bit is 0x20; a
            // second "min" finds it set in seen and is refused. An unknown key yields a bit past
            // the list, but the test below rejects it before it is stored.
            const unsigned bit = 1u << (known - std::begin(kNodeAttributes));
            if (eq == std::string_view::npos || known == std::end(kNodeAttributes) || (seen & bit) != 0 ||
                !parseAttribute(key, f[i].substr(eq + 1), &n)) {
                *why = cat("node '", n.name, "': bad or repeated attribute '", f[i], "'");
                return false;
            }
            seen |= bit;
        }
        image_.tree.push_back(std::move(n));
        // The pointer is taken after the push, to the element in the tree and not to the
        // moved-from local, so that parseEntry adds to the stored node.
        if (image_.tree.back().type == 3) lastEnum_ = &image_.tree.back();
        return true;
    }

    static bool parseAttribute(std::string_view key, std::string_view value, TreeNode* n) {
        if (key == "access") return parseInteger(value, &n->access);
        if (key == "visibility") return parseInteger(value, &n->visibility);
        if (key == "exported") return parseInteger(value, &n->exported);
        // The comma expression assigns and then yields true: texts are taken as they are, even
        // when empty.
        if (key == "unit") return n->unit = value, true;
        if (key == "filter") return n->filter = value, true;
        const bool isMin = key == "min", isMax = key == "max", isInc = key == "inc";
        if (!isMin && !isMax && !isInc) return false;
        if (is64BitNodeType(n->type)) {
            uint64_t bits = 0;
            int64_t signedValue = 0;
            // Signed is tried first, then unsigned, so the full range of both is accepted and kept
            // as the same 64 bits: -1 and 18446744073709551615 store the same value. Going through
            // double would lose digits above 2^53.
            if (parseInteger(value, &signedValue)) bits = static_cast<uint64_t>(signedValue);
            else if (!parseInteger(value, &bits)) return false;
            (isMin ? n->minimum64 : isMax ? n->maximum64 : n->increment64) = bits;
            return true;
        }
        double number = 0;
        if (!parseFiniteDouble(value, &number)) return false;
        // 32-bit nodes carry their limits in 32-bit fields: signed or unsigned range.
        if (is32BitNodeType(n->type) &&
            (number != std::floor(number) || number < -2147483648.0 || number > 4294967295.0))
            return false;
        (isMin ? n->minimum : isMax ? n->maximum : n->increment) = number;
        return true;
    }

    bool parseEntry(const Fields& f, std::string* why) {
        if (!fieldCount(f, 3, 4, why)) return false;
        // Also null after a node of a type other than 3, so entries cannot attach to it.
        if (lastEnum_ == nullptr) {
            *why = "'entry' does not follow an enumeration node";
            return false;
        }
        int32_t value = 0;
        if (!parseInteger(f[1], &value)) {
            *why = cat("entry value '", f[1], "' is not a 32-bit integer");
            return false;
        }
        if (f[2].empty() || lastEnum_->entries.size() >= kMaxEnumEntries) {
            *why = "entry name is empty or the enumeration has too many entries";
            return false;
        }
        lastEnum_->entries.emplace_back(f[2], value);
        // Runs parallel to entries by index. A missing symbol is stored as an empty text, since
        // skipping it would shift the symbols of later entries; the writer leaves empty ones out
        // again.
        lastEnum_->entrySymbols.emplace_back(f.size() > 3 ? f[3] : std::string_view());
        return true;
    }

    // Fields are id, port and value. The same id may be given for several ports, but each pair of
    // id and port only once.
    bool parseRuntimeValue(const Fields& f, std::string* why) {
        if (!fieldCount(f, 4, 4, why)) return false;
        RuntimeValue v;
        if (!parseInteger(f[1], &v.id) || !isRuntimeOwnedId(v.id)) {
            *why = cat("runtime value for '", f[1], "', which is not a runtime-owned id");
            return false;
        }
        if (!parseInteger(f[2], &v.port) || v.port < -1 || v.port > 255) {
            *why = cat("runtime value port '", f[2], "' is not in -1..255");
            return false;
        }
        if (!parseInteger(f[3], &v.value)) {
            *why = cat("runtime value '", f[3], "' is not a 64-bit integer");
            return false;
        }
        if (!runtimeValues_.insert(runtimeValueKey(v.id, v.port))) {
            *why = cat("runtime value for id ", f[1], " port ", f[2], " given twice");
            return false;
        }
        image_.runtimeValues.push_back(v);
        return true;
    }

    DesignImage image_;
    bool seenDesign_ = false;
    uint64_t totalElements_ = 0;
    // Null unless the last record was an enumeration node or one of its entries; does not own the
    // node.
    TreeNode* lastEnum_ = nullptr;
    // Reused for every line, so that reading a line allocates nothing once they are grown.
    Fields fields_;
    // Fields of the current line may point into scratch_, and the last category path lies in key_.
    // They are separate because categoryKey writes its buffer while such fields are in use.
    std::string scratch_, key_;
    NumberSet parameterIds_, registerAddresses_, eventIndexes_, runtimeValues_;
    TextIndex parameters_, registerNames_, nodeParameters_, categories_;
};

}  // namespace

// isRuntimeOwnedId takes the first and last elements as the lowest and highest id; in an unsorted
// list its range test would turn owned ids away.
static_assert(std::is_sorted(std::begin(kRuntimeOwnedIds), std::end(kRuntimeOwnedIds)));

bool isRuntimeOwnedId(int32_t id) {
    // Every typed access asks: most ids lie outside the owned range.
    if (id < kRuntimeOwnedIds[0] || id > std::end(kRuntimeOwnedIds)[-1]) return false;
    return std::find(std::begin(kRuntimeOwnedIds), std::end(kRuntimeOwnedIds), id) != std::end(kRuntimeOwnedIds);
}

// Stores a scalar of types 1 to 5 in a common 64-bit form that scalarText reads back. Returns
// false for other types, text and arrays included, and leaves *bits untouched when it fails.
bool parseScalarText(int32_t valueType, std::string_view text, uint64_t* bits) {
    switch (valueType) {
        // A signed 32-bit value is sign-extended: -1 becomes 64 one bits. scalarText relies on
        // this, as it prints types 1 and 3 alike as signed 64-bit numbers.
        case 1: {
            int32_t v = 0;
            if (!parseInteger(text, &v)) return false;
            *bits = static_cast<uint64_t>(static_cast<int64_t>(v));
            return true;
        }
        case 2: {
            uint32_t v = 0;
            if (!parseInteger(text, &v)) return false;
            *bits = v;
            return true;
        }
        case 3: {
            int64_t v = 0;
            if (!parseInteger(text, &v)) return false;
            *bits = static_cast<uint64_t>(v);
            return true;
        }
        case 4: return parseInteger(text, bits);
        case 5: {
            double v = 0;
            if (!parseFiniteDouble(text, &v)) return false;
            // Copies the double's bit pattern, not its value converted to an integer; scalarText
            // undoes this with the same kind of copy.
            std::memcpy(bits, &v, sizeof v);
            return true;
        }
        default: return false;
    }
}

std::string scalarText(int32_t valueType, uint64_t bits) {
    switch (valueType) {
        case 1:
        case 3: return std::to_string(static_cast<int64_t>(bits));
        case 5: {
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            return doubleText(v);
        }
        default: return std::to_string(bits);
    }
}

// Turns an array text into exactly `elements` values. Numbers are read as unsigned 64-bit, so a
// negative entry is refused. With 3 elements, "5" gives 5,5,5, an empty text gives 0,0,0, and
// "1,2" returns false with zeros.
bool parseArrayText(std::string_view text, uint32_t elements, std::vector<uint64_t>* values) {
    values->assign(elements, 0);
    if (text.empty()) return true;
    const size_t listed = readArrayNumbers(text, elements, values->data());
    // One number read means there is at least one element, so begin() + 1 is valid even when
    // nothing remains to be filled.
    if (listed == 1) {
        std::fill(values->begin() + 1, values->end(), (*values)[0]);
        return true;
    }
    if (listed != 0 && listed == elements) return true;
    std::fill(values->begin(), values->end(), 0);  // a refused text leaves zeros
    return false;
}

std::optional<DesignImage> parseDesignImage(std::string_view text, std::string* error) {
    Parser parser;
    return parser.parse(text, error);
}

// Writes the records in an order the parser accepts: parameters before the tree, whose nodes look
// them up, and the tree in its stored order, so parents must already precede their children.
// Nothing is checked here; an image built by hand can produce text that parseDesignImage refuses.
std::string writeDesignImage(const DesignImage& image) {
    std::string out = std::string(kMagic) + " " + std::to_string(image.version) + "\n";
    if (!image.name.empty()) out += "design " + quoted(image.name) + "\n";
    for (const auto& p : image.parameters) {
        out += "parameter " + std::to_string(p.id) + " " + quoted(p.name) + " " + std::to_string(p.valueType) + " " +
               std::to_string(p.elements) + " " + accessText(p.access);
        // Left out when empty, which reads back as empty because the field is optional.
        if (!p.initial.empty()) out += " " + quoted(p.initial);
        out += "\n";
    }
    for (const auto& r : image.registers)
        out += "register " + std::to_string(r.address) + " " + quoted(r.name) + " " + std::to_string(r.width) +
               (r.writable ? " rw\n" : " ro\n");
    for (const auto& e : image.events)
        out += "event " + std::to_string(e.index) + " " + quoted(e.name) + " " + std::to_string(e.kind) + "\n";
    for (const auto& n : image.tree) {
        // Categories carry type 0. An empty path is written as "" by quoted, which keeps the field
        // count right.
        if (n.type == 0) {
            out += "category " + quoted(n.path) + " " + quoted(n.name);
            if (!n.sdkName.empty()) out += " sdk=" + quoted(n.sdkName);
            out += "\n";
            continue;
        }
        out += "node " + std::to_string(n.type) + " " + quoted(n.path) + " " + quoted(n.name) + " " +
               quoted(n.parameter) + " access=" + std::to_string(n.access) +
               " visibility=" + std::to_string(n.visibility) + " exported=" + std::to_string(n.exported);
        if (!n.unit.empty()) out += " unit=" + quoted(n.unit);
        if (!n.filter.empty()) out += " filter=" + quoted(n.filter);
        // The same split as in parseAttribute, so 64-bit limits are printed as integers and do not
        // pass through double.
        if (is64BitNodeType(n.type))
            out += " min=" + std::to_string(n.minimum64) + " max=" + std::to_string(n.maximum64) +
                   " inc=" + std::to_string(n.increment64);
        else
            out += " min=" + doubleText(n.minimum) + " max=" + doubleText(n.maximum) + " inc=" + doubleText(n.increment);
        out += "\n";
        // Entries must come straight after their node line, since the parser attaches them to the
        // node just read.
        for (size_t i = 0; i < n.entries.size(); ++i) {
            out += "entry " + std::to_string(n.entries[i].second) + " " + quoted(n.entries[i].first);
            // The size test covers images whose symbol list is shorter than the entry list, which
            // can happen when they were not built by the parser.
            if (i < n.entrySymbols.size() && !n.entrySymbols[i].empty()) out += " " + quoted(n.entrySymbols[i]);
            out += "\n";
        }
    }
    for (const auto& v : image.runtimeValues)
        out += "runtime " + std::to_string(v.id) + " " + std::to_string(v.port) + " " + std::to_string(v.value) + "\n";
    return out;
}

}  // namespace vsim
