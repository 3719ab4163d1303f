// A port section's load:
//
//   prepare  each key's cell and its value before the load; the row's load step and check
//            judge the file's value
//   store    the values that hold into the cells of the keys pass 1 reads
//   set      the setters in file order with the file's values while every declared bound
//            holds its loosest value; a setter that refused once more; then the bounds, each
//            with the value it holds for the load (a refused one its value before the load)
//   judge    a stored-only key: would its own setter take it in the loaded state (its range
//            counts where the key that applies it makes it act: a select mode, a table type);
//            where it does not act it keeps the file's value, whatever the applying setter
//            left in its cell
//   settle   every refusal gets its value before the load back, in the cell and on the board:
//            while that changes a cell or a refused setter had moved the board, or while fewer
//            values before the load stay off the board than after the round before, set again
//            from the cells and judge again; a value refused in a round is tried once more after
//            the others refused in it are back. A bound refused as set last is pinned: the keys
//            it bounds then meet its value and are refused where they do not fit it
//   answer   every refusal said at level 2; a failed runtime access that still stood fails
//            the load
//
// A step that meets a failed runtime access, a read as well as a write, is tried again at once
// (kTries in all); only one that keeps failing counts, and then never as a refusal of the value.
// The bounds, the stored-only keys and who applies them come from the rows' load
// declarations (handlers::LoadHook), resolved once per object by configurationKeys().
#include "dispatch/ConfigurationFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "handlers/ParameterProcedure.h"
#include "handlers/SdkParameterCache.h"
#include "logging/Logger.h"
#include "services/ConfigFileParser.h"
#include "veko/fg_value_record.h"

