// kinloom-cli duplicates on a generated 100,000-person file as a whole process (reading,
// searching, writing the pairs), and the search alone on a store already read, at each
// threshold. The file is generated under /tmp when missing (KINLOOM_BENCH_FILE names another).

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "Duplicates.h"
#include "GCFile.h"

using bench::benchFile;
using bench::runQuietly;

namespace {

// Runs the command with its output to /dev/null; its exit status.
void BM_CliDuplicates(benchmark::State& state) {
    const std::vector<std::string> args{KINLOOM_CLI, "duplicates", benchFile()};
    for (auto _ : state)
        if (runQuietly(args) != 0) state.SkipWithError("kinloom-cli duplicates failed");
}
BENCHMARK(BM_CliDuplicates)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Arg: the threshold (0 low, 1 medium, 2 high).
void BM_FindDuplicates(benchmark::State& state) {
    static std::unique_ptr<GCFile> store = std::make_unique<GCFile>(benchFile());
    DuplicateOptions options;
    options.threshold = static_cast<DuplicateThreshold>(state.range(0));
    size_t pairs = 0;
    for (auto _ : state) pairs = findDuplicates(*store, options).size();
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_FindDuplicates)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
