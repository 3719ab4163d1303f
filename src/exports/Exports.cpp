// The exported C interface of an applet. Each export finds the applet object in the
// first word of the handle; nothing but a documented status ever leaves an export.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "applet/FgZoWrapperImpl.h"
#include "ravena.h"
#include "variants/VariantDescriptor.h"
#include "veko/fg_applet.h"

using veko::FgZoWrapper;
using veko::RuntimeFunctionTable;

namespace {

constexpr int32_t kUnexpected = FG_ERR_INVALID;  // an exception the parameter layer did not turn into a code

// Std_entry returns the object itself, while the exports below receive the address of a word that
// holds it. A null handle and a null word both give null, which is how a handle already passed to
// Fg_FreeGrabber is recognised.
FgZoWrapper* objectOf(void* handle) {
    return handle == nullptr ? nullptr : *static_cast<FgZoWrapper**>(handle);
}

// Runs a slot call; a stray exception becomes a status instead of reaching the caller. The
// status is stored as the last error when an object is given, and an export with a signed
// result returns that very status; others return onFailure.
template <typename R, typename F>
R guarded(FgZoWrapper* object, R onFailure, F&& call) {
    // For an int32_t result the export's own failure code replaces the general one, so
    // Fg_saveConfig falls back to FG_ERR_CONFIG_IO. With the other result types onFailure is no
    // status, or a wider one, and kUnexpected is what gets stored.
    int32_t status = kUnexpected;
    if constexpr (std::is_same_v<R, int32_t>) status = onFailure;
    try {
        return call();
    } catch (int code) {
        // Only a negative code is taken over. A thrown 0 or positive number would read as success,
        // so the fallback status stays in place.
        if (code < 0) status = code;
    } catch (...) {
    }
    if (object != nullptr) object->setLastError(status);
    // Holds for int32_t and int64_t. Pointers and uint64_t are not signed types, so their callers
    // get null or 0 and find the reason only in the last error.
    if constexpr (std::is_signed_v<R>) return static_cast<R>(status);
    return onFailure;
}

// Calls a runtime export in slot n with the runtime handle; the last error follows the result.
template <typename Fn, typename... Args>
auto forward(void* handle, int slot, Args... args) -> decltype(std::declval<Fn>()(nullptr, args...)) {
    using R = decltype(std::declval<Fn>()(nullptr, args...));
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return static_cast<R>(FG_ERR_NULL_HANDLE);
    // Fn and slot have to belong together: the type given here decides how the function in that
    // slot is called, and the pairing is made by hand in each export.
    Fn function = object->getRuntimeFunctionTable().get<Fn>(slot);
    // A missing function and a missing runtime handle give the same status, which is both stored
    // and returned.
    if (function == nullptr || object->getRuntimeHandle() == nullptr)
        return static_cast<R>(object->setLastError(FG_ERR_RUNTIME_FUNCTION_MISSING));
    return guarded<R>(object, static_cast<R>(kUnexpected), [&]() -> R {
        const R result = function(object->getRuntimeHandle(), args...);
        // The result and the last error may differ: on a negative result the runtime's own error
        // number is stored, while the caller still gets the result itself. A result of 0 or more
        // clears the last error.
        object->setLastError(result < 0 ? object->runtimeGetLastErrorNumber() : 0);
        return result;
    });
}

// Start failure after the object exists: release everything, report the status. A runtime
// handle exists only when the start sequence itself failed.
void* failStart(FgZoWrapper* object, int32_t* status, int32_t code) {
    // The runtime handle is released through the object, so this has to come before the delete.
    // The code arrives by value, so a caller may pass *status itself.
    object->releaseRuntimeHandle();
    delete object;
    *status = code;
    // Returned as null so that a failing step of the start can end with a single return of this
    // call.
    return nullptr;
}

}  // namespace

