// A port section's load:
//
//   mark     the port, the board-wide cells and the runtime's writes from here on are kept
//            (handlers::PortMark::Held, a savepoint): the section ends by a commit or by putting
//            the port back, and the scope puts it back itself when anything else ends it
//   prepare  each key's cell and its value before the section: what its getter reads (a
//            board-wide key's as the board holds it, whichever port set it); the row's load step
//            and check judge the file's value alone: a value that fails is refused before any pass
//   pass     one load of the section in which every refused key holds its value before it:
//              store     the pass's values into the cells of the keys pass 1 reads
//              bounds    every declared bound held loosest
//              clusters  a cluster's master sees every member's value and sets them as one
//              set       the setters in file order, each followed by the stored keys it applies
//                        that do not act in the state it left; a setter that refused is tried
//                        once more when the others are in; then the bounds, each after the
//                        bounds it bounds
//              judge     a stored-only key: would its own setter take it in the loaded state
//                        (its range counts where the key that applies it makes it act)
//   replay   a pass that refuses file values refuses them, puts the port back to the mark and
//            runs again. A pass that refuses a value a key held before refuses the keys a load
//            declaration ties to it (a bound, an applier and what it applies, a cluster); where
//            none is left, it refuses every value that would change and the port stays as at
//            the mark. Each replay refuses one key more at least, so the passes end.
//   last     the last section's last step reads every board-wide value the sections set
//   answer   every refused value said at level 2, and each board-wide value another key replaced
//
// Every step of a key is tried AppletContext::kRuntimeTries times in all: while the mark is held,
// a failed runtime call (an id lookup, a read, a write, the journal's read of what a write
// replaces) ends the try at once, so a failure that passes heals. One that fails every try ends
// the section the one way anything else that ends it does (a failed put-back between passes,
// memory running out, a fault of our own): the port is put back to the mark (a record names each
// write the board did not take back), what ended it is said with its key (and for a runtime
// failure the export, the design parameter and the runtime's code), each value the file would
// have changed, as the port's getters read it and a save writes it, is refused, and the load
// fails. The bounds, the clusters, the stored-only keys and who applies them come from the rows'
// load declarations (handlers::LoadHook), resolved once per object by configurationKeys().
#include "dispatch/ConfigurationFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "handlers/ParameterProcedure.h"
#include "handlers/PortMark.h"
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

// What a load does not read is said at level 4.
constexpr uint32_t kSkipLevel = 4;
void logSkipped(tools::logging::Logger* logger, record::Skip skip, std::string_view key, int32_t port,
                std::string_view value) {
    tools::logging::logMessage(logger, kSkipLevel,
                               record::format({.kind = record::Kind::Skipped, .key = std::string(key), .port = port,
                                               .value = std::string(value), .skip = skip}));
}

// The value of the section's first line of each key, by key position; a key without a line
// stays empty. One walk of the section: a line in file order costs one comparison. A line of no
// key of the deliverable's, and a key's second line, are said at level 4.
void findValues(Fg_ConfigFileParser& parser, const ConfigurationKeys& keys, int32_t port,
                std::vector<std::optional<std::string_view>>& values, tools::logging::Logger* logger) {
    values.assign(keys.inFileOrder.size(), std::nullopt);
    const bool say = logger != nullptr && logger->isEnabled(kSkipLevel);
    size_t expected = 0;
    parser.forEachKeyLine(Fg_ConfigFileParser::portSectionName(port), [&](const Fg_ConfigFileParser::KeyLine& line) {
        const size_t at = keys.position(line.key, expected);
        if (at == std::string_view::npos) {
            if (!say) return;
            const bool other = std::find(keys.otherFamily.begin(), keys.otherFamily.end(), line.key) !=
                               keys.otherFamily.end();
            logSkipped(logger, other ? record::Skip::OtherFamily : record::Skip::UnknownKey, line.key, port, line.value);
            return;
        }
        expected = at + 1;
        if (!values[at]) values[at] = line.value;
        else if (say && reads(keys.inFileOrder[at].config))
            logSkipped(logger, record::Skip::SecondLine, line.key, port, line.value);
    });
}

