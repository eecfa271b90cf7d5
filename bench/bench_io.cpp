// Reading and saving generated files of 10,000, 100,000 and 1,000,000 people.
// Inputs: KINLOOM_BENCH_DIR (default /tmp) holding gen_<N>.ged, made by
//   python3 ../shared/tools/gen_gedcom.py --people N --seed 1 /tmp/gen_N.ged
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "FileIO.h"
#include "GCFile.h"

namespace {

std::string input(int people) {
    const char* dir = std::getenv("KINLOOM_BENCH_DIR");
    return std::string(dir ? dir : "/tmp") + "/gen_" + std::to_string(people) + ".ged";
}

long peakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_Read(benchmark::State& state) {
    const std::string path = input(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("missing " + path).c_str());
        return;
    }
    const auto bytes = std::filesystem::file_size(path);
    for (auto _ : state) {
        GCFile store(path);
        benchmark::DoNotOptimize(store.numRecords());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Save(benchmark::State& state) {
    const std::string path = input(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("missing " + path).c_str());
        return;
    }
    GCFile store(path);
    store.setPath(path + ".saved");
    for (auto _ : state) benchmark::DoNotOptimize(store.saveToFile());
    std::filesystem::remove(path + ".saved");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

BENCHMARK(BM_Read)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    // With --memory=N: read gen_N.ged once and report the peak resident memory per input byte.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--memory=", 0) == 0) {
            const std::string path = input(std::atoi(arg.c_str() + 9));
            const long before = peakRssKiB();
            GCFile store(path);
            const long after = peakRssKiB();
            const double bytes = static_cast<double>(std::filesystem::file_size(path));
            std::printf("%s: %d records, file %.1f MB, peak RSS %.1f MB (%.2f bytes per input byte, %.2f above start)\n",
                        path.c_str(), store.numRecords(), bytes / 1e6, after / 1024.0, after * 1024.0 / bytes,
                        (after - before) * 1024.0 / bytes);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
