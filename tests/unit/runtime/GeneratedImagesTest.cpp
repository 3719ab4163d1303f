// The design images embedded in the area-scan plug-ins against what their starts ask of the
// runtime: every name resolves to an id of the image's rules, and no design access fails.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/AppletHost.h"
#include "support/Deliverables.h"
#include "vsim/design_image.h"

namespace veko::test {
namespace {

TEST(GeneratedImages, EveryNameAStartResolvesIsInTheImageAndEveryDesignAccessSucceeds) {
    for (const char* deliverable : kAllDeliverables) {
        SCOPED_TRACE(deliverable);
        Runtime runtime;
        Plugin plugin(deliverable);
        StartedApplet applet(plugin);  // with the defaults pass
        ASSERT_TRUE(applet.started());
        std::map<int64_t, std::string> names;  // id -> name: one id per name
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::strcmp(call.function, "Fg_getParameterIdByName") != 0) {
                EXPECT_GE(call.result, 0) << call.function << " " << call.name << " type " << call.type;
                continue;
            }
            EXPECT_TRUE(call.result >= 1 && call.result <= vsim::kMaxParameterId &&
                        !vsim::isRuntimeOwnedId(static_cast<int32_t>(call.result)))
                << call.name << " -> " << call.result;
            const auto [it, fresh] = names.emplace(call.result, call.name);
            EXPECT_TRUE(fresh || it->second == call.name) << call.name << " shares id " << call.result;
        }
        EXPECT_FALSE(names.empty());
    }
}

}  // namespace
}  // namespace veko::test