namespace veko::dispatch {
namespace {

using handlers::CameraContext;
using handlers::ParameterRow;
using handlers::SetValue;
using handlers::ValueForm;
using parameters::SdkId;

constexpr bool reads(uint8_t config) { return (config & (keypass::Pass1 | keypass::Pass2)) != 0; }

// The longest text a file carries: as long as the design's own texts can be.
constexpr size_t kTextLimit = size_t{1} << 20;

// What a text line can carry, as the record header says it to the readers of the level-2 lines.
bool writableText(std::string_view text) {
    static_assert(kTextLimit == record::kFileTextLimit, "the load reads what a save may write");
    return record::fileCarries(text);
}

// A value of the file for one key, in the row's form; `code` is 0 when the text is the
// key's number entirely, else the refusal of the first pass.
struct FileValue {
    SetValue value;
    std::string_view text;  // in the file read
    std::string ownText;    // a text row's value, ended by a NUL for its setter
    int32_t code = 0;
};

// A negative number fits an integer key only where the row's own check admits one; the
// sizes, offsets and counts without a check are unsigned.
bool takesNegative(const ParameterRow& row) {
    switch (row.check) {
        case handlers::Check::Range: return row.minimum < 0;
        case handlers::Check::Allowed: return true;  // the allowed rows decide
        default: return false;
    }
}

// The value of the section's first line of each key, by key position; a key without a line
// stays empty. One walk of the section: a line in file order costs one comparison.
void findValues(Fg_ConfigFileParser& parser, const ConfigurationKeys& keys, int32_t port,
                std::vector<std::optional<std::string_view>>& values) {
    values.assign(keys.inFileOrder.size(), std::nullopt);
    size_t expected = 0;
    parser.forEachKeyLine(Fg_ConfigFileParser::portSectionName(port), [&](const Fg_ConfigFileParser::KeyLine& line) {
        const size_t at = keys.position(line.key, expected);
        if (at == std::string_view::npos) return;
        expected = at + 1;
        if (!values[at]) values[at] = line.value;
    });
}

// False when the key is missing, longer than any text the load takes, or (for a number)
// says "Error": such a file is refused. A value that is not entirely a number is read with
// a code instead.
bool readValue(std::optional<std::string_view> found, const handlers::TableEntry& entry, FileValue& read) {
    read = FileValue{};
    if (!found || found->size() > kTextLimit) return false;
    read.text = *found;
    switch (entry.row->form) {
        case ValueForm::Double:
            read.value.type = FG_VALUE_TYPE_DOUBLE;
            if (read.text.find("Error") != std::string_view::npos) return false;
            if (Fg_ConfigFileParser::wholeDouble(read.text, &read.value.real) != 0) read.code = FG_ERR_VALUE;
            return true;
        case ValueForm::Text:
            read.value.type = FG_VALUE_TYPE_STRING;
            // An empty text is written as its two quotes, which the line reader takes for ";".
            if (read.text == ";") read.text = {};
            read.ownText = read.text;
            return true;
        default:
            read.value.type = FG_VALUE_TYPE_INT32;
            if (read.text.find("Error") != std::string_view::npos) return false;
            if (Fg_ConfigFileParser::wholeInt32(read.text, takesNegative(*entry.row), &read.value.integer) != 0)
                read.code = FG_ERR_VALUE;
            return true;
    }
}

void logLine(tools::logging::Logger* logger, const char* what, const handlers::TableEntry& entry, int32_t port) {
    if (logger == nullptr || !logger->isEnabled(4)) return;
    tools::logging::logMessage(logger, 4,
                               std::string("configuration load: ") + what + " " + entry.name + " of port " +
                                   std::to_string(port));
}

// A key the file lacks (or cannot be read) refuses the whole file: said at level 2.
bool refuseMissingKey(tools::logging::Logger* logger, const handlers::TableEntry& entry, int32_t port) {
    if (logger != nullptr && logger->isEnabled(2))
        tools::logging::logMessage(logger, 2, std::string("configuration file refused: no readable key '") +
                                                  entry.name + "' for port " + std::to_string(port));
    return false;
}

// The level-2 lines about one value, written by the record header's formatter so that a
// host reads them back with its parser.
constexpr uint32_t kRefusalLevel = 2;
void logRecord(tools::logging::Logger* logger, const record::ValueRecord& said) {
    if (logger == nullptr || !logger->isEnabled(kRefusalLevel)) return;
    tools::logging::logMessage(logger, kRefusalLevel, record::format(said));
}

// A value the load did not apply: key, section, the file's value, code, and whether the value
// before the load is whole again or the setter's writes before its failing one stay.
void logRefusal(tools::logging::Logger* logger, const handlers::TableEntry& entry, int32_t port,
                std::string_view text, int32_t code, bool apart) {
    if (logger == nullptr || !logger->isEnabled(kRefusalLevel)) return;
    logRecord(logger, {record::Kind::Refused, entry.name, port, std::string(text), code, apart});
}

// A setting that did not reach the board because the runtime kept failing.
void logUnreached(tools::logging::Logger* logger, const handlers::TableEntry& entry, int32_t port,
                  int32_t runtimeCode) {
    if (logger == nullptr || !logger->isEnabled(kRefusalLevel)) return;
    logRecord(logger, {record::Kind::Unreached, entry.name, port, {}, runtimeCode, false});
}

// A board-wide value of a section that a later section's value replaced.
[[maybe_unused]] void logOverridden(tools::logging::Logger* logger, const handlers::TableEntry& entry, int32_t port,
                                    std::string_view fileText) {
    if (logger == nullptr || !logger->isEnabled(kRefusalLevel)) return;
    logRecord(logger, {record::Kind::Overridden, entry.name, port, std::string(fileText), 0, false});
}

const handlers::LoadHook* hookOf(const ConfigurationKey& key) { return key.entry->row->load; }

// A step of a load that met a failed runtime access is tried again at once, this often in all:
// a passing failure (two in a row among them) heals.
constexpr int kTries = 3;

// Runs `attempt` (a code, 0 when it took the value) until it meets no failed runtime access or
// has been tried kTries times. `runtimeCode` is the runtime's answer when the last try still met
// one; such a try is a refusal even where the failure was not passed on.
template <typename Attempt>
int32_t tried(const AppletContext& runtime, int32_t& runtimeCode, Attempt&& attempt) {
    for (int attemptNumber = 1;; ++attemptNumber) {
        const uint64_t mark = runtime.failureMark();
        const int32_t code = attempt();
        runtimeCode = runtime.failedSince(mark);
        if (runtimeCode == 0) return code;
        if (attemptNumber == kTries) return code != 0 ? code : runtimeCode;
    }
}

// One key of a port while the port loads.
struct LoadedKey {
    const ConfigurationKey* key = nullptr;
    FileValue read;
    void* cell = nullptr;        // the key's cell, when it has one
    handlers::SavedCell before;  // what the cell held before the load
    handlers::SavedCell held;    // what it holds for the load: the file's value, or `before` once refused
    int32_t code = 0;            // the refusal in force, 0 while the file's value holds
    int32_t runtimeCode = 0;     // a failed runtime access that still stood after its tries
    bool restored = false;       // `before` is back in the cell
    bool moved = false;          // its setter ran with the file's value or was refused: the board moved
    bool pinned = false;         // a bound refused as set last: keeps its value while the others run
    bool apart = false;          // the last run of its setter failed on the runtime part way
    bool lastRefused = false;    // the last run of its setter was refused
    bool sameAsBefore = false;   // the file's value is the one its cell held before the load

