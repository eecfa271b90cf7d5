// Opening and saving a generated 100,000-person file as whole processes, side by side: the floor
// (floor_split reads the file and splits its lines and first two tokens, writing nothing),
// kinloom-cli normalize (open as the editor does, then save) and kinloom-cli convert --to 7.0.
// Each reports its peak resident memory as "peak_MiB" and the file's size as "file_MiB". The file
// is generated under /tmp when missing (KINLOOM_BENCH_FILE names another one).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"

using bench::benchFile;
using bench::runQuietly;

namespace {

void wholeProcess(benchmark::State& state, std::vector<std::string> args) {
    const double fileMiB =
        static_cast<double>(std::filesystem::file_size(benchFile())) / (1024.0 * 1024.0);
    long peak = 0;
    for (auto _ : state) {
        if (runQuietly(args, &peak) != 0) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            return;
        }
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["file_MiB"] = fileMiB;
}

void BM_Floor(benchmark::State& state) {
    wholeProcess(state, {KINLOOM_FLOOR, benchFile()});
}
void BM_Normalize(benchmark::State& state) {
    wholeProcess(state, {KINLOOM_CLI, "normalize", benchFile(), "/tmp/kinloom-bench-store.ged"});
}
void BM_ConvertTo7(benchmark::State& state) {
    wholeProcess(state, {KINLOOM_CLI, "convert", benchFile(), "/tmp/kinloom-bench-store-7.ged",
                         "--to", "7.0"});
}

}  // namespace

BENCHMARK(BM_Floor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Normalize)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ConvertTo7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
