// Finding people by name on a generated 100,000-person file: building the index once, each
// keystroke of a few typed names (the field searches again on every key), with and without
// "sounds like", and kinloom-cli find as a whole process. The file is generated under /tmp when
// missing (KINLOOM_BENCH_FILE names another one).

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "GCFile.h"
#include "NameSearch.h"

using bench::benchFile;
using bench::runQuietly;

namespace {

const GCFile& store() {
    static const std::unique_ptr<GCFile> read = std::make_unique<GCFile>(benchFile());
    return *read;
}

const NameSearchIndex& index() {
    static const NameSearchIndex built(store());
    return built;
}

void BM_BuildIndex(benchmark::State& state) {
    for (auto _ : state) {
        NameSearchIndex built(store());
        benchmark::DoNotOptimize(built.numPeople());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each keystroke of the text: the search for "j", "jo", "joh", ... as the field runs them.
// The time is per keystroke; "found" is what the whole text finds.
void keystrokes(benchmark::State& state, const std::string& typed, bool soundsLike) {
    const NameSearchIndex& built = index();
    std::vector<std::string> prefixes;
    for (size_t n = 1; n <= typed.size(); ++n)
        if ((typed[n - 1] & 0xC0) != 0x80 && (n == typed.size() || (typed[n] & 0xC0) != 0x80))
            prefixes.push_back(typed.substr(0, n));
    size_t found = 0;
    for (auto _ : state)
        for (const std::string& p : prefixes) found = built.find(p, soundsLike).size();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(prefixes.size()));
    state.counters["found"] = static_cast<double>(found);
    state.counters["seconds_per_key"] =
        benchmark::Counter(static_cast<double>(state.iterations() * prefixes.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CliFind(benchmark::State& state, std::vector<std::string> words) {
    std::vector<std::string> args{KINLOOM_CLI, "find", benchFile()};
    args.insert(args.end(), words.begin(), words.end());
    for (auto _ : state)
        if (runQuietly(args) != 0) state.SkipWithError("kinloom-cli find failed");
}

const bool registered = [] {
    const struct {
        const char* name;
        const char* typed;
        bool soundsLike;
    } typing[] = {
        {"john smith", "john smith", false},
        {"müller", "müller", false},
        {"a (one letter)", "a", false},
        {"van der berg", "van der berg", false},
        {"schmitt, sounds like", "schmitt", true},
        {"william miller, sounds like", "william miller", true},
    };
    for (const auto& t : typing)
        benchmark::RegisterBenchmark(("BM_FindKeystrokes/" + std::string(t.name)).c_str(),
                                     keystrokes, std::string(t.typed), t.soundsLike)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_CliFind/john smith", BM_CliFind,
                                 std::vector<std::string>{"john", "smith"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_CliFind/miller, sounds like", BM_CliFind,
                                 std::vector<std::string>{"miller", "--sounds-like"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
