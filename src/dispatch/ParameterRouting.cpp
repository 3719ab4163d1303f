/*
 * Routes a set, get or string release by the band its id lies in: the runtime's design parameters,
 * the board registers, or the SDK parameters of the table. The bands are tested from the highest
 * down, so each test needs only a lower bound. An SDK access maps the port to a camera process,
 * finds the camera and the table entry, and then runs the row's getter or setter in that camera's
 * context. Failures found here are mostly thrown as int, while answers of the runtime and the
 * board are returned as they come.
 */
#include "dispatch/ParameterRouting.h"

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "handlers/ParameterProcedure.h"

#include "doravel.h"
#include "logging/Logger.h"
#include "parameters/SdkDescriptions.h"
#include "parameters/SdkParameters.h"
#include "parameters/SdkTableBuild.h"
#include "ravena.h"

namespace veko::dispatch {
namespace {

using parameters::kDraIdBase;
using parameters::kDzoaIdBase;
using parameters::SdkId;

// A handler for int takes a thrown value only when its type is exactly int, so the constant's type
// matters as much as its value.
constexpr int32_t kInvalid = FG_ERR_INVALID;  // typed: these are thrown
constexpr int32_t kReadOnly = FG_ERR_RUNTIME_FUNCTION_MISSING;

using handlers::TableEntry;
using handlers::ValueForm;

// Ids the runtime answers itself, and whose strings it hands out.
bool isRuntimeOwned(const TableEntry* entry) { return entry != nullptr && entry->row->form == ValueForm::Runtime; }

// Null for an id the table does not hold; the callers choose the error for it.
const TableEntry* entryOf(const RoutingContext& context, int32_t id) {
    const int32_t entry = context.table.find(id);
    return entry >= 0 ? &context.table.entry(entry) : nullptr;
}

// A level-4 line, built only when it passes: "<what> '<name>' on process <p>!".
template <typename Name>
void logRefusal(const RoutingContext& context, const char* what, Name name, int32_t process) {
    // Both the function object and the logger it returns may be empty. Asking isEnabled before the
    // line is built spares the string work when level 4 is off.
    tools::logging::Logger* logger = context.logger ? context.logger() : nullptr;
    if (logger == nullptr || !logger->isEnabled(4)) return;
    std::string line = what;
    line += " '";
    // Chosen at compile time, since std::to_string takes no const char*: a read-only parameter is
    // logged by its name, an unknown one by its number.
    if constexpr (std::is_same_v<Name, const char*>) line += name;
    else line += std::to_string(name);
    line += "' on process ";
    line += std::to_string(process);
    line += '!';
    tools::logging::logMessage(logger, 4, line);
}

CameraProcess& cameraOf(const RoutingContext& context, int32_t process, const char* verb, int32_t id) {
    // The port map and the camera list are separate objects, so a process that the map yields is
    // still checked against the list before it is used as an index.
    if (process < 0 || static_cast<size_t>(process) >= context.cameras.size()) {
        tools::logging::Logger* logger = context.logger ? context.logger() : nullptr;
        if (logger != nullptr && logger->isEnabled(4))
            tools::logging::logMessage(logger, 4,
                                       std::string("trying to ") + verb + " SDK parameter '" + std::to_string(id) +
                                           "' on unknown process " + std::to_string(process) + "!");
        throw kInvalid;
    }
    return context.cameras[static_cast<size_t>(process)];
}

// Gives a text to the caller: with type 22 a fresh copy kept until released, written into
// the first pointer-sized word of the buffer; otherwise the text over the buffer.
void handOutText(const RoutingContext& context, std::string_view text, void* value, int32_t type) {
    // This form needs room for one pointer only. The plain form below needs text.size() + 1 bytes
    // in the caller's buffer: a text of 5 characters writes 6.
    if (type == FG_VALUE_TYPE_HANDED_OUT_STRING) {
        char* address = context.strings.add(text);
        std::memcpy(value, &address, sizeof address);
        return;
    }
    if (!text.empty()) std::memcpy(value, text.data(), text.size());
    static_cast<char*>(value)[text.size()] = '\0';
}

// FG_PARAM_DESCR: the buffer names the parameter to describe; the caller's buffer holds the
// deliverable's description buffer size, so the name is read no further.
void getParameterDescription(const RoutingContext& context, int32_t process, void* value, int32_t type) {
    const char* name = static_cast<const char*>(value);
    // The name lies in the very buffer that receives the answer, so the description is looked up
    // before anything is written there. A name without a description is answered with "-".
    const std::string_view key(name, strnlen(name, parameters::descriptionBufferSize(context.variant.sensor)));
    handOutText(context, context.sdk.description(process, key).value_or("-"), value, type);
}

void getSdkParameter(const RoutingContext& context, uint32_t port, int32_t id, void* value, int32_t type) {
    if (id == static_cast<int32_t>(SdkId::FG_NR_OF_PROCESSES)) {
        // Known without a camera process, so it answers on any port.
        const int32_t processes = context.variant.cameraProcesses;
        std::memcpy(value, &processes, sizeof processes);
        return;
    }
    // The port is resolved before the id is looked up, so a port without a camera process fails
    // the same way for known and unknown ids.
    const int32_t process = processOfPort(context.sdk, static_cast<int32_t>(port));
    CameraProcess& camera = cameraOf(context, process, "get", id);
    const TableEntry* entry = entryOf(context, id);
    if (entry == nullptr) {
        logRefusal(context, "trying to get unknown SDK parameter", id, process);
        throw kInvalid;
    }
    if (isRuntimeOwned(entry)) {
        // The caller's port and type, not the process: the runtime keeps these per port.
        if (const int32_t result = context.runtime.getParameterWithType(id, value, port, type)) throw result;
        return;
    }
    // Tested after the table lookup, so the description is served only when the table has an entry
    // for its id.
    if (id == parameters::kParamDescrId) {
        getParameterDescription(context, process, value, type);
        return;
    }
    handlers::CameraContext cameraContext = context.cameraContext(camera);
    if (handlers::isTextRow(*entry->row)) {
        handOutText(context, handlers::getText(cameraContext, *entry->row, entry->index), value, type);
        return;
    }
    handlers::runGetter(cameraContext, *entry->row, entry->index, value, type);
}

void setSdkParameter(const RoutingContext& context, int32_t process, int32_t id, const void* value, int32_t type) {
    CameraProcess& camera = cameraOf(context, process, "set", id);
    const TableEntry* entry = entryOf(context, id);
    if (entry == nullptr) {
        logRefusal(context, "trying to set unknown SDK parameter", id, process);
        throw kInvalid;
    }
    // Kept apart from the unknown id above: an existing parameter that cannot be set answers
    // kReadOnly, not kInvalid.
    if (!entry->row->settable) {
        logRefusal(context, "trying to set read-only SDK parameter", entry->name, process);
        throw kReadOnly;
    }
    handlers::CameraContext cameraContext = context.cameraContext(camera);
    // The caller's bytes are first read in the form the row expects. The last argument turns
    // throwing on: nothing is taken from the call's return here, so a refused value reaches the
    // caller only as an exception.
    handlers::runSetter(cameraContext, *entry->row, entry->index, handlers::readSetValue(*entry->row, value, type),
                        true);
}

// Board registers while direct register access is on: ids from 1000001 to 2000000.
bool isRegisterId(const RoutingContext& context, int32_t id) { return context.directRegisterAccess && id > kDraIdBase; }

// Registers wider than 32 bits move 8 bytes through the value pointer, the others 4.
bool isWideRegister(const RoutingContext& context, uint32_t address) {
    // The width comes from the design image, not from the board, so asking for it costs no
    // register access.
    return getRegisterWidth(context.runtime.designImageHandle, static_cast<int32_t>(address)) > 32;
}

int32_t writeRegister(const RoutingContext& context, int32_t id, const void* value) {
    // The id less the base is the register address: 1000016 gives 16.
    const auto address = static_cast<uint32_t>(id - kDraIdBase);
    uint64_t bits = 0;
    if (isWideRegister(context, address)) {
        // Copied bytewise, so the caller's pointer needs no alignment. A wide register reads 8
        // bytes from it, so the caller must supply that many.
        std::memcpy(&bits, value, sizeof bits);
    } else {
        uint32_t low = 0;
        std::memcpy(&low, value, sizeof low);
        bits = low;
    }
    return writeBoardRegister(context.runtime.boardHandle, address, bits);
}

// A failed read leaves the caller's value as it was.
int32_t readRegister(const RoutingContext& context, int32_t id, void* value) {
    const auto address = static_cast<uint32_t>(id - kDraIdBase);
    uint64_t bits = 0;
    if (const int32_t result = readBoardRegister(context.runtime.boardHandle, address, &bits)) return result;
    if (isWideRegister(context, address)) {
        std::memcpy(value, &bits, sizeof bits);
    } else {
        // Only 4 bytes are written for a narrow register; the bytes behind them in the caller's
        // buffer keep their content.
        const auto low = static_cast<uint32_t>(bits);
        std::memcpy(value, &low, sizeof low);
    }
    return 0;
}

}  // namespace

int32_t processOfPort(const parameters::AppletSdkTables& sdk, int32_t port) {
    const auto process = sdk.processOfPort(port);
    if (!process) throw int32_t{FG_ERR_INVALID};
    return *process;
}

int32_t setParameter(const RoutingContext& context, int32_t id, const void* value, uint32_t port, int32_t type) {
    // This test also sets the upper end of the register band: 2000000 can still be a register,
    // 2000001 is design parameter 1. With direct register access off, an id of the register band
    // goes on to the SDK parameters.
    if (id > kDzoaIdBase) return context.runtime.setDesignParameter(id - kDzoaIdBase, value, port, type);
    if (isRegisterId(context, id)) return writeRegister(context, id, value);
    setSdkParameter(context, processOfPort(context.sdk, static_cast<int32_t>(port)), id, value, type);
    return 0;
}

int32_t getParameter(const RoutingContext& context, int32_t id, void* value, uint32_t port, int32_t type) {
    if (id > kDzoaIdBase) return context.runtime.getParameterWithType(id - kDzoaIdBase, value, port, type);
    if (isRegisterId(context, id)) return readRegister(context, id, value);
    // Takes the port, not the process as a set does, because the number of processes is answered
    // without a valid port and the runtime-owned ids need the caller's own port.
    getSdkParameter(context, port, id, value, type);
    return 0;
}

int32_t freeParameterString(const RoutingContext& context, int32_t id, void* value, uint32_t port, int32_t type,
                            bool& stores) {
    // Stays false when one of our own texts is released, so a successful release does not
    // overwrite the last error.
    stores = false;
    // Our own strings first, whatever the id: only they may be freed here.
    if (context.strings.release(value)) return 0;
    // Set before the calls that can throw: when processOfPort throws, the caller still finds true
    // here and stores the code.
    stores = true;
    if (id > kDzoaIdBase) return context.runtime.freeParameterStringWithType(id - kDzoaIdBase, value, port, type);
    // Called only for its throw; the process itself is not needed for a release.
    processOfPort(context.sdk, static_cast<int32_t>(port));
    if (isRuntimeOwned(entryOf(context, id))) {
        // The runtime's answer for its own ids is returned but not stored, unlike the answer for a
        // design parameter above.
        stores = false;
        return context.runtime.freeParameterStringWithType(id, value, port, type);
    }
    return kInvalid;
}

}  // namespace veko::dispatch
