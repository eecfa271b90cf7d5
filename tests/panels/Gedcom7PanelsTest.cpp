// A GEDCOM 7.0 document in the note editor and the event editor: shared notes, date phrases and
// NO lines, through the real widgets; the edits are saved as 7.0 writes them.

#include "PanelsFixture.h"

namespace {

const char* const kSevenText =
    "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 SEX X\n"
    "1 SNOTE @N1@\n"
    "1 NOTE @@home address withheld\n"
    "1 BIRT\n2 DATE 1850\n3 PHRASE in the year of the flood\n"
    "1 DEAT\n2 DATE\n3 PHRASE during the war\n"
    "1 NO MARR\n2 DATE TO 1900\n"
    "0 @N1@ SNOTE Shared text\n1 CONT second line\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n"
    "0 TRLR\n";

class Gedcom7PanelsTest : public PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        doc = open(kSevenText);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->ged().isGedcom7());
    }
    FieldPtr record(const char* label) { return doc->ged().recordWithLabel(label); }
    void typeNote(const QString& typed) {
        TextView* view = notes->noteText;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::keyClicks(view, typed);
    }

    MyDocument* doc = nullptr;
};

TEST_F(Gedcom7PanelsTest, TheNoteEditorShowsAndEditsSharedNotesAndEscapedText) {
    show(notes->panel());
    OutlineView& outline = *notes->note_outline;
    // Opening puts a record's lines in order: NOTE before SNOTE.
    EXPECT_EQ(rows(outline),
              (std::vector<std::string>{"@home address withheld", "@N1@", "Birth", "Death"}));
    clickRow(outline, 1);
    EXPECT_EQ(notes->noteText->string(), "Shared text\nsecond line");
    typeNote("Shared, edited");
    clickRow(outline, 0);
    EXPECT_EQ(lines(record("@N1@")), "0 @N1@ SNOTE Shared, edited\n") << "still a shared note";

    // A source chosen for the shared note goes to its record: 7.0 has no SOUR under the pointer.
    clickRow(outline, 1);
    QTest::mouseClick(notes->sourceButton, Qt::LeftButton);
    answerChooser(0, true);
    EXPECT_EQ(record("@N1@")->valueOfSubfieldWithType("SOUR"), "@S1@");
    EXPECT_EQ(lines(record("@I1@")->subfieldWithType("SNOTE")), "1 SNOTE @N1@\n");
    EXPECT_EQ(notes->sourceText->stringValue(), "Parish register");
    clickRow(outline, 0);

    // The "@@" of 7.0 is one "@" to the user, and a typed "@" is written doubled.
    EXPECT_EQ(notes->noteText->string(), "@home address withheld");
    typeNote("@home, again");
    clickRow(outline, 1);
    EXPECT_EQ(lines(record("@I1@")->subfieldWithType("NOTE")), "1 NOTE @@home, again\n");

    // A new note is an inline NOTE with CONT lines, never CONC.
    outline.deselectAll();
    QTest::mouseClick(notes->buttonPlus, Qt::LeftButton);
    TextView* view = notes->noteText;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(view, QString(300, QChar('x')));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "end");
    clickRow(outline, 0);
    const std::string text = saved(doc);
    EXPECT_NE(text.find("1 NOTE " + std::string(300, 'x') + "\n2 CONT end\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("CONC"), std::string::npos);
    EXPECT_EQ(text.find("CHAR"), std::string::npos);
    EXPECT_NE(text.find("2 VERS 7.0\n"), std::string::npos);
}

TEST_F(Gedcom7PanelsTest, TheEventEditorShowsPhrasesAndNoLinesAndTypesPhrases) {
    show(events->panel());
    TableView& table = *events->eventTable;
    ASSERT_EQ(table.numberOfRows(), 3);
    EXPECT_EQ(rowText(table, 0), "Birth|1850 (in the year of the flood)|");
    EXPECT_EQ(rowText(table, 1), "Death|(during the war)|");
    EXPECT_EQ(rowText(table, 2), "No Marriage|TO 1900|") << "shown, never edited";
    EXPECT_FALSE(openCell(table, 2, "eventDate"));
    clickCell(table, 2, "eventName");
    EXPECT_FALSE(events->deleteButton->isEnabled());

    const FieldPtr birth = record("@I1@")->subfieldWithType("BIRT");
    struct Case {
        const char* typed;
        const char* lines;
        const char* shown;
    } cases[] = {
        {"ABT 1850 (family bible)", "1 BIRT\n2 DATE ABT 1850\n3 PHRASE family bible\n",
         "ABT 1850 (family bible)"},
        {"7 March 1850", "1 BIRT\n2 DATE 07 MAR 1850\n", "Mar 07, 1850"},
        {"spring of 1850", "1 BIRT\n2 DATE\n3 PHRASE spring of 1850\n", "(spring of 1850)"},
        {"1850/51", "1 BIRT\n2 DATE\n3 PHRASE 1850/51\n", "(1850/51)"},
        {"", "1 BIRT\n", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(typeIntoCell(table, 0, "eventDate", c.typed)) << c.typed;
        EXPECT_EQ(lines(birth), c.lines) << c.typed;
        EXPECT_EQ(column(table, "eventDate")[0], c.shown) << c.typed;
    }
    // The editor opens on the text as the user typed it.
    ASSERT_TRUE(typeIntoCell(table, 0, "eventDate", "1850 (flood)"));
    QLineEdit* editor = openCell(table, 0, "eventDate");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "1850 (flood)");
    QTest::keyClick(editor, Qt::Key_Escape);
}

}  // namespace
