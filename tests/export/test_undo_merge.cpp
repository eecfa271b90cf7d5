// A seeded run of edits and merges through the merge core, undone and redone step by step: the
// saved text comes back byte for byte each way.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ChangeJournal.h"
#include "GCFile.h"
#include "Merge.h"
#include "UndoRoundTrip.h"

namespace {

// Checks that undo and redo restore a document exactly after random edits and merges. The test
// loads this small family, or a sample file, and hands edit to expectUndoRoundTrip, which supplies
// the document, the random generator and the counter. About one edit in five is a merge, for which
// an incoming file is built from the counter's value. Edits and merge answers draw on the same
// generator, so a seed fixes the whole run.
const char* kBase =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Ash/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Ash/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cid /Ash/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n"
    "0 @S1@ SOUR\n1 TITL Book\n";

// An incoming file sharing some labels with the document, so every answer comes up.
std::string incomingText(int round) {
    // In round 7 the new person is @M7@ and Ann becomes Ann7, so @I1@ differs from the record in
    // kBase, while @I3@ repeats it word for word.
    const std::string n = std::to_string(round);
    return "0 HEAD\n"
           "0 @I1@ INDI\n1 NAME Ann" +
           n +
           " /Ash/\n1 FAMS @F1@\n"
           "0 @I3@ INDI\n1 NAME Cid /Ash/\n1 FAMC @F1@\n"
           "0 @M" +
           n +
           "@ INDI\n1 NAME Merged /Person/\n1 FAMS @F1@\n"
           "0 @F1@ FAM\n1 HUSB @M" +
           n +
           "@\n1 CHIL @I3@\n"
           "0 TRLR\n";
}

void merge(GCFile& ged, int round, std::mt19937& rng) {
    GCFile incoming;
    incoming.loadText(incomingText(round));
    MergeScan scan(ged, incoming);
    // A conflict is answered before the scan moves on; a remainder of 0 to 2 is cast straight to
    // an answer.
    while (scan.next() == MergeScan::Step::Conflict)
        scan.resolve(static_cast<MergeAnswer>(rng() % 3));
}

void edit(GCFile& ged, std::mt19937& rng, int& counter) {
    // n must be above zero, hence the numSubfields checks below; a record without subfields makes
    // cases 0 and 2 do nothing.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    FieldPtr record = ged.recordAtIndex(pick(ged.numRecords()));
    switch (pick(5)) {
        case 0:
            if (record->numSubfields())
                record->subfieldAtIndex(pick(record->numSubfields()))
                    ->setFieldValue("v" + std::to_string(counter++));
            break;
        case 1:
            record->addSubfield(std::string("NOTE"), std::string("n"));
            break;
        case 2:
            if (record->numSubfields())
                record->removeSubfield(record->subfieldAtIndex(pick(record->numSubfields())));
            break;
        case 3:
            // Sparing HEAD also keeps a record for the next pick.
            if (record->fieldType() != "HEAD") ged.removeRecord(record);
            break;
        case 4:
            merge(ged, counter++, rng);
            break;
    }
}

void roundTrip(GCFile& ged, unsigned seed) {
    expectUndoRoundTrip(ged, seed, 300, 1, edit);
}

}  // namespace

TEST(UndoMerge, EditsAndMergesUndoAndRedoExactly) {
    for (unsigned seed : {1u, 5u, 99u}) {
        GCFile ged;
        ged.loadText(kBase);
        roundTrip(ged, seed);
    }
    for (const char* name : {"kennedy.ged", "555SAMPLE.GED", "royal92.ged"}) {
        const std::string path = std::string("/work/shared/samples/") + name;
        // A sample that is not there is passed over, leaving the runs on kBase.
        if (!std::filesystem::exists(path)) continue;
        GCFile ged(path);
        roundTrip(ged, 3);
    }
}
