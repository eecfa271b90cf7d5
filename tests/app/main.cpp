// Runs the application tests inside a QApplication on the offscreen platform.
//
// With KINLOOM_RECOVERY_CHILD set to "FOLDER|FILE" the program is instead an instance that the
// recovery tests kill: it opens FILE, adds a person with a click, waits until the recovery file
// is in FOLDER and dies by SIGKILL, as a crashed or killed application does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <csignal>

#include "Alerts.h"
#include "DocumentController.h"
#include "MyDocument.h"
#include "Recovery.h"

namespace {

int runKilledInstance(const QString& folderAndFile) {
    const QStringList parts = folderAndFile.split('|');
    if (parts.size() != 2) return 2;
    QStandardPaths::setTestModeEnabled(true);
    recovery::setFolder(parts[0]);
    Alerts::setScript([](const AlertRequest&) { return int(AlertDefaultReturn); });
    auto& documents = DocumentController::sharedDocumentController();
    documents.setDocumentFactory([] { return std::make_unique<MyDocument>(); }, "ged");
    auto* document =
        dynamic_cast<MyDocument*>(documents.openDocumentWithContentsOfFile(parts[1].toStdString()));
    if (!document) return 3;
    QTest::mouseClick(document->addIndiButton, Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    while (QDir(parts[0]).entryList({"*.json"}).isEmpty()) {
        if (clock.elapsed() > 30000) return 4;
        QTest::qWait(20);
    }
    std::raise(SIGKILL);
    return 5;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("KINLOOM_RECOVERY_CHILD"))
        return runKilledInstance(qEnvironmentVariable("KINLOOM_RECOVERY_CHILD"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
