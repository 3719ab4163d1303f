#include "Session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "RecordCapture.h"
#include "veko/fg_parameters.h"

namespace veko::demo {
namespace {

// Any non-null pointer serves as the simulated board.
void* const kBoard = reinterpret_cast<void*>(0xB0A4D);
// An array longer than this is the answer of a broken node, not a table to read.
constexpr int32_t kMaxArrayElements = 1 << 20;
// Array values shown by list and get; the rest is counted.
constexpr size_t kShownElements = 8;
// How a code's meaning points to the log (-5000's).
constexpr std::string_view kLogPointer = " (see the log)";

// A double as it reads back exactly: what a comparison with a file's value needs.
std::string exactNumber(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// A double as a reader expects it: 15 significant digits, where a value computed from decimal
// steps (0.00020999999999999998) shows as the decimal it stands for (0.00021).
std::string number(double value) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

template <typename T>
std::string range(T minimum, T maximum, T increment) {
    std::string text = std::to_string(minimum) + ".." + std::to_string(maximum);
    if (increment > T{1}) text += " step " + std::to_string(increment);
    return text;
}

std::string range(double minimum, double maximum, double increment) {
    std::string text = number(minimum) + ".." + number(maximum);
    if (increment > 0.0) text += " step " + number(increment);
    return text;
}

// The entry symbol (or display name) of an enumeration value, or null.
const char* entryOf(const ParameterInfoNode* node, int32_t value) {
    const auto& e = node->u.enumeration;
    if (e.entryValues == nullptr) return nullptr;
    for (int32_t i = 0; i < e.entryCount; ++i) {
        if (e.entryValues[i] != value) continue;
        if (e.entrySymbols != nullptr && e.entrySymbols[i] != nullptr) return e.entrySymbols[i];
        return e.entryNames != nullptr ? e.entryNames[i] : nullptr;
    }
    return nullptr;
}

// The value of an entry named by its symbol or its display name.
bool entryValue(const ParameterInfoNode* node, const std::string& text, int32_t& value) {
    if (node->type != PARAMETER_INFO_ENUM || node->u.enumeration.entryValues == nullptr) return false;
    const auto& e = node->u.enumeration;
    for (int32_t i = 0; i < e.entryCount; ++i) {
        const bool bySymbol = e.entrySymbols != nullptr && e.entrySymbols[i] != nullptr && text == e.entrySymbols[i];
        const bool byName = e.entryNames != nullptr && e.entryNames[i] != nullptr && text == e.entryNames[i];
        if (bySymbol || byName) {
            value = e.entryValues[i];
            return true;
        }
    }
    return false;
}

// Node type 12 is a signed 64-bit integer, but the runtime also describes unsigned design values
// with it: limits out of order as signed are unsigned ones.
bool isUnsigned64(const ParameterInfoNode* node) {
    return node->type == PARAMETER_INFO_UINT64 ||
           (node->type == PARAMETER_INFO_TRIPLE64 &&
            static_cast<int64_t>(node->u.triple64.first) > static_cast<int64_t>(node->u.triple64.second));
}

std::string limitsOf(const ParameterInfoNode* node) {
    if (node == nullptr) return "";
    switch (node->type) {
        case PARAMETER_INFO_INT:
            return range(static_cast<uint32_t>(node->u.integer.minimum), static_cast<uint32_t>(node->u.integer.maximum),
                         static_cast<uint32_t>(node->u.integer.increment));
        case PARAMETER_INFO_SIGNED_INT:
            return range(node->u.integer.minimum, node->u.integer.maximum, node->u.integer.increment);
        case PARAMETER_INFO_DOUBLE:
            return range(node->u.floating.minimum, node->u.floating.maximum, node->u.floating.increment);
        case PARAMETER_INFO_UINT64:
            return range(node->u.integer64.minimum, node->u.integer64.maximum, node->u.integer64.increment);
        case PARAMETER_INFO_TRIPLE64:
            if (isUnsigned64(node))
                return range(node->u.triple64.first, node->u.triple64.second, node->u.triple64.third);
            return range(static_cast<int64_t>(node->u.triple64.first), static_cast<int64_t>(node->u.triple64.second),
                         static_cast<int64_t>(node->u.triple64.third));
        case PARAMETER_INFO_ENUM: {
            std::string text;
            const auto& e = node->u.enumeration;
            for (int32_t i = 0; e.entryValues != nullptr && i < e.entryCount; ++i) {
                const char* symbol = entryOf(node, e.entryValues[i]);
                text += (text.empty() ? "" : " ") + (symbol ? utf8(symbol) : std::string("?")) + "=" +
                        std::to_string(e.entryValues[i]);
            }
            return text;
        }
        case PARAMETER_INFO_STRING: return node->u.string.filter != nullptr ? node->u.string.filter : "";
        case PARAMETER_INFO_INT_ARRAY:
        case PARAMETER_INFO_INT_ARRAY_ALT:
            return std::to_string(node->u.intArray.elementCount) + " x " +
                   range(node->u.intArray.minimum, node->u.intArray.maximum, 0);
        case PARAMETER_INFO_DOUBLE_ARRAY:
            return std::to_string(node->u.doubleArray.elementCount) + " x " +
                   range(node->u.doubleArray.minimum, node->u.doubleArray.maximum, 0.0);
        default: return "";
    }
}

std::string accessOf(const ParameterInfoNode* node) {
    if (node == nullptr) return "r";  // the runtime's numbers are read only
    std::string text;
    if ((node->access & 1) != 0) text += 'r';
    if ((node->access & 2) != 0) text += 'w';
    return text.empty() ? "-" : text;
}

// A whole decimal or 0x-hexadecimal integer within [minimum, maximum].
template <typename T>
bool parseInteger(const std::string& text, T minimum, T maximum, T& value) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const bool negative = begin != end && *begin == '-';
    const char* digits = negative ? begin + 1 : begin;
    int base = 10;
    if (end - digits > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits += 2;
        base = 16;
    }
    uint64_t magnitude = 0;
    const auto result = std::from_chars(digits, end, magnitude, base);
    if (result.ec != std::errc() || result.ptr != end || digits == end) return false;
    if (negative) {
        if constexpr (std::is_signed_v<T>) {
            if (magnitude > static_cast<uint64_t>(-(minimum + 1)) + 1) return false;
            value = static_cast<T>(-static_cast<int64_t>(magnitude - 1) - 1);
            return true;
        }
        return false;
    }
    if (magnitude > static_cast<uint64_t>(maximum)) return false;
    value = static_cast<T>(magnitude);
    return value >= minimum;
}

// Whether text is written as an integer (decimal or 0x-hexadecimal, '-' allowed), whatever its size.
bool integerLike(const std::string& text) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const bool hex = text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex) i += 2;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (hex ? !std::isxdigit(c) : !std::isdigit(c)) return false;
    }
    return true;
}

