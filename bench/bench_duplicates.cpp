// kinloom-cli duplicates on a generated 100,000-person file as a whole process (reading,
// searching, writing the pairs), and the search alone on a store already read, at each
// threshold. The file is generated under /tmp when missing (KINLOOM_BENCH_FILE names another).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "Duplicates.h"
#include "GCFile.h"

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
