// The note editor driven through its outline, its text view, its buttons and the main window.

#include "PanelsFixture.h"

namespace {

// Row numbers in the tests rest on the order of these lines. Collapsed, Ann's outline has rows 0
// to 4: her inline note, the reference to @N1@, Birth, Death and Other. Her first note has both
// CONC and CONT lines, @N1@ has a SOUR between its text and its CONT, and Cal's NOTE names a
// person instead of a note record. A line added or moved here changes what clickRow hits.
const char* const kNotesText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n"
    "1 NOTE First note\n2 CONC contin\n2 CONT second line\n2 CONT third line\n"
    "1 NOTE @N1@\n"
    "1 BIRT\n2 DATE 1850\n"
    "1 EVEN\n2 TYPE party\n2 NOTE Event note A\n2 NOTE Event note B\n3 NOTE Nested note\n"
    "1 DEAT\n2 DATE 1900\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 NOTE Bob's note\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cal /Smith/\n1 BIRT\n2 NOTE a\n2 NOTE b\n1 NOTE @I2@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 NOTE Family note\n"
    "0 @N1@ NOTE first text\n1 SOUR @S1@\n1 CONT second\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n"
    "0 TRLR\n";

class NoteViewerTest : public PanelsFixture {
protected:
    void SetUp() override {
        // The base puts the note editor into the hub before the document opens. The panel is shown
        // last because open() leaves the document's window active.
        PanelsFixture::SetUp();
        doc = open(kNotesText);
        ASSERT_TRUE(doc);
        show(notes->panel());
    }
    OutlineView& outline() { return *notes->note_outline; }
    FieldPtr person(const char* label) { return doc->ged().recordWithLabel(label); }
    // Clicks into the text view, replaces its text with the typed lines, and leaves it open.
    void typeNote(const std::vector<QString>& typed) {
        TextView* view = notes->noteText;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // Select all and Delete empty the view first, so typing {""} leaves an empty text.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Delete);
        for (std::size_t i = 0; i < typed.size(); ++i) {
            // Return goes between the lines and not after the last, so three strings give two line
            // breaks and two CONT lines.
            if (i) QTest::keyClick(view, Qt::Key_Return);
            QTest::keyClicks(view, typed[i]);
        }
    }
    // Leaves the text view as a click on the outline's first row does.
    void leaveText() { clickRow(outline(), 0); }

