// The exports of the tornel5 stand-in and its control interface. Every export journals
// its call while the journal is on, answers injected failures, and lets no exception out.
// Builds that lack chosen exports (their version scripts make them local) test how the applets
// bind a runtime with missing functions.
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Runtime.h"
#include "vsim/ravena_access.h"

// Carries out the runtime's exports on live handles and lets tests script their answers. An export
// builds a Call, which locks the runtime, finds the handle and takes any injected failure; the
// export then does its work and ends with finish, finishPointer or answer, and the Call's
// destructor writes the journal entry. Parameter access, pass-through queries and configuration
// files each share one helper. The t5sim_ functions change the same Runtime under the same mutex,
// which is not recursive, so nothing may call an export or a t5sim_ function while a Call is
// alive.
#define T5_EXPORT extern "C" __attribute__((visibility("default")))

namespace vsim::t5 {

namespace {
// Second pointer to the instance that runtime() creates, so that releaseRuntime can tell whether
// one exists without creating it.
Runtime* gRuntime = nullptr;
// Has a constant initial value, so it is already in place when the load-time constructor below
// writes it, and no later initialisation overwrites that.
bool gJournalAtLoad = false;

// Read once as the library loads, for hosts that reach the runtime only through an applet.
__attribute__((constructor)) void readJournalSetting() {
    const char* text = std::getenv("VSIM_TORNEL5_JOURNAL");
    if (text == nullptr) return;
    for (const char* on : {"1", "yes", "true", "on"})
        if (strcasecmp(text, on) == 0) gJournalAtLoad = true;
}

Runtime* createRuntime() {
    auto* rt = new Runtime;
    rt->journalOn = gJournalAtLoad;
    return rt;
}
}  // namespace

bool journalAtLoad() { return gJournalAtLoad; }

Runtime& runtime() {
    // A plain pointer, so no static destructor removes the object; releaseRuntime alone deletes
    // it. The first call creates it, and the language makes that safe across threads.
    static Runtime* instance = gRuntime = createRuntime();
    return *instance;
}

// Runs when the library is unmapped, or at exit after the program's own destructors: no call
// can arrive any more, so the state goes, with the handles nobody freed.
__attribute__((destructor)) static void releaseRuntime() {
    if (gRuntime == nullptr) return;
    // Walks a copy, because releaseHandle erases each handle from the set being walked. gRuntime
    // is deleted last, since releaseHandle still uses the runtime.
    const std::set<Handle*> live = gRuntime->handles;
    for (Handle* handle : live) releaseHandle(handle);
    delete gRuntime;
    gRuntime = nullptr;
}

Handle* findHandle(void* fg) {
    // Only compares pointers, so a freed or foreign handle is refused without being read. The
    // caller holds the runtime's mutex, or runs when no other call can.
    auto it = runtime().handles.find(static_cast<Handle*>(fg));
    return it == runtime().handles.end() ? nullptr : *it;
}

// Frees the strings the client never gave back, takes the handle out of the set and deletes it.
// Any pointer to the handle is dead afterwards, including the one inside a running Call.
void releaseHandle(Handle* handle) {
    for (char* text : handle->handedOut) delete[] text;
    Runtime& rt = runtime();
    rt.handles.erase(handle);
    // When the newest handle goes, the highest remaining serial takes its place: with serials 4, 7
    // and 9 alive, freeing 9 makes 7 the latest. Freeing 4 changes nothing.
    if (rt.latest == handle) {
        rt.latest = nullptr;
        for (Handle* live : rt.handles)
            if (rt.latest == nullptr || live->serial > rt.latest->serial) rt.latest = live;
    }
    delete handle;
}

namespace {

// 4194304 entries. Calls past that still work but leave no entry, and the sequence stands still.
constexpr size_t kMaxJournalEntries = 1u << 22;
// DMA indexes run from 0 to 63.
constexpr int32_t kMaxDmaIndex = 63;
// What an export answers when an allocation fails inside it.
constexpr int32_t kOutOfMemory = T5SIM_ERR_VALUE;

// One call in progress: holds the lock, collects the journal entry, records the last error.
// Every export ends its call with an answer (finish, finishPointer or answer); a call left
// without one was ended by an exception, and in these exports only allocations throw.
class Call {
public:
    // The lock is taken before anything else is read and, as a member declared ahead of the entry,
    // is released last, after the destructor has stored the journal entry.
    Call(const char* function, void* fg) : rt_(runtime()), lock_(rt_.mutex) {
        // The switch is read once per call, and the clock is asked only when the entry will be
        // kept.
        entry_.on = rt_.journalOn;
        if (entry_.on) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            entry_.call.timestampNs = static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
        }
        entry_.call.function = function;
        entry_.call.handle = fg;
        entry_.call.port = -1;
        handle_ = findHandle(fg);
        // Counts this call against the failure rules before the handle is checked, so calls with
        // an unknown handle also use up an nth rule.
        hasInjected_ = rt_.callFailures.take(function, &injected_);
    }
    // A journal that cannot grow drops the entry: the call's result stands, and nothing may
    // leave a destructor (it also runs while an exception unwinds the call).
    ~Call() {
        try {
            Runtime& rt = rt_;
            if (!answered_) {
                // The call fails for want of memory; its export answers kOutOfMemory.
                entry_.call.result = kOutOfMemory;
                if (handle_) handle_->lastError = kOutOfMemory;
                else rt.nullHandleError = kOutOfMemory;
            }
            if (!entry_.on || rt.journal.size() >= kMaxJournalEntries) return;
            // The number advances only after the entry is stored, so a dropped entry leaves no gap
            // in the sequence.
            entry_.call.sequence = rt.sequence;
            rt.journal.push_back(std::move(entry_));
            ++rt.sequence;
            // The pointers are set after the move: a short string keeps its characters inside the
            // object, so a pointer taken from entry_ would not match the stored copy.
            JournalEntry& stored = rt.journal.back();
            stored.call.name = stored.name.c_str();
            stored.call.value = stored.value.empty() ? nullptr : stored.value.data();
            stored.call.valueSize = static_cast<uint32_t>(stored.value.size());
        } catch (...) {
        }
    }

