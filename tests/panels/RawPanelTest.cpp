// The raw GEDCOM editor driven through its outline cells and buttons.

#include <QUndoStack>
#include <functional>

#include "PanelsFixture.h"

namespace {

// Each test opens a small family file, acts on the raw panel with clicks and keys, and checks two
// sides: the record's own text, and what the user sees in the outline's rows, the panel's labels
// and the undo steps. SetUp leaves the panel on the first person, @I1@. The outline lists that
// person's top lines by tag while the record keeps them in file order, and rows shift as lines
// unfold, appear or go. So the tests hold on to a line itself and ask rowOf for its present row.
const char* const kRawText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n2 GIVN Ann\n2 SURN Smith\n"
    "1 BIRT\n2 SOUR @S1@\n3 PAGE 12\n2 PLAC York\n2 DATE 1850\n"
    "1 NOTE A note\n2 CONT more\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n"
    "0 TRLR\n";

class RawPanelTest : public PanelsFixture {
protected:
    // The base set-up comes first because the panel and open belong to it. A failed ASSERT in
    // SetUp keeps the test body from running, so the tests use doc without checking it again.
    void SetUp() override {
        PanelsFixture::SetUp();
        doc = open(kRawText);
        ASSERT_TRUE(doc);
        show(raw->panel());
    }
    OutlineView& outline() { return *raw->raw_outline; }
    FieldPtr ann() { return doc->ged().recordWithLabel("@I1@"); }
    // This declaration hides the base's functions of the same name, so the call inside has to be
    // qualified to compile.
    bool typeIntoCell(int row, int column, const QString& text, bool commit = true) {
        return PanelsFixture::typeIntoCell(outline(), row, column, text, commit);
    }
    int rowOf(const FieldPtr& line) { return outline().rowForItem(line.get()); }
    // The first row showing this tag, or -1. An empty tag finds a line that has no tag yet; lines
    // folded away have no row and are not found.
    int rowWithTag(const std::string& tag) {
        for (int r = 0; r < outline().numberOfRows(); ++r)
            if (panels::fieldOf(outline().itemAtRow(r))->fieldType() == tag) return r;
        return -1;
    }
    // What the panel says, in any of its lines of text.
    std::string said() {
        // The labels are joined without a separator, so callers search for a fragment, and an
        // empty result means that no label holds any text.
        std::string out;
        for (QLabel* label : raw->panel().findChildren<QLabel*>())
            out += label->text().toStdString();
        return out;
    }
    // The key goes to whichever widget has the focus, so a test also fails when the focus went
    // astray. Events are processed afterwards because an editor ends from the event loop.
    static void key(int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
        QCoreApplication::processEvents();
    }
    // The marker tells a closed editor from an open one that is empty, which gives "".
    std::string editorText() {
        auto* editor = qobject_cast<QLineEdit*>(editorOf(outline()));
        return editor ? editor->text().toStdString() : "(no editor)";
    }
    // Names of all steps on the stack, oldest first, undone ones included.
    std::vector<std::string> steps() {
        std::vector<std::string> out;
        for (int i = 0; i < doc->undoStack().count(); ++i)
            out.push_back(doc->undoStack().text(i).toStdString());
        return out;
    }

