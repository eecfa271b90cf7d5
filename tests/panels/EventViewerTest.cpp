// The event editor driven through its table, its add-event sheet and the source chooser.

#include "PanelsFixture.h"

namespace {

// Exercises the event table, the add-event sheet and the source chooser by mouse and keyboard,
// then compares what is on screen with the GEDCOM lines held by the record. The text below is
// opened anew for each test, and Ann's record becomes the current one. Tests address her events by
// row, in the order of the lines: 0 birth, 1 EVEN without TYPE, 2 death, 3 burial, 4 census, 5
// probate. Adding, removing or reordering an event here therefore shifts the rows and the count of
// six that the tests expect. The citations differ on purpose, down to @S9@, which names no record.
const char* const kEventsText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n"
    "1 BIRT\n2 DATE ABT 1850\n2 PLAC York\n2 SOUR @S1@\n"
    "1 EVEN\n2 DATE 3 MAR 1870\n"
    "1 DEAT\n2 DATE WILL 13 NOV 1694\n2 SOUR @S2@\n"
    "1 BURI\n2 SOUR @S3@\n"
    "1 CENS\n2 SOUR Census of 1851, piece 12\n"
    "1 PROB\n2 SOUR @S9@\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 BIRT\n2 DATE 1 JAN 1848\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1869\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n1 AUTH Vicar\n"
    "0 @S2@ SOUR\n1 AUTH Clerk\n"
    "0 @S3@ SOUR\n"
    "0 TRLR\n";

class EventViewerTest : public PanelsFixture {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests may use doc
    // without checking it again.
    void SetUp() override {
        PanelsFixture::SetUp();
        doc = open(kEventsText);
        ASSERT_TRUE(doc);
        show(events->panel());
    }
    std::vector<std::string> names() { return column(*events->eventTable, "eventName"); }
    // Looks up the current record on each call, so after another person is clicked the same row
    // means that person's event. Tests that switch records keep their own pointer to the first
    // one.
    FieldPtr event(int row) { return events->currentRecord()->eventAtIndex(row); }
    std::vector<std::string> menu() {
        std::vector<std::string> out;
        for (int i = 0; i < events->addEventMenu->numberOfItems(); ++i)
            out.push_back(events->addEventMenu->itemTitleAtIndex(i));
        return out;
    }
    // The title must match a menu item exactly; an empty title picks the blank item. The ASSERT
    // returns from this helper alone, so the calling test goes on after a failure here.
    void addEvent(const QString& title) {
        QTest::mouseClick(events->addButton, Qt::LeftButton);
        ASSERT_TRUE(events->addEventSheet->isVisible());
        pick(*events->addEventMenu, title);
        EXPECT_FALSE(events->addEventSheet->isVisible()) << "picking any item ends the sheet";
    }

