// Layout and SVG of 6-generation charts in a generated 100,000-person file: the pedigree and fan
// chart of the person with the fullest ancestry, the descendants chart of the founder with the
// most descendants. The file is generated under /tmp when missing (KINLOOM_BENCH_FILE names
// another one). Goal: under 100 ms each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "BenchSupport.h"
#include "ChartLayout.h"
#include "ChartSvg.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"

using bench::benchFile;

namespace {

constexpr int kGenerations = 6;

GCFile& openedStore() {
    static std::unique_ptr<GCFile> store = openAsDocument(benchFile());
    return *store;
}

// The person, among the last 5,000, whose chart of this kind has the most boxes.
IndiPtr fullestRoot(chart::Kind kind, int from, int to) {
    GCFile& store = openedStore();
    IndiPtr best;
    size_t most = 0;
    for (int i = std::max(0, from); i < std::min(to, store.numIndividuals()); ++i) {
        const IndiPtr& p = store.indiAtIndex(i);
        const size_t boxes = chart::layoutChart(store, *p, {kind, kGenerations}).boxes.size();
        if (boxes > most) most = boxes, best = p;
    }
    return best;
}

IndiPtr rootFor(chart::Kind kind) {
    static IndiPtr ancestors = [] {
        const int n = openedStore().numIndividuals();
        return fullestRoot(chart::Kind::Pedigree, n - 5000, n);
    }();
    static IndiPtr descendants = fullestRoot(chart::Kind::Descendants, 0, 5000);
    return kind == chart::Kind::Descendants ? descendants : ancestors;
}

void chartBench(benchmark::State& state, chart::Kind kind) {
    GCFile& store = openedStore();
    const IndiPtr root = rootFor(kind);
    if (!root) {
        state.SkipWithError("no subject");
        return;
    }
    state.SetLabel(root->fieldValue());
    size_t boxes = 0, bytes = 0;
    for (auto _ : state) {
        const chart::Layout layout = chart::layoutChart(store, *root, {kind, kGenerations, 240});
        const std::string svg = chart::svgDocument(layout);
        boxes = layout.boxes.size();
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["boxes"] = static_cast<double>(boxes);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_PedigreeChart(benchmark::State& state) {
    chartBench(state, chart::Kind::Pedigree);
}
void BM_DescendantsChart(benchmark::State& state) {
    chartBench(state, chart::Kind::Descendants);
}
void BM_FanChart(benchmark::State& state) {
    chartBench(state, chart::Kind::Fan);
}

BENCHMARK(BM_PedigreeChart)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DescendantsChart)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FanChart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
