// Logging dispatcher stand-in: hands out logger ids and levels, records messages, and calls
// back into its client when a test asks it to. With VSIM_LUMIVREL_LEVEL=<n> it hands out n as
// every logger's level and writes the messages at or above n to standard error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lumivrel.h"
#include "lvsim.h"

namespace {

// Registers logging clients, gives out logger ids and levels, and keeps the messages it receives
// so that a test can read them back. A client calls registerClient through the exported descriptor
// and gets getLogger and message in its two slots; its later calls go through those. The lvsim_
// functions steer the answers and trigger the client's callbacks. All of them share one State
// behind stateLock, which is not recursive: code that holds it must not call another function here
// that takes it, nor run a client callback.
struct Record {
    uint64_t id;
    uint32_t level;
    std::string text;
    int32_t value;
    void* extra;
};

// A registered client; instance is the key that unregisterClient looks for, and either callback
// may be null, so each is tested before it is called.
struct Client {
    void* instance = nullptr;
    lumivrel_released_fn released = nullptr;
    lumivrel_set_level_fn setLevel = nullptr;
};

struct State {
    std::map<std::string, uint64_t> ids;
    std::map<uint64_t, std::string> names;  // the name a message's logger was asked for
    std::map<uint64_t, int32_t> thresholds;
    // Counts up by one for each name not seen before: the first gets 1000, the second 1001. A
    // reset starts again at 1000.
    uint64_t nextId = 1000;
    bool leaveLevel = false;
    bool leaveFunctions = false;
    int32_t registrationAction = LVSIM_ON_REGISTER_NOTHING;
    uint64_t registrationId = 0;
    int32_t registrationLevel = 0;
    // Every applet library has its own logging singleton, so several clients may register.
    std::vector<Client> clients;
    size_t getLoggerCalls = 0;
    std::vector<Record> records;
};

constexpr int32_t kDefaultLevel = 7;
constexpr const char* kLevelVariable = "VSIM_LUMIVREL_LEVEL";

// The level named by the environment, read once; none when unset or not a number from 0 to 7.
std::optional<int32_t> shownLevel() {
    // The lambda runs on the first call only, so a change of the variable after that has no
    // effect, and the complaint about a bad value is printed once.
    static const std::optional<int32_t> level = []() -> std::optional<int32_t> {
        const char* text = std::getenv(kLevelVariable);
        if (text == nullptr) return std::nullopt;
        // Accepts exactly one digit: "3" gives 3, while "8", "10" and an empty text fall through
        // to the message. text[1] is read only after text[0] proved to be a digit, so an empty
        // text is not read past its end.
        if (text[0] >= '0' && text[0] <= '0' + kDefaultLevel && text[1] == '\0') return text[0] - '0';
        std::fprintf(stderr, "lumivrel: %s=%s ignored: not a level from 0 to %d\n", kLevelVariable, text,
                     kDefaultLevel);
        return std::nullopt;
    }();
    return level;
}

// Nothing may unwind through the C interface; an allocation failure reports -1.
template <typename F>
int32_t guarded(F&& body) {
    try {
        body();
        return 0;
    } catch (...) {
        return -1;
    }
}

std::mutex stateLock;
State state;

// A null name counts as the empty name. The same name gets the same id until a reset or
// lvsim_mapLogger changes it, and either output pointer may be null.
int32_t getLogger(const char* name, uint64_t* id, int32_t* level) {
    return guarded([&] {
        std::lock_guard<std::mutex> hold(stateLock);
        ++state.getLoggerCalls;
        const std::string key = name != nullptr ? name : "";
        auto it = state.ids.find(key);
        if (it == state.ids.end()) it = state.ids.emplace(key, state.nextId++).first;
        // Written on each request because lvsim_mapLogger can give two names one id; messages then
        // show the name asked for last.
        state.names[it->second] = key;
        if (id != nullptr) *id = it->second;
        if (level != nullptr && !state.leaveLevel) {
            // The level comes from the first source that has one: a threshold set for this id,
            // then the environment's level, then 7.
            const auto threshold = state.thresholds.find(it->second);
            *level = threshold != state.thresholds.end() ? threshold->second : shownLevel().value_or(kDefaultLevel);
        }
    });
}

// Records each message whatever its level; thresholds are only handed out and filter nothing here.
// The text is copied, while extra is kept as the bare pointer.
int32_t message(uint64_t id, uint32_t level, const char* text, int32_t value, void* extra) {
    return guarded([&] {
        std::lock_guard<std::mutex> hold(stateLock);
        state.records.push_back(Record{id, level, text != nullptr ? text : "", value, extra});
        const std::optional<int32_t> shown = shownLevel();
        // With the variable set to 4, levels 4 and up are printed and level 3 is only recorded.
        // The cast is sound because shown lies between 0 and 7.
        if (shown && level >= static_cast<uint32_t>(*shown)) {
            const auto name = state.names.find(id);
            std::fprintf(stderr, "%s level %u: %s\n", name != state.names.end() ? name->second.c_str() : "?", level,
                         state.records.back().text.c_str());
        }
    });
}

// Callbacks run on a copy, without the state lock: a client may call the dispatcher from them.
std::vector<Client> currentClients() {
    std::lock_guard<std::mutex> hold(stateLock);
    return state.clients;
}

// Drops each entry with this instance, so a client registered twice disappears entirely. Returns 0
// even when nothing matched.
int32_t unregisterClient(void* instance) {
    std::lock_guard<std::mutex> hold(stateLock);
    auto& clients = state.clients;
    clients.erase(std::remove_if(clients.begin(), clients.end(),
                                 [instance](const Client& client) { return client.instance == instance; }),
                  clients.end());
    return 0;
}

// Adds the client, fills its slots and copies the planned action under the lock, then runs the
// action after the lock is gone. The slots are filled first, so a callback can already log through
// them.
int32_t registerClient(void* instance, lumivrel_released_fn released, lumivrel_set_level_fn setLevel,
                       lumivrel_get_logger_fn* getLoggerSlot, lumivrel_message_fn* messageSlot) {
    int32_t action = 0;
    uint64_t actionId = 0;
    int32_t actionLevel = 0;
    {
        std::lock_guard<std::mutex> hold(stateLock);
        try {
            state.clients.push_back(Client{instance, released, setLevel});
        } catch (...) {
            return -1;
        }
        if (!state.leaveFunctions) {
            if (getLoggerSlot != nullptr) *getLoggerSlot = &getLogger;
            if (messageSlot != nullptr) *messageSlot = &message;
        }
        action = state.registrationAction;
        actionId = state.registrationId;
        actionLevel = state.registrationLevel;
    }
    if (action == LVSIM_ON_REGISTER_SET_LEVEL && setLevel != nullptr) setLevel(actionId, actionLevel);
    if (action == LVSIM_ON_REGISTER_RELEASE && released != nullptr) {
        // Unregistered before the callback runs, so the client is no longer counted inside
        // released() and a later lvsim_release does not call it a second time.
        unregisterClient(instance);
        released();
    }
    return 0;
}

}  // namespace