    bool holds() const { return code == 0; }
    bool setter() const { return (key->config & keypass::Pass2) != 0; }
    // A declared bound is set after the keys it bounds, which meanwhile see it loosest unless
    // it is pinned: then they are judged against its value, and refused where they do not fit.
    bool setLast() const { return key->bound && cell != nullptr; }
};

// A number as its cell keeps it.
handlers::SavedCell savedNumber(const CellInfo& info, const SetValue& value) {
    handlers::SavedCell saved;
    if (info.storage == CellStorage::Double) std::memcpy(&saved.bits, &value.real, sizeof(double));
    else saved.bits = static_cast<uint32_t>(value.integer);
    return saved;
}

const CellInfo& infoOf(const LoadedKey& loaded) { return cellInfo(loaded.key->entry->row->cell); }

// One port's load, as drawn at the top of this file.
class PortLoad {
public:
    PortLoad(CameraContext& context, std::span<LoadedKey> keys, tools::logging::Logger* logger)
        : context_(context), keys_(keys), logger_(logger), port_(context.camera.index) {}

    // True unless a runtime failure still stood at the end.
    bool run() {
        for (LoadedKey& loaded : keys_) prepare(loaded);
        for (LoadedKey& loaded : keys_) store(loaded);
        setFromFile();
        judgeStoredKeys();
        // A round runs while it has a refusal to put back, or while the values before the load
        // that did not go back on the board become fewer: a setter that checks a partner on the
        // board may take its value only once the partner's is back.
        size_t stuck = keys_.size() + 1;
        for (size_t round = 0; round <= keys_.size(); ++round) {
            const bool restored = restoreRefused();
            const size_t nowStuck = notBack();
            if (!restored && (nowStuck == 0 || nowStuck >= stuck)) break;
            stuck = nowStuck;
            setFromCells();
            judgeStoredKeys();
        }
        return answer();
    }

private:
    // prepare: the cell and its value before the load; the row's load step and its check
    // judge the file's value.
    void prepare(LoadedKey& loaded) {
        const handlers::TableEntry& entry = *loaded.key->entry;
        if (entry.row->cell != Cell::None && cellInfo(entry.row->cell).storage != CellStorage::Lut)
            loaded.cell = cellAddress(context_.camera.cache, entry.row->cell, entry.index);
        if (loaded.cell != nullptr) handlers::saveCell(infoOf(loaded), loaded.cell, loaded.before);
        loaded.held = loaded.before;
        int32_t& code = loaded.read.code;
        const handlers::LoadHook* hook = entry.row->load;
        if (code == 0 && hook != nullptr && hook->accept != nullptr) {
            int32_t runtimeCode = 0;
            code = tried(context_.runtime, runtimeCode,
                         [&] { return hook->accept(context_, loaded.read.value) ? 0 : int32_t{FG_ERR_VALUE}; });
            loaded.runtimeCode = runtimeCode;
        }
        if (code == 0 && loaded.cell != nullptr) {
            const CellInfo& info = infoOf(loaded);
            loaded.sameAsBefore = info.storage == CellStorage::Text
                                      ? loaded.read.ownText == loaded.before.text
                                      : savedNumber(info, loaded.read.value).bits == loaded.before.bits;
        }
        // A stored-only key is checked where it acts (judge); elsewhere it is a value kept,
        // which its setter may have left outside the range a caller sets (a frame rate in
        // effect below the floor).
        if (code == 0 && loaded.key->applier < 0) code = handlers::validate(context_, *entry.row, loaded.read.value);
        else if (code == 0 && entry.row->form == ValueForm::Double && !std::isfinite(loaded.read.value.real))
            code = FG_ERR_VALUE;
        loaded.code = code;
    }

