// The table build in one piece over plain SdkTables, made of the same steps the applet runs
// split into its shared and its start part: the reference the tests compare against.
#pragma once

#include <span>

#include "parameters/SdkTableBuild.h"

namespace veko::parameters {

// Steps 3 and 4: name and index tables over the fixed list, DRA_ registers and DZOA_ switches.
inline void buildNameTables(SdkTables& tables, std::span<const SdkParameterRow> fixed,
                            const TableBuildSettings& settings, const DesignSources& design, const LogLine& log) {
    addFixedNames(tables, fixed);
    addStartNames({tables.sdkParameterIds, tables.sdkParameterNames, tables.directZoParameterIds},
                  static_cast<int32_t>(fixed.size()), settings, design, log);
}

// Step 6 over the design's events.
inline void buildEventMaps(SdkTables& tables, std::span<const SdkEventRow> rows, const DesignSources& design,
                           const LogLine& log) {
    buildEventMaps({tables.eventMaskByName, tables.eventNameByMask}, rows, readDesignEvents(design), log);
}

// All six steps in order.
inline void buildSdkTables(SdkTables& tables, const TableBuildInput& input, const TableBuildSettings& settings,
                           const DesignSources& design, const LogLine& log) {
    if (settings.enableDzoa && settings.settings != nullptr && design.runtimeTree)
        switchOnDesignParameters(*settings.settings, settings.section, design.runtimeTree());
    buildPortMap(tables, input.cameraProcesses);
    buildNameTables(tables, input.fixed, settings, design, log);
    buildDescriptions(tables, input);
    buildEventMaps(tables, input.events, design, log);
}

}  // namespace veko::parameters
