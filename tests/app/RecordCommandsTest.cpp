// Add, delete, select and filter commands of the main window, and the order in which the
// content-change call and the selection reach the record panels.

#include <QLineEdit>

#include "AppFixture.h"
#include "ChangeJournal.h"
#include "descOutlineController.h"
#include "sourceTableDataSource.h"

namespace {

using Log = std::vector<std::string>;

// What a selection or content change tells the four panels that follow the current record.
Log followers(const std::string& label) {
    // The order is part of what is tested, since the tests compare the whole log. The label "none"
    // stands for a panel that was given no record.
    return {"event.updateWithRecord " + label, "note.setField " + label, "image.setRecord " + label,
            "raw.setDataField " + label};
}
// An empty part adds nothing, which is how the tabs without followers are written in the cases
// below.
Log concat(std::initializer_list<Log> parts) {
    Log out;
    for (const Log& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Answers `first` for its first `reads` readings, then one second later.
class SteppingClock : public Clock {
public:
    SteppingClock(std::int64_t first, int reads) : first_(first), reads_(reads) {}
    // With reads 2 and first 1100000000, the first two readings give 1100000000 and each later one
    // 1100000001. The count is mutable because reading the clock is a const call.
    std::int64_t secondsSince1970() const override { return first_ + (count_++ >= reads_ ? 1 : 0); }

private:
    std::int64_t first_;
    int reads_;
    mutable int count_ = 0;
};

// The tests run commands on the document and compare the shared log with the exact sequence of
// calls the panels should have received, so an extra, missing or reordered call fails.
class RecordCommandsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        doc = openText(kFamilyText);
        ASSERT_NE(doc, nullptr);
        for (PanelKind kind : kAllPanelKinds) PanelHub::shared().panel(kind);  // made beforehand
        // Drops what opening the document and making the panels logged, so that a test's log
        // starts with its own first action.
        log.clear();
    }
    void TearDown() override {
        setClock(nullptr);
        AppFixture::TearDown();
    }
    MyDocument* doc = nullptr;
};

TEST_F(RecordCommandsTest, AddIndividualSelectsTheNewPersonThenMakesTheContentChange) {
    setClock(std::make_shared<FixedClock>(1100000000));
    doc->handleAddIndi();
    const std::string label = "@INDI_1100000000@";
    // The first two parts come from selecting the new person, the last two from the content
    // change. The family panel is told "none" because no family has been selected yet.
    EXPECT_EQ(log, concat({{"indi.updateWithIndi " + label},
                           followers(label),
                           {"indi.updateWithIndi " + label, "fam.updateWithFam none"},
                           followers(label)}));
    EXPECT_EQ(labelOf(doc->currentIndi()), label);
    EXPECT_EQ(labelOf(doc->descController->currentIndi()), label);
    // The five people of the file hold rows 0 to 4, so the new one, added at the end, is row 5.
    EXPECT_EQ(doc->indiTable->selectedRow(), 5);
    EXPECT_EQ(rowText(*doc->indiTable, 5), "given name|surname||?||");
    EXPECT_EQ(counter(doc->indiMessageText), "6 people");
    EXPECT_TRUE(doc->isDocumentEdited());
}

TEST_F(RecordCommandsTest, AddFamilyAndSourceSelectTheNewRecord) {
    setClock(std::make_shared<FixedClock>(1100000000));
    doc->handleAddFam();
    EXPECT_EQ(labelOf(doc->currentFam()), "@FAM_1100000000@");
    EXPECT_EQ(doc->famTable->selectedRow(), 2);
    EXPECT_EQ(counter(doc->famMessageText), "3 families");
    // Unlike a new person, who starts with a placeholder name, a new family has no lines of its
    // own.
    EXPECT_EQ(doc->ged().famAtIndex(2)->numSubfields(), 0);
    // The family went to the family panel and the followers when selected, then the change
    // (on the individuals tab) gave the followers the current individual again.
    EXPECT_EQ(log, concat({{"fam.updateWithFam @FAM_1100000000@"},
                           followers("@FAM_1100000000@"),
                           {"indi.updateWithIndi @I1@", "fam.updateWithFam @FAM_1100000000@"},
                           followers("@I1@")}));

    doc->handleAddSource();
    ASSERT_EQ(doc->ged().numSources(), 2);
    // The clock stands still, yet the source gets the same second as the family: only the whole
    // label has to be free, and the FAM_ and SOUR_ prefixes keep the two apart.
    EXPECT_EQ(labelOf(doc->sourceDataSource->selectedSource()), "@SOUR_1100000000@");
    EXPECT_EQ(rowText(*doc->sourceTable, 1), "---|---");
}

TEST_F(RecordCommandsTest, LabelsWaitForAFreeSecond) {
    // Two adds within one second: the second waits for the next second.
    setClock(std::make_shared<SteppingClock>(1100000000, 2));
    // The label is built from the clock's second, and both adds start from 1100000000. The second
    // person can only get a free label once the clock has stepped to 1100000001.
    doc->handleAddIndi();
    doc->handleAddIndi();
    EXPECT_EQ(labelOf(doc->ged().indiAtIndex(5)), "@INDI_1100000000@");
    EXPECT_EQ(labelOf(doc->ged().indiAtIndex(6)), "@INDI_1100000001@");

    // A label of the current second held by any kind of record is skipped too.
    {
        // The block ends the change before the next command starts.
        Change change(doc->ged(), "Add Note Record");
        // A note carrying a family's label: the search for a free label must look at all records,
        // not just the families. The first reading, 1200000000, is therefore taken and the next
        // one is used.
        doc->ged().addRecord(std::string("NOTE"), std::string("@FAM_1200000000@"));
    }
    setClock(std::make_shared<SteppingClock>(1200000000, 1));
    doc->handleAddFam();
    EXPECT_EQ(labelOf(doc->currentFam()), "@FAM_1200000001@");
}

TEST_F(RecordCommandsTest, DeleteIndividualKeepsThePersonCurrentAndCutsTheLinks) {
    doc->handleDeleteIndi();
    // The person stays current, but no panel shows (and edits) a deleted record.
    EXPECT_EQ(log,
              concat({{"indi.updateWithIndi none", "fam.updateWithFam none"}, followers("none")}));
    // The document still holds Ann as its current person, although the panels were told "none" and
    // the list has dropped her.
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");
    EXPECT_EQ(counter(doc->indiMessageText), "4 people");
    EXPECT_EQ(column(*doc->indiTable, "givenName"),
              (std::vector<std::string>{"Bob", "Cal", "Dora", "Ed"}));
    // The WIFE line is removed altogether, not left empty or pointing to the deleted label.
    EXPECT_EQ(doc->ged().famAtIndex(0)->subfieldWithType("WIFE"), nullptr);
    EXPECT_TRUE(doc->isDocumentEdited());
}

TEST_F(RecordCommandsTest, DeleteFamilyAndSourceNeedACurrentOrSelectedRecord) {
    // Nothing but the first person is current after opening, so both commands must return without
    // an edit or a call to a panel.
    doc->handleDeleteFam();
    doc->handleDeleteSource();
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_TRUE(log.empty());

    doc->famTable->selectRow(1);
    doc->handleDeleteFam();
    EXPECT_EQ(counter(doc->famMessageText), "1 family");
    // A deleted family stays current just as a deleted person does.
    EXPECT_EQ(labelOf(doc->currentFam()), "@F2@");
    // No person was deleted, so index 3 is still @I4@, whose link to the deleted family must be
    // gone.
    EXPECT_EQ(doc->ged().indiAtIndex(3)->subfieldWithType("FAMS"), nullptr);

    doc->sourceTable->selectRow(0);
    doc->handleDeleteSource();
    EXPECT_EQ(doc->ged().numSources(), 0);
    EXPECT_EQ(doc->sourceTable->numberOfRows(), 0);
}

TEST_F(RecordCommandsTest, TheSelectedTabDecidesWhatTheFollowersAreGiven) {
    doc->famTable->selectRow(0);
    EXPECT_EQ(log, concat({{"fam.updateWithFam @F1@"}, followers("@F1@")}));
    EXPECT_EQ(labelOf(doc->descController->currentIndi()), "@I1@")
        << "families leave the outline alone";

    struct Case {
        int tab;
        Log follow;
    } cases[] = {{0, followers("@I1@")}, {1, followers("@F1@")}, {2, {}}, {3, {}}};
    // The individual and family panels get their current records whichever tab is open; only the
    // four followers depend on it. On tabs 2 and 3 they are not called at all, which differs from
    // being told "none".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        doc->mainTabView->setCurrentIndex(c.tab);
        // Cleared after the switch, so that only the calls made by the content change are
        // compared.
        log.clear();
        doc->handleContentChange();
        EXPECT_EQ(log, concat({{"indi.updateWithIndi @I1@", "fam.updateWithFam @F1@"}, c.follow}));
    }
}

