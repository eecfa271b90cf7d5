// Save with the user's keys on a real window: a write-protected file is never replaced, and a file
// another program changed since it was opened is not overwritten without asking.

#include <sys/stat.h>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"

namespace {

class SaveChecksTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppController::shared().setQuitsWithLastWindow(false);
    }

    // Opens the file, brings its window to the front and adds a person with the window's button.
    MyDocument* openAndEdit(const std::string& name, mode_t mode = 0644) {
        testsupport::spit(path(name), kFamilyText);
        ::chmod(path(name).c_str(), mode);
        auto* doc = dynamic_cast<MyDocument*>(
            DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
                path(name)));
        if (!doc) return nullptr;
        doc->window()->show();
        doc->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(doc->window())) return nullptr;
        QTest::mouseClick(doc->addIndiButton, Qt::LeftButton);
        return doc->isDocumentEdited() ? doc : nullptr;
    }
    static void pressSave(MyDocument* doc) {
        QTest::keyClick(doc->indiTable, Qt::Key_S, Qt::ControlModifier);
    }
    static std::string title(MyDocument* doc) { return doc->window()->windowTitle().toStdString(); }
    static QAction* menuAction(MyDocument* doc, const QString& text) {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text() == text) return action;
        return nullptr;
    }
};

TEST_F(SaveChecksTest, AWriteProtectedFileOpensReadOnlyAndSaveAsksForAnotherFile) {
    MyDocument* doc = openAndEdit("family.ged", 0444);
    ASSERT_TRUE(doc);
    EXPECT_EQ(title(doc), "family.ged (read-only)[*]");

    // Save runs the save panel; cancelled, nothing is written.
    FilePanel::scriptAnswers({FilePanelAnswer::cancel()});
    pressSave(doc);
    ASSERT_EQ(FilePanel::requests().size(), 1u);
    EXPECT_EQ(FilePanel::requests()[0].kind, FilePanelRequest::Save);
    EXPECT_EQ(FilePanel::requests()[0].fileName, "family.ged");
    EXPECT_TRUE(Alerts::shown().empty());
    EXPECT_TRUE(doc->isDocumentEdited());

    // The protected file itself, chosen in the panel, is not replaced either.
    Alerts::pressButton("OK");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("family.ged"))});
    pressSave(doc);
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_EQ(Alerts::shown()[0].title,
              "The document \xe2\x80\x9c" "family.ged\xe2\x80\x9d could not be saved.");
    EXPECT_EQ(Alerts::shown()[0].message, "it is write-protected");
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(testsupport::slurp(path("family.ged")), kFamilyText);

    // Another file: written, and the title loses "(read-only)".
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("copy.ged"))});
    pressSave(doc);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(title(doc), "copy.ged[*]");
    EXPECT_EQ(GCFile(path("copy.ged")).numIndividuals(), 6);
    EXPECT_EQ(testsupport::slurp(path("family.ged")), kFamilyText);

    // Protected behind the document's back: Save finds out, and so does Revert.
    ::chmod(path("copy.ged").c_str(), 0444);
    QTest::mouseClick(doc->addIndiButton, Qt::LeftButton);
    FilePanel::clearRequests();
    FilePanel::scriptAnswers({FilePanelAnswer::cancel()});
    pressSave(doc);
    EXPECT_EQ(FilePanel::requests().size(), 1u);
    EXPECT_EQ(title(doc), "copy.ged (read-only)[*]");
    ::chmod(path("copy.ged").c_str(), 0644);
    Alerts::pressButton("Revert");
    menuAction(doc, QObject::tr("Re&vert to Saved"))->trigger();
    EXPECT_EQ(title(doc), "copy.ged[*]");
    EXPECT_EQ(doc->ged().numIndividuals(), 6);
}

}  // namespace
