// The merge command and its window: the open sheet, each of the three answers, an unreadable
// file, and a long run of conflicts answered from the event loop without nested loops.

#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <climits>
#include <cstdint>

#include "Application.h"
#include "Controls.h"
#include "ExportGuiFixture.h"
#include "MergeController.h"
#include "ReportCommands.h"

namespace {

const char* const kOurs =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n"
    "0 @I2@ INDI\n1 NAME Same /Person/\n"
    "0 TRLR\n";

const char* const kTheirs =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jack /Smith/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Same /Person/\n"
    "0 @I7@ INDI\n1 NAME New /Person/\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n"
    "0 TRLR\n";

std::string nameOf(const GCFile& store, const std::string& label) {
    IndiPtr indi = store.indiWithLabel(label);
    return indi ? indi->fullName() : "";
}

}  // namespace

class MergeTest : public ExportGuiFixture {
protected:
    MergeController& merge = MergeController::sharedMerge();

    void startMerge(MyDocument& document, const std::string& gedcom) {
        testsupport::spit(dir.path() / "theirs.ged", gedcom);
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("theirs.ged"))});
        ReportCommands::handleMergeFile(document);
    }
    bool waiting() const {
        return merge.isMerging() && merge.merge_window->isVisible() &&
               Application::sharedApplication().modalWindow() == merge.merge_window;
    }
};

TEST_F(MergeTest, ConflictIsShownAndEachButtonSettlesIt) {
    struct Case {
        const char* name;
        QPushButton* MergeController::*button;
        std::string nameAtI1;
        int individuals;
        std::string familyHusband;
    } cases[] = {
        {"keep original", &MergeController::keepOriginalButton, "John Smith", 3, "@I1@"},
        {"replace original", &MergeController::replaceOriginalButton, "Jack Smith", 3, "@I1@"},
        // The incoming record joins under a new label and its family follows it.
        {"keep both", &MergeController::keepBothButton, "John Smith", 4, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePanel::clearRequests();
        MyDocument& document = openDocument(kOurs, std::string(c.name) + ".ged");
        const std::string ourText = document.ged().indiWithLabel("@I1@")->dataForFile();
        startMerge(document, kTheirs);

        ASSERT_EQ(FilePanel::requests().size(), 1u);
        const FilePanelRequest& request = FilePanel::requests()[0];
        EXPECT_EQ(request.kind, FilePanelRequest::Open);
        EXPECT_TRUE(request.sheet);
        EXPECT_EQ(request.directory, homeDirectory());
        EXPECT_EQ(request.allowedFileTypes, std::vector<std::string>{"ged"});
        EXPECT_TRUE(request.canChooseFiles);
        EXPECT_FALSE(request.canChooseDirectories);
        EXPECT_FALSE(request.allowsMultipleSelection);

        // The scan stopped at @I1@ (the identical @I2@ and the new @I7@ come after it).
        ASSERT_TRUE(waiting());
        EXPECT_EQ(merge.merge_label->stringValue(), "@I1@");
        EXPECT_EQ(merge.original_field->string(), ourText);
        EXPECT_EQ(merge.merge_field->string(), "0 @I1@ INDI\n1 NAME Jack /Smith/\n1 FAMS @F1@\n");
        EXPECT_FALSE(document.isDocumentEdited());

        (merge.*c.button)->click();

        EXPECT_FALSE(merge.isMerging());
        EXPECT_FALSE(merge.merge_window->isVisible());
        EXPECT_EQ(Application::sharedApplication().modalWindow(), nullptr);
        const GCFile& store = document.ged();
        EXPECT_EQ(nameOf(store, "@I1@"), c.nameAtI1);
        EXPECT_EQ(store.numIndividuals(), c.individuals);
        EXPECT_EQ(nameOf(store, "@I7@"), "New Person");
        ASSERT_EQ(store.numFamilies(), 1);
        const std::string husband =
            store.famAtIndex(0)->valueOfSubfieldWithType("HUSB").value_or("");
        if (c.familyHusband == "new") {
            EXPECT_NE(husband, "@I1@");
            EXPECT_EQ(nameOf(store, husband), "Jack Smith");
        } else {
            EXPECT_EQ(husband, c.familyHusband);
        }
        EXPECT_TRUE(document.isDocumentEdited());
        DocumentController::sharedDocumentController().closeAllDocuments();
    }
}

TEST_F(MergeTest, WithoutConflictsNoWindowIsShown) {
    MyDocument& document = openDocument(kOurs);
    startMerge(
        document,
        "0 HEAD\n0 @I2@ INDI\n1 NAME Same /Person/\n0 @I9@ INDI\n1 NAME Added /One/\n0 TRLR\n");
    EXPECT_FALSE(merge.isMerging());
    EXPECT_FALSE(merge.merge_window->isVisible());
    EXPECT_EQ(document.ged().numIndividuals(), 3);
    EXPECT_EQ(document.ged().indiAtIndex(2)->fieldValue(), "@I9@");
    EXPECT_TRUE(document.isDocumentEdited());
}

TEST_F(MergeTest, CancelChangesNothing) {
    MyDocument& document = openDocument(kOurs);
    FilePanel::scriptAnswers({FilePanelAnswer::cancel()});
    ReportCommands::handleMergeFile(document);
    EXPECT_FALSE(merge.isMerging());
    EXPECT_EQ(document.ged().numIndividuals(), 2);
    EXPECT_FALSE(document.isDocumentEdited());
}

// A file that cannot be read is never taken for an empty one: an alert gives the reason and the
// document is left as it was, not even marked edited.
TEST_F(MergeTest, UnreadableFileIsReportedAndChangesNothing) {
    MyDocument& document = openDocument(kOurs);
    std::filesystem::create_directory(dir.path() / "folder.ged");
    for (const std::string name : {"missing.ged", "folder.ged"}) {
        SCOPED_TRACE(name);
        Alerts::clearShown();
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file(name))});
        ReportCommands::handleMergeFile(document);

        ASSERT_EQ(Alerts::shown().size(), 1u);
        const AlertRequest& alert = Alerts::shown()[0];
        EXPECT_TRUE(alert.sheet);
        EXPECT_NE(alert.title.find(name), std::string::npos) << alert.title;
        const auto unread = std::make_unique<GCFile>(dir.file(name));
        EXPECT_EQ(alert.message, unread->readError().value_or("(read)"));
        EXPECT_FALSE(merge.isMerging());
        EXPECT_FALSE(merge.merge_window->isVisible());
        EXPECT_EQ(document.ged().numRecords(), 4);
        EXPECT_FALSE(document.isDocumentEdited());
    }
}