TEST_F(RecordCommandsTest, SelectingARowMakesItsPersonCurrent) {
    doc->indiTable->selectRow(3);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I4@");
    EXPECT_EQ(labelOf(doc->descController->currentIndi()), "@I4@");
    EXPECT_EQ(log, concat({{"indi.updateWithIndi @I4@"}, followers("@I4@")}));

    // selectIndi from a panel or the outline goes the same way.
    doc->selectIndi(doc->ged().indiAtIndex(1));
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I2@");
    EXPECT_EQ(doc->indiTable->selectedRow(), 1);
}

TEST_F(RecordCommandsTest, AfterADeleteNoRowIsHighlightedUntilAnotherPersonIsSelected) {
    // Ann stays current but is no longer listed: no row stands for her.
    doc->handleDeleteIndi();
    EXPECT_EQ(doc->indiTable->selectedRow(), -1);
    // With Ann gone, index 0 is Bob, and his row has moved up from 1 to 0.
    doc->selectIndi(doc->ged().indiAtIndex(0));
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I2@");
    EXPECT_EQ(doc->indiTable->selectedRow(), 0);
}

TEST_F(RecordCommandsTest, SelectingARecordThatIsNotShownChangesNothing) {
    doc->indiSearchField->setText("jo");
    const IndiPtr ann = doc->ged().indiAtIndex(0);
    // The filter "jo" leaves just Dora Jones, so Bob has no row to select. Ann stays current, and
    // the empty log shows that filtering calls no panel either.
    doc->selectIndi(doc->ged().indiAtIndex(1));
    EXPECT_EQ(doc->currentIndi(), ann);
    EXPECT_TRUE(log.empty());
}