    MyDocument* doc = nullptr;
};

TEST_F(RawPanelTest, ShowsTheRecordsLinesAsAnOutlineOfTagsAndValues) {
    EXPECT_EQ(raw->panel().windowTitle(), "@I1@");
    EXPECT_EQ(rows(outline()),
              (std::vector<std::string>{"BIRT|", "FAMS|@F1@", "NAME|Ann /Smith/", "NOTE|A note"}));
    // Rows 0, 2 and 3 are BIRT, NAME and NOTE, the lines that have subfields; FAMS in row 1 has
    // none.
    for (int row : {0, 2, 3})
        EXPECT_TRUE(outline().dataSource()->isItemExpandable(outline(), outline().itemAtRow(row)));
    expandAll(outline());
    // Row 1 was FAMS while all was folded. Unfolded, it is BIRT's first subfield, indented two
    // blanks for its one level.
    EXPECT_EQ(rows(outline())[1], "  SOUR|@S1@");
}

TEST_F(RawPanelTest, EditsThatTheFileCouldNotHoldOrThatTouchLinksAreRefused) {
    const FieldPtr name = ann()->subfieldWithType("NAME");
    const FieldPtr note = ann()->subfieldWithType("NOTE");
    const FieldPtr fams = ann()->subfieldWithType("FAMS");
    struct Case {
        FieldPtr line;
        int column;
        const char* typed;
        const char* says;
    } refused[] = {
        {name, 0, "CHIL", "family panel"}, {name, 1, "FAMS", "family panel"},
        {fams, 1, "@F9@", "family panel"}, {fams, 0, "NOTE", "family panel"},
        {name, 0, "", "needs a tag"},      {name, 0, "NA ME", "blank"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        const std::string before = ann()->dataForFile();
        // The typing itself must succeed: the cell opens and takes the text, and the refusal comes
        // when the text is to be stored.
        ASSERT_TRUE(typeIntoCell(rowOf(c.line), c.column, c.typed));
        EXPECT_EQ(ann()->dataForFile(), before);
        EXPECT_NE(said().find(c.says), std::string::npos) << "the panel says: " << said();
    }
    EXPECT_FALSE(doc->isDocumentEdited()) << "a refused edit announces nothing";

    // A line break cannot be typed into a cell, but may come from a paste.
    for (int column : {0, 1}) {
        outline().dataSource()->setObjectValue(outline(), "two\nlines",
                                               outline().tableColumn(column), note);
        EXPECT_EQ(lines(note), "1 NOTE A note\n2 CONT more\n");
        EXPECT_NE(said().find("line break"), std::string::npos) << said();
    }

    // The reason stays until another record is shown or an edit goes through.
    activate(doc);
    // The arrow key moves the person list from Ann to Bob, and the panel follows, which clears the
    // last reason.
    QTest::keyClick(doc->indiTable, Qt::Key_Down);
    ASSERT_EQ(raw->dataField()->fieldValue(), "@I2@");
    EXPECT_EQ(said(), "");
    QTest::keyClick(doc->indiTable, Qt::Key_Up);
    show(raw->panel());
    // A fresh refusal puts a reason back on the panel, so that the empty text after the next edit
    // shows that the edit cleared it.
    ASSERT_TRUE(typeIntoCell(rowOf(name), 0, "NA ME"));
    ASSERT_NE(said(), "");
    ASSERT_TRUE(typeIntoCell(rowOf(name), 1, "Ann /Brown/"));
    EXPECT_EQ(said(), "");
    ASSERT_TRUE(typeIntoCell(rowOf(note), 0, "_MEMO"));
    EXPECT_EQ(lines(name), "1 NAME Ann /Brown/\n2 GIVN Ann\n2 SURN Smith\n");
    // The pointer was taken before the tag changed, so this holds only if the line was edited in
    // place, keeping its value and its CONT.
    EXPECT_EQ(lines(note), "1 _MEMO A note\n2 CONT more\n");
    EXPECT_TRUE(doc->isDocumentEdited());
}

// Going up from PLAC, the rows are PAGE one level deeper, SOUR on the same level, and then BIRT,
// the first shallower one. BIRT is the parent that must lose the line, although neither of the two
// rows above PLAC is it.
TEST_F(RawPanelTest, DeleteFindsTheParentFromTheOutlineLevels) {
    const FieldPtr birth = ann()->subfieldWithType("BIRT");
    expandAll(outline());
    expandAll(outline());
    const FieldPtr plac = birth->subfieldWithType("PLAC");
    ASSERT_EQ(rows(outline())[rowOf(plac) - 1], "    PAGE|12")
        << "the row above is the SOUR's PAGE";
    clickRow(outline(), rowOf(plac));
    QTest::mouseClick(raw->deleteFieldButton, Qt::LeftButton);
    EXPECT_EQ(lines(birth), "1 BIRT\n2 SOUR @S1@\n3 PAGE 12\n2 DATE 1850\n");

    clickRow(outline(), rowOf(ann()->subfieldWithType("FAMS")));
    QTest::mouseClick(raw->deleteFieldButton, Qt::LeftButton);
    EXPECT_TRUE(ann()->subfieldWithType("FAMS")) << "a link line stays";

    clickRow(outline(), rowOf(ann()->subfieldWithType("NOTE")));
    QTest::mouseClick(raw->deleteFieldButton, Qt::LeftButton);
    EXPECT_FALSE(ann()->subfieldWithType("NOTE"));
    // The record's one CONT stood under the deleted NOTE, so searching the whole text shows that
    // subfields go with their line.
    EXPECT_EQ(ann()->dataForFile().find("CONT"), std::string::npos);

    // With no row selected the button has nothing to delete, and the record must stay the same to
    // the letter.
    outline().deselectAll();
    const std::string before = ann()->dataForFile();
    QTest::mouseClick(raw->deleteFieldButton, Qt::LeftButton);
    EXPECT_EQ(ann()->dataForFile(), before);
}

TEST_F(RawPanelTest, ANewLineOpensForItsTagWhereItWasAdded) {
    // With no line selected the new one goes to the end of the record itself, which is also the
    // last row.
    outline().deselectAll();
    QTest::mouseClick(raw->newFieldButton, Qt::LeftButton);
    ASSERT_TRUE(outline().isEditing());
    EXPECT_EQ(outline().selectedRow(), outline().numberOfRows() - 1);
    QTest::keyClicks(editorOf(outline()), "_UID");
    QTest::keyClick(editorOf(outline()), Qt::Key_Return);
    QCoreApplication::processEvents();
    // A line whose value is still empty is written with a blank after its tag.
    EXPECT_EQ(lines(ann()->lastField()), "1 _UID \n");

    // Under a selected line without subfields: it becomes expandable and expanded.
    const FieldPtr date = ann()->subfieldWithType("BIRT")->subfieldWithType("DATE");
    // DATE has a row to click only once BIRT is unfolded.
    expandAll(outline());
    clickRow(outline(), rowOf(date));
    QTest::mouseClick(raw->newFieldButton, Qt::LeftButton);
    ASSERT_TRUE(outline().isEditing());
    EXPECT_TRUE(outline().isItemExpanded(date.get()));
    QTest::keyClicks(editorOf(outline()), "TIME");
    QTest::keyClick(editorOf(outline()), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(lines(date), "2 DATE 1850\n3 TIME \n");
    EXPECT_EQ(outline().itemAtRow(outline().selectedRow()).get(), date->lastField().get());
}

// However the user leaves a new line's tag without one that is taken, the line is gone again:
// nothing of it in the record or the file, no step to undo, no row for a value without a tag.
TEST_F(RawPanelTest, ANewLineLeftWithoutATagLeavesNothingBehind) {
    const FieldPtr name = ann()->subfieldWithType("NAME");
    struct Way {
        const char* name;
        std::function<void()> leave;
        const char* says;
    } ways[] = {
        {"Escape", [] { key(Qt::Key_Escape); }, ""},
        {"Return", [] { key(Qt::Key_Return); }, "needs a tag"},
        {"Tab", [] { key(Qt::Key_Tab); }, "needs a tag"},
        {"a click on another row", [&] { clickRow(outline(), rowOf(name)); }, "needs a tag"},
        {"a tag with a blank",
         [] {
             QTest::keyClicks(QApplication::focusWidget(), "Hello World");
             key(Qt::Key_Return);
         },
         "blank"},
    };
    const std::string before = ann()->dataForFile();
    // Taken while everything is folded; the comparison at the end of each round depends on that.
    const std::vector<std::string> rowsBefore = rows(outline());
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The selected NAME becomes the parent of the new line, so each round starts from the same
        // place.
        clickRow(outline(), rowOf(name));
        QTest::mouseClick(raw->newFieldButton, Qt::LeftButton);
        ASSERT_TRUE(outline().isEditing());
        way.leave();
        // The user's next step: a value typed into the row that the new line left.
        if (const int row = rowWithTag(""); row >= 0) typeIntoCell(row, 1, "Hello World");
        EXPECT_EQ(ann()->dataForFile(), before);
        EXPECT_EQ(rowWithTag(""), -1);
        // The stack is shared by all rounds, so a step left by an earlier way of leaving would
        // show here too.
        EXPECT_EQ(steps(), std::vector<std::string>{}) << "no step for a line that never was";
        EXPECT_FALSE(doc->isDocumentEdited());
        if (*way.says) {
            EXPECT_NE(said().find(way.says), std::string::npos) << said();
        }
        // Adding under NAME unfolded it, so it is folded again before the rows are compared.
        outline().collapseItem(name.get());
        EXPECT_EQ(rows(outline()), rowsBefore);
    }
    const std::string file = saved(doc);
    EXPECT_EQ(file.find("Hello"), std::string::npos) << file;
}

// Every cell can be reached from the keyboard: Tab from a tag goes on to its value, the arrows
// choose a cell that Return or F2 opens.
TEST_F(RawPanelTest, TheKeyboardReachesTagAndValue) {
    outline().deselectAll();
    QTest::mouseClick(raw->newFieldButton, Qt::LeftButton);
    QTest::keyClicks(editorOf(outline()), "_UID");
    key(Qt::Key_Tab);
    EXPECT_EQ(editorText(), "") << "Tab from the new line's tag opens its value";
    QTest::keyClicks(editorOf(outline()), "A1B2");
    key(Qt::Key_Return);
    EXPECT_EQ(lines(ann()->lastField()), "1 _UID A1B2\n");
    // Storing the tag is what makes the first step, and storing the value makes the second.
    EXPECT_EQ(steps(), (std::vector<std::string>{"New Line", "Edit Line"}));

    const FieldPtr name = ann()->subfieldWithType("NAME");
    clickRow(outline(), rowOf(name));
    // The click leaves the tag cell chosen; Right moves to the value cell, which Return then
    // opens.
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(editorText(), "Ann /Smith/");
    // Select all, so that the typed text replaces the old value instead of adding to it.
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editorOf(outline()), "Ann /Brown/");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editorText(), "NAME") << "Shift+Tab stores the value and opens the tag";
    key(Qt::Key_Escape);
    // The first 19 characters are the NAME line with its line break; GIVN and SURN follow it.
    // Escape drops only the tag editor, not the value stored before.
    EXPECT_EQ(lines(name).substr(0, 19), "1 NAME Ann /Brown/\n");

