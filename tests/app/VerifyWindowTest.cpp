// Tools > Verify...: the findings of a planted file through the real window, its header, rule
// filter, double click, ignore marks kept for the file, Cancel, and the thresholds of the
// preferences.

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

#include "AppFixture.h"
#include "Controls.h"
#include "PrefsController.h"
#include "VerifyWindow.h"
#include "indiTableDataSource.h"

namespace {

// Ann died before she was born and before her son's birth; Bob fathered Cal at 105 and married a
// wife a century younger; Dora has no sex, no family and would be 200 today.
const char* kPlantedText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1890\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1800\n1 DEAT\n2 DATE 1910\n"
    "1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cal /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1905\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Dora /Jones/\n1 BIRT\n2 DATE 1820\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n"
    "0 TRLR\n";

class VerifyWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppController::registerDefaults();
    }

    MyDocument* openShown(const std::string& text, const std::string& name = "planted.ged") {
        MyDocument* doc = openText(text, name);
        if (!doc) return nullptr;
        doc->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(doc->window()));
        return doc;
    }
    static QAction* menuAction(MyDocument* doc, const QString& title) {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text() == title) return action;
        return nullptr;
    }
    // Tools > Verify... from the document's menu bar; the window, once its findings are in.
    static VerifyWindow* verify(MyDocument* doc) {
        QAction* item = menuAction(doc, QObject::tr("&Verify..."));
        if (!item) return nullptr;
        item->trigger();
        VerifyWindow* window = VerifyWindow::forDocument(*doc);
        if (!window || !waitForFindings(window)) return nullptr;
        return window;
    }
    static bool waitForFindings(VerifyWindow* window) {
        return QTest::qWaitFor([window] { return !window->isRunning(); }, 30000);
    }
    static std::vector<std::string> shown(VerifyWindow* w, const std::string& identifier) {
        return viewtext::column(*w->findingsTable, identifier);
    }
    static int rowWith(VerifyWindow* w, const std::string& rule, const std::string& person) {
        TableView& table = *w->findingsTable;
        const int r = viewtext::columnIndex(table, "rule");
        const int p = viewtext::columnIndex(table, "person");
        for (int row = 0; row < table.numberOfRows(); ++row)
            if (viewtext::cellText(table, row, r) == rule &&
                viewtext::cellText(table, row, p) == person)
                return row;
        return -1;
    }
    static QPoint cellCentre(TableView& table, int row) {
        return table.visualRect(table.model()->index(row, 0)).center();
    }
    static void clickRow(TableView& table, int row) {
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cellCentre(table, row));
    }
    static void doubleClickRow(TableView& table, int row) {
        clickRow(table, row);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cellCentre(table, row));
    }
    static void clickHeader(TableView& table, const std::string& identifier) {
        QHeaderView* header = table.horizontalHeader();
        const int section = viewtext::columnIndex(table, identifier);
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Picks the item from the pop-up's open list, as a click on it does.
    static void pick(PopUpButton& popUp, const QString& title) {
        popUp.showPopup();
        QAbstractItemView* list = popUp.view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QModelIndex at = list->model()->index(popUp.findText(title), 0);
        ASSERT_TRUE(at.isValid()) << title.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        QCoreApplication::processEvents();
    }
    static std::string count(VerifyWindow* w) { return w->countText->text().toStdString(); }
};