    Handle* handle() const { return handle_; }
    JournalEntry& entry() { return entry_; }
    bool injected(int32_t* code) const {
        if (hasInjected_) *code = injected_;
        return hasInjected_;
    }

    // Records the result and the handle's (or the null handle's) last error.
    template <typename T>
    T finish(T result, int32_t error) {
        answer(static_cast<int64_t>(result));
        if (handle_) handle_->lastError = error;
        else rt_.nullHandleError = error;
        return result;
    }
    // For codes that are their own error: -2070 sets the last error to -2070, while 0 or a
    // positive code sets it to 0.
    int32_t finish(int32_t code) { return finish(code, code < 0 ? code : 0); }
    template <typename T>
    T* finishPointer(T* result, int32_t error) {
        answer(result != nullptr);
        if (handle_) handle_->lastError = error;
        else rt_.nullHandleError = error;
        return result;
    }
    // Records the result alone, leaving every last error as it is.
    void answer(int64_t result) {
        entry_.call.result = result;
        answered_ = true;
    }

    // Common opening of an export on a handle: an injected failure or an unknown handle ends it.
    bool failsEarly(int32_t* code) {
        // The injected failure comes first, so it also replaces the invalid-handle answer.
        if (injected(code)) return true;
        if (handle_ == nullptr) {
            *code = T5SIM_ERR_INVALID_HANDLE;
            return true;
        }
        return false;
    }

private:
    Runtime& rt_;
    std::lock_guard<std::mutex> lock_;
    JournalEntry entry_;
    Handle* handle_ = nullptr;
    int32_t injected_ = 0;
    bool hasInjected_ = false;
    bool answered_ = false;
};

// Creates a handle from an open image. The Call is built on the null handle, so the outcome, 0 on
// success included, becomes the null handle's last error, which is where a caller without a handle
// can read it.
[[maybe_unused]] void* initHandle(const char* function, const char* hapName, void* board, void* image, int32_t flags) {
    try {
        Call call(function, nullptr);
        if (hapName) call.entry().recordName(hapName);
        call.entry().call.board = board;
        call.entry().call.image = image;
        call.entry().call.flags = flags;
        Runtime& rt = runtime();
        int32_t code = 0;
        if (call.injected(&code)) return call.finishPointer<void>(nullptr, code);
        if (rt.initFails) return call.finishPointer<void>(nullptr, rt.initError);
        if (hapName == nullptr) return call.finishPointer<void>(nullptr, T5SIM_ERR_INVALID_PARAMETER);
        std::shared_ptr<const DesignImage> design;
        // Takes a share of the design, so the image handle may be closed while this handle lives.
        // The image library's lock is taken inside the runtime's; that library never calls back
        // here, so the order cannot turn around.
        if (!rvsim_shareDesign(image, &design)) return call.finishPointer<void>(nullptr, T5SIM_ERR_NO_IMAGE);
        std::unique_ptr<Handle> handle = createHandle(std::move(design));
        // Seeds are applied in the order they were given, so the last one for a name wins. Names
        // this design lacks are skipped, and a text that does not fit is ignored.
        for (const auto& [name, text] : rt.seeds) {
            const uint32_t known = handle->byName.find(name);
            if (known != TextIndex::kNone) applyText(*handle, known, text);
        }
        for (const auto& [key, value] : rt.runtimeValues) handle->runtimeValues[key] = value;
        handle->serial = rt.nextSerial++;
        // Inserted while the unique_ptr still owns the handle, so a failed insertion frees it.
        // After release() the set holds the only claim, and releaseHandle must end it.
        rt.handles.insert(handle.get());
        Handle* live = handle.release();
        rt.latest = live;
        call.entry().call.handle = live;
        return call.finishPointer<void>(live, 0);
    } catch (...) {
        return nullptr;
    }
}

// Typed and untyped parameter access share this road.
int32_t accessParameter(const char* function, void* fg, int32_t id, void* value, int32_t port, int32_t type,
                        bool write, bool typed) {
    try {
        Call call(function, fg);
        T5SimCall& c = call.entry().call;
        c.id = id;
        c.port = port;
        int32_t code = 0;
        if (call.failsEarly(&code)) return call.finish(code);
        // An untyped call takes the type the design declares for the id. That needs the handle, so
        // it follows the check for an early failure.
        if (!typed) type = declaredType(*call.handle(), id);
        c.type = type;
        code = write ? setValue(*call.handle(), id, value, port, type, call.entry())
                     : getValue(*call.handle(), id, value, port, type, call.entry());
        // A failed read journals no bytes, while a failed write keeps whatever was recorded, which
        // shows what the caller tried to set.
        if (code != 0 && !write) call.entry().value.clear();
        return call.finish(code);
    } catch (...) {
        return kOutOfMemory;
    }
}

// The pass-through exports: injected failure, handle check, then the answer, which may
// report an error through *error.
template <typename T, typename Answer>
T passThrough(const char* function, void* fg, int32_t port, Answer answer) {
    // Finds the configured result under the export's own name, 0 when none is set, and hands it to
    // answer. An error set by answer replaces the result. A configured -2120 is returned as it is
    // and also becomes the last error.
    try {
        Call call(function, fg);
        call.entry().call.port = port;
        int32_t code = 0;
        if (call.failsEarly(&code)) return call.finish(static_cast<T>(code), code);
        auto it = runtime().results.find(function);
        const int64_t configured = it == runtime().results.end() ? 0 : it->second;
        int32_t error = 0;
        const T result = answer(*call.handle(), configured, &error);
        if (error != 0) return call.finish(static_cast<T>(error), error);
        // A negative answer is a failure: its number is what the last error then gives.
        if (result < 0) error = result >= INT32_MIN ? static_cast<int32_t>(result) : T5SIM_ERR_VALUE;
        return call.finish(result, error);
    } catch (...) {
        return static_cast<T>(kOutOfMemory);
    }
}

bool dmaInRange(int32_t dmaIndex) { return dmaIndex >= 0 && dmaIndex <= kMaxDmaIndex; }

// Journals the call and ends with -2130, unless an injected failure or an unknown handle answers
// first. A result configured for these exports has no effect.
int32_t shading(const char* function, void* fg) {
    return passThrough<int32_t>(function, fg, -1, [](Handle&, int64_t, int32_t* error) {
        *error = T5SIM_ERR_NOT_AVAILABLE;
        return int32_t(0);
    });
}

// Writes a whole text; the open does not wait for the reader of a pipe, and fails when none.
bool writeWithoutWaiting(const char* path, const std::string& text) {
    // Truncates at the open, so the earlier content is gone even when a later write fails.
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    const int flags = fcntl(fd, F_GETFL);
    // Back to blocking once the open has succeeded; otherwise a full pipe would make write() fail
    // with EAGAIN and cut the text short.
    bool ok = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        // A signal can interrupt write() before any byte is taken; the same part is then tried
        // again. Short writes advance done and continue from there.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // close() stands first so that it runs even after a failure, and an error it reports counts as
    // a failed save.
    return close(fd) == 0 && ok;
}

bool readRegular(const char* path, std::string& text) {
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before the check of
    // the file type could refuse it.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat status {};
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    char chunk[4096];
    while (ok) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        // 0 is the end of the file and leaves ok true; a negative count has just set it to false.
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

// Saves or loads one name=value line per parameter. The runtime's lock is held during the file
// access, so other exports wait for it.
int32_t configFile(const char* function, void* fg, const char* fileName, bool save) {
    try {
        Call call(function, fg);
        if (fileName) call.entry().recordName(fileName);
        int32_t code = 0;
        if (call.failsEarly(&code)) return call.finish(code);
        if (fileName == nullptr) return call.finish(T5SIM_ERR_INVALID_PARAMETER);
        Handle& h = *call.handle();
        if (save) {
            std::ostringstream out;
            // Writes each parameter in design order, read-only ones included; values[i] belongs to
            // parameters[i].
            for (size_t i = 0; i < h.design.parameters.size(); ++i) {
                const DesignParameter& p = h.design.parameters[i];
                const Value& v = h.values[i];
                out << p.name << '=';
                if (p.valueType == 6) {
                    // Cut at the first line break, because a second line would be taken for
                    // another parameter on loading. Without a break, find gives npos and the whole
                    // text is kept.
                    out << v.text.substr(0, v.text.find('\n'));
                } else if (p.valueType == kArrayType) {
                    for (size_t e = 0; e < v.elements.size(); ++e) out << (e ? "," : "") << v.elements[e];
                } else {
                    out << scalarText(p.valueType, v.bits);
                }
                out << '\n';
            }
            return call.finish(writeWithoutWaiting(fileName, out.str()) ? 0 : T5SIM_ERR_FILE);
        }
        // Only a regular file is read: a pipe without a writer would hold the call.
        std::string text;
        if (!readRegular(fileName, text)) return call.finish(T5SIM_ERR_FILE);
        std::istringstream in(text);
        std::string line;
        // Lines take effect one by one: when a line fails, the values from the lines before it
        // stay set and the rest is not read.
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Splits at the first '=', so "path=a=b" sets path to "a=b". A line without one, a
            // blank line included, ends the load with -2070.
            const size_t eq = line.find('=');
            const uint32_t known =
                eq == std::string::npos ? TextIndex::kNone : h.byName.find(std::string_view(line).substr(0, eq));
            if (known == TextIndex::kNone) return call.finish(T5SIM_ERR_INVALID_PARAMETER);
            // A saved file also lists read-only parameters; skipping them lets that same file be
            // loaded again.
            if (h.design.parameters[known].access == Access::ReadOnly) continue;
            if (int32_t rc = applyText(h, known, std::string_view(line).substr(eq + 1))) return call.finish(rc);
        }
        return call.finish(0);
    } catch (...) {
        return kOutOfMemory;
    }
}

}  // namespace
}  // namespace vsim::t5

