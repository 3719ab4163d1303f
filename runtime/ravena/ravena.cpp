#include "ravena.h"

extern "C" {
void* openDesignImageFromMemory(const void*, size_t, int32_t) { return nullptr; }
void* openDesignImageFromFile(const char*, int32_t, int32_t) { return nullptr; }
int32_t closeDesignImage(void*) { return 0; }
int32_t getRegisterCount(void*) { return 0; }
const char* getRegisterName(void*, uint32_t) { return nullptr; }
int32_t getRegisterAddress(void*, const char*) { return 0; }
int32_t getRegisterWidth(void*, int32_t) { return 0; }
int32_t isRegisterWritable(void*, int32_t) { return 0; }
const RavenaDesignEvent* getDesignEvent(void*, uint32_t) { return nullptr; }
}
