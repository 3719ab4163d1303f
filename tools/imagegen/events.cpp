// The design events of a deliverable's image: every internal event its SDK event names are
// bound to, each once, indices from 0 in binding order. The rows are the applet's own event
// tables, so image and binding cannot drift apart.
#include <set>
#include <string>
#include <vector>

#include "Contributions.h"
#include "parameters/LineScanEvents.h"

namespace veko::imagegen {

void contributeEvents(const VariantDescriptor& variant, vsim::DesignImage& image) {
    const std::vector<parameters::SdkEventRow> rows = parameters::eventRowsOf(variant);
    std::set<std::string> seen;
    for (const auto& event : image.events) seen.insert(event.name);
    for (const auto& row : rows) {
        if (!seen.insert(row.internalName).second) continue;
        vsim::DesignEvent event;
        event.index = static_cast<uint32_t>(image.events.size());
        event.name = row.internalName;
        event.kind = 1;
        image.events.push_back(std::move(event));
    }
}

}  // namespace veko::imagegen