    MyDocument* doc = nullptr;
};

TEST_F(EventViewerTest, ShowsTheEventsOfTheRecordWithItsKindsMenu) {
    TableView& table = *events->eventTable;
    EXPECT_EQ(rowText(table, 0), "Birth|ABT 1850|York") << "the qualifier stays";
    EXPECT_EQ(rowText(table, 1), "unknown|Mar 03, 1870|") << "EVEN without TYPE";
    EXPECT_EQ(rowText(table, 2), "Death|WILL 13 NOV 1694|") << "unreadable: as written";
    EXPECT_EQ(table.numberOfRows(), 6);

    // The individual list, each title once: a single blank item, just before "Other...".
    const std::vector<std::string> indi = menu();
    EXPECT_EQ(indi.front(), "Select event type");
    EXPECT_EQ(std::count(indi.begin(), indi.end(), ""), 1);
    // 26 items are the prompt, 23 kinds of event, the blank and "Other...".
    EXPECT_EQ(indi.size(), 26u);
    EXPECT_EQ(indi[indi.size() - 2], "");
    EXPECT_EQ(indi.back(), "Other...");
    EXPECT_EQ(indi[1], "Birth");

    // A family brings its own menu: the prompt, nine kinds, the blank and "Other...", 12 items in
    // all.
    clickFamily(doc, 0);
    EXPECT_EQ(names(), std::vector<std::string>{"Marriage"});
    EXPECT_EQ(menu(), (std::vector<std::string>{
                          "Select event type", "Engagement", "Marriage", "Divorce", "Annulment",
                          "Marriage License", "Marriage Bann", "Marriage Settlement",
                          "Marriage Contract", "Divorce Filing", "", "Other..."}));
    events->updateWithRecord(nullptr);
    EXPECT_EQ(table.numberOfRows(), 0);
    EXPECT_EQ(menu().size(), 12u) << "no record: the family list";
}

TEST_F(EventViewerTest, AddingFromTheSheetAppendsTheChosenEvent) {
    const FieldPtr ann = events->currentRecord();
    // The prompt and the blank can be picked like other items and end the sheet, but they add no
    // event and leave the document unedited.
    addEvent("Select event type");
    addEvent("");
    EXPECT_EQ(ann->numEvents(), 6);
    EXPECT_FALSE(doc->isDocumentEdited());

    addEvent("Other...");
    // A field created without a value is written with a space after its tag, "1 EVEN \n", whereas
    // one read from the file comes back as "1 EVEN\n".
    EXPECT_EQ(lines(ann->lastField()), "1 EVEN \n2 TYPE unknown\n");
    addEvent("Naturalization");
    EXPECT_EQ(lines(ann->lastField()), "1 NATU \n");
    EXPECT_EQ(names().back(), "Naturalization") << "a new event is the last row";
    EXPECT_TRUE(doc->isDocumentEdited());
}

// Birth takes its name from the tag, so its cell opens no editor. An EVEN is named by its TYPE
// line, which typing creates or replaces; empty text leaves the earlier TYPE alone.
TEST_F(EventViewerTest, OnlyTheNameOfAFreeFormEventIsEditable) {
    TableView& table = *events->eventTable;
    EXPECT_FALSE(openCell(table, 0, "eventName")) << "Birth";
    ASSERT_TRUE(typeIntoCell(table, 1, "eventName", "Christening party"));
    EXPECT_EQ(event(1)->valueOfSubfieldWithType("TYPE"), "Christening party");
    ASSERT_TRUE(typeIntoCell(table, 1, "eventName", ""));
    EXPECT_EQ(event(1)->valueOfSubfieldWithType("TYPE"), "Christening party") << "never cleared";
}

// A full, real calendar day is normalised: "  12 Dec. 1999 " is stored as "12 DEC 1999" and shown
// as "Dec 12, 1999". Other text is stored and shown as typed, including 31 FEB, which is no real
// day, and the double year 1850/51.
TEST_F(EventViewerTest, TypedDatesAreWrittenInTheGedcomFormOnlyWhenExact) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: no DATE line
        const char* shown;   // in the cell afterwards
    } cases[] = {
        {"5 mar 1901", "05 MAR 1901", "Mar 05, 1901"},
        {"March 5, 1901", "05 MAR 1901", "Mar 05, 1901"},
        {"Mar 5 1901", "05 MAR 1901", "Mar 05, 1901"},
        {"1901-03-05", "05 MAR 1901", "Mar 05, 1901"},
        {"  12 Dec. 1999 ", "12 DEC 1999", "Dec 12, 1999"},
        {"1850", "1850", "1850"},
        {"ABT 1850", "ABT 1850", "ABT 1850"},
        {"BET 1850 AND 1860", "BET 1850 AND 1860", "BET 1850 AND 1860"},
        {"31 FEB 1850", "31 FEB 1850", "31 FEB 1850"},
        {"3 MAR 1850/51", "3 MAR 1850/51", "3 MAR 1850/51"},
        {"soon after the war", "soon after the war", "soon after the war"},
        {"", nullptr, ""},
    };
    // The cases run in order on the same probate event, each replacing the date left by the one
    // before. The empty case must stay last: it removes the DATE line, so the event ends as it was
    // in the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(typeIntoCell(*events->eventTable, 5, "eventDate", c.typed));
        const FieldPtr date = event(5)->subfieldWithType("DATE");
        if (c.stored) {
            ASSERT_TRUE(date);
            EXPECT_EQ(date->fieldValue(), c.stored);
        } else {
            EXPECT_FALSE(date);
        }
        EXPECT_EQ(rowText(*events->eventTable, 5), std::string("Probate|") + c.shown + "|");
    }
    EXPECT_EQ(lines(event(5)), "1 PROB\n2 SOUR @S9@\n");
}

TEST_F(EventViewerTest, TheDateEditorStartsFromTheLineSoOtherEditsKeepIt) {
    TableView& table = *events->eventTable;
    QLineEdit* editor = openCell(table, 0, "eventDate");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "ABT 1850");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's standard item delegates commit on Return through a queued call, so events must be
    // processed before the record is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(event(0)->valueOfSubfieldWithType("DATE"), "ABT 1850");

    // A changed place keeps its position between DATE and SOUR, and an emptied one loses its whole
    // line, unlike an event name. A place typed where there was none gets a new PLAC line.
    ASSERT_TRUE(typeIntoCell(table, 0, "eventPlace", "York, England"));
    EXPECT_EQ(lines(event(0)), "1 BIRT\n2 DATE ABT 1850\n2 PLAC York, England\n2 SOUR @S1@\n");
    ASSERT_TRUE(typeIntoCell(table, 0, "eventPlace", ""));
    EXPECT_EQ(lines(event(0)), "1 BIRT\n2 DATE ABT 1850\n2 SOUR @S1@\n");
    ASSERT_TRUE(typeIntoCell(table, 1, "eventPlace", "Leeds"));
    EXPECT_EQ(lines(event(1)), "1 EVEN\n2 DATE 3 MAR 1870\n2 PLAC Leeds\n");
}

TEST_F(EventViewerTest, DeleteRemovesTheSelectedEventOnly) {
    const FieldPtr ann = events->currentRecord();
    // Clears any selection first, so the click on Delete has no row to act on and all six events
    // remain.
    events->eventTable->deselectAll();
    QTest::mouseClick(events->deleteButton, Qt::LeftButton);
    EXPECT_EQ(ann->numEvents(), 6);
    clickCell(*events->eventTable, 2, "eventPlace");
    QTest::mouseClick(events->deleteButton, Qt::LeftButton);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Birth", "unknown", "Burial", "Census", "Probate"}));
    // The deleted death cited @S2@; the source record itself must survive the event.
    EXPECT_EQ(doc->ged().recordWithLabel("@S2@")->fieldValue(), "@S2@");
}

