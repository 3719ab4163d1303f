/*
 * Drives image injection and output monitoring in the debug modules of a camera's design process.
 * The cached debug source picks a module entry; its path, the camera number and a suffix form a
 * design name, which is looked up anew for each access and then read or written with the camera as
 * port. Apart from the source and the configuration save, setters fail when no module is selected,
 * while getters answer 0 or empty text. Both enables share one mode word, so setting one first
 * reads the other. The source must be in the cache before the other parameters reach its module.
 */
#include "handlers/debug/DebugModules.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_set>

#include "handlers/DesignText.h"
#include "handlers/Updaters.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::handlers::debug {
namespace {

using design::DebugModuleEntry;
using parameters::SdkId;

constexpr int32_t kRuntimeFailure = FG_ERR_RUNTIME_MISSING;        // any failed module access
constexpr int32_t kValue = FG_ERR_VALUE;
constexpr int32_t kNoExport = FG_ERR_RUNTIME_FUNCTION_MISSING;
// Values of a module entry's kind: 0 can only inject, 1 has an output monitor as well. applySource
// refuses a module of another kind.
constexpr int32_t kInject = 0;
constexpr int32_t kInjectMonitor = 1;
constexpr auto kReadOnlyAccess = static_cast<int32_t>(Access::ReadOnly);
constexpr auto kFullAccess = static_cast<int32_t>(Access::Full);
// A description tree deeper than this is malformed; its deeper nodes are not searched.
constexpr int32_t kDeepestCategory = 1024;

// Both bits belong to the one _OperationMode word: 3 means injection and monitoring are on, 2
// monitoring alone.
constexpr uint32_t kInBit = 1u << 0;   // image injection on
constexpr uint32_t kOutBit = 1u << 1;  // output monitoring on

// The empty answer points at a real byte: callers copy from it.
constexpr std::string_view kNoText = "";

// The camera number is used twice in an access, as part of the design name and as this port.
uint32_t portOf(const CameraContext& context) { return static_cast<uint32_t>(context.camera.index); }

// "Device1_Process<c>_" + tail, in a buffer kept per thread so that a numeric set or get
// allocates nothing once the first name has been built.
const char* designName(const CameraContext& context, std::string_view middle, std::string_view suffix) {
    // The returned pointer holds only until the next call on the same thread, so use it up at
    // once, as the lookups here do. Camera 2 with "Debug_Entries" gives
    // "Device1_Process2_Debug_Entries".
    thread_local std::string name;
    // Room for any int32_t: the longest, -2147483648, takes 11 characters. to_chars adds no
    // terminator, so the append below relies on the end pointer.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, context.camera.index).ptr;
    name.assign("Device1_Process");
    name.append(digits, end);
    name += '_';
    name += middle;
    name += suffix;
    return name.c_str();
}

// A field filled to its last byte has no terminator, hence the bounded length. The view points
// into the entry itself and lives no longer than it does.
std::string_view textOf(const char (&field)[design::kMetadataTextRoom]) {
    return std::string_view(field, strnlen(field, sizeof field));
}

// The module the cached FG_DEBUGSOURCE selects; null for a process without modules.
const DebugModuleEntry* selectedModule(const CameraContext& context) {
    // A negative camera number turns into a huge index here and fails the range test below.
    const auto camera = static_cast<size_t>(context.camera.index);
    if (camera >= context.design.debugModules.size()) return nullptr;
    const design::DebugModules& modules = context.design.debugModules[camera];
    const uint32_t source = context.camera.cache.debugSource;
    // The count is tested for being positive before it is cast, as a negative one would become a
    // huge unsigned limit. The test against the array size keeps a count larger than the array
    // from leading past its end.
    if (modules.count <= 0 || source >= static_cast<uint32_t>(modules.count) || source >= modules.entries.size())
        return nullptr;
    return &modules.entries[source];
}

// Setters of a process without modules fail before any runtime call.
const DebugModuleEntry& requireModule(const CameraContext& context) {
    const DebugModuleEntry* module = selectedModule(context);
    if (module == nullptr) throw kRuntimeFailure;
    return *module;
}

// The suffix follows the module path directly, so it has to bring its own leading underscore.
int32_t moduleParameterId(const CameraContext& context, const DebugModuleEntry& module, std::string_view suffix) {
    return context.runtime.parameterIdByName(designName(context, textOf(module.path), suffix));
}

// The id goes to the runtime as the lookup gave it: an unknown name fails there.
void writeModule(const CameraContext& context, const DebugModuleEntry& module, std::string_view suffix,
                 const void* value, int32_t type) {
    // The type must match what the pointer refers to: a 32-bit word from writeWord, 64 bits for a
    // pixel, the characters themselves for a file name. Whatever code the runtime fails with, the
    // caller sees only kRuntimeFailure.
    const int32_t id = moduleParameterId(context, module, suffix);
    if (context.runtime.setDesignParameter(id, value, portOf(context), type) != 0) throw kRuntimeFailure;
}

uint32_t readModule(const CameraContext& context, const DebugModuleEntry& module, std::string_view suffix) {
    const int32_t id = moduleParameterId(context, module, suffix);
    uint32_t bits = 0;
    if (context.runtime.getParameterWithType(id, &bits, portOf(context), FG_VALUE_TYPE_UINT32) != 0)
        throw kRuntimeFailure;
    return bits;
}

// The injection flag is bit 0, so the masked word is already 0 or 1 and can be merged into a new
// mode word without a shift.
uint32_t inEnableOf(const CameraContext& context, const DebugModuleEntry& module) {
    return readModule(context, module, "_OperationMode") & kInBit;
}

// Only a monitor has output monitoring; the others answer 0 without a design access.
uint32_t outEnableOf(const CameraContext& context, const DebugModuleEntry& module) {
    if (module.kind != kInjectMonitor) return 0;
    // Brought down to 0 or 1: a mode word of 3 masks to 2 and answers 1. applyInEnable shifts it
    // back up.
    return (readModule(context, module, "_OperationMode") & kOutBit) != 0 ? 1 : 0;
}

void writeWord(const CameraContext& context, const DebugModuleEntry& module, std::string_view suffix, uint32_t word) {
    writeModule(context, module, suffix, &word, FG_VALUE_TYPE_UINT32);
}

// Copies four bytes to an untyped target, which must have room for them; the getters ignore the
// type they are passed.
void answer(void* out, uint32_t value) { std::memcpy(out, &value, sizeof value); }

// A monitor's reading, 0 for a process without modules or a module without a monitor.
void answerMonitorReading(CameraContext& context, void* out, std::string_view suffix) {
    const DebugModuleEntry* module = selectedModule(context);
    answer(out, module != nullptr && module->kind == kInjectMonitor ? readModule(context, *module, suffix) : 0);
}

// Depth-first search along the sibling chain and down through the categories. A category never
// matches, even if its id is the one sought. The set is shared by the whole recursion, so shared
// or cyclic links cost no second pass. Depth grows per category level, not per sibling.
ParameterInfoNode* search(ParameterInfoNode* node, int32_t id, std::unordered_set<const ParameterInfoNode*>& searched,
                          int32_t depth) {
    if (depth > kDeepestCategory) return nullptr;
    for (; node != nullptr; node = node->next) {
        // A node searched before has had its subtree and its followers searched without a hit
        // (or is the start of a cycle): the same search again finds nothing.
        if (!searched.insert(node).second) return nullptr;
        if (node->type != PARAMETER_INFO_CATEGORY) {
            if (node->id == id) return node;
            continue;
        }
        ParameterInfoNode** children = node->u.category.children;
        if (children == nullptr) continue;
        for (int32_t i = 0; i < node->u.category.childCount; ++i) {
            ParameterInfoNode* child = children[i];
            if (child == nullptr) continue;
            if (child->type != PARAMETER_INFO_CATEGORY && child->id == id) return child;
            // This call also follows the child's own sibling chain. Where the children are chained
            // as well as listed, later slots are already in the set and return at once.
            if (ParameterInfoNode* hit = search(child, id, searched, depth + 1)) return hit;
        }
    }
    return nullptr;
}

}  // namespace

