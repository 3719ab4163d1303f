#include <algorithm>
#include <iterator>
#include <vector>

#include "handlers/ParameterRow.h"

namespace veko::handlers {

namespace {

struct Topic {
    std::span<const ParameterRow> (*rows)();
    uint32_t sensor;  // parameters::presence sensor bit the topic's rows carry
};

// Each topic sets and reads one sensor family's design, so only that family has its rows.
constexpr uint32_t kArea = parameters::presence::AreaSensor;
constexpr uint32_t kLine = parameters::presence::LineSensor;
constexpr Topic kTopics[] = {
    {cameraLinkRows, kArea},   {imageSelectorRows, kArea},    {imagePathRows, kArea},    {simulatorRows, kArea},
    {triggerInputRows, kArea}, {triggerGeneratorRows, kArea}, {triggerModeRows, kArea},  {triggerStatusRows, kArea},
    {lookupTableRows, kArea},  {debugRows, kArea},            {statusRows, kArea},
    {lineTriggerRows, kLine},  {shaftEncoderRows, kLine},     {exsyncFlashRows, kLine},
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