// A section of a port the deliverable lacks is not read: said at level 4.
void sayMissingPorts(const Fg_ConfigFileParser& parser, size_t ports, tools::logging::Logger* logger) {
    if (logger == nullptr || !logger->isEnabled(kSkipLevel)) return;
    for (const int32_t port : parser.portSections())
        if (port < 0 || static_cast<size_t>(port) >= ports)
            tools::logging::logMessage(logger, kSkipLevel,
                                       record::format({.kind = record::Kind::Skipped, .port = port,
                                                       .skip = record::Skip::NoSuchPort}));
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
    logRecord(logger, {.kind = record::Kind::Refused, .key = entry.name, .port = port, .value = std::string(text),
                       .code = code, .apart = apart});
}

const handlers::LoadHook* hookOf(const ConfigurationKey& key) { return key.entry->row->load; }

// One key of a port while the port loads.
struct LoadedKey {
    const ConfigurationKey* key = nullptr;
    FileValue read;
    void* cell = nullptr;        // the key's cell, when it has one
    handlers::SavedCell before;  // its value before the section (a board-wide key's as its getter reads it)
    int32_t code = 0;            // its refusal: by the file's value alone, or by the pass that found it
    int32_t passCode = 0;        // the refusal of the latest pass, 0 where it took the pass's value
    bool refused = false;        // the passes run it from `before`
    bool sameAsBefore = false;   // the file's value is its value before the section
    // A board-wide key: what its getter read after the pass set it, what it read when last
    // looked at, and the key whose set changed it since.
    uint64_t afterSet = 0;
    bool setRead = false;
    uint64_t seen = 0;
    const LoadedKey* replacedBy = nullptr;
    // Its getter's board cell, where it reads one: looked at after every board-wide set, so
    // that the key that replaced it can be named.
    const uint32_t* boardCell = nullptr;
    bool replaced = false;  // the load ended with another value
    // The two above as a section found them, to be had again when it runs again or ends.
    uint64_t seenBefore = 0;
    const LoadedKey* replacedByBefore = nullptr;

    bool setter() const { return (key->config & keypass::Pass2) != 0; }
    // A declared bound is set after the keys it bounds, which meanwhile see it loosest.
    bool setLast() const { return key->bound && cell != nullptr; }
    // A value the pass gives the key that it held before the section: a refusal of it is not
    // put right by refusing the key.
    bool asBefore() const { return refused || sameAsBefore; }
};

// A number as its cell keeps it.
handlers::SavedCell savedNumber(const CellInfo& info, const SetValue& value) {
    handlers::SavedCell saved;
    if (info.storage == CellStorage::Double) std::memcpy(&saved.bits, &value.real, sizeof(double));
    else saved.bits = static_cast<uint32_t>(value.integer);
    return saved;
}

const CellInfo& infoOf(const LoadedKey& loaded) { return cellInfo(loaded.key->entry->row->cell); }

// What the getter of a board-wide key reads, as its cell keeps a number.
handlers::SavedCell boardValue(CameraContext& context, const LoadedKey& loaded) {
    const handlers::TableEntry& entry = *loaded.key->entry;
    SetValue read;
    if (entry.row->form == ValueForm::Double)
        handlers::runGetter(context, *entry.row, entry.index, &read.real, FG_VALUE_TYPE_DOUBLE);
    else handlers::runGetter(context, *entry.row, entry.index, &read.integer, FG_VALUE_TYPE_INT32);
    return savedNumber(infoOf(loaded), read);
}

bool boardWide(const LoadedKey& loaded) {
    return loaded.key->entry->row->boardWide && loaded.cell != nullptr && infoOf(loaded).storage != CellStorage::Text;
}


// A value kept as a cell keeps it, as a setter takes it (a text points into `saved`).
SetValue valueOf(const LoadedKey& loaded, const handlers::SavedCell& saved) {
    SetValue value;
    value.type = loaded.read.value.type;
    if (infoOf(loaded).storage == CellStorage::Text) value.text = saved.text.c_str();
    else if (infoOf(loaded).storage == CellStorage::Double) std::memcpy(&value.real, &saved.bits, sizeof(double));
    else value.integer = static_cast<int32_t>(saved.bits);
    return value;
}

// The value a pass gives the key: the file's, or its value before the section once refused.
SetValue passValue(const LoadedKey& loaded) {
    return loaded.refused && loaded.cell != nullptr ? valueOf(loaded, loaded.before) : loaded.read.value;
}

