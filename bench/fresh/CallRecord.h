// One recorded runtime call as bench_first_start writes it for its child: this record, then the
// name and its terminating zero, then the value bytes. Both programs are built together, so
// the record is written and read as it lies in memory.
#pragma once

#include <cstdint>

namespace bench {

struct CallRecord {
    char function[48];
    int32_t id, port, type, elementType, flags;
    uint32_t arrayIndex, arrayCount, nameSize, valueSize;
};

}  // namespace bench
