// The web-site command: its folder sheet, the modal progress window, the settings it reads, the
// log lines, and the one alert of a failed export.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include "Application.h"
#include "Controls.h"
#include "ExportGuiFixture.h"
#include "FloatingPanel.h"
#include "HTMLController.h"
#include "PrefsController.h"
#include "ReportCommands.h"

namespace {

// Runs the web-site export as the menu command would and checks what the user sees and what lands
// on disk. Each export test opens these three people, scripts the folder panel's answer and calls
// handleAllHTML, which has finished its work when it returns. Progress is observed from inside the
// run, through Qt's message handler or an event filter on the bar. The preference tests type into
// the shared panel and look for the stored values in the next exported home page.
const char* const kPeople =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n"
    "0 @I3@ INDI\n1 NAME Peter /Smith/\n"
    "0 TRLR\n";

// What the progress window showed at each log line of the export.
struct LogLine {
    std::string line;
    std::string header;
    double progress;
    // True only if the progress window was both the application's modal window and visible.
    bool modal;
};

// Qt takes a plain function as message handler, which can hold no state, so the log is reached
// through this pointer. Null means that nothing is being captured.
std::vector<LogLine>* gLog = nullptr;

// Runs inside the logging call, so the header and bar are read as they stand at that moment of the
// export. Messages other than debug ones are dropped, not passed to the previous handler.
void recordLogLine(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (!gLog || type != QtDebugMsg) return;
    HTMLController& html = HTMLController::sharedHTML();
    gLog->push_back({message.toStdString(), html.header()->text().toStdString(),
                     html.progress()->doubleValue(),
                     Application::sharedApplication().modalWindow() == html.window() &&
                         html.window()->isVisible()});
}

// Captures debug messages for as long as it lives. The vector must outlive it, and captures must
// not be nested, because the end of an inner one clears gLog for the outer one too.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(std::vector<LogLine>& log) {
        gLog = &log;
        previous_ = qInstallMessageHandler(recordLogLine);
    }
    ~ScopedLogCapture() {
        // The old handler goes back first, so the capturing one is no longer installed when the
        // pointer is cleared.
        qInstallMessageHandler(previous_);
        gLog = nullptr;
    }

private:
    QtMessageHandler previous_;
};

}  // namespace

class HTMLExportTest : public ExportGuiFixture {};

TEST_F(HTMLExportTest, ExportRunsInTheModalProgressWindow) {
    MyDocument& document = openDocument(kPeople);
    std::filesystem::create_directory(dir.path() / "site");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("site"))});
    std::vector<LogLine> log;
    {
        // The inner block ends the capture before the checks, so their own output cannot add lines
        // to the log.
        ScopedLogCapture capture(log);
        ReportCommands::handleAllHTML(document);
    }

    ASSERT_EQ(FilePanel::requests().size(), 1u);
    const FilePanelRequest& request = FilePanel::requests()[0];
    EXPECT_EQ(request.kind, FilePanelRequest::Open);
    EXPECT_TRUE(request.sheet);
    EXPECT_EQ(request.directory, homeDirectory());
    EXPECT_TRUE(request.canChooseDirectories);
    EXPECT_FALSE(request.canChooseFiles);
    EXPECT_FALSE(request.allowsMultipleSelection);
    EXPECT_EQ(request.prompt, "Choose");

    // One line per letter page under the first header, then one per person page under the
    // third, with the bar at i * 100 / N; the window modal throughout and hidden afterwards.
    ASSERT_EQ(log.size(), 26u + 3u);
    for (int i = 0; i < 26; ++i) EXPECT_EQ(log[i].header, "Building Index Pages") << log[i].line;
    EXPECT_NE(log[0].line.find('A'), std::string::npos);
    EXPECT_NE(log[25].line.find('Z'), std::string::npos);
    // The bar counts the people already finished, so the lines read 0, 33.3 and 66.7, and 100 is
    // not reached at a log line.
    const double expected[] = {0.0, 100.0 / 3, 200.0 / 3};
    for (int i = 0; i < 3; ++i) {
        const LogLine& line = log[26 + i];
        EXPECT_EQ(line.header, "Building Individual Pages");
        EXPECT_NE(line.line.find("I" + std::to_string(i + 1)), std::string::npos) << line.line;
        EXPECT_DOUBLE_EQ(line.progress, expected[i]);
    }
    for (const LogLine& line : log) EXPECT_TRUE(line.modal) << line.line;
    EXPECT_FALSE(HTMLController::sharedHTML().window()->isVisible());
    EXPECT_EQ(Application::sharedApplication().modalWindow(), nullptr);

    EXPECT_TRUE(exists("site/index.html"));
    EXPECT_TRUE(exists("site/INDI_S.html"));
    EXPECT_TRUE(exists("site/surnames/Smith.html"));
    EXPECT_TRUE(exists("site/INDI/I3.html"));
    EXPECT_TRUE(Alerts::shown().empty());
    EXPECT_FALSE(document.isDocumentEdited());
}

