// Drives the exported C interface of real plug-ins the way an application does: the runtime
// stand-in is loaded by path first, each of the fifteen plug-ins is started once, and every
// input becomes a sequence of export calls with arbitrary ids, ports, types, lengths, names and
// request codes, always on valid buffers of known size, and with ids from the deliverable's
// table set to values at and around the limits its tree publishes. A crash, sanitizer report,
// hang or leak, and a broken promise of the interface (checked with abort), is the applet's
// fault. Promises checked: a value read back inside its published limits sets back, a
// successful load leaves the state equal to the file's (a save after it writes the same file),
// and a new object of the same plug-in loaded with a running one's file saves that file and
// reads every saved value as the running one does.
#include <dlfcn.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "parameters/SdkDescriptions.h"
#include "parameters/SdkParameters.h"
#include "support/AppletHost.h"
#include "support/Deliverables.h"
#include "support/EnvironmentGuard.h"
#include "vsim/doravel_control.h"

namespace {

using veko::test::AppletExports;

constexpr size_t kBufferSize = size_t{1} << 20;
constexpr size_t kRecordSpace = 64;  // array records sit at the buffer's start, their elements after
constexpr int32_t kParamDescr = 24114;
constexpr int32_t kNrOfProcesses = 3070;
constexpr int32_t kFixedIds[] = {kParamDescr, kNrOfProcesses, 600, 601, 3050, 3060, 3080, 3090, 5210, 100, 200,
                                 0,           -1,             1000000, 1000001, 2000000, 2000001};
constexpr int32_t kTypes[] = {1, 2, 3, 4, 5, 6, 22, 0x1000, 0x1002};
constexpr int32_t kInfoRequests[] = {0x350,  0x410,  0x411,  0x412,  0x413,  0x414,  0x415,  0x700, 0x750,
                                     0x760,  0x800,  0x870,  0x880,  0x890,  0x900,  0xA00,  0xB00, 0xC00,
                                     0xD00,  0x1000, 0x1010, 0x1020, 0x1030, 0x1040, 0x1050, 0x1060, 0x1070,
                                     0x1100, 0x1200, 0x1210, 0x1220, 0x1230, 0x1240, 0x1250, 0x1260};
// Info requests whose text answer is a zero-terminated string.
constexpr int32_t kTextRequests[] = {0x413, 0x414, 0x1000, 0x1010, 0x1020, 0x1050, 0x1060, 0x1070};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "applet_exports: %s\n", what);
    std::abort();
}
void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Reads a text to its terminator in a way the optimiser keeps, so a bad pointer shows.
volatile size_t gRead = 0;
void readText(const char* text) {
    if (text != nullptr) gRead = gRead + std::strlen(text);
}

struct Applet {
    const char* name = nullptr;  // the deliverable, for the messages of a broken promise
    veko::test::Plugin* plugin = nullptr;
    const AppletExports* api = nullptr;
    veko::test::AppletHandle handle;
    bool registers = false;  // direct register access on: register ids read numbers for any type
    size_t descriptionSize = 0;  // the caller's buffer a description by value must fit, its NUL included
};

struct Host {
    std::vector<Applet> applets;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kBufferSize);
    std::string directory;
    decltype(&t5sim_clearJournal) clearRuntimeJournal = nullptr;
    decltype(&dvsim_reset) resetRegisters = nullptr;
};

Host* gHost = nullptr;

void releaseHost() {
    if (gHost == nullptr) return;
    // Freeing the applets at exit leaves whatever they lost unreachable for the leak check.
    for (Applet& applet : gHost->applets) {
        if (applet.handle.object != nullptr) applet.api->Fg_FreeGrabber(applet.handle.handle());
        delete applet.plugin;
    }
    std::error_code ignored;
    std::filesystem::remove_all(gHost->directory, ignored);
    delete gHost;
    gHost = nullptr;
}

// Direct register and design-parameter access switched on for the plug-ins that take them.
void* startObject(const Applet& a, int32_t flags) {
    std::optional<veko::test::EnvironmentGuard> registers, designParameters;
    if (a.registers) {
        registers.emplace("VEKO_ENABLE_DRA", "1");
        designParameters.emplace("VEKO_ENABLE_DZOA", "1");
    }
    int32_t status = 1;
    void* object = a.api->Std_entry(reinterpret_cast<void*>(0xB0A4D), &status, flags);
    check(object != nullptr && status == 0, "start failed");
    return object;
}

Applet start(const char* name, bool directAccess) {
    Applet applet;
    applet.name = name;
    applet.plugin = new veko::test::Plugin(name);
    applet.api = &applet.plugin->api;
    applet.registers = directAccess;
    applet.descriptionSize = veko::parameters::descriptionBufferSize(veko::findVariant(name)->sensor);
    applet.handle.object = startObject(applet, 0);
    return applet;
}