// Starts each search with an empty set. The result points into the caller's tree and is null when
// no parameter has the id.
ParameterInfoNode* findParameterNode(ParameterInfoNode* node, int32_t id) {
    if (node == nullptr) return nullptr;
    std::unordered_set<const ParameterInfoNode*> searched;
    return search(node, id, searched, 0);
}

// Only the first character is read, so the text can state 0 to 9 modules. The smaller of that and
// the modules read wins: "3" with 2 read gives 2, with 5 read gives 3. The -1 for an unreadable
// count stays distinct from 0, since applySource reports the two with different errors.
int32_t moduleCount(std::string_view entriesText, int32_t modulesRead) {
    if (entriesText.empty() || entriesText[0] < '0' || entriesText[0] > '9') return -1;
    const int32_t stated = entriesText[0] - '0';
    return std::min(stated, std::max(modulesRead, 0));
}

// Checks the new source and sets the access of FG_DEBUGOUTENABLE to suit its module. It writes
// nothing to the design: the choice works through the cached source that selectedModule reads.
void applySource(CameraContext& context, const SetValue& value, uint32_t) {
    std::string entries;
    try {
        entries = readDesignText(context, context.runtime.parameterIdByName(designName(context, "Debug_Entries", "")));
    } catch (int) {
        throw kRuntimeFailure;
    }
    const auto camera = static_cast<size_t>(context.camera.index);
    const design::DebugModules* modules =
        camera < context.design.debugModules.size() ? &context.design.debugModules[camera] : nullptr;
    const int32_t count = moduleCount(entries, modules != nullptr ? modules->count : 0);
    if (count < 0) throw kRuntimeFailure;  // the count cannot be read
    const auto source = static_cast<uint32_t>(value.integer);  // a negative index is out of range
    if (source >= static_cast<uint32_t>(count)) throw kValue;
    const int32_t id = static_cast<int32_t>(SdkId::FG_DEBUGOUTENABLE);
    // modules cannot be null here: without modules the count is at most 0, and the checks above
    // have thrown. An unknown kind throws before any access is changed.
    switch (modules->entries[source].kind) {
        case kInject: writeAccess(context, id, kReadOnlyAccess); return;
        case kInjectMonitor: writeAccess(context, id, kFullAccess); return;
        default: throw kRuntimeFailure;
    }
}

