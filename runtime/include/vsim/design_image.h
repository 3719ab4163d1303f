// The simulated board's design image: a small, versioned, line-oriented text format
// listing a design's parameters, registers, events and the runtime's own parameter tree.
// This header is the model every producer (the build-time generator, the tests' fixtures)
// and every consumer (ravena, tornel5 stand-ins) shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsim {

enum class Access : int32_t { ReadOnly = 1, WriteOnly = 2, ReadWrite = 3 };

// A design parameter. Ids are stable, from 1, below 1000000, never one of the ids the
// runtime owns (600, 601, 3050, 3060, 3070, 3080, 3090, 5210, 24092).
struct DesignParameter {
    std::string name;
    int32_t id = 0;
    int32_t valueType = 2;     // value-type code (1, 2, 3, 4, 5, 6, 0x1000 for arrays)
    uint32_t elements = 1;     // element count for arrays
    Access access = Access::ReadWrite;
    std::string initial;       // initial (seeded) value as text; arrays: every element
};

struct DesignRegister {
    std::string name;
    int32_t address = 0;  // 1 .. 1000000
    int32_t width = 32;   // bits
    bool writable = true;
};

struct DesignEvent {
    uint32_t index = 0;   // 0 .. 63 normally; the image may hold more
    std::string name;
    int32_t kind = 1;     // 1: offered under its design name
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
};

struct DesignImage {
    int32_t version = 1;
    std::string name;  // deliverable name
    std::vector<DesignParameter> parameters;
    std::vector<DesignRegister> registers;
    std::vector<DesignEvent> events;
    std::vector<TreeNode> tree;
};

// Parses an image; on failure returns nothing and says why in *error (never crashes).
std::optional<DesignImage> parseDesignImage(std::string_view text, std::string* error);
// Writes the text form that parseDesignImage reads back unchanged.
std::string writeDesignImage(const DesignImage& image);

}  // namespace vsim
