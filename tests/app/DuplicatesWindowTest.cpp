// Tools > Find Duplicate People...: the pairs of a file through the real window, the threshold
// pop-up, "Not the Same Person" marks kept for the file, Compare and Merge, and Cancel.

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "Controls.h"
#include "DuplicatesWindow.h"
#include "MergePeopleWindow.h"

namespace {

// John Smith twice, Mary Brown twice (spelt Browne, born a year apart), Ann Lee with her
// daughter of the same name (never a pair), and Peter Jones once.
const char* kText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Leeds\n"
    "1 DEAT\n2 DATE 1910\n"
    "0 @I2@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Leeds\n"
    "1 DEAT\n2 DATE 1910\n"
    "0 @I3@ INDI\n1 NAME Mary /Brown/\n1 SEX F\n1 BIRT\n2 DATE 1870\n1 DEAT\n2 DATE 1930\n"
    "0 @I4@ INDI\n1 NAME Mary /Browne/\n1 SEX F\n1 BIRT\n2 DATE 1871\n1 DEAT\n2 DATE 1930\n"
    "0 @I5@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 1850\n"
    "0 @I6@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 1850\n"
    "0 @I7@ INDI\n1 NAME Peter /Jones/\n1 SEX M\n"
    "0 @F1@ FAM\n1 WIFE @I5@\n1 CHIL @I6@\n"
    "0 TRLR\n";

// Each test opens GEDCOM text as a document, starts the search from its menu with find(), then
// reads the table with rows() and drives it with clickRow() and pick(). The search runs while the
// event loop turns, so rows are read only after waitForPairs() reports that it has ended.
class DuplicatesWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppController::registerDefaults();
        // The handler is static and outlives a test. Empty, it leaves the compare button to open
        // the merge window itself, which the merge and undo test depends on.
        DuplicatesWindow::setCompareHandler({});
    }
    void TearDown() override {
        // One test installs a lambda that holds a reference to its own local vector; left in
        // place, a later click would write to a vector that is gone.
        DuplicatesWindow::setCompareHandler({});
        AppFixture::TearDown();
    }

    // Returns null only when the text can't be opened. A window that is never exposed is recorded
    // as a failure, but the document is still returned.
    MyDocument* openShown(const std::string& text, const std::string& name = "dups.ged") {
        MyDocument* doc = openText(text, name);
        if (!doc) return nullptr;
        doc->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(doc->window()));
        return doc;
    }
    static QAction* menuAction(MyDocument* doc, const QString& title) {
        // The search is recursive, so actions inside submenus are found too. The text must match
        // exactly, including the & of the mnemonic.
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text() == title) return action;
        return nullptr;
    }
    // Null stands for three failures: no such menu item, no window for the document, or a search
    // still running after 30 seconds. A test that must act during the search can't use this and
    // triggers the item itself.
    static DuplicatesWindow* find(MyDocument* doc) {
        QAction* item = menuAction(doc, QObject::tr("Find &Duplicate People..."));
        if (!item) return nullptr;
        item->trigger();
        DuplicatesWindow* window = DuplicatesWindow::forDocument(*doc);
        if (!window || !waitForPairs(window)) return nullptr;
        return window;
    }
    static bool waitForPairs(DuplicatesWindow* window) {
        // Turns the event loop until the search ends and returns at once if it already has; the
        // 30000 ms are only a ceiling.
        return QTest::qWaitFor([window] { return !window->isRunning(); }, 30000);
    }
    static std::vector<std::string> rows(DuplicatesWindow* w) {
        return viewtext::rows(*w->pairsTable);
    }
    static void clickRow(TableView& table, int row) {
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the table itself.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualRect(table.model()->index(row, 0)).center());
    }
    static void pick(PopUpButton& popUp, const QString& title) {
        popUp.showPopup();
        QAbstractItemView* list = popUp.view();
        // The list opens in a window of its own, which must be on screen before it can take a
        // click. A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        // findText() gives -1 for an unknown title, which makes an invalid index and fails the
        // next check with the title in the message.
        const QModelIndex at = list->model()->index(popUp.findText(title), 0);
        ASSERT_TRUE(at.isValid()) << title.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        QCoreApplication::processEvents();
    }
    static std::string count(DuplicatesWindow* w) { return w->countText->text().toStdString(); }
};

