// Edit > Find Person...: the find field above the tabs, driven by key presses as a user would.

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTest>

#include "AppFixture.h"
#include "PersonFinder.h"
#include "indiTableDataSource.h"

namespace {

const char* kPeopleText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 BIRT\n2 DATE 3 MAR 1850\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 DEAT\n2 DATE ABT 1901\n"
    "0 @I3@ INDI\n1 NAME Zoë /Müller/\n1 NAME Zoe /Miller/\n"
    "0 @I4@ INDI\n1 NAME Carl /Schwarz/\n"
    "0 @I5@ INDI\n1 NAME Dora /Jones/\n"
    "0 TRLR\n";

class FindPersonTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        doc = openText(kPeopleText);
        ASSERT_NE(doc, nullptr);
        doc->window()->show();
        doc->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
        finder = doc->personFinder;
        ASSERT_NE(finder, nullptr);
    }

    // Ctrl+F pressed where the focus is, then the text typed into what has the focus then.
    void findTyping(const QString& text) {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : doc->indiTable;
        QTest::keyClick(at, Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), finder->field());
        for (const QChar ch : text) {
            // A key of a European keyboard for the accented letters (QTest's own keys are ASCII).
            if (ch.unicode() < 0x80)
                QTest::keyClick(finder->field(), ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, finder->field(),
                                    static_cast<Qt::Key>(ch.toUpper().unicode()), QString(ch),
                                    Qt::NoModifier);
        }
    }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    std::vector<std::string> shownResults() const {
        std::vector<std::string> rows;
        if (!finder->resultList()->isVisible()) return rows;
        for (int i = 0; i < finder->resultList()->count(); ++i)
            rows.push_back(finder->resultList()->item(i)->text().toStdString());
        return rows;
    }

    MyDocument* doc = nullptr;
    PersonFinder* finder = nullptr;
};

TEST_F(FindPersonTest, CtrlFTypeDownReturnSelectsThePersonOnTheIndividualsTab) {
    QTest::keyClick(doc->indiTable, Qt::Key_3, Qt::ControlModifier);  // the sources tab
    ASSERT_EQ(doc->mainTabView->currentIndex(), 2);
    log.clear();
    findTyping("smi");
    EXPECT_EQ(shownResults(), (std::vector<std::string>{"Ann Smith  (3 MAR 1850 \u2013 )",
                                                        "Bob Smith  ( \u2013 ABT 1901)"}));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);  // stays on the last
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    EXPECT_EQ(finder->resultList()->currentRow(), 1);
    press(Qt::Key_Return);

    EXPECT_FALSE(finder->resultList()->isVisible());
    EXPECT_EQ(doc->mainTabView->currentIndex(), 0);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I2@");
    EXPECT_EQ(doc->indiDataSource()->indiAtIndex(doc->indiTable->selectedRow()),
              doc->currentIndi());
    EXPECT_EQ(QApplication::focusWidget(), doc->indiTable);
    // The panels follow, as after a click on the row.
    EXPECT_NE(std::find(log.begin(), log.end(), "indi.updateWithIndi @I2@"), log.end());
}

TEST_F(FindPersonTest, CaseAccentsEveryWordAndLaterNames) {
    const struct {
        const char* typed;
        std::vector<std::string> rows;
    } cases[] = {
        {"ZOE", {"Zoë Müller"}},
        {"mül zo", {"Zoë Müller"}},
        {"miller", {"Zoë Müller"}},  // the second NAME line; the first is shown
        {"ann jones", {"Nobody found"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        findTyping(c.typed);  // Ctrl+F selects the old text, so typing replaces it
        EXPECT_EQ(shownResults(), c.rows);
    }
    // The list stays under the field, as wide as it, when the window is resized.
    doc->window()->resize(doc->window()->width() + 120, doc->window()->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(finder->resultList()->width(), finder->field()->width());
    EXPECT_EQ(finder->resultList()->mapTo(doc->window(), QPoint(0, 0)),
              finder->field()->mapTo(doc->window(), QPoint(0, finder->field()->height())));
    press(Qt::Key_Escape);
    EXPECT_FALSE(finder->resultList()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), finder->field());
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");  // nothing chosen
}

TEST_F(FindPersonTest, SoundsLikeFindsSurnamesSpelledOtherwise) {
    findTyping("schwartz");
    EXPECT_EQ(shownResults(), (std::vector<std::string>{"Nobody found"}));
    QTest::mouseClick(finder->soundsLikeBox(), Qt::LeftButton);
    ASSERT_TRUE(finder->soundsLikeBox()->isChecked());
    EXPECT_EQ(shownResults(), (std::vector<std::string>{"Carl Schwarz"}));
    // Return without Down takes the first.
    QTest::keyClick(finder->field(), Qt::Key_Return);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I4@");
}

TEST_F(FindPersonTest, ThePersonIsShownEvenWhenTheSurnameFilterHidesThem) {
    QTest::keyClick(doc->indiTable, Qt::Key_L, Qt::ControlModifier);  // Edit > Find
    ASSERT_EQ(QApplication::focusWidget(), doc->indiSearchField);
    QTest::keyClicks(doc->indiSearchField, "Jones");
    ASSERT_EQ(counter(doc->indiMessageText), "1 of 5 people");
    findTyping("ann");
    press(Qt::Key_Return);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");
    EXPECT_EQ(doc->indiSearchField->text(), "");
    EXPECT_EQ(counter(doc->indiMessageText), "5 of 5 people");
}

TEST_F(FindPersonTest, PeopleAddedAndRenamedAreFoundAfterTheChange) {
    findTyping("surname");
    EXPECT_EQ(shownResults(), (std::vector<std::string>{"Nobody found"}));
    QTest::keyClick(finder->field(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(finder->resultList()->isVisible());  // the list named the old records
    findTyping("surname");
    ASSERT_EQ(shownResults().size(), 1u);
    EXPECT_EQ(shownResults()[0], "given name surname");
}

}  // namespace
