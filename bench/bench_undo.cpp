// Undoing a merge of two large files, the size of the step a single edit leaves, and what live
// steps cost the destruction of lines.
//   bench_undo --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

// The steps a store's journal closes, kept as a document's undo stack keeps them.
std::vector<std::shared_ptr<ChangeSet>>& keepSteps(GCFile& store) {
    auto* steps = new std::vector<std::shared_ptr<ChangeSet>>();
    store.startHistory().setStepListener(
        [steps](std::shared_ptr<ChangeSet> step) { steps->push_back(std::move(step)); });
    return *steps;
}
void dropSteps(GCFile& store, std::vector<std::shared_ptr<ChangeSet>>& steps) {
    store.journal()->setStepListener(nullptr);
    delete &steps;
}

// The time from Undo to a store whose lookups answer again (the views ask for labels at once).
void BM_UndoMerge(benchmark::State& state) {
    const std::string ours = people("A", state.range(0));
    const std::string theirs = people("B", state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto store = opened(ours);
        auto& steps = keepSteps(*store);
        store->buildLabelIndex();
        {
            auto incoming = opened(theirs);
            MergeScan scan(*store, *incoming);
            while (scan.next() == MergeScan::Step::Conflict)
                scan.resolve(MergeAnswer::KeepOriginal);
        }
        auto step = steps.back();
        dropSteps(*store, steps);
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
}
BENCHMARK(BM_UndoMerge)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Single edits in a large file: the step remembers what the edit changed (its entries and their
// bytes), whatever the file's size.
void editStep(benchmark::State& state, void (*edit)(GCFile&, int)) {
    auto store = opened(people("A", state.range(0)));
    auto& steps = keepSteps(*store);
    store->buildLabelIndex();
    size_t entries = 0, bytes = 0;
    int n = 0;
    for (auto _ : state) {
        {
            Change change(*store, "Edit");
            edit(*store, n++);
        }
        auto step = steps.back();
        steps.clear();
        entries = step->size();
        bytes = step->bytes();
        benchmark::DoNotOptimize(step->revert());
    }
    state.counters["entries_per_step"] = static_cast<double>(entries);
    state.counters["bytes_per_step"] = static_cast<double>(bytes);
    dropSteps(*store, steps);
}
void BM_EditStep(benchmark::State& state) {
    editStep(state, [](GCFile& store, int n) {
        store.indiWithLabel("@AI7@")->subfieldWithType("NAME")->setFieldValue(
            "Edited" + std::to_string(n) + " /Name/");
    });
}
// Deleting a wife: her family loses its WIFE line.
void BM_DeleteStep(benchmark::State& state) {
    editStep(state, [](GCFile& store, int) { store.removeRecord(store.indiWithLabel("@AI7@")); });
}
void BM_AddStep(benchmark::State& state) {
    editStep(state, [](GCFile& store, int n) {
        store.addRecord(std::string("INDI"), "@N" + std::to_string(n) + "@");
    });
}
BENCHMARK(BM_EditStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Lines that an undo step remembered going away, while another store's history holds
// range(0) live steps: what the lines cost to destroy must not depend on that history.
void BM_DestroyNotedLines(benchmark::State& state) {
    constexpr int kLines = 50000;
    auto other = opened(people("A", 1000));
    auto& otherSteps = keepSteps(*other);
    const FieldPtr name = other->indiWithLabel("@AI7@")->subfieldWithType("NAME");
    for (int64_t i = 0; i < state.range(0); ++i) {
        Change change(*other, "Edit Name");
        name->setFieldValue("Step" + std::to_string(i) + " /Name/");
    }
    std::string text = "0 HEAD\n0 @N1@ NOTE\n";
    for (int i = 0; i < kLines; ++i) text += "1 CONT line " + std::to_string(i) + "\n";
    for (auto _ : state) {
        state.PauseTiming();
        auto store = opened(text);
        auto& steps = keepSteps(*store);
        {
            Change change(*store, "Edit Note");
            for (const FieldPtr& line : store->recordWithLabel("@N1@")->subfields())
                line->setFieldValue(std::string("edited"));
        }
        dropSteps(*store, steps);  // the step, and with it the only record of those lines, goes
        state.ResumeTiming();
        store.reset();
    }
    state.counters["live_steps"] = static_cast<double>(otherSteps.size());
    dropSteps(*other, otherSteps);
}
BENCHMARK(BM_DestroyNotedLines)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