TEST_F(DuplicatesWindowTest, ShowsPairsWithNamesLifeDatesAndScore) {
    MyDocument* doc = openShown(kText);
    ASSERT_TRUE(doc);
    DuplicatesWindow* w = find(doc);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->thresholdMenu->titleOfSelectedItem(), "Medium");
    const auto shown = rows(w);
    // Seven people make 21 possible pairs and only two are listed. The two Ann Lees agree in name,
    // sex and birth year, but family F1 makes one the mother of the other.
    ASSERT_EQ(shown.size(), 2u) << count(w);
    // Two records with the same details still score 0.89, not 1.
    EXPECT_EQ(shown[0], "John Smith|(1850-1910)|John Smith|(1850-1910)|0.89");
    // rfind with position 0 tests for a prefix, so the score after the last bar is left open.
    EXPECT_EQ(shown[1].rfind("Mary Brown|(1870-1930)|Mary Browne|(1871-1930)|", 0), 0u) << shown[1];
    EXPECT_EQ(count(w), "2 pairs.");

    // High leaves the pair a year apart out; Low brings in no relatives.
    pick(*w->thresholdMenu, "High");
    ASSERT_TRUE(waitForPairs(w));
    EXPECT_EQ(rows(w).size(), 1u);
    pick(*w->thresholdMenu, "Low");
    ASSERT_TRUE(waitForPairs(w));
    // Only the absence of the mother and daughter is checked; how many pairs Low lists is left
    // open.
    for (const std::string& row : rows(w)) EXPECT_EQ(row.find("Ann Lee"), std::string::npos);
}

TEST_F(DuplicatesWindowTest, NotTheSamePersonStaysHiddenForTheFile) {
    MyDocument* doc = openShown(kText);
    ASSERT_TRUE(doc);
    DuplicatesWindow* w = find(doc);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->notSameButton->isEnabled());
    clickRow(*w->pairsTable, 1);
    ASSERT_TRUE(w->notSameButton->isEnabled());
    QTest::mouseClick(w->notSameButton, Qt::LeftButton);
    // No wait is needed: the marked pair leaves the table during the click.
    ASSERT_EQ(rows(w).size(), 1u);
    EXPECT_EQ(rows(w)[0].rfind("John Smith", 0), 0u);
    EXPECT_EQ(count(w), "1 pair, 1 marked not the same person.");
    EXPECT_TRUE(doc->close());

    // The same name and text opened again must find the mark made before the close. The old window
    // pointer is of no use by now, so w is fetched anew.
    doc = openShown(kText);
    ASSERT_TRUE(doc);
    w = find(doc);
    ASSERT_TRUE(w);
    ASSERT_EQ(rows(w).size(), 1u);
    EXPECT_EQ(rows(w)[0].rfind("John Smith", 0), 0u);

    // Another file with the same people keeps marks of its own.
    MyDocument* other = openShown(kText, "other.ged");
    ASSERT_TRUE(other);
    DuplicatesWindow* ow = find(other);
    ASSERT_TRUE(ow);
    EXPECT_NE(ow, w);
    // Both files hold @I3@ and @I4@, so a mark stored by label alone would hide the pair here too
    // and leave one row.
    EXPECT_EQ(rows(ow).size(), 2u);
}

TEST_F(DuplicatesWindowTest, CompareAndMergeHandsOverThePair) {
    std::vector<std::string> asked;
    DuplicatesWindow::setCompareHandler(
        [&](MyDocument&, const std::string& keep, const std::string& other) {
            // Stays empty if the handler is never called, so the final comparison catches that as
            // well.
            asked = {keep, other};
        });
    MyDocument* doc = openShown(kText);
    ASSERT_TRUE(doc);
    DuplicatesWindow* w = find(doc);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->compareButton->isEnabled());
    clickRow(*w->pairsTable, 1);
    ASSERT_TRUE(w->compareButton->isEnabled());
    QTest::mouseClick(w->compareButton, Qt::LeftButton);
    // The left person of the row is passed as the one to keep, the right one as the other.
    EXPECT_EQ(asked, (std::vector<std::string>{"@I3@", "@I4@"}));
}