// Thousands of conflicts answered as the user would, one click per turn of the event loop: every
// conflict waits at the same loop level and stack depth, and the merge ends with all answered.
TEST_F(MergeTest, ManyConflictsDoNotGrowTheStack) {
    constexpr int kConflicts = 3000;
    std::string ours = "0 HEAD\n", theirs = "0 HEAD\n";
    for (int i = 0; i < kConflicts; ++i) {
        const std::string label = "@I" + std::to_string(i) + "@";
        ours += "0 " + label + " INDI\n1 NAME Old /Name" + std::to_string(i) + "/\n";
        theirs += "0 " + label + " INDI\n1 NAME New /Name" + std::to_string(i) + "/\n";
    }
    MyDocument& document = openDocument(ours + "0 TRLR\n");

    QEventLoop loop;
    int answered = 0;
    int minLevel = INT_MAX, maxLevel = 0;
    std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (!merge.isMerging()) {
            loop.quit();
            return;
        }
        int marker = 0;
        const auto here = reinterpret_cast<std::uintptr_t>(&marker);
        lowest = std::min(lowest, here);
        highest = std::max(highest, here);
        minLevel = std::min(minLevel, QThread::currentThread()->loopLevel());
        maxLevel = std::max(maxLevel, QThread::currentThread()->loopLevel());
        ++answered;
        (answered % 2 ? merge.replaceOriginalButton : merge.keepOriginalButton)->click();
    });
    startMerge(document, theirs + "0 TRLR\n");
    ASSERT_TRUE(waiting());
    clicker.start();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);  // a hang fails below, not forever
    loop.exec();

    EXPECT_EQ(answered, kConflicts);
    EXPECT_FALSE(merge.isMerging());
    EXPECT_EQ(minLevel, maxLevel);
    EXPECT_LT(highest - lowest, 4096u);
    EXPECT_EQ(nameOf(document.ged(), "@I0@"), "New Name0");
    EXPECT_EQ(nameOf(document.ged(), "@I1@"), "Old Name1");
    EXPECT_EQ(document.ged().numIndividuals(), kConflicts);
}

// Closing the merge window (title-bar button, Alt+F4) or pressing Escape answers the conflict as
// Keep Original; the merge runs to its end, is announced, and a new merge can start.
TEST_F(MergeTest, ClosingTheWindowOrEscapeKeepsTheOriginalAndFinishes) {
    using Close = void (*)(QWidget*);
    const struct {
        const char* name;
        Close close;
    } cases[] = {
        {"close", [](QWidget* w) { w->close(); }},
        {"escape",
         [](QWidget* w) {
             ASSERT_TRUE(QTest::qWaitForWindowActive(w));
             QTest::keyClick(w, Qt::Key_Escape);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyDocument& document = openDocument(kOurs, std::string(c.name) + ".ged");
        startMerge(document, kTheirs);
        ASSERT_TRUE(waiting());
        c.close(merge.merge_window);
        QCoreApplication::processEvents();
        EXPECT_FALSE(merge.isMerging());
        EXPECT_FALSE(merge.merge_window->isVisible());
        EXPECT_EQ(nameOf(document.ged(), "@I1@"), "John Smith");
        EXPECT_EQ(nameOf(document.ged(), "@I7@"), "New Person");
        EXPECT_TRUE(document.isDocumentEdited());

        startMerge(document, kTheirs);  // not stuck: the next merge stops at its conflict
        ASSERT_TRUE(waiting());
        merge.keepOriginalButton->click();
        EXPECT_FALSE(merge.isMerging());
        DocumentController::sharedDocumentController().closeAllDocuments();
    }
}