// "an int32", "a uint32": the article goes by the sound of the form's name.
std::string withArticle(const std::string& form) {
    return (form.find_first_of("aeioAEIO") == 0 ? "an " : "a ") + form;
}

// Whether text is written as a number, whole or not, a double holds or not.
bool numberLike(const std::string& text) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ptr == text.data() + text.size() &&
           (result.ec == std::errc() || result.ec == std::errc::result_out_of_range);
}

// What a double holds, for a number past it.
std::string doubleRange() {
    return "magnitudes " + number(std::numeric_limits<double>::denorm_min()) + ".." +
           number(std::numeric_limits<double>::max()) + ", and 0";
}

// Why a number is no value of a parameter: the range of its form, and its own limits.
std::string outOfRange(const ParameterInfoNode* node, const std::string& parameter, const std::string& text,
                       const std::string& form, const std::string& range) {
    const std::string limits = limitsOf(node);
    return text + " is out of range: " + parameter + " is " + withArticle(form) + " (" + range + ")" +
           (limits.empty() ? "" : "; its limits: " + limits);
}

// Why a number with a fraction or exponent is no value of an integer parameter.
std::string notWhole(const ParameterInfoNode* node, const std::string& parameter, const std::string& text,
                     const std::string& form) {
    const bool entries = node != nullptr && node->type == PARAMETER_INFO_ENUM;
    const std::string limits = limitsOf(node);
    return "'" + text + "' is not written as a whole number: " + parameter + " is " + withArticle(form) +
           ", which takes decimal or 0x-hexadecimal digits" + (entries ? ", or a symbolic name" : "") +
           (limits.empty() ? "" : (entries ? "; its values: " : "; its limits: ") + limits);
}

// Why a text is no value of a parameter: its own symbolic values, or that it takes numbers.
std::string notAValue(const ParameterInfoNode* node, const std::string& parameter, const std::string& text) {
    std::string message = "'" + text + "' is neither a number nor a symbolic name of " + parameter;
    if (node != nullptr && node->type == PARAMETER_INFO_ENUM) return message + "; its values: " + limitsOf(node);
    const std::string limits = limitsOf(node);
    return message + "; it takes numbers" + (limits.empty() ? "" : " (" + limits + ")");
}

// A value as a reader expects it: an entry with its symbol, a double to 15 digits, a text quoted
// in UTF-8; raw is the value as a file holds it.
std::string shown(const ParameterInfoNode* node, const std::string& raw) {
    switch (formOf(node)) {
        case Form::Int32: {
            int32_t value = 0;
            const auto result = std::from_chars(raw.data(), raw.data() + raw.size(), value);
            const char* symbol = node->type == PARAMETER_INFO_ENUM && result.ec == std::errc() &&
                                         result.ptr == raw.data() + raw.size()
                                     ? entryOf(node, value)
                                     : nullptr;
            return symbol != nullptr ? raw + " (" + utf8(symbol) + ")" : raw;
        }
        case Form::Double: {
            double value = 0.0;
            const auto result = std::from_chars(raw.data(), raw.data() + raw.size(), value);
            return result.ec == std::errc() && result.ptr == raw.data() + raw.size() ? number(value) : raw;
        }
        case Form::Text: return "\"" + utf8(raw.c_str()) + "\"";
        default: return raw;
    }
}

// The plug-in refuses a configuration file whose name lacks ".qvh" with a code that does not say so.
std::string qvhRule(const std::string& file) {
    return file.find(".qvh") == std::string::npos ? "a configuration file's name must contain \".qvh\"" : "";
}

// The name of a character a configuration file cannot carry.
std::string characterName(char c) {
    switch (c) {
        case '\n': return "a line feed";
        case '\r': return "a carriage return";
        case '\0': return "a NUL character";
        case '\'': return "a quote (')";
        default: return std::string("'") + c + "'";
    }
}