    // The tag cell is still the chosen one after Escape, so F2 opens the tag and not the value.
    key(Qt::Key_F2);
    EXPECT_EQ(editorText(), "NAME");
    key(Qt::Key_Tab);
    EXPECT_EQ(editorText(), "Ann /Brown/");
    key(Qt::Key_Tab);
    EXPECT_EQ(editorText(), "(no editor)") << "the row ends";
    EXPECT_EQ(QApplication::focusWidget(), &outline());
}

TEST_F(RawPanelTest, ACellBeingTypedLandsInItsOwnDocumentAndAClosedOneIsForgotten) {
    MyDocument* other = open("0 HEAD\n0 @X1@ INDI\n1 NAME Xena /Other/\n0 TRLR\n", "other.ged");
    ASSERT_TRUE(other);
    EXPECT_EQ(raw->dataField()->fieldValue(), "@X1@");
    activate(doc);
    EXPECT_EQ(raw->dataField()->fieldValue(), "@I1@");
    show(raw->panel());
    const FieldPtr name = ann()->subfieldWithType("NAME");
    // The last argument leaves the editor open with its text not yet stored, so switching
    // documents has to store it.
    ASSERT_TRUE(typeIntoCell(rowOf(name), 1, "Ann /Typed/", false));
    activate(other);
    EXPECT_EQ(lines(name).substr(0, 19), "1 NAME Ann /Typed/\n");
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_FALSE(other->isDocumentEdited());
    EXPECT_EQ(raw->dataField()->fieldValue(), "@X1@");

    other->close();
    EXPECT_EQ(raw->dataField()->fieldValue(), "@I1@") << "the remaining document's record";
    // The typed name left this document edited, so the answer to the save question must be ready
    // before close asks it.
    Alerts::pressButton("Don't Save");
    doc->close();
    EXPECT_FALSE(raw->dataField());
    EXPECT_EQ(outline().numberOfRows(), 0);
    // Without a document the button has no record to add to, and the outline stays empty.
    QTest::mouseClick(raw->newFieldButton, Qt::LeftButton);
    EXPECT_EQ(outline().numberOfRows(), 0);
}

}  // namespace
