// Tools > Merge People... through real input: the chooser, the window's choices, Merge, the
// lists showing one person, Edit > Undo bringing both back, and a refusal shown with its reason.

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUndoStack>

#include "AppFixture.h"
#include "MergePeopleWindow.h"
#include "TableView.h"
#include "indiTableDataSource.h"

namespace {

// Ann is entered twice: I6 has her second name and a death.
const char* kTwiceText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1850\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cal /Smith/\n1 FAMC @F1@\n"
    "0 @I6@ INDI\n1 NAME Anna /Smyth/\n1 DEAT\n2 DATE 1920\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n"
    "0 TRLR\n";

// Each test opens the merge window with openMerge, which goes through the Tools menu and the
// chooser, and then clicks the window's own buttons. The window must be active before that, since
// the tests send it real clicks and keys.
class MergePeopleWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppController::shared().setQuitsWithLastWindow(false);
        doc = openText(kTwiceText, "twice.ged");
        ASSERT_TRUE(doc);
        doc->window()->show();
        doc->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    }
    // Compares the text with its & mnemonic included, so a title without it finds nothing and
    // gives nullptr.
    QAction* menuItem(const QString& title) {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text() == title) return action;
        return nullptr;
    }
    template <class W>
    W* shown(const char* name) {
        // Stays nullptr while no visible top-level window has the name and the type W, so a
        // timeout is returned to the caller as nullptr.
        W* found = nullptr;
        QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == name && w->isVisible()) found = dynamic_cast<W*>(w);
            return found != nullptr;
        });
        return found;
    }
    // Tools > Merge People... for the person, the second chosen by a click in the chooser.
    MergePeopleWindow* openMerge(const char* first, const QString& typed) {
        doc->selectIndi(doc->ged().indiWithLabel(first));
        // Tools > Merge People... clicked in the open menu (which enables its items as it opens).
        QAction* item = menuItem(QObject::tr("&Merge People..."));
        QMenu* tools = nullptr;
        // A missing item gives an empty list here, so it ends in the "no Tools menu" failure below
        // rather than in a null dereference.
        for (QObject* o : item ? item->associatedObjects() : QObjectList())
            if (auto* m = qobject_cast<QMenu*>(o)) tools = m;
        if (!tools) {
            // ADD_FAILURE with an explicit return, because the ASSERT macros return without a
            // value and this method must return a pointer. Callers check for nullptr.
            ADD_FAILURE() << "no Tools menu";
            return nullptr;
        }
        // popup() returns at once, where exec() would hold the test inside the menu's own event
        // loop.
        tools->popup(doc->window()->mapToGlobal(QPoint(0, 0)));
        if (!QTest::qWaitForWindowExposed(tools) || !item->isEnabled()) {
            ADD_FAILURE() << "the item is not enabled";
            return nullptr;
        }
        QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(item).center());
        auto* chooser = shown<QDialog>("MergePeopleChooser");
        if (!chooser) {
            ADD_FAILURE() << "no chooser";
            return nullptr;
        }
        auto* filter = chooser->findChild<QLineEdit*>();
        QTest::keyClicks(filter, typed);
        auto* list = chooser->findChild<QListWidget*>();
        QListWidgetItem* row = nullptr;
        // The filter hides rows instead of removing them, so the first row not hidden is the first
        // match. Taking item 0 could pick someone who does not match the typed text.
        for (int i = 0; i < list->count() && !row; ++i)
            if (!list->item(i)->isHidden()) row = list->item(i);
        if (!row) {
            ADD_FAILURE() << "no row";
            return nullptr;
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        // The button is found by its text with any & removed, since a mnemonic may be part of it.
        for (QPushButton* b : chooser->findChildren<QPushButton*>())
            if (b->text().remove('&') == "OK") QTest::mouseClick(b, Qt::LeftButton);
        return shown<MergePeopleWindow>("MergePeopleWindow");
    }
    MyDocument* doc = nullptr;
};

TEST_F(MergePeopleWindowTest, MergeShowsOnePersonAndUndoBringsBothBack) {
    // The whole file text, kept so that the undo can be compared line for line and not just by the
    // number of people.
    const std::string before = doc->ged().fileText();
    ASSERT_EQ(counter(doc->indiMessageText), "4 people");
    MergePeopleWindow* window = openMerge("@I1@", "anna");
    ASSERT_TRUE(window);
    // Keep I6's record, with Ann's name first and Ann's sex.
    QTest::mouseClick(window->keepButton(1), Qt::LeftButton);
    // Index 0 is the person openMerge was given, 1 the one picked in the chooser. This choice only
    // puts Ann's name first; Anna /Smyth/ is kept as the second NAME.
    QTest::mouseClick(window->nameButton(0), Qt::LeftButton);
    // I6 has no SEX line, so the F checked below can only have come from I1.
    QTest::mouseClick(window->sexButton(0), Qt::LeftButton);
    QTest::mouseClick(window->mergeButton(), Qt::LeftButton);

    GCFile& ged = doc->ged();
    ASSERT_FALSE(ged.indiWithLabel("@I1@"));
    const IndiPtr ann = ged.indiWithLabel("@I6@");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->valuesOfSubfieldsWithType("NAME"),
              (std::vector<std::string>{"Ann /Smith/", "Anna /Smyth/"}));
    EXPECT_EQ(ann->sex(), "F");
    // The family named @I1@ as its wife. That link must move to the kept label, or it would point
    // to a record that is gone.
    EXPECT_EQ(ged.famWithLabel("@F1@")->valueOfSubfieldWithType("WIFE"), "@I6@");
    EXPECT_EQ(counter(doc->indiMessageText), "3 people");
    EXPECT_EQ(doc->indiDataSource()->indexOfIndi(ann), doc->indiTable->selectedRow());
    EXPECT_EQ(doc->undoStack().undoText().toStdString(), "Merge People");

    // One key press has to restore the records, the links and the list together, so the merge must
    // be a single undo step.
    QTest::keyClick(doc->indiTable, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ged.fileText(), before);
    EXPECT_EQ(counter(doc->indiMessageText), "4 people");
    // Both people are looked up again by label after the undo; -1 would mean that the list has no
    // row for them.
    EXPECT_NE(doc->indiDataSource()->indexOfIndi(ged.indiWithLabel("@I1@")), -1);
    EXPECT_NE(doc->indiDataSource()->indexOfIndi(ged.indiWithLabel("@I6@")), -1);
}

TEST_F(MergePeopleWindowTest, SpousesAreRefusedWithTheReason) {
    const std::string before = doc->ged().fileText();
    // Ann and Bob are WIFE and HUSB of @F1@, which is the ground for the refusal.
    MergePeopleWindow* window = openMerge("@I1@", "bob");
    ASSERT_TRUE(window);
    QTest::mouseClick(window->mergeButton(), Qt::LeftButton);
    // Looked for without waiting: the alert must already be a child of the window when the click
    // returns, and must not block that click.
    auto* alert = window->findChild<QMessageBox*>("MergePeopleRefusal");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains("spouses")) << alert->text().toStdString();
    EXPECT_EQ(doc->ged().fileText(), before);
    EXPECT_EQ(counter(doc->indiMessageText), "4 people");
    // A refused merge may not leave an empty step behind, which would offer an Undo that changes
    // nothing.
    EXPECT_FALSE(doc->undoStack().canUndo());
}

}  // namespace