// What a save refused: a text of a key that a file cannot carry (character empty: too long).
std::string uncarried(const std::string& key, int32_t port, const std::string& character) {
    const std::string where = key + " on port " + std::to_string(port) + " holds ";
    if (character.empty()) return where + "a text longer than a configuration file carries";
    return where + characterName(character[0]) + ", which a configuration file cannot carry";
}

// A regular file's text; false for anything else (a pipe is not waited on) or a file past any
// configuration file's size.
bool readRegular(const std::string& path, std::string& text) {
    constexpr off_t kLimit = off_t{64} << 20;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLimit) return false;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return false;
    text.assign(static_cast<size_t>(info.st_size), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), in));
    std::fclose(in);
    return true;
}

// Why a file to load is not one, as the system tells it; empty when it is a readable file.
std::string unreadable(const std::string& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return errno == ENOENT ? file + " does not exist" : "cannot read " + file + ": " + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return file + " is a folder";
    if (!S_ISREG(info.st_mode)) return file + " is not a regular file";
    if (access(file.c_str(), R_OK) != 0) return "cannot read " + file + ": " + std::strerror(errno);
    return "";
}

// Why a file cannot be saved where it is named, as the system tells it (as for the XML);
// empty when the folder takes it.
std::string unwritable(const std::string& file) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    struct stat info {};
    int error = 0;
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    else if (stat(folder.c_str(), &info) != 0) error = errno;
    else if (!S_ISDIR(info.st_mode)) error = ENOTDIR;
    else if (access(folder.c_str(), W_OK | X_OK) != 0) error = errno;
    else if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), W_OK) != 0) error = errno;
    return error == 0 ? "" : "cannot write " + file + ": " + std::strerror(error);
}

// A leaf of the tree whose SDK name is name: the walk of veko_findParameterInfo, by name.
const ParameterInfoNode* findBySdkName(const ParameterInfoNode* node, const char* name) {
    for (; node != nullptr; node = node->next) {
        if (node->type != PARAMETER_INFO_CATEGORY) {
            if (node->sdkName != nullptr && std::strcmp(node->sdkName, name) == 0) return node;
            continue;
        }
        for (int32_t i = 0; node->u.category.children != nullptr && i < node->u.category.childCount; ++i) {
            const ParameterInfoNode* child = node->u.category.children[i];
            if (child == nullptr) continue;
            if (child->type != PARAMETER_INFO_CATEGORY) {
                if (child->sdkName != nullptr && std::strcmp(child->sdkName, name) == 0) return child;
                continue;
            }
            if (const ParameterInfoNode* found = findBySdkName(child, name)) return found;
        }
    }
    return nullptr;
}

bool isUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80          ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string utf8(const char* text) {
    if (text == nullptr) return "";
    const std::string_view view(text);
    if (isUtf8(view)) return std::string(view);
    std::string converted;
    for (const char c : view) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            converted += c;
        } else {
            converted += static_cast<char>(0xC0 | (byte >> 6));
            converted += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return converted;
}

std::string describeStatus(int32_t code) {
    const char* name = veko_statusName(code);
    if (name == nullptr) return std::to_string(code) + " (a code of the runtime)";
    return std::to_string(code) + " " + name + " (" + veko_statusText(code) + ")";
}

Form formOf(const ParameterInfoNode* node) {
    if (node == nullptr) return Form::Runtime;
    switch (node->type) {
        case PARAMETER_INFO_INT: return Form::UInt32;
        case PARAMETER_INFO_ENUM:
        case PARAMETER_INFO_SIGNED_INT: return Form::Int32;
        case PARAMETER_INFO_DOUBLE: return Form::Double;
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_TRIPLE64: return isUnsigned64(node) ? Form::UInt64 : Form::Int64;
        case PARAMETER_INFO_STRING: return Form::Text;
        case PARAMETER_INFO_INT_ARRAY:
        case PARAMETER_INFO_INT_ARRAY_ALT: return Form::IntArray;
        case PARAMETER_INFO_DOUBLE_ARRAY: return Form::DoubleArray;
        default: return Form::Unknown;
    }
}

const char* formName(Form form) {
    switch (form) {
        case Form::UInt32: return "uint32";
        case Form::Int32: return "int32";
        case Form::Int64: return "int64";
        case Form::UInt64: return "uint64";
        case Form::Double: return "double";
        case Form::Text: return "text";
        case Form::IntArray: return "int32[]";
        case Form::DoubleArray: return "double[]";
        case Form::Runtime: return "runtime";
        case Form::Unknown: break;
    }
    return "?";
}

