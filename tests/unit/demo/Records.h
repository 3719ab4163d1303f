// Records as a load writes them, each kind with the fields its line carries.
#pragma once

#include <cstdint>

#include "veko/fg_value_record.h"

namespace veko::record::test {

// Fills the leading fields by brace initialisation in the order kind, key, port, value, code and
// sets parameter by name; the other builders also set their special fields by name, so that order
// must keep matching ValueRecord's.
inline ValueRecord recordOf(Kind kind, const char* key, int32_t port, const char* value, int32_t code = 0,
                            const char* parameter = "") {
    ValueRecord r{kind, key, port, value, code};
    r.parameter = parameter;
    return r;
}

inline ValueRecord replacedBy(const char* key, int32_t port, const char* value, const char* by, int32_t byPort) {
    ValueRecord r{Kind::Overridden, key, port, value};
    r.by = by;
    r.byPort = byPort;
    return r;
}

// No value is passed, so that field keeps ValueRecord's own default.
inline ValueRecord endedBy(Cause cause, const char* key, int32_t port) {
    ValueRecord r{Kind::Interrupted, key, port};
    r.cause = cause;
    return r;
}

inline ValueRecord skippedOf(Skip skip, const char* key, int32_t port, const char* value) {
    ValueRecord r{Kind::Skipped, key, port, value};
    r.skip = skip;
    return r;
}

}  // namespace veko::record::test