    // store: pass 1 puts the file's value into the cell of every key it reads that holds.
    void store(LoadedKey& loaded) {
        if ((loaded.key->config & keypass::Pass1) == 0) return;
        if (loaded.cell == nullptr || !loaded.holds()) {
            logLine(logger_, "kept the cached value of", *loaded.key->entry, port_);
            return;
        }
        const CellInfo& info = infoOf(loaded);
        if (info.storage == CellStorage::Text) loaded.held.text = loaded.read.ownText;
        else loaded.held = savedNumber(info, loaded.read.value);
        handlers::restoreCell(info, loaded.cell, loaded.held);
    }

    // set: the setters in file order with the file's values, the bounds held loosest; a
    // setter that refused is tried once more when the others are in; the bounds last.
    void setFromFile() { setRound(false); }

    // settle: the setters again from their cells, as in set, after a cell got its value before
    // the load. A value refused now is tried once more as in set, after every value refused in
    // this round is back to its value before the load: the value that does not fit stays
    // refused, the values it blocked are taken.
    void setFromCells() { setRound(true); }

    void setRound(bool fromCells) {
        liftBounds();
        std::vector<LoadedKey*> refused;
        for (LoadedKey& loaded : keys_) {
            if (!loaded.setter() || loaded.setLast()) continue;
            const bool held = loaded.holds();
            if (!fromCells) {
                if (held && !set(loaded, loaded.read.value)) refused.push_back(&loaded);
                continue;
            }
            if (!runsFromCell(loaded)) continue;
            handlers::SavedCell text;  // a text is handed over as a copy, not from the cell it replaces
            SetValue value = handlers::cellValue(infoOf(loaded), loaded.cell);
            if (infoOf(loaded).storage == CellStorage::Text) {
                handlers::saveCell(infoOf(loaded), loaded.cell, text);
                value.text = text.text.c_str();
            }
            if (!set(loaded, value) && held) refused.push_back(&loaded);
        }
        if (fromCells)
            for (LoadedKey* loaded : refused) handlers::restoreCell(infoOf(*loaded), loaded->cell, loaded->before);
        for (LoadedKey* loaded : refused) {
            loaded->code = 0;  // a runtime failure it met stays on record unless this try takes the value
            if (!set(*loaded, loaded->read.value)) logLine(logger_, "the setter refused", *loaded->key->entry, port_);
        }
        setBounds();
    }

    // The bounds not pinned keep their loosest value while the other setters run: a refused one
    // too, so that its value before the load is set after the keys as a caller's sets reached it.
    void liftBounds() {
        for (LoadedKey& loaded : keys_)
            if (lifted(loaded))
                handlers::restoreCell(infoOf(loaded), loaded.cell,
                                      savedNumber(infoOf(loaded), hookOf(*loaded.key)->loosest(context_)));
    }

    // A bound is held loosest unless it, or a bound of its own, is pinned: a loosest value
    // need not fit another bound's value that is not loosest.
    bool lifted(const LoadedKey& loaded) const {
        if (!loaded.setLast() || loaded.pinned) return false;
        for (int16_t bound : loaded.key->boundReads)
            if (!lifted(keys_[static_cast<size_t>(bound)])) return false;
        return true;
    }

    // The bounds with the values they hold for the load, each after the bounds it bounds.
    void setBounds() {
        uint8_t last = 0;
        for (const LoadedKey& loaded : keys_) last = std::max(last, loaded.key->boundRank);
        for (uint8_t rank = 0; rank <= last; ++rank)
            for (LoadedKey& loaded : keys_) {
                if (!loaded.setLast() || loaded.key->boundRank != rank) continue;
                handlers::restoreCell(infoOf(loaded), loaded.cell, loaded.held);
                set(loaded, handlers::cellValue(infoOf(loaded), loaded.cell));
            }
    }

