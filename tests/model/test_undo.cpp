/*
 * Checks that edits to a GCFile store become steps that can be undone and redone with exactly the
 * same result. A TestHistory attached to a store collects its finished steps, and a Change scope
 * turns the edits made inside it into one named step, so the tests look at the history after the
 * scope's closing brace. Random edits go through a shared round-trip helper, while the other tests
 * compare file text, label lookups and each line's store() before and after. Further cases cover
 * paused recording, the size of a step, two stores side by side and a change made outside any
 * scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ChangeJournal.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "UndoRoundTrip.h"

namespace {

const char* kSmall =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Ash/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Ash/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cid /Ash/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n"
    "0 @S1@ SOUR\n1 TITL Book\n";

// One random edit through the store's and fields' own operations, as the lists and panels make.
void randomEdit(GCFile& ged, std::mt19937& rng, int& counter) {
    // Takes the raw generator output modulo n, so a seed picks the same edits with any standard
    // library, which std::uniform_int_distribution does not promise. n must be above zero, so the
    // cases below test their counts first.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int total = ged.numRecords();
    // An empty store gives a null record. The cases that need a record test for it, and adding a
    // person works without one.
    FieldPtr record = total ? ged.recordAtIndex(pick(total)) : nullptr;
    switch (pick(8)) {
        case 0:
            if (record && record->numSubfields())
                record->subfieldAtIndex(pick(record->numSubfields()))
                    ->setFieldValue("v" + std::to_string(counter++));
            break;
        case 1:
            if (record && record->numSubfields())
                record->subfieldAtIndex(pick(record->numSubfields()))
                    ->setFieldType(std::string("NOTE"));
            break;
        case 2:
            if (record) record->addSubfield(std::string("NOTE"), "n" + std::to_string(counter++));
            break;
        case 3:
            if (record && record->numSubfields())
                record->removeSubfield(record->subfieldAtIndex(pick(record->numSubfields())));
            break;
        // Needs no existing record. The counter grows with each use and is shared with the text
        // edits, so within one run no generated label repeats.
        case 4: {
            FieldPtr indi =
                ged.addRecord(std::string("INDI"), "@N" + std::to_string(counter++) + "@");
            indi->addSubfield(std::string("NAME"), std::string("New /Person/"))
                ->addSubfield(std::string("GIVN"), std::string("New"));
            break;
        }
        case 5:
            // HEAD is never removed here, and replacing a record keeps its type, so a store that
            // starts with a HEAD keeps at least one record to pick.
            if (record && record->fieldType() != "HEAD") ged.removeRecord(record);
            break;
        case 6:
            // With a single line the reversed order would equal the old one and the edit would
            // change nothing.
            if (record && record->numSubfields() > 1) {
                auto lines = record->subfields();
                std::reverse(lines.begin(), lines.end());
                record->setSubfields(lines);
            }
            break;
        case 7:
            if (record) {
                // The copy has the same type and label, so links to the record still find one, but
                // its lines are gone except for the added NOTE.
                FieldPtr copy = GCFile::makeRecord(record->type(), record->value());
                copy->addSubfield(std::string("NOTE"), std::string("replaced"));
                ged.replaceRecord(record, copy);
            }
            break;
    }
}

// Steps close after about stepLength edits: short steps remember each record's place in the
// lists, long ones (over 32 list changes) switch to a copy of the lists midway.
void checkRoundTrip(GCFile& ged, unsigned seed, int edits, unsigned stepLength = 3) {
    expectUndoRoundTrip(ged, seed, edits, stepLength, randomEdit);
}

}  // namespace

TEST(UndoJournal, RandomEditsUndoAndRedoExactly) {
    // Three of the eight kinds of edit change the record lists, so a step of 150 edits holds up to
    // about 56 list changes, past the 32 where the copy takes over. Steps of 3 stay far below
    // that.
    for (unsigned stepLength : {3u, 150u}) {
        for (unsigned seed : {1u, 2u, 3u, 42u, 1234u}) {
            // Each pair of seed and step length starts from a fresh store, so a failure can be
            // repeated alone.
            GCFile ged;
            ged.loadText(kSmall);
            checkRoundTrip(ged, seed, 1000, stepLength);
        }
    }
}

TEST(UndoJournal, SampleFilesUndoAndRedoExactly) {
    int found = 0;
    for (const char* name : {"kennedy.ged", "555SAMPLE.GED", "royal92.ged"}) {
        const std::string path = std::string("/work/shared/samples/") + name;
        // Sample files are optional: an absent one is passed over, and the test counts as skipped
        // when none is there. One that exists must load.
        if (!std::filesystem::exists(path)) continue;
        ++found;
        GCFile ged(path);
        ASSERT_TRUE(ged.readOk()) << name;
        checkRoundTrip(ged, 7, 1000);
    }
    if (!found) GTEST_SKIP() << "no sample files";
}

TEST(UndoJournal, DeletedPersonComesBackWithLinksAndLookups) {
    GCFile ged;
    ged.loadText(kSmall);
    // Built before the edit, so that the lookups below also check the index after the removal, the
    // undo and the redo.
    ged.buildLabelIndex();
    TestHistory history(ged);
    const std::string before = ged.fileText();
    {
        Change change(ged, "Delete Individual");
        ged.removeRecord(ged.recordWithLabel("@I2@"));
    }
    EXPECT_EQ(ged.indiWithLabel("@I2@"), nullptr);
    ASSERT_EQ(history.names(), std::vector<std::string>{"Delete Individual"});
    history.undo();
    EXPECT_EQ(ged.fileText(), before);
    ASSERT_NE(ged.indiWithLabel("@I2@"), nullptr);
    EXPECT_TRUE(ged.holdsRecord(ged.indiWithLabel("@I2@")));
    // Removing the person also cuts the HUSB line in the family, so the undo has to restore a line
    // in a second record.
    EXPECT_EQ(ged.famWithLabel("@F1@")->husband(ged), ged.indiWithLabel("@I2@"));
    history.redo();
    EXPECT_EQ(ged.indiWithLabel("@I2@"), nullptr);
    EXPECT_EQ(ged.famWithLabel("@F1@")->husband(ged), nullptr);
}

TEST(UndoJournal, NothingIsRecordedWhilePausedOrForAStoreWithoutHistory) {
    GCFile ged;
    ged.loadText(kSmall);
    TestHistory history(ged);
    GCFile other;  // no history: reading and record changes leave no trace, scopes do nothing
    other.loadText(kSmall);
    {
        Change change(other, "Edit");
        other.addRecord(std::string("NOTE"), std::string("@N1@"));
        other.recordWithLabel("@I1@")->setFieldValue(std::string("@I9@"));
    }
    {
        // Both edits in this block run outside any Change scope, which a debug build otherwise
        // stops at. The pause covers them until the closing brace.
        ChangeJournal::Pause pause(ged);
        ged.recordWithLabel("@I1@")->addSubfield(std::string("NOTE"), std::string("x"));
        ged.addRecord(std::string("NOTE"), std::string("@N1@"));
    }
    ged.fileText();  // the submitter's date it writes is no step
    EXPECT_TRUE(history.done.empty());
}

// A line that left the tree belongs to no store: a panel that still holds it and changes it
// changes no document's history.
TEST(UndoJournal, ALineOutOfTheTreeIsNoStepOfTheStore) {
    GCFile ged;
    ged.loadText(kSmall);
    TestHistory history(ged);
    const FieldPtr person = ged.recordWithLabel("@I1@");
    const FieldPtr name = person->subfieldWithType("NAME");
    EXPECT_EQ(name->store(), &ged);
    {
        Change change(ged, "Delete Line");
        person->removeSubfield(name);
    }
    EXPECT_EQ(name->store(), nullptr);
    // Made outside any scope, yet it neither stops a debug build nor adds a step, because the line
    // names no store at this point.
    name->setFieldValue(std::string("Changed /Later/"));
    EXPECT_EQ(history.done.size(), 1u);
    history.undo();
    EXPECT_EQ(name->store(), &ged) << "back in the tree, back in the store";
    const FieldPtr held = person->subfieldWithType("SEX");
    {
        // Held by pointer so that the store can be destroyed while one of its lines is still held.
        auto closing = std::make_unique<GCFile>();
        closing->loadText(kSmall);
        const FieldPtr kept = closing->recordWithLabel("@I1@")->subfieldWithType("SEX");
        closing.reset();
        EXPECT_EQ(kept->store(), nullptr) << "a line that outlives its store names none";
    }
    EXPECT_EQ(held->store(), &ged);
}

TEST(UndoJournal, AnEditCostsWhatItChangesNotTheFileSize) {
    // Builds a store of the given size, makes one edit and returns the size of its step. The at(0)
    // throws if no step was recorded.
    auto stepBytes = [](int people, auto edit) {
        GCFile ged;
        std::string text = "0 HEAD\n";
        for (int i = 0; i < people; ++i)
            text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME P" + std::to_string(i) + "\n";
        ged.loadText(text);
        TestHistory history(ged);
        {
            Change change(ged, "Edit One");
            edit(ged);
        }
        return history.done.at(0)->bytes();
    };
    // @I7@ exists in both file sizes with the same content, so a difference in bytes could come
    // only from the rest of the file.
    auto deleteOne = [](GCFile& ged) { ged.removeRecord(ged.recordWithLabel("@I7@")); };
    auto addOne = [](GCFile& ged) { ged.addRecord(std::string("INDI"), std::string("@N@")); };
    auto replaceOne = [](GCFile& ged) {
        ged.replaceRecord(ged.recordWithLabel("@I7@"),
                          GCFile::makeRecord(std::string("INDI"), std::string("@I7@")));
    };
    EXPECT_EQ(stepBytes(100, deleteOne), stepBytes(20000, deleteOne));
    EXPECT_EQ(stepBytes(100, addOne), stepBytes(20000, addOne));
    EXPECT_EQ(stepBytes(100, replaceOne), stepBytes(20000, replaceOne));
    // Equal sizes alone would also hold for a step that is large at both, so this bounds the size
    // itself.
    EXPECT_LT(stepBytes(20000, deleteOne), 1000u);
}

// Two documents' stores edited in turn: each keeps its own steps, and undoing one store's step
// leaves the other's edits alone.
TEST(UndoHistory, EachStoreUndoesOnlyItsOwnEdits) {
    GCFile a, b;
    a.loadText(kSmall);
    b.loadText(kSmall);
    TestHistory historyA(a), historyB(b);
    const std::string aBefore = a.fileText(), bBefore = b.fileText();
    for (int round = 0; round < 3; ++round) {
        {
            Change change(a, "Edit A");
            a.recordWithLabel("@I1@")->addSubfield(std::string("NOTE"),
                                                   "a" + std::to_string(round));
        }
        {
            Change change(b, "Edit B");
            // Removes @I1@, @I2@ and @I3@ in turn. The first carries the same label as the person
            // edited in A, so steps mixed up between the stores would show.
            b.removeRecord(b.recordWithLabel("@I" + std::to_string(round + 1) + "@"));
        }
    }
    ASSERT_EQ(historyA.names(), (std::vector<std::string>(3, "Edit A")));
    ASSERT_EQ(historyB.names(), (std::vector<std::string>(3, "Edit B")));
    const std::string bEdited = b.fileText();
    // undo() returns false once no step is left, which ends the loop.
    while (historyA.undo()) {
        EXPECT_EQ(b.fileText(), bEdited) << "an undo in A touched B";
    }
    EXPECT_EQ(a.fileText(), aBefore);
    while (historyB.undo()) {
    }
    EXPECT_EQ(b.fileText(), bBefore);
    EXPECT_EQ(b.famWithLabel("@F1@")->husband(b), b.indiWithLabel("@I2@"));
}

// Every edit is an operation that runs in a scope. A debug build stops at a change made outside
// one; a release build keeps it as a step of its own, never filed with another document's.
TEST(UndoHistory, AChangeOutsideAnyScope) {
    GCFile ged;
    ged.loadText(kSmall);
    TestHistory history(ged);
    const FieldPtr name = ged.recordWithLabel("@I1@")->subfieldWithType("NAME");
#ifndef NDEBUG
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the store's tests may have run threads
    // The statement runs in a child process, so the name and the history in this process stay
    // unchanged.
    EXPECT_DEATH(name->setFieldValue(std::string("Loose /Change/")), "outside any Change scope");
#else
    name->setFieldValue(std::string("Loose /Change/"));
    // The loose change is not in the list yet. It appears as "Other Change" ahead of "Edit Name"
    // once the next scope has closed.
    EXPECT_TRUE(history.done.empty());
    {
        Change change(ged, "Edit Name");
        name->setFieldValue(std::string("Scoped /Change/"));
    }
    EXPECT_EQ(history.names(), (std::vector<std::string>{"Other Change", "Edit Name"}));
    // The first undo goes back to the loose value, the second to the loaded one.
    history.undo();
    history.undo();
    EXPECT_EQ(name->fieldValue(), "Ann /Ash/");
#endif
}
