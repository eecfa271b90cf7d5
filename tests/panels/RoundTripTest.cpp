// Edits made in the four panels through the user's input are saved and read back exactly.

#include "PanelsFixture.h"

namespace {

class RoundTripTest : public PanelsFixture {};

TEST_F(RoundTripTest, EditsInTheFourPanelsAreSavedAndReadBack) {
    MyDocument* doc = open(
        "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Smith/\n1 BIRT\n2 DATE ABT 1850\n"
        "0 TRLR\n",
        "round.ged");
    ASSERT_TRUE(doc);

    // Event: a date and a place.
    show(events->panel());
    ASSERT_TRUE(typeIntoCell(*events->eventTable, 0, "eventDate", "12 may 1850"));
    ASSERT_TRUE(typeIntoCell(*events->eventTable, 0, "eventPlace", "Leeds, Yorkshire"));

    // Note: a new record-level note of three lines.
    show(notes->panel());
    notes->note_outline->deselectAll();
    QTest::mouseClick(notes->buttonPlus, Qt::LeftButton);
    QTest::mouseClick(notes->noteText->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(notes->noteText, "First line");
    QTest::keyClick(notes->noteText, Qt::Key_Return);
    QTest::keyClicks(notes->noteText, "Second line");
    QTest::keyClick(notes->noteText, Qt::Key_Return);
    QTest::keyClicks(notes->noteText, "Third line");

    // Image: a link to a file.
    show(images->panel());
    FilePanel::scriptAnswers({FilePanelAnswer::ok("/photos/ann smith.png")});
    images->imageOutline->deselectAll();
    QTest::mouseClick(images->buttonPlus, Qt::LeftButton);

    // Raw: a new line with its tag and value.
    show(raw->panel());
    raw->raw_outline->deselectAll();
    QTest::mouseClick(raw->newFieldButton, Qt::LeftButton);
    ASSERT_TRUE(raw->raw_outline->isEditing());
    QTest::keyClicks(editorOf(*raw->raw_outline), "_UID");
    QTest::keyClick(editorOf(*raw->raw_outline), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(typeIntoCell(*raw->raw_outline, raw->raw_outline->selectedRow(), 1, "A1B2"));

    ASSERT_TRUE(doc->saveDocument());
    const std::string file = doc->fileName();
    doc->close();
    MyDocument* again = dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(file));
    ASSERT_TRUE(again);
    EXPECT_EQ(lines(again->ged().recordWithLabel("@I1@")),
              "0 @I1@ INDI\n"
              "1 BIRT\n2 DATE 12 MAY 1850\n2 PLAC Leeds, Yorkshire\n"
              "1 NAME Ann /Smith/\n"
              "1 NOTE First line\n2 CONT Second line\n2 CONT Third line\n"
              "1 OBJE\n2 FORM png\n2 FILE /photos/ann smith.png\n"
              "1 _UID A1B2\n");
    // The file holds the new link with its empty value after a blank, which reads back as none.
    const std::string text = testsupport::slurp(file);
    for (const char* expected :
         {"1 BIRT\n2 DATE 12 MAY 1850\n2 PLAC Leeds, Yorkshire\n",
          "1 NOTE First line\n2 CONT Second line\n2 CONT Third line\n",
          "1 OBJE \n2 FORM png\n2 FILE /photos/ann smith.png\n", "1 _UID A1B2\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "in:\n" << text;
}

}  // namespace