Session::Session(const std::string& folder, const std::string& name) : name_(name) {
#ifdef VEKO_DEMO_PRELOAD_RUNTIME
    // The sanitizers' dlopen does not search the plug-in's own folder ($ORIGIN) for the runtime.
    preloaded_ = dlopen((folder + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    const std::string path = folder + "/" + name + ".so";
    if (veko_loadApplet(path.c_str(), &api_) != 0) {
        const char* why = dlerror();
        if (preloaded_ != nullptr) dlclose(preloaded_);
        throw Failure("cannot load " + path + ": " + (why != nullptr ? why : "unknown reason"));
    }
    int32_t status = 0;
    object_ = api_.Std_entry(kBoard, &status, 0);
    if (object_ == nullptr) {
        veko_unloadApplet(&api_);
        if (preloaded_ != nullptr) dlclose(preloaded_);
        throw Failure(name + " did not start: " + describeStatus(status));
    }
    processes_ = api_.Info(VEKO_INFO_NR_OF_PROCESSES, 0, 0, nullptr, nullptr);
}

Session::~Session() {
    if (!scratch_.empty()) {
        std::remove((scratch_ + "/state.qvh").c_str());
        rmdir(scratch_.c_str());
    }
    if (object_ != nullptr) api_.Fg_FreeGrabber(handle());
    veko_unloadApplet(&api_);
    if (preloaded_ != nullptr) dlclose(preloaded_);
}

std::string Session::failure(const std::string& what, int32_t code, const std::string& why, bool logRead) {
    // A code's meaning points to the log only where a log may say more than the tool: a
    // dispatcher runs and the tool gave no reason of its own.
    const Dispatcher dispatcher = loadedDispatcher();
    const bool logMatters = why.empty() && dispatcher != Dispatcher::None;
    const auto meaning = [&](int32_t status) {
        std::string text = describeStatus(status);
        for (size_t at = text.find(kLogPointer); !logMatters && at != std::string::npos; at = text.find(kLogPointer))
            text.erase(at, kLogPointer.size());
        return text;
    };
    std::string message = what + ": " + meaning(code);
    const int32_t last = api_.Fg_getLastErrorNumber(handle());
    if (last != code && last != 0) message += "; last error " + meaning(last);
    // The switch shows only the simulated dispatcher's lines, and nothing the tool has read already.
    const bool pointed = message.find(kLogPointer) != std::string::npos;
    if (logMatters && pointed && dispatcher == Dispatcher::Simulated && !logRead && !dispatcherShows(2))
        message += "; VSIM_LUMIVREL_LEVEL=2 shows the log on standard error";
    if (!why.empty()) message += "; " + why;
    return message;
}

void Session::fail(const std::string& what, int32_t code) { throw Failure(failure(what, code)); }

std::string Session::appletName() {
    const void* text = nullptr;
    api_.Info(VEKO_INFO_APPLET_NAME, 0, 0, nullptr, &text);
    return text != nullptr ? static_cast<const char*>(text) : name_;
}

std::string Session::portPrefix() const { return port_ == 0 ? "" : "port " + std::to_string(port_) + ": "; }

void Session::selectPort(int32_t port) {
    if (port < 0 || port >= processes_)
        throw Failure("port " + std::to_string(port) + ": " + name_ + " has ports 0 to " +
                      std::to_string(processes_ - 1));
    port_ = port;
}

int32_t Session::idOf(const std::string& parameter, const std::string& what) {
    int32_t id = 0;
    if (parseInteger(parameter, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), id))
        return id;
    id = api_.Fg_getParameterIdByName(handle(), parameter.c_str());
    if (id >= 0) return id;
    const int32_t inTree = idInTree(parameter.c_str());
    if (inTree >= 0) return inTree;
    // The plug-in's -2070 does not tell a misspelling from a parameter of the other sensor family.
    const bool design = parameter.rfind("DZOA_", 0) == 0 && std::getenv("VEKO_ENABLE_DZOA") == nullptr;
    throw Failure(what + ": " + name_ + " has no parameter " + parameter +
                  (design ? "; VEKO_ENABLE_DZOA=1 offers the design parameters" : ""));
}

int32_t Session::idInTree(const char* name) {
    const ParameterInfoNode* node = findBySdkName(api_.Fg_getParameterInfo(handle(), port_), name);
    return node != nullptr && node->id >= 0 ? node->id : FG_ERR_INVALID;
}

std::string Session::nameOf(int32_t id) {
    for (int32_t i = 0, count = api_.Fg_getNrOfParameter(handle()); i < count; ++i) {
        if (api_.Fg_getParameterId(handle(), i) != id) continue;
        if (const char* listed = api_.Fg_getParameterName(handle(), i)) return listed;
        break;
    }
    const ParameterInfoNode* node = nodeOf(id);
    return node != nullptr && node->sdkName != nullptr ? node->sdkName : "";
}

std::string Session::shownName(const std::string& parameter, int32_t id) {
    int32_t number = 0;
    if (!parseInteger(parameter, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), number))
        return parameter;
    const std::string name = nameOf(id);
    return name.empty() ? parameter : name + " (" + parameter + ")";
}

const ParameterInfoNode* Session::nodeOf(int32_t id) {
    return veko_findParameterInfo(api_.Fg_getParameterInfo(handle(), port_), id);
}

std::string Session::read(int32_t id, const ParameterInfoNode* node) { return shown(node, readRaw(id, node)); }