// Whether the port holds the file's value of the key as a save writes it and a load reads it
// back: what its getter reads, or its cell where a save writes the cell.
bool holdsFileValue(CameraContext& context, const LoadedKey& loaded) {
    const handlers::TableEntry& entry = *loaded.key->entry;
    const ParameterRow& row = *entry.row;
    const FileValue& file = loaded.read;
    if (loaded.key->savedFromCell) {
        const CellInfo& info = cellInfo(row.cell);
        const SetValue held = handlers::cellValue(info, cellAddress(context.camera.cache, row.cell, entry.index));
        switch (info.storage) {
            case CellStorage::Double: return Fg_ConfigFileParser::savedDouble(held.real) == file.value.real;
            case CellStorage::Text: return held.text != nullptr && file.ownText == held.text;
            default: return held.integer == file.value.integer;
        }
    }
    switch (row.form) {
        case ValueForm::Double: {
            double held = 0.0;
            handlers::runGetter(context, row, entry.index, &held, FG_VALUE_TYPE_DOUBLE);
            return Fg_ConfigFileParser::savedDouble(held) == file.value.real;
        }
        case ValueForm::Text: return handlers::getText(context, row, entry.index) == file.ownText;
        case ValueForm::UInt64: {
            int64_t held = 0;
            handlers::runGetter(context, row, entry.index, &held, FG_VALUE_TYPE_INT64);
            return held == file.value.integer;
        }
        default: {
            int32_t held = 0;
            handlers::runGetter(context, row, entry.index, &held, FG_VALUE_TYPE_INT32);
            return held == file.value.integer;
        }
    }
}

// Whether a load declaration ties the two keys: a bound and a key it bounds, a setter and the
// keys it applies (and those among themselves), the keys of one cluster.
bool tied(const LoadedKey& a, const LoadedKey& b) {
    const auto bounds = [](const LoadedKey& bounded, const LoadedKey& bound) {
        const handlers::LoadHook* hook = hookOf(*bounded.key);
        if (hook == nullptr) return false;
        const int32_t id = bound.key->entry->row->idOf(bound.key->entry->index);
        return std::any_of(hook->boundedBy.begin(), hook->boundedBy.end(),
                           [id](parameters::SdkId declared) { return static_cast<int32_t>(declared) == id; });
    };
    const auto under = [](const ConfigurationKey& member, const ConfigurationKey& other) {
        return (member.applier >= 0 && (member.applier == other.readIndex || member.applier == other.applier)) ||
               (member.clusterMaster >= 0 &&
                (member.clusterMaster == other.readIndex || member.clusterMaster == other.clusterMaster));
    };
    return bounds(a, b) || bounds(b, a) || under(*a.key, *b.key) || under(*b.key, *a.key);
}

// The name of the design or runtime parameter a failed call named.
std::string parameterName(const CameraContext& context, const RuntimeFailure& failure) {
    if (!failure.name.empty()) return failure.name;
    const std::vector<int32_t>& ids = context.design.zoParameterIds;
    if (failure.id > 0)
        if (const auto at = std::find(ids.begin(), ids.end(), failure.id); at != ids.end())
            return context.design.parameters().name(static_cast<size_t>(at - ids.begin()));
    if (const std::string_view looked = context.runtime.lookedUpName(failure.id); !looked.empty())
        return std::string(looked);
    const int32_t entry = context.table.find(failure.id);
    return entry >= 0 ? context.table.entry(entry).name : "";
}

// A runtime failure that ended the section: its step's key found it after the step's tries.
struct SectionEnded {};

// One port's load, as drawn at the top of this file. `all` holds every section's keys, this
// one's at `keys`, so that a board-wide value one section replaces in another is said.
class PortLoad {
    using PortMark = handlers::PortMark;

public:
    PortLoad(CameraContext& context, std::span<LoadedKey> all, std::span<LoadedKey> keys, bool last,
             handlers::PortMark& mark, tools::logging::Logger* logger)
        : context_(context), all_(all), keys_(keys), last_(last), mark_(mark), logger_(logger),
          port_(context.camera.index) {}