using namespace vsim::t5;

T5_EXPORT void* Fg_InitHandleSlaveAware(const char* hapName, void* boardHandle, void* designImage, int32_t flags) {
    return initHandle("Fg_InitHandleSlaveAware", hapName, boardHandle, designImage, flags);
}

T5_EXPORT void* Fg_InitHandle(const char* hapName, void* boardHandle, void* designImage) {
    return initHandle("Fg_InitHandle", hapName, boardHandle, designImage, 0);
}

T5_EXPORT int32_t Fg_getLastErrorNumber(void* fg) {
    try {
        Call call("Fg_getLastErrorNumber", fg);
        // The null handle has an error slot of its own, which holds the outcome of the init calls.
        // A handle that is not live answers -2001.
        int32_t result = fg == nullptr       ? runtime().nullHandleError
                         : call.handle()     ? call.handle()->lastError
                                             : T5SIM_ERR_INVALID_HANDLE;
        // Overwrites the result only when a failure is injected. The call ends with answer, not
        // finish, so that asking for the last error does not replace it.
        call.injected(&result);
        call.answer(result);
        return result;
    } catch (...) {
        return kOutOfMemory;
    }
}

T5_EXPORT int32_t Fg_getParameterIdByName(void* fg, const char* name) {
    try {
        Call call("Fg_getParameterIdByName", fg);
        if (name) call.entry().recordName(name);
        int32_t code = 0;
        if (call.failsEarly(&code)) return call.finish(code);
        if (name == nullptr) return call.finish(T5SIM_ERR_INVALID_PARAMETER);
        int32_t id = 0;
        // An override wins over the design and also works for names the design lacks. Without
        // either, the id stays 0.
        auto override = runtime().nameOverrides.find(name);
        const uint32_t known = call.handle()->byName.find(name);
        if (override != runtime().nameOverrides.end()) id = override->second;
        else if (known != vsim::TextIndex::kNone) id = call.handle()->design.parameters[known].id;
        call.entry().call.id = id;
        // The id is returned even when it is not positive: an override of -5 returns -5, and the
        // last error becomes -2070.
        return call.finish(id, id > 0 ? 0 : T5SIM_ERR_INVALID_PARAMETER);
    } catch (...) {
        return kOutOfMemory;
    }
}