// The window is drawn while the pages are written (its bar advancing, its header showing the
// phase), and afterwards the keyboard is back in the document's window.
TEST_F(HTMLExportTest, TheProgressWindowIsDrawnAsItAdvancesAndFocusReturns) {
    MyDocument& document = openDocument(kPeople);
    // The document's window must hold the focus before the export, or its being active afterwards
    // would not show that focus was given back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(document.window()));
    std::filesystem::create_directory(dir.path() / "site");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("site"))});

    struct Painted {
        int value;
        std::string header;
    };
    std::vector<Painted> painted;
    HTMLController& html = HTMLController::sharedHTML();
    // Notes the bar's value and the header at each paint event of the bar. Its filter returns
    // false, so the event still reaches the bar and it is painted as usual.
    class PaintSpy : public QObject {
    public:
        PaintSpy(HTMLController& html, std::vector<Painted>& out) : html_(html), out_(out) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                out_.push_back({static_cast<int>(html_.progress()->doubleValue()),
                                html_.header()->text().toStdString()});
            return false;
        }

    private:
        HTMLController& html_;
        std::vector<Painted>& out_;
    } spy(html, painted);
    html.progress()->installEventFilter(&spy);
    ReportCommands::handleAllHTML(document);
    // The bar belongs to the shared controller and outlives this test, while the spy and its
    // vector do not.
    html.progress()->removeEventFilter(&spy);

    // With three people the values between the ends are 33 and 66, cut to whole numbers. 0 and 100
    // do not count, since a bar painted only before or after the work could show them.
    const bool midway = std::any_of(painted.begin(), painted.end(), [](const Painted& p) {
        return p.value > 0 && p.value < 100 && p.header == "Building Individual Pages";
    });
    EXPECT_TRUE(midway) << painted.size() << " paints";
    // Activation arrives through the event loop, so it is waited for rather than read at once.
    EXPECT_TRUE(QTest::qWaitForWindowActive(document.window()));
    EXPECT_EQ(QApplication::activeWindow(), document.window());
}

TEST_F(HTMLExportTest, CancelWritesNothing) {
    MyDocument& document = openDocument(kPeople);
    std::filesystem::create_directory(dir.path() / "site");
    FilePanel::scriptAnswers({FilePanelAnswer::cancel()});
    ReportCommands::handleAllHTML(document);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "site"));
    EXPECT_TRUE(Alerts::shown().empty());
}

// A folder that cannot be written (here a plain file stands at its path).
TEST_F(HTMLExportTest, FailedExportShowsOneAlertSheet) {
    MyDocument& document = openDocument(kPeople);
    testsupport::spit(dir.path() / "site", "not a folder");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("site"))});
    ReportCommands::handleAllHTML(document);

    ASSERT_EQ(Alerts::shown().size(), 1u);
    const AlertRequest& alert = Alerts::shown()[0];
    EXPECT_TRUE(alert.sheet);
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.message, "The export did not complete successfully.");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"Ok"});
    // A failed run must close the window and end its modal state as well, or the document would
    // stay blocked behind it.
    EXPECT_FALSE(HTMLController::sharedHTML().window()->isVisible());
    EXPECT_EQ(Application::sharedApplication().modalWindow(), nullptr);
}

// The home page and the surname list are checked like every other page.
TEST_F(HTMLExportTest, HomePageOrSurnameListInTheWayShowsTheAlert) {
    MyDocument& document = openDocument(kPeople);
    for (const char* page : {"index.html", "surnames/index.html"}) {
        SCOPED_TRACE(page);
        Alerts::clearShown();
        // The first letter tells the two cases apart: index.html uses site-home and
        // surnames/index.html uses site-list, so neither round meets the other's obstacle.
        const std::string site = std::string("site-") + (page[0] == 'i' ? "home" : "list");
        // Creates a directory at the page's own path, where no file can then be opened for
        // writing.
        std::filesystem::create_directories(dir.path() / site / page);
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file(site))});
        ReportCommands::handleAllHTML(document);
        ASSERT_EQ(Alerts::shown().size(), 1u);
        EXPECT_EQ(Alerts::shown()[0].message, "The export did not complete successfully.");
        // The export must leave the obstacle in place, not clear it away to write its page.
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / site / page));
    }
}

