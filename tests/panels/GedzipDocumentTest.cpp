// A GEDZIP archive in the window: opened with File > Open, its images shown in the image viewer
// from the archive, saved back with Ctrl+S keeping its media, and written by File > Export >
// GEDZIP... from a plain file with the media beside it.

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenuBar>
#include <filesystem>

#include "Alerts.h"
#include "GCFile.h"
#include "Gedzip.h"
#include "GedzipSupport.h"
#include "PanelsFixture.h"

namespace fs = std::filesystem;
using testsupport::slurp;
using testsupport::spit;
using testsupport::zipBytes;
using testsupport::zipEntries;

namespace {

// Drives a window on zip archives that hold a gedcom.ged entry plus media, from opening through
// saving to export. Each test writes its input into the fixture's folder, scripts the answers the
// file panel will give, sends real keys, clicks or menu triggers, and then reads the resulting
// archive back entry by entry. The document controller, workspace, alerts and file panel are
// shared across the process, so setup installs its own file types and open handler and teardown
// puts empty ones back. The text below refers to its image as "ann%20lee.png", while the archive
// entries and disk files carry a real space.
const std::string kSeven =
    "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
    "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 OBJE @O1@\n"
    "0 @O1@ OBJE\n1 FILE media/ann%20lee.png\n2 FORM image/png\n"
    "0 TRLR\n";

class GedzipDocumentTest : public PanelsFixture {
protected:
    // The handler stands in for opening a file in another program: it notes the path in opened and
    // returns true, so a test can check what would have been opened.
    void SetUp() override {
        PanelsFixture::SetUp();
        // As the application sets it up when it starts.
        DocumentController::sharedDocumentController().setOtherFileTypes(
            {"gdz"}, {std::string(gedzip::kMediaType)});
        opened.clear();
        Workspace::sharedWorkspace().setOpenFileHandler([this](const std::string& p) {
            opened.push_back(p);
            return true;
        });
    }
    // The handler captures this, so it has to be replaced before the test object is destroyed.
    // File types and alert script are also shared and would otherwise leak into the next test.
    void TearDown() override {
        Workspace::sharedWorkspace().setOpenFileHandler({});
        DocumentController::sharedDocumentController().setOtherFileTypes({}, {});
        Alerts::setScript({});
        PanelsFixture::TearDown();
    }
    // Encodes a 40 by 20 picture to PNG in memory, so the same bytes can go into the archive and
    // be compared later. PNG is lossless, which lets a test expect the exact colour (200, 0, 0) at
    // a pixel.
    static std::string image() {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(QColor(200, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes.toStdString();
    }
    // Compares texts with the "&" shortcut markers removed, so callers pass the plain wording. The
    // result is nullptr when no action matches.
    static QAction* menuAction(MyDocument* doc, const QString& text) {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text().remove('&') == text) return action;
        return nullptr;
    }
    // The cast gives null when there is no current document or it is of another type, so callers
    // check it before use.
    MyDocument* front() {
        return dynamic_cast<MyDocument*>(
            DocumentController::sharedDocumentController().currentDocument());
    }
    std::vector<std::string> opened;
};

TEST_F(GedzipDocumentTest, OpenShowsTheDocumentAndTheImageViewerShowsTheArchivesImage) {
    const std::string picture = image();
    // The entry name is the decoded form of the FILE value: "media/ann%20lee.png" has to find
    // "media/ann lee.png".
    spit(path("family.gdz"), zipBytes({{"gedcom.ged", kSeven}, {"media/ann lee.png", picture}}));
    MyDocument* first = open("0 HEAD\n0 @I1@ INDI\n1 NAME Other /One/\n0 TRLR\n", "first.ged");
    ASSERT_TRUE(first);

    // File > Open with the keyboard; the panel offers .gdz and GEDZIP's media type.
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("family.gdz"))});
    QTest::keyClick(first->indiTable, Qt::Key_O, Qt::ControlModifier);
    const FilePanelRequest& asked = FilePanel::requests().back();
    EXPECT_EQ(asked.allowedFileTypes, (std::vector<std::string>{"ged", "gdz"}));
    EXPECT_EQ(asked.allowedMimeTypes,
              std::vector<std::string>{"application/vnd.familysearch.gedcom+zip"});
    // Another document is already open, so the test also has to show that the front one is not
    // first; otherwise a failed open would go unnoticed.
    MyDocument* doc = front();
    ASSERT_TRUE(doc && doc != first);
    activate(doc);
    EXPECT_EQ(rowText(*doc->indiTable, 0).find("Ann|Lee|"), 0u) << rowText(*doc->indiTable, 0);

    show(images->panel());
    ASSERT_EQ(images->imageOutline->numberOfRows(), 1);
    // The image may arrive after the panel is shown, so this keeps the event loop running until it
    // is there or the wait times out.
    QTRY_VERIFY(!images->imagePreview->image().isNull());
    EXPECT_EQ(images->imagePreview->image().qimage().size(), QSize(40, 20));
    EXPECT_EQ(images->imagePreview->image().qimage().pixelColor(5, 5), QColor(200, 0, 0));
    // Opening it hands over a private copy, never a file beside the archive.
    QTest::mouseClick(images->imagePreview, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(fs::path(opened[0]).parent_path(), fs::path(path("family.gdz")).parent_path());
    // Comparing bytes rather than pixels shows that the copy is the archive's entry itself and not
    // a re-encoded picture.
    EXPECT_EQ(slurp(opened[0]), picture);
}

