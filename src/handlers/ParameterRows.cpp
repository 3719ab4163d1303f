#include <algorithm>
#include <iterator>
#include <vector>

#include "handlers/ParameterRow.h"
#include "handlers/line/io/SignalRouting.h"

namespace veko::handlers {

namespace {

struct Topic {
    std::span<const ParameterRow> (*rows)();
    uint32_t sensor;  // parameters::presence sensor bit the topic's rows carry
};

// These rows set and read the area-scan design, so no line-scan deliverable has them.
constexpr uint32_t kArea = parameters::presence::AreaSensor;
constexpr Topic kTopics[] = {
    {cameraLinkRows, kArea},   {imageSelectorRows, kArea},    {imagePathRows, kArea},    {simulatorRows, kArea},
    {triggerInputRows, kArea}, {triggerGeneratorRows, kArea}, {triggerModeRows, kArea},  {triggerStatusRows, kArea},
    {lookupTableRows, kArea},  {debugRows, kArea},            {statusRows, kArea},
    {line::signalRoutingRows, parameters::presence::LineSensor},
};

// Rows of those topics that both families have: the dispatcher answers them from the
// applet's own tables, not from the design.
constexpr int32_t kBothFamilies[] = {parameters::kParamDescrId};

bool inBothFamilies(const ParameterRow& row) {
    return std::find(std::begin(kBothFamilies), std::end(kBothFamilies), static_cast<int32_t>(row.id)) !=
           std::end(kBothFamilies);
}

}  // namespace

std::span<const ParameterRow> parameterRows() {
    static const std::vector<ParameterRow> rows = [] {
        std::vector<ParameterRow> all;
        for (const Topic& topic : kTopics) {
            for (ParameterRow row : topic.rows()) {
                if (!inBothFamilies(row)) row.presence |= topic.sensor;
                all.push_back(row);
            }
        }
        return all;
    }();
    return rows;
}

}  // namespace veko::handlers
