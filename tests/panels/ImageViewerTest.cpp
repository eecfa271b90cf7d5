// The image viewer driven through its outline, buttons, open panel and preview, with image
// files made by the tests.

#include <QFile>
#include <QImage>

#include "ChangeJournal.h"
#include "PanelsFixture.h"

namespace {

// Exercises the image viewer on documents whose OBJE lines hold the file path directly, either
// under a person or under one of the person's events. A test opens a document through openWith,
// which also shows the panel, acts on the outline, buttons and scripted file panel, and then
// compares the record's lines and the selected row. Thumbnails and previews come from a real 200
// by 100 red PNG made in the setup, so sizes and colours can be predicted. What a button does
// depends on the selected row, which is why tests set or clear the selection first.
class ImageViewerTest : public PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        wide = path("wide.png");
        ASSERT_TRUE(makeImage(wide, 200, 100));
    }
    static bool makeImage(const std::string& file, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        return image.save(QString::fromStdString(file), "PNG");
    }
    // indiLines continue the person, so they must start at level 1. The family with its own image
    // and the source @S1@ are added each time, giving tests a second subject to click and one
    // source to choose.
    MyDocument* openWith(const std::string& indiLines) {
        MyDocument* doc = open("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Smith/\n" +
                               indiLines + "0 @F1@ FAM\n1 WIFE @I1@\n1 OBJE\n2 FILE " + wide +
                               "\n0 @S1@ SOUR\n1 TITL Photographs\n0 TRLR\n");
        show(images->panel());
        return doc;
    }
    OutlineView& outline() { return *images->imageOutline; }
    FieldPtr ann(MyDocument* doc) { return doc->ged().recordWithLabel("@I1@"); }
    // Reads the cell from the data source, as the view would, so the thumbnail's size can be
    // checked before anything is drawn.
    ObjectValue cell(int row) {
        return outline().dataSource()->objectValueForTableColumn(
            outline(), outline().tableColumn(0), outline().itemAtRow(row));
    }

    std::string wide;
};

TEST_F(ImageViewerTest, ListsTheLinksThenTheEventsWithTheirLinks) {
    // BIRT stands before the OBJE lines on purpose: the person's own links must still be listed
    // ahead of the events. The paths do not need to exist, since only texts are compared.
    MyDocument* doc = openWith(
        "1 BIRT\n2 DATE 1850\n2 OBJE\n3 FILE /nowhere/b.jpg\n"
        "1 OBJE\n2 FILE /nowhere/a.jpg\n2 TITL Portrait\n"
        "1 EVEN\n1 OBJE @M1@\n");
    ASSERT_TRUE(doc);
    EXPECT_EQ(images->headerText->text(), "Images for Ann Smith");
    expandAll(outline());
    EXPECT_EQ(rows(outline()),
              (std::vector<std::string>{"Portrait", "OBJE @M1@ points to no multimedia record",
                                        "Birth", "  /nowhere/b.jpg", "Other..."}));
    EXPECT_EQ(outline().selectedRow(), 0) << "the first row is selected";
    // The family has no name in this document, so the header falls back to its label.
    clickFamily(doc, 0);
    EXPECT_EQ(images->headerText->text(), "Images for @F1@");
}

TEST_F(ImageViewerTest, AThumbnailIsAsHighAsTheRowAndKeepsItsProportions) {
    ASSERT_TRUE(openWith("1 OBJE\n2 FILE " + wide + "\n"));
    const int height = ImageViewerController::kRowHeight;
    QTRY_VERIFY(!cell(0).image.isNull());
    // The file is 200 by 100, so at the height of a row its width must be twice that height.
    EXPECT_EQ(cell(0).image.width(), 2 * height);
    EXPECT_EQ(cell(0).image.height(), height);

    // What is drawn: a red band twice as wide as the row is high.
    outline().deselectAll();
    const QRect row = rowRect(outline(), 0);
    EXPECT_EQ(row.height(), height);
    // Counts red pixels along one horizontal line through the middle of the row. The loose colour
    // limits and the tolerance of one pixel allow for scaling at the edges.
    const QImage shot = outline().viewport()->grab().toImage();
    int red = 0;
    for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, row.center().y());
        if (c.red() > 180 && c.green() < 80 && c.blue() < 80) ++red;
    }
    EXPECT_NEAR(red, 2 * height, 1);

    // A file changed on disk is read again: now square.
    ASSERT_TRUE(makeImage(wide, 100, 100));
    QFile file(QString::fromStdString(wide));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moves the modification time a minute ahead, because both versions may be written within the
    // same clock tick and the change could then not be told from the time.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
    file.close();
    // The picture is now 100 by 100, so its thumbnail must shrink from twice the row height to
    // exactly that height.
    QTRY_COMPARE(cell(0).image.width(), height);
}