T5_EXPORT int32_t Fg_setParameterWithType(void* fg, int32_t id, const void* value, uint32_t port, int32_t type) {
    // The cast lets reads and writes share one signature. A port above 2147483647 turns negative
    // here, so 4294967295 arrives and is journaled as -1.
    return accessParameter("Fg_setParameterWithType", fg, id, const_cast<void*>(value), static_cast<int32_t>(port), type,
                           true, true);
}

T5_EXPORT int32_t Fg_getParameterWithType(void* fg, int32_t id, void* value, uint32_t port, int32_t type) {
    return accessParameter("Fg_getParameterWithType", fg, id, value, static_cast<int32_t>(port), type, false, true);
}

T5_EXPORT int32_t Fg_setParameter(void* fg, int32_t id, const void* value, uint32_t port) {
    return accessParameter("Fg_setParameter", fg, id, const_cast<void*>(value), static_cast<int32_t>(port), 0, true,
                           false);
}

T5_EXPORT int32_t Fg_getParameter(void* fg, int32_t id, void* value, uint32_t port) {
    return accessParameter("Fg_getParameter", fg, id, value, static_cast<int32_t>(port), 0, false, false);
}

T5_EXPORT int32_t Fg_freeParameterStringWithType(void* fg, int32_t id, void* value, uint32_t port, int32_t type) {
    try {
        Call call("Fg_freeParameterStringWithType", fg);
        T5SimCall& c = call.entry().call;
        c.id = id;
        c.port = static_cast<int32_t>(port);
        c.type = type;
        int32_t code = 0;
        if (call.failsEarly(&code)) return call.finish(code);
        if (type != FG_VALUE_TYPE_HANDED_OUT_STRING) return call.finish(T5SIM_ERR_INVALID_TYPE);
        auto& handedOut = call.handle()->handedOut;
        auto it = handedOut.find(static_cast<char*>(value));
        // Only a pointer still listed in handedOut is freed. The entry is erased with it, so
        // giving the same string back twice answers -2070 the second time.
        if (it == handedOut.end()) return call.finish(T5SIM_ERR_INVALID_PARAMETER);
        delete[] *it;
        handedOut.erase(it);
        return call.finish(0);
    } catch (...) {
        return kOutOfMemory;
    }
}

