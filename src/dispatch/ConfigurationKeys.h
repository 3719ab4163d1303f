// The key tables of the configuration files' port sections, one per sensor family: which
// parameter each key line holds, in file order, and which passes of a load read it.
#pragma once

#include <cstdint>
#include <string_view>

#include "parameters/SdkParameters.h"

namespace veko::dispatch {

namespace keypass {
constexpr uint8_t Saved = 1;  // written by a save
constexpr uint8_t Pass1 = 2;  // a load stores the file's value into the cell
constexpr uint8_t Pass2 = 4;  // a load calls the setter with it
constexpr uint8_t None = Saved;
constexpr uint8_t First = Saved | Pass1;
constexpr uint8_t Second = Saved | Pass2;
constexpr uint8_t Both = Saved | Pass1 | Pass2;
}  // namespace keypass

struct ConfigurationKeyRow {
    parameters::SdkId id;
    uint8_t passes;     // keypass bits
    uint32_t presence;  // parameters::presence bits of the deliverables with the key at this place
};

inline constexpr ConfigurationKeyRow kAreaScanKeyRows[] = {
#define VEKO_CONFIG_KEY(Name, Passes, Presence) \
    {parameters::SdkId::Name, keypass::Passes, parameters::presence::Presence},
#include "dispatch/AreaScanKeys.def"
};

inline constexpr ConfigurationKeyRow kLineScanKeyRows[] = {
#define VEKO_CONFIG_KEY(Name, Passes, Presence) \
    {parameters::SdkId::Name, keypass::Passes, parameters::presence::Presence},
#include "dispatch/LineScanKeys.def"
};

// The keys of each table by name, so that a load tells a key of the other family.
inline constexpr std::string_view kAreaScanKeyNames[] = {
#define VEKO_CONFIG_KEY(Name, Passes, Presence) #Name,
#include "dispatch/AreaScanKeys.def"
};

inline constexpr std::string_view kLineScanKeyNames[] = {
#define VEKO_CONFIG_KEY(Name, Passes, Presence) #Name,
#include "dispatch/LineScanKeys.def"
};

}  // namespace veko::dispatch