    // True unless the section ended before it was whole; it is put back then.
    bool run() {
        for (LoadedKey& earlier : earlier()) {
            earlier.seenBefore = earlier.seen;
            earlier.replacedByBefore = earlier.replacedBy;
        }
        forgetPass();
        try {
            PortMark::Held section(mark_, context_, unrestored_);
            for (LoadedKey& loaded : keys_) prepare(loaded);
            for (;;) {
                pass();
                const Verdict verdict = judgePass();
                if (verdict == Verdict::Stands) break;
                if (!section.putBack()) throw SectionEnded{};
                if (verdict == Verdict::AsBefore) {
                    forgetPass();
                    break;
                }
            }
            if (last_) readBoardWide(false);
            section.commit();
        } catch (const SectionEnded&) {
            ended_ = true;
        } catch (const std::bad_alloc&) {
            interrupt(record::Cause::OutOfMemory);
        } catch (...) {
            interrupt(record::Cause::OwnFault);
        }
        // The section's scope put the port back unless it was committed.
        if (ended_) end();
        return answer();
    }

private:
    // The keys of the sections before this one.
    std::span<LoadedKey> earlier() const { return all_.first(static_cast<size_t>(keys_.data() - all_.data())); }

    // The journal's tag of the key's writes: its place in the section, from 1.
    uint16_t tagOf(const LoadedKey& loaded) const { return static_cast<uint16_t>(&loaded - keys_.data() + 1); }

    // A step of the key's: tried, its writes tagged with the key so that a put-back names it. A
    // failed runtime call ends the try at once; one that still fails on the last try ends the
    // section. `attempt` answers the step's refusal (a thrown int is its code).
    template <typename Attempt>
    int32_t step(LoadedKey& loaded, Attempt&& attempt) {
        const RuntimeJournal::Tagged tagged(context_.runtime.journal, tagOf(loaded));
        current_ = &loaded;
        int32_t code = 0;
        std::optional<RuntimeFailure> failure = context_.runtime.tried([&] {
            try {
                code = attempt();
            } catch (int thrown) {
                code = thrown != 0 ? thrown : FG_ERR_VALUE;
            }
        });
        if (!failure) return code;
        failure_ = std::move(*failure);
        failedKey_ = &loaded;
        throw SectionEnded{};
    }

    // prepare: the cell and its value before the section; the row's load step and its check
    // judge the file's value alone.
    void prepare(LoadedKey& loaded) {
        const ParameterRow& row = *loaded.key->entry->row;
        if (row.cell != Cell::None && cellInfo(row.cell).storage != CellStorage::Lut)
            loaded.cell = cellAddress(context_.camera.cache, row.cell, loaded.key->entry->index);
        if (boardWide(loaded) && row.get == handlers::Get::BoardCell)
            loaded.boardCell = context_.board.cell(row.boardArray, size_t{row.boardFirst} + loaded.key->entry->index);
        valueBefore(loaded);
        int32_t& code = loaded.read.code;
        const handlers::LoadHook* hook = row.load;
        if (code == 0 && hook != nullptr && hook->accept != nullptr)
            code = step(loaded, [&] { return hook->accept(context_, loaded.read.value) ? 0 : int32_t{FG_ERR_VALUE}; });
        if (code == 0 && loaded.cell != nullptr) {
            const CellInfo& info = infoOf(loaded);
            loaded.sameAsBefore = info.storage == CellStorage::Text
                                      ? loaded.read.ownText == loaded.before.text
                                      : savedNumber(info, loaded.read.value).bits == loaded.before.bits;
        }
        // A stored-only key is checked where it acts (judge); elsewhere it is a value kept,
        // which its setter may have left outside the range a caller sets (a frame rate in
        // effect below the floor).
        if (code == 0 && loaded.key->applier < 0) code = handlers::validate(context_, row, loaded.read.value);
        else if (code == 0 && row.form == ValueForm::Double && !std::isfinite(loaded.read.value.real))
            code = FG_ERR_VALUE;
        if (code != 0) refuse(loaded, code);
    }

    // A key's value before the section is what its getter reads: its cell's, or for a board-wide
    // key what the board holds, whichever port set it last.
    void valueBefore(LoadedKey& loaded) {
        if (loaded.cell != nullptr) handlers::saveCell(infoOf(loaded), loaded.cell, loaded.before);
        if (!boardWide(loaded)) return;
        handlers::SavedCell read;
        step(loaded, [&] {
            read = boardValue(context_, loaded);
            return 0;
        });
        loaded.before = std::move(read);
    }

