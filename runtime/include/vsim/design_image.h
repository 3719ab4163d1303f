// The simulated board's design image: a small, versioned, line-oriented text format
// listing a design's parameters, registers, events and the runtime's own parameter tree.
// This header is the model every producer (the build-time generator, the tests' fixtures)
// and every consumer (ravena, tornel5 stand-ins) shares.
//
// Text form, one record per line; blank lines and lines starting with '#' are ignored,
// lines may end in CRLF. A field is a bare word or a double-quoted text with the escapes
// \\ \" \n \r \t \xHH; an attribute is key=value (the value bare or quoted).
//
//   VSIM-DESIGN 1                                                 (first line, version)
//   design <name>                                                 (at most once)
//   parameter <id> <name> <type> <elements> <ro|wo|rw> [<initial>]
//   register <address> <name> <width> <ro|rw>
//   event <index> <name> <kind>
//   category <parent path> <name> [sdk=<text>]                     ("" as parent: a root)
//   node <type> <category path> <name> <parameter> [access= visibility= exported=
//        unit= filter= min= max= inc=]
//   entry <value> <name> [<symbol>]                                (after an enumeration node)
//   runtime <id> <port|-1> <value>                                 (runtime-owned ids only)
//
// Category paths are the category names from the root down joined by '/'. Parameters come
// before the nodes that name them, categories before their children.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vsim {

enum class Access : int32_t { ReadOnly = 1, WriteOnly = 2, ReadWrite = 3 };

// Ids the runtime owns itself; no design parameter may use one.
inline constexpr int32_t kRuntimeOwnedIds[] = {600, 601, 3050, 3060, 3070, 3080, 3090, 5210, 24092};
bool isRuntimeOwnedId(int32_t id);

inline constexpr int32_t kArrayType = 0x1000;
inline constexpr int32_t kMaxParameterId = 999999;
inline constexpr int32_t kMaxRegisterAddress = 1000000;
inline constexpr uint32_t kMaxArrayElements = 1u << 20;
inline constexpr uint64_t kMaxTotalArrayElements = 1u << 24;
inline constexpr uint32_t kMaxEventIndex = 65535;
inline constexpr size_t kMaxEnumEntries = 4096;

// A design parameter. Ids are stable, from 1, below 1000000, never one of the ids the
// runtime owns (600, 601, 3050, 3060, 3070, 3080, 3090, 5210, 24092).
struct DesignParameter {
    std::string name;
    int32_t id = 0;
    int32_t valueType = 2;     // value-type code (1, 2, 3, 4, 5, 6, 0x1000 for arrays)
    uint32_t elements = 1;     // element count for arrays
    Access access = Access::ReadWrite;
    std::string initial;       // initial (seeded) value as text; arrays: every element
                               // comma-separated, or one value for all, or empty for zeros
    bool operator==(const DesignParameter&) const = default;
};

struct DesignRegister {
    std::string name;
    int32_t address = 0;  // 1 .. 1000000
    int32_t width = 32;   // bits
    bool writable = true;
    bool operator==(const DesignRegister&) const = default;
};

struct DesignEvent {
    uint32_t index = 0;   // 0 .. 63 normally; the image may hold more
    std::string name;
    int32_t kind = 1;     // 1: offered under its design name
    bool operator==(const DesignEvent&) const = default;
};

// A node of the runtime's own parameter tree (what Fg_getParameterInfo hands out).
struct TreeNode {
    std::string path;          // category path, '/'-separated; the node hangs below it
    int32_t type = 0;          // parameter-information node type code; 0 a category
    std::string name;          // display name
    std::string parameter;     // design parameter (its id is the node's id); empty for categories
    int32_t access = 7;
    int32_t visibility = 1;
    int32_t exported = 1;
    std::string unit;
    double minimum = 0, maximum = 0, increment = 1;  // read according to type
    std::vector<std::pair<std::string, int32_t>> entries;  // enumeration entries
    // Additions of the stand-ins:
    std::string sdkName;                     // categories: the SDK-name field ("" for none)
    std::string filter;                      // string nodes: file-name filter ("" for none)
    std::vector<std::string> entrySymbols;   // beside entries; "" for an entry without symbol
    uint64_t minimum64 = 0, maximum64 = 0, increment64 = 1;  // types 9 and 12 (exact 64-bit)
    bool operator==(const TreeNode&) const = default;
};

// A value the runtime answers for one of its own ids (port -1: every port).
struct RuntimeValue {
    int32_t id = 0;
    int32_t port = -1;
    int64_t value = 0;
    bool operator==(const RuntimeValue&) const = default;
};

struct DesignImage {
    int32_t version = 1;
    std::string name;  // deliverable name
    std::vector<DesignParameter> parameters;
    std::vector<DesignRegister> registers;
    std::vector<DesignEvent> events;
    std::vector<TreeNode> tree;
    std::vector<RuntimeValue> runtimeValues;
    bool operator==(const DesignImage&) const = default;
};

// Parses an image; on failure returns nothing and says why in *error (never crashes).
std::optional<DesignImage> parseDesignImage(std::string_view text, std::string* error);
// Writes the text form that parseDesignImage reads back unchanged.
std::string writeDesignImage(const DesignImage& image);

// Value helpers shared by the parser and the runtime: a parameter's initial text as
// numbers. Return false for text the parameter's type does not accept.
bool parseScalarText(int32_t valueType, std::string_view text, uint64_t* bits);
bool parseArrayText(std::string_view text, uint32_t elements, std::vector<uint64_t>* values);
// The text form of a scalar's bits, as parseScalarText reads it back.
std::string scalarText(int32_t valueType, uint64_t bits);

}  // namespace vsim
