// The merge command and its window: the open sheet, each of the three answers, an answer for all
// remaining conflicts, stopping, the aligned texts, an unreadable file, and a long run of
// conflicts answered from the event loop without nested loops.

#include <QCheckBox>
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
        const char* husbandTag;
    } cases[] = {
        // Our John does not name the incoming family: its link to him is kept as text.
        {"keep original", &MergeController::keepOriginalButton, "John Smith", 3, "@I1@", "_HUSB"},
        {"replace original", &MergeController::replaceOriginalButton, "Jack Smith", 3, "@I1@",
         "HUSB"},
        // The incoming record joins under a new label and its family follows it.
        {"keep both", &MergeController::keepBothButton, "John Smith", 4, "new", "HUSB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePanel::clearRequests();
        MyDocument& document = openDocument(kOurs, std::string(c.name) + ".ged");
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
        // Both in the document's order, row against row; "* " marks the rows that differ.
        EXPECT_EQ(merge.original_field->string(), "  0 @I1@ INDI\n\n* 1 NAME John /Smith/");
        EXPECT_EQ(merge.merge_field->string(),
                  "  0 @I1@ INDI\n* 1 FAMS @F1@\n* 1 NAME Jack /Smith/");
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
            store.famAtIndex(0)->valueOfSubfieldWithType(c.husbandTag).value_or("");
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

        startMerge(document, kTheirs);  // not stuck: the next merge stops at its conflicts
        ASSERT_TRUE(waiting());
        merge.keepOriginalButton->click();
        // The family that came in names our John, who does not name it: its HUSB line was kept
        // as text, so it differs from theirs now.
        ASSERT_TRUE(waiting());
        EXPECT_EQ(merge.merge_label->stringValue(), "@F1@");
        merge.keepOriginalButton->click();
        EXPECT_FALSE(merge.isMerging());
        DocumentController::sharedDocumentController().closeAllDocuments();
    }
}

namespace {

// Three people whose names differ in the other file, and one only the other file has.
std::string threeConflicts(const char* name) {
    std::string text = "0 HEAD\n";
    for (int i = 1; i <= 3; ++i)
        text +=
            "0 @I" + std::to_string(i) + "@ INDI\n1 NAME " + name + std::to_string(i) + " /X/\n";
    return text;
}

}  // namespace

