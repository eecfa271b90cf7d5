// The preferences' "New documents:" choice: stored when picked, and File > New starts a document
// of that GEDCOM version, which is saved as such.

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QTest>

#include "Controls.h"
#include "ExportGuiFixture.h"
#include "FloatingPanel.h"
#include "PrefsController.h"

namespace {

class PrefsNewDocumentTest : public ExportGuiFixture {
protected:
    // Picks the item from the pop-up's open list, as a click on it does.
    static void pick(PopUpButton& popUp, const QString& title) {
        popUp.showPopup();
        QAbstractItemView* list = popUp.view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QModelIndex at = list->model()->index(popUp.findText(title), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        QCoreApplication::processEvents();
    }
    // File > New from the window's menu bar.
    static MyDocument* newFromMenu(MyDocument& from) {
        for (QAction* action : from.window()->findChildren<QAction*>())
            if (action->text().remove('&') == "New") {
                action->trigger();
                return dynamic_cast<MyDocument*>(MyDocument::current());
            }
        return nullptr;
    }
    static std::string version(MyDocument& doc) {
        return doc.window()->findChild<QLabel*>("versionText")->text().toStdString();
    }

    PrefsController& prefs = PrefsController::sharedPrefs();
};

TEST_F(PrefsNewDocumentTest, NewDocumentsFollowTheChosenVersion) {
    MyDocument& first = openDocument("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 TRLR\n");
    prefs.showPrefs();
    EXPECT_EQ(prefs.newDocumentVersionMenu->titleOfSelectedItem(), "GEDCOM 5.5");
    pick(*prefs.newDocumentVersionMenu, "GEDCOM 7.0");
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("newDocumentVersion"),
              "GEDCOM 7.0");
    prefs.panel->orderOut();

    MyDocument* seven = newFromMenu(first);
    ASSERT_TRUE(seven);
    ASSERT_NE(seven, &first);
    EXPECT_EQ(version(*seven), "GEDCOM 7.0");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("new7.ged"))});
    EXPECT_TRUE(seven->saveDocumentAs());
    const std::string text = read("new7.ged");
    EXPECT_TRUE(text.starts_with("0 HEAD\n1 GEDC\n2 VERS 7.0\n")) << text;
    EXPECT_EQ(text.find("CHAR"), std::string::npos);

    // Shown again, the panel starts from what is stored; the other choice is stored as well.
    prefs.showPrefs();
    EXPECT_EQ(prefs.newDocumentVersionMenu->titleOfSelectedItem(), "GEDCOM 7.0");
    pick(*prefs.newDocumentVersionMenu, "GEDCOM 5.5");
    prefs.panel->orderOut();
    MyDocument* old = newFromMenu(first);
    ASSERT_TRUE(old);
    EXPECT_EQ(version(*old), "GEDCOM 5.5");
}

}  // namespace
