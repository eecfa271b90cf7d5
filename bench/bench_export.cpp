// The web site and the merge on generated 100,000-person files:
//   python3 ../shared/tools/gen_gedcom.py --people 100000 --seed 1 /tmp/g100k.ged
//   python3 ../shared/tools/gen_gedcom.py --people 100000 --seed 2 /tmp/g100k-2.ged
// (other paths through KINLOOM_BENCH_GED and KINLOOM_BENCH_GED2). The site goes to a fresh folder
// under KINLOOM_BENCH_OUT (default /tmp); point it at /dev/shm to leave the disk out.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DocumentOpen.h"
#include "GCFile.h"
#include "Merge.h"
#include "SiteWriter.h"

namespace fs = std::filesystem;

namespace {

std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

const std::string kFirst = envOr("KINLOOM_BENCH_GED", "/tmp/g100k.ged");
const std::string kSecond = envOr("KINLOOM_BENCH_GED2", "/tmp/g100k-2.ged");

bool haveInputs(benchmark::State& state, bool both) {
    if (fs::exists(kFirst) && (!both || fs::exists(kSecond))) return true;
    state.SkipWithError("generate the input files first (see the top of bench_export.cpp)");
    return false;
}

void BM_WebSite100k(benchmark::State& state) {
    if (!haveInputs(state, false)) return;
    auto store = openAsDocument(kFirst);
    const fs::path root = fs::path(envOr("KINLOOM_BENCH_OUT", "/tmp")) / "kinloom-bench-site";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        fs::create_directories(root);
        state.ResumeTiming();
        SiteSettings settings;
        settings.hideLiving = state.range(0) != 0;
        SiteWriter writer(*store, settings);
        if (!writer.exportHTML(root.string())) state.SkipWithError(writer.error().c_str());
    }
    fs::remove_all(root);
    state.counters["people"] = store->numIndividuals();
}
// Argument 1: pages of people who may be living withheld (the default); 0: everyone shown.
BENCHMARK(BM_WebSite100k)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Merge100k(benchmark::State& state) {
    if (!haveInputs(state, true)) return;
    const auto answer = static_cast<MergeAnswer>(state.range(0));
    int conflicts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ours = openAsDocument(kFirst);
        auto theirs = std::make_unique<GCFile>(kSecond);
        state.ResumeTiming();
        MergeScan scan(*ours, *theirs);
        while (scan.next() == MergeScan::Step::Conflict) scan.resolve(answer);
        conflicts = scan.counts().conflicts;
        state.PauseTiming();
        ours.reset();
        theirs.reset();
        state.ResumeTiming();
    }
    state.counters["conflicts"] = conflicts;
}
BENCHMARK(BM_Merge100k)
    ->Arg(static_cast<int>(MergeAnswer::KeepOriginal))
    ->Arg(static_cast<int>(MergeAnswer::KeepBoth))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