extern "C" {

// Starts an applet: builds the object, loads the runtime library, opens the design image, creates
// the runtime handle, binds both handles and runs the start sequence. The result is the object
// with status 0, or null with the failure in *status. Until bindHandles has run, the image belongs
// to this function, and each exit before that has to close it if it was opened.
void* Std_entry(void* boardHandle, int32_t* status, int32_t flags) {
    // Stands in for a missing status pointer, so the paths below can write *status without a test.
    int32_t ownStatus = 0;
    if (status == nullptr) status = &ownStatus;
    const veko::VariantDescriptor& variant = veko::thisVariant();
    veko::FgZoWrapperImpl* object = nullptr;
    try {
        // Built in a try of its own, because failStart needs an object to release and there is
        // none yet when this throws.
        object = new veko::FgZoWrapperImpl(variant);
    } catch (...) {
        // Out of memory while the object is built (its buffers, the settings): a caller that
        // checks only the status must not take the null for a start.
        *status = FG_ERR_RUNTIME_MISSING;
        return nullptr;
    }
    void* image = nullptr;
    try {
        if (object->loadRuntimeLibrary("libtornel5.so") != 0) return failStart(object, status, FG_ERR_RUNTIME_MISSING);

        // The name is also given to the runtime handle below when the image comes from memory, not
        // only when a file of that name is opened.
        const std::string imageName = std::string(variant.name) + ".hap";
        // Only the presence of the variable counts, not its value: setting it to 0 still selects
        // the external file.
        if (std::getenv("__VEKO_FORCE_EXTERNAL_HAP") != nullptr) {
            image = openDesignImageFromFile(imageName.c_str(), RAVENA_BOARD_TYPE, 1);
        } else {
            const veko::EmbeddedImage& embedded = veko::embeddedDesignImage();
            image = openDesignImageFromMemory(embedded.data, embedded.size, 1);
        }
        if (image == nullptr) return failStart(object, status, FG_ERR_DESIGN_IMAGE);

        *status = object->initRuntimeHandle(imageName.c_str(), boardHandle, image, flags);
        // The object has not taken the image over yet, so deleting the object in failStart would
        // not close it.
        if (*status != 0) {
            closeDesignImage(image);
            return failStart(object, status, *status);
        }
        object->bindHandles(boardHandle, image);
        // If the start sequence throws, the catch below sees null and leaves the image to the
        // object; otherwise it would be closed twice.
        image = nullptr;  // the object closes it from now on
        // The status is already 0 here. Only an exception turns this step into a failed start.
        object->runStartSequence(flags);
        return object;
    } catch (...) {
        // Out of memory or a lock misuse inside the start: nothing half-built survives.
        if (image != nullptr) closeDesignImage(image);
        return failStart(object, status, FG_ERR_RUNTIME_MISSING);
    }
}

int32_t Fg_getAppletId(void* handle, void* ignored) {
    return forward<Fg_getAppletId_t>(handle, RuntimeFunctionTable::AppletId, ignored);
}

int32_t Fg_setParameterWithType(void* handle, int32_t id, const void* value, int32_t port, int32_t type) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    // guarded stores a status only when something is thrown; the status of a call that returns is
    // stored by setParameterWithType itself.
    return guarded<int32_t>(object, kUnexpected, [&] {
        return object->setParameterWithType(id, value, static_cast<uint32_t>(port), type);
    });
}

int32_t Fg_getParameterWithType(void* handle, int32_t id, void* value, int32_t port, int32_t type) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    // Clears all 8 bytes first, so a path that writes just 4, as the number of processes does,
    // leaves no stale upper half in a 64-bit value. A null value is passed on and refused by the
    // object's own method.
    if ((type == FG_VALUE_TYPE_INT64 || type == FG_VALUE_TYPE_UINT64) && value != nullptr) std::memset(value, 0, 8);
    return guarded<int32_t>(object, kUnexpected, [&] {
        return object->getParameterWithType(id, value, static_cast<uint32_t>(port), type);
    });
}

int32_t Fg_freeParameterStringWithType(void* handle, int32_t id, void* value, int32_t port, int32_t type) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    // Only texts handed out with this type were allocated for the caller. Another type is refused
    // before the object is called, so the last error keeps its value.
    if (type != FG_VALUE_TYPE_HANDED_OUT_STRING) return FG_ERR_WRONG_TYPE;
    return guarded<int32_t>(object, kUnexpected, [&] {
        return object->freeParameterStringWithType(id, value, static_cast<uint32_t>(port), type);
    });
}