// The mode word is written whole, so the monitoring bit is read first and put back: switching
// injection off while monitoring runs writes 0 | (1 << 1) = 2. The value is expected to be 0 or 1,
// as it is merged unmasked.
void applyInEnable(CameraContext& context, const SetValue& value, uint32_t) {
    const DebugModuleEntry& module = requireModule(context);
    const uint32_t out = outEnableOf(context, module);
    writeWord(context, module, "_OperationMode", static_cast<uint32_t>(value.integer) | (out << 1));
}

void applyOutEnable(CameraContext& context, const SetValue& value, uint32_t) {
    const DebugModuleEntry& module = requireModule(context);
    if (module.kind != kInjectMonitor) return;  // kept in the cell only: an injector has no monitor
    // The mirror case of applyInEnable: keeps the injection bit, so enabling monitoring while
    // injection is on writes (1 << 1) | 1 = 3.
    const uint32_t in = inEnableOf(context, module);
    writeWord(context, module, "_OperationMode", (static_cast<uint32_t>(value.integer) << 1) | in);
}

void applyInsert(CameraContext& context, const SetValue& value, uint32_t) {
    const DebugModuleEntry& module = requireModule(context);
    inEnableOf(context, module);  // only its failure matters
    writeWord(context, module, "_Insert", static_cast<uint32_t>(value.integer));
}

void applyWritePixel(CameraContext& context, const SetValue& value, uint32_t) {
    // Tested before the module is looked up, so an oversized pixel gives kValue even for a process
    // without modules.
    if (value.wide > kWritePixelMaximum) throw kValue;
    const DebugModuleEntry& module = requireModule(context);
    writeModule(context, module, "_Inject_WritePixel", &value.wide, FG_VALUE_TYPE_UINT64);
}