std::string Session::readRaw(int32_t id, const ParameterInfoNode* node) {
    const Form form = formOf(node);
    const std::string what = "get " + std::to_string(id) + " on port " + std::to_string(port_);
    // A cell wider than every scalar form, so that a plug-in that writes more than its node
    // promises shows a wrong value instead of overwriting the tool.
    alignas(8) unsigned char cell[16] = {};
    int32_t status = 0;
    switch (form) {
        case Form::UInt32: {
            status = api_.Fg_getParameterWithType(handle(), id, cell, port_, FG_VALUE_TYPE_UINT32);
            if (status != 0) fail(what, status);
            uint32_t value = 0;
            std::memcpy(&value, cell, sizeof value);
            return std::to_string(value);
        }
        case Form::Int32: {
            status = api_.Fg_getParameterWithType(handle(), id, cell, port_, FG_VALUE_TYPE_INT32);
            if (status != 0) fail(what, status);
            int32_t value = 0;
            std::memcpy(&value, cell, sizeof value);
            return std::to_string(value);
        }
        case Form::Runtime: {
            // The runtime answers in the width the type asks for; the applet's own answer for
            // FG_NR_OF_PROCESSES is 32 bits wide, the rest of the zeroed cell stays zero.
            status = api_.Fg_getParameterWithType(handle(), id, cell, port_, FG_VALUE_TYPE_INT64);
            if (status != 0) fail(what, status);
            int64_t value = 0;
            std::memcpy(&value, cell, sizeof value);
            return std::to_string(value);
        }
        case Form::Int64:
        case Form::UInt64: {
            status = api_.Fg_getParameterWithType(handle(), id, cell, port_, FG_VALUE_TYPE_UINT64);
            if (status != 0) fail(what, status);
            uint64_t value = 0;
            std::memcpy(&value, cell, sizeof value);
            return form == Form::Int64 ? std::to_string(static_cast<int64_t>(value)) : std::to_string(value);
        }
        case Form::Double: {
            status = api_.Fg_getParameterWithType(handle(), id, cell, port_, FG_VALUE_TYPE_DOUBLE);
            if (status != 0) fail(what, status);
            double value = 0.0;
            std::memcpy(&value, cell, sizeof value);
            return exactNumber(value);
        }
        case Form::Text: {
            status = api_.Fg_getParameterWithType(handle(), id, cell, port_, FG_VALUE_TYPE_HANDED_OUT_STRING);
            if (status != 0) fail(what, status);
            char* text = nullptr;
            std::memcpy(&text, cell, sizeof text);
            if (text == nullptr) return "";
            std::string value = text;
            api_.Fg_freeParameterStringWithType(handle(), id, text, port_, FG_VALUE_TYPE_HANDED_OUT_STRING);
            return value;
        }
        case Form::IntArray:
        case Form::DoubleArray: {
            const bool isDouble = form == Form::DoubleArray;
            const int32_t count = isDouble ? node->u.doubleArray.elementCount : node->u.intArray.elementCount;
            if (count <= 0 || count > kMaxArrayElements) return "(" + std::to_string(count) + " values)";
            std::vector<uint64_t> values(static_cast<size_t>(count));  // room for either width
            ArrayBlockRecord block{isDouble ? FG_VALUE_TYPE_DOUBLE : FG_VALUE_TYPE_UINT32, 0,
                                   static_cast<uint32_t>(count), 0, values.data()};
            status = api_.Fg_getParameterWithType(handle(), id, &block, port_, FG_VALUE_TYPE_ARRAY_BLOCK);
            if (status != 0) fail(what, status);
            std::string text;
            for (size_t i = 0; i < values.size() && i < kShownElements; ++i) {
                if (isDouble) {
                    text += number(reinterpret_cast<const double*>(values.data())[i]);
                } else {
                    text += std::to_string(reinterpret_cast<const uint32_t*>(values.data())[i]);
                }
                text += ' ';
            }
            return text + "(" + std::to_string(count) + " values)";
        }
        case Form::Unknown: break;
    }
    throw Failure(what + ": its information node has a type this tool does not know");
}

void Session::info() const {
    const void* version = nullptr;
    const void* description = nullptr;
    api_.Info(VEKO_INFO_VERSION, 0, 0, nullptr, &version);
    api_.Info(VEKO_INFO_DESCRIPTION, 0, 0, nullptr, &description);
    std::printf("%s %s started on the simulated board: %d camera process(es), %d parameters\n%s\n", name_.c_str(),
                version != nullptr ? static_cast<const char*>(version) : "?", processes_,
                api_.Fg_getNrOfParameter(const_cast<Session*>(this)->handle()),
                description != nullptr ? static_cast<const char*>(description) : "");
}

void Session::list() {
    const int32_t count = api_.Fg_getNrOfParameter(handle());
    if (count < 0) fail("list", count);
    // A listed name the plug-in gives no id for takes its id from the port's tree, or is left out.
    std::vector<std::pair<const char*, int32_t>> entries;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = api_.Fg_getParameterName(handle(), i);
        int32_t id = api_.Fg_getParameterId(handle(), i);
        if (id < 0 && name != nullptr) id = idInTree(name);
        if (id >= 0) entries.emplace_back(name, id);
    }
    std::printf("port %d of %s: %zu parameters\n%-48s %8s  %-8s %-6s %-24s %s\n", port_, name_.c_str(), entries.size(),
                "name", "id", "form", "access", "value", "limits");
    for (const auto& [name, id] : entries) {
        const ParameterInfoNode* node = nodeOf(id);
        std::string value;
        if (node != nullptr && (node->access & 1) == 0) {
            value = "(write only)";
        } else {
            try {
                value = read(id, node);
            } catch (const Failure&) {
                const int32_t code = api_.Fg_getLastErrorNumber(handle());
                const char* codeName = veko_statusName(code);
                value = "error " + std::to_string(code) + (codeName ? " " : "") + (codeName ? codeName : "");
            }
        }
        // The limits read after the value: a read may update them.
        node = nodeOf(id);
        std::printf("%-48s %8d  %-8s %-6s %-24s %s\n", name != nullptr ? name : "?", id, formName(formOf(node)),
                    accessOf(node).c_str(), value.c_str(), limitsOf(node).c_str());
    }
    if (entries.size() != static_cast<size_t>(count))
        std::printf("(%zu listed names without an id on port %d left out)\n",
                    static_cast<size_t>(count) - entries.size(), port_);
}

