// The image viewer on GEDCOM 7.0 documents: links are pointers to OBJE records whose FILE is a
// URI, read against the document's folder; adding writes a record and a pointer.

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QUrl>
#include <filesystem>

#include "Alerts.h"
#include "MediaLinks.h"
#include "PanelsFixture.h"

namespace {

// Exercises the image viewer where a person's OBJE line only points at a separate record that
// holds the file, its media type and its sources. A test builds a small document with openSeven,
// which also shows the panel, then works through the outline, buttons and preview and checks the
// rows, the records and the undo step. Paths that the viewer would open are collected in opened by
// a handler on the shared workspace, which teardown removes again. Images load with a delay, so
// tests wait for them before looking at them.
class ImageViewerGedcom7Test : public PanelsFixture {
protected:
    // The file name contains a space on purpose: its reference must be written as
    // "photo%20one.png" and read back to the real name.
    void SetUp() override {
        PanelsFixture::SetUp();
        std::filesystem::create_directories(path("media"));
        photo = path("media/photo one.png");
        ASSERT_TRUE(makeImage(photo));
        opened.clear();
        Workspace::sharedWorkspace().setOpenFileHandler([this](const std::string& p) {
            opened.push_back(p);
            return true;
        });
    }
    // The handler refers to this object's opened list, so it must be gone from the shared
    // workspace before the object is.
    void TearDown() override {
        Workspace::sharedWorkspace().setOpenFileHandler({});
        Alerts::setScript({});
        PanelsFixture::TearDown();
    }
    static bool makeImage(const std::string& file) {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        return image.save(QString::fromStdString(file));
    }
    // The order of the pieces matters: annLines are level 1 lines that continue @I1@, so they must
    // precede records, whose level 0 lines start new records. The document is returned unchecked,
    // and callers assert on it.
    MyDocument* openSeven(const std::string& annLines, const std::string& records = "") {
        MyDocument* doc = open("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Ann /Smith/\n" +
                               annLines + records + "0 TRLR\n");
        show(images->panel());
        return doc;
    }
    OutlineView& outline() { return *images->imageOutline; }
    // The rows' texts as the view shows them.
    std::vector<std::string> shownRows() {
        // Walks the view itself, from the row at the top left corner down through the visible
        // ones, so rows inside a closed parent are left out. An empty outline gives an invalid
        // first index and an empty list.
        std::vector<std::string> out;
        for (QModelIndex i = outline().indexAt(QPoint(1, 1)); i.isValid();
             i = outline().indexBelow(i))
            out.push_back(i.data().toString().toStdString());
        return out;
    }
    // Asks the outline's data source for the cell instead of grabbing pixels. The image can be
    // null while it is still loading, so a positive check needs QTRY_VERIFY.
    Image thumbnail(int row) {
        return outline()
            .dataSource()
            ->objectValueForTableColumn(outline(), outline().tableColumn(0),
                                        outline().itemAtRow(row))
            .image;
    }
    // Matches on the beginning because the name of the step follows it, as in "Undo Add Image".
    // Without such an action the result is an empty string.
    std::string undoText(MyDocument* doc) {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text().startsWith("Undo")) return action->text().toStdString();
        return "";
    }
    void undo(MyDocument* doc) {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text().startsWith("Undo")) action->trigger();
    }

    std::string photo;
    std::vector<std::string> opened;
};