TEST_F(VerifyWindowTest, ShowsTheFindingsSortsAndFiltersThem) {
    MyDocument* doc = openShown(kPlantedText);
    ASSERT_TRUE(doc);
    VerifyWindow* w = verify(doc);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    const auto rules = shown(w, "rule");
    for (const char* rule : {"birth-after-death", "mother-dead-at-birth", "father-age",
                             "spouse-age-gap", "unknown-sex", "disconnected", "living-age"})
        EXPECT_NE(std::find(rules.begin(), rules.end(), rule), rules.end()) << rule;
    EXPECT_GE(rowWith(w, "birth-after-death", "Ann Smith"), 0);
    EXPECT_GE(rowWith(w, "spouse-age-gap", "Bob Smith & Ann Smith"), 0);
    EXPECT_EQ(
        viewtext::rowText(*w->findingsTable, rowWith(w, "unknown-sex", "Dora Jones")).substr(0, 8),
        "warning|");
    const size_t total = rules.size();
    EXPECT_TRUE(count(w).starts_with(std::to_string(total) + " findings (")) << count(w);

    // The first click on a header sorts its column in reverse, the next one plainly.
    clickHeader(*w->findingsTable, "person");
    auto people = shown(w, "person");
    EXPECT_TRUE(std::is_sorted(people.rbegin(), people.rend())) << people.front();
    clickHeader(*w->findingsTable, "person");
    people = shown(w, "person");
    EXPECT_TRUE(std::is_sorted(people.begin(), people.end())) << people.front();
    EXPECT_EQ(people.front(), "Ann Smith");
    clickHeader(*w->findingsTable, "severity");
    clickHeader(*w->findingsTable, "severity");
    const auto severities = shown(w, "severity");
    EXPECT_EQ(severities.front(), "error");
    EXPECT_EQ(severities.back(), "warning");

    // The filter offers only the rules with findings, and shows one of them.
    EXPECT_EQ(w->ruleMenu->itemTitleAtIndex(0), "All rules");
    EXPECT_EQ(w->ruleMenu->findText("own-ancestor"), -1);
    pick(*w->ruleMenu, "unknown-sex");
    EXPECT_EQ(shown(w, "rule"), std::vector<std::string>{"unknown-sex"});
    EXPECT_NE(count(w).find(", 1 shown"), std::string::npos) << count(w);
    pick(*w->ruleMenu, "All rules");
    EXPECT_EQ(shown(w, "rule").size(), total);
}

TEST_F(VerifyWindowTest, DoubleClickSelectsTheRecordInTheMainWindow) {
    MyDocument* doc = openShown(kPlantedText);
    ASSERT_TRUE(doc);
    // Dora is hidden by the list's filter; the double click shows her all the same.
    doc->indiSearchField->setText("Smith");
    doc->mainTabView->setCurrentIndex(2);
    VerifyWindow* w = verify(doc);
    ASSERT_TRUE(w);
    log.clear();

    const int dora = rowWith(w, "unknown-sex", "Dora Jones");
    ASSERT_GE(dora, 0);
    doubleClickRow(*w->findingsTable, dora);
    EXPECT_EQ(doc->mainTabView->currentIndex(), 0);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I4@");
    EXPECT_EQ(doc->indiSearchField->text(), "");
    ASSERT_GE(doc->indiTable->selectedRow(), 0);
    EXPECT_EQ(labelOf(doc->indiDataSource()->indiAtIndex(doc->indiTable->selectedRow())), "@I4@");
    // The panels follow, as after a click on her row.
    EXPECT_NE(std::find(log.begin(), log.end(), "indi.updateWithIndi @I4@"), log.end());

    const int family = rowWith(w, "spouse-age-gap", "Bob Smith & Ann Smith");
    ASSERT_GE(family, 0);
    doubleClickRow(*w->findingsTable, family);
    EXPECT_EQ(doc->mainTabView->currentIndex(), 1);
    EXPECT_EQ(labelOf(doc->currentFam()), "@F1@");
    EXPECT_NE(std::find(log.begin(), log.end(), "fam.updateWithFam @F1@"), log.end());
}