    // Runs the key's setter; a refusal of a value that held becomes the key's.
    bool set(LoadedKey& loaded, const SetValue& value) {
        int32_t runtimeCode = 0;
        const int32_t code = runSetter(loaded, value, runtimeCode);
        loaded.moved |= code != 0 || loaded.holds();
        loaded.apart = code != 0 && runtimeCode != 0;
        loaded.lastRefused = code != 0;
        applyStoredKeys(loaded);
        if (code == 0) return true;
        if (runtimeCode != 0) loaded.runtimeCode = runtimeCode;
        // A bound refused as set last is pinned: the keys it bounds are judged against it next.
        if (loaded.setLast()) loaded.pinned = true;
        // Run from its value before the load and refused again, a setter leaves the keys it
        // applies unapplied: they get their values before the load too.
        if (!loaded.holds()) {
            for (LoadedKey& stored : keys_)
                if (stored.key->applier == loaded.key->readIndex && stored.holds()) stored.code = code;
            return false;
        }
        loaded.code = code;
        return false;
    }

    int32_t runSetter(const LoadedKey& loaded, const SetValue& value, int32_t& runtimeCode) {
        return tried(context_.runtime, runtimeCode, [&]() -> int32_t {
            try {
                handlers::runSetter(context_, *loaded.key->entry->row, loaded.key->entry->index, value, true);
                return 0;
            } catch (int code) {
                return code != 0 ? code : FG_ERR_VALUE;
            }
        });
    }

    // The keys a setter applies that do not act in the state it left keep the file's value
    // (the frame rate kept for frame-rate mode, which a line-rate run rewrites); a refused one
    // keeps what the setter left.
    void applyStoredKeys(const LoadedKey& applier) {
        if (hookOf(*applier.key) == nullptr || hookOf(*applier.key)->applies.empty()) return;
        for (LoadedKey& stored : keys_)
            if (stored.key->applier == applier.key->readIndex && stored.cell != nullptr && stored.holds() &&
                !actsNow(stored))
                handlers::restoreCell(infoOf(stored), stored.cell, stored.held);
    }

    bool actsNow(const LoadedKey& stored) const {
        const handlers::LoadHook* hook = hookOf(*stored.key);
        return hook == nullptr || hook->appliedNow == nullptr || hook->appliedNow(context_);
    }

    // judge: a stored key holds when its own setter would take it in the loaded state; the
    // parameter's range counts where it acts. A judge that reads the board is tried again as
    // a setter is.
    void judgeStoredKeys() {
        for (LoadedKey& stored : keys_) {
            if (stored.key->applier < 0 || !stored.holds()) continue;
            const handlers::LoadHook* hook = hookOf(*stored.key);
            int32_t runtimeCode = 0;
            stored.code = tried(context_.runtime, runtimeCode, [&] {
                int32_t code = 0;
                if (actsNow(stored)) code = handlers::validate(context_, *stored.key->entry->row, stored.read.value);
                if (code == 0 && hook != nullptr && hook->judge != nullptr) code = hook->judge(context_, stored.read.value);
                return code;
            });
            if (runtimeCode != 0) stored.runtimeCode = runtimeCode;
        }
    }

    // settle: every refusal not yet settled gets its value before the load back; true when a
    // setter must run again for it (its cell changed, or its setter moved the board).
    bool restoreRefused() {
        bool changed = false;
        for (LoadedKey& loaded : keys_) {
            if (loaded.holds() || loaded.restored) continue;
            loaded.restored = true;
            loaded.held = loaded.before;
            // What it applies was stored for the refused value: it applies it from its own.
            if (hookOf(*loaded.key) != nullptr && !hookOf(*loaded.key)->applies.empty()) changed = true;
            if (loaded.moved && loaded.setter()) changed = true;
            if (loaded.cell == nullptr) continue;
            handlers::SavedCell now;
            handlers::saveCell(infoOf(loaded), loaded.cell, now);
            if (now.bits == loaded.before.bits && now.text == loaded.before.text) continue;
            handlers::restoreCell(infoOf(loaded), loaded.cell, loaded.before);
            changed = true;
        }
        return changed;
    }

