#include "doravel.h"

extern "C" {
int32_t writeBoardRegister(void*, uint32_t, uint64_t) { return 0; }
int32_t readBoardRegister(void*, uint32_t, uint64_t* value) { if (value) *value = 0; return 0; }
}
