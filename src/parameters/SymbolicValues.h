// Symbolic names of enumeration values ("FG_ON", "BayerGR8", ...) and their numbers: the
// enumeration names of the deliverable's allowed-value rows, built once per process.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "variants/VariantDescriptor.h"

namespace veko::parameters {

struct SymbolicValueTable {
    std::map<std::string, int32_t, std::less<>> values;
    size_t longestName = 0;
    size_t rows = 0;  // rows filled in, a name met again counted again
};

// The deliverable's table; built on first use, safe against concurrent first calls.
const SymbolicValueTable& symbolicValueTable(const VariantDescriptor& variant);

// The value of a name (exact, case-sensitive), or -2070. name must not be null.
int32_t lookupSymbolicValue(const VariantDescriptor& variant, const char* name);

}  // namespace veko::parameters