void startHost() {
    gHost = new Host;
    // Loaded by path and never closed, so every plug-in's dlopen finds this very runtime.
    void* runtime = dlopen((veko::test::libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    void* registers = dlopen((veko::test::libDir() + "/libdoravel.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    check(runtime != nullptr && registers != nullptr, "runtime stand-ins missing");
    gHost->clearRuntimeJournal = reinterpret_cast<decltype(&t5sim_clearJournal)>(dlsym(runtime, "t5sim_clearJournal"));
    gHost->resetRegisters = reinterpret_cast<decltype(&dvsim_reset)>(dlsym(registers, "dvsim_reset"));
    char pattern[] = "/tmp/veko-fuzz-XXXXXX";
    check(mkdtemp(pattern) != nullptr, "mkdtemp failed");
    gHost->directory = pattern;
    for (const char* name : veko::test::kAllDeliverables)
        gHost->applets.push_back(start(name, std::string(name) == "Yarrowin" || std::string(name) == "Tumbrik"));
    std::atexit(releaseHost);
}

// A start after a release: nothing of the old object may survive into the new one.
void restart(Applet& a) {
    check(a.api->Fg_FreeGrabber(a.handle.handle()) == 0, "release failed");
    check(a.handle.object == nullptr, "release left the object in the handle");
    check(a.api->Fg_getLastErrorNumber(a.handle.handle()) == FG_ERR_NULL_HANDLE, "released handle still answers");
    a.handle.object = startObject(a, 1);
}

// A name from the input, turned into a file of the private directory: no '/', no "..".
std::string fileIn(const Host& h, FuzzedDataProvider& in) {
    std::string name = in.ConsumeRandomLengthString(24);
    if (in.ConsumeBool()) name += ".qvh";
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    while (name.find("..") != std::string::npos) name.replace(name.find(".."), 2, "_");
    if (name.empty() || name == ".") name = "f";
    return h.directory + "/" + name;
}

int32_t pickId(Applet& a, FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: return in.PickValueInArray(kFixedIds);
        case 1: {  // an id of the deliverable's own table
            const int32_t count = a.api->Fg_getNrOfParameter(a.handle.handle());
            return a.api->Fg_getParameterId(a.handle.handle(), in.ConsumeIntegralInRange<int32_t>(-2, std::max(count, 0)));
        }
        case 2: return in.PickValueInArray(kFixedIds) + in.ConsumeIntegralInRange<int32_t>(-3, 300);
        default: return in.ConsumeIntegral<int32_t>();
    }
}

int32_t pickPort(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-1, 5) : in.ConsumeIntegral<int32_t>();
}

int32_t pickType(FuzzedDataProvider& in) {
    return in.ConsumeIntegralInRange<int>(0, 15) != 0 ? in.PickValueInArray(kTypes) : in.ConsumeIntegral<int32_t>();
}

// Lays out the value for a call of `type`: an array record at the start with its elements
// behind it, a zero-terminated text, or the bytes of a number.
void prepareValue(Host& h, FuzzedDataProvider& in, int32_t type) {
    unsigned char* b = h.buffer.data();
    std::memset(b, 0, 4096);
    h.buffer[kBufferSize - 1] = 0;
    if (type == FG_VALUE_TYPE_ARRAY_BLOCK) {
        ArrayBlockRecord record{};
        record.elementType = in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(1, 5) : in.ConsumeIntegral<int32_t>();
        record.startIndex = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 8192) : in.ConsumeIntegral<uint32_t>();
        record.count = in.ConsumeIntegralInRange<uint32_t>(0, (kBufferSize - kRecordSpace) / 8);
        record.values = b + kRecordSpace;
        std::memcpy(b, &record, sizeof record);
    } else if (type == FG_VALUE_TYPE_ARRAY_ELEMENT) {
        const ArrayElementRecord element{in.ConsumeIntegral<uint32_t>(), in.ConsumeIntegralInRange<uint32_t>(0, 70000)};
        std::memcpy(b, &element, sizeof element);
    } else if (in.ConsumeBool()) {
        const std::string text = in.ConsumeRandomLengthString(300);
        std::memcpy(b, text.c_str(), text.size() + 1);
    } else {
        const uint64_t number = in.ConsumeIntegral<uint64_t>();
        std::memcpy(b, &number, sizeof number);
    }
}

void expectStored(const Applet& a, void* handle, int32_t status) {
    check(a.api->Fg_getLastErrorNumber(handle) == status, "last error differs from the returned status");
}

// A fixed SDK parameter that is a number: read with type 22 it writes its number, nothing is handed out.
bool isNumericSdkParameter(int32_t id) {
    static const std::set<int32_t> texts = {24010, 24011, 24108, 24114, 900000, 900006, 900013, 300000, 110021};
    static const std::set<int32_t> runtimeOwned = {601, 3050, 3060, 3080, 3090, 5210};
    return id >= 0 && id < 1000000 && texts.count(id) == 0 && runtimeOwned.count(id) == 0;
}

// A text handed out with type 22: readable to its terminator, released once, not twice.
void releaseHandedOut(const Applet& a, void* handle, Host& h, int32_t id, int32_t port) {
    char* text = nullptr;
    std::memcpy(&text, h.buffer.data(), sizeof text);
    check(text != nullptr, "type 22 answered without a text");
    readText(text);
    check(a.api->Fg_freeParameterStringWithType(handle, id, text, port, 22) == 0, "handed-out text not released");
    check(a.api->Fg_freeParameterStringWithType(handle, id, text, port, 22) != 0, "handed-out text released twice");
}

// The parameter nodes of a port's tree, the categories left out.
std::vector<const ParameterInfoNode*> parametersOf(Applet& a, int32_t port) {
    std::vector<const ParameterInfoNode*> pending, found;
    for (const ParameterInfoNode* root = a.api->Fg_getParameterInfo(a.handle.handle(), port); root != nullptr;
         root = root->next)
        pending.push_back(root);
    while (!pending.empty()) {
        const ParameterInfoNode* node = pending.back();
        pending.pop_back();
        if (node->type != PARAMETER_INFO_CATEGORY) {
            found.push_back(node);
            continue;
        }
        for (int32_t i = 0; i < node->u.category.childCount; ++i)
            if (node->u.category.children != nullptr && node->u.category.children[i] != nullptr)
                pending.push_back(node->u.category.children[i]);
    }
    return found;
}

// The node of an id in a port's tree, or null.
const ParameterInfoNode* nodeOf(Applet& a, int32_t id, int32_t port) {
    for (const ParameterInfoNode* node : parametersOf(a, port))
        if (node->id == id) return node;
    return nullptr;
}

constexpr int32_t kReadOnly = FG_ERR_RUNTIME_FUNCTION_MISSING;
constexpr int32_t kPending = FG_ERR_NOT_AVAILABLE;
// A software trigger refused for the trigger's mode or state, or while a pulse is processed:
// the refusal is of the pulse now, not of the value.
constexpr auto kSoftwareTrigger = static_cast<int32_t>(veko::parameters::SdkId::FG_SENDSOFTWARETRIGGER);
constexpr int32_t kTriggerRefusals[] = {FG_ERR_TRIGGER_NOT_SOFTWARE_MODE, FG_ERR_TRIGGER_NOT_ACTIVE,
                                        FG_ERR_SOFTWARE_TRIGGER_BUSY};

// Whether a number read back lies inside the limits its node publishes: the range of an
// integer or a double, an entry of an enumeration.
bool withinLimits(const ParameterInfoNode& node, const unsigned char* value, bool isDouble) {
    double number = 0;
    int32_t integer = 0;
    if (isDouble) {
        std::memcpy(&number, value, sizeof number);
    } else {
        std::memcpy(&integer, value, sizeof integer);
        number = integer;
    }
    switch (node.type) {
        case PARAMETER_INFO_INT:  // published unsigned
            return !isDouble && static_cast<uint32_t>(integer) >= static_cast<uint32_t>(node.u.integer.minimum) &&
                   static_cast<uint32_t>(integer) <= static_cast<uint32_t>(node.u.integer.maximum);
        case PARAMETER_INFO_SIGNED_INT: return number >= node.u.integer.minimum && number <= node.u.integer.maximum;
        case PARAMETER_INFO_DOUBLE: return number >= node.u.floating.minimum && number <= node.u.floating.maximum;
        case PARAMETER_INFO_ENUM:
            if (isDouble || node.u.enumeration.entryValues == nullptr) return false;
            for (int32_t i = 0; i < node.u.enumeration.entryCount; ++i)
                if (node.u.enumeration.entryValues[i] == integer) return true;
            return false;
        default: return false;
    }
}

bool isWritableNumber(const ParameterInfoNode& node) {
    return (node.access & 2) != 0 && (node.type == PARAMETER_INFO_INT || node.type == PARAMETER_INFO_SIGNED_INT ||
                                      node.type == PARAMETER_INFO_ENUM || node.type == PARAMETER_INFO_DOUBLE);
}

// A writable number of the port reads back outside its published limits: kept past a bound
// lowered later. Its setter checks the port's others against it (a width past its extent
// refuses any x offset), so such a port is not asked to set back.
bool keepsAValuePastItsLimits(Applet& a, int32_t port) {
    for (const ParameterInfoNode* node : parametersOf(a, port)) {
        if (!isWritableNumber(*node)) continue;
        unsigned char value[8];
        std::memset(value, 0xA5, sizeof value);
        if (a.api->Fg_getParameterWithType(a.handle.handle(), node->id, value, port, FG_VALUE_TYPE_INT32) != 0) continue;
        const bool isDouble = value[4] != 0xA5 || value[5] != 0xA5 || value[6] != 0xA5 || value[7] != 0xA5;
        if (!withinLimits(*node, value, isDouble)) return true;
    }
    return false;
}

// A number the tree publishes as writable reads back as a value its setter takes, when it
// lies inside the published limits: a value kept above a bound lowered later need not set back.
void expectReadSetsBack(Applet& a, const ParameterInfoNode* node, int32_t port) {
    if (node == nullptr || (node->access & 2) == 0) return;
    const int32_t id = node->id;
    if (node->type != PARAMETER_INFO_INT && node->type != PARAMETER_INFO_SIGNED_INT &&
        node->type != PARAMETER_INFO_ENUM && node->type != PARAMETER_INFO_DOUBLE)
        return;
    void* handle = a.handle.handle();
    unsigned char value[8];
    std::memset(value, 0xA5, sizeof value);
    if (a.api->Fg_getParameterWithType(handle, id, value, port, FG_VALUE_TYPE_INT32) != 0) return;
    // A 32-bit value leaves the upper half as it was; a double fills all 8 bytes.
    const bool isDouble = value[4] != 0xA5 || value[5] != 0xA5 || value[6] != 0xA5 || value[7] != 0xA5;
    if (!withinLimits(*node, value, isDouble) || keepsAValuePastItsLimits(a, port)) return;
    const int32_t status =
        a.api->Fg_setParameterWithType(handle, id, value, port, isDouble ? FG_VALUE_TYPE_DOUBLE : FG_VALUE_TYPE_INT32);
    const bool triggerRefusal = std::find(std::begin(kTriggerRefusals), std::end(kTriggerRefusals), status) !=
                                std::end(kTriggerRefusals);
    if (status != 0 && status != kReadOnly && status != kPending && !(id == kSoftwareTrigger && triggerRefusal)) {
        std::fprintf(stderr, "applet_exports: %s id %d port %d status %d\n", a.name, id, port, status);
        fail("a value read back is refused by its setter");
    }
}

void parameterAccess(Applet& a, Host& h, FuzzedDataProvider& in, bool write) {
    void* handle = a.handle.handle();
    const int32_t id = pickId(a, in);
    const int32_t port = pickPort(in);
    const int32_t type = pickType(in);
    prepareValue(h, in, type);
    if (write) {
        const int32_t status = a.api->Fg_setParameterWithType(handle, id, h.buffer.data(), port, type);
        expectStored(a, handle, status);
        if (status == 0 && port >= 0 && port < 4) expectReadSetsBack(a, nodeOf(a, id, port), port);
        return;
    }
    const int32_t status = a.api->Fg_getParameterWithType(handle, id, h.buffer.data(), port, type);
    expectStored(a, handle, status);
    const bool numberForAnyType = id == kNrOfProcesses || (a.registers && id > 1000000 && id <= 2000000) ||
                                  isNumericSdkParameter(id);
    if (status == 0 && type == FG_VALUE_TYPE_HANDED_OUT_STRING && !numberForAnyType)
        releaseHandedOut(a, handle, h, id, port);
}

void parameterDescription(Applet& a, Host& h, FuzzedDataProvider& in) {
    void* handle = a.handle.handle();
    const int32_t port = pickPort(in);
    std::string name = in.ConsumeBool() ? in.ConsumeRandomLengthString(260) : "";
    if (name.empty() || in.ConsumeBool()) {
        const char* listed = a.api->Fg_getParameterName(handle, in.ConsumeIntegralInRange<int32_t>(-1, 400));
        if (listed != nullptr) name = listed;
    }
    std::memset(h.buffer.data(), 0, 4096);
    std::memcpy(h.buffer.data(), name.c_str(), std::min(name.size() + 1, size_t{4095}));
    const bool handOut = in.ConsumeBool();
    const int32_t type = handOut ? 22 : pickType(in);
    const int32_t status = a.api->Fg_getParameterWithType(handle, kParamDescr, h.buffer.data(), port, type);
    expectStored(a, handle, status);
    if (status != 0) return;
    if (type == 22) releaseHandedOut(a, handle, h, kParamDescr, port);
    else
        check(std::strlen(reinterpret_cast<const char*>(h.buffer.data())) < a.descriptionSize,
              "description overruns the deliverable's description buffer");
}

void releaseString(Applet& a, Host& h, FuzzedDataProvider& in) {
    void* handle = a.handle.handle();
    const int32_t type = in.ConsumeBool() ? 22 : pickType(in);
    void* value = in.ConsumeBool() ? nullptr : h.buffer.data() + in.ConsumeIntegralInRange<size_t>(0, 4096);
    const int32_t status = a.api->Fg_freeParameterStringWithType(handle, pickId(a, in), value, pickPort(in), type);
    check(status != 0, "a text never handed out was released");
    if (type != 22) check(status == FG_ERR_WRONG_TYPE, "release with a type other than 22");
}

void names(Applet& a, FuzzedDataProvider& in) {
    void* handle = a.handle.handle();
    const int32_t count = a.api->Fg_getNrOfParameter(handle);
    const int32_t index = in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-1, count) : in.ConsumeIntegral<int32_t>();
    const char* name = a.api->Fg_getParameterName(handle, index);
    check((name != nullptr) == (index >= 0 && index < count), "name lookup disagrees with the count");
    const int32_t id = a.api->Fg_getParameterId(handle, index);
    if (name != nullptr && std::strncmp(name, "DZOA_", 5) != 0)
        check(id >= 0 && a.api->Fg_getParameterIdByName(handle, name) == id, "name and id do not round-trip");
    const std::string asked = in.ConsumeRandomLengthString(256);
    const int32_t byName = a.api->Fg_getParameterIdByName(handle, in.ConsumeBool() ? asked.c_str() : nullptr);
    expectStored(a, handle, byName < 0 ? byName : 0);
}