    MyDocument* doc = nullptr;
};

TEST_F(NoteViewerTest, ListsTheRecordsNotesThenItsEvents) {
    EXPECT_EQ(notes->header_text->text(), "Notes for Ann Smith");
    expandAll(outline());
    // Ann's lines run BIRT, EVEN, DEAT, yet Death comes before Other here, so the outline does not
    // follow file order. The leading spaces come from rows(), two for each level: Nested note is
    // at level 2 and gets four.
    EXPECT_EQ(rows(outline()),
              (std::vector<std::string>{"First note", "@N1@", "Birth", "Death", "Other...",
                                        "  Event note A", "  Event note B", "    Nested note"}));
    clickFamily(doc, 0);
    EXPECT_EQ(notes->header_text->text(), "Notes for @F1@");
    EXPECT_EQ(rows(outline()), std::vector<std::string>{"Family note"});
}

TEST_F(NoteViewerTest, TypedTextIsWrittenAsValueAndContinuationLines) {
    const FieldPtr note = person("@I1@")->subfieldWithType("NOTE");
    clickRow(outline(), 0);
    EXPECT_FALSE(notes->noteText->string().empty());
    typeNote({"one", "two", "three"});
    leaveText();
    // The old CONC and CONT lines are replaced, not added to: the first typed line becomes the
    // value and the other two become CONT lines one level below the note.
    EXPECT_EQ(lines(note), "1 NOTE one\n2 CONT two\n2 CONT three\n");
    EXPECT_EQ(rows(outline())[0], "one");
    EXPECT_TRUE(doc->isDocumentEdited());

    typeNote({""});
    leaveText();
    // Emptying the text clears the value and the continuation lines but does not delete the note.
    EXPECT_EQ(note->fieldValue(), "");
    EXPECT_EQ(note->numSubfields(), 0);
}

TEST_F(NoteViewerTest, ANoteRecordKeepsItsLabelAndItsFirstTextInItsTag) {
    const FieldPtr record = person("@N1@");
    clickRow(outline(), 1);
    EXPECT_EQ(notes->noteText->string(), "first text\nsecond");
    EXPECT_EQ(notes->sourceText->stringValue(), "Parish register");
    typeNote({"new first", "second", "third"});
    leaveText();
    // The text is rewritten around the other lines: the label and the SOUR line stay, and the CONT
    // lines are at level 1 because the record itself is at level 0.
    EXPECT_EQ(lines(record), "0 @N1@ NOTE new first\n1 SOUR @S1@\n1 CONT second\n1 CONT third\n");
    EXPECT_EQ(lines(person("@I1@")->subfieldsWithType("NOTE")[1]), "1 NOTE @N1@\n");

    // A label of a record that is no note is shown as nothing and never edited as a note.
    clickPerson(doc, 2);  // Cal
    expandAll(outline());
    clickRow(outline(), 0);  // @I2@
    EXPECT_EQ(notes->noteText->string(), "");
    typeNote({"not a note"});
    leaveText();
    EXPECT_EQ(lines(person("@I2@")).find("not a note"), std::string::npos);
    EXPECT_EQ(person("@I2@")->fieldType(), "INDI");
}

TEST_F(NoteViewerTest, ButtonsFollowTheSelection) {
    struct Case {
        int row;  // -1: nothing
        // A selected note can be deleted but not added to, an event takes a new note but is not
        // deleted here, and with no selection the new note goes to the record itself.
        bool plus, minus;
    } cases[] = {{0, false, true}, {2, true, false}, {-1, true, false}};
    for (const Case& c : cases) {
        if (c.row < 0)
            outline().deselectAll();
        else
            clickRow(outline(), c.row);
        EXPECT_EQ(notes->buttonPlus->isEnabled(), c.plus) << c.row;
        EXPECT_EQ(notes->buttonMinus->isEnabled(), c.minus) << c.row;
    }
}

TEST_F(NoteViewerTest, AddingAppendsToTheRecordOrTheSelectedEvent) {
    const FieldPtr ann = person("@I1@");
    outline().deselectAll();
    QTest::mouseClick(notes->buttonPlus, Qt::LeftButton);
    EXPECT_EQ(lines(ann->lastField()), "1 NOTE \n");
    EXPECT_EQ(notes->currentNote(), ann->lastField()) << "the new note is selected";

    // Birth was row 2 when the outline was first shown. The note just added to Ann took that row,
    // behind her other two, and moved Birth down to 3.
    clickRow(outline(), 3);  // Birth
    QTest::mouseClick(notes->buttonPlus, Qt::LeftButton);
    EXPECT_EQ(lines(ann->subfieldWithType("BIRT")), "1 BIRT\n2 DATE 1850\n2 NOTE \n");
    typeNote({"Born at home"});
    leaveText();
    EXPECT_EQ(lines(ann->subfieldWithType("BIRT")), "1 BIRT\n2 DATE 1850\n2 NOTE Born at home\n");
}

TEST_F(NoteViewerTest, DeletingRemovesANoteFromTheLineItSitsUnder) {
    const FieldPtr ann = person("@I1@");
    const FieldPtr even = ann->subfieldWithType("EVEN");
    expandAll(outline());
    // The deletions go from the bottom row upwards, so each one leaves the row numbers of the
    // later clicks unchanged.
    clickRow(outline(), 7);  // Nested note, under Event note B
    QTest::mouseClick(notes->buttonMinus, Qt::LeftButton);
    EXPECT_EQ(lines(even), "1 EVEN\n2 TYPE party\n2 NOTE Event note A\n2 NOTE Event note B\n");

    clickRow(outline(), 6);  // Event note B
    QTest::mouseClick(notes->buttonMinus, Qt::LeftButton);
    EXPECT_EQ(lines(even), "1 EVEN\n2 TYPE party\n2 NOTE Event note A\n");

    clickRow(outline(), 1);  // the reference: the NOTE record stays
    QTest::mouseClick(notes->buttonMinus, Qt::LeftButton);
    EXPECT_EQ(ann->subfieldsWithType("NOTE").size(), 1u);
    EXPECT_TRUE(person("@N1@"));

    // The event is the first row and the note not the first below it.
    clickPerson(doc, 2);  // Cal
    expandAll(outline());
    ASSERT_EQ(rows(outline()), (std::vector<std::string>{"@I2@", "Birth", "  a", "  b"}));
    clickRow(outline(), 3);
    QTest::mouseClick(notes->buttonMinus, Qt::LeftButton);
    // Both notes share a tag and a parent, so removing the first NOTE under BIRT would leave b.
    // The one left must be a.
    EXPECT_EQ(lines(person("@I3@")->subfieldWithType("BIRT")), "1 BIRT\n2 NOTE a\n");
}

TEST_F(NoteViewerTest, TypedTextLandsInItsNoteBeforeAnotherRecordOrASave) {
    const FieldPtr annNote = person("@I1@")->subfieldWithType("NOTE");
    clickRow(outline(), 0);
    typeNote({"Typed for Ann"});
    activate(doc);
    clickPerson(doc, 1);  // Bob, with the text view still being typed in
    EXPECT_EQ(lines(annNote), "1 NOTE Typed for Ann\n");
    EXPECT_EQ(notes->header_text->text(), "Notes for Bob Smith");
    EXPECT_EQ(notes->noteText->string(), "") << "nothing of Ann's note stays on show";

    show(notes->panel());
    clickRow(outline(), 0);
    typeNote({"Typed for Bob", "and saved"});
    // No leaveText comes before this: saving has to write the open text into Bob's note first, or
    // the file would still hold his old one.
    EXPECT_NE(saved(doc).find("1 NOTE Typed for Bob\n2 CONT and saved\n"), std::string::npos);
}

TEST_F(NoteViewerTest, ASourceIsAttachedToTheSelectedNoteLineOnly) {
    clickRow(outline(), 2);  // Birth
    QTest::mouseClick(notes->sourceButton, Qt::LeftButton);
    // The chooser is answered here whatever the button did for an event row, and Birth must still
    // end without a SOUR line.
    answerChooser(0, true);
    EXPECT_FALSE(person("@I1@")->subfieldWithType("BIRT")->subfieldWithType("SOUR"));

    clickRow(outline(), 0);
    QTest::mouseClick(notes->sourceButton, Qt::LeftButton);
    answerChooser(0, true);
    EXPECT_EQ(person("@I1@")->subfieldWithType("NOTE")->valueOfSubfieldWithType("SOUR"), "@S1@");
    EXPECT_EQ(notes->sourceText->stringValue(), "Parish register");
}

}  // namespace
