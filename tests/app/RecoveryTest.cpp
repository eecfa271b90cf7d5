// Unsaved changes survive a crash: the recovery file is written while a document has unsaved
// changes, removed when it has none, and offered (Recover, Decide Later, Discard) by the next
// instance when the one that wrote it has died.

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include "AppFixture.h"

namespace {

class RecoveryTest : public AppFixture {
protected:
    QStringList recoveryFiles() const {
        return QDir(recovery::folder()).entryList({"*.ged", "*.json"}, QDir::Files, QDir::Name);
    }
    // Waits until the document's recovery is written (or gone) and nothing is pending.
    static bool settles(MyDocument* document) {
        return QTest::qWaitFor([&] { return document->recoveryKeeper().idle(); }, 20000);
    }
    std::string recoveredText(MyDocument* document) const {
        return testsupport::slurp(
            (recovery::folder() + "/" + document->recoveryKeeper().id() + ".ged").toStdString());
    }
    static void clickAddPerson(MyDocument* document) {
        QTest::mouseClick(document->addIndiButton, Qt::LeftButton);
    }
    // What a killed instance leaves: its text and description, its lock gone stale.
    void leave(const std::string& id, const std::string& text, const std::string& filePath) {
        QDir().mkpath(recovery::folder());
        const std::string base = recovery::folder().toStdString() + "/" + id;
        testsupport::spit(base + ".ged", text);
        testsupport::spit(base + ".json", "{\"path\":\"" + filePath +
                                              "\",\"name\":\"lost.ged\",\"encoding\":0,"
                                              "\"byteOrderMark\":false,\"savedAt\":1.7e12}");
    }
};

TEST_F(RecoveryTest, WrittenWhileEditedAndRemovedBySaveUndoAndClose) {
    MyDocument* doc = openText(kFamilyText);
    ASSERT_TRUE(doc);
    clickAddPerson(doc);
    ASSERT_TRUE(doc->isDocumentEdited());
    ASSERT_TRUE(settles(doc));
    ASSERT_EQ(recoveryFiles().size(), 2);
    const std::string text = recoveredText(doc);
    EXPECT_NE(text.find("0 @INDI_"), std::string::npos) << "the added person is kept";
    EXPECT_NE(text.find("0 @I5@ INDI\n"), std::string::npos);
    EXPECT_TRUE(recovery::leftOvers().empty()) << "a live instance's recovery is never offered";

    // Undo back to the saved state: nothing is unsaved, nothing is kept.
    doc->handleUndo();
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_TRUE(recoveryFiles().isEmpty());

    // Another edit is kept again, and Save removes it.
    clickAddPerson(doc);
    ASSERT_TRUE(settles(doc));
    EXPECT_EQ(recoveryFiles().size(), 2);
    QTest::keyClick(doc->indiTable, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_TRUE(recoveryFiles().isEmpty());

    // A close without saving is a clean close: the user chose to lose the changes.
    clickAddPerson(doc);
    ASSERT_TRUE(settles(doc));
    Alerts::pressButton("Don't Save");
    EXPECT_TRUE(doc->close());
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

TEST_F(RecoveryTest, AKilledInstancesChangesAreOfferedAndRecovered) {
    const std::string file = path("family.ged");
    testsupport::spit(file, kFamilyText);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KINLOOM_RECOVERY_CHILD",
                       recovery::folder() + "|" + QString::fromStdString(file));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
        << child.readAllStandardError().toStdString();
    EXPECT_EQ(testsupport::slurp(file), kFamilyText) << "the file itself is as it was";
    // Another program changes the file after the killed instance had read it.
    testsupport::spit(file, std::string(kFamilyText) + "0 @X9@ NOTE by a script\n");

    Alerts::pressButton("Recover");
    EXPECT_EQ(recovery::offerLeftOvers(), 1);
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_NE(Alerts::shown()[0].title.find("\xe2\x80\x9c"
                                            "family.ged\xe2\x80\x9d"),
              std::string::npos);
    EXPECT_NE(Alerts::shown()[0].message.find(file), std::string::npos);

    auto* doc = dynamic_cast<MyDocument*>(MyDocument::current());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->ged().numIndividuals(), 6) << "the person the killed instance added";
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_TRUE(doc->window()->isWindowModified());
    EXPECT_EQ(QFileInfo(QString::fromStdString(doc->fileName())).canonicalFilePath(),
              QFileInfo(QString::fromStdString(file)).canonicalFilePath());
    // The recovery is this instance's now: not offered again while it lives.
    EXPECT_EQ(recoveryFiles().size(), 2);
    EXPECT_TRUE(recovery::leftOvers().empty());
    // Undo has no step back to the file's text: the document stays edited.
    doc->handleUndo();
    EXPECT_TRUE(doc->isDocumentEdited());

    // Saving asks first, as it would have asked the killed instance; then writes the file and
    // ends the recovery.
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    Alerts::clearShown();
    Alerts::pressButton("Save Anyway");
    QTest::keyClick(doc->indiTable, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_EQ(Alerts::shown()[0].title, "The file has been changed by another application.");
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_NE(testsupport::slurp(file).find("0 @INDI_"), std::string::npos);
}

TEST_F(RecoveryTest, DecideLaterKeepsDiscardDeletesAndAnUntitledOneStaysUntitled) {
    const std::string file = path("lost.ged");
    testsupport::spit(file, kFamilyText);
    leave("1-1-1", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Zo\xc3\xab /M\xc3\xbcller/\n0 TRLR\n",
          file);

    Alerts::pressButton("Decide Later");
    EXPECT_EQ(recovery::offerLeftOvers(), 0);
    EXPECT_EQ(recoveryFiles().size(), 2);
    EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());

    Alerts::pressButton("Discard");
    EXPECT_EQ(recovery::offerLeftOvers(), 0);
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_EQ(testsupport::slurp(file), kFamilyText);

    // Never saved: recovered untitled, and saved as ANSEL, its encoding, through Save As.
    leave("2-2-2", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Zo\xc3\xab /M\xc3\xbcller/\n0 TRLR\n",
          "");
    QFile::remove(QString::fromStdString(file));
    std::string json = testsupport::slurp(recovery::folder().toStdString() + "/2-2-2.json");
    json.replace(json.find("\"encoding\":0"), 12, "\"encoding\":4");
    testsupport::spit(recovery::folder().toStdString() + "/2-2-2.json", json);
    Alerts::pressButton("Recover");
    ASSERT_EQ(recovery::offerLeftOvers(), 1);
    auto* doc = dynamic_cast<MyDocument*>(MyDocument::current());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->displayName().rfind("Untitled", 0), 0u) << doc->displayName();
    EXPECT_TRUE(doc->fileName().empty());
    EXPECT_TRUE(doc->isDocumentEdited());
    FilePanel::scriptAnswers({FilePanelAnswer::ok(file)});
    EXPECT_TRUE(doc->saveDocument());
    EXPECT_EQ(testsupport::slurp(file).substr(0, 54),
              "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Zo\xe8"
              "e /M\xe8uller/\n");
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

}  // namespace