void events(Applet& a, FuzzedDataProvider& in) {
    void* handle = a.handle.handle();
    const uint64_t mask = in.ConsumeBool() ? uint64_t{1} << in.ConsumeIntegralInRange<int>(0, 63)
                                           : in.ConsumeIntegral<uint64_t>();
    if (const char* name = a.api->Fg_getEventName(handle, mask))
        check(a.api->Fg_getEventMask(handle, name) == mask, "event name and mask do not round-trip");
    const std::string asked = in.ConsumeRandomLengthString(256);
    const uint64_t found = a.api->Fg_getEventMask(handle, in.ConsumeBool() ? asked.c_str() : nullptr);
    check(found == 0 || (found & (found - 1)) == 0, "event mask of more than one bit");
}

void description(Applet& a, Host& h, FuzzedDataProvider& in) {
    void* handle = a.handle.handle();
    const int32_t port = pickPort(in);
    size_t length = 0;
    const int32_t status = a.api->Fg_getParameterInfoXML(handle, port, nullptr, &length);
    expectStored(a, handle, status);
    if (status != 0) {
        check(a.api->Fg_getParameterInfoXML(handle, port, nullptr, nullptr) != 0, "null length accepted");
        return;
    }
    check(length > 1, "empty description");
    std::vector<char> buffer(length);
    size_t shorter = in.ConsumeBool() ? 0 : length - 1;
    check(a.api->Fg_getParameterInfoXML(handle, port, buffer.data(), &shorter) == FG_ERR_BUFFER_TOO_SMALL,
          "short buffer accepted");
    size_t exact = length;
    check(a.api->Fg_getParameterInfoXML(handle, port, buffer.data(), &exact) == 0 && exact == length,
          "sized buffer refused");
    check(std::strlen(buffer.data()) + 1 == length, "description length differs from its size");
    if (length <= kBufferSize && in.ConsumeBool()) {
        size_t large = kBufferSize;
        check(a.api->Fg_getParameterInfoXML(handle, port, reinterpret_cast<char*>(h.buffer.data()), &large) == 0 &&
                  large == length,
              "large buffer refused");
    }
}

