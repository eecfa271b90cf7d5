#pragma once
// A seeded run of edits recorded step by step, then undone and redone: the store's text comes
// back byte for byte each way.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChangeJournal.h"
#include "GCFile.h"

// Makes `edits` calls of edit(ged, rng, counter); a step closes after an edit one time in
// `stepLength` (after each edit for 1).
template <class Edit>
void expectUndoRoundTrip(GCFile& ged, unsigned seed, int edits, unsigned stepLength, Edit edit) {
    ChangeJournal journal;
    ChangeJournal::setCurrent(&journal);
    ged.setJournaled(true);
    const std::string original = ged.fileText();
    std::mt19937 rng(seed);
    int counter = 0;
    std::vector<std::shared_ptr<ChangeSet>> steps;
    for (int i = 0; i < edits; ++i) {
        edit(ged, rng, counter);
        const bool close = stepLength == 1 || rng() % stepLength == 0;
        if (close && !journal.empty()) steps.push_back(journal.take());
    }
    if (!journal.empty()) steps.push_back(journal.take());
    const std::string edited = ged.fileText();
    ASSERT_TRUE(journal.empty()) << "saving records nothing";
    std::vector<std::shared_ptr<ChangeSet>> redo;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) redo.push_back((*it)->revert());
    EXPECT_EQ(ged.fileText(), original) << "seed " << seed;
    for (auto it = redo.rbegin(); it != redo.rend(); ++it) (*it)->revert();
    EXPECT_EQ(ged.fileText(), edited) << "seed " << seed;
    EXPECT_TRUE(journal.empty());
    ChangeJournal::setCurrent(nullptr);
}
