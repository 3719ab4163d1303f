// One port's GenApi description, for the largest area-scan (four-camera Bayer) and line-scan
// (four-camera RGB) trees and the smallest (one-camera gray) tree: the bare build, and what an
// application pays for the size query and the fill through the object, with the tree
// unchanged and with a limit written first; then through the exports of a started plug-in,
// after a width set that moves another node's maximum, next to the set alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "StartedApplet.h"
#include "applet/FgZoWrapperImpl.h"
#include "parameters/info/ParameterInfoBuilderXML.h"
#include "parameters/info/ParameterInfoRegistry.h"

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

// The first integer node below the port's roots, depth first.
ParameterInfoNode* firstIntegerNode(ParameterInfoNode* node) {
    for (; node != nullptr; node = node->next) {
        if (node->type == PARAMETER_INFO_INT) return node;
        if (node->type != PARAMETER_INFO_CATEGORY) continue;
        for (int32_t i = 0; i < node->u.category.childCount; ++i) {
            ParameterInfoNode* child = node->u.category.children[i];
            if (child == nullptr) continue;
            if (child->type == PARAMETER_INFO_INT) return child;
            if (child->type == PARAMETER_INFO_CATEGORY)
                if (ParameterInfoNode* found = firstIntegerNode(child)) return found;
        }
    }
    return nullptr;
}

// Size query + fill of port 0; changed: a limit is written (to its own value) before each
// pair, as a set call's updater does, so the document is built once per pair.
void BM_SizeQueryAndFill(benchmark::State& state, veko::VariantId id, bool changed) {
    unsetenv("VEKO_ENABLE_DRA");
    veko::FgZoWrapperImpl applet(*veko::findVariant(id));
    applet.buildParameterInfo();
    veko::ParameterInfoRegistry& registry = *applet.getParameterInfoRegistry();
    ParameterInfoNode* limit = firstIntegerNode(registry.rootNode(0));
    if (limit == nullptr) {
        state.SkipWithError("no integer node");
        return;
    }
    std::vector<char> buffer;
    for (auto _ : state) {
        if (changed) registry.setIntMaximum(limit, limit->u.integer.maximum);
        size_t length = 0;
        if (applet.getParameterInfoXML(nullptr, 0, nullptr, &length) != 0) {
            state.SkipWithError("size query failed");
            return;
        }
        if (buffer.size() < length) buffer.resize(length);
        if (applet.getParameterInfoXML(nullptr, 0, buffer.data(), &length) != 0) {
            state.SkipWithError("fill failed");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

BENCHMARK_CAPTURE(BM_PortDescription, Tovika, veko::VariantId::Tovika)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PortDescription, Yarrowin, veko::VariantId::Yarrowin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PortDescription, Korvid, veko::VariantId::Korvid)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SizeQueryAndFill, Tovika_unchanged, veko::VariantId::Tovika, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SizeQueryAndFill, Tovika_changed, veko::VariantId::Tovika, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SizeQueryAndFill, Korvid_unchanged, veko::VariantId::Korvid, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SizeQueryAndFill, Korvid_changed, veko::VariantId::Korvid, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SizeQueryAndFill, Yarrowin_changed, veko::VariantId::Yarrowin, true)->Unit(benchmark::kMicrosecond);

using Applet = bench::StartedApplet& (*)();

// The width alternates between two values, so each set moves the x offset's maximum; with
// `fetch` the set is followed by the size query and the fill of the port's description.
void BM_WidthSet(benchmark::State& state, Applet applet, bool fetch) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    const auto xml = a.symbol<decltype(&Fg_getParameterInfoXML)>("Fg_getParameterInfoXML");
    std::vector<char> buffer;
    uint32_t width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 512 : 1024;
        if (a.set(a.handle(), 100, &width, 0, FG_VALUE_TYPE_UINT32) != 0) return state.SkipWithError("set failed");
        if (!fetch) continue;
        size_t length = 0;
        if (xml(a.handle(), 0, nullptr, &length) != 0) return state.SkipWithError("size query failed");
        if (buffer.size() < length) buffer.resize(length);
        if (xml(a.handle(), 0, buffer.data(), &length) != 0) return state.SkipWithError("fill failed");
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK_CAPTURE(BM_WidthSet, Tovika_alone, bench::tovika, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WidthSet, Tovika_then_description, bench::tovika, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WidthSet, Korvid_alone, bench::korvid, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WidthSet, Korvid_then_description, bench::korvid, true)->Unit(benchmark::kMicrosecond);

// The size query and the fill through the exports with nothing changed: the floor.
void BM_UnchangedDescription(benchmark::State& state, Applet applet) {
    bench::StartedApplet& a = applet();
    if (!a.ok()) return state.SkipWithError("no applet");
    const auto xml = a.symbol<decltype(&Fg_getParameterInfoXML)>("Fg_getParameterInfoXML");
    std::vector<char> buffer;
    for (auto _ : state) {
        size_t length = 0;
        if (xml(a.handle(), 0, nullptr, &length) != 0) return state.SkipWithError("size query failed");
        if (buffer.size() < length) buffer.resize(length);
        if (xml(a.handle(), 0, buffer.data(), &length) != 0) return state.SkipWithError("fill failed");
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK_CAPTURE(BM_UnchangedDescription, Tovika, bench::tovika)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UnchangedDescription, Korvid, bench::korvid)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
