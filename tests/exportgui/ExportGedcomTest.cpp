// File > Export > GEDCOM 7.0... and GEDCOM 5.5.1...: the file converted into a new file, chosen
// from the menu bar; the document itself stays as it was.

#include <QAction>

#include "ExportGuiFixture.h"
#include "HeaderCharset.h"

namespace {

// Drives the GEDCOM export through the window's menu actions and compares files on disk. Each test
// opens a document, scripts the file panel's answer, triggers the menu item and then reads the
// result. The answer has to be scripted first, because the panel asks for it while the action
// runs.
class ExportGedcomTest : public ExportGuiFixture {
protected:
    // Picks File > Export > the item, as a click on it does.
    static bool exportFromMenu(MyDocument& document, const QString& title) {
        // Menu texts carry an ampersand before the shortcut letter, so it is removed before
        // comparing. A true result says only that an item with this text was found.
        for (QAction* action : document.window()->findChildren<QAction*>())
            if (action->text().remove('&') == title) {
                action->trigger();
                return true;
            }
        return false;
    }
};

TEST_F(ExportGedcomTest, EachVersionIsWrittenToTheChosenFileAndTheDocumentStays) {
    MyDocument& old = openDocument(
        "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 NOTE @N1@\n1 BIRT\n2 DATE ABT 1850/51\n"
        "0 @N1@ NOTE Long te\n1 CONC xt\n0 TRLR\n",
        "old.ged");
    const std::string before = read("old.ged");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("seven.ged"))});
    ASSERT_TRUE(exportFromMenu(old, "GEDCOM 7.0..."));
    const std::string seven = read("seven.ged");
    EXPECT_EQ(headerVersion(seven).value_or(""), "7.0");
    // The shared note becomes an SNOTE record with its CONC piece joined on, and the dual year
    // 1850/51, which 7.0 dates cannot express, needs a PHRASE.
    for (const char* expected : {"1 SNOTE @N1@\n", "0 @N1@ SNOTE Long text\n", "3 PHRASE "})
        EXPECT_NE(seven.find(expected), std::string::npos) << expected << "\n" << seven;
    EXPECT_EQ(seven.find("CONC"), std::string::npos);
    EXPECT_EQ(seven.find("CHAR"), std::string::npos);
    EXPECT_FALSE(old.isDocumentEdited());
    EXPECT_EQ(read("old.ged"), before);

    // And back: the 7.0 file opened, exported as 5.5.1.
    auto* reopened = dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
            dir.file("seven.ged")));
    // The cast gives null if opening failed, so stop here before the pointer is used.
    ASSERT_TRUE(reopened);
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("back.ged"))});
    ASSERT_TRUE(exportFromMenu(*reopened, "GEDCOM 5.5.1..."));
    const std::string back = read("back.ged");
    EXPECT_EQ(headerVersion(back).value_or(""), "5.5.1");
    // The note stays on one line; the CONC split of the first file does not come back.
    EXPECT_NE(back.find("0 @N1@ NOTE Long text\n"), std::string::npos) << back;
}

TEST_F(ExportGedcomTest, TheWindowsOwnFileIsNeverReplaced) {
    MyDocument& doc =
        openDocument("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n0 TRLR\n", "own.ged");
    const std::string before = read("own.ged");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("own.ged"))});
    ASSERT_TRUE(exportFromMenu(doc, "GEDCOM 7.0..."));
    EXPECT_EQ(read("own.ged"), before);
    // Stops the test if there is no alert, since the lines below index the first one.
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_EQ(Alerts::shown()[0].title, "The file could not be written.");
    EXPECT_NE(Alerts::shown()[0].message.find("own file"), std::string::npos);
}

}  // namespace