void applyWriteFlag(CameraContext& context, const SetValue& value, uint32_t) {
    const DebugModuleEntry& module = requireModule(context);
    writeWord(context, module, "_Inject_WriteFlag", static_cast<uint32_t>(value.integer));
}

void applyFile(CameraContext& context, const SetValue& value, uint32_t) {
    const DebugModuleEntry& module = requireModule(context);
    // The text pointer itself is passed, not its address as with the numeric values.
    writeModule(context, module, "_DebugFile", value.text, FG_VALUE_TYPE_STRING);
}

// Needs no debug module: it calls the runtime's own save function. A missing table and a missing
// entry give the same error. Unlike module accesses, a negative result is thrown on unchanged; 0
// and above count as success.
void applySaveConfig(CameraContext& context, const SetValue& value, uint32_t) {
    const RuntimeFunctionTable* table = context.runtime.functionTable.get();
    const auto save = table != nullptr ? table->get<Fg_saveConfig_t>(RuntimeFunctionTable::SaveConfig) : nullptr;
    if (save == nullptr) throw kNoExport;
    const int32_t result = save(context.runtime.runtimeHandle, value.text);
    if (result < 0) throw result;
}

// Without a module the answer is 0, but a failed read of an existing module still throws.
void getInEnable(CameraContext& context, void* out, uint32_t, int32_t) {
    const DebugModuleEntry* module = selectedModule(context);
    answer(out, module != nullptr ? inEnableOf(context, *module) : 0);
}

void getOutEnable(CameraContext& context, void* out, uint32_t, int32_t) {
    const DebugModuleEntry* module = selectedModule(context);
    answer(out, module != nullptr ? outEnableOf(context, *module) : 0);
}

void getOutXPosition(CameraContext& context, void* out, uint32_t, int32_t) {
    answerMonitorReading(context, out, "_XPosition");
}

void getOutYPosition(CameraContext& context, void* out, uint32_t, int32_t) {
    answerMonitorReading(context, out, "_YPosition");
}

void getOutPixel(CameraContext& context, void* out, uint32_t, int32_t) {
    answerMonitorReading(context, out, "_PixelValue");
}

// Asked of a module of either kind, unlike the monitor readings, as both can inject.
void getReady(CameraContext& context, void* out, uint32_t, int32_t) {
    const DebugModuleEntry* module = selectedModule(context);
    answer(out, module != nullptr ? readModule(context, *module, "_Inject_ReadyForInjection") : 0);
}

std::string_view sourceName(CameraContext& context, uint32_t) {
    const DebugModuleEntry* module = selectedModule(context);
    return module != nullptr ? textOf(module->name) : kNoText;
}

std::string_view fileText(CameraContext& context, uint32_t) {
    const DebugModuleEntry* module = selectedModule(context);
    if (module == nullptr) return kNoText;
    const int32_t id = moduleParameterId(context, *module, "_DebugFile");
    try {
        // Kept in the camera's text member so that the returned view outlives this call; the next
        // write to that member ends its validity.
        context.camera.text = readDesignText(context, id);
    } catch (int) {
        throw kRuntimeFailure;
    }
    return context.camera.text;
}

void updateOutPixelMaximum(CameraContext& context, uint32_t) {
    int32_t maximum = 0;
    const DebugModuleEntry* module = selectedModule(context);
    if (module != nullptr && module->kind == kInjectMonitor) {
        const int32_t id = moduleParameterId(context, *module, "_PixelValue");
        // An id below 1 counts as a name the lookup did not find, and the maximum stays 0.
        if (id >= 1) {
            if (const ParameterInfoNode* node = findParameterNode(context.runtime.parameterInfo(), id))
                maximum = node->u.integer.maximum;
        }
    }
    // Written in every case, so that a change to a module without a monitor replaces the previous
    // module's maximum with 0.
    writeIntMaximum(context, static_cast<int32_t>(SdkId::FG_DEBUGOUTPIXEL), maximum);
}

}  // namespace veko::handlers::debug