// The node tree of a port, walked as a reader would: names, children, neighbours.
void tree(Applet& a, FuzzedDataProvider& in) {
    const ParameterInfoNode* root = a.api->Fg_getParameterInfo(a.handle.handle(), pickPort(in));
    std::vector<const ParameterInfoNode*> pending;
    if (root != nullptr) pending.push_back(root);
    size_t visited = 0;
    while (!pending.empty() && visited++ < 200000) {
        const ParameterInfoNode* node = pending.back();
        pending.pop_back();
        readText(node->name);
        readText(node->sdkName);
        if (node->type == PARAMETER_INFO_CATEGORY && node->u.category.children != nullptr)
            for (int32_t i = 0; i < node->u.category.childCount; ++i)
                if (node->u.category.children[i] != nullptr) pending.push_back(node->u.category.children[i]);
        if (node->type == PARAMETER_INFO_ENUM)
            for (int32_t i = 0; i < node->u.enumeration.entryCount; ++i)
                readText(node->u.enumeration.entryNames[i]);
        // The roots of a port follow one another.
        if (node == root && node->next != nullptr) {
            root = node->next;
            pending.push_back(root);
        }
    }
}

// After a successful load of `path`: the state is the file's, so a save writes it again.
void expectStateOfFile(Applet& a, Host& h, const std::string& path) {
    const std::string again = h.directory + "/state-again.qvh";
    if (a.api->Fg_saveConfig(a.handle.handle(), again.c_str()) != 0) return;
    check(veko::test::readFile(again) == veko::test::readFile(path), "a loaded file saves as another");
}