TEST_F(RecordCommandsTest, FiltersCountShownOfTotalUntilTheNextContentChange) {
    struct Case {
        const char* text;
        const char* counter;
        std::vector<std::string> surnames;
    } cases[] = {
        {"sm", "4 of 5 people", {"Smith", "Smith", "Smith", "small"}},
        {"SMA", "1 of 5 people", {"small"}},
        {"x", "0 of 5 people", {}},
        {"", "5 of 5 people", {"Smith", "Smith", "Smith", "Jones", "small"}},
    };
    // Each text replaces the one before it in the same field. Clearing the field gives "5 of 5
    // people" and not "5 people": the short form returns only with a content change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        doc->indiSearchField->setText(c.text);
        EXPECT_EQ(counter(doc->indiMessageText), c.counter);
        EXPECT_EQ(column(*doc->indiTable, "surname"), c.surnames);
    }
    doc->famSearchField->setText("jo");
    EXPECT_EQ(counter(doc->famMessageText), "1 of 2 families");
    EXPECT_EQ(doc->famTable->numberOfRows(), 1);

    doc->indiSearchField->setText("sm");
    // The change resets both lists and both counters, though only the individuals field was typed
    // in again.
    doc->handleContentChange();
    EXPECT_EQ(counter(doc->indiMessageText), "5 people");
    EXPECT_EQ(counter(doc->famMessageText), "2 families");
    EXPECT_EQ(doc->indiTable->numberOfRows(), 5);
    EXPECT_EQ(doc->famTable->numberOfRows(), 2);
    // The text stays in the field while the list shows everybody, so the field alone does not tell
    // whether a filter is in force.
    EXPECT_EQ(doc->indiSearchField->text(), "sm");
}

}  // namespace
