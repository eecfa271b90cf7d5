#pragma once
// Puts the platform's edges into a known state for the export commands: a temporary settings
// store with the application's registered defaults, scripted panels and alerts, a workspace
// hook that records what would have been opened, and documents opened from GEDCOM text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Alerts.h"
#include "AppController.h"
#include "DocumentController.h"
#include "FilePanels.h"
#include "MyDocument.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "Workspace.h"

class ExportGuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::setStandardStorePath(dir.file("defaults.prefs"));
        // The application's own defaults, as registered at launch.
        AppController::registerDefaults();
        Alerts::setScript([](const AlertRequest&) { return int(AlertDefaultReturn); });
        Alerts::clearShown();
        FilePanel::scriptAnswers({});
        FilePanel::clearRequests();
        Workspace::sharedWorkspace().setOpenFileHandler([this](const std::string& path) {
            opened.push_back(path);
            return true;
        });
        AppController::shared().setQuitsWithLastWindow(false);
        DocumentController::sharedDocumentController().setDocumentFactory(
            [] { return std::make_unique<MyDocument>(); }, "ged");
    }
    void TearDown() override {
        DocumentController::sharedDocumentController().closeAllDocuments();
        Alerts::setScript(nullptr);
        FilePanel::setScript(nullptr);
        Workspace::sharedWorkspace().setOpenFileHandler(nullptr);
        UserDefaults::resetStandardUserDefaults();
    }

    // Writes the GEDCOM text to a file of the temporary folder and opens it as a document.
    MyDocument& openDocument(const std::string& gedcom, const std::string& name = "doc.ged") {
        testsupport::spit(dir.path() / name, gedcom);
        auto* document = dynamic_cast<MyDocument*>(
            DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
                dir.file(name)));
        EXPECT_NE(document, nullptr);
        return *document;
    }

    std::string read(const std::string& name) const {
        return testsupport::slurp(dir.path() / name);
    }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(dir.path() / name);
    }

    testsupport::TempDir dir;
    std::vector<std::string> opened;
};