int32_t Fg_getNrOfParameter(void* handle) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    // The count leaves the last error alone.
    return guarded<int32_t>(nullptr, kUnexpected, [&] { return object->getNrOfParameter(); });
}

const char* Fg_getParameterName(void* handle, int32_t index) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return nullptr;
    // A thrown failure gives null, and its code can then be read with Fg_getLastErrorNumber.
    return guarded<const char*>(object, nullptr, [&] { return object->getParameterName(index); });
}

int32_t Fg_getParameterId(void* handle, int32_t index) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    return guarded<int32_t>(object, kUnexpected, [&] { return object->getParameterId(index); });
}

int32_t Fg_getParameterIdByName(void* handle, const char* name) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    return guarded<int32_t>(object, kUnexpected, [&] { return object->getParameterIdByName(name); });
}

int64_t Fg_getStatusEx(void* handle, int32_t param, uint64_t data, int32_t dmaIndex, uint64_t pMem) {
    // The result is 64 bits wide. An error status is widened with its sign, so it stays negative
    // and callers can test for less than 0.
    return forward<Fg_getStatusEx_t>(handle, RuntimeFunctionTable::StatusEx, param, data, dmaIndex, pMem);
}

int32_t Fg_saveConfig(void* handle, const char* fileName) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    // FG_ERR_CONFIG_IO is the answer for an exception that carries no negative code; a thrown
    // negative code is returned instead.
    return guarded<int32_t>(object, FG_ERR_CONFIG_IO,
                            [&] { return object->saveConfig(object->getRuntimeHandle(), fileName); });
}

int32_t Fg_loadConfig(void* handle, const char* fileName) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    // Same rule as for saving, but with a fallback of its own, so an unexplained exception during
    // a load reads as a rejected configuration.
    return guarded<int32_t>(object, FG_ERR_CONFIG_REJECTED,
                            [&] { return object->loadConfig(object->getRuntimeHandle(), fileName); });
}

int32_t Fg_AcquireEx(void* handle, int32_t dmaIndex, uint64_t picCount, int32_t flag, uint64_t pMem) {
    return forward<Fg_AcquireEx_t>(handle, RuntimeFunctionTable::AcquireEx, dmaIndex, picCount, flag, pMem);
}

int32_t Fg_stopAcquireEx(void* handle, int32_t dmaIndex, uint64_t pMem, int32_t flag) {
    return forward<Fg_stopAcquireEx_t>(handle, RuntimeFunctionTable::StopAcquireEx, dmaIndex, pMem, flag);
}

int64_t Fg_getLastPicNumberEx(void* handle, int32_t dmaIndex, uint64_t pMem) {
    return forward<Fg_getLastPicNumberEx_t>(handle, RuntimeFunctionTable::LastPicNumberEx, dmaIndex, pMem);
}

int64_t Fg_getLastPicNumberBlockingEx(void* handle, uint64_t picNumber, int32_t dmaIndex, int32_t timeout,
                                      uint64_t pMem) {
    // forward takes no lock of its own around the runtime call, so a wait in here is not made
    // under one held by this export.
    return forward<Fg_getLastPicNumberBlockingEx_t>(handle, RuntimeFunctionTable::LastPicNumberBlockingEx, picNumber,
                                                    dmaIndex, timeout, pMem);
}

int32_t Fg_FreeGrabber(void* handle) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    // A failed runtime release does not stop ours.
    const int32_t result = object->releaseRuntimeHandle();
    // The result was taken before this point because the object is gone afterwards. The word in
    // the handle is then set to null, so a second call on the same handle answers
    // FG_ERR_NULL_HANDLE instead of deleting again.
    delete object;
    *static_cast<FgZoWrapper**>(handle) = nullptr;
    return result;
}

