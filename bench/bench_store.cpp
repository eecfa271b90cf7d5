// Opening and saving a generated 100,000-person file as whole processes, side by side: the floor
// (floor_split reads the file and splits its lines and first two tokens, writing nothing),
// kinloom-cli normalize (open as the editor does, then save) and kinloom-cli convert --to 7.0.
// Each reports its peak resident memory as "peak_MiB" and the file's size as "file_MiB". The file
// is generated under /tmp when missing (KINLOOM_BENCH_FILE names another one).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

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

// Runs the program quietly; its peak resident memory in KiB, or -1 when it failed.
long runMeasured(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    struct rusage usage {};
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? usage.ru_maxrss : -1;
}

void wholeProcess(benchmark::State& state, std::vector<std::string> args) {
    const double fileMiB =
        static_cast<double>(std::filesystem::file_size(benchFile())) / (1024.0 * 1024.0);
    long peak = 0;
    for (auto _ : state) {
        peak = runMeasured(args);
        if (peak < 0) {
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