TEST_F(EventViewerTest, TheSourceLineFollowsTheSelectedEvent) {
    const std::pair<int, const char*> cases[] = {
        {0, "Parish register"},           // a source with a title
        {2, "Clerk"},                     // only an author
        {3, "@S3@"},                      // neither: its label
        {4, "Census of 1851, piece 12"},  // a citation text
        {5, ""},                          // a label of no record
        {1, "No source"},
    };
    // Row 5 before row 1 checks two different outcomes in turn: a SOUR line whose label finds no
    // record gives an empty text, while an event with no SOUR line gives "No source".
    for (const auto& [row, line] : cases) {
        clickCell(*events->eventTable, row, "eventPlace");
        EXPECT_EQ(events->sourceText->stringValue(), line) << row;
    }
}

TEST_F(EventViewerTest, TheChooserWritesOnlyWhatTheUserChose) {
    clickCell(*events->eventTable, 1, "eventPlace");  // the EVEN, without source
    QTest::mouseClick(events->sourceButton, Qt::LeftButton);
    // Row 1 of the chooser is @S2@, as the accepted choice below shows. Cancelling comes first,
    // while the document is still unedited, so a stray write would show.
    answerChooser(1, false);  // Cancel
    EXPECT_FALSE(event(1)->subfieldWithType("SOUR"));
    EXPECT_FALSE(doc->isDocumentEdited());

    QTest::mouseClick(events->sourceButton, Qt::LeftButton);
    answerChooser(1, true);
    EXPECT_EQ(event(1)->valueOfSubfieldWithType("SOUR"), "@S2@");
    EXPECT_TRUE(doc->isDocumentEdited());

    // OK with no row highlighted never blanks the source already there.
    clickCell(*events->eventTable, 0, "eventPlace");
    QTest::mouseClick(events->sourceButton, Qt::LeftButton);
    answerChooser(-1, true);
    EXPECT_EQ(event(0)->valueOfSubfieldWithType("SOUR"), "@S1@");
}

// The source chooser is one shared object for all documents, so a choice begun for Ann must not
// end up in the record that the editor shows after the switch.
TEST_F(EventViewerTest, AChooserLeftOpenIsCancelledWhenAnotherDocumentComesToTheFront) {
    MyDocument* other = open(
        "0 HEAD\n0 @X1@ INDI\n1 NAME Xena /Other/\n1 BIRT\n"
        "0 @XS@ SOUR\n1 TITL Other register\n0 TRLR\n",
        "other.ged");
    ASSERT_TRUE(other);
    activate(doc);
    show(events->panel());
    clickCell(*events->eventTable, 1, "eventPlace");
    QTest::mouseClick(events->sourceButton, Qt::LeftButton);
    sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
    ASSERT_TRUE(chooser.panel()->isVisible());
    // With a row highlighted, OK would have a source to write, so the unchanged BIRT checks that
    // the chooser was really cancelled.
    chooser.sourceTable()->selectRow(0);

    activate(other);
    EXPECT_FALSE(chooser.panel()->isVisible());
    // The editor has already moved to Xena, whose BIRT is where a late OK could write by mistake.
    EXPECT_EQ(events->currentRecord()->fieldValue(), "@X1@");
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);  // too late: nothing to end
    EXPECT_FALSE(
        other->ged().recordWithLabel("@X1@")->subfieldWithType("BIRT")->subfieldWithType("SOUR"));
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_FALSE(other->isDocumentEdited());
}

TEST_F(EventViewerTest, ACellBeingTypedIsWrittenToItsRecordBeforeAnotherIsShown) {
    // Kept because the current record becomes Bob's below, while the typed place has to be looked
    // up in Ann's.
    const FieldPtr ann = events->currentRecord();
    // The final false leaves the cell editor open with "Whitby" not yet committed; the click on
    // Bob has to trigger the write.
    ASSERT_TRUE(typeIntoCell(*events->eventTable, 1, "eventPlace", "Whitby", false));
    activate(doc);
    clickPerson(doc, 1);  // Bob
    EXPECT_EQ(events->currentRecord()->fieldValue(), "@I2@");
    EXPECT_EQ(ann->eventAtIndex(1)->valueOfSubfieldWithType("PLAC"), "Whitby");
    EXPECT_EQ(events->eventTable->selectedRow(), -1) << "no row of the new record is highlighted";

    // Saving with the editor open writes what was typed.
    ASSERT_TRUE(typeIntoCell(*events->eventTable, 0, "eventPlace", "Hull", false));
    // The saved text must hold the PLAC line right after Bob's DATE, although no Return was
    // pressed in the cell.
    EXPECT_NE(saved(doc).find("1 BIRT\n2 DATE 1 JAN 1848\n2 PLAC Hull\n"), std::string::npos);
}

}  // namespace
