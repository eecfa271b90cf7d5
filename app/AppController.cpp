/*
 * Runs the application from launch to quit. Launching registers default settings, puts back the
 * panels, tells the document controller which files it handles, and then offers recovered
 * documents before it opens the launch files or a blank document. The settings store carries the
 * panels' visibility from one run to the next and is written at termination. Closing a document
 * posts a deferred check that ends the application once no document is left, and the menu handlers
 * pass their command to the front document.
 */
#include "AppController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "DocumentController.h"
#include "Gedzip.h"
#include "HelpWindows.h"
#include "MyDocument.h"
#include "PanelShortcuts.h"
#include "Panels.h"
#include "PrefsController.h"
#include "Recovery.h"
#include "UserDefaults.h"

AppController& AppController::shared() {
    // The object is never deleted, so its destructor cannot run while other statics are torn down
    // at exit.
    static AppController* controller = new AppController;  // lives to the end
    return *controller;
}

void AppController::registerDefaults() {
    UserDefaults::standardUserDefaults().registerDefaults({
        {"htmlEmailAddress", std::string(kPlaceholderEmailAddress)},
        {"htmlTitle", std::string("Kinloom 3.0")},
        {"htmlIncludeTimestamp", true},
        {"htmlHideLiving", true},
    });
    std::map<std::string, DefaultsValue> thresholds;
    for (const auto& [key, value] : PrefsController::verifyThresholdDefaults())
        thresholds[key] = static_cast<long long>(value);
    UserDefaults::standardUserDefaults().registerDefaults(thresholds);
}

void AppController::restorePanels() {
    auto& defaults = UserDefaults::standardUserDefaults();
    // Toggling shows a hidden panel, so this expects the panels to be closed still; a second call
    // would hide them again.
    for (PanelKind kind : kAllPanelKinds)
        if (defaults.boolForKey(PanelHub::visibilityKey(kind))) PanelHub::shared().toggle(kind);
}

void AppController::recordPanels() {
    auto& defaults = UserDefaults::standardUserDefaults();
    // False is stored too, or a panel closed during this run would come back at the next launch.
    for (PanelKind kind : kAllPanelKinds)
        defaults.setBool(PanelHub::visibilityKey(kind), PanelHub::shared().isVisible(kind));
}

void AppController::applicationDidFinishLaunching() {
    QApplication::setWindowIcon(help::applicationIcon());
    registerDefaults();
    registerPanels();
    installPanelShortcuts();
    restorePanels();
    auto& documents = DocumentController::sharedDocumentController();
    // The factory is set before any document is made or opened below.
    documents.setDocumentFactory([] { return std::make_unique<MyDocument>(); }, "ged");
    documents.setOtherFileTypes({"gdz"}, {std::string(gedzip::kMediaType)});
    if (opensCommandLineFiles_) {
        const QStringList arguments = QCoreApplication::arguments();
        // Argument 0 is the program's own name.
        for (qsizetype i = 1; i < arguments.size(); ++i)
            files_.push_back(arguments[i].toStdString());
    }
    // Recovered documents first: a file also named on the command line is then brought forward
    // with its recovered changes rather than read again.
    const int recovered = recovery::offerLeftOvers();
    if (files_.empty()) {
        // Two recovered documents and no files, for example, give no extra blank one.
        if (recovered == 0) documents.newDocument();
    } else {
        for (const std::string& file : files_) documents.openDocumentWithContentsOfFile(file);
        files_.clear();
    }
    // Every file named failed to open: there is no window to work in.
    if (documents.documents().empty()) documentClosed();
}

bool AppController::applicationShouldTerminate() {
    recordPanels();
    UserDefaults::standardUserDefaults().synchronize();
    return true;
}

void AppController::documentClosed() {
    // Several windows closing in one event share one check.
    if (!quitsWithLastWindow_ || quitCheckPending_) return;
    quitCheckPending_ = true;
    // After the closing event is over, so a document that replaces another (revert) counts.
    QTimer::singleShot(0, [this] {
        // Cleared first, so a quit that does not go through leaves later closings able to ask
        // again.
        quitCheckPending_ = false;
        if (DocumentController::sharedDocumentController().documents().empty())
            Application::sharedApplication().terminate();
    });
}

void AppController::handleShowPrefs() {
    PrefsController::sharedPrefs().showPrefs();
}

void AppController::handleDescendantsGEDCOM() {
    // Null with no document open; the handlers below follow the same pattern.
    if (MyDocument* document = MyDocument::current()) document->handleDescendantsGEDCOM();
}

void AppController::handleAncestorsGEDCOM() {
    if (MyDocument* document = MyDocument::current()) document->handleAncestorsGEDCOM();
}

void AppController::handleDescendantReport() {
    if (MyDocument* document = MyDocument::current()) document->handleDescendantReport();
}

void AppController::handleAncestorsReport() {
    if (MyDocument* document = MyDocument::current()) document->handleAncestorsReport();
}

void AppController::handleAllHTML() {
    if (MyDocument* document = MyDocument::current()) document->handleAllHTML();
}

void AppController::handleMergeFile() {
    if (MyDocument* document = MyDocument::current()) document->handleMergeFile();
}