// The user's whole path: find the pair, compare it, merge it, and take the merge back.
TEST_F(DuplicatesWindowTest, FoundPairsAreComparedMergedAndTheMergeUndone) {
    MyDocument* doc = openShown(kText);
    ASSERT_TRUE(doc);
    const std::string before = doc->ged().fileText();
    DuplicatesWindow* w = find(doc);
    ASSERT_TRUE(w);
    clickRow(*w->pairsTable, 1);  // Mary Brown and Mary Browne
    QTest::mouseClick(w->compareButton, Qt::LeftButton);
    // With no handler set, the click opens the merge window as a child of the document's window.
    auto* merge = doc->window()->findChild<MergePeopleWindow*>();
    ASSERT_TRUE(merge);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(merge));
    QTest::mouseClick(merge->mergeButton(), Qt::LeftButton);
    EXPECT_EQ(doc->ged().numIndividuals(), 6);
    // Merging keeps @I3@, the left person, and removes @I4@, taking the count from 7 to 6.
    EXPECT_FALSE(doc->ged().recordWithLabel("@I4@"));
    QAction* undo = menuAction(doc, QObject::tr("Undo Merge People"));
    ASSERT_TRUE(undo);
    undo->trigger();
    EXPECT_EQ(doc->ged().numIndividuals(), 7);
    // Comparing the whole text also catches a record put back in another place or with a line
    // changed.
    EXPECT_EQ(doc->ged().fileText(), before);
}

// Everyone shares a surname and birth year but has a numbered given name. With 30000 people there
// are 449,985,000 possible pairs, enough to keep a search busy while a test acts on it.
std::string largeText(int people) {
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= people; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Person" + std::to_string(i) +
                " /Large/\n1 BIRT\n2 DATE 1850\n";
    return text + "0 TRLR\n";
}

TEST_F(DuplicatesWindowTest, CancelStopsALargeSearch) {
    MyDocument* doc = openShown(largeText(30000), "large.ged");
    ASSERT_TRUE(doc);
    menuAction(doc, QObject::tr("Find &Duplicate People..."))->trigger();
    DuplicatesWindow* w = DuplicatesWindow::forDocument(*doc);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isRunning());
    ASSERT_TRUE(w->cancelButton->isVisible());
    // Turns the event loop until some progress shows, at most 1000 times, so that Cancel meets a
    // search already under way.
    for (int i = 0; i < 1000 && w->progress->doubleValue() == 0; ++i)
        QCoreApplication::processEvents();
    ASSERT_GT(w->progress->doubleValue(), 0);
    QTest::mouseClick(w->cancelButton, Qt::LeftButton);
    // Checked straight after the click: cancelling takes effect without another turn of the event
    // loop.
    EXPECT_FALSE(w->isRunning());
    EXPECT_FALSE(w->cancelButton->isVisible());
    EXPECT_NE(count(w).find("cancelled"), std::string::npos) << count(w);
    QTest::qWait(300);  // nothing late lands
    EXPECT_EQ(w->pairsTable->numberOfRows(), 0);
}

TEST_F(DuplicatesWindowTest, ClosingTheDocumentWhileItRunsIsSafe) {
    MyDocument* doc = openShown(largeText(20000), "large.ged");
    ASSERT_TRUE(doc);
    menuAction(doc, QObject::tr("Find &Duplicate People..."))->trigger();
    ASSERT_TRUE(DuplicatesWindow::forDocument(*doc));
    EXPECT_TRUE(doc->close());
    // Lets anything the search had queued arrive after its document has closed. Nothing is checked
    // afterwards; a crash is what would fail the test.
    QTest::qWait(500);
}

}  // namespace