void Session::get(const std::string& parameter) {
    const int32_t id = idOf(parameter, "get " + parameter);
    const std::string value = read(id, nodeOf(id));
    std::printf("%s%s = %s\n", portPrefix().c_str(), shownName(parameter, id).c_str(), value.c_str());
}

void Session::set(const std::string& assignment) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) throw Failure("set " + assignment + ": expected NAME=VALUE");
    const std::string parameter = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    const std::string what = "set " + assignment + " on port " + std::to_string(port_);
    const int32_t id = idOf(parameter, what);
    const ParameterInfoNode* node = nodeOf(id);
    alignas(8) unsigned char cell[16] = {};
    const void* value = cell;
    int32_t type = 0;
    switch (formOf(node)) {
        case Form::UInt32:
        case Form::Int32: {
            const bool isUnsigned = formOf(node) == Form::UInt32;
            const int64_t low = isUnsigned ? 0 : std::numeric_limits<int32_t>::min();
            const int64_t high = isUnsigned ? std::numeric_limits<uint32_t>::max() : std::numeric_limits<int32_t>::max();
            int64_t wide = 0;
            int32_t number = 0;
            if (parseInteger<int64_t>(text, low, high, wide)) {
                number = static_cast<int32_t>(static_cast<uint32_t>(wide));
            } else if (integerLike(text)) {
                throw Failure(what + ": " + outOfRange(node, parameter, text, formName(formOf(node)),
                                                       std::to_string(low) + ".." + std::to_string(high)));
            } else if (!entryValue(node, text, number)) {
                // Only the parameter's own entries: a name of another parameter whose number
                // happens to be allowed here would set what nobody asked for.
                throw Failure(what + ": " + (numberLike(text) ? notWhole(node, parameter, text, formName(formOf(node)))
                                                              : notAValue(node, parameter, text)));
            }
            std::memcpy(cell, &number, sizeof number);
            type = formOf(node) == Form::UInt32 ? FG_VALUE_TYPE_UINT32 : FG_VALUE_TYPE_INT32;
            break;
        }
        case Form::Int64:
        case Form::UInt64:
        case Form::Runtime: {
            // The runtime's own numbers have no node to tell their sign: either is taken.
            const Form form = formOf(node);
            int64_t number = 0;
            uint64_t unsignedNumber = 0;
            if (form != Form::Int64 && parseInteger(text, std::numeric_limits<uint64_t>::min(),
                                                    std::numeric_limits<uint64_t>::max(), unsignedNumber)) {
                std::memcpy(cell, &unsignedNumber, sizeof unsignedNumber);
            } else if (form != Form::UInt64 && parseInteger(text, std::numeric_limits<int64_t>::min(),
                                                            std::numeric_limits<int64_t>::max(), number)) {
                std::memcpy(cell, &number, sizeof number);
            } else if (integerLike(text)) {
                const std::string range =
                    form == Form::UInt64 ? "0.." + std::to_string(std::numeric_limits<uint64_t>::max())
                    : form == Form::Int64
                        ? std::to_string(std::numeric_limits<int64_t>::min()) + ".." +
                              std::to_string(std::numeric_limits<int64_t>::max())
                        : std::to_string(std::numeric_limits<int64_t>::min()) + ".." +
                              std::to_string(std::numeric_limits<uint64_t>::max());
                throw Failure(what + ": " + outOfRange(node, parameter, text, node ? formName(form) : "64-bit number", range));
            } else if (numberLike(text)) {
                throw Failure(what + ": " + notWhole(node, parameter, text, node ? formName(form) : "64-bit number"));
            } else {
                throw Failure(what + ": '" + text + "' is not a 64-bit integer");
            }
            type = node != nullptr ? FG_VALUE_TYPE_UINT64 : FG_VALUE_TYPE_INT64;
            break;
        }
        case Form::Double: {
            double number = 0.0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
            if (numberLike(text) && result.ec == std::errc::result_out_of_range)
                throw Failure(what + ": " + outOfRange(node, parameter, text, "double", doubleRange()));
            if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty())
                throw Failure(what + ": '" + text + "' is not a number");
            std::memcpy(cell, &number, sizeof number);
            type = FG_VALUE_TYPE_DOUBLE;
            break;
        }
        case Form::Text:
            value = text.c_str();
            type = FG_VALUE_TYPE_STRING;
            break;
        case Form::IntArray:
        case Form::DoubleArray: throw Failure(what + ": array parameters are not set from the command line");
        case Form::Unknown: throw Failure(what + ": its information node has a type this tool does not know");
    }
    const int32_t status = api_.Fg_setParameterWithType(handle(), id, value, port_, type);
    // The plug-in answers a set of a parameter without a setter so; its node has no write access.
    if (status == FG_ERR_RUNTIME_FUNCTION_MISSING && (node == nullptr || (node->access & 2) == 0))
        throw Failure(what + ": " + shownName(parameter, id) + " is read-only (" + std::to_string(status) + " " +
                      veko_statusName(status) + ")");
    if (status != 0) fail(what, status);
    // The set is done: a read back that fails is shown, not the run's end.
    node = nodeOf(id);
    std::string readBack = "write only, not read back";
    if (node == nullptr || (node->access & 1) != 0) {
        try {
            readBack = "reads back " + read(id, node);
        } catch (const Failure&) {
            readBack = "reading it back fails: " + describeStatus(api_.Fg_getLastErrorNumber(handle()));
        }
    }
    // A board-wide value set through one port is every port's.
    const std::string name = nameOf(id);
    const char* shared = processes_ > 1 && boardWide(name.empty() ? parameter : name) ? "; every port reads it" : "";
    std::printf("%sset %s to %s, %s%s\n", portPrefix().c_str(), shownName(parameter, id).c_str(), text.c_str(),
                readBack.c_str(), shared);
}