TEST_F(ImageViewerTest, AddingALinkWritesFormAndFileFromTheChosenPath) {
    MyDocument* doc = openWith("1 BIRT\n2 DATE 1850\n");
    const FieldPtr record = ann(doc);
    // One answer is used for each press of Plus, in this order: the person's link, the Birth link,
    // then the cancelled one.
    FilePanel::scriptAnswers({FilePanelAnswer::ok("/photos/ann.JPG"),
                              FilePanelAnswer::ok("/photos/birth.tiff"),
                              FilePanelAnswer::cancel()});
    outline().deselectAll();
    QTest::mouseClick(images->buttonPlus, Qt::LeftButton);
    ASSERT_EQ(FilePanel::requests().size(), 1u);
    const FilePanelRequest& request = FilePanel::requests()[0];
    EXPECT_TRUE(request.sheet);
    EXPECT_FALSE(request.allowsMultipleSelection);
    EXPECT_EQ(request.directory, homeDirectory());
    EXPECT_EQ(request.allowedFileTypes, ImageViewerController::imageFileTypes());
    // FORM is derived from the ending, ".JPG" giving "jpeg", while FILE keeps the path as chosen,
    // capitals included.
    EXPECT_EQ(lines(record->lastField()), "1 OBJE \n2 FORM jpeg\n2 FILE /photos/ann.JPG\n");
    EXPECT_TRUE(doc->isDocumentEdited());

    // The new link took row 0, which moved Birth down to row 1.
    clickRow(outline(), 1);  // Birth
    QTest::mouseClick(images->buttonPlus, Qt::LeftButton);
    EXPECT_EQ(lines(record->subfieldWithType("BIRT")),
              "1 BIRT\n2 DATE 1850\n2 OBJE \n3 FORM tiff\n3 FILE /photos/birth.tiff\n");
    // Compares the pointers and not the text, so the selected row must stand for the very field
    // that was added.
    EXPECT_EQ(images->record()->subfieldWithType("BIRT")->subfieldWithType("OBJE").get(),
              outline().itemAtRow(outline().selectedRow()).get())
        << "the new link is selected";

    const std::string before = record->dataForFile();
    outline().deselectAll();
    QTest::mouseClick(images->buttonPlus, Qt::LeftButton);  // cancelled
    // A cancelled panel must leave the record's written form unchanged, to the byte.
    EXPECT_EQ(record->dataForFile(), before);
    EXPECT_EQ(outline().selectedRow(), outline().numberOfRows() - 1);
}

TEST_F(ImageViewerTest, FormFollowsTheEndingOfThePath) {
    // The exact spelling counts: "aJPG" matches without a dot but "agif" does not, and mixed case
    // as in "a.Jpg" gives an empty form, as does "a.tif".
    const std::pair<const char*, const char*> cases[] = {
        {"a.jpg", "jpeg"},  {"aJPG", "jpeg"},   {"a.GIF", "gif"}, {"a.bmp", "bmp"},
        {"a.tiff", "tiff"}, {"a.TIFF", "tiff"}, {"a.png", "png"}, {"a.JPEG", "jpeg"},
        {"a.jpeg", "jpeg"}, {"a.tif", ""},      {"agif", ""},     {"a.Jpg", ""},
    };
    for (const auto& [file, form] : cases)
        EXPECT_EQ(ImageViewerController::formForPath(file), form) << file;
}

TEST_F(ImageViewerTest, UpAndDownMoveTheSelectionAndStopAtTheEnds) {
    // Gives three rows: the link at 0, Birth at 1 and Death at 2.
    ASSERT_TRUE(openWith("1 OBJE\n2 FILE a\n1 BIRT\n1 DEAT\n"));
    struct Step {
        QPushButton* button;
        // Each step is button, start row, expected row. At the ends the row stays put (0 up gives
        // 0, 2 down gives 2), and with nothing selected, written as -1, both buttons go to row 0.
        int from, to;
    } steps[] = {{images->buttonUp, 0, 0}, {images->buttonDown, 0, 1}, {images->buttonDown, 2, 2},
                 {images->buttonUp, 2, 1}, {images->buttonUp, -1, 0},  {images->buttonDown, -1, 0}};
    for (const Step& s : steps) {
        if (s.from < 0)
            outline().deselectAll();
        else
            outline().selectRow(s.from);
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(outline().selectedRow(), s.to)
            << s.button->text().toStdString() << " from " << s.from;
    }
}