    // Whether a settle round runs the key's setter from its cell. A refused setter that drives
    // other keys would drive them from its old value: it is left as it is.
    static bool runsFromCell(const LoadedKey& loaded) {
        if (!loaded.setter() || loaded.cell == nullptr) return false;
        return loaded.holds() || hookOf(*loaded.key) == nullptr || !hookOf(*loaded.key)->drivesOtherKeys;
    }

    // The refused keys a settle round runs whose setter last refused their value before the load.
    size_t notBack() const {
        return static_cast<size_t>(std::count_if(keys_.begin(), keys_.end(), [](const LoadedKey& loaded) {
            return !loaded.holds() && loaded.lastRefused && runsFromCell(loaded);
        }));
    }

    // answer: every refusal said; a runtime failure that still stood fails the load. A key that
    // only met a refusal on the way, and holds the file's value as it did before, is not one.
    bool answer() const {
        bool written = true;
        for (const LoadedKey& loaded : keys_)
            if (!loaded.holds() && !(loaded.sameAsBefore && !loaded.lastRefused && loaded.runtimeCode == 0))
                logRefusal(logger_, *loaded.key->entry, port_, loaded.read.text, loaded.code, loaded.apart);
        for (const LoadedKey& loaded : keys_) {
            if (loaded.holds() || loaded.runtimeCode == 0) continue;
            written = false;
            logUnreached(logger_, *loaded.key->entry, port_, loaded.runtimeCode);
        }
        return written;
    }