TEST_F(VerifyWindowTest, IgnoredFindingsStayHiddenForTheSameFile) {
    MyDocument* doc = openShown(kPlantedText);
    ASSERT_TRUE(doc);
    VerifyWindow* w = verify(doc);
    ASSERT_TRUE(w);
    const size_t total = shown(w, "rule").size();
    const int dora = rowWith(w, "unknown-sex", "Dora Jones");
    ASSERT_GE(dora, 0);
    clickRow(*w->findingsTable, dora);
    QTest::mouseClick(w->ignoreButton, Qt::LeftButton);
    EXPECT_EQ(rowWith(w, "unknown-sex", "Dora Jones"), -1);
    EXPECT_EQ(shown(w, "rule").size(), total - 1);
    EXPECT_NE(count(w).find(", 1 ignored"), std::string::npos) << count(w);

    // Closed, the settings written and read again from disk, and opened again.
    EXPECT_TRUE(doc->close());
    UserDefaults::resetStandardUserDefaults();
    UserDefaults::setStandardStorePath(path("defaults.prefs"));
    AppController::registerDefaults();
    doc = openShown(kPlantedText);  // the same file, written again with the same text
    ASSERT_TRUE(doc);
    w = verify(doc);
    ASSERT_TRUE(w);
    EXPECT_EQ(rowWith(w, "unknown-sex", "Dora Jones"), -1);
    EXPECT_EQ(shown(w, "rule").size(), total - 1);

    // Shown again, it can be taken back.
    QTest::mouseClick(w->showIgnoredSwitch, Qt::LeftButton);
    const int again = rowWith(w, "unknown-sex", "Dora Jones");
    ASSERT_GE(again, 0);
    clickRow(*w->findingsTable, again);
    EXPECT_EQ(w->ignoreButton->text(), "Don't Ignore");
    QTest::mouseClick(w->ignoreButton, Qt::LeftButton);
    QTest::mouseClick(w->showIgnoredSwitch, Qt::LeftButton);
    EXPECT_GE(rowWith(w, "unknown-sex", "Dora Jones"), 0);

    // Another file with the same findings keeps marks of its own.
    clickRow(*w->findingsTable, rowWith(w, "unknown-sex", "Dora Jones"));
    QTest::mouseClick(w->ignoreButton, Qt::LeftButton);
    MyDocument* other = openShown(kPlantedText, "copy.ged");
    ASSERT_TRUE(other);
    VerifyWindow* ow = verify(other);
    ASSERT_TRUE(ow);
    EXPECT_NE(ow, w);
    EXPECT_GE(rowWith(ow, "unknown-sex", "Dora Jones"), 0);
}

TEST_F(VerifyWindowTest, AnUntitledDocumentTakesItsMarksToTheFileItIsSavedAs) {
    auto* doc =
        dynamic_cast<MyDocument*>(DocumentController::sharedDocumentController().newDocument());
    ASSERT_TRUE(doc);
    doc->window()->show();
    VerifyWindow* w = verify(doc);
    ASSERT_TRUE(w);
    const auto rules = shown(w, "rule");
    const int row =
        static_cast<int>(std::find(rules.begin(), rules.end(), "unknown-sex") - rules.begin());
    ASSERT_LT(row, static_cast<int>(rules.size()));
    clickRow(*w->findingsTable, row);
    QTest::mouseClick(w->ignoreButton, Qt::LeftButton);
    EXPECT_NE(count(w).find(", 1 ignored"), std::string::npos) << count(w);
    const auto before = viewtext::rows(*w->findingsTable);

    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("saved.ged"))});
    menuAction(doc, QObject::tr("Save &As..."))->trigger();
    ASSERT_EQ(doc->fileName(), path("saved.ged"));
    w = verify(doc);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Verify - saved.ged");
    EXPECT_TRUE(doc->close());

    auto* again = dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
            path("saved.ged")));
    ASSERT_TRUE(again);
    w = verify(again);
    ASSERT_TRUE(w);
    EXPECT_EQ(viewtext::rows(*w->findingsTable), before);
    EXPECT_NE(count(w).find(", 1 ignored"), std::string::npos) << count(w);
}

TEST_F(VerifyWindowTest, ShownAgainAfterAChangeItVerifiesAgain) {
    MyDocument* doc = openShown(kPlantedText);
    ASSERT_TRUE(doc);
    VerifyWindow* w = verify(doc);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isUpToDate());
    const size_t before = shown(w, "rule").size();
    menuAction(doc, QObject::tr("Add &Individual"))->trigger();
    EXPECT_FALSE(w->isUpToDate());
    EXPECT_NE(count(w).find("has changed"), std::string::npos) << count(w);
    // The new person has no sex and no family.
    w = verify(doc);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isUpToDate());
    EXPECT_EQ(shown(w, "rule").size(), before + 2);
    EXPECT_EQ(count(w).find("has changed"), std::string::npos);
}

