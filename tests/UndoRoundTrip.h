#pragma once
// Undo in model tests: a store's history kept as a list of steps, and a seeded run of edits
// recorded step by step, then undone and redone: the store's text comes back byte for byte
// each way.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChangeJournal.h"
#include "GCFile.h"

// The steps a store's journal closes, with undo and redo as the document's stack does them.
class TestHistory {
public:
    explicit TestHistory(GCFile& store) : store_(store) {
        store.startHistory().setStepListener(
            [this](std::shared_ptr<ChangeSet> step) { done.push_back(std::move(step)); });
    }
    ~TestHistory() {
        if (ChangeJournal* journal = store_.journal()) journal->setStepListener(nullptr);
    }
    TestHistory(const TestHistory&) = delete;
    TestHistory& operator=(const TestHistory&) = delete;

    bool undo() {
        if (done.empty()) return false;
        undone.push_back(done.back()->revert());
        done.pop_back();
        return true;
    }
    bool redo() {
        if (undone.empty()) return false;
        done.push_back(undone.back()->revert());
        undone.pop_back();
        return true;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& step : done) out.push_back(step->name());
        return out;
    }

    std::vector<std::shared_ptr<ChangeSet>> done;
    std::vector<std::shared_ptr<ChangeSet>> undone;

private:
    GCFile& store_;
};

// Makes `edits` calls of edit(ged, rng, counter) inside undo scopes; a step closes after an edit
// one time in `stepLength` (after each edit for 1).
template <class Edit>
void expectUndoRoundTrip(GCFile& ged, unsigned seed, int edits, unsigned stepLength, Edit edit) {
    TestHistory history(ged);
    const std::string original = ged.fileText();
    std::mt19937 rng(seed);
    int counter = 0;
    auto scope = std::make_unique<Change>(ged, "Random Edits");
    for (int i = 0; i < edits; ++i) {
        edit(ged, rng, counter);
        const bool close = stepLength == 1 || rng() % stepLength == 0;
        if (close) {
            scope.reset();
            scope = std::make_unique<Change>(ged, "Random Edits");
        }
    }
    scope.reset();
    const size_t steps = history.done.size();
    const std::string edited = ged.fileText();
    ASSERT_EQ(history.done.size(), steps) << "saving records nothing";
    while (history.undo()) {
    }
    EXPECT_EQ(ged.fileText(), original) << "seed " << seed;
    while (history.redo()) {
    }
    EXPECT_EQ(ged.fileText(), edited) << "seed " << seed;
    EXPECT_EQ(history.done.size(), steps) << "undoing and redoing close no steps of their own";
}