TEST_F(GedzipDocumentTest, CtrlSSavesTheArchiveWithItsMediaAndItReopens) {
    const std::string picture = image();
    spit(path("family.gdz"), zipBytes({{"gedcom.ged", kSeven},
                                       {"media/ann lee.png", picture},
                                       {"extra/readme.txt", "kept"}}));
    auto* doc = dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
            path("family.gdz")));
    ASSERT_TRUE(doc);
    activate(doc);
    // Adding a person makes the document edited, so the save below has a change to write.
    QTest::mouseClick(doc->addIndiButton, Qt::LeftButton);
    ASSERT_TRUE(doc->isDocumentEdited());
    QTest::keyClick(doc->indiTable, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_TRUE(Alerts::shown().empty());

    const auto entries = zipEntries(slurp(path("family.gdz")));
    // The readme is mentioned nowhere in the GEDCOM text, yet it must survive the save. The checks
    // by index also hold the entries to their original order.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, "gedcom.ged");
    EXPECT_EQ(entries[1], std::make_pair(std::string("media/ann lee.png"), picture));
    EXPECT_EQ(entries[2], std::make_pair(std::string("extra/readme.txt"), std::string("kept")));

    doc->close();
    auto* again = dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
            path("family.gdz")));
    ASSERT_TRUE(again);
    // One person came from kSeven and one from the add button, so 2 proves the edit reached the
    // archive.
    EXPECT_EQ(again->ged().numIndividuals(), 2);
    activate(again);
    show(images->panel());
    QTRY_VERIFY(!images->imagePreview->image().isNull());

    // Save As keeps the .gdz ending the user chose, and the media go along.
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("copy.gdz"))});
    activate(again);
    QTest::keyClick(again->indiTable, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(fs::exists(path("copy.gdz")));
    EXPECT_EQ(zipEntries(slurp(path("copy.gdz"))).size(), 3u);
}

TEST_F(GedzipDocumentTest, ExportGedzipPacksTheMediaBesideAPlainFileAndRefusesItsOwnFile) {
    fs::create_directories(path("media"));
    spit(path("media/ann lee.png"), "picture");
    MyDocument* doc = open(kSeven, "family.ged");
    ASSERT_TRUE(doc);
    QAction* item = menuAction(doc, "GEDZIP...");
    ASSERT_TRUE(item);
    fs::create_directories(path("out"));
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("out/family.gdz"))});
    item->trigger();
    const auto entries = zipEntries(slurp(path("out/family.gdz")));
    // The two entries are the GEDCOM text and the one picture its FILE line names.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], std::make_pair(std::string("media/ann lee.png"), std::string("picture")));
    // Exporting writes a copy: the document stays unedited and still belongs to family.ged, so a
    // later save does not go to the archive.
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(doc->ged().path().value_or(""), path("family.ged"));

    // A GEDZIP document never exports over its own archive.
    auto* zipped = dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
            path("out/family.gdz")));
    ASSERT_TRUE(zipped);
    // The bytes are taken before the attempt, since a rewritten archive could hold the same
    // entries and still differ from the original.
    const std::string before = slurp(path("out/family.gdz"));
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("out/family.gdz"))});
    menuAction(zipped, "GEDZIP...")->trigger();
    EXPECT_EQ(slurp(path("out/family.gdz")), before);
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_NE(Alerts::shown()[0].message.find("own file"), std::string::npos);
}

}  // namespace