TEST_F(VerifyWindowTest, ThresholdsFromThePreferencesChangeTheFindings) {
    MyDocument* doc = openShown(kPlantedText);
    ASSERT_TRUE(doc);
    VerifyWindow* w = verify(doc);
    ASSERT_TRUE(w);
    ASSERT_GE(rowWith(w, "living-age", "Dora Jones"), 0);
    ASSERT_GE(rowWith(w, "father-age", "Cal Smith"), 0);

    menuAction(doc, QObject::tr("&Preferences..."))->trigger();
    PrefsController& prefs = PrefsController::sharedPrefs();
    auto* living = prefs.panel->findChild<QSpinBox*>("verifyMaxLivingAge");
    ASSERT_TRUE(living);
    EXPECT_EQ(living->value(), 110);
    living->setFocus();
    QTest::keyClick(living, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(living, "250");
    QTest::keyClick(living, Qt::Key_Tab);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("verifyMaxLivingAge"), 250);
    // Untouched fields store nothing: their defaults stay registered defaults.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().hasStoredValue("verifyMaxFatherAge"));
    prefs.panel->orderOut();

    QTest::mouseClick(w->rerunButton, Qt::LeftButton);
    ASSERT_TRUE(waitForFindings(w));
    EXPECT_EQ(rowWith(w, "living-age", "Dora Jones"), -1);
    EXPECT_GE(rowWith(w, "father-age", "Cal Smith"), 0);
}

// A file large enough to take many slices of the main thread and a while on the worker.
std::string largeText(int people) {
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= people; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Person" + std::to_string(i) +
                " /Large/\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1840\n";
    return text + "0 TRLR\n";
}

TEST_F(VerifyWindowTest, CancelStopsALargeRunAndARerunFinishes) {
    MyDocument* doc = openShown(largeText(30000), "large.ged");
    ASSERT_TRUE(doc);
    menuAction(doc, QObject::tr("&Verify..."))->trigger();
    VerifyWindow* w = VerifyWindow::forDocument(*doc);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isRunning());
    ASSERT_TRUE(w->cancelButton->isVisible());
    // One event at a time, so the click lands while the text is still being copied or checked
    // (a fast turn of the event loop may copy it all at once).
    for (int i = 0; i < 1000 && w->progress->doubleValue() == 0; ++i)
        QCoreApplication::processEvents();
    ASSERT_GT(w->progress->doubleValue(), 0);
    ASSERT_TRUE(w->isRunning());
    QTest::mouseClick(w->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(w->isRunning());
    EXPECT_FALSE(w->cancelButton->isVisible());
    EXPECT_NE(count(w).find("cancelled"), std::string::npos) << count(w);
    QTest::qWait(300);  // nothing late lands
    EXPECT_EQ(w->findingsTable->numberOfRows(), 0);

    QTest::mouseClick(w->rerunButton, Qt::LeftButton);
    ASSERT_TRUE(waitForFindings(w));
    EXPECT_GE(shown(w, "rule").size(), 30000u);
}

// An edit while the text is being copied starts the copy again: the findings are of one state of
// the file, the one after the edit.
TEST_F(VerifyWindowTest, AnEditWhileTheTextIsCopiedStartsItAgain) {
    MyDocument* doc = openShown(largeText(20000), "large.ged");
    ASSERT_TRUE(doc);
    menuAction(doc, QObject::tr("&Verify..."))->trigger();
    VerifyWindow* w = VerifyWindow::forDocument(*doc);
    ASSERT_TRUE(w);
    for (int i = 0; i < 1000 && w->progress->doubleValue() == 0; ++i)
        QCoreApplication::processEvents();
    ASSERT_GT(w->progress->doubleValue(), 0);
    // A fast turn of the event loop may copy the whole text at once: then no edit can land in it.
    if (w->progress->doubleValue() >= 0.4) GTEST_SKIP() << "the copy ended within one turn";
    menuAction(doc, QObject::tr("Add &Individual"))->trigger();
    const std::string added = labelOf(doc->currentIndi());
    ASSERT_TRUE(waitForFindings(w));
    EXPECT_TRUE(w->isUpToDate());
    const auto& rows = w->findings();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const VerifyRow& row) {
        return row.rule == VerifyRule::UnknownSex && row.labels.front() == added;
    })) << added;
}

TEST_F(VerifyWindowTest, ClosingTheDocumentWhileItRunsIsSafe) {
    MyDocument* doc = openShown(largeText(20000), "large.ged");
    ASSERT_TRUE(doc);
    menuAction(doc, QObject::tr("&Verify..."))->trigger();
    VerifyWindow* w = VerifyWindow::forDocument(*doc);
    ASSERT_TRUE(w);
    // Once the text is whole the worker has it; the document goes while it works.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->progress->doubleValue() >= 0.4; }, 20000));
    EXPECT_TRUE(doc->close());
    QTest::qWait(500);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

}  // namespace