T5_EXPORT ParameterInfoNode* Fg_getParameterInfo(void* fg, int32_t port) {
    try {
        Call call("Fg_getParameterInfo", fg);
        call.entry().call.port = port;
        int32_t code = 0;
        if (call.failsEarly(&code)) return call.finishPointer<ParameterInfoNode>(nullptr, code);
        // Port 0 is the only one with a tree; another port gives null and -2070.
        if (port != 0) return call.finishPointer<ParameterInfoNode>(nullptr, T5SIM_ERR_INVALID_PARAMETER);
        return call.finishPointer(buildInfoTree(*call.handle(), port), 0);
    } catch (...) {
        return nullptr;
    }
}

T5_EXPORT int32_t Fg_saveConfig(void* fg, const char* fileName) { return configFile("Fg_saveConfig", fg, fileName, true); }

T5_EXPORT int32_t Fg_loadConfig(void* fg, const char* fileName) {
    return configFile("Fg_loadConfig", fg, fileName, false);
}

T5_EXPORT int32_t Fg_getAppletId(void* fg, void*) {
    return passThrough<int32_t>("Fg_getAppletId", fg, -1,
                                [](Handle&, int64_t configured, int32_t*) { return static_cast<int32_t>(configured); });
}

T5_EXPORT int64_t Fg_getStatusEx(void* fg, int32_t, uint64_t, int32_t dmaIndex, uint64_t) {
    // The DMA index is journaled but not checked, unlike in the acquire and picture-number calls.
    return passThrough<int64_t>("Fg_getStatusEx", fg, dmaIndex,
                                [](Handle&, int64_t configured, int32_t*) { return configured; });
}