class PrefsTest : public ExportGuiFixture {
protected:
    PrefsController& prefs = PrefsController::sharedPrefs();
    // Asked for anew at each call, since the fixture's members are built before SetUp points the
    // defaults at the temporary store.
    UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

    // Types into a field and presses Return, as the user would.
    static void type(TextField* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        // The old text is selected, so typing replaces it. Empty text would send no keys and leave
        // the old value, so Delete clears the field instead.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Exports into a folder of the given name and returns the home page's text. Use a new name for
    // each call, so that a page left by an earlier export cannot be taken for the new one.
    std::string exportIndexPage(MyDocument& document, const std::string& folder) {
        std::filesystem::create_directory(dir.path() / folder);
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file(folder))});
        ReportCommands::handleAllHTML(document);
        return read(folder + "/index.html");
    }
};

TEST_F(PrefsTest, FirstUseShowsTheRegisteredDefaults) {
    prefs.showPrefs();
    EXPECT_TRUE(prefs.panel->isPanelVisible());
    EXPECT_EQ(prefs.htmlTitleText->stringValue(), "Kinloom 3.0");
    EXPECT_TRUE(prefs.htmlTimestampSwitch->isChecked());
    EXPECT_EQ(prefs.htmlEmailText->stringValue(), "someone@example.com");
    // Showing stores nothing: the defaults stay defaults.
    for (const char* key : {"htmlTitle", "htmlIncludeTimestamp", "htmlEmailAddress"})
        EXPECT_FALSE(defaults().hasStoredValue(key)) << key;
    // The panel is shared by the tests, so it is hidden again for the next one.
    prefs.panel->orderOut();
}

// Each change is stored the moment it is made, and the next export uses it.
TEST_F(PrefsTest, ChangesAreStoredAtOnceAndUsedByTheNextExport) {
    MyDocument& document = openDocument(kPeople);
    const std::string before = exportIndexPage(document, "before");
    // The space after the title shows that the timestamp follows; with the switch off, the title
    // below closes right after the name.
    EXPECT_NE(before.find("<title>Kinloom 3.0 "), std::string::npos);
    EXPECT_NE(before.find("mailto:someone@example.com"), std::string::npos);

    prefs.showPrefs();
    type(prefs.htmlTitleText, "Our <Family>");
    // The text is stored as typed; only the exported page has it escaped, as &lt;Family&gt;.
    EXPECT_EQ(defaults().stringForKey("htmlTitle"), "Our <Family>");

    prefs.htmlTimestampSwitch->click();
    EXPECT_FALSE(prefs.htmlTimestampSwitch->isChecked());
    EXPECT_TRUE(defaults().hasStoredValue("htmlIncludeTimestamp"));
    EXPECT_FALSE(defaults().boolForKey("htmlIncludeTimestamp"));

    type(prefs.htmlEmailText, "");
    // An emptied field is stored as an empty string, which has to win over the registered default
    // address.
    EXPECT_EQ(defaults().stringForKey("htmlEmailAddress"), "");

    const std::string after = exportIndexPage(document, "after");
    EXPECT_NE(after.find("<title>Our &lt;Family&gt;</title>"), std::string::npos);
    EXPECT_EQ(after.find("mailto:"), std::string::npos);
    // Without an address the Contact label goes too, not just the link.
    EXPECT_EQ(after.find("Contact"), std::string::npos);

    // A second click stores true again; showing the panel again starts from what is stored.
    prefs.htmlTimestampSwitch->click();
    EXPECT_TRUE(defaults().boolForKey("htmlIncludeTimestamp"));
    prefs.panel->orderOut();
    prefs.showPrefs();
    EXPECT_EQ(prefs.htmlTitleText->stringValue(), "Our <Family>");
    EXPECT_TRUE(prefs.htmlTimestampSwitch->isChecked());
    EXPECT_EQ(prefs.htmlEmailText->stringValue(), "");
    prefs.panel->orderOut();
}