extern "C" {

const LoggingDispatcherDescriptor logging_dispatcher_descriptor = {&registerClient, &unregisterClient};

void lvsim_reset(void) {
    std::lock_guard<std::mutex> hold(stateLock);
    // The client list is carried over the reset, since the registered libraries still expect their
    // callbacks afterwards.
    std::vector<Client> clients = std::move(state.clients);
    state = State{};
    state.clients = std::move(clients);
}

void lvsim_mapLogger(const char* name, uint64_t id) {
    guarded([&] {
        std::lock_guard<std::mutex> hold(stateLock);
        // Replaces an id handed out earlier, but a client that already holds the old id keeps
        // using it.
        state.ids[name != nullptr ? name : ""] = id;
        state.names[id] = name != nullptr ? name : "";
    });
}

void lvsim_setThreshold(uint64_t id, int32_t level) {
    guarded([&] {
        std::lock_guard<std::mutex> hold(stateLock);
        state.thresholds[id] = level;
    });
}

void lvsim_leaveLevelUntouched(int32_t on) {
    std::lock_guard<std::mutex> hold(stateLock);
    state.leaveLevel = on != 0;
}

void lvsim_leaveFunctionsEmpty(int32_t on) {
    std::lock_guard<std::mutex> hold(stateLock);
    state.leaveFunctions = on != 0;
}

void lvsim_setRegistrationAction(int32_t action, uint64_t id, int32_t level) {
    std::lock_guard<std::mutex> hold(stateLock);
    state.registrationAction = action;
    state.registrationId = id;
    state.registrationLevel = level;
}

// Stores the level before notifying, so a client that asks getLogger from its callback sees the
// new value. The threshold stays stored even when the result is -1 for no clients.
int32_t lvsim_changeLevel(uint64_t id, int32_t level) {
    lvsim_setThreshold(id, level);
    const std::vector<Client> clients = currentClients();
    if (clients.empty()) return -1;
    for (const Client& client : clients) {
        if (client.setLevel != nullptr) client.setLevel(id, level);
    }
    return 0;
}

int32_t lvsim_release(void) {
    std::vector<Client> clients;
    {
        std::lock_guard<std::mutex> hold(stateLock);
        // Takes the whole list in one step: a client that registers again from its released
        // callback lands in the new list and is not called by this loop.
        clients.swap(state.clients);
    }
    if (clients.empty()) return -1;
    for (const Client& client : clients) {
        if (client.released != nullptr) client.released();
    }
    return 0;
}

int32_t lvsim_clientCount(void) {
    std::lock_guard<std::mutex> hold(stateLock);
    return static_cast<int32_t>(state.clients.size());
}

size_t lvsim_getLoggerCalls(void) {
    std::lock_guard<std::mutex> hold(stateLock);
    return state.getLoggerCalls;
}

size_t lvsim_recordCount(void) {
    std::lock_guard<std::mutex> hold(stateLock);
    return state.records.size();
}

int32_t lvsim_record(size_t index, uint64_t* id, uint32_t* level, char* text, size_t textSize, int32_t* value,
                     void** extra) {
    std::lock_guard<std::mutex> hold(stateLock);
    if (index >= state.records.size()) return -1;
    const Record& record = state.records[index];
    if (id != nullptr) *id = record.id;
    if (level != nullptr) *level = record.level;
    if (value != nullptr) *value = record.value;
    if (extra != nullptr) *extra = record.extra;
    // A null text or a size of 0 skips the copy, which lets a caller ask for the length first; it
    // also keeps textSize - 1 from wrapping around.
    if (text != nullptr && textSize > 0) {
        // For the text "warning" and a size of 4, n is 3: "war" and the terminator are stored, and
        // the function still returns 7.
        const size_t n = record.text.size() < textSize - 1 ? record.text.size() : textSize - 1;
        std::memcpy(text, record.text.data(), n);
        text[n] = '\0';
    }
    return static_cast<int32_t>(record.text.size());
}

void lvsim_clearRecords(void) {
    std::lock_guard<std::mutex> hold(stateLock);
    state.records.clear();
}

}  // extern "C"
