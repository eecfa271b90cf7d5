// kinloom-cli verify on a generated 100,000-person file as a whole process (reading, checking,
// writing the findings), and the check alone on a store already read. The file is generated
// under /tmp when missing (KINLOOM_BENCH_FILE names another one).

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "GCFile.h"
#include "Verify.h"

using bench::benchFile;
using bench::runQuietly;

namespace {

// Runs the command with its output to /dev/null; its exit status.
void BM_CliVerify(benchmark::State& state) {
    const std::vector<std::string> args{KINLOOM_CLI, "verify", benchFile()};
    for (auto _ : state)
        if (runQuietly(args) != 0) state.SkipWithError("kinloom-cli verify failed");
}
BENCHMARK(BM_CliVerify)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// For comparison: the same file read without checking.
void BM_CliStats(benchmark::State& state) {
    const std::vector<std::string> args{KINLOOM_CLI, "stats", benchFile()};
    for (auto _ : state)
        if (runQuietly(args) != 0) state.SkipWithError("kinloom-cli stats failed");
}
BENCHMARK(BM_CliStats)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_VerifyStore(benchmark::State& state) {
    static std::unique_ptr<GCFile> store = std::make_unique<GCFile>(benchFile());
    size_t findings = 0;
    for (auto _ : state) findings = verifyStore(*store).size();
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_VerifyStore)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Tools > Verify... in the window: the store's text, built on the main thread (between events,
// a slice at a time), then read into a private store and checked on a worker.
void BM_WindowSnapshotText(benchmark::State& state) {
    static std::unique_ptr<GCFile> store = std::make_unique<GCFile>(benchFile());
    std::string text;
    for (auto _ : state) {
        text.clear();
        store->appendText(text, 0);
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_WindowSnapshotText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_WindowReadAndVerify(benchmark::State& state) {
    static const std::string text = [] {
        std::string out;
        GCFile(benchFile()).appendText(out, 0);
        return out;
    }();
    for (auto _ : state) {
        std::unique_ptr<GCFile> store = GCFile::emptyStore();
        store->loadText(text);
        benchmark::DoNotOptimize(verifyStore(*store).size());
    }
}
BENCHMARK(BM_WindowReadAndVerify)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