    // What a pass put back or not yet run said of the board-wide values: as the sections
    // before left them, none of this one's set.
    void forgetPass() {
        for (LoadedKey& earlier : earlier()) {
            earlier.seen = earlier.seenBefore;
            earlier.replacedBy = earlier.replacedByBefore;
        }
        for (LoadedKey& loaded : keys_) {
            loaded.setRead = false;
            loaded.replacedBy = nullptr;
        }
    }

    // One pass over the section with every refused key at its value before the section.
    void pass() {
        forgetPass();
        for (LoadedKey& loaded : keys_) {
            loaded.passCode = 0;
            store(loaded);
        }
        liftBounds();
        setClusters();
        for (LoadedKey& loaded : keys_)
            if (inFileOrder(loaded)) set(loaded, passValue(loaded));
        // A setter refused for a value of a later key (a trigger mode whose switch applies the
        // file's frequency again) is tried once more when the others are in.
        for (LoadedKey& loaded : keys_)
            if (loaded.passCode != 0 && inFileOrder(loaded)) set(loaded, passValue(loaded));
        setBounds();
        judgeStoredKeys();
    }

    // store: pass 1 puts the pass's value into the cell of every key it reads.
    void store(LoadedKey& loaded) {
        if ((loaded.key->config & keypass::Pass1) == 0) return;
        if (loaded.cell == nullptr || loaded.refused) logLine(logger_, "kept the cached value of", *loaded.key->entry, port_);
        if (loaded.cell == nullptr) return;
        handlers::SavedCell held = loaded.before;
        if (!loaded.refused) {
            if (infoOf(loaded).storage == CellStorage::Text) held.text = loaded.read.ownText;
            else held = savedNumber(infoOf(loaded), loaded.read.value);
        }
        handlers::restoreCell(infoOf(loaded), loaded.cell, held);
    }

    // set: the setters in file order; a cluster's are set as one before them, a bound's after.
    bool inFileOrder(const LoadedKey& loaded) const {
        if (!loaded.setter() || loaded.setLast() || loaded.key->clusterMaster >= 0) return false;
        if (!loaded.key->clusterReads.empty()) return false;
        // A refused key without a cell keeps what it held by not being set.
        return !(loaded.refused && loaded.cell == nullptr);
    }

    // The bounds keep their loosest value while the other setters run.
    void liftBounds() {
        for (LoadedKey& loaded : keys_)
            if (loaded.setLast())
                handlers::restoreCell(infoOf(loaded), loaded.cell,
                                      savedNumber(infoOf(loaded), hookOf(*loaded.key)->loosest(context_)));
    }

    // The bounds with their pass values, each after the bounds it bounds.
    void setBounds() {
        uint8_t last = 0;
        for (const LoadedKey& loaded : keys_) last = std::max(last, loaded.key->boundRank);
        for (uint8_t rank = 0; rank <= last; ++rank)
            for (LoadedKey& loaded : keys_)
                if (loaded.setLast() && loaded.key->boundRank == rank) set(loaded, passValue(loaded));
    }

    // A cluster's master sees every member's pass value and sets them as one: the members'
    // refusals are its answer.
    void setClusters() {
        for (LoadedKey& master : keys_) {
            const handlers::LoadHook* hook = hookOf(*master.key);
            if (hook == nullptr || hook->setCluster == nullptr || master.key->clusterReads.empty()) continue;
            std::array<SetValue, handlers::kClusterRoom> values{}, before{};
            std::array<int32_t, handlers::kClusterRoom> codes{};
            const size_t n = master.key->clusterReads.size() + 1;
            const auto member = [&](size_t k) -> LoadedKey& {
                return k == 0 ? master : keys_[static_cast<size_t>(master.key->clusterReads[k - 1])];
            };
            for (size_t k = 0; k < n; ++k) {
                values[k] = passValue(member(k));
                before[k] = valueOf(member(k), member(k).before);
            }
            step(master, [&] {
                std::fill(codes.begin(), codes.end(), 0);
                hook->setCluster(context_, std::span(values.data(), n), std::span(before.data(), n),
                                 std::span(codes.data(), n));
                return 0;
            });
            for (size_t k = 0; k < n; ++k) member(k).passCode = codes[k];
        }
    }

