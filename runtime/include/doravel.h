/* Board register access behind the board handle. */
#ifndef VEKO_DORAVEL_H
#define VEKO_DORAVEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t writeBoardRegister(void* boardHandle, uint32_t address, uint64_t value);
int32_t readBoardRegister(void* boardHandle, uint32_t address, uint64_t* value);

#ifdef __cplusplus
}
#endif

#endif