// The keys of each port's section of a saved file ("[Port A]" is port 0), in file order.
std::vector<std::vector<std::string>> portKeys(const std::string& text) {
    std::vector<std::vector<std::string>> ports;
    std::vector<std::string>* section = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool port = line.size() == 8 && line.compare(0, 6, "[Port ") == 0 && line[7] == ']';
        if (port && line[6] >= 'A' && line[6] <= 'Z') {
            ports.resize(std::max(ports.size(), static_cast<size_t>(line[6] - 'A' + 1)));
            section = &ports[static_cast<size_t>(line[6] - 'A')];
        } else if (!line.empty() && line[0] == '[') {
            section = nullptr;
        } else if (const size_t equals = line.find('='); section != nullptr && equals != std::string::npos) {
            section->push_back(line.substr(0, equals));
        }
    }
    return ports;
}

// Debug switches a file saves but a load does not read: a fresh object keeps its own.
bool comparedKey(const std::string& key) {
    return key != "FG_DEBUGSOURCE" && key != "FG_DEBUGINENABLE" && key != "FG_DEBUGOUTENABLE";
}

// A saved file without the lines of the keys a load does not read.
std::string comparedLines(const std::string& text) {
    std::string kept;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        const std::string line = text.substr(start, end - start);
        if (comparedKey(line.substr(0, line.find('=')))) kept += line;
        start = end;
    }
    return kept;
}

// A saved key that the tree publishes as a readable number reads the same on both objects.
void expectSameReading(Applet& a, Applet& fresh, const std::string& key, int32_t port) {
    const int32_t id = a.api->Fg_getParameterIdByName(a.handle.handle(), key.c_str());
    const ParameterInfoNode* node = nodeOf(a, id, port);
    if (node == nullptr || (node->access & 1) == 0) return;
    const bool isDouble = node->type == PARAMETER_INFO_DOUBLE;
    if (!isDouble && node->type != PARAMETER_INFO_INT && node->type != PARAMETER_INFO_SIGNED_INT &&
        node->type != PARAMETER_INFO_ENUM && node->type != PARAMETER_INFO_UINT64)
        return;
    const int32_t type = isDouble ? FG_VALUE_TYPE_DOUBLE : FG_VALUE_TYPE_INT32;
    unsigned char running[8] = {}, started[8] = {};
    const int32_t runningStatus = a.api->Fg_getParameterWithType(a.handle.handle(), id, running, port, type);
    const int32_t startedStatus = fresh.api->Fg_getParameterWithType(fresh.handle.handle(), id, started, port, type);
    bool same = runningStatus == startedStatus;
    if (same && runningStatus == 0 && isDouble) {
        double x = 0, y = 0;
        std::memcpy(&x, running, sizeof x);
        std::memcpy(&y, started, sizeof y);
        same = x == y || (std::isnan(x) && std::isnan(y));
    } else if (same && runningStatus == 0) {
        same = std::memcmp(running, started, sizeof running) == 0;
    }
    if (!same) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, running, sizeof x);
        std::memcpy(&y, started, sizeof y);
        std::fprintf(stderr, "applet_exports: %s %s port %d: status %d value 0x%llx, fresh status %d value 0x%llx\n",
                     a.name, key.c_str(), port, runningStatus, static_cast<unsigned long long>(x), startedStatus,
                     static_cast<unsigned long long>(y));
        fail("a fresh object loaded with a running one's file reads another value");
    }
}

