// SDK-side tables: names, ids, port map, descriptions, events.
// SdkTables is one complete set, filled by the table build and read-only afterwards. An applet
// object reads AppletSdkTables: the part that depends only on the deliverable is built once per
// process and shared (SharedSdkTables); what a start adds (DRA_, DZOA_, the events of another
// design) lies over it. Nothing changes after the build, so reading takes no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parameters/SdkEventTable.h"
#include "parameters/SdkParameters.h"
#include "variants/VariantDescriptor.h"

namespace veko::parameters {

// Parameter name -> description; both view texts that live as long as the library.
using DescriptionMap = std::map<std::string_view, std::string_view>;
// Transparent: a lookup by a caller's text allocates nothing.
using NameIdMap = std::map<std::string, int32_t, std::less<>>;
using EventMaskMap = std::map<std::string, uint64_t, std::less<>>;
using EventNameMap = std::map<uint64_t, std::string>;

struct SdkTables {
    std::map<int32_t, int32_t> processByPort;               // port -> camera process
    std::vector<int32_t> processOfFirstPorts;               // the same for ports 0, 1, ... (the hot path)
    NameIdMap sdkParameterIds;                              // fixed and DRA_ names -> id
    std::map<std::string, int32_t> directZoParameterIds;    // DZOA_ names -> id
    std::map<int32_t, std::string> sdkParameterNames;       // running index -> name
    std::vector<DescriptionMap> parameterDescriptions;      // one per camera process
    EventMaskMap eventMaskByName;
    EventNameMap eventNameByMask;

    // Exact lookups; nothing when the key is absent (a null or empty name included).
    std::optional<int32_t> idByName(const char* name) const;
    const std::string* nameByIndex(int32_t index) const;
    std::optional<int32_t> idByIndex(int32_t index) const;
    std::optional<int32_t> processOfPort(int32_t port) const {
        if (port >= 0 && static_cast<size_t>(port) < processOfFirstPorts.size())
            return processOfFirstPorts[static_cast<size_t>(port)];
        return processOfOtherPort(port);
    }
    std::optional<int32_t> processOfOtherPort(int32_t port) const;
    // The description of a name for a camera process; nothing for an unknown name or process.
    std::optional<std::string_view> description(int32_t process, std::string_view name) const;
    std::optional<uint64_t> eventMask(const char* name) const;
    const std::string* eventName(uint64_t mask) const;
};

// A design event as the event maps saw it: its name (absent for a record without one) and kind.
struct SeenDesignEvent {
    std::optional<std::string> name;
    int32_t kind = 0;
};

// The event maps of one design's events and the lines their build logged.
struct DesignEventMaps {
    std::vector<SeenDesignEvent> design;  // the events the maps were built from, in index order
    EventMaskMap eventMaskByName;
    EventNameMap eventNameByMask;
    std::vector<std::string> missingEvents;  // in the order logged
};

// The tables of one deliverable that no start changes: fixed names and ids and port map (in
// `tables`, whose description and event maps stay empty) and the rows they come from; the event
// maps of the first design a start showed, built once under eventsOnce; and the descriptions,
// built on the first description asked for.
struct SharedSdkTables {
    SdkTables tables;
    std::vector<SdkParameterRow> fixed;    // index order
    std::vector<SdkEventRow> eventRows;    // camera blocks in order
    mutable std::once_flag eventsOnce;
    mutable DesignEventMaps events;        // read-only once eventsOnce has run
    int32_t cameraProcesses = 0;           // what the descriptions are made of, besides `fixed`
    Sensor sensor{};
    Colour colour = Colour::Gray;

    // One description map per camera process, as SdkTables holds them.
    const std::vector<DescriptionMap>& descriptions() const;

private:
    mutable std::once_flag descriptionsOnce_;
    mutable std::vector<DescriptionMap> descriptions_;  // read-only once descriptionsOnce_ has run
};

// One applet object's tables: the deliverable's shared part under what its start adds.
// Until the start's build has run every lookup answers as over empty tables.
class AppletSdkTables {
    std::unique_ptr<SharedSdkTables> owned_;  // tables of an altered descriptor; first, so shared can bind

public:
    explicit AppletSdkTables(const VariantDescriptor& variant);
    AppletSdkTables(const AppletSdkTables&) = delete;
    AppletSdkTables& operator=(const AppletSdkTables&) = delete;

    const SharedSdkTables& shared;
    // The shared part under the names of SdkTables.
    const std::map<int32_t, int32_t>& processByPort;
    const std::vector<DescriptionMap>& parameterDescriptions() const { return shared.descriptions(); }
    const NameIdMap& sdkParameterIds;  // the fixed names; the DRA_ ones are in registerIds

    // What the start adds.
    NameIdMap registerIds;                                // DRA_ names -> id
    std::map<int32_t, std::string> startNames;            // index F on: DRA_, then DZOA_ names
    std::map<std::string, int32_t> directZoParameterIds;  // DZOA_ names -> id
    // Event maps of a design other than the shared one; looked up before the shared maps.
    EventMaskMap eventMaskByName;
    EventNameMap eventNameByMask;
    const DesignEventMaps* sharedEvents = nullptr;  // the shared event maps when they fit the design

    // The start's build is complete: the shared part answers from now on.
    void markBuilt();

    std::optional<int32_t> idByName(const char* name) const;
    const std::string* nameByIndex(int32_t index) const;
    std::optional<int32_t> idByIndex(int32_t index) const;
    int32_t parameterCount() const { return fixedCount_ + static_cast<int32_t>(startNames.size()); }
    std::optional<int32_t> processOfPort(int32_t port) const {
        if (port >= 0 && static_cast<size_t>(port) < firstPorts_.size()) return firstPorts_[static_cast<size_t>(port)];
        return built_ ? shared.tables.processOfOtherPort(port) : std::nullopt;
    }
    std::optional<std::string_view> description(int32_t process, std::string_view name) const;
    std::optional<uint64_t> eventMask(const char* name) const;
    const std::string* eventName(uint64_t mask) const;

private:
    bool built_ = false;
    int32_t fixedCount_ = 0;
    std::span<const int32_t> firstPorts_;
};

}  // namespace veko::parameters
