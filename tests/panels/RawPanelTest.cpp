// The raw GEDCOM editor driven through its outline cells and buttons.

#include "PanelsFixture.h"

namespace {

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
    void SetUp() override {
        PanelsFixture::SetUp();
        doc = open(kRawText);
        ASSERT_TRUE(doc);
        show(raw->panel());
    }
    OutlineView& outline() { return *raw->raw_outline; }
    FieldPtr ann() { return doc->ged().recordWithLabel("@I1@"); }
    bool typeIntoCell(int row, int column, const QString& text, bool commit = true) {
        return PanelsFixture::typeIntoCell(outline(), row, column, text, commit);
    }
    int rowOf(const FieldPtr& line) { return outline().rowForItem(line.get()); }

    MyDocument* doc = nullptr;
};

TEST_F(RawPanelTest, ShowsTheRecordsLinesAsAnOutlineOfTagsAndValues) {
    EXPECT_EQ(raw->panel().windowTitle(), "@I1@");
    EXPECT_EQ(rows(outline()),
              (std::vector<std::string>{"BIRT|", "FAMS|@F1@", "NAME|Ann /Smith/", "NOTE|A note"}));
    for (int row : {0, 2, 3})
        EXPECT_TRUE(outline().dataSource()->isItemExpandable(outline(), outline().itemAtRow(row)));
    expandAll(outline());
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
    } refused[] = {
        {name, 0, "CHIL"}, {name, 1, "FAMS"}, {fams, 1, "@F9@"},
        {fams, 0, "NOTE"}, {name, 0, ""},     {name, 0, "NA ME"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        const std::string before = ann()->dataForFile();
        ASSERT_TRUE(typeIntoCell(rowOf(c.line), c.column, c.typed));
        EXPECT_EQ(ann()->dataForFile(), before);
    }
    EXPECT_FALSE(doc->isDocumentEdited()) << "a refused edit announces nothing";

    // A line break cannot be typed into a cell, but may come from a paste.
    for (int column : {0, 1}) {
        outline().dataSource()->setObjectValue(outline(), "two\nlines",
                                               outline().tableColumn(column), note);
        EXPECT_EQ(lines(note), "1 NOTE A note\n2 CONT more\n");
    }

    ASSERT_TRUE(typeIntoCell(rowOf(name), 1, "Ann /Brown/"));
    ASSERT_TRUE(typeIntoCell(rowOf(note), 0, "_MEMO"));
    EXPECT_EQ(lines(name), "1 NAME Ann /Brown/\n2 GIVN Ann\n2 SURN Smith\n");
    EXPECT_EQ(lines(note), "1 _MEMO A note\n2 CONT more\n");
    EXPECT_TRUE(doc->isDocumentEdited());
}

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
    EXPECT_EQ(ann()->dataForFile().find("CONT"), std::string::npos);

    outline().deselectAll();
    const std::string before = ann()->dataForFile();
    QTest::mouseClick(raw->deleteFieldButton, Qt::LeftButton);
    EXPECT_EQ(ann()->dataForFile(), before);
}

TEST_F(RawPanelTest, ANewLineOpensForItsTagWhereItWasAdded) {
    outline().deselectAll();
    QTest::mouseClick(raw->newFieldButton, Qt::LeftButton);
    ASSERT_TRUE(outline().isEditing());
    EXPECT_EQ(outline().selectedRow(), outline().numberOfRows() - 1);
    QTest::keyClicks(editorOf(outline()), "_UID");
    QTest::keyClick(editorOf(outline()), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(lines(ann()->lastField()), "1 _UID \n");

    // Under a selected line without subfields: it becomes expandable and expanded.
    const FieldPtr date = ann()->subfieldWithType("BIRT")->subfieldWithType("DATE");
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

TEST_F(RawPanelTest, ACellBeingTypedLandsInItsOwnDocumentAndAClosedOneIsForgotten) {
    MyDocument* other = open("0 HEAD\n0 @X1@ INDI\n1 NAME Xena /Other/\n0 TRLR\n", "other.ged");
    ASSERT_TRUE(other);
    EXPECT_EQ(raw->dataField()->fieldValue(), "@X1@");
    activate(doc);
    EXPECT_EQ(raw->dataField()->fieldValue(), "@I1@");
    show(raw->panel());
    const FieldPtr name = ann()->subfieldWithType("NAME");
    ASSERT_TRUE(typeIntoCell(rowOf(name), 1, "Ann /Typed/", false));
    activate(other);
    EXPECT_EQ(lines(name).substr(0, 19), "1 NAME Ann /Typed/\n");
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_FALSE(other->isDocumentEdited());
    EXPECT_EQ(raw->dataField()->fieldValue(), "@X1@");

    other->close();
    EXPECT_EQ(raw->dataField()->fieldValue(), "@I1@") << "the remaining document's record";
    Alerts::pressButton("Don't Save");
    doc->close();
    EXPECT_FALSE(raw->dataField());
    EXPECT_EQ(outline().numberOfRows(), 0);
    QTest::mouseClick(raw->newFieldButton, Qt::LeftButton);
    EXPECT_EQ(outline().numberOfRows(), 0);
}

}  // namespace
