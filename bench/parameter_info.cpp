// One port's GenApi description, built the way every Fg_getParameterInfoXML call builds it,
// for the largest (four-camera Bayer) and the smallest (one-camera gray) tree.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "applet/FgZoWrapperImpl.h"
#include "parameters/info/ParameterInfoBuilderXML.h"

namespace {

void BM_PortDescription(benchmark::State& state, veko::VariantId id) {
    unsetenv("VEKO_ENABLE_DRA");
    veko::FgZoWrapperImpl applet(*veko::findVariant(id));
    applet.buildParameterInfo();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string document =
            veko::ParameterInfoBuilderXML(*applet.getParameterInfoRegistry(), applet.getAppletName(), 0, applet.getLogger()).buildXml();
        bytes += document.size();
        benchmark::DoNotOptimize(document.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK_CAPTURE(BM_PortDescription, Tovika, veko::VariantId::Tovika);
BENCHMARK_CAPTURE(BM_PortDescription, Yarrowin, veko::VariantId::Yarrowin);

}  // namespace

BENCHMARK_MAIN();
