#include <vector>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

std::span<const ParameterRow> parameterRows() {
    static const std::vector<ParameterRow> rows = [] {
        std::vector<ParameterRow> all;
        for (auto topic : {cameraLinkRows, imageSelectorRows, imagePathRows, simulatorRows, triggerInputRows,
                           triggerGeneratorRows, triggerModeRows, triggerStatusRows, lookupTableRows, debugRows,
                           statusRows})
            for (const ParameterRow& row : topic()) all.push_back(row);
        return all;
    }();
    return rows;
}

}  // namespace veko::handlers