void Session::describe(const std::string& parameter) {
    const int32_t id = idOf(parameter, "describe " + parameter);
    std::string name = nameOf(id);
    if (name.empty()) name = parameter;
    // The request carries the name and receives the address of a handed-out copy.
    std::vector<char> request(std::max(name.size() + 1, sizeof(char*)), '\0');
    std::memcpy(request.data(), name.c_str(), name.size());
    const ParameterInfoNode* node = nodeOf(id);
    const int32_t status =
        api_.Fg_getParameterWithType(handle(), FG_PARAM_DESCR, request.data(), port_, FG_VALUE_TYPE_HANDED_OUT_STRING);
    // A parameter with a node but no description (a design parameter) is still described by its node.
    if (status != 0 && node == nullptr) fail("describe " + parameter, status);
    char* text = nullptr;
    if (status == 0) std::memcpy(&text, request.data(), sizeof text);
    std::printf("%s (id %d, port %d): %s\n", name.c_str(), id, port_,
                status != 0 ? "no description" : utf8(text).c_str());
    // The release takes the handed-out pointer itself, not the word it was written into.
    if (text != nullptr)
        api_.Fg_freeParameterStringWithType(handle(), FG_PARAM_DESCR, text, port_, FG_VALUE_TYPE_HANDED_OUT_STRING);
    node = nodeOf(id);
    if (node == nullptr) {
        std::printf("  no information node on this port\n");
        return;
    }
    const bool hasUnit = node->unit != nullptr && node->unit[0] != '\0';
    std::printf("  node \"%s\": node type %d (%s), access %d (%s)%s%s\n  limits: %s\n", utf8(node->name).c_str(),
                node->type, formName(formOf(node)), node->access, accessOf(node).c_str(), hasUnit ? ", unit " : "",
                hasUnit ? utf8(node->unit).c_str() : "", limitsOf(node).c_str());
    if (boardWide(name)) std::printf("  board-wide: every port reads one value, whichever port set it last\n");
}

void Session::writeXml(const std::string& path) {
    size_t length = 0;
    int32_t status = api_.Fg_getParameterInfoXML(handle(), port_, nullptr, &length);
    if (status != 0) fail("xml of port " + std::to_string(port_), status);
    std::vector<char> document(length);
    status = api_.Fg_getParameterInfoXML(handle(), port_, document.data(), &length);
    if (status != 0) fail("xml of port " + std::to_string(port_), status);
    struct stat info {};
    const bool isFolder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    const bool namesFolder = !path.empty() && path.back() == '/';
    const std::string file = isFolder || namesFolder
                                 ? path + (namesFolder ? "" : "/") + name_ + "_port" + std::to_string(port_) + ".xml"
                                 : path;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) throw Failure("xml: cannot write " + file + ": " + std::strerror(errno));
    const size_t size = strnlen(document.data(), document.size());
    const bool written = std::fwrite(document.data(), 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) throw Failure("xml: cannot write " + file + ": " + std::strerror(errno));
    std::printf("port %d: GenApi XML written to %s (%zu bytes)\n", port_, file.c_str(), size);
}

void Session::save(const std::string& file) {
    RecordCapture capture("veko.wrapper." + name_);
    const bool recorded = capture.active();
    const int32_t status = api_.Fg_saveConfig(handle(), file.c_str());
    const std::vector<std::string> lines = capture.lines();
    if (status == 0) {
        std::printf("configuration saved to %s\n", file.c_str());
        return;
    }
    // Taken before the reads of the texts set another last error.
    std::string message = failure("save " + file, status);
    std::string why = qvhRule(file);
    if (why.empty()) why = recorded ? uncarriedTexts(lines) : uncarriedTexts();
    if (why.empty()) why = unwritable(file);
    throw Failure(message + (why.empty() ? "" : "; " + why));
}

