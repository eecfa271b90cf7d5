// Registered defaults, the panels remembered from one run to the next, and the menu bar.

#include <QAction>
#include <QMenuBar>

#include "AppFixture.h"

namespace {

// Runs the application controller against the shared UserDefaults and the fixture's logging
// panels, covering the start, the quit and the menu bar. Panel visibility travels through the
// defaults in both directions: restorePanels reads one key for each panel and opens those marked
// true, while recordPanels and a quit write the keys back. Launch and menu tests go on through the
// shared DocumentController to real documents and their windows. Alerts and file panels are
// scripted, so a test can count what the user would have been asked.
class AppControllerTest : public AppFixture {
protected:
    static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
    // The menu item of that title (mnemonics ignored) in the window's menu bar.
    static QAction* menuItem(QWidget* window, const QString& title) {
        // The search goes through the window's whole object tree, so items of nested menus are
        // found too, and the first match wins. text() returns a copy, so stripping the mnemonic
        // leaves the action's own title alone.
        for (QAction* action : window->findChildren<QAction*>())
            if (action->text().remove('&') == title) return action;
        return nullptr;
    }
};

TEST_F(AppControllerTest, DefaultsAreRegisteredWithoutOverwritingTheUsersValues) {
    // Stored before registering, so a registration that wrote over existing values would show up
    // in the next check.
    defaults().setString("htmlTitle", "Our Family");
    AppController::registerDefaults();
    EXPECT_EQ(defaults().stringForKey("htmlTitle"), "Our Family");
    EXPECT_TRUE(defaults().boolForKey("htmlIncludeTimestamp"));
    // A missing value becomes an empty string, which fails the suffix check below instead of
    // throwing here.
    const std::string email = defaults().stringForKey("htmlEmailAddress").value_or("");
    EXPECT_TRUE(email.ends_with("@example.com")) << email;
    // The flag reads as true above yet has no stored value: a registered default answers lookups
    // without being written among the user's settings.
    EXPECT_FALSE(defaults().hasStoredValue("htmlIncludeTimestamp"));

    // With the user's value gone, the registered one shows through again.
    defaults().removeObjectForKey("htmlTitle");
    EXPECT_EQ(defaults().stringForKey("htmlTitle"), "Kinloom 3.0");
}

TEST_F(AppControllerTest, LaunchShowsThePanelsOpenAtTheLastQuitInOrder) {
    defaults().setBool("ImagePanelIsVisible", true);
    defaults().setBool("NotePanelIsVisible", true);
    defaults().setBool("IndiPanelIsVisible", false);
    defaults().setString("RawPanelIsVisible", "yes");  // a value of the wrong kind reads as false
    AppController::restorePanels();
    // Image was set before note, but the panels are made in the hub's order. An exact match also
    // proves that neither the false key nor the wrongly typed one made a panel, and that no record
    // was sent to the two that opened.
    EXPECT_EQ(log, (std::vector<std::string>{"made note", "made image"}));
    EXPECT_TRUE(panels[3]->panel().isVisible());
    EXPECT_TRUE(panels[4]->panel().isVisible());
}

TEST_F(AppControllerTest, QuitRecordsWhichPanelsAreOpen) {
    AppController::shared().handleShowPanel(PanelKind::FamDetail);
    AppController::shared().handleShowPanel(PanelKind::RawPanel);
    AppController::shared().handleShowPanel(PanelKind::RawPanel);  // toggled shut again
    // Agreeing to quit is also the step that writes the panel keys; nothing else in the test
    // records them.
    EXPECT_TRUE(AppController::shared().applicationShouldTerminate());
    const char* keys[] = {"IndiPanelIsVisible", "FamPanelIsVisible",   "EventPanelIsVisible",
                          "NotePanelIsVisible", "ImagePanelIsVisible", "RawPanelIsVisible"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        // A closed panel must be written out as false, not just left without an entry.
        EXPECT_TRUE(defaults().hasStoredValue(key));
        // The family panel is the one left open, so the expected value is true for its key and
        // false for the other five.
        EXPECT_EQ(defaults().boolForKey(key), std::string(key) == "FamPanelIsVisible");
    }
    // The store reads the same from disk, as the next launch will.
    UserDefaults reread(defaults().filePath());
    EXPECT_TRUE(reread.boolForKey("FamPanelIsVisible"));
    EXPECT_FALSE(reread.boolForKey("RawPanelIsVisible"));
}

TEST_F(AppControllerTest, PanelsThatDoNotExistYetAreRecordedAsClosed) {
    // Takes away the accessor the fixture installed, so the hub has no panel to hand out and the
    // show command below has nothing to open.
    PanelHub::shared().setAccessor(PanelKind::EventViewer, nullptr);
    AppController::shared().handleShowPanel(PanelKind::EventViewer);
    AppController::recordPanels();
    EXPECT_FALSE(defaults().boolForKey("EventPanelIsVisible"));
    EXPECT_TRUE(defaults().hasStoredValue("EventPanelIsVisible"));
}

TEST_F(AppControllerTest, ForwardedCommandsDoNothingWithoutADocument) {
    AppController& app = AppController::shared();
    app.handleDescendantsGEDCOM();
    app.handleAncestorsGEDCOM();
    app.handleDescendantReport();
    app.handleAncestorsReport();
    app.handleAllHTML();
    app.handleMergeFile();
    app.handleShowPrefs();
    // With no document to receive them, the commands must end quietly: neither a file panel nor an
    // alert may appear.
    EXPECT_TRUE(FilePanel::requests().empty());
    EXPECT_TRUE(Alerts::shown().empty());
}

TEST_F(AppControllerTest, LaunchOpensTheNamedFilesOrANewDocument) {
    testsupport::spit(path("a.ged"), kFamilyText);
    // Answers the alert that missing.ged raises during the launch.
    Alerts::pressButton("OK");
    AppController& app = AppController::shared();
    app.setLaunchFiles({path("a.ged"), path("missing.ged")});
    app.applicationDidFinishLaunching();
    auto& documents = DocumentController::sharedDocumentController();
    ASSERT_EQ(documents.documents().size(), 1u);
    EXPECT_EQ(documents.documents()[0]->displayName(), "a.ged");
    // One alert for two names: the readable file opens in silence, and the missing one neither
    // stops it nor leaves an empty document behind.
    EXPECT_EQ(Alerts::shown().size(), 1u);

    // The second launch starts with no open document and no new list of files. It yields one
    // document without a file name, so the earlier names are not opened again.
    documents.closeAllDocuments();
    app.applicationDidFinishLaunching();
    ASSERT_EQ(documents.documents().size(), 1u);
    EXPECT_EQ(documents.documents()[0]->fileName(), "");
}

TEST_F(AppControllerTest, TheMenuBarReachesTheWindowsDocument) {
    MyDocument* doc = openText(kFamilyText);
    ASSERT_NE(doc, nullptr);
    QWidget* window = doc->window();
    struct Item {
        const char* title;
        QKeySequence keys;
    } items[] = {
        {"New", QKeySequence::New},
        {"Open...", QKeySequence::Open},
        {"Close", QKeySequence::Close},
        {"Save", QKeySequence::Save},
        {"Save As...", QKeySequence(QKeySequence::SaveAs).isEmpty()
                           ? QKeySequence("Ctrl+Shift+S")
                           : QKeySequence(QKeySequence::SaveAs)},
        {"Find", QKeySequence("Ctrl+L")},
        {"Find Person...", QKeySequence::Find},
        {"Revert to Saved", {}},
        {"Delete Individual", {}},
    };
    // An empty key sequence in the table is a check as well: that item must have no shortcut.
    for (const Item& item : items) {
        SCOPED_TRACE(item.title);
        QAction* action = menuItem(window, item.title);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), item.keys);
    }
    // Quit's key differs between platforms, so it is enough that there is one.
    ASSERT_NE(menuItem(window, "Quit"), nullptr);
    EXPECT_FALSE(menuItem(window, "Quit")->shortcut().isEmpty());

    menuItem(window, "Add Individual")->trigger();
    EXPECT_EQ(counter(doc->indiMessageText), "6 people");
    menuItem(window, "Families")->trigger();
    EXPECT_EQ(doc->mainTabView->currentIndex(), 1);
    // The Families tab is in front at this point, yet the command still removes the current
    // individual, taking the count from 6 back to 5.
    menuItem(window, "Delete Individual")->trigger();
    EXPECT_EQ(counter(doc->indiMessageText), "5 people");
}

}  // namespace
