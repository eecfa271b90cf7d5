// kinloom-cli verify on a generated 100,000-person file as a whole process (reading, checking,
// writing the findings), and the check alone on a store already read. The file is generated
// under /tmp when missing (KINLOOM_BENCH_FILE names another one).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "GCFile.h"
#include "Verify.h"

extern char** environ;

namespace {

const std::string& benchFile() {
    static const std::string path = [] {
        if (const char* given = std::getenv("KINLOOM_BENCH_FILE")) return std::string(given);
        std::string p = "/tmp/kinloom-bench-100k.ged";
        if (!std::filesystem::exists(p)) {
            // The generator lives beside the repository: ../shared/tools.
            auto gen = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                       "shared/tools/gen_gedcom.py";
            std::string cmd =
                "python3 " + gen.string() + " --people 100000 --seed 1 " + p + " 2>/dev/null";
            if (std::system(cmd.c_str()) != 0) std::cerr << "could not generate " << p << "\n";
        }
        return p;
    }();
    return path;
}

// Runs the command with its output to /dev/null; its exit status.
int runQuietly(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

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