void Session::load(const std::string& file) {
    // The tool's own reading of the file, for what the load kept of it.
    std::string text;
    const bool readable = readRegular(file, text);
    const Sections loaded = readable ? readSections(text, processes_) : Sections{};
    const Sections before = readable ? state(loaded) : Sections{};
    RecordCapture capture("veko.wrapper." + name_);
    const bool recorded = capture.active();
    const int32_t status = api_.Fg_loadConfig(handle(), file.c_str());
    const std::vector<std::string> lines = capture.lines();
    std::vector<record::ValueRecord> records;
    std::vector<std::string> others;
    for (const std::string& line : lines) {
        if (std::optional<record::ValueRecord> said = record::parse(line)) records.push_back(std::move(*said));
        else others.push_back(line);
    }
    // Records of values the load met; the lines of what it did not read say nothing of a refusal.
    const bool valuesMet = std::any_of(records.begin(), records.end(),
                                       [](const record::ValueRecord& r) { return r.kind != record::Kind::Skipped; });
    // A file the plug-in did not read is told by what the system says of it, not by the log.
    const std::string unread = status == FG_ERR_FILE ? unreadable(file) : "";
    std::string why = !qvhRule(file).empty() ? qvhRule(file) : unread;
    // The plug-in's other lines, unless the dispatcher writes them itself or the tool said why.
    const bool logShown = dispatcherShows(2);
    const bool tellLog = !logShown && why.empty();
    // A file refused whole with no line of the plug-in to say why (another dispatcher or none):
    // what its text shows.
    if (status != 0 && status != FG_ERR_FILE && why.empty() && readable && !valuesMet && others.empty() &&
        !logShown)
        why = wholeRefusal(text, file, appletName(), loaded, before);
    // Taken before the saves that compare set another last error.
    const std::string failed = status != 0 ? failure("load " + file, status, why, recorded) : "";
    if (status == 0) std::printf("configuration loaded from %s\n", file.c_str());
    if (tellLog)
        for (const std::string& line : others) std::printf("log: %s\n", utf8(line.c_str()).c_str());
    if (readable && status != FG_ERR_FILE) {
        const Sections after = state(loaded);
        // A file refused whole changed nothing: its values are no refusals of their own.
        const bool applied = status == 0 || valuesMet || !sameState(before, after);
        // Without the load's records, what it did not read is told from the file's text.
        if (applied && !recorded)
            for (record::ValueRecord& unread : unreadInText(text, processes_, loaded, before))
                records.push_back(std::move(unread));
        const auto shown = [this](int32_t port, const std::string& key, const std::string& raw, bool withSymbol) {
            return shownAs(port, key, raw, withSymbol);
        };
        if (applied)
            for (const Finding& finding : compareLoad(loaded, before, after, records))
                std::printf("%s\n", tell(finding, shown).c_str());
    }
    if (status != 0) throw Failure(failed);
}

std::string Session::scratchFile() {
    if (scratch_.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/veko_demo.XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) return "";
        scratch_ = folder;
    }
    return scratch_ + "/state.qvh";
}

Sections Session::state(const Sections& keys) {
    const std::string path = scratchFile();
    std::string text;
    if (!path.empty() && api_.Fg_saveConfig(handle(), path.c_str()) == 0 && readRegular(path, text))
        return readSections(text, processes_);
    // A state the plug-in cannot save (a text a file cannot carry) is read key by key.
    Sections sections(static_cast<size_t>(processes_));
    const int32_t current = port_;
    for (int32_t port = 0; port < processes_ && static_cast<size_t>(port) < keys.size(); ++port) {
        port_ = port;
        for (const std::string& key : keys[static_cast<size_t>(port)].keys) {
            try {
                const int32_t id = idOf(key, key);
                sections[static_cast<size_t>(port)].add(key, readRaw(id, nodeOf(id)));
            } catch (const Failure&) {
                // A key without a getter has no value to compare.
            }
        }
    }
    port_ = current;
    return sections;
}

bool Session::sameState(const Sections& a, const Sections& b) {
    if (a.size() != b.size()) return false;
    for (size_t port = 0; port < a.size(); ++port)
        for (const std::string& key : a[port].keys) {
            const std::string* other = b[port].find(key);
            if (other == nullptr || !sameValue(*a[port].find(key), *other)) return false;
        }
    return true;
}

std::string Session::shownAs(int32_t port, const std::string& key, const std::string& raw, bool withSymbol) {
    const int32_t current = port_;
    port_ = port;
    int32_t id = api_.Fg_getParameterIdByName(handle(), key.c_str());
    if (id < 0) id = idInTree(key.c_str());
    const ParameterInfoNode* node = id >= 0 ? nodeOf(id) : nullptr;
    port_ = current;
    if (node == nullptr) return raw;
    if (formOf(node) == Form::Text) return "\"" + utf8(raw.c_str()) + "\"";
    return withSymbol ? shown(node, raw) : raw;
}

std::string Session::uncarriedTexts(const std::vector<std::string>& lines) {
    std::string why;
    for (const std::string& line : lines) {
        const std::optional<record::ValueRecord> said = record::parse(line);
        if (!said || said->kind != record::Kind::Unsaved) continue;
        why += (why.empty() ? "" : "; ") + uncarried(said->key, said->port, said->value);
    }
    return why;
}

std::string Session::uncarriedTexts() {
    std::string why;
    const int32_t current = port_;
    const int32_t count = api_.Fg_getNrOfParameter(handle());
    for (int32_t port = 0; port < processes_; ++port) {
        port_ = port;
        for (int32_t i = 0; i < count; ++i) {
            const char* name = api_.Fg_getParameterName(handle(), i);
            const int32_t id = api_.Fg_getParameterId(handle(), i);
            const ParameterInfoNode* node = id >= 0 ? nodeOf(id) : nullptr;
            if (name == nullptr || formOf(node) != Form::Text || (node->access & 1) == 0) continue;
            std::string text;
            try {
                text = readRaw(id, node);
            } catch (const Failure&) {
                continue;
            }
            if (record::fileCarries(text)) continue;
            const size_t at = record::uncarriedAt(text);
            why += (why.empty() ? "" : "; ") +
                   uncarried(name, port, at == std::string::npos ? std::string() : std::string(1, text[at]));
        }
    }
    port_ = current;
    return why;
}

}  // namespace veko::demo