TEST_F(ImageViewerGedcom7Test, PointersShowTheirRecordsFileTitleAndMediaType) {
    // Six pointers cover the different outcomes: @O4@ has a record without a FILE, @O9@ has no
    // record at all, and @O5@ climbs out of the folder with "../". Their order here is the order
    // of the rows.
    MyDocument* doc = openSeven(
        "1 OBJE @O1@\n2 TITL Portrait\n1 OBJE @O2@\n1 OBJE @O3@\n1 OBJE @O4@\n1 OBJE @O9@\n"
        "1 OBJE @O5@\n",
        "0 @O1@ OBJE\n1 FILE media/photo%20one.png\n2 FORM image/png\n"
        "0 @O2@ OBJE\n1 FILE media/voice.mp3\n2 FORM audio/mpeg\n2 TITL Voice\n"
        "0 @O3@ OBJE\n1 FILE https://example.org/p.jpg\n2 FORM image/jpeg\n"
        "0 @O4@ OBJE\n1 NOTE no file yet\n"
        "0 @O5@ OBJE\n1 FILE ../x.jpg\n2 FORM image/jpeg\n");
    ASSERT_TRUE(doc);
    // The title under the pointer names the first row and the one under FILE names the second.
    // With neither, the FILE value appears as written, and a link that cannot be used carries its
    // reason instead of an image.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{
                               "Portrait (image/png)",
                               "Voice (audio/mpeg)",
                               "https://example.org/p.jpg (image/jpeg): not a file on this "
                               "computer; it is not read",
                               "OBJE record @O4@ has no FILE tag",
                               "OBJE @O9@ points to no multimedia record",
                               "../x.jpg (image/jpeg): it leads out of the document's folder; "
                               "it is not read",
                           }));

    // The first row: its thumbnail and preview come from the file in the document's folder.
    EXPECT_EQ(outline().selectedRow(), 0);
    QTRY_VERIFY(!thumbnail(0).isNull());
    QTRY_VERIFY(!images->imagePreview->image().isNull());
    QTest::mouseClick(images->imagePreview, Qt::LeftButton);
    // The path handed over is the decoded one, with a space where the record has "%20".
    EXPECT_EQ(opened, std::vector<std::string>{photo});

    // A sound: no thumbnail or preview, but it opens.
    clickRow(outline(), 1);
    EXPECT_TRUE(images->imagePreview->image().isNull());
    EXPECT_TRUE(thumbnail(1).isNull());
    QTest::mouseClick(images->imagePreview, Qt::LeftButton);
    // The setup makes no voice.mp3, so this checks the path that is passed on, not that a sound
    // can be played.
    EXPECT_EQ(opened.back(), path("media/voice.mp3"));

    // Nothing is fetched from the web, nor opened for a link without a file.
    for (int row : {2, 3, 4, 5}) {
        clickRow(outline(), row);
        QTest::mouseClick(images->imagePreview, Qt::LeftButton);
        EXPECT_TRUE(images->imagePreview->image().isNull()) << row;
        EXPECT_TRUE(thumbnail(row).isNull()) << row;
    }
    // Still two, the photo and the sound: the clicks on rows 2 to 5 added nothing.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ImageViewerGedcom7Test, ThePlusButtonAddsARecordAndAPointerInOneStep) {
    MyDocument* doc = openSeven("1 BIRT\n2 DATE 1850\n");
    ASSERT_TRUE(doc);
    FilePanel::scriptAnswers({FilePanelAnswer::ok(photo)});
    // With no row selected the link goes to the person and not under the Birth event.
    outline().deselectAll();
    QTest::mouseClick(images->buttonPlus, Qt::LeftButton);
    const FieldPtr ann = doc->ged().recordWithLabel("@I1@");
    // The pointer is appended as the person's last line, after BIRT, yet its row comes first below
    // because the outline lists links ahead of events.
    EXPECT_EQ(lines(ann->lastField()), "1 OBJE @O1@\n");
    EXPECT_EQ(lines(doc->ged().recordWithLabel("@O1@")),
              "0 @O1@ OBJE\n1 FILE media/photo%20one.png\n2 FORM image/png\n");
    EXPECT_EQ(shownRows(),
              (std::vector<std::string>{"media/photo%20one.png (image/png)", "Birth"}));
    EXPECT_EQ(outline().selectedRow(), 0) << "the new link is selected";
    QTRY_VERIFY(!images->imagePreview->image().isNull());
    EXPECT_EQ(undoText(doc), "Undo Add Image");

    const std::string text = saved(doc);
    EXPECT_NE(text.find("0 HEAD\n1 GEDC\n2 VERS 7.0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 OBJE @O1@\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0 @O1@ OBJE\n1 FILE media/photo%20one.png\n2 FORM image/png\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("CHAR"), std::string::npos) << text;

    // A single undo has to take back both the record and the pointer; two separate steps would
    // leave one of them behind.
    undo(doc);
    EXPECT_FALSE(doc->ged().recordWithLabel("@O1@"));
    EXPECT_FALSE(ann->subfieldWithType("OBJE"));
    EXPECT_EQ(shownRows(), std::vector<std::string>{"Birth"});
}

TEST_F(ImageViewerGedcom7Test, AFileThatIsNoImageIsRefusedWithAMessage) {
    MyDocument* doc = openSeven("");
    ASSERT_TRUE(doc);
    Alerts::pressButton("OK");
    Alerts::clearShown();
    // No scan.pdf is created here, so the refusal cannot rest on reading its contents.
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("scan.pdf"))});
    QTest::mouseClick(images->buttonPlus, Qt::LeftButton);
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_NE(Alerts::shown()[0].message.find("JPEG"), std::string::npos);
    // A refused file must leave no trace: no edit, no row and no half-added record.
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(outline().numberOfRows(), 0);
}

