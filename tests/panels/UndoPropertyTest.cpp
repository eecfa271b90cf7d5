// Undo and redo against a seeded random run of a thousand edits made through the window's and the
// six panels' own controls, merges included: undoing everything gives back the file saved before
// the edits byte for byte, and redoing everything the file saved after them.

#include <QUndoStack>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>

#include "ChangeJournal.h"
#include "UndoGesturesFixture.h"

namespace {

// Ann and Bob Smith with their son Cal and Bob's father Abe; Dora's husband is nobody. Events,
// notes (inline and a NOTE record), image links and a submitter whose date each save rewrites.
const char* const kUndoFamilyText =
    "0 HEAD\n1 SOUR Kinloom\n1 SUBM @U1@\n1 CHAR UTF-8\n"
    "0 @U1@ SUBM\n1 NAME Una Submitter\n1 CHAN\n2 DATE 1 JAN 2000\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n2 GIVN Ann\n2 SURN Smith\n1 SEX F\n"
    "1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC York\n2 SOUR @S1@\n1 EVEN\n2 TYPE Graduation\n"
    "1 NOTE First note\n2 CONT second line\n1 NOTE @N1@\n1 OBJE\n2 FILE /photos/ann.jpg\n"
    "1 FAMS @F1@\n1 SOUR @S1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F0@\n"
    "0 @I3@ INDI\n1 NAME Cal /Smith/\n1 SEX M\n1 FAMC @F1@\n1 DEAT\n2 DATE 1920\n"
    "0 @I4@ INDI\n1 NAME Dora /Jones/\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Abe /Smith/\n1 SEX M\n1 FAMS @F0@\n"
    "0 @F0@ FAM\n1 HUSB @I5@\n1 CHIL @I2@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1875\n2 OBJE\n3 FILE /photos/w.png\n"
    "1 CHIL @I3@\n1 SOUR @S2@\n"
    "0 @F2@ FAM\n1 HUSB @I99@\n1 WIFE @I4@\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n1 AUTH Rev. Hale\n1 TEXT Baptisms\n2 CONT and burials\n"
    "0 @S2@ SOUR\n1 AUTH County clerk\n"
    "0 @N1@ NOTE A shared note\n1 CONT with a second line\n"
    "0 TRLR\n";

constexpr int kEdits = 1000;

struct Scenario {
    const char* file;  // a sample's name, or nullptr for the hand-written family
    unsigned seed;
};

void PrintTo(const Scenario& run, std::ostream* out) {
    *out << "seed " << run.seed << " on " << (run.file ? run.file : "the hand-written family");
}

std::string runName(const ::testing::TestParamInfo<Scenario>& info) {
    std::string name = info.param.file ? info.param.file : "family";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_seed" + std::to_string(info.param.seed);
}

class UndoProperty : public UndoGesturesFixture, public ::testing::WithParamInterface<Scenario> {
protected:
    // Opens the scenario's file as the user would. The panels stay hidden: shown, they take the
    // same records and make the same edits, only with the painting on top.
    MyDocument* openScenario(const Scenario& run) {
        std::string text = kUndoFamilyText, name = "family.ged";
        if (run.file) {
            text = testsupport::slurp(testsupport::samplesDir() / run.file);
            name = run.file;
        }
        MyDocument* opened = open(text, name);
        if (!opened) return nullptr;
        activate(opened);
        return opened;
    }

    struct Operation {
        const char* name;
        int weight;
        bool edit;  // counts as one of the run's edits (the others only look and select)
        void (UndoProperty::*gesture)();
    };
    static const std::vector<Operation>& operations() {
        static const std::vector<Operation> all = {
            {"add individual", 4, true, &UndoProperty::addIndividual},
            {"delete individual", 3, true, &UndoProperty::deleteIndividual},
            {"add family", 3, true, &UndoProperty::addFamily},
            {"delete family", 2, true, &UndoProperty::deleteFamily},
            {"add source", 2, true, &UndoProperty::addSource},
            {"delete source", 1, true, &UndoProperty::deleteSource},
            {"edit a name cell", 6, true, &UndoProperty::editNameCell},
            {"type into a name cell", 1, true, &UndoProperty::typeNameCell},
            {"toggle sex", 3, true, &UndoProperty::toggleSex},
            {"edit a source cell", 2, true, &UndoProperty::editSourceCell},
            {"edit a source's text", 2, true, &UndoProperty::editSourceText},
            {"person's source", 2, true, &UndoProperty::personSource},
            {"replace a spouse", 4, true, &UndoProperty::replaceSpouse},
            {"add a child", 3, true, &UndoProperty::addChild},
            {"delete a child", 2, true, &UndoProperty::deleteChild},
            {"family's source", 1, true, &UndoProperty::familySource},
            {"add an event", 4, true, &UndoProperty::addEvent},
            {"delete an event", 2, true, &UndoProperty::deleteEvent},
            {"edit an event cell", 4, true, &UndoProperty::editEventCell},
            {"event's source", 1, true, &UndoProperty::eventSource},
            {"add a note", 3, true, &UndoProperty::addNote},
            {"delete a note", 2, true, &UndoProperty::deleteNote},
            {"edit a note", 3, true, &UndoProperty::editNote},
            {"note's source", 1, true, &UndoProperty::noteSource},
            {"add an image", 2, true, &UndoProperty::addImage},
            {"remove an image", 2, true, &UndoProperty::removeImage},
            {"image's source", 1, true, &UndoProperty::imageSource},
            {"new raw line", 3, true, &UndoProperty::newRawLine},
            {"delete a raw line", 2, true, &UndoProperty::deleteRawLine},
            {"edit a raw cell", 4, true, &UndoProperty::editRawCell},
            {"merge a file", 1, true, &UndoProperty::mergeFile},
            {"jump to a relative", 2, false, &UndoProperty::jumpToRelative},
            {"filter a list", 1, false, &UndoProperty::filterList},
            {"sort a list", 1, false, &UndoProperty::sortList},
            {"undo then redo", 1, false, &UndoProperty::undoThenRedo},
        };
        return all;
    }
    const Operation& chooseOperation() {
        int total = 0;
        for (const Operation& op : operations()) total += op.weight;
        int at = below(total);
        for (const Operation& op : operations())
            if ((at -= op.weight) < 0) return op;
        return operations().back();
    }