    CameraContext& context_;
    std::span<LoadedKey> keys_;
    tools::logging::Logger* logger_;
    int32_t port_;
};

}  // namespace

size_t ConfigurationKeys::position(std::string_view name, size_t expected) const {
    if (expected < inFileOrder.size() && inFileOrder[expected].name == name) return expected;
    const auto at = std::lower_bound(byName.begin(), byName.end(), name,
                                     [this](uint16_t key, std::string_view wanted) { return inFileOrder[key].name < wanted; });
    return at != byName.end() && inFileOrder[*at].name == name ? *at : std::string_view::npos;
}

namespace {

bool numericCell(const ParameterRow& row) {
    if (row.cell == Cell::None) return false;
    const CellStorage storage = cellInfo(row.cell).storage;
    return storage == CellStorage::Int32 || storage == CellStorage::UInt64 || storage == CellStorage::Double;
}

// The roles the rows' load declarations give the keys, and the declarations that do not fit
// the keys' passes.
void deriveRoles(ConfigurationKeys& keys) {
    std::vector<ConfigurationKey>& all = keys.inFileOrder;
    // True, with the fault said, when `unfit` holds.
    const auto unfit = [&keys](bool unfit, const ConfigurationKey& key, const char* what) {
        if (unfit) keys.faults.push_back(std::string(key.name) + ": " + what);
        return unfit;
    };
    const auto find = [&all](parameters::SdkId id) -> ConfigurationKey* {
        for (ConfigurationKey& key : all)
            if (key.entry->row->idOf(key.entry->index) == static_cast<int32_t>(id)) return &key;
        return nullptr;
    };
    int16_t read = 0;
    for (ConfigurationKey& key : all) key.readIndex = reads(key.config) ? read++ : int16_t{-1};
    for (ConfigurationKey& key : all) {
        const handlers::LoadHook* hook = hookOf(key);
        if (hook == nullptr) continue;
        for (parameters::SdkId id : hook->boundedBy) {
            ConfigurationKey* bound = find(id);
            if (bound == nullptr) continue;  // a bound the deliverable lacks
            const handlers::LoadHook* its = hookOf(*bound);
            if (unfit(its == nullptr || its->loosest == nullptr, *bound, "bounds a key and has no loosest value") ||
                unfit(bound->config != keypass::Both || !numericCell(*bound->entry->row), *bound,
                      "bounds a key and is not a number stored and set by a load"))
                continue;
            bound->bound = true;
        }
        for (parameters::SdkId id : hook->applies) {
            ConfigurationKey* stored = find(id);
            if (stored == nullptr) continue;
            if (unfit(key.config != keypass::Both, key, "applies stored keys and is not stored and set by a load") ||
                unfit(stored->config != keypass::First, *stored,
                      "is applied by another key and not only stored by a load"))
                continue;
            stored->applier = key.readIndex;
            stored->savedFromCell = true;
        }
    }
    // A bound that another bounds is set before that one, with the other still loosest.
    bool ranked = false;
    for (size_t pass = 0; !ranked && pass <= all.size(); ++pass) {
        ranked = true;
        for (ConfigurationKey& key : all) {
            if (!key.bound) continue;
            for (parameters::SdkId id : hookOf(key)->boundedBy) {
                ConfigurationKey* bound = find(id);
                if (bound == nullptr || !bound->bound || bound->boundRank > key.boundRank) continue;
                bound->boundRank = static_cast<uint8_t>(key.boundRank + 1);
                ranked = false;
            }
        }
    }
    if (!ranked) keys.faults.emplace_back("the declared bounds bound each other in a circle");
    for (ConfigurationKey& key : all) {
        if (!key.bound) continue;
        for (parameters::SdkId id : hookOf(key)->boundedBy)
            if (const ConfigurationKey* bound = find(id); bound != nullptr && bound->bound)
                key.boundReads.push_back(bound->readIndex);
    }
    for (ConfigurationKey& key : all) {
        const handlers::LoadHook* hook = hookOf(key);
        unfit(key.config == keypass::First && key.applier < 0, key,
              "is only stored by a load and no loaded key applies it");
        if (hook == nullptr) continue;
        unfit(hook->loosest != nullptr && !key.bound, key, "has a loosest value and bounds no loaded key");
        unfit((hook->judge != nullptr || hook->appliedNow != nullptr) && key.applier < 0, key,
              "is judged as an applied key and no loaded key applies it");
        unfit(hook->accept != nullptr && !reads(key.config), key, "adjusts a value no load reads");
        unfit(hook->drivesOtherKeys && (key.config & keypass::Pass2) == 0, key,
              "drives other keys and its setter does not run in a load");
    }
}

}  // namespace

ConfigurationKeys configurationKeys(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                    std::span<const ConfigurationKeyRow> rows) {
    ConfigurationKeys keys;
    for (const ConfigurationKeyRow& row : rows) {
        if (!parameters::isPresentIn({nullptr, static_cast<int32_t>(row.id), row.presence}, variant)) continue;
        const int32_t found = table.find(static_cast<int32_t>(row.id));
        if (found < 0) continue;
        const handlers::TableEntry& entry = table.entry(found);
        keys.inFileOrder.push_back({&entry, row.passes, entry.name});
    }
    keys.byName.resize(keys.inFileOrder.size());
    std::iota(keys.byName.begin(), keys.byName.end(), uint16_t{0});
    std::sort(keys.byName.begin(), keys.byName.end(),
              [&keys](uint16_t a, uint16_t b) { return keys.inFileOrder[a].name < keys.inFileOrder[b].name; });
    deriveRoles(keys);
    return keys;
}

namespace {

// A text a file cannot carry fails the save; for a key a load reads, a level-2 line says which
// character (none: the text is too long).
void writeText(Fg_ConfigFileParser& parser, const ConfigurationKey& key, int32_t port, std::string_view text,
               tools::logging::Logger* logger) {
    if (writableText(text)) {
        parser.writeConfigFile(key.entry->name, text);
        return;
    }
    if (reads(key.config) && logger != nullptr && logger->isEnabled(kRefusalLevel)) {
        const size_t at = record::uncarriedAt(text);
        logRecord(logger, {record::Kind::Unsaved, key.entry->name, port,
                           at == std::string_view::npos ? std::string() : std::string(1, text[at]), 0, false});
    }
    throw static_cast<int>(FG_ERR_CONFIG_IO);
}

// A key another applies is saved as its cell holds it: the value kept for when it acts.
void writeCell(Fg_ConfigFileParser& parser, const CameraContext& context, const ConfigurationKey& key, int32_t port,
               tools::logging::Logger* logger) {
    const handlers::TableEntry& entry = *key.entry;
    const CellInfo& info = cellInfo(entry.row->cell);
    const SetValue value = handlers::cellValue(info, cellAddress(context.camera.cache, entry.row->cell, entry.index));
    switch (info.storage) {
        case CellStorage::Double: parser.wrtiteConfigFileDoubleKey(entry.name, value.real); break;
        case CellStorage::Text:
            writeText(parser, key, port, value.text != nullptr ? std::string_view(value.text) : std::string_view(),
                      logger);
            break;
        case CellStorage::Int32: parser.writeConfigFileIntKey(entry.name, value.integer); break;
        default: throw static_cast<int>(FG_ERR_CONFIG_IO);
    }
}

}  // namespace

int32_t writeConfigurationSections(Fg_ConfigFileParser& parser, std::span<const ConfigurationKey> keys,
                                   std::span<CameraProcess> cameras, const ContextOf& contextOf,
                                   tools::logging::Logger* logger) {
    // Every key is tried, so that each text the file cannot carry is said.
    int32_t status = 0;
    for (CameraProcess& camera : cameras) {
        CameraContext context = contextOf(camera);
        parser.writeConfigFilePortSection(camera.index);
        for (const ConfigurationKey& key : keys) {
            const handlers::TableEntry& entry = *key.entry;
            try {
                if (key.savedFromCell) {
                    writeCell(parser, context, key, camera.index, logger);
                    continue;
                }
                switch (entry.row->form) {
                    case ValueForm::Double: {
                        double value = 0.0;
                        handlers::runGetter(context, *entry.row, entry.index, &value, FG_VALUE_TYPE_DOUBLE);
                        parser.wrtiteConfigFileDoubleKey(entry.name, value);
                        break;
                    }
                    case ValueForm::UInt64: {
                        // Written signed: the pulse-count difference is a signed count.
                        int64_t value = 0;
                        handlers::runGetter(context, *entry.row, entry.index, &value, FG_VALUE_TYPE_INT64);
                        parser.writeConfigFileUInt64Key(entry.name, value);
                        break;
                    }
                    case ValueForm::Text:
                        writeText(parser, key, camera.index, handlers::getText(context, *entry.row, entry.index),
                                  logger);
                        break;
                    default: {
                        int32_t value = 0;
                        handlers::runGetter(context, *entry.row, entry.index, &value, FG_VALUE_TYPE_INT32);
                        parser.writeConfigFileIntKey(entry.name, value);
                        break;
                    }
                }
            } catch (int) {
                // A file without a key the load reads would be refused by that load.
                if (reads(key.config)) status = FG_ERR_CONFIG_IO;
            }
        }
    }
    return status;
}

bool applyConfigurationSections(Fg_ConfigFileParser& parser, const ConfigurationKeys& keys,
                                std::span<CameraProcess> cameras, const ContextOf& contextOf,
                                tools::logging::Logger* logger) {
    // Every key of every section is read before anything is applied: a file that lacks
    // one is refused with the object as it was.
    size_t perPort = 0;
    for (const ConfigurationKey& key : keys.inFileOrder) perPort += reads(key.config) ? 1 : 0;
    std::vector<LoadedKey> loadedKeys;
    loadedKeys.reserve(perPort * cameras.size());
    std::vector<std::optional<std::string_view>> values;
    for (CameraProcess& camera : cameras) {
        findValues(parser, keys, camera.index, values);
        for (size_t k = 0; k < keys.inFileOrder.size(); ++k) {
            const ConfigurationKey& key = keys.inFileOrder[k];
            if (!reads(key.config)) continue;
            LoadedKey& loaded = loadedKeys.emplace_back();
            loaded.key = &key;
            if (!readValue(values[k], *key.entry, loaded.read)) return refuseMissingKey(logger, *key.entry, camera.index);
        }
    }
    // The texts point into their keys only now that the keys stay where they are.
    for (LoadedKey& loaded : loadedKeys)
        if (loaded.key->entry->row->form == ValueForm::Text) loaded.read.value.text = loaded.read.ownText.c_str();
    // Every port is applied; a setting that never reached the board fails the load after.
    bool written = true;
    try {
        for (size_t c = 0; c < cameras.size(); ++c) {
            CameraContext context = contextOf(cameras[c]);
            written &= PortLoad(context, std::span(loadedKeys).subspan(c * perPort, perPort), logger).run();
        }
    } catch (int) {
        return false;
    }
    return written;
}

}  // namespace veko::dispatch