TEST_F(ImageViewerTest, RemovingTakesALinkFromTheLineItSitsUnder) {
    // The third link sits under the second link and not directly under the event, so removal has
    // to find a line's real parent at two different depths.
    MyDocument* doc = openWith(
        "1 BIRT\n2 DATE 1850\n2 OBJE\n3 FILE one\n2 OBJE\n3 FILE two\n"
        "3 OBJE\n4 FILE nested\n"
        "1 DEAT\n2 DATE 1900\n");
    const FieldPtr birth = ann(doc)->subfieldWithType("BIRT");
    expandAll(outline());
    expandAll(outline());
    ASSERT_EQ(rows(outline()),
              (std::vector<std::string>{"Birth", "  one", "  two", "    nested", "Death"}));
    clickRow(outline(), 3);
    QTest::mouseClick(images->buttonMinus, Qt::LeftButton);
    // The nested link goes with its FILE line, while the link that held it keeps its own.
    EXPECT_EQ(lines(birth), "1 BIRT\n2 DATE 1850\n2 OBJE\n3 FILE one\n2 OBJE\n3 FILE two\n");
    // Expanded again so that row 2 is once more the second link, whatever the removal did to the
    // open rows.
    expandAll(outline());
    clickRow(outline(), 2);  // two: the event is the first row, the link not the first below it
    QTest::mouseClick(images->buttonMinus, Qt::LeftButton);
    EXPECT_EQ(lines(birth), "1 BIRT\n2 DATE 1850\n2 OBJE\n3 FILE one\n");

    // With an event selected, Minus is off; with a link selected, Plus is off.
    clickRow(outline(), 0);
    EXPECT_FALSE(images->buttonMinus->isEnabled());
    EXPECT_TRUE(images->buttonPlus->isEnabled());
    expandAll(outline());
    clickRow(outline(), 1);
    EXPECT_TRUE(images->buttonMinus->isEnabled());
    EXPECT_FALSE(images->buttonPlus->isEnabled());
}

TEST_F(ImageViewerTest, ThePreviewShowsTheSelectedImageAndOpensIt) {
    MyDocument* doc =
        openWith("1 OBJE\n2 FILE " + wide + "\n2 SOUR @S1@\n1 OBJE\n2 FILE /nowhere.png\n");
    std::vector<std::string> opened;
    Workspace::sharedWorkspace().setOpenFileHandler([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    // No row has been clicked yet: the first one is selected when the panel opens, and its image
    // loads after that.
    QTRY_VERIFY(!images->imagePreview->image().isNull());
    EXPECT_EQ(images->sourceText->stringValue(), "Photographs");
    QTest::mouseClick(images->imagePreview, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{wide});
    clickRow(outline(), 1);
    // The second link names a file that is not there, so the preview must be emptied and not keep
    // the first picture.
    EXPECT_TRUE(images->imagePreview->image().isNull());
    EXPECT_EQ(images->sourceText->stringValue(), "No source");

    // The document's content change rebuilds the outline from the record.
    {
        // The inner scope ends the change before the document is told of it, so the rebuild below
        // reads a finished record.
        Change change(doc->ged(), "Add Image");
        ann(doc)->addSubfield(std::string("OBJE"), std::string());
    }
    doc->handleContentChange(ContentChange::changed(ann(doc)));
    // Two links came from the file and one from the change above, which shows even though it has
    // no FILE line.
    EXPECT_EQ(outline().numberOfRows(), 3);

    // A link just added shows its image, through the rebuilds that follow the add.
    FilePanel::scriptAnswers({FilePanelAnswer::ok(wide)});
    outline().deselectAll();
    QTest::mouseClick(images->buttonPlus, Qt::LeftButton);
    // The fourth link lands in row 3, after the three that were there.
    EXPECT_EQ(outline().selectedRow(), 3);
    QTRY_VERIFY(!images->imagePreview->image().isNull());
}

TEST_F(ImageViewerTest, AttachingASourceNeedsASelectedLink) {
    MyDocument* doc = openWith("1 OBJE\n2 FILE a\n1 BIRT\n");
    // Row 1 is the Birth event, which is not a link, so choosing a source there must leave the
    // document unedited.
    clickRow(outline(), 1);
    QTest::mouseClick(images->sourceButton, Qt::LeftButton);
    answerChooser(0, true);
    EXPECT_FALSE(doc->isDocumentEdited());
    clickRow(outline(), 0);
    QTest::mouseClick(images->sourceButton, Qt::LeftButton);
    answerChooser(0, true);
    // The citation is written one level below the link, after its FILE line, and points at the
    // record with the chosen title.
    EXPECT_EQ(lines(ann(doc)->subfieldWithType("OBJE")), "1 OBJE\n2 FILE a\n2 SOUR @S1@\n");
    EXPECT_EQ(images->sourceText->stringValue(), "Photographs");
}

}  // namespace