    // Runs the key's setter; its refusal is kept for the pass. What a board-wide key reads then
    // is kept, and each board-wide value it changed is said replaced by it.
    void set(LoadedKey& loaded, const SetValue& value) {
        loaded.setRead = false;
        loaded.passCode = step(loaded, [&] {
            handlers::runSetter(context_, *loaded.key->entry->row, loaded.key->entry->index, value, true);
            if (boardWide(loaded)) loaded.afterSet = boardValue(context_, loaded).bits;
            return 0;
        });
        if (loaded.passCode == 0 && boardWide(loaded)) {
            noteReplaced(loaded);
            loaded.setRead = true;
            loaded.seen = loaded.afterSet;
        }
        applyStoredKeys(loaded);
    }

    // The board-wide values set so far that `setter` changed.
    void noteReplaced(const LoadedKey& setter) {
        const auto look = [&](LoadedKey& other) {
            if (!other.setRead || other.boardCell == nullptr || *other.boardCell == other.seen) return;
            const uint64_t now = *other.boardCell;
            other.seen = now;
            other.replacedBy = &setter;
        };
        for (LoadedKey& other : earlier()) look(other);
        for (LoadedKey& other : keys_) look(other);
    }

    // The keys a setter applies that do not act in the state it left keep their pass value
    // (the frame rate kept for frame-rate mode, which a line-rate run rewrites).
    void applyStoredKeys(const LoadedKey& applier) {
        if (hookOf(*applier.key) == nullptr || hookOf(*applier.key)->applies.empty()) return;
        for (LoadedKey& stored : keys_)
            if (stored.key->applier == applier.key->readIndex && stored.cell != nullptr && !actsNow(stored)) store(stored);
    }

    bool actsNow(const LoadedKey& stored) const {
        const handlers::LoadHook* hook = hookOf(*stored.key);
        return hook == nullptr || hook->appliedNow == nullptr || hook->appliedNow(context_);
    }

    // judge: a stored key holds when its own setter would take it in the loaded state; the
    // parameter's range counts where it acts.
    void judgeStoredKeys() {
        for (LoadedKey& stored : keys_) {
            if (stored.key->applier < 0) continue;
            const handlers::LoadHook* hook = hookOf(*stored.key);
            // A refused key is judged at its value before too: the keys beside it may not fit it.
            const SetValue value = passValue(stored);
            stored.passCode = step(stored, [&] {
                int32_t code = 0;
                if (actsNow(stored)) code = handlers::validate(context_, *stored.key->entry->row, value);
                if (code == 0 && hook != nullptr && hook->judge != nullptr) code = hook->judge(context_, value);
                return code;
            });
        }
    }

    // Each section's value of the board-wide key k that the board no longer holds once the load
    // is done (`now`). Ended sections are as before and say nothing of it.
    void markReplaced(size_t k, uint64_t now) {
        for (size_t at = k; at < all_.size(); at += keys_.size()) {
            LoadedKey& loaded = all_[at];
            loaded.replaced = !loaded.refused && loaded.setRead && loaded.afterSet != now;
        }
    }

    // Every section's board-wide values against the board: the last section's last step, or,
    // once an ended last section is put back, a reading that says nothing of a value the
    // runtime will not give.
    void readBoardWide(bool ended) {
        for (size_t k = 0; k < keys_.size(); ++k) {
            if (!boardWide(keys_[k])) continue;
            uint64_t now = 0;
            const auto read = [&] {
                now = boardValue(context_, keys_[k]).bits;
                return 0;
            };
            if (!ended) {
                step(keys_[k], read);
            } else {
                try {
                    if (context_.runtime.tried(read)) continue;
                } catch (int) {
                    continue;
                }
            }
            markReplaced(k, now);
        }
    }

    // What a pass leaves: it stands (it refused nothing new), or it refused values of the file
    // (they are refused, and the pass runs again from the mark), or it refused values the keys
    // held before the section: the keys a load declaration ties to them are refused (and the
    // pass runs again), or where none is left, every value that would change, and the mark stays.
    enum class Verdict { Stands, Again, AsBefore };
    Verdict judgePass() {
        bool fresh = false, stuck = false;
        for (LoadedKey& loaded : keys_) {
            if (loaded.passCode == 0) continue;
            if (loaded.asBefore()) {
                stuck = true;
                continue;
            }
            refuse(loaded, loaded.passCode);
            fresh = true;
        }
        if (fresh) return Verdict::Again;
        if (!stuck) return Verdict::Stands;
        for (LoadedKey& loaded : keys_) {
            if (loaded.passCode == 0) continue;
            for (LoadedKey& other : keys_)
                if (!other.asBefore() && tied(loaded, other)) {
                    refuse(other, loaded.passCode);
                    fresh = true;
                }
        }
        if (fresh) return Verdict::Again;
        for (LoadedKey& loaded : keys_)
            if (!loaded.asBefore()) refuse(loaded, FG_ERR_VALUE);
        return Verdict::AsBefore;
    }

