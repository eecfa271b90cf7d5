#pragma once
// A test fixture that puts the platform's edges into a known state: a temporary settings store,
// no panel or alert scripts, empty records, no documents.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <string>

#include "Alerts.h"
#include "DocumentController.h"
#include "FilePanels.h"
#include "PrintPanel.h"
#include "UserDefaults.h"
#include "Workspace.h"

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Nothing a test writes into the application's folders reaches the user's own.
        QStandardPaths::setTestModeEnabled(true);
        UserDefaults::setStandardStorePath(path("defaults.prefs"));
        Alerts::setScript(nullptr);
        Alerts::clearShown();
        FilePanel::setScript(nullptr);
        FilePanel::clearRequests();
        // No test may wait on a real print dialog.
        PrintPanel::setScript([](QPrinter&) { return false; });
        PrintPanel::clearRequests();
        Workspace::sharedWorkspace().setOpenFileHandler(nullptr);
    }
    void TearDown() override {
        DocumentController::sharedDocumentController().closeAllDocuments();
        Alerts::setScript(nullptr);
        FilePanel::setScript(nullptr);
        PrintPanel::setScript([](QPrinter&) { return false; });
        UserDefaults::resetStandardUserDefaults();
    }
    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }

    QTemporaryDir dir;
};

// A view of the fixture in a window with two buttons after it, as a panel lays out a list and
// its buttons; the view leaves the window again before the window goes.
class InAWindow {
public:
    explicit InAWindow(QWidget& view) : view_(view) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&view);
        layout->addWidget(add = new QPushButton("Add"));
        layout->addWidget(remove = new QPushButton("Remove"));
    }
    ~InAWindow() { view_.setParent(nullptr); }
    InAWindow(const InAWindow&) = delete;
    InAWindow& operator=(const InAWindow&) = delete;

    QWidget window;
    QPushButton* add;
    QPushButton* remove;

private:
    QWidget& view_;
};