// A new object of the same plug-in loaded with a running object's file is that object again:
// it takes the file, saves it again (but for the keys a load does not read) and reads the same
// value for every saved key.
void freshStart(Applet& a, Host& h) {
    const std::string first = h.directory + "/fresh-running.qvh", second = h.directory + "/fresh-started.qvh";
    if (a.api->Fg_saveConfig(a.handle.handle(), first.c_str()) != 0) return;
    Applet fresh = a;
    fresh.handle.object = startObject(a, 0);
    check(fresh.api->Fg_loadConfig(fresh.handle.handle(), first.c_str()) == 0,
          "a fresh object refuses a running one's file");
    check(fresh.api->Fg_saveConfig(fresh.handle.handle(), second.c_str()) == 0, "a fresh object's save failed");
    const std::string saved = veko::test::readFile(first);
    const std::string running = comparedLines(saved), started = comparedLines(veko::test::readFile(second));
    if (started != running) {
        const auto differs = std::mismatch(running.begin(), running.end(), started.begin(), started.end()).first;
        const auto at = static_cast<size_t>(differs - running.begin());
        const size_t line = at == 0 ? 0 : running.rfind('\n', at - 1) + 1;  // npos + 1 is the first line
        std::fprintf(stderr, "applet_exports: %s saves \"%s\", the fresh object \"%s\"\n", a.name,
                     running.substr(line, running.find('\n', line) - line).c_str(),
                     started.substr(line, started.find('\n', line) - line).c_str());
        fail("a fresh object loaded with a running one's file saves another");
    }
    const auto ports = portKeys(saved);
    for (size_t port = 0; port < ports.size(); ++port)
        for (const std::string& key : ports[port])
            if (comparedKey(key)) expectSameReading(a, fresh, key, static_cast<int32_t>(port));
    check(fresh.api->Fg_FreeGrabber(fresh.handle.handle()) == 0, "release of the fresh object failed");
}

void configuration(Applet& a, Host& h, FuzzedDataProvider& in) {
    void* handle = a.handle.handle();
    const std::string path = fileIn(h, in);
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 5: {  // the applet's own file with hostile values and lines dropped
            if (a.api->Fg_saveConfig(handle, path.c_str()) != 0) break;
            // A device behind the name takes the lines but gives no file back.
            if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) break;
            std::ifstream saved(path, std::ios::binary);
            std::vector<std::string> lines;
            for (std::string line; std::getline(saved, line);) lines.push_back(line);
            saved.close();
            for (int edits = in.ConsumeIntegralInRange<int>(1, 8); edits > 0 && !lines.empty(); --edits) {
                std::string& line = lines[in.ConsumeIntegralInRange<size_t>(0, lines.size() - 1)];
                const size_t equals = line.find('=');
                if (in.ConsumeBool() || equals == std::string::npos) line.clear();
                else line = line.substr(0, equals + 1) + in.ConsumeRandomLengthString(64);
            }
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            for (const std::string& line : lines) out << line << '\n';
            out.close();
            (void)a.api->Fg_loadConfig(handle, path.c_str());
            // Whatever the load kept, every value reads back and makes a file the applet takes
            // and that holds the state it leaves.
            if (a.api->Fg_saveConfig(handle, path.c_str()) == 0) {
                check(a.api->Fg_loadConfig(handle, path.c_str()) == 0, "own configuration refused after a hostile load");
                expectStateOfFile(a, h, path);
            }
            break;
        }
        case 0: {  // save and load back
            const int32_t saved = a.api->Fg_saveConfig(handle, path.c_str());
            expectStored(a, handle, saved);
            // A device behind the name takes the lines but gives no file back.
            if (saved == 0 && std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) {
                check(a.api->Fg_loadConfig(handle, path.c_str()) == 0, "own configuration refused");
                expectStateOfFile(a, h, path);
            }
            break;
        }
        case 1: {  // a file of the input's bytes
            // Whatever an earlier input left at the name goes first: a pipe there would hold this
            // write until a reader came.
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            std::ofstream(path, std::ios::binary) << in.ConsumeRandomLengthString(4096);
            (void)a.api->Fg_loadConfig(handle, path.c_str());
            break;
        }
        case 2: {  // a folder in the file's place
            std::error_code ignored;
            std::filesystem::create_directory(path, ignored);
            if (std::filesystem::is_directory(path)) {
                check(a.api->Fg_saveConfig(handle, path.c_str()) != 0, "save into a folder reported as success");
                check(a.api->Fg_loadConfig(handle, path.c_str()) != 0, "load of a folder reported as success");
            }
            break;
        }
        case 3: {  // a device in the file's place, one of them endless, or a pipe nobody reads
            const char* devices[] = {"/dev/null", "/dev/zero", "/dev/full"};
            if (in.ConsumeBool()) {
                if (mkfifo(path.c_str(), 0600) != 0) break;
                // Neither call may wait for the other end.
                check(a.api->Fg_saveConfig(handle, path.c_str()) != 0, "a save to a pipe without a reader");
                check(a.api->Fg_loadConfig(handle, path.c_str()) != 0, "a pipe loaded as a configuration");
                break;
            }
            if (symlink(in.PickValueInArray(devices), path.c_str()) == 0) {
                check(a.api->Fg_loadConfig(handle, path.c_str()) != 0, "a device loaded as a configuration");
                (void)a.api->Fg_saveConfig(handle, path.c_str());
            }
            break;
        }
        default:
            (void)a.api->Fg_loadConfig(handle, path.c_str());
            (void)a.api->Fg_saveConfig(handle, in.ConsumeBool() ? nullptr : path.c_str());
            break;
    }
}