    // The records as the file's text, less the value of the header's character set line: saving
    // rewrites that to the encoding it writes in, which is no step of the user's (a merge may
    // have brought in a header naming another).
    std::size_t fingerprint() {
        std::string text = doc->ged().fileText();
        const std::size_t headerEnd = text.find("\n0 ");
        for (std::size_t at = text.find('\n'); at < headerEnd; at = text.find('\n', at + 1)) {
            const std::size_t tagEnd = text.find_first_of(" \n", at + 3);
            std::string tag = text.substr(at + 1, tagEnd - at - 1);
            for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (tag != "1 CHAR") continue;
            text.erase(tagEnd, text.find('\n', tagEnd) - tagEnd);
            break;
        }
        return std::hash<std::string>{}(text);
    }

    // The run's edits. Each gesture that changed something is one step, recorded with its state.
    void makeEdits() {
        QUndoStack& stack = doc->undoStack();
        for (int edits = 0, n = 0; edits < kEdits; ++n) {
            const Operation& op = chooseOperation();
            const int before = stack.index();
            edits += op.edit;
            where = "operation " + std::to_string(n) + " (" + op.name + ", edit " +
                    std::to_string(edits) + ")";
            (this->*op.gesture)();
            QCoreApplication::processEvents();
            if (HasFatalFailure()) return;
            ASSERT_NO_FATAL_FAILURE(takeStep(""));
            ASSERT_TRUE(op.edit || stack.index() == before) << where << " made a step";
        }
    }
    void betweenGestures(const std::string& gesture) override { takeStep(gesture); }
    // Takes note of the step the last gesture made, if any: never more than one.
    void takeStep(const std::string& gesture) {
        const int index = doc->undoStack().index();
        const int taken = static_cast<int>(states.size()) - 1;
        ASSERT_TRUE(doc->ged().journal() && !doc->ged().journal()->hasLooseChanges())
            << where << gesture << " changed records outside an edit operation";
        ASSERT_LE(index, taken + 1) << where << gesture << " made " << index - taken << " steps";
        if (index == taken) {
            ASSERT_EQ(fingerprint(), states.back())
                << where << gesture << " changed the file without making a step";
            return;
        }
        EXPECT_TRUE(doc->isDocumentEdited()) << where << gesture;
        madeBy.push_back(where + gesture);
        rememberShownRecord();
        states.push_back(fingerprint());
    }

    // The labels of the store's records.
    std::set<std::string> labels() {
        std::set<std::string> out;
        for (int i = 0, n = doc->ged().numRecords(); i < n; ++i)
            out.insert(doc->ged().recordAtIndex(i)->fieldValue());
        return out;
    }
    // Where the store's lookups disagree with its lines, or "": each record's label finds a
    // record of that label, the `gone` labels find none, and each family's husband and wife are
    // the people its HUSB and WIFE lines name.
    std::string lookupProblem(const std::set<std::string>& gone) {
        const GCFile& ged = doc->ged();
        for (int i = 0, n = ged.numRecords(); i < n; ++i) {
            const std::string label = ged.recordAtIndex(i)->fieldValue();
            const FieldPtr found = ged.recordWithLabel(label);
            if (!found || !ged.holdsRecord(found) || found->fieldValue() != label)
                return label + " is not found";
        }
        for (const std::string& label : gone)
            if (ged.recordWithLabel(label)) return label + " is found after its record went";
        return spouseProblem();
    }
    // Where a family's husband or wife, as the lists, panels and reports ask for them, is not
    // the person its HUSB or WIFE line names, or "".
    std::string spouseProblem() {
        const GCFile& ged = doc->ged();
        for (const FamPtr& fam : ged.families()) {
            const auto named = [&](const char* tag) {
                const auto value = fam->valueOfSubfieldWithType(tag);
                return value ? ged.indiWithLabel(*value) : nullptr;
            };
            if (fam->husband(ged) != named("HUSB") || fam->wife(ged) != named("WIFE"))
                return fam->fieldValue() + " remembers a spouse its lines do not name";
        }
        return "";
    }