TEST_F(MergeTest, ApplyToAllRemainingSettlesEveryLaterConflict) {
    const struct {
        const char* name;
        QPushButton* MergeController::*button;
        int individuals;
        std::string nameAtI3;
    } cases[] = {
        {"replace original", &MergeController::replaceOriginalButton, 4, "Their3 X"},
        {"keep both", &MergeController::keepBothButton, 7, "Our3 X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyDocument& document =
            openDocument(threeConflicts("Our") + "0 TRLR\n", std::string(c.name) + ".ged");
        startMerge(document,
                   threeConflicts("Their") + "0 @I9@ INDI\n1 NAME New /Person/\n0 TRLR\n");
        ASSERT_TRUE(waiting());
        EXPECT_FALSE(merge.applyToAllBox->isChecked());
        QTest::mouseClick(merge.applyToAllBox, Qt::LeftButton);
        ASSERT_TRUE(merge.applyToAllBox->isChecked());
        QTest::mouseClick(merge.*c.button, Qt::LeftButton);

        EXPECT_FALSE(merge.isMerging());
        EXPECT_FALSE(merge.merge_window->isVisible());
        const GCFile& store = document.ged();
        EXPECT_EQ(store.numIndividuals(), c.individuals);
        EXPECT_EQ(nameOf(store, "@I3@"), c.nameAtI3);
        EXPECT_EQ(nameOf(store, "@I9@"), "New Person");
        EXPECT_TRUE(document.isDocumentEdited());
        DocumentController::sharedDocumentController().closeAllDocuments();
    }
    // The next merge asks again.
    MyDocument& document = openDocument(threeConflicts("Our") + "0 TRLR\n", "again.ged");
    startMerge(document, threeConflicts("Their") + "0 TRLR\n");
    ASSERT_TRUE(waiting());
    EXPECT_FALSE(merge.applyToAllBox->isChecked());
    QTest::mouseClick(merge.stopButton, Qt::LeftButton);
    EXPECT_FALSE(merge.isMerging());
}

// Escape is not a choice for the rest: with the box ticked it still answers only the conflict
// shown, as Keep Original.
TEST_F(MergeTest, EscapeKeepsTheOriginalOfTheConflictShownAlone) {
    MyDocument& document = openDocument(threeConflicts("Our") + "0 TRLR\n");
    startMerge(document, threeConflicts("Their") + "0 TRLR\n");
    ASSERT_TRUE(waiting());
    QTest::mouseClick(merge.applyToAllBox, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(merge.merge_window));
    QTest::keyClick(merge.merge_window, Qt::Key_Escape);
    ASSERT_TRUE(waiting());
    EXPECT_EQ(merge.merge_label->stringValue(), "@I2@");
    EXPECT_EQ(nameOf(document.ged(), "@I1@"), "Our1 X");
    QTest::mouseClick(merge.replaceOriginalButton, Qt::LeftButton);  // ticked: for all the rest
    EXPECT_FALSE(merge.isMerging());
    EXPECT_EQ(nameOf(document.ged(), "@I1@"), "Our1 X");
    EXPECT_EQ(nameOf(document.ged(), "@I2@"), "Their2 X");
    EXPECT_EQ(nameOf(document.ged(), "@I3@"), "Their3 X");
}

// Stop Merge ends the merge at the conflict shown: what came in before stays, nothing after it
// comes in, and the document is told.
TEST_F(MergeTest, StopMergeKeepsWhatCameIn) {
    MyDocument& document = openDocument(threeConflicts("Our") + "0 TRLR\n");
    startMerge(document, "0 HEAD\n0 @I0@ INDI\n1 NAME Early /Bird/\n" +
                             threeConflicts("Their").substr(7) +
                             "0 @I9@ INDI\n1 NAME Late /Comer/\n0 TRLR\n");
    ASSERT_TRUE(waiting());
    QTest::mouseClick(merge.replaceOriginalButton, Qt::LeftButton);
    ASSERT_TRUE(waiting());
    QTest::mouseClick(merge.stopButton, Qt::LeftButton);
    EXPECT_FALSE(merge.isMerging());
    EXPECT_FALSE(merge.merge_window->isVisible());
    EXPECT_EQ(Application::sharedApplication().modalWindow(), nullptr);
    const GCFile& store = document.ged();
    EXPECT_EQ(nameOf(store, "@I0@"), "Early Bird");
    EXPECT_EQ(nameOf(store, "@I1@"), "Their1 X");
    EXPECT_EQ(nameOf(store, "@I2@"), "Our2 X");
    EXPECT_EQ(store.indiWithLabel("@I9@"), nullptr);
    EXPECT_TRUE(document.isDocumentEdited());
}

// Both texts have a row for every row of the other, and the rows that differ are marked on both
// sides: "* " before the line and a background over the row.
TEST_F(MergeTest, TextsAreAlignedAndDifferencesMarked) {
    MyDocument& document = openDocument(
        "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Ash/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1900\n"
        "1 DEAT\n2 DATE 1970\n0 TRLR\n");
    // The same person, lines in another order, one date changed and a note added.
    startMerge(document,
               "0 HEAD\n0 @I1@ INDI\n1 DEAT\n2 DATE 1970\n1 NOTE met at the fair\n"
               "1 BIRT\n2 DATE 2 JAN 1900\n1 SEX F\n1 NAME Ann /Ash/\n0 TRLR\n");
    ASSERT_TRUE(waiting());
    EXPECT_EQ(merge.original_field->string(),
              "  0 @I1@ INDI\n  1 BIRT\n* 2 DATE 1 JAN 1900\n  1 DEAT\n  2 DATE 1970\n"
              "  1 NAME Ann /Ash/\n\n  1 SEX F");
    EXPECT_EQ(merge.merge_field->string(),
              "  0 @I1@ INDI\n  1 BIRT\n* 2 DATE 2 JAN 1900\n  1 DEAT\n  2 DATE 1970\n"
              "  1 NAME Ann /Ash/\n* 1 NOTE met at the fair\n  1 SEX F");
    for (TextView* view : {merge.original_field, merge.merge_field}) {
        EXPECT_EQ(view->document()->blockCount(), 8);
        std::vector<int> marked;
        for (const QTextEdit::ExtraSelection& mark : view->extraSelections())
            marked.push_back(mark.cursor.blockNumber());
        EXPECT_EQ(marked, (std::vector<int>{2, 6}));
    }
    QTest::mouseClick(merge.keepOriginalButton, Qt::LeftButton);
    EXPECT_FALSE(merge.isMerging());
}
