// Reading and saving generated files of 10,000, 100,000 and 1,000,000 people.
// Inputs: KINLOOM_BENCH_DIR (default /tmp) holding gen_<N>.ged, made by
//   python3 ../shared/tools/gen_gedcom.py --people N --seed 1 /tmp/gen_N.ged
// BM_ReadAnsel reads gen_<N>_ansel.ged, the same file converted to ANSEL, made on first use.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "FileIO.h"
#include "GCFile.h"
#include "TextCodec.h"

namespace {

// The size in the name picks the file: 10000 with no variable set gives /tmp/gen_10000.ged.
// Nothing is created here, so callers check that the file exists.
std::string input(int people) {
    const char* dir = std::getenv("KINLOOM_BENCH_DIR");
    return std::string(dir ? dir : "/tmp") + "/gen_" + std::to_string(people) + ".ged";
}

// ru_maxrss is in KiB on Linux and is a high-water mark: it never falls when memory is freed, so a
// reading covers everything the process has done so far.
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
        // The store is built and destroyed inside the iteration, so the time covers freeing it as
        // well as reading.
        GCFile store(path);
        benchmark::DoNotOptimize(store.numRecords());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// gen_N.ged declares UTF-8; its ANSEL twin declares ANSEL and holds the same names.
std::string anselInput(int people) {
    const std::string source = input(people);
    // Dropping the four characters of ".ged" turns /tmp/gen_10000.ged into
    // /tmp/gen_10000_ansel.ged.
    const std::string path = source.substr(0, source.size() - 4) + "_ansel.ged";
    // An existing twin is reused as it is, so delete it after regenerating the source. With no
    // source either, the path still goes back and the caller's own check reports it missing.
    if (std::filesystem::exists(path) || !std::filesystem::exists(source)) return path;
    std::string text = readWholeFile(source).value_or("");
    const std::string declared = "\n1 CHAR UTF-8\n";
    if (const size_t at = text.find(declared); at != std::string::npos)
        text.replace(at, declared.size(), "\n1 CHAR ANSEL\n");
    // ANSEL has no capital eth; its capital D with stroke looks the same.
    for (size_t at = text.find("\xC3\x90"); at != std::string::npos; at = text.find("\xC3\x90", at))
        text.replace(at, 2, "\xC4\x90");
    FileEncoding used;
    const std::string bytes = encodeText(text, {TextEncoding::Ansel, false}, &used);
    // The encoder reports the encoding it really used; unless that is ANSEL, no file is written
    // and the benchmark is skipped as missing its input.
    if (used.encoding == TextEncoding::Ansel) writeFileAtomically(path, bytes);
    return path;
}

void BM_ReadAnsel(benchmark::State& state) {
    // Any conversion happens here, ahead of the timed loop.
    const std::string path = anselInput(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("missing " + path).c_str());
        return;
    }
    for (auto _ : state) {
        GCFile store(path);
        if (store.encoding().encoding != TextEncoding::Ansel)
            state.SkipWithError("not read as ANSEL");
        benchmark::DoNotOptimize(store.numRecords());
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void BM_Save(benchmark::State& state) {
    const std::string path = input(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("missing " + path).c_str());
        return;
    }
    GCFile store(path);
    // Saving under another name keeps the generated input unchanged for the other benchmarks. The
    // rate below is per byte of that input, not of the saved copy.
    store.setPath(path + ".saved");
    for (auto _ : state) benchmark::DoNotOptimize(store.saveToFile());
    std::filesystem::remove(path + ".saved");
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

BENCHMARK(BM_Read)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_ReadAnsel)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_Save)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

}  // namespace

// The memory report must run in a process that has done nothing else, since earlier benchmarks
// would already have raised the peak. It therefore returns before the benchmark library is
// initialized.
int main(int argc, char** argv) {
    // With --memory=N: read gen_N.ged once and report the peak resident memory per input byte.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--memory=", 0) == 0) {
            // The 9 skips "--memory=", so --memory=10000 reads gen_10000.ged.
            const std::string path = input(std::atoi(arg.c_str() + 9));
            const long before = peakRssKiB();
            GCFile store(path);
            const long after = peakRssKiB();
            const double bytes = static_cast<double>(std::filesystem::file_size(path));
            // File size is in units of 1,000,000 bytes, memory in units of 1,048,576. A peak of
            // 204800 KiB for a 50,000,000-byte file prints 50.0 MB, 200.0 MB and 4.19 bytes per
            // input byte.
            std::printf(
                "%s: %d records, file %.1f MB, peak RSS %.1f MB (%.2f bytes per input byte, %.2f "
                "above start)\n",
                path.c_str(), store.numRecords(), bytes / 1e6, after / 1024.0,
                after * 1024.0 / bytes, (after - before) * 1024.0 / bytes);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
