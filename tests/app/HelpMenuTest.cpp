// The Help menu: About Kinloom names the version and the licence; Kinloom Help (F1) shows the
// user guide. Both are reached as a user does, through the menu bar and the key.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <fstream>

#include "AppFixture.h"

namespace {

// Qt's widgets come and go within a turn or two of the event loop.
template <class Condition>
bool waitFor(Condition condition) {
    for (int i = 0; i < 200 && !condition(); ++i) QTest::qWait(10);
    return condition();
}

QAction* actionTitled(const QList<QAction*>& actions, const QString& title) {
    for (QAction* action : actions)
        if (action->text().remove('&') == title) return action;
    return nullptr;
}

template <class W>
std::vector<W*> shownWindows() {
    std::vector<W*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<W*>(widget); w && w->isVisible()) found.push_back(w);
    return found;
}

// Rich text as a reader sees it: tags gone, runs of white space one space.
QString plainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().simplified();
}

class HelpMenuTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        doc = openText(kFamilyText);
        ASSERT_TRUE(doc);
        doc->window()->show();
        doc->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    }
    void TearDown() override {
        for (QMessageBox* box : shownWindows<QMessageBox>()) box->close();
        for (QTextBrowser* browser : shownWindows<QTextBrowser>()) browser->close();
        QTest::qWait(0);
        AppFixture::TearDown();
    }

    // Clicks Help in the window's menu bar, then the item of that title.
    void chooseFromHelpMenu(const QString& title) {
        QMenuBar* bar = doc->window()->menuBar();
        QAction* help = actionTitled(bar->actions(), "Help");
        ASSERT_TRUE(help && help->menu());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help).center());
        QMenu* menu = help->menu();
        ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
        QAction* item = actionTitled(menu->actions(), title);
        ASSERT_TRUE(item) << title.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(waitFor([menu] { return !menu->isVisible(); }));
    }

    MyDocument* doc = nullptr;
};

TEST_F(HelpMenuTest, AboutKinloomShowsTheVersionAndTheLicence) {
    chooseFromHelpMenu("About Kinloom");
    ASSERT_TRUE(waitFor([] { return shownWindows<QMessageBox>().size() == 1; }));
    QMessageBox* box = shownWindows<QMessageBox>().front();
    EXPECT_EQ(box->windowTitle(), "About Kinloom");
    EXPECT_FALSE(box->iconPixmap().isNull());  // the icon's resource is linked in
    const QString text = plainText(box->text() + box->informativeText());
    EXPECT_TRUE(text.contains(QStringLiteral("Kinloom " KINLOOM_VERSION))) << text.toStdString();
    EXPECT_TRUE(text.contains(
        "This program is free software: you can redistribute it and/or modify it under the terms "
        "of the GNU General Public License as published by the Free Software Foundation, either "
        "version 3 of the License, or (at your option) any later version."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("WITHOUT ANY WARRANTY")) << text.toStdString();
    EXPECT_TRUE(text.contains("Copyright")) << text.toStdString();

    // Asking again brings the same box forward rather than stacking a second one.
    chooseFromHelpMenu("About Kinloom");
    EXPECT_EQ(shownWindows<QMessageBox>(), std::vector<QMessageBox*>{box});
}

TEST_F(HelpMenuTest, F1ShowsTheUserGuide) {
    // The guide's first heading, as the repository writes it.
    std::ifstream source(KINLOOM_TEST_DATA "/../../docs/user-guide.md");
    std::string heading;
    while (std::getline(source, heading) && !heading.starts_with("# ")) {
    }
    ASSERT_TRUE(heading.starts_with("# ")) << "no heading in docs/user-guide.md";

    QTest::keyClick(doc->indiTable, Qt::Key_F1);
    ASSERT_TRUE(waitFor([] { return shownWindows<QTextBrowser>().size() == 1; }));
    QTextBrowser* guide = shownWindows<QTextBrowser>().front();
    EXPECT_EQ(guide->windowTitle(), "Kinloom Help");
    const QTextBlock first = guide->document()->firstBlock();
    EXPECT_EQ(first.text().toStdString(), heading.substr(2));
    EXPECT_EQ(first.blockFormat().headingLevel(), 1);
    // The whole guide, not a stub: its sections are headings too.
    int headings = 0;
    for (QTextBlock b = first; b.isValid(); b = b.next())
        headings += b.blockFormat().headingLevel() == 2;
    EXPECT_GE(headings, 10);
}

}  // namespace
