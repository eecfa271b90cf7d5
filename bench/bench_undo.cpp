// Undoing a merge of two large files, and the size of the step a single edit leaves.
//   bench_undo --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <string>

#include "ChangeJournal.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"
#include "Merge.h"

namespace {

// People in couples, each couple a family with two children among the next people.
std::string people(const std::string& prefix, int64_t count) {
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int64_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "0 @" + prefix + "I" + n + "@ INDI\n1 NAME Given" + n + " /Family" +
                std::to_string(i % 997) + "/\n1 SEX " + (i % 2 ? "F" : "M") + "\n1 BIRT\n2 DATE " +
                std::to_string(1 + i % 28) + " MAR " + std::to_string(1700 + i % 300) + "\n";
        text += "1 FAMS @" + prefix + "F" + std::to_string(i / 2) + "@\n";
    }
    for (int64_t f = 0; f < count / 2; ++f) {
        const std::string n = std::to_string(f);
        text += "0 @" + prefix + "F" + n + "@ FAM\n1 HUSB @" + prefix + "I" +
                std::to_string(2 * f) + "@\n1 WIFE @" + prefix + "I" + std::to_string(2 * f + 1) +
                "@\n";
    }
    return text + "0 TRLR\n";
}

std::unique_ptr<GCFile> opened(const std::string& bytes) {
    auto store = GCFile::emptyStore();
    store->loadBytes(bytes);
    putInDocumentOrder(*store);
    return store;
}

// The time from Undo to a store whose lookups answer again (the views ask for labels at once).
void BM_UndoMerge(benchmark::State& state) {
    const std::string ours = people("A", state.range(0));
    const std::string theirs = people("B", state.range(0));
    ChangeJournal journal;
    ChangeJournal::setCurrent(&journal);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = opened(ours);
        store->setJournaled(true);
        store->buildLabelIndex();
        {
            auto incoming = opened(theirs);
            MergeScan scan(*store, *incoming);
            while (scan.next() == MergeScan::Step::Conflict)
                scan.resolve(MergeAnswer::KeepOriginal);
        }
        auto step = journal.take();
        state.counters["merged"] = store->numRecords();
        state.ResumeTiming();
        auto redo = step->revert();
        store->buildLabelIndex();
        benchmark::DoNotOptimize(store->indiWithLabel("@AI1@"));
        state.PauseTiming();
        state.counters["records"] = store->numRecords();
        redo.reset();
        step.reset();
        store.reset();
        state.ResumeTiming();
    }
    ChangeJournal::setCurrent(nullptr);
}
BENCHMARK(BM_UndoMerge)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A name edit in a large file: the step remembers one field, whatever the file's size.
void BM_EditStep(benchmark::State& state) {
    auto store = opened(people("A", state.range(0)));
    store->setJournaled(true);
    ChangeJournal journal;
    ChangeJournal::setCurrent(&journal);
    IndiPtr someone = store->indiWithLabel("@AI7@");
    FieldPtr name = someone->subfieldWithType("NAME");
    size_t entries = 0;
    int n = 0;
    for (auto _ : state) {
        name->setFieldValue("Edited" + std::to_string(n++) + " /Name/");
        auto step = journal.take();
        entries = step->size();
        benchmark::DoNotOptimize(step->revert());
    }
    state.counters["entries_per_step"] = static_cast<double>(entries);
    ChangeJournal::setCurrent(nullptr);
}
BENCHMARK(BM_EditStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