namespace {

// Marks the channel as acquiring and returns the configured result. Both start exports share the
// handle's acquiring set, but each has a configured result under its own name.
int32_t acquire(const char* function, void* fg, int32_t dmaIndex) {
    return passThrough<int32_t>(function, fg, dmaIndex, [dmaIndex](Handle& h, int64_t configured, int32_t* error) {
        if (!dmaInRange(dmaIndex)) *error = T5SIM_ERR_INVALID_PARAMETER;
        else if (configured >= 0) h.acquiring.insert(dmaIndex);  // a failed start acquires nothing
        return static_cast<int32_t>(configured);
    });
}

int32_t stopAcquire(const char* function, void* fg, int32_t dmaIndex) {
    return passThrough<int32_t>(function, fg, dmaIndex, [dmaIndex](Handle& h, int64_t configured, int32_t* error) {
        if (!dmaInRange(dmaIndex)) *error = T5SIM_ERR_INVALID_PARAMETER;
        else if (h.acquiring.erase(dmaIndex) == 0) *error = T5SIM_ERR_NOT_ACQUIRING;
        return static_cast<int32_t>(configured);
    });
}

}  // namespace

T5_EXPORT int32_t Fg_AcquireEx(void* fg, int32_t dmaIndex, uint64_t, int32_t, uint64_t) {
    return acquire("Fg_AcquireEx", fg, dmaIndex);
}

T5_EXPORT int32_t Fg_stopAcquireEx(void* fg, int32_t dmaIndex, uint64_t, int32_t) {
    return stopAcquire("Fg_stopAcquireEx", fg, dmaIndex);
}

T5_EXPORT int32_t Fg_Acquire(void* fg, uint32_t dmaIndex, int64_t) {
    // An index above 2147483647 becomes negative in the cast and is then refused by the range
    // check.
    return acquire("Fg_Acquire", fg, static_cast<int32_t>(dmaIndex));
}

T5_EXPORT int32_t Fg_stopAcquire(void* fg, uint32_t dmaIndex) {
    return stopAcquire("Fg_stopAcquire", fg, static_cast<int32_t>(dmaIndex));
}

T5_EXPORT int64_t Fg_getLastPicNumberEx(void* fg, int32_t dmaIndex, uint64_t) {
    return passThrough<int64_t>("Fg_getLastPicNumberEx", fg, dmaIndex,
                                [dmaIndex](Handle&, int64_t configured, int32_t* error) {
                                    if (!dmaInRange(dmaIndex)) *error = T5SIM_ERR_INVALID_PARAMETER;
                                    return configured;
                                });
}