TEST_F(ImageViewerGedcom7Test, RemovingTheLastPointerTakesItsRecord) {
    MyDocument* doc = openSeven("1 OBJE @O1@\n1 OBJE @O2@\n",
                                "0 @I2@ INDI\n1 OBJE @O2@\n"
                                "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM image/jpeg\n"
                                "0 @O2@ OBJE\n1 FILE b.jpg\n2 FORM image/jpeg\n");
    ASSERT_TRUE(doc);
    // The lower row goes first, so that @O1@ keeps row 0 for the second removal.
    clickRow(outline(), 1);
    QTest::mouseClick(images->buttonMinus, Qt::LeftButton);
    EXPECT_TRUE(doc->ged().recordWithLabel("@O2@")) << "@I2@ still points at it";
    clickRow(outline(), 0);
    QTest::mouseClick(images->buttonMinus, Qt::LeftButton);
    EXPECT_FALSE(doc->ged().recordWithLabel("@O1@"));
    EXPECT_EQ(outline().numberOfRows(), 0);
    // Only the latest removal is undone. The @O1@ record returns with its pointer, while the
    // earlier removed pointer to @O2@ stays away, hence the single row.
    undo(doc);
    EXPECT_TRUE(doc->ged().recordWithLabel("@O1@"));
    EXPECT_EQ(shownRows(), std::vector<std::string>{"a.jpg (image/jpeg)"});
}

TEST_F(ImageViewerGedcom7Test, APointersSourceIsItsRecords) {
    // 7.0 allows no SOUR under the pointer: the citation goes into the record it points at.
    MyDocument* doc = openSeven("1 OBJE @O1@\n1 OBJE @O9@\n",
                                "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM image/jpeg\n"
                                "0 @S1@ SOUR\n1 TITL Photographs\n");
    ASSERT_TRUE(doc);
    EXPECT_EQ(images->sourceText->stringValue(), "No source");
    QTest::mouseClick(images->sourceButton, Qt::LeftButton);
    answerChooser(0, true);
    EXPECT_EQ(lines(doc->ged().recordWithLabel("@O1@")),
              "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM image/jpeg\n1 SOUR @S1@\n");
    // Index 0 is the NAME line, so index 1 is the first pointer. It must still be one bare line,
    // without a SOUR below it.
    EXPECT_EQ(lines(doc->ged().recordWithLabel("@I1@")->subfieldAtIndex(1)), "1 OBJE @O1@\n");
    EXPECT_EQ(images->sourceText->stringValue(), "Photographs");
    clickRow(outline(), 1);  // a pointer to no record has no sources
    EXPECT_FALSE(images->sourceButton->isEnabled());
}

TEST_F(ImageViewerGedcom7Test, AFileUriIsEncodedAsQtEncodesALocalFile) {
    // Qt leaves "[" and "]" as they are; a URI path cannot hold them, and 7.0's own example
    // escapes them, so they are the one difference. Qt reads every one back to the same file.
    for (const char* file :
         {"/x/a b.jpg", "/x/J\xc3\xbcrgen #1 100%.jpg", "/x/a:b;c=d,e+f@g.jpg",
          "/x/{d} ^e `f` |g| \"h\" <i>?.jpg", "/x/it's (1) & ~more!$*.jpg", "/x/[c].jpg"}) {
        const QString local = QString::fromUtf8(file);
        // No second path is given, so the result is an absolute file URI that can be compared with
        // Qt's.
        const std::string ours = media::fileReference(file, std::nullopt);
        std::string qt = QUrl::fromLocalFile(local).toEncoded().toStdString();
        for (auto [from, to] : {std::pair{"[", "%5B"}, std::pair{"]", "%5D"}})
            for (size_t at; (at = qt.find(from)) != std::string::npos;) qt.replace(at, 1, to);
        EXPECT_EQ(ours, qt) << file;
        // Reading the URI back catches a wrongly escaped "%" or "#", which would change or cut off
        // a name such as "#1 100%.jpg".
        EXPECT_EQ(QUrl(QString::fromStdString(ours)).toLocalFile(), local) << ours;
    }
}

}  // namespace
