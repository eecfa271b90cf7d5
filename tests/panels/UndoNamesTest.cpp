// Each gesture leaves its own step, named for what the user did, in the Edit menu.

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <QUndoStack>

#include "UndoGesturesFixture.h"
#include "indiTableDataSource.h"

namespace {

// Drives one document through six edits made by clicks and key presses, and after each reads the
// Edit menu's undo entry to see that it names that gesture. The steps share the document and build
// on each other: Ann's row is found once and used again, and the final merge relies on Cal still
// having the label @I3@. An observer gathers change notices along the way, and one undo at the end
// checks the menu, the records and the notices together.
const char* const kNamesText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 NOTE First note\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cal /Jones/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"
    "0 TRLR\n";

class UndoNamesTest : public UndoGesturesFixture {
protected:
    // Reads the live action text on each call and takes the first action that starts with "Undo";
    // an empty string means there is none, so a comparison with a step name fails.
    std::string undoText() {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text().startsWith("Undo")) return action->text().toStdString();
        return "";
    }
    // Matches the start of the first column's text, so "Cal" finds a cell that goes on with a
    // surname. The first match wins, and -1 means no row matched.
    int rowOf(TableView& table, const std::string& text) {
        for (int r = 0; r < table.numberOfRows(); ++r)
            if (table.dataSource()
                    ->objectValueForTableColumn(table, table.tableColumn(0), r)
                    .text.starts_with(text))
                return r;
        return -1;
    }
};

TEST_F(UndoNamesTest, EachGestureNamesItsStepInTheEditMenu) {
    doc = open(kNamesText);
    ASSERT_TRUE(doc);
    const IndiPtr ann = doc->ged().indiWithLabel("@I1@");
    std::vector<std::pair<ContentChange::Kind, FieldPtr>> told;
    doc->contentNotifier().addObserver(
        this, [&](const ContentChange& change) { told.emplace_back(change.kind, change.record); });

    // A cell of the people list, typed over.
    const int annRow = doc->indiDataSource()->indexOfIndi(ann);
    ASSERT_TRUE(typeIntoCell(*doc->indiTable, annRow, "surname", "Brown"));
    EXPECT_EQ(undoText(), "Undo Edit Surname");

    // The family panel's chooser: Cal becomes the husband.
    clickFamily(doc, 0);
    // qWaitFor keeps the event loop running while the choosers rebuild, so the rows clicked below
    // are settled ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !famPanel->isRebuildingChoosers(); }, 5000));
    QTest::mouseClick(famPanel->changeHusbandButton, Qt::LeftButton);
    TableView& husbands = *famPanel->husbandDataSource().table();
    const int cal = rowOf(husbands, "Cal");
    ASSERT_GE(cal, 0);
    QTest::mouseClick(husbands.viewport(), Qt::LeftButton, {},
                      husbands.visualRect(husbands.model()->index(cal, 0)).center());
    QTest::mouseClick(famPanel->husbandDataSource().okButton(), Qt::LeftButton);
    ASSERT_EQ(doc->ged().famWithLabel("@F1@")->husband(doc->ged())->fieldValue(), "@I3@");
    EXPECT_EQ(undoText(), "Undo Change Husband");

    // An event picked on the Add Event sheet, for Ann.
    doc->mainTabView->setCurrentIndex(0);
    // Selecting the next row first makes the click on Ann a real change of selection.
    clickPerson(doc, annRow + 1);
    clickPerson(doc, annRow);
    ASSERT_EQ(events->currentRecord(), FieldPtr(ann));
    QTest::mouseClick(events->addButton, Qt::LeftButton);
    pick(*events->addEventMenu, "Birth");
    ASSERT_TRUE(ann->subfieldWithType("BIRT"));
    EXPECT_EQ(undoText(), "Undo Add Event");
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), std::make_pair(ContentChange::Kind::RecordChanged, FieldPtr(ann)))
        << "the document tells its observers which record changed";

    // A note's text, typed and then left for the note list.
    show(notes->panel());
    PanelsFixture::clickRow(*notes->note_outline, 0);
    notes->noteText->setFocus();
    // Ctrl+End puts the cursor after the existing text, so the typing appends to "First note" and
    // does not land inside it.
    QTest::keyClick(notes->noteText, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes->noteText, " and more");
    PanelsFixture::clickRow(*notes->note_outline, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(ann->valueOfSubfieldWithType("NOTE"), "First note and more");
    EXPECT_EQ(undoText(), "Undo Edit Note");

    // A raw line deleted: the SEX line.
    show(raw->panel());
    int sexRow = -1;
    // The row is looked up by tag because the birth event added above may have shifted the lines.
    for (int r = 0; r < raw->raw_outline->numberOfRows(); ++r)
        if (panels::fieldOf(raw->raw_outline->itemAtRow(r))->fieldType() == "SEX") sexRow = r;
    ASSERT_GE(sexRow, 0);
    PanelsFixture::clickRow(*raw->raw_outline, sexRow);
    QTest::mouseClick(raw->deleteFieldButton, Qt::LeftButton);
    ASSERT_EQ(ann->subfieldWithType("SEX"), nullptr);
    EXPECT_EQ(undoText(), "Undo Delete Line");

    // A merge whose conflicts (the header, Cal) are all kept both ways.
    const std::string incoming = path("incoming.ged");
    testsupport::spit(incoming, "0 HEAD\n0 @I3@ INDI\n1 NAME Cal /Other/\n0 TRLR\n");
    // The answer has to be queued before the merge command asks for a file.
    FilePanel::scriptAnswers({FilePanelAnswer::ok(incoming)});
    ReportCommands::handleMergeFile(*doc);
    MergeController& merge = MergeController::sharedMerge();
    // The cap of 100 turns makes a stuck merge fail the assertion below instead of hanging the
    // test.
    for (int turns = 0; merge.isMerging() && turns < 100; ++turns) {
        if (merge.merge_window->isVisible())
            QTest::mouseClick(merge.keepBothButton, Qt::LeftButton);
        else
            QCoreApplication::processEvents();
    }
    ASSERT_FALSE(merge.isMerging());
    // Both files use @I3@, so keeping both gives one of the two records the new label @I3_1@.
    ASSERT_TRUE(doc->ged().indiWithLabel("@I3_1@"));
    EXPECT_EQ(undoText(), "Undo Merge");

    // Surname, husband, event, note, line and merge make six: no gesture left an extra step, and
    // the whole merge counts as one.
    EXPECT_EQ(doc->undoStack().count(), 6);
    // Undo takes back the merge, and the menu names the step before it.
    activate(doc);
    QTest::keyClick(doc->indiTable, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->ged().indiWithLabel("@I3_1@"), nullptr);
    EXPECT_EQ(undoText(), "Undo Delete Line");
    EXPECT_EQ(told.back().first, ContentChange::Kind::Reloaded);
    // The observer writes to a local vector captured by reference, so it must go before that
    // vector does.
    doc->contentNotifier().removeObserver(this);
}

}  // namespace
