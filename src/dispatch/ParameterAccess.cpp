// Set, get and string release of the applet object: the id bands, the port map and the
// SDK parameters served here. Every path stores its status as the last error (string
// release excepted where it says so) and lets no exception out.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "applet/FgZoWrapperImpl.h"
#include "parameters/AppletInfo.h"
#include "parameters/SdkDescriptions.h"
#include "parameters/SdkParameters.h"
#include "parameters/SdkTableBuild.h"
#include "tools/logging/Logger.h"
#include "doravel.h"
#include "ravena.h"

namespace veko {
namespace {

using parameters::kDraIdBase;
using parameters::kDzoaIdBase;
using parameters::SdkId;

constexpr int32_t kInvalid = FG_ERR_INVALID;  // typed: these are thrown
constexpr int32_t kReadOnly = FG_ERR_RUNTIME_FUNCTION_MISSING;

// Ids the runtime answers itself, and whose strings it hands out.
bool isRuntimeOwned(int32_t id) {
    switch (static_cast<SdkId>(id)) {
        case SdkId::FG_APC_STOP_TIMEOUT:
        case SdkId::FG_NR_OF_DMAS:
        case SdkId::FG_NR_OF_CAMS:
        case SdkId::FG_NR_OF_PROCESSES:
        case SdkId::FG_DMA_PORT:
        case SdkId::FG_CAM_PORT:
        case SdkId::FG_TRANSFER_LEN:
            return true;
        default:
            return false;
    }
}

// Gives a text to the caller: with type 22 a fresh copy the applet keeps track of, written
// into the first pointer-sized word of the buffer; otherwise the text over the buffer.
void handOutText(FgZoWrapperImpl& applet, std::string_view text, void* value, int32_t type) {
    if (type == FG_VALUE_TYPE_HANDED_OUT_STRING) {
        auto copy = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(copy.get(), text.data(), text.size());
        copy[text.size()] = '\0';
        char* address = copy.get();
        applet.handedOutStrings.insert(address);
        copy.release();
        std::memcpy(value, &address, sizeof address);
        return;
    }
    std::memcpy(value, text.data(), text.size());
    static_cast<char*>(value)[text.size()] = '\0';
}

// FG_PARAM_DESCR: the buffer names the parameter to describe; the caller's buffer holds
// kDescriptionBufferSize bytes, so the name is read no further.
void getParameterDescription(FgZoWrapperImpl& applet, int32_t process, void* value, int32_t type) {
    const char* name = static_cast<const char*>(value);
    const std::string_view key(name, strnlen(name, parameters::kDescriptionBufferSize));
    handOutText(applet, applet.sdk.description(process, key).value_or("-"), value, type);
}

void getSdkParameter(FgZoWrapperImpl& applet, uint32_t port, int32_t id, void* value, int32_t type) {
    if (id == static_cast<int32_t>(SdkId::FG_NR_OF_PROCESSES)) {
        // Known without a camera process, so it answers on any port.
        const int32_t processes =
            parameters::answerInfo(applet.variant(), {}, parameters::kInfoNrOfProcesses, 0, 0, nullptr, nullptr);
        std::memcpy(value, &processes, sizeof processes);
        return;
    }
    const int32_t process = applet.processOfPort(static_cast<int32_t>(port));
    if (isRuntimeOwned(id)) {
        // The caller's port and type, not the process: the runtime keeps these per port.
        if (const int32_t result = applet.runtimeGetParameterWithType(id, value, port, type)) throw result;
        return;
    }
    if (id == parameters::kParamDescrId) {
        getParameterDescription(applet, process, value, type);
        return;
    }
    throw kInvalid;
}

void setSdkParameter(FgZoWrapperImpl& applet, int32_t process, int32_t id, const void*, int32_t) {
    switch (id) {
        case parameters::kParamDescrId:
            tools::logging::logMessage(applet.getLogger(), 4,
                                       "trying to set read-only SDK parameter 'FG_PARAM_DESCR' on process " +
                                           std::to_string(process) + "!");
            throw kReadOnly;
        default:
            throw kInvalid;
    }
}

// Board registers while direct register access is on: ids from 1000001 to 2000000.
bool isRegisterId(const FgZoWrapperImpl& applet, int32_t id) {
    return applet.directRegisterAccess() && id > kDraIdBase;
}

// Registers wider than 32 bits move 8 bytes through the value pointer, the others 4.
bool isWideRegister(const FgZoWrapperImpl& applet, uint32_t address) {
    return getRegisterWidth(applet.getDesignImageHandle(), static_cast<int32_t>(address)) > 32;
}

int32_t writeRegister(const FgZoWrapperImpl& applet, int32_t id, const void* value) {
    const auto address = static_cast<uint32_t>(id - kDraIdBase);
    uint64_t bits = 0;
    if (isWideRegister(applet, address)) {
        std::memcpy(&bits, value, sizeof bits);
    } else {
        uint32_t low = 0;
        std::memcpy(&low, value, sizeof low);
        bits = low;
    }
    return writeBoardRegister(applet.getBoardHandle(), address, bits);
}

// A failed read leaves the caller's value as it was.
int32_t readRegister(const FgZoWrapperImpl& applet, int32_t id, void* value) {
    const auto address = static_cast<uint32_t>(id - kDraIdBase);
    uint64_t bits = 0;
    if (const int32_t result = readBoardRegister(applet.getBoardHandle(), address, &bits)) return result;
    if (isWideRegister(applet, address)) {
        std::memcpy(value, &bits, sizeof bits);
    } else {
        const auto low = static_cast<uint32_t>(bits);
        std::memcpy(value, &low, sizeof low);
    }
    return 0;
}

// Runs an operation under the wrapper lock; a thrown code becomes the status and the last error.
template <typename Body>
int32_t underLock(FgZoWrapperImpl& applet, Body&& body) {
    try {
        templates::platform::CriticalSectionGuard guard(applet.wrapperLock);
        return body();
    } catch (int code) {
        return applet.setLastError(code);
    } catch (...) {
        return applet.setLastError(kInvalid);
    }
}

}  // namespace

int32_t FgZoWrapperImpl::setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) {
    if (value == nullptr) return setLastError(kInvalid);
    return underLock(*this, [&] {
        if (id > kDzoaIdBase) return setLastError(runtimeSetParameterWithType(id - kDzoaIdBase, value, port, type));
        if (isRegisterId(*this, id)) return setLastError(writeRegister(*this, id, value));
        setSdkParameter(*this, processOfPort(static_cast<int32_t>(port)), id, value, type);
        return setLastError(0);
    });
}