// Waits for nothing: the configured last picture number either reaches the one asked for or
// the wait times out at once.
T5_EXPORT int64_t Fg_getLastPicNumberBlockingEx(void* fg, uint64_t picNumber, int32_t dmaIndex, int32_t, uint64_t) {
    return passThrough<int64_t>(
        "Fg_getLastPicNumberBlockingEx", fg, dmaIndex, [dmaIndex, picNumber](Handle&, int64_t, int32_t* error) {
            // Reads the result set for the non-blocking export, so one t5sim_setResult serves
            // both; a result set under the blocking name is not used.
            auto it = runtime().results.find("Fg_getLastPicNumberEx");
            const int64_t last = it == runtime().results.end() ? 0 : it->second;
            if (!dmaInRange(dmaIndex)) *error = T5SIM_ERR_INVALID_PARAMETER;
            else if (last < 0 || static_cast<uint64_t>(last) < picNumber) *error = T5SIM_ERR_TIMEOUT;
            return last;
        });
}

T5_EXPORT int32_t Fg_FreeGrabber(void* fg) {
    try {
        Call call("Fg_FreeGrabber", fg);
        int32_t code = 0;
        if (call.failsEarly(&code)) return call.finish(code);
        // Deletes the handle the Call still points to. From here only answer may be used, since
        // finish would write the last error into freed memory.
        releaseHandle(call.handle());
        call.answer(0);
        return 0;
    } catch (...) {
        return kOutOfMemory;
    }
}

T5_EXPORT void* Fg_AllocShading(void* fg, int32_t, int32_t) {
    try {
        Call call("Fg_AllocShading", fg);
        int32_t code = 0;
        if (call.failsEarly(&code)) return call.finishPointer<void>(nullptr, code);
        return call.finishPointer<void>(nullptr, T5SIM_ERR_NOT_AVAILABLE);
    } catch (...) {
        return nullptr;
    }
}

T5_EXPORT int32_t Fg_FreeShading(void* fg, void*) { return shading("Fg_FreeShading", fg); }
T5_EXPORT int32_t Shad_GetMaxLine(void* fg, void*) { return shading("Shad_GetMaxLine", fg); }
T5_EXPORT int32_t Shad_SetSubValueLine(void* fg, void*, int32_t, int32_t, float) {
    return shading("Shad_SetSubValueLine", fg);
}
T5_EXPORT int32_t Shad_SetMultValueLine(void* fg, void*, int32_t, int32_t, float) {
    return shading("Shad_SetMultValueLine", fg);
}
T5_EXPORT int32_t Shad_SetFixedPatternNoiseLine(void* fg, void*, int32_t, int32_t, int32_t) {
    return shading("Shad_SetFixedPatternNoiseLine", fg);
}
T5_EXPORT int32_t Shad_GetAccess(void* fg, void*, int32_t) { return shading("Shad_GetAccess", fg); }
T5_EXPORT int32_t Shad_FreeAccess(void* fg, void*) { return shading("Shad_FreeAccess", fg); }
T5_EXPORT int32_t Shad_WriteActLine(void* fg, void*, int32_t) { return shading("Shad_WriteActLine", fg); }

// Control interface.

T5_EXPORT void t5sim_reset(void) {
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    rt.journal.clear();
    rt.sequence = 0;
    rt.journalOn = journalAtLoad();
    rt.callFailures.clear();
    rt.parameterFailures.clear();
    rt.initFails = false;
    rt.initError = 0;
    rt.nullHandleError = 0;
    rt.nameOverrides.clear();
    rt.seeds.clear();
    rt.runtimeValues.clear();
    rt.results.clear();
}

T5_EXPORT void t5sim_setJournal(int32_t on) {
    std::lock_guard lock(runtime().mutex);
    runtime().journalOn = on != 0;
}

T5_EXPORT void t5sim_clearJournal(void) {
    std::lock_guard lock(runtime().mutex);
    runtime().journal.clear();
    runtime().sequence = 0;
}

T5_EXPORT uint32_t t5sim_journalSize(void) {
    std::lock_guard lock(runtime().mutex);
    return static_cast<uint32_t>(runtime().journal.size());
}

T5_EXPORT int32_t t5sim_journalEntry(uint32_t index, T5SimCall* entry) {
    std::lock_guard lock(runtime().mutex);
    if (entry == nullptr || index >= runtime().journal.size()) return -1;
    *entry = runtime().journal[index].call;
    return 0;
}

