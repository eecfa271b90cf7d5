#pragma once
// The application's delegate: registers the settings' defaults, restores the floating panels
// that were open at the last quit and records them at quit, carries the application's menu
// commands, and builds the menu bar of every main window.
//
// Commands that act on one document go to the front document (MyDocument::current()); with no
// document open they do nothing.

#include <string>
#include <vector>

#include "Application.h"
#include "PanelHub.h"

class DocumentWindow;
class MyDocument;

// The registered default of "htmlEmailAddress": a placeholder on a reserved example domain.
inline constexpr const char* kPlaceholderEmailAddress = "someone@example.com";

class AppController : public ApplicationDelegate {
public:
    // The application's delegate, made on first use; it lives to the end.
    static AppController& shared();

    // Files named on the command line; with none, launching opens a new document.
    void setLaunchFiles(std::vector<std::string> files) { files_ = std::move(files); }
    // Takes the launch files from the command line, after Qt has removed its own options.
    void setOpensCommandLineFiles(bool on) { opensCommandLineFiles_ = on; }
    // Whether closing the last main window ends the application (off in tests).
    void setQuitsWithLastWindow(bool on) { quitsWithLastWindow_ = on; }

    void applicationDidFinishLaunching() override;
    bool applicationShouldTerminate() override;

    // Registers "htmlTitle", "htmlEmailAddress", "htmlIncludeTimestamp" and the verification
    // thresholds.
    static void registerDefaults();
    // Shows, in launch order, each panel whose key says it was open at the last quit.
    static void restorePanels();
    // Stores for each panel whether it is open now.
    static void recordPanels();

    // Panels.
    void handleShowPrefs();
    // Shows the panel, or hides it when it is shown.
    void handleShowPanel(PanelKind kind) { PanelHub::shared().toggle(kind); }

    // Forwarded to the front document.
    void handleDescendantsGEDCOM();
    void handleAncestorsGEDCOM();
    void handleDescendantReport();
    void handleAncestorsReport();
    void handleAllHTML();
    void handleMergeFile();

    // The menu bar of one main window: the application's commands and that document's own.
    void buildMenuBar(DocumentWindow& window);

    // A main window went away; with none left the application ends, as there is nothing left
    // on screen to reach it by.
    void documentClosed();

private:
    AppController() = default;
    std::vector<std::string> files_;
    bool opensCommandLineFiles_ = false;
    bool quitsWithLastWindow_ = false;
    bool quitCheckPending_ = false;
};