    static void refuse(LoadedKey& loaded, int32_t code) {
        loaded.refused = true;
        loaded.code = code;
    }

    void interrupt(record::Cause cause) {
        ended_ = true;
        cause_ = cause;
        interruptedKey_ = current_ != nullptr ? current_ : keys_.data();
    }

    // The one exit of a section that did not finish, once its scope put the port back as at
    // the mark: the board-wide values of the sections before as they left them, and each value
    // the file would have changed refused, judged by the port's getters as a save writes them.
    void end() {
        forgetPass();
        try {
            const int32_t code = failedKey_ != nullptr    ? failure_.code
                                 : !unrestored_.empty()   ? unrestored_.front().failure.code
                                                          : int32_t{FG_ERR_CONFIG_REJECTED};
            for (LoadedKey& loaded : keys_)
                if (!loaded.refused && &loaded != failedKey_ && &loaded != interruptedKey_ && wouldChange(loaded))
                    refuse(loaded, code);
            if (last_) readBoardWide(true);
        } catch (...) {
            // Out of memory again: what is said stays as far as it got.
            if (!cause_) cause_ = record::Cause::OutOfMemory;
        }
    }

    bool wouldChange(const LoadedKey& loaded) {
        if (loaded.read.code != 0) return true;
        bool holds = false;
        try {
            if (!context_.runtime.tried([&] { holds = holdsFileValue(context_, loaded); })) return !holds;
        } catch (int) {
            // A getter that answers nothing here: judged by the cell.
        }
        return !loaded.sameAsBefore;
    }

    const PortMark::Unrestored* unrestored(const LoadedKey& loaded) const {
        const uint16_t tag = tagOf(loaded);
        const auto at = std::find_if(unrestored_.begin(), unrestored_.end(),
                                     [tag](const PortMark::Unrestored& u) { return u.tag == tag; });
        return at != unrestored_.end() ? &*at : nullptr;
    }

    // answer: every refusal said, what ended the section and every setting whose writes the
    // board was not put back from; a section that ended fails the load.
    bool answer() const {
        if (logger_ == nullptr || !logger_->isEnabled(kRefusalLevel)) return !ended_;
        for (const LoadedKey& loaded : keys_) {
            const handlers::TableEntry& entry = *loaded.key->entry;
            const PortMark::Unrestored* notBack = unrestored(loaded);
            if (&loaded == failedKey_) logFailure(record::Kind::Unreached, entry, failure_);
            else if (&loaded == interruptedKey_)
                logRecord(logger_, {.kind = record::Kind::Interrupted, .key = entry.name, .port = port_, .cause = *cause_});
            else if (loaded.refused)
                logRefusal(logger_, entry, port_, loaded.read.text, loaded.code, notBack != nullptr);
            if (notBack != nullptr) logFailure(record::Kind::Unrestored, entry, notBack->failure);
        }
        return !ended_;
    }

    void logFailure(record::Kind kind, const handlers::TableEntry& entry, const RuntimeFailure& failure) const {
        logRecord(logger_, {.kind = kind, .key = entry.name, .port = port_, .value = failure.call,
                            .code = failure.code, .parameter = parameterName(context_, failure)});
    }

