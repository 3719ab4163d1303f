// The design events of a deliverable's image: every internal event its SDK event names are
// bound to, each once, indices from 0 in binding order.
#include <set>
#include <string>

#include "Contributions.h"
#include "parameters/SdkEventTable.h"

namespace veko::imagegen {

void contributeEvents(const VariantDescriptor& variant, vsim::DesignImage& image) {
    std::set<std::string> seen;
    for (const auto& event : image.events) seen.insert(event.name);
    for (const auto& row : parameters::sdkEventRows(variant.cameraProcesses)) {
        if (!seen.insert(row.internalName).second) continue;
        vsim::DesignEvent event;
        event.index = static_cast<uint32_t>(image.events.size());
        event.name = row.internalName;
        event.kind = 1;
        image.events.push_back(std::move(event));
    }
}

}  // namespace veko::imagegen
