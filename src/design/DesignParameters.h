// Design-parameter names of a deliverable: one list per deliverable, made by a rule
// set from the deliverable's settings. The list's order is the order of the cells of
// the id table, and every name can be found again by its kind, camera and index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "variants/VariantDescriptor.h"

namespace veko::design {

enum class ZoScope : uint8_t { Camera, Board, TriggerCam, Trigger };
enum class ZoDirection : uint8_t { Write = 1, Read = 2, ReadWrite = 3 };

// One kind of design-parameter name (a row of AreaScanParameters.def or LineScanParameters.def).
struct ZoKind {
    const char* id;
    ZoScope scope;
    ZoDirection direction;
    uint8_t indexes;
    int32_t valueType;
    const char* pattern;
};

// The design parameters of every deliverable: the area-scan kinds, then the kinds only
// the line-scan designs have. A kind names the same parameter in every deliverable that
// has it; its cell differs per deliverable.
enum class Zo : uint16_t {
#define VEKO_ZO_PARAMETER(Id, ...) Id,
#include "design/AreaScanParameters.def"
#define VEKO_ZO_PARAMETER(Id, ...) Id,
#include "design/LineScanParameters.def"
};

// Number of area-scan kinds: the first line-scan-only kind has this value.
inline constexpr size_t kAreaScanKindCount = 0
#define VEKO_ZO_PARAMETER(...) +1
#include "design/AreaScanParameters.def"
    ;

// Every kind, indexed by Zo.
std::span<const ZoKind> zoKinds();
// The area trigger's command registers: a write of 2 fires the command and leaves the level
// the register holds, so it is no setting a put-back restores.
bool firesCommand(Zo kind);
// The area-scan kinds (the first ones of zoKinds()).
std::span<const ZoKind> areaScanZoKinds();
// The kinds only the line-scan designs have (the rest of zoKinds()).
std::span<const ZoKind> lineScanOnlyZoKinds();

// What selects a deliverable's names besides its camera count and colour.
struct DesignNameSettings {
    int32_t cameras = 1;
    Colour colour = Colour::Gray;
    int32_t lookupTables = 1;  // 6, 3 or 1 lookup-table contents per camera
    int32_t memoryBanks = 1;   // 1: plain frame-memory names; more: banked, one fill level per bank
    bool lutEnable = false;
};

constexpr int32_t kMaxCameras = 4;

class DesignParameterList {
public:
    size_t size() const { return names_.size(); }
    const std::string& name(size_t cell) const { return names_[cell]; }
    const std::vector<std::string>& names() const { return names_; }
    const ZoKind& kind(size_t cell) const { return kinds_[entries_[cell].kind]; }
    uint16_t kindIndex(size_t cell) const { return entries_[cell].kind; }
    int32_t camera(size_t cell) const { return entries_[cell].camera; }
    int32_t index(size_t cell) const { return entries_[cell].index; }
    int32_t cameras() const { return settings_.cameras; }
    const DesignNameSettings& settings() const { return settings_; }

    // The cell of a kind for camera c and index i, or -1 when the deliverable lacks it.
    // Kinds of the board or the trigger unit as a whole answer their one cell for every
    // camera of the deliverable.
    int32_t cell(uint16_t kind, int32_t camera, int32_t index = 0) const;
    int32_t cell(Zo kind, int32_t camera, int32_t index = 0) const {
        return cell(static_cast<uint16_t>(kind), camera, index);
    }

private:
    friend class DesignNameBuilder;
    struct Entry {
        uint16_t kind;
        int8_t camera;
        uint8_t index;
    };
    std::span<const ZoKind> kinds_;
    DesignNameSettings settings_;
    std::vector<std::string> names_;
    std::vector<Entry> entries_;
    std::vector<size_t> slotBase_;  // per kind: first slot of its kMaxCameras x indexes slots
    std::vector<int32_t> slots_;    // cell per (kind, camera, index), -1 when absent
};

// Produces a list: a rule set adds names in resolution order, the builder expands the
// kinds' patterns for the deliverable's settings.
class DesignNameBuilder {
public:
    DesignNameBuilder(std::span<const ZoKind> kinds, const DesignNameSettings& settings);
    void add(uint16_t kind, int32_t camera = 0, int32_t index = 0);
    void add(Zo kind, int32_t camera = 0, int32_t index = 0) { add(static_cast<uint16_t>(kind), camera, index); }
    DesignParameterList finish();

private:
    // Writes the name into `scratch_`, which keeps its room from name to name.
    void expand(const ZoKind& kind, int32_t camera, int32_t index);
    DesignParameterList list_;
    std::string scratch_;
};

// The area-scan rule set.
void addAreaScanNames(DesignNameBuilder& builder, const DesignNameSettings& settings);
// The line-scan rule set: image paths, board values, camera settings (with the trigger
// process's debounce prescaler after camera 0's debouncing time), trigger process.
void addLineScanNames(DesignNameBuilder& builder, const DesignNameSettings& settings);

// Settings of a deliverable, taken from its record; null for an id without one.
const DesignNameSettings* designNameSettings(VariantId id);

// The list of any deliverable (area or line rule set by its sensor), built once on first
// use, safe to call from several threads; empty for an id without a record.
const DesignParameterList& designParameters(VariantId id);
// A list without names (a state not yet prepared for a deliverable).
const DesignParameterList& noDesignParameters();

// The kinds whose accessors the line-scan design brings: every line-scan-only kind, and
// the lookup-table contents and white-balance coefficients it shares with the area scan.
bool isLineScanAccessorKind(uint16_t kind);

}  // namespace veko::design