// One of the deliverable's camera processes.
int32_t pickProcess(Applet& a, FuzzedDataProvider& in) {
    int32_t ports = 1;
    (void)a.api->Fg_getParameterWithType(a.handle.handle(), kNrOfProcesses, &ports, 0, FG_VALUE_TYPE_INT32);
    return in.ConsumeIntegralInRange<int32_t>(0, std::max(ports, 1) - 1);
}

// An id of the deliverable's table on a port set to a value at or around a limit its tree publishes.
void limitAccess(Applet& a, FuzzedDataProvider& in, int32_t port) {
    void* handle = a.handle.handle();
    const int32_t count = a.api->Fg_getNrOfParameter(handle);
    if (count <= 0) return;
    const int32_t id = a.api->Fg_getParameterId(handle, in.ConsumeIntegralInRange<int32_t>(0, count - 1));
    const ParameterInfoNode* node = nodeOf(a, id, port);
    if (node == nullptr) return;
    int32_t status = 0;
    switch (node->type) {
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_SIGNED_INT: {
            const int64_t lo = node->u.integer.minimum, hi = node->u.integer.maximum;
            const int64_t picks[] = {lo, hi, lo - 1, hi + 1, lo + (hi - lo) / 2,
                                     in.ConsumeIntegralInRange<int64_t>(std::min(lo, hi), std::max(lo, hi))};
            const auto value = static_cast<int32_t>(in.PickValueInArray(picks));
            status = a.api->Fg_setParameterWithType(handle, id, &value, port, FG_VALUE_TYPE_INT32);
            break;
        }
        case PARAMETER_INFO_ENUM: {
            const int32_t entries = node->u.enumeration.entryCount;
            int32_t value = in.ConsumeIntegral<int32_t>();
            if (entries > 0 && node->u.enumeration.entryValues != nullptr && in.ConsumeBool())
                value = node->u.enumeration.entryValues[in.ConsumeIntegralInRange<int32_t>(0, entries - 1)];
            status = a.api->Fg_setParameterWithType(handle, id, &value, port, FG_VALUE_TYPE_INT32);
            break;
        }
        case PARAMETER_INFO_DOUBLE: {
            const double lo = node->u.floating.minimum, hi = node->u.floating.maximum;
            const double picks[] = {lo, hi, std::nextafter(lo, -1e308), std::nextafter(hi, 1e308), (lo + hi) / 2,
                                    lo + (hi - lo) * in.ConsumeProbability<double>()};
            const double value = in.PickValueInArray(picks);
            status = a.api->Fg_setParameterWithType(handle, id, &value, port, FG_VALUE_TYPE_DOUBLE);
            break;
        }
        default: return;
    }
    expectStored(a, handle, status);
    expectReadSetsBack(a, node, port);
}

// A few ids of one port set at or around their limits: settings that bound one another, for
// the check that follows.
void settle(Applet& a, FuzzedDataProvider& in, int32_t port) {
    for (int sets = in.ConsumeIntegralInRange<int>(0, 7); sets > 0; --sets) limitAccess(a, in, port);
}

// Whatever the settings, every writable value of a port read back inside its limits sets back.
// A set back can change what the later ones see, so the input picks the first.
void writeBack(Applet& a, FuzzedDataProvider& in) {
    const int32_t port = pickProcess(a, in);
    settle(a, in, port);
    const std::vector<const ParameterInfoNode*> nodes = parametersOf(a, port);
    const size_t first = nodes.empty() ? 0 : in.ConsumeIntegralInRange<size_t>(0, nodes.size() - 1);
    for (size_t i = 0; i < nodes.size(); ++i) expectReadSetsBack(a, nodes[(first + i) % nodes.size()], port);
}

void info(Applet& a, Host& h, FuzzedDataProvider& in) {
    const int32_t request = in.ConsumeIntegralInRange<int>(0, 7) != 0 ? in.PickValueInArray(kInfoRequests)
                                                                        : in.ConsumeIntegral<int32_t>();
    const uint32_t index = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 5) : in.ConsumeIntegral<uint32_t>();
    const uint32_t subIndex = in.ConsumeBool() ? 0 : in.ConsumeIntegral<uint32_t>();
    std::memset(h.buffer.data(), 0, 4096);
    const std::string name = in.ConsumeRandomLengthString(256);
    std::memcpy(h.buffer.data(), name.c_str(), name.size() + 1);
    void* value = in.ConsumeBool() ? h.buffer.data() : nullptr;
    const void* text = nullptr;
    const int32_t status = a.api->Info(request, index, subIndex, value, in.ConsumeBool() ? &text : nullptr);
    if (status != 0 || text == nullptr) return;
    if (std::find(std::begin(kTextRequests), std::end(kTextRequests), request) != std::end(kTextRequests))
        readText(static_cast<const char*>(text));
    if ((request == 0x411 || request == 0x412) && value != nullptr) {
        size_t size = 0;
        std::memcpy(&size, value, sizeof size);
        const auto* bytes = static_cast<const unsigned char*>(text);
        size_t sum = 0;
        for (size_t i = 0; i < size; ++i) sum += bytes[i];
        gRead = gRead + sum;
    }
}