    CameraContext& context_;
    std::span<LoadedKey> all_;
    std::span<LoadedKey> keys_;
    bool last_;
    handlers::PortMark& mark_;
    tools::logging::Logger* logger_;
    int32_t port_;
    bool ended_ = false;
    RuntimeFailure failure_;                      // the runtime failure that ended the section
    const LoadedKey* failedKey_ = nullptr;        // the key whose step met it
    std::optional<record::Cause> cause_;          // what else ended it
    const LoadedKey* interruptedKey_ = nullptr;   // the key whose step it ended
    const LoadedKey* current_ = nullptr;          // the key of the latest step
    std::vector<PortMark::Unrestored> unrestored_;  // the writes a put-back did not undo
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
    for (ConfigurationKey& key : all) {
        const handlers::LoadHook* hook = hookOf(key);
        if (hook == nullptr || hook->cluster.empty()) continue;
        std::vector<ConfigurationKey*> members;
        for (parameters::SdkId id : hook->cluster)
            if (ConfigurationKey* member = find(id); member != nullptr) members.push_back(member);
        if (members.empty()) continue;  // a cluster the deliverable lacks
        const bool whole = members.size() == hook->cluster.size() && members.size() < handlers::kClusterRoom;
        if (unfit(!whole || hook->setCluster == nullptr, key, "has a cluster that is not whole") ||
            unfit(key.config != keypass::Both, key, "masters a cluster and is not stored and set by a load"))
            continue;
        for (ConfigurationKey* member : members) {
            if (unfit(member->config != keypass::Both || member->bound || member->clusterMaster >= 0, *member,
                      "is a cluster member and not a key stored and set by a load alone"))
                continue;
            member->clusterMaster = key.readIndex;
            key.clusterReads.push_back(member->readIndex);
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
        const handlers::LoadHook* hook = hookOf(key);
        unfit(key.config == keypass::First && key.applier < 0, key,
              "is only stored by a load and no loaded key applies it");
        if (hook == nullptr) continue;
        unfit(hook->loosest != nullptr && !key.bound, key, "has a loosest value and bounds no loaded key");
        unfit((hook->judge != nullptr || hook->appliedNow != nullptr) && key.applier < 0, key,
              "is judged as an applied key and no loaded key applies it");
        unfit(hook->accept != nullptr && !reads(key.config), key, "adjusts a value no load reads");
    }
    for (const ConfigurationKey& key : all) {
        const ParameterRow& row = *key.entry->row;
        unfit(row.get == handlers::Get::BoardCell && !row.boardWide, key, "reads a board cell and is not board-wide");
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
    if (rows.data() == std::data(kAreaScanKeyRows)) keys.otherFamily = kLineScanKeyNames;
    else if (rows.data() == std::data(kLineScanKeyRows)) keys.otherFamily = kAreaScanKeyNames;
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
        logRecord(logger, {.kind = record::Kind::Unsaved, .key = key.entry->name, .port = port,
                           .value = at == std::string_view::npos ? std::string() : std::string(1, text[at])});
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

namespace {

// A board-wide value a section took that another key replaced, of a later section or of its
// own (a digital output drives two outputs' sources), said once the load is done: the key that
// changed it last, unless it is the same key of a later section.
void sayReplaced(std::span<const LoadedKey> loadedKeys, size_t perPort, tools::logging::Logger* logger) {
    if (perPort == 0 || logger == nullptr || !logger->isEnabled(kRefusalLevel)) return;
    for (size_t k = 0; k < perPort; ++k) {
        for (size_t at = k; at < loadedKeys.size(); at += perPort) {
            const LoadedKey& loaded = loadedKeys[at];
            if (!loaded.replaced) continue;
            record::ValueRecord said{.kind = record::Kind::Overridden, .key = loaded.key->entry->name,
                                     .port = static_cast<int32_t>(at / perPort),
                                     .value = std::string(loaded.read.text)};
            if (const LoadedKey* by = loaded.replacedBy; by != nullptr && by->key != loaded.key) {
                said.by = by->key->entry->name;
                said.byPort = static_cast<int32_t>(static_cast<size_t>(by - loadedKeys.data()) / perPort);
            }
            logRecord(logger, said);
        }
    }
}

}  // namespace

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
    sayMissingPorts(parser, cameras.size(), logger);
    for (CameraProcess& camera : cameras) {
        findValues(parser, keys, camera.index, values, logger);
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
    // Every port is applied; a section that ended fails the load after.
    bool written = true;
    const std::span<LoadedKey> all(loadedKeys);
    for (size_t c = 0; c < cameras.size(); ++c) {
        CameraContext context = contextOf(cameras[c]);
        written &= PortLoad(context, all, all.subspan(c * perPort, perPort), c + 1 == cameras.size(), keys.mark,
                            logger)
                       .run();
    }
    sayReplaced(loadedKeys, perPort, logger);
    return written;
}

}  // namespace veko::dispatch