T5_EXPORT void t5sim_failCall(const char* function, uint32_t nth, int32_t code) {
    // A null name is ignored. The function has no result, so a rule that cannot be stored for want
    // of memory is dropped silently.
    if (function == nullptr) return;
    try {
        std::lock_guard lock(runtime().mutex);
        runtime().callFailures.add(function, nth, code);
    } catch (...) {
    }
}

T5_EXPORT void t5sim_failParameter(const char* name, int32_t code) {
    if (name == nullptr) return;
    try {
        std::lock_guard lock(runtime().mutex);
        // Direction 0 stands for all directions here. Removing comes first for a non-zero code
        // too, so the new rule replaces the earlier ones and does not add to them.
        runtime().parameterFailures.remove(name, 0);
        if (code != 0) runtime().parameterFailures.add(name, T5SIM_ACCESS_SET_AND_GET, 0, code);
    } catch (...) {
    }
}

T5_EXPORT int32_t t5sim_failParameterAccess(const char* name, int32_t direction, uint32_t nth, int32_t code) {
    // The directions are 1, 2 and 3, so the range check refuses 0, which remove would otherwise
    // take as all directions.
    if (name == nullptr || direction < T5SIM_ACCESS_SET || direction > T5SIM_ACCESS_SET_AND_GET)
        return T5SIM_ERR_INVALID_PARAMETER;
    try {
        std::lock_guard lock(runtime().mutex);
        if (code == 0) runtime().parameterFailures.remove(name, direction);
        else runtime().parameterFailures.add(name, direction, nth, code);
        return 0;
    } catch (...) {
        return kOutOfMemory;
    }
}

T5_EXPORT void t5sim_failInit(int32_t enabled, int32_t lastError) {
    std::lock_guard lock(runtime().mutex);
    // Stays in force for each later init call until it is switched off or reset; unlike a
    // t5sim_failCall rule it is not counted.
    runtime().initFails = enabled != 0;
    runtime().initError = lastError;
}

T5_EXPORT void t5sim_resolveName(const char* name, int32_t id) {
    if (name == nullptr) return;
    try {
        std::lock_guard lock(runtime().mutex);
        runtime().nameOverrides[name] = id;
    } catch (...) {
    }
}

T5_EXPORT int32_t t5sim_seedValue(const char* name, const char* text) {
    if (name == nullptr || text == nullptr) return T5SIM_ERR_INVALID_PARAMETER;
    try {
        std::lock_guard lock(runtime().mutex);
        Runtime& rt = runtime();
        int32_t result = 0;
        // Tries all live handles even after one has refused, and reports -2070 if at least one
        // did. With no live handle the result is 0, whatever the name.
        for (Handle* h : rt.handles) {
            const uint32_t known = h->byName.find(name);
            if (known == vsim::TextIndex::kNone || applyText(*h, known, text) != 0) result = T5SIM_ERR_INVALID_PARAMETER;
        }
        // Kept even when a live handle refused it, since a handle created later may come from a
        // design that has the name.
        rt.seeds.emplace_back(name, text);
        return result;
    } catch (...) {
        return kOutOfMemory;
    }
}

T5_EXPORT void t5sim_setRuntimeValue(int32_t id, int32_t port, int64_t value) {
    try {
        std::lock_guard lock(runtime().mutex);
        // Stored twice: in the runtime for handles created later, and in each live handle, which
        // answers from its own copy.
        runtime().runtimeValues[{id, port}] = value;
        for (Handle* h : runtime().handles) h->runtimeValues[{id, port}] = value;
    } catch (...) {
    }
}

T5_EXPORT void t5sim_setResult(const char* function, int64_t result) {
    if (function == nullptr) return;
    try {
        std::lock_guard lock(runtime().mutex);
        // Replaces the earlier result for the name. It is not used up by a call and holds until
        // the next change or t5sim_reset.
        runtime().results[function] = result;
    } catch (...) {
    }
}

T5_EXPORT void* t5sim_latestHandle(void) {
    std::lock_guard lock(runtime().mutex);
    return runtime().latest;
}

T5_EXPORT int32_t t5sim_handleCount(void) {
    std::lock_guard lock(runtime().mutex);
    return static_cast<int32_t>(runtime().handles.size());
}
