// The document framework: open, save, close, revert, the edited mark, the current document,
// the recent-files list and quitting, with panels and alerts answered by the tests.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "Application.h"
#include "FloatingPanel.h"
#include "PlatformFixture.h"

namespace {

// A document whose file is one line of text; "BAD" is a file it cannot read.
class TextDocument : public Document {
public:
    // The initial value doubles as the expected file content when an untitled document is saved
    // unchanged.
    std::string content = "new";
    QLabel* label = nullptr;
    // Counts how often a window was built: one on opening, one more for each revert that succeeds.
    int windowLoads = 0;

    // The text is read into a local and assigned to content only after both failure checks. A
    // failed read thus leaves the document untouched, which the revert test relies on. The error
    // text set here is what the alert shows as its message.
    bool readFromFile(const std::string& path, const std::string&, std::string& error) override {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) {
            error = "The file does not exist.";
            return false;
        }
        const std::string text = f.readAll().toStdString();
        if (text == "BAD") {
            error = "It is not a GEDCOM file.";
            return false;
        }
        content = text;
        return true;
    }
    // Opening for writing fails when the path is a folder, which is how the save test provokes an
    // error.
    bool writeToFile(const std::string& path, const std::string&, std::string& error) override {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly)) {
            error = "The folder cannot be written.";
            return false;
        }
        f.write(content.c_str());
        return true;
    }
    // The label copies the content as it is at load time and does not follow later changes.
    // Showing reverted text therefore takes another load, which also points the member at the new
    // label.
    void loadWindow(DocumentWindow& window) override {
        label = new QLabel(QString::fromStdString(content));
        window.setCentralWidget(label);
    }
    void windowControllerDidLoadNib(DocumentWindow&) override { ++windowLoads; }
};

std::string readAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    // The marker text makes a missing file differ from an empty one and shows up readably in a
    // failed comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(missing)";
}

// ASSERT_TRUE returns from the enclosing function, so this helper has to return void, and a
// failure here ends the helper but not the calling test. The file is flushed and closed when f
// goes out of scope, before a caller reads it.
void writeAll(const std::string& path, const std::string& text) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.c_str());
}

class DocumentTest : public PlatformFixture {
protected:
    // The base set-up runs first, then the shared controller is told how to make documents. The
    // "ged" given here is the type the save panel later asks for and the extension added to a bare
    // name.
    void SetUp() override {
        PlatformFixture::SetUp();
        controller().setDocumentFactory([] { return std::make_unique<TextDocument>(); }, "ged");
    }
    static DocumentController& controller() {
        return DocumentController::sharedDocumentController();
    }
    // Writes the file first, overwriting one left by an earlier round, then opens it. The cast
    // holds because the factory set above makes only TextDocument objects; a failed open stays
    // null.
    TextDocument* open(const std::string& name, const std::string& text) {
        writeAll(path(name), text);
        return static_cast<TextDocument*>(controller().openDocumentWithContentsOfFile(path(name)));
    }
};