int32_t FgZoWrapperImpl::getParameterWithType(int32_t id, void* value, uint32_t port, int32_t type) {
    if (value == nullptr) return setLastError(kInvalid);
    return underLock(*this, [&] {
        if (id > kDzoaIdBase) return setLastError(runtimeGetParameterWithType(id - kDzoaIdBase, value, port, type));
        if (isRegisterId(*this, id)) return setLastError(readRegister(*this, id, value));
        getSdkParameter(*this, port, id, value, type);
        return setLastError(0);
    });
}

// The set of handed-out strings is shared with the get path, so it is only touched under the lock.
int32_t FgZoWrapperImpl::freeParameterStringWithType(int32_t id, void* value, uint32_t port, int32_t type) {
    return underLock(*this, [&] {
        // Our own strings first, whatever the id: only they may be freed here.
        auto own = handedOutStrings.find(static_cast<char*>(value));
        if (own != handedOutStrings.end()) {
            delete[] *own;
            handedOutStrings.erase(own);
            return 0;
        }
        if (id > kDzoaIdBase)
            return setLastError(runtimeFreeParameterStringWithType(id - kDzoaIdBase, value, port, type));
        processOfPort(static_cast<int32_t>(port));
        if (isRuntimeOwned(id)) return runtimeFreeParameterStringWithType(id, value, port, type);
        return setLastError(kInvalid);
    });
}

}  // namespace veko