// Pass-through and shading exports with arbitrary numbers; pMem is an opaque number here.
// A forwarded call records 0 for a result that is not negative, else the runtime's own error.
void expectForwarded(const Applet& a, void* handle, int64_t result) {
    expectStored(a, handle, result < 0 ? static_cast<int32_t>(result) : 0);
}

void passThrough(Applet& a, FuzzedDataProvider& in) {
    void* handle = a.handle.handle();
    const int32_t dma = in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-1, 4) : in.ConsumeIntegral<int32_t>();
    switch (in.ConsumeIntegralInRange<int>(0, 8)) {
        case 0: expectForwarded(a, handle, a.api->Fg_getAppletId(handle, nullptr)); break;
        case 1:
            expectForwarded(a, handle, a.api->Fg_getStatusEx(handle, in.ConsumeIntegral<int32_t>(),
                                                             in.ConsumeIntegral<uint64_t>(), dma, 0));
            break;
        case 2:
            expectForwarded(a, handle, a.api->Fg_AcquireEx(handle, dma, in.ConsumeIntegral<uint64_t>(),
                                                           in.ConsumeIntegral<int32_t>(), 0));
            break;
        case 3: expectForwarded(a, handle, a.api->Fg_stopAcquireEx(handle, dma, 0, in.ConsumeIntegral<int32_t>())); break;
        case 4: expectForwarded(a, handle, a.api->Fg_getLastPicNumberEx(handle, dma, 0)); break;
        case 5:
            expectForwarded(a, handle, a.api->Fg_getLastPicNumberBlockingEx(handle, in.ConsumeIntegral<uint64_t>(), dma,
                                                                            in.ConsumeIntegralInRange<int32_t>(0, 10), 0));
            break;
        case 6:
            check(a.api->Fg_AllocShading(handle, in.ConsumeIntegral<int32_t>(), dma, 0) == nullptr, "shading allocated");
            expectStored(a, handle, -1);
            break;
        case 7: {
            const int32_t x = in.ConsumeIntegral<int32_t>();
            const float f = in.ConsumeFloatingPoint<float>();
            for (const int32_t result :
                 {a.api->Shad_GetMaxLine(handle, nullptr, dma, 0), a.api->Fg_FreeShading(handle, nullptr, dma, 0),
                  a.api->Shad_SetSubValueLine(handle, nullptr, x, dma, f),
                  a.api->Shad_SetMultValueLine(handle, nullptr, x, dma, f),
                  a.api->Shad_SetFixedPatternNoiseLine(handle, nullptr, x, dma, x),
                  a.api->Shad_GetAccess(handle, nullptr, dma, 0), a.api->Shad_FreeAccess(handle, nullptr, dma, 0),
                  a.api->Shad_WriteActLine(handle, nullptr, x, dma)})
                check(result == FG_ERR_NOT_AVAILABLE, "shading answered");
            expectStored(a, handle, FG_ERR_NOT_AVAILABLE);
            break;
        }
        default: {
            const int32_t before = a.api->Fg_getLastErrorNumber(handle);
            check(a.api->Fg_getNrOfParameter(handle) > 0, "no parameters");
            expectStored(a, handle, before);
            break;
        }
    }
}

}  // namespace

// The plug-ins are loaded before the first input, so their coverage counts from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host& h = *gHost;
    FuzzedDataProvider in(data, size);
    // What the previous input left in the private folder goes; the stand-ins' journals too.
    for (const auto& entry : std::filesystem::directory_iterator(h.directory)) {
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
    h.clearRuntimeJournal();
    h.resetRegisters();
    // A document of a port with every design parameter runs to half a megabyte: at most one
    // per input, and in few inputs, so that the other calls keep their pace.
    bool restarted = false;
    bool freshStarted = false;  // a start costs as much as many other calls: one per input
    int documents = 0;
    for (int calls = 0; calls < 64 && in.remaining_bytes() > 0; ++calls) {
        Applet& a = h.applets[in.ConsumeIntegralInRange<size_t>(0, h.applets.size() - 1)];
        switch (in.ConsumeIntegralInRange<int>(0, 14)) {
            case 0: parameterAccess(a, h, in, false); break;
            case 1: parameterAccess(a, h, in, true); break;
            case 2: parameterDescription(a, h, in); break;
            case 3: releaseString(a, h, in); break;
            case 4: names(a, in); break;
            case 5: events(a, in); break;
            case 6:
                if (documents++ == 0 && in.ConsumeIntegralInRange<int>(0, 7) == 0) description(a, h, in);
                break;
            case 7: tree(a, in); break;
            case 8: configuration(a, h, in); break;
            case 9: info(a, h, in); break;
            case 10: passThrough(a, in); break;
            case 11: limitAccess(a, in, pickProcess(a, in)); break;
            case 12:
                settle(a, in, pickProcess(a, in));
                if (!freshStarted) freshStart(a, h);
                freshStarted = true;
                break;
            case 13: writeBack(a, in); break;
            default:
                if (!restarted && in.ConsumeIntegral<uint8_t>() == 0xA5) restart(a);
                restarted = true;
                break;
        }
    }
    return 0;
}