TEST_F(DocumentTest, AFileThatCannotBeReadIsReportedAndMakesNoWindow) {
    // One call answers both alerts raised in the loop below.
    Alerts::pressButton("OK");
    // Counted before the failed opens so that a window built and left behind would show up as a
    // difference, even if the controller no longer lists its document.
    const std::size_t windows = QApplication::topLevelWidgets().size();
    writeAll(path("bad.ged"), "BAD");
    for (const char* name : {"bad.ged", "missing.ged"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(controller().openDocumentWithContentsOfFile(path(name)), nullptr);
        const AlertRequest& alert = Alerts::shown().back();
        EXPECT_NE(alert.title.find(name), std::string::npos) << alert.title;
        EXPECT_NE(alert.title.find("could not be opened"), std::string::npos);
    }
    // The alerts are kept in the order of the loop, and each message is the text that readFromFile
    // put into its error argument.
    EXPECT_EQ(Alerts::shown()[0].message, "It is not a GEDCOM file.");
    EXPECT_EQ(Alerts::shown()[1].message, "The file does not exist.");
    EXPECT_TRUE(controller().documents().empty());
    EXPECT_EQ(controller().currentDocument(), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_EQ(readAll(path("bad.ged")), "BAD");
}

TEST_F(DocumentTest, OpeningTheSameFileTwiceGivesTheOpenDocument) {
    TextDocument* doc = open("a.ged", "alpha");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->windowLoads, 1);
    EXPECT_EQ(doc->label->text(), "alpha");
    EXPECT_FALSE(doc->isDocumentEdited());
    // The extra "/./" spells the same file differently, so a plain comparison of path strings
    // would not find the open document.
    EXPECT_EQ(controller().openDocumentWithContentsOfFile(dir.path().toStdString() + "/./a.ged"),
              doc);
    EXPECT_EQ(controller().documents().size(), 1u);
}

TEST_F(DocumentTest, EditedMarkFollowsChangesAndSaves) {
    TextDocument* doc = open("a.ged", "alpha");
    QWidget* window = doc->window();
    // Qt keeps "[*]" in the title as a placeholder and displays an asterisk there while the window
    // is marked as modified, so the edited mark never changes this string.
    EXPECT_EQ(window->windowTitle(), "a.ged[*]");
    doc->updateChangeCount(Document::ChangeDone);
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_TRUE(window->isWindowModified());

    doc->content = "beta";
    ASSERT_TRUE(doc->saveDocument());
    EXPECT_EQ(readAll(path("a.ged")), "beta");
    EXPECT_FALSE(window->isWindowModified());

    // A save that fails is reported and leaves the mark.
    doc->updateChangeCount(Document::ChangeDone);
    QFile::remove(QString::fromStdString(path("a.ged")));
    // With a folder under that name, writeToFile cannot open the path, whatever rights the user
    // running the test has.
    QDir().mkdir(QString::fromStdString(path("a.ged")));  // a folder where the file was
    Alerts::pressButton("OK");
    EXPECT_FALSE(doc->saveDocument());
    EXPECT_NE(Alerts::shown().back().title.find("could not be saved"), std::string::npos);
    EXPECT_EQ(Alerts::shown().back().message, "The folder cannot be written.");
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(DocumentTest, SavingANewDocumentAsksForAPathAndAddsTheExtension) {
    auto* doc = static_cast<TextDocument*>(controller().newDocument());
    ASSERT_NE(doc, nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and allows a number or other ending after it.
    EXPECT_EQ(doc->displayName().rfind("Untitled", 0), 0u);
    doc->updateChangeCount(Document::ChangeDone);
    // The answers are used up in order: the first save is cancelled and must leave the document
    // edited, the second gets a path without an extension.
    FilePanel::scriptAnswers({FilePanelAnswer::cancel(), FilePanelAnswer::ok(path("family"))});
    EXPECT_FALSE(doc->saveDocument());
    EXPECT_TRUE(doc->isDocumentEdited());
    ASSERT_TRUE(doc->saveDocument());
    EXPECT_EQ(FilePanel::requests().back().requiredFileType, "ged");
    // The panel answered "family"; the extension comes from the required file type, and the
    // completed name is the one used for the file, the title and the recent list.
    EXPECT_EQ(doc->fileName(), path("family.ged"));
    EXPECT_EQ(readAll(path("family.ged")), "new");
    EXPECT_EQ(doc->window()->windowTitle(), "family.ged[*]");
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(controller().recentDocumentFileNames().front(), path("family.ged"));
}

TEST_F(DocumentTest, ClosingAnEditedDocumentAsksWhetherToSave) {
    // Each row gives the button pressed, whether the window then closes, and what the file holds
    // afterwards. Only "Save" writes the changed text, and only "Cancel" keeps the document open.
    const struct {
        const char* press;
        bool closed;
        const char* onDisk;
    } cases[] = {
        {"Save", true, "changed"},
        {"Don't Save", true, "original"},
        {"Cancel", false, "original"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        TextDocument* doc = open("c.ged", "original");
        doc->content = "changed";
        doc->updateChangeCount(Document::ChangeDone);
        Alerts::pressButton(c.press);
        // This empties the record of alerts but keeps the scripted answer, so the size check below
        // counts just the question raised by this close.
        Alerts::clearShown();
        // After a successful close the document is no longer listed by the controller, so the
        // checks that follow go through the controller and the file and leave doc alone.
        EXPECT_EQ(doc->window()->close(), c.closed);  // the window's close button
        ASSERT_EQ(Alerts::shown().size(), 1u);
        EXPECT_NE(Alerts::shown()[0].title.find("c.ged"), std::string::npos);
        EXPECT_EQ(controller().documents().size(), c.closed ? 0u : 1u);
        EXPECT_EQ(readAll(path("c.ged")), c.onDisk);
        // After "Cancel" the document is still open and edited. Closing it here keeps it from
        // being found as already open or counted later on.
        controller().closeAllDocuments();
    }
    // An unedited document closes without a question.
    Alerts::clearShown();
    EXPECT_TRUE(open("d.ged", "x")->close());
    EXPECT_TRUE(Alerts::shown().empty());
}

TEST_F(DocumentTest, QuitAsksAboutEveryEditedDocumentAndCancelStopsIt) {
    struct Delegate : ApplicationDelegate {
        int asked = 0;
        // The comma expression counts the question and then agrees, so any refusal to quit has to
        // come from the documents.
        bool applicationShouldTerminate() override { return ++asked, true; }
    } delegate;
    Application::sharedApplication().setDelegate(&delegate);
    TextDocument* a = open("a.ged", "a");
    open("b.ged", "b");
    TextDocument* c = open("c.ged", "c");
    a->updateChangeCount(Document::ChangeDone);
    c->updateChangeCount(Document::ChangeDone);
    // The answer depends on the title: a.ged may be discarded, c.ged cancels. The unedited b.ged
    // raises no question, hence two alerts for three documents.
    Alerts::setScript([](const AlertRequest& r) {
        return r.title.find("c.ged") != std::string::npos ? AlertAlternateReturn  // Cancel
                                                          : AlertOtherReturn;     // Don't Save
    });
    EXPECT_FALSE(Application::sharedApplication().terminate());
    EXPECT_EQ(delegate.asked, 1);
    EXPECT_EQ(Alerts::shown().size(), 2u);
    // Even a.ged, already answered with "Don't Save", is still open: a cancel at a later document
    // leaves all of them in place.
    EXPECT_EQ(controller().documents().size(), 3u);
    // The delegate lives on this test's stack while the application object is shared, so the
    // pointer has to be cleared before the function returns.
    Application::sharedApplication().setDelegate(nullptr);
}

TEST_F(DocumentTest, CurrentDocumentIsTheLastActiveMainWindowNotAPanel) {
    TextDocument* a = open("a.ged", "a");
    TextDocument* b = open("b.ged", "b");
    EXPECT_EQ(controller().currentDocument(), b);

    FloatingPanel panel("Individual");
    // The panel becomes the active window, yet b must stay current, because commands given from a
    // panel are meant for the document behind it.
    panel.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_TRUE(panel.isPanelVisible());
    EXPECT_EQ(controller().currentDocument(), b);

    a->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a->window()));
    EXPECT_EQ(controller().currentDocument(), a);
    panel.toggle();
    EXPECT_FALSE(panel.isPanelVisible());

    // Closing the current document makes the remaining one current without its window being
    // activated by the test; with none left the answer is null.
    ASSERT_TRUE(a->close());
    EXPECT_EQ(controller().currentDocument(), b);
    ASSERT_TRUE(b->close());
    EXPECT_EQ(controller().currentDocument(), nullptr);
}

TEST_F(DocumentTest, RecentFilesAreMostRecentFirstWithoutRepeatsAndBounded) {
    // Notes 0.ged to 11.ged and then 5.ged again. The repeat moves to the front instead of being
    // added twice, so the list begins 5, 11 and is cut at the maximum. None of these files exists,
    // and noting them does not require it.
    for (int i = 0; i < 12; ++i)
        controller().noteNewRecentDocument(path(std::to_string(i) + ".ged"));
    controller().noteNewRecentDocument(path("5.ged"));
    auto recent = controller().recentDocumentFileNames();
    ASSERT_EQ(recent.size(), std::size_t(DocumentController::kMaximumRecentDocumentCount));
    EXPECT_EQ(recent[0], path("5.ged"));
    EXPECT_EQ(recent[1], path("11.ged"));
    EXPECT_EQ(std::count(recent.begin(), recent.end(), path("5.ged")), 1);
    // The list must be on disk before a second object reads the same file; the comparison then
    // covers both its content and its order.
    UserDefaults::standardUserDefaults().synchronize();
    UserDefaults reopened(UserDefaults::standardUserDefaults().filePath());
    EXPECT_EQ(reopened.stringArrayForKey(DocumentController::kRecentDocumentsKey), recent);
    controller().clearRecentDocuments();
    EXPECT_TRUE(controller().recentDocumentFileNames().empty());
}

TEST_F(DocumentTest, RevertRereadsTheFileAndRebuildsTheWindow) {
    TextDocument* doc = open("r.ged", "saved");
    doc->content = "unsaved";
    doc->updateChangeCount(Document::ChangeDone);
    // A cancelled revert returns false before anything is read, so the unsaved text stays.
    Alerts::pressButton("Cancel");
    EXPECT_FALSE(doc->revertDocumentToSaved());
    EXPECT_EQ(doc->content, "unsaved");

    Alerts::pressButton("Revert");
    ASSERT_TRUE(doc->revertDocumentToSaved());
    EXPECT_EQ(doc->content, "saved");
    // The label pointer was replaced by the second loadWindow call, so this reads the rebuilt
    // window. The load count of 2 also shows that the cancelled attempt built nothing.
    EXPECT_EQ(doc->label->text(), "saved");
    EXPECT_EQ(doc->windowLoads, 2);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(controller().currentDocument(), doc);

    // A file that has become unreadable leaves the document as it was.
    writeAll(path("r.ged"), "BAD");
    doc->content = "again";
    doc->updateChangeCount(Document::ChangeDone);
    // The default button answers whichever alert appears. Naming "Revert" would fit the question
    // but not an alert that reports the failed read.
    Alerts::setScript([](const AlertRequest&) { return AlertDefaultReturn; });
    // The read fails on "BAD" before content is assigned, so both the unsaved text and the edited
    // mark survive.
    EXPECT_FALSE(doc->revertDocumentToSaved());
    EXPECT_EQ(doc->content, "again");
    EXPECT_TRUE(doc->isDocumentEdited());
}

}  // namespace
