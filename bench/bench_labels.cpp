// Records that share one label against as many records with labels of their own: opening,
// saving and deleting every record one by one must cost about the same. Records without a label
// share their tag as label, so real files hold thousands of such records.
//   bench_labels --benchmark_filter=200000 --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <string>

#include "DocumentOpen.h"
#include "GCFile.h"

namespace {

// range(0): records; range(1): 1 when they all share one label; range(2): 1 for INDI, 0 for NOTE.
std::string fileOf(const benchmark::State& state) {
    const bool shared = state.range(1) != 0;
    const char* tag = state.range(2) != 0 ? " INDI\n" : " NOTE\n";
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int64_t i = 0; i < state.range(0); ++i) {
        text += shared ? std::string("0 @R@") : "0 @R" + std::to_string(i) + "@";
        text += tag;
        text += "1 CONC text " + std::to_string(i) + "\n";
    }
    return text + "0 TRLR\n";
}

std::unique_ptr<GCFile> opened(const std::string& bytes) {
    auto store = GCFile::emptyStore();
    store->loadBytes(bytes);
    putInDocumentOrder(*store);
    return store;
}

void BM_Open(benchmark::State& state) {
    const std::string bytes = fileOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(opened(bytes)->numRecords());
}

void BM_Save(benchmark::State& state) {
    auto store = opened(fileOf(state));
    for (auto _ : state) benchmark::DoNotOptimize(store->fileText());
}

// Deletes every record, first to last, as a user deleting them all would.
void BM_DeleteAll(benchmark::State& state) {
    const std::string bytes = fileOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = opened(bytes);
        std::vector<FieldPtr> all;
        for (int i = 0; i < store->numRecords(); ++i) all.push_back(store->recordAtIndex(i));
        store->recordWithLabel("@R@");  // the index is in use, as in a document
        state.ResumeTiming();
        for (const FieldPtr& r : all) store->removeRecord(r);
        benchmark::DoNotOptimize(store->numRecords());
        state.PauseTiming();
        store.reset();  // freeing is not deleting
        state.ResumeTiming();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"records", "shared", "indi"});
    for (int64_t indi : {0, 1})
        for (int64_t shared : {0, 1}) b->Args({200000, shared, indi});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_DeleteAll)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
