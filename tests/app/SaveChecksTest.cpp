// Save with the user's keys on a real window: a write-protected file is never replaced, and a file
// another program changed since it was opened is not overwritten without asking.

#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>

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
              "The document \xe2\x80\x9c"
              "family.ged\xe2\x80\x9d could not be saved.");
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

// The file as another program leaves it: one more person before the trailer.
std::string withAnotherPerson() {
    std::string text = kFamilyText;
    text.insert(text.rfind("0 TRLR\n"), "0 @X9@ INDI\n1 NAME Xavier /Other/\n");
    return text;
}

TEST_F(SaveChecksTest, SaveAsksBeforeItReplacesAnotherProgramsChange) {
    const std::string changed = withAnotherPerson();
    for (const std::string button : {"Cancel", "Save Anyway", "Revert"}) {
        SCOPED_TRACE(button);
        const std::string name = button + ".ged";
        MyDocument* doc = openAndEdit(name);
        ASSERT_TRUE(doc);
        testsupport::spit(path(name), changed);
        Alerts::clearShown();
        Alerts::pressButton(button);
        pressSave(doc);
        ASSERT_EQ(Alerts::shown().size(), 1u);
        const AlertRequest& alert = Alerts::shown()[0];
        EXPECT_EQ(alert.title, "The file has been changed by another application.");
        EXPECT_EQ(alert.message,
                  "Saving will replace the other application's changes; reverting will lose "
                  "yours.");
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Save Anyway", "Cancel", "Revert"}));

        const bool written = button == "Save Anyway";
        EXPECT_EQ(testsupport::slurp(path(name)) == changed, !written);
        GCFile onDisk(path(name));
        EXPECT_EQ(onDisk.indiWithLabel("@X9@") == nullptr, written);
        EXPECT_EQ(onDisk.numIndividuals(), 6);
        EXPECT_EQ(doc->isDocumentEdited(), button == "Cancel");
        // Reverted: the document holds the other program's person, not the one added here.
        EXPECT_EQ(doc->ged().indiWithLabel("@X9@") != nullptr, button == "Revert");
        EXPECT_EQ(counter(doc->indiMessageText), "6 people");
        EXPECT_EQ(title(doc), name + "[*]");

        // Once written or read again, the next save does not ask.
        if (button == "Cancel") continue;
        doc->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
        QTest::mouseClick(doc->addIndiButton, Qt::LeftButton);
        Alerts::clearShown();
        pressSave(doc);
        EXPECT_TRUE(Alerts::shown().empty());
        EXPECT_FALSE(doc->isDocumentEdited());
        EXPECT_EQ(GCFile(path(name)).numIndividuals(), 7);
    }
}

TEST_F(SaveChecksTest, ATouchedOrDeletedFileOrSaveAsIsWrittenWithoutAsking) {
    MyDocument* touched = openAndEdit("touched.ged");
    ASSERT_TRUE(touched);
    const timespec later[2] = {{.tv_sec = 2000000000, .tv_nsec = 0},
                               {.tv_sec = 2000000000, .tv_nsec = 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("touched.ged").c_str(), later, 0), 0);
    pressSave(touched);
    EXPECT_FALSE(touched->isDocumentEdited());
    EXPECT_EQ(GCFile(path("touched.ged")).numIndividuals(), 6);

    MyDocument* deleted = openAndEdit("deleted.ged");
    ASSERT_TRUE(deleted);
    std::filesystem::remove(path("deleted.ged"));
    pressSave(deleted);
    EXPECT_FALSE(deleted->isDocumentEdited());
    EXPECT_EQ(GCFile(path("deleted.ged")).numIndividuals(), 6);

    // Save As writes another file: the changed one is left as the other program made it.
    MyDocument* elsewhere = openAndEdit("elsewhere.ged");
    ASSERT_TRUE(elsewhere);
    testsupport::spit(path("elsewhere.ged"), withAnotherPerson());
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("copy.ged"))});
    QTest::keySequence(elsewhere->indiTable,
                       menuAction(elsewhere, QObject::tr("Save &As..."))->shortcut());
    EXPECT_FALSE(elsewhere->isDocumentEdited());
    EXPECT_EQ(GCFile(path("copy.ged")).numIndividuals(), 6);
    EXPECT_EQ(testsupport::slurp(path("elsewhere.ged")), withAnotherPerson());

    EXPECT_TRUE(Alerts::shown().empty());
}

}  // namespace
