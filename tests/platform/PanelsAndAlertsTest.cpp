// Open and save panels and alerts, answered by the test scripts.

#include <QWidget>

#include "Application.h"
#include "PlatformFixture.h"

using Panels = PlatformFixture;

// Answers file panels and alerts from scripts in place of a user, then checks both the result
// handed back and the request recorded. The script has to be set before the panel or alert runs. A
// modal call returns its code, while a sheet hands it to a call back. Requests and shown alerts
// pile up until they are cleared, so the counts rely on the fixture's empty start or on
// clearShown(). Tilde expansion is checked here as well, without the fixture.
TEST_F(Panels, SavePanelAddsTheRequiredExtensionToTheTypedName) {
    // The comparison ignores case, so "REPORT.TXT" stays as it is. Only the last extension counts,
    // and a different one is kept rather than replaced: "report.doc" becomes "report.doc.txt".
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"/d/report", "/d/report.txt"},
        {"/d/report.txt", "/d/report.txt"},
        {"/d/REPORT.TXT", "/d/REPORT.TXT"},
        {"/d/report.doc", "/d/report.doc.txt"},
        {"/d/report.txt.bak", "/d/report.txt.bak.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FilePanel::scriptAnswers({FilePanelAnswer::ok(c.typed)});
        auto panel = SavePanel::savePanel();
        panel->setRequiredFileType("txt");
        EXPECT_EQ(panel->runModalForDirectory("~/Documents/", ""), ModalResponseOK);
        EXPECT_EQ(panel->filename(), c.saved);
    }
}

TEST_F(Panels, SheetEndsThroughItsCallBackWithThePanelAndCode) {
    QWidget window;
    FilePanel::scriptAnswers({FilePanelAnswer::ok("/d/out"), FilePanelAnswer::cancel()});
    std::vector<std::pair<int, std::string>> ended;
    for (int i = 0; i < 3; ++i) {  // the third finds no answer left: cancelled
        auto panel = SavePanel::savePanel();
        panel->setRequiredFileType("ged");
        // No event loop turn lies between these calls and the check below, so a scripted sheet has
        // to deliver its answer without one.
        panel->beginSheetForDirectory(expandTildeInPath("~/Documents/"), "", &window,
                                      [&](FilePanel& p, int code) {
                                          ended.push_back({code, p.filename()});
                                      });
    }
    // The extension is added to an accepted name only; a cancelled panel reports code 0 and an
    // empty name, not ".ged".
    EXPECT_EQ(ended, (std::vector<std::pair<int, std::string>>{
                         {ModalResponseOK, "/d/out.ged"}, {0, ""}, {0, ""}}));
    // Cancelled panels are recorded too, including the one that found no answer.
    ASSERT_EQ(FilePanel::requests().size(), 3u);
    const FilePanelRequest& r = FilePanel::requests()[0];
    EXPECT_EQ(r.kind, FilePanelRequest::Save);
    EXPECT_TRUE(r.sheet);
    EXPECT_EQ(r.requiredFileType, "ged");
    EXPECT_EQ(r.directory, homeDirectory() + "/Documents/");
}

TEST_F(Panels, OpenPanelRecordsItsSettingsAndKeepsOneSelection) {
    QWidget window;
    // The script offers two paths on purpose: with multiple selection off, the panel must keep
    // just the first, even from a script.
    FilePanel::scriptAnswers({FilePanelAnswer{ModalResponseOK, {"/site", "/other"}}});
    auto panel = OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseDirectories(true);
    panel->setCanChooseFiles(false);
    panel->setPrompt("Choose");
    std::string chosen;
    panel->beginSheetForDirectory(homeDirectory(), "", {}, &window,
                                  [&](FilePanel& p, int) { chosen = p.filename(); });
    EXPECT_EQ(chosen, "/site");
    EXPECT_EQ(panel->filenames().size(), 1u);
    const FilePanelRequest& r = FilePanel::requests().back();
    EXPECT_EQ(r.kind, FilePanelRequest::Open);
    EXPECT_EQ(r.prompt, "Choose");
    EXPECT_TRUE(r.canChooseDirectories);
    EXPECT_FALSE(r.canChooseFiles);
    EXPECT_FALSE(r.allowsMultipleSelection);
}

TEST(ExpandTilde, OnlyALeadingTildeIsTheHomeFolder) {
    const std::string home = homeDirectory();
    EXPECT_EQ(expandTildeInPath("~"), home);
    EXPECT_EQ(expandTildeInPath("~/Documents/"), home + "/Documents/");
    EXPECT_EQ(expandTildeInPath("/a/~/b"), "/a/~/b");
    // The tilde counts only when it stands alone or is followed by a slash, so a user name after
    // it leaves the path untouched.
    EXPECT_EQ(expandTildeInPath("~user/x"), "~user/x");
}

using AlertsTest = PlatformFixture;

TEST_F(AlertsTest, ButtonsAnswerTheirReturnCodesAndEveryAlertIsRecorded) {
    // The code follows from the button's position, not its label: first is default, second
    // alternate, third other.
    const struct {
        const char* press;
        int code;
    } cases[] = {{"Save", AlertDefaultReturn},
                 {"Cancel", AlertAlternateReturn},
                 {"Don't Save", AlertOtherReturn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        Alerts::pressButton(c.press);
        EXPECT_EQ(runAlertPanel("Save?", "Changes will be lost.", "Save", "Cancel", "Don't Save"),
                  c.code);
    }
    ASSERT_EQ(Alerts::shown().size(), 3u);
    EXPECT_EQ(Alerts::shown()[0].buttons,
              (std::vector<std::string>{"Save", "Cancel", "Don't Save"}));

    // Drops the three alerts recorded above, so the sheet below is the only entry and sits at
    // index 0.
    Alerts::clearShown();
    Alerts::setScript([](const AlertRequest&) { return AlertDefaultReturn; });
    QWidget window;
    // A start value that gives away a call back that never ran.
    int ended = 99;
    beginAlertSheet(
        "", "Ok", "", "", &window, [&](int code) { ended = code; },
        "The export did not complete successfully.");
    EXPECT_EQ(ended, AlertDefaultReturn);
    ASSERT_EQ(Alerts::shown().size(), 1u);
    const AlertRequest& shown = Alerts::shown()[0];
    EXPECT_TRUE(shown.sheet);
    EXPECT_EQ(shown.title, "");
    EXPECT_EQ(shown.message, "The export did not complete successfully.");
    // Empty labels make no button, so only "Ok" remains of the three, spelled as it was passed.
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"Ok"});

    runAlertPanel("Error", "The selected person is already a child of this family", "");
    // An empty default label is the exception: it becomes "OK", so the alert still has a button to
    // answer it.
    EXPECT_EQ(Alerts::shown().back().buttons, std::vector<std::string>{"OK"});
}