int32_t Fg_getLastErrorNumber(void* handle) {
    FgZoWrapper* object = objectOf(handle);
    // A null handle has no last error to read, so the answer is the code that describes the handle
    // itself.
    return object == nullptr ? FG_ERR_NULL_HANDLE : object->getLastError();
}

ParameterInfoNode* Fg_getParameterInfo(void* handle, int32_t port) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return nullptr;
    // Checked by hand since this export does not go through forward: without the runtime's
    // function or handle there is no tree to return, and the last error is left as it was.
    if (object->getRuntimeFunctionTable().slots[RuntimeFunctionTable::ParameterInfo] == nullptr ||
        object->getRuntimeHandle() == nullptr)
        return nullptr;
    // guarded gets no object, so a failure in here does not change the last error either; the
    // caller sees only null.
    return guarded<ParameterInfoNode*>(nullptr, nullptr, [&] { return object->getParameterInfoRoot(port); });
}

int32_t Fg_getParameterInfoXML(void* handle, int32_t port, char* buffer, size_t* length) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return FG_ERR_NULL_HANDLE;
    // The caller's handle is passed on as it came, not the object taken from it.
    return guarded<int32_t>(object, kUnexpected,
                            [&] { return object->getParameterInfoXML(handle, port, buffer, length); });
}

void* Fg_AllocShading(void* handle, int32_t, int32_t, int32_t) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return nullptr;
    // Called without the object so that guarded stores nothing: a thrown failure and a null result
    // both end up as FG_ERR_SHADING_NOT_ALLOCATED in the next line. The three size arguments are
    // not used.
    void* shading = guarded<void*>(nullptr, nullptr, [&] { return object->allocShading(); });
    object->setLastError(shading != nullptr ? FG_OK : FG_ERR_SHADING_NOT_ALLOCATED);
    return shading;
}

// The shading operations ignore their arguments; their answer becomes the last error.
#define VEKO_SHADING_EXPORT(exportName, operation, ...)                                    \
    int32_t exportName(void* handle, __VA_ARGS__) {                                         \
        FgZoWrapper* object = objectOf(handle);                                             \
        if (object == nullptr) return FG_ERR_NULL_HANDLE;                                   \
        const int32_t result = guarded<int32_t>(nullptr, kUnexpected, [&] { return object->operation(); }); \
        return object->setLastError(result);                                                \
    }

// The types after the operation only give the export its signature. guarded gets no object because
// the macro stores the outcome itself, once, whether it was returned or thrown.
VEKO_SHADING_EXPORT(Fg_FreeShading, freeShading, void*, int32_t, int32_t)
VEKO_SHADING_EXPORT(Shad_SetSubValueLine, setSubValueLine, void*, int32_t, int32_t, float)
VEKO_SHADING_EXPORT(Shad_SetMultValueLine, setMultValueLine, void*, int32_t, int32_t, float)
VEKO_SHADING_EXPORT(Shad_SetFixedPatternNoiseLine, setFixedPatternNoiseLine, void*, int32_t, int32_t, int32_t)
VEKO_SHADING_EXPORT(Shad_GetMaxLine, getMaxLine, void*, int32_t, int32_t)
VEKO_SHADING_EXPORT(Shad_GetAccess, getAccess, void*, int32_t, int32_t)
VEKO_SHADING_EXPORT(Shad_FreeAccess, freeAccess, void*, int32_t, int32_t)
VEKO_SHADING_EXPORT(Shad_WriteActLine, writeActLine, void*, int32_t, int32_t)
#undef VEKO_SHADING_EXPORT

uint64_t Fg_getEventMask(void* handle, const char* name) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return 0;
    // A mask of 0 can therefore also mean a thrown failure; the last error then holds its code.
    return guarded<uint64_t>(object, 0, [&] { return object->getEventMask(name); });
}

const char* Fg_getEventName(void* handle, uint64_t mask) {
    FgZoWrapper* object = objectOf(handle);
    if (object == nullptr) return nullptr;
    return guarded<const char*>(object, nullptr, [&] { return object->getEventName(mask); });
}

}  // extern "C"
