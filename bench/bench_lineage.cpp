// Opening as the document does against reading alone, and the lineage texts of the root person
// of a generated 100,000-person file. The file is generated under /tmp when missing
// (KINLOOM_BENCH_FILE names another one).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "BenchSupport.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"

using bench::benchFile;

namespace {

GCFile& openedStore() {
    static std::unique_ptr<GCFile> store = openAsDocument(benchFile());
    return *store;
}

void BM_ReadOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto store = std::make_unique<GCFile>(benchFile());
        benchmark::DoNotOptimize(store->numRecords());
    }
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenAsDocument(benchmark::State& state) {
    for (auto _ : state) {
        auto store = openAsDocument(benchFile());
        benchmark::DoNotOptimize(store->numRecords());
    }
}
BENCHMARK(BM_OpenAsDocument)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// @I1@ of the generated file is an early founder with a small lineage, so the largest lineages
// are measured too: the founder (among the first 2,000 people) with the largest descendants
// extract, and the last person born, whose ancestry is the deepest.
IndiPtr largestFounder() {
    static IndiPtr best = [] {
        GCFile& store = openedStore();
        IndiPtr found;
        size_t size = 0;
        for (int i = 0; i < std::min(2000, store.numIndividuals()); ++i) {
            const IndiPtr& p = store.indiAtIndex(i);
            if (p->subfieldWithType("FAMC")) continue;
            size_t s = p->descendantsGEDCOM(store).size();
            if (s > size) size = s, found = p;
        }
        return found;
    }();
    return best;
}

IndiPtr subjectFor(int which) {
    GCFile& store = openedStore();
    if (which == 0) return store.indiWithLabel("@I1@");
    if (which == 1) return largestFounder();
    return store.numIndividuals() ? store.indiAtIndex(store.numIndividuals() - 1) : nullptr;
}

template <class Body>
void lineageBench(benchmark::State& state, Body body) {
    GCFile& store = openedStore();
    IndiPtr root = subjectFor(static_cast<int>(state.range(0)));
    if (!root) {
        state.SkipWithError("no subject");
        return;
    }
    state.SetLabel(root->fieldValue());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = body(*root, store);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_DescendantsReport(benchmark::State& state) {
    lineageBench(state,
                 [](const INDI& p, const GCFile& s) { return p.descendantReportText(s, 0); });
}
void BM_AncestorsReport(benchmark::State& state) {
    lineageBench(state,
                 [](const INDI& p, const GCFile& s) { return p.ancestorsReportText(s, ""); });
}
void BM_DescendantsExtract(benchmark::State& state) {
    lineageBench(state, [](const INDI& p, const GCFile& s) { return p.descendantsGEDCOM(s); });
}
void BM_AncestorsExtract(benchmark::State& state) {
    lineageBench(state, [](const INDI& p, const GCFile& s) { return p.ancestorsGEDCOM(s); });
}
// Argument: 0 = @I1@, 1 = the founder with the largest descendants, 2 = the last person.
BENCHMARK(BM_DescendantsReport)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DescendantsExtract)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AncestorsReport)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AncestorsExtract)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
