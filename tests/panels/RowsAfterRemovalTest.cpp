// A panel's highlighted row belongs to the record and the line it was picked for: after a row is
// removed none stays highlighted, so a second press removes nothing, and another record starts
// with none.

#include <QTest>

#include "UndoGesturesFixture.h"

namespace {

// Both tests pick a row, press a remove button and compare what the record still holds with what
// is highlighted. The first takes the family, event, note and raw panels in turn on one document,
// so removals add up and each count is compared with the one just before its press. The second
// changes the person between picking and pressing. The file gives each panel more than one thing
// to remove, so that a wrong second press would show.
const char* const kRowsText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1920\n"
    "1 NOTE First\n1 NOTE Second\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1848\n1 DEAT\n2 DATE 1910\n"
    "1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cal /Smith/\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Dee /Smith/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 TRLR\n";

class RowsAfterRemovalTest : public UndoGesturesFixture {
protected:
    void SetUp() override {
        UndoGesturesFixture::SetUp();
        doc = open(kRowsText);
        ASSERT_TRUE(doc);
        ann = doc->ged().indiWithLabel("@I1@");
    }
    // Row 1 is clicked first so that the click on row 0 changes the person even when Ann was
    // already shown. The ASSERT ends only this helper, not the test that called it.
    void showAnn() {
        doc->mainTabView->setCurrentIndex(0);
        clickPerson(doc, 1);
        clickPerson(doc, 0);
        ASSERT_EQ(doc->currentIndi(), ann);
    }
    // Counts the record's direct subfields only, not those further down.
    int count(const GCField& record, const char* tag) {
        return static_cast<int>(record.subfieldsWithType(tag).size());
    }
    IndiPtr ann;
};

TEST_F(RowsAfterRemovalTest, ASecondPressRemovesNothing) {
    struct Case {
        const char* what;
        std::function<void()> pickFirstRow;
        QPushButton* button;
        std::function<int()> left;
        std::function<int()> highlighted;
    };
    // The lambdas below hold this by reference, so it has to outlive the cases.
    const FamPtr family = doc->ged().famWithLabel("@F1@");
    const std::vector<Case> cases = {
        {"Remove Child",
         [&] {
             clickFamily(doc, 0);
             clickCell(*famPanel->childrenTable, 0, "name");
         },
         famPanel->deleteChildButton, [&] { return count(*family, "CHIL"); },
         [&] { return famPanel->childrenTable->selectedRow(); }},
        {"Delete Event",
         [&] {
             showAnn();
             show(events->panel());
             clickCell(*events->eventTable, 0, "eventName");
         },
         events->deleteButton, [&] { return ann->numEvents(); },
         [&] { return events->eventTable->selectedRow(); }},
        {"Delete Note",
         [&] {
             showAnn();
             show(notes->panel());
             // Qualified because the nearer fixture has its own clickRow for the main window's
             // lists, which hides this one.
             PanelsFixture::clickRow(*notes->note_outline, 0);
         },
         notes->buttonMinus, [&] { return count(*ann, "NOTE"); },
         [&] { return notes->note_outline->selectedRow(); }},
        {"Delete Line",
         [&] {
             // Ann starts with seven direct lines; an event and a note are gone by now, so this
             // case goes from five to four.
             showAnn();
             show(raw->panel());
             PanelsFixture::clickRow(*raw->raw_outline, 0);
         },
         raw->deleteFieldButton, [&] { return ann->numSubfields(); },
         [&] { return raw->raw_outline->selectedRow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.pickFirstRow();
        // Without a picked row the first press would remove nothing, and the checks after it would
        // prove nothing.
        ASSERT_EQ(c.highlighted(), 0);
        // Read after the pick and before the press. The same number serves both presses: two
        // children become one, and stay one.
        const int before = c.left();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(c.left(), before - 1);
        EXPECT_EQ(c.highlighted(), -1);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(c.left(), before - 1) << "the second press removed another row";
    }
}

// Ann's and Bob's lines are in the same order: the row picked for Ann's death must not be
// Bob's death once the list moves on to him.
TEST_F(RowsAfterRemovalTest, TheRawPanelsRowDoesNotFollowToTheNextPerson) {
    showAnn();
    show(raw->panel());
    // Stays -1 if no row shows DEAT, which the ASSERT after the loop catches. With the top lines
    // listed by tag, DEAT comes right after BIRT for both people, in row 1.
    int death = -1;
    for (int r = 0; r < raw->raw_outline->numberOfRows(); ++r)
        if (panels::fieldOf(raw->raw_outline->itemAtRow(r))->fieldType() == "DEAT") death = r;
    ASSERT_GE(death, 0);
    PanelsFixture::clickRow(*raw->raw_outline, death);
    // The person list's window must be active again before the arrow key, as the raw panel was in
    // front.
    activate(doc);
    QTest::keyClick(doc->indiTable, Qt::Key_Down);
    const IndiPtr bob = doc->ged().indiWithLabel("@I2@");
    // The panel must already show Bob, or the press below would not put his lines at risk.
    ASSERT_EQ(raw->dataField(), FieldPtr(bob));
    EXPECT_EQ(raw->raw_outline->selectedRow(), -1);
    QTest::mouseClick(raw->deleteFieldButton, Qt::LeftButton);
    EXPECT_TRUE(bob->subfieldWithType("DEAT")) << "Bob's death was deleted unseen";
    EXPECT_TRUE(ann->subfieldWithType("DEAT"));
}

}  // namespace