    std::string madeByStep(int step) const {
        return step >= 1 && step <= int(madeBy.size()) ? madeBy[std::size_t(step - 1)] : "?";
    }

    std::string where;                // the operation being made
    std::vector<std::string> madeBy;  // step k was made by madeBy[k - 1]
    std::vector<std::size_t> states;  // the state after step k is states[k]
};

TEST_P(UndoProperty, UndoingEveryEditGivesBackTheSavedFileAndRedoingGivesTheEditedOne) {
    const Scenario run = GetParam();
    if (run.file && !std::filesystem::exists(testsupport::samplesDir() / run.file)) {
        const bool any = std::filesystem::exists(testsupport::samplesDir() / "royal92.ged") ||
                         std::filesystem::exists(testsupport::samplesDir() / "555SAMPLE.GED") ||
                         std::filesystem::exists(testsupport::samplesDir() / "kennedy.ged");
        if (!any) GTEST_SKIP() << "no sample files";
        FAIL() << run.file << " is missing from the samples";
    }
    SCOPED_TRACE(::testing::PrintToString(run));
    rng.seed(run.seed);
    doc = openScenario(run);
    ASSERT_TRUE(doc);
    QUndoStack& stack = doc->undoStack();

    const std::string original = saved(doc);
    states.push_back(fingerprint());
    ASSERT_NO_FATAL_FAILURE(makeEdits());
    ASSERT_GT(stack.index(), 0);
    const int steps = stack.index();
    const std::string edited = saved(doc);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(lookupProblem({}), "");
    const std::set<std::string> editedLabels = labels();

    // Undo all, checking each step against the state before it: the first one that fails is
    // the newest step whose undo is wrong.
    std::string firstBadUndo;
    while (stack.canUndo()) {
        const int step = stack.index();
        doc->handleUndo();
        ASSERT_EQ(stack.index(), step - 1);
        if (firstBadUndo.empty() && fingerprint() != states[std::size_t(step - 1)])
            firstBadUndo = "undoing step " + std::to_string(step) + ", made by " + madeByStep(step);
        if (firstBadUndo.empty() && !spouseProblem().empty())
            firstBadUndo = "undoing step " + std::to_string(step) + ", made by " +
                           madeByStep(step) + ": " + spouseProblem();
    }
    EXPECT_EQ(firstBadUndo, "");
    // The labels the edits brought in are free again.
    const std::set<std::string> originalLabels = labels();
    std::set<std::string> added;
    std::set_difference(editedLabels.begin(), editedLabels.end(), originalLabels.begin(),
                        originalLabels.end(), std::inserter(added, added.end()));
    EXPECT_EQ(lookupProblem(added), "");
    // The file on disk holds the edits: the document differs from it until saved.
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_FALSE(stack.isClean());
    const std::string undone = saved(doc);
    EXPECT_TRUE(undone == original) << firstDifference(original, undone);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_TRUE(stack.isClean());

    std::string firstBadRedo;
    while (stack.canRedo()) {
        const int step = stack.index() + 1;
        doc->handleRedo();
        ASSERT_EQ(stack.index(), step);
        if (firstBadRedo.empty() && fingerprint() != states[std::size_t(step)])
            firstBadRedo = "redoing step " + std::to_string(step) + ", made by " + madeByStep(step);
        if (firstBadRedo.empty() && !spouseProblem().empty())
            firstBadRedo = "redoing step " + std::to_string(step) + ", made by " +
                           madeByStep(step) + ": " + spouseProblem();
    }
    EXPECT_EQ(firstBadRedo, "");
    EXPECT_EQ(lookupProblem({}), "");
    EXPECT_EQ(stack.index(), steps);
    EXPECT_TRUE(doc->isDocumentEdited());
    const std::string redone = saved(doc);
    EXPECT_TRUE(redone == edited) << firstDifference(edited, redone);
    EXPECT_FALSE(doc->isDocumentEdited());

    // The run stayed within its day, so every save wrote the same date.
    EXPECT_LT(clock->peek(), localMidnight(2026, 6, 2));
}

// Seeds on the hand-written family; the samples, being slower, fewer. The UTF-16 copy of
// 555SAMPLE has saves rewrite a merged header's character set.
const Scenario kRuns[] = {
    {nullptr, 1},       {nullptr, 2},       {nullptr, 3},         {nullptr, 4},
    {"kennedy.ged", 1}, {"kennedy.ged", 2}, {"555SAMPLE.GED", 1}, {"555SAMPLE16LE.GED", 1},
    {"royal92.ged", 1},
};

INSTANTIATE_TEST_SUITE_P(UndoEdits, UndoProperty, ::testing::ValuesIn(kRuns), runName);

}  // namespace
